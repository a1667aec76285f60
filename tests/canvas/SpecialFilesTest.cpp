// Every reader of a user's file, given a named pipe, a folder, a device
// (/dev/zero) or a 2 GB sparse file where it expects a file, ends at once with
// its refusal. Opening a named pipe for reading waits for a writer and
// reading a device may never end, so each read runs on a thread of its own
// with a time limit: a reader that waits fails the test instead of hanging it
// (the pipe is then opened at the other end, which lets the reader go). The
// pipes and the sparse file are made here, at run time.

#include "FakePorts.h"

#include "document/DocumentFile.h"
#include "document/DocumentHost.h"
#include "labelstock/CustomDataSource.h"
#include "labelstock/LabelTypes.h"
#include "labelstock/xmlFormatsReader.h"
#include "merge/WorkbookArchive.h"
#include "merge/WorkbookPicker.h"
#include "merge/WorkbookReader.h"
#include "objects/SequenceDataFile.h"
#include "platform/Bundle.h"
#include "platform/Contacts.h"
#include "platform/FileUtil.h"
#include "platform/Image.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Kind { Pipe, Folder, Device, Sparse2GB };

struct KindCase {
    Kind kind;
    const char* name;
    const char* folder;  // the cases' folder: a plain name
    const char* said;    // what a reader that gives its reason says
};

constexpr KindCase kKinds[] = {
    {Kind::Pipe, "named pipe", "pipe", "is a named pipe"},
    {Kind::Folder, "folder", "folder", "is a folder"},
    {Kind::Device, "/dev/zero", "device", "is a device"},
    {Kind::Sparse2GB, "2 GB sparse file", "sparse", "too large"},
};

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "special-files.XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Puts the kind of file at the path: a pipe, a folder, a link to /dev/zero,
// or a link to one sparse file of 2 GB (it costs no disk).
void place(Kind kind, const fs::path& path, const fs::path& sparse) {
    fs::create_directories(path.parent_path());
    switch (kind) {
        case Kind::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; break;
        case Kind::Folder: fs::create_directory(path); break;
        case Kind::Device: fs::create_symlink("/dev/zero", path); break;
        case Kind::Sparse2GB: fs::create_symlink(sparse, path); break;
    }
}

// Runs the read on a thread of its own; false when it did not end in time.
bool endsInTime(const std::function<void()>& read, const std::vector<fs::path>& pipes) {
    std::packaged_task<void()> task(read);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    const bool ended = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // A writer that comes and goes lets a reader waiting in open() go on to
    // the end of the (empty) pipe; a reader may open it again.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        for (const fs::path& pipe : pipes) {
            const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    thread.join();
    return ended;
}

struct SpecialFiles : CanvasFixture {
    Folder folder;
    fs::path sparse;
    void SetUp() override {
        CanvasFixture::SetUp();
        sparse = folder.path / "sparse.bin";
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(2) << 30), 0);
        ::close(fd);
    }
};

// One reader family: where it reads (a path under the case's folder) and
// what it says; `reason` is empty for a family that only refuses.
struct Family {
    const char* name;
    const char* file;  // the name it reads, inside the case's folder
    std::function<std::string(const fs::path& file, const fs::path& folder)> read;
    bool saysWhy = true;
};

}  // namespace

TEST_F(SpecialFiles, EveryReaderOfAUsersFileRefusesThemAtOnce) {
    DocumentHost documentHost;
    const Family families[] = {
        {"bytes", "data.bin",
         [](const fs::path& file, const fs::path&) {
             std::string error;
             EXPECT_FALSE(readFileBytes(file, 1 << 20, &error));
             EXPECT_FALSE(readFileText(file, 1 << 20));
             return error;
         }},
        {"documents", "label.stwd",
         [&](const fs::path& file, const fs::path&) {
             std::string message;
             EXPECT_FALSE(readDocumentFile(file, documentHost, &message));
             EXPECT_FALSE(message.empty());
             return message;
         },
         false},
        {"settings", "Settings.plist",
         [](const fs::path& file, const fs::path& folder) {
             std::string error;
             EXPECT_FALSE(PropertyList::readFile(file, &error));
             Settings settings(folder);  // starts with its defaults
             EXPECT_FALSE(settings.hasKey("Measurements"));
             return error;
         }},
        {"custom formats", "custom.plist",
         [](const fs::path& file, const fs::path&) {
             CustomDataSource formats(file);
             return std::string();
         },
         false},
        {"pictures", "picture.png",
         [](const fs::path& file, const fs::path&) {
             ImageResult loaded = loadImageFile(file.string());
             EXPECT_FALSE(loaded.image);
             return loaded.error;
         }},
        {"string tables", "en.lproj/Localizable.strings",
         [](const fs::path&, const fs::path& folder) {
             Bundle bundle(folder);
             bundle.setPreferredLocalization("en");
             EXPECT_EQ(bundle.localizedString("Cancel"), "Cancel");  // the key: no table
             return std::string();
         },
         false},
        {"workbooks", "book.xlsx",
         [](const fs::path& file, const fs::path&) {
             std::string error, unpackError;
             EXPECT_FALSE(readWorkbookColumn(file, "Sheet1", "A", "en_US", &error));
             EXPECT_FALSE(unpackWorkbook(file, &unpackError));
             EXPECT_EQ(unpackError, error);
             WorkbookPicker picker("en_US");
             EXPECT_FALSE(picker.setZipFile(file.string()));
             return error;
         }},
        {"merge text files", "records.txt",
         [](const fs::path& file, const fs::path&) {
             std::string reason, cached;
             EXPECT_FALSE(readSequenceDataFile(file.string(), &reason));
             EXPECT_FALSE(SequenceRecordsCache::shared().load(file.string(), RecordRule::Lines, &cached));
             EXPECT_FALSE(cached.empty());
             return reason;
         }},
        {"contacts", "contacts/special.vcf",
         [](const fs::path&, const fs::path& folder) {
             writeFileAtomically(folder / "contacts" / "good.vcf",
                                 std::string_view("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane\r\nFN:Jane Doe\r\nEND:VCARD\r\n"));
             Contacts contacts(folder / "contacts");
             EXPECT_EQ(contacts.people().size(), 1u);  // the good card beside it
             return std::string();
         },
         false},
        {"label stock lists", "formats.xml",
         [](const fs::path& file, const fs::path& folder) {
             EXPECT_FALSE(xmlFormatsReader::open(file));
             LabelTypes types(folder);
             return std::string();
         },
         false},
        {"dropped document", "dropped.stwd",
         [&](const fs::path& file, const fs::path&) {
             dialogs.alerts.clear();
             view->dropFiles({file.string()}, {10, 10});
             EXPECT_EQ(dialogs.alerts.size(), 1u);
             return std::string();
         },
         false},
        {"dropped picture", "dropped.png",
         [&](const fs::path& file, const fs::path&) {
             view->dropFiles({file.string()}, {10, 10});
             EXPECT_TRUE(view->document().rects().empty());
             return std::string();
         },
         false},
    };
    for (const KindCase& kind : kKinds) {
        for (const Family& family : families) {
            SCOPED_TRACE(std::string(family.name) + " given a " + kind.name);
            const fs::path caseFolder = folder.path / kind.folder / family.name;
            const fs::path file = caseFolder / family.file;
            ASSERT_NO_FATAL_FAILURE(place(kind.kind, file, sparse));
            std::string said;
            EXPECT_TRUE(endsInTime([&] { said = family.read(file, caseFolder); }, {file}));
            // The workbook's archive reads a 2 GB file's end, finds no zip
            // directory and says so.
            const std::string expected =
                kind.kind == Kind::Sparse2GB && std::string(family.name) == "workbooks" ? "no workbook" : kind.said;
            if (family.saysWhy) {
                EXPECT_NE(said.find(expected), std::string::npos) << said;
            }
        }
    }
}
