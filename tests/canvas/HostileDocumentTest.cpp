// Hostile documents through render_document, the whole program as a user
// runs it: small files that declare huge pictures or sheets end in a clear
// refusal or a bounded result, with no signal, also with the address space
// limited to about 1 GB. Each run is a child process whose peak resident
// memory the kernel reports at its end (wait4).

#include "FakeOutputPorts.h"

#include "document/DocumentDictionary.h"
#include "labelstock/TLabel.h"
#include "platform/MemoryBudget.h"
#include "support/BlankPng.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <functional>
#include <sstream>

#ifdef RENDER_DOCUMENT
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ChildRun {
    bool exited = false;
    int status = -1;  // the exit status when it exited
    int signal = 0;   // the signal that ended it otherwise
    std::uint64_t peakBytes = 0;
    std::string output;  // standard output and error
};

// Runs render_document DOCUMENT OUTPUT in a child limited to `addressSpace`
// bytes of address space.
ChildRun renderUnderLimit(const std::string& document, const std::string& output, rlim_t addressSpace,
                          const std::string& log) {
    ChildRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{addressSpace, addressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execl(RENDER_DOCUMENT, RENDER_DOCUMENT, document.c_str(), output.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakBytes = std::uint64_t(usage.ru_maxrss) * 1024;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

// A GIF of one pixel on a logical screen of 10,000 x 10,000: the screen is
// what a decoder fills, 400 MB of pixels from a 35-byte file.
Bytes gifScreenOf10000Square() {
    return {'G', 'I', 'F', '8', '9', 'a', 0x10, 0x27, 0x10, 0x27, 0x80, 0, 0,  // screen 10000 x 10000
            0xFF, 0xFF, 0xFF, 0, 0, 0,                                          // two colours
            ',', 0, 0, 0, 0, 1, 0, 1, 0, 0,                                     // a 1 x 1 frame
            2, 2, 0x44, 0x01, 0,                                                // clear, 0, end
            ';'};
}

struct HostileDocumentTest : OutputFixture {
    // The canvas's document with one text box, changed by `edit`, written as
    // a binary property list.
    std::string writeDocument(const std::string& name, const std::function<void(PlistDictionary&)>& edit) {
        addRow(1);
        PropertyList document = drawDocumentDictionaryForGraphics(view->document(), view->getRects());
        edit(document.dictionary());
        const std::string path = folder / name;
        EXPECT_TRUE(document.writeFile(path, PlistFormat::Binary));
        return path;
    }
};

// About 1 GB, as `ulimit -v 1000000` gives it.
constexpr rlim_t kOneGigabyte = 1000000ull * 1024;

TEST_F(HostileDocumentTest, HugePicturesAreRefusedOrDrawnScaledWithinTheBudget) {
    struct Case {
        const char* name;
        Bytes picture;
        std::size_t largestFile;
    } cases[] = {
        // 400 MB decoded and 96 MB of drawing copies fit the 512 MB budget:
        // drawn from a copy of 8 million pixels (it took 788-872 MB and ended
        // in SIGSEGV within 700 MB of address space), which the PDF embeds
        // once for all labels of the sheet (it peaked at 764 MB while Cairo
        // made a copy of the picture for each label).
        {"GIF screen of 10000 x 10000", gifScreenOf10000Square(), 64},
        // 512 MB decoded and the copies do not: refused when read (it took
        // 509 MB and 16 s).
        {"PNG of 8000 x 8000", blankGreyPng(8000, 8000, 8), 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(c.picture.size(), c.largestFile);
        const std::string document = writeDocument("picture.stwd", [&](PlistDictionary& root) {
            PropertyList& object = root.find("ObjectsList")->array().front();
            object.set("DrawsImage", "YES");
            object.set("Image", PropertyList::makeDictionary({{"Image", PropertyList::makeData(std::span<const std::uint8_t>(c.picture))}}));
        });
        for (rlim_t limit : {kOneGigabyte, kOneGigabyte * 7 / 10}) {
            SCOPED_TRACE(limit);
            const ChildRun run = renderUnderLimit(document, folder / "picture.pdf", limit, folder / "log.txt");
            ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.output;
            // Written, or refused with the reason: never a crash.
            if (run.status != 0) {
                EXPECT_NE(run.output.find("memory"), std::string::npos) << run.output;
            }
            if (limit == kOneGigabyte) {
                EXPECT_EQ(run.status, 0) << run.output;
            }
            EXPECT_LT(run.peakBytes, kReaderMemoryBudget);
        }
    }
}

TEST_F(HostileDocumentTest, SheetsPastTheCellLimitAreRefusedAndOneAtItIsWritten) {
    struct Case {
        const char* name;
        int across, down;
        bool written;
    } cases[] = {
        {"1000 x 1000", 1000, 1000, false},
        {"51 x 50", 51, 50, false},
        {"50 x 50, at the limit", 50, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document = writeDocument("sheet.stwd", [&](PlistDictionary& root) {
            PropertyList& label = root.find("TLabel")->array().front();
            label.set("number", std::to_string(c.across));
            label.set("number_down", std::to_string(c.down));
            label.set("width", "0.15");
            label.set("height", "0.2");
            label.set("h_dist", "0.01");
            label.set("v_dist", "0.01");
        });
        const ChildRun run = renderUnderLimit(document, folder / "sheet.pdf", kOneGigabyte, folder / "log.txt");
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.output;
        if (c.written) {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_NE(run.output.find("1\n"), std::string::npos) << run.output;  // the page count
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.output.find(TLabel::kTooManyCellsMessage), std::string::npos) << run.output;
        }
        EXPECT_LT(run.peakBytes, 200u << 20);
    }
}

}  // namespace
#endif
