/*
 * Exercises bounded file reading and atomic file replacement against real files in the temporary
 * directory. The tests write through one-call helpers or through a writer that is opened, fed
 * chunks and then committed, discarded or destroyed, and afterwards compare the target's contents,
 * its mode and the list of names in its folder. Process-wide state matters here: one test changes
 * the umask and puts it back, one forks a child and kills it, and two build file names from the
 * process id. What is expected before a commit depends on whether the file system can hold files
 * without a name, which is probed at run time.
 */
#include "platform/FileUtil.h"

#include "platform/DrawingContext.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"
#include "platform/PropertyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A failed read yields a marker text instead of an empty string, so a missing file and an empty
// one give different results in a comparison. Reads are capped at 1 MiB.
std::string contents(const fs::path& p) {
    auto bytes = readFileBytes(p, 1 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

TEST(FileUtil, ReplacesFilesKeepingModeAndLinks) {
    // The process id keeps concurrent runs apart; the removal that follows clears what an earlier
    // process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("fileutil-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Both levels are missing at this point, so this also needs the parent directory to be
    // created.
    ASSERT_TRUE(ensureDirectory(dir / "real"));
    const fs::path target = dir / "real" / "Settings.plist";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, std::string_view("one"), &error)) << error;
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(target, std::string_view("two"), &error)) << error;
    EXPECT_EQ(contents(target), "two");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. 0640 was set by hand after the
    // first write, so it must have survived the replacement by the second.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Writing through a link replaces the file it points to; the link stays.
    const fs::path link = dir / "link.plist";
    fs::create_symlink(target, link);
    ASSERT_TRUE(writeFileAtomically(link, std::string_view("three"), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "three");

    // Reading is bounded.
    EXPECT_FALSE(readFileBytes(target, 2, &error));
    // The target holds "three", five bytes, against a limit of 2.
    EXPECT_NE(error.find("too large"), std::string::npos);
    // A directory is no readable file, whatever the limit.
    EXPECT_FALSE(readFileBytes(dir, 100, &error));
    fs::remove_all(dir);
}


struct Folder {
    fs::path path;
    Folder() {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and it creates the
        // directory itself.
        std::string pattern = (fs::temp_directory_path() / "fileutil-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list. Dot files are included, which is how a leftover hidden temporary file would show up.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(path)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Whether the folder's file system makes unnamed files (and /proc can name
// them): then a writer leaves no name at all before its commit.
bool unnamedFilesIn(const fs::path& dir) {
#ifdef O_TMPFILE
    // With O_TMPFILE the path names the directory, not a file. The probe file never gets a name,
    // so closing it is enough to make it disappear.
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return ::access("/proc/self/fd", F_OK) == 0;
#else
    return false;
#endif
}

TEST(AtomicFileWriter, TheTargetChangesOnlyOnACommitAndThenWhole) {
    Folder folder;
    const bool unnamed = unnamedFilesIn(folder.path);
    const fs::path target = folder.path / "label.pdf";
    ASSERT_TRUE(writeFileAtomically(target, std::string_view("old")));

    struct Case {
        const char* name;
        void (*finish)(AtomicFileWriter&);
        const char* expected;
    } cases[] = {
        {"committed", [](AtomicFileWriter& w) { EXPECT_TRUE(w.commit()); }, "chunk one, chunk two"},
        {"discarded", [](AtomicFileWriter& w) { w.discard(); }, "old"},
        {"abandoned", [](AtomicFileWriter&) {}, "old"},  // the destructor discards
    };
    for (const Case& c : cases) {
        // Resets the target, since the committed case leaves the new text behind.
        ASSERT_TRUE(writeFileAtomically(target, std::string_view("old")));
        {
            // The inner scope ends the writer's life before the final checks; the abandoned case
            // relies on the destructor running there.
            AtomicFileWriter writer;
            ASSERT_TRUE(writer.open(target)) << writer.error();
            EXPECT_TRUE(writer.write(std::string_view("chunk one, ")));
            EXPECT_TRUE(writer.write(std::string_view("chunk two")));
            EXPECT_EQ(contents(target), "old") << c.name;  // nothing shows before the commit
            if (unnamed) {
                // The bytes so far have no name in the folder.
                EXPECT_TRUE(writer.temporaryPath().empty()) << c.name;
                EXPECT_EQ(folder.names(), std::vector<std::string>{"label.pdf"}) << c.name;
            } else {
                // A rename is atomic only within one file system, so a named temporary file has to
                // sit beside its target.
                EXPECT_EQ(writer.temporaryPath().parent_path(), folder.path) << c.name;
                // rfind with position 0 can match only at the start, which makes this a prefix
                // test.
                EXPECT_EQ(writer.temporaryPath().filename().string().rfind(".label.pdf.", 0), 0u) << c.name;
            }
            c.finish(writer);
        }
        EXPECT_EQ(contents(target), c.expected) << c.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"label.pdf"}) << c.name;
    }

    // Two writers for one target never share a temporary file: each result is
    // whole, the last commit wins.
    AtomicFileWriter first, second;
    // Both writers are open at once, and their writes interleave before either commits.
    ASSERT_TRUE(first.open(target));
    ASSERT_TRUE(second.open(target));
    if (!unnamed) {
        EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    }
    first.write(std::string_view("first export"));
    second.write(std::string_view("second"));
    EXPECT_TRUE(first.commit());
    EXPECT_TRUE(second.commit());
    // The later text is the shorter one on purpose: if both had written to the same file from its
    // start, "second" over "first export" would read "secondexport".
    EXPECT_EQ(contents(target), "second");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"label.pdf"});

    // Targets that cannot be replaced.
    AtomicFileWriter refused;
    EXPECT_FALSE(refused.open(folder.path));
    EXPECT_FALSE(refused.open(folder.path / "missing" / "label.pdf"));
    EXPECT_FALSE(refused.error().empty());
    // A commit without a successful open has to report failure.
    EXPECT_FALSE(refused.commit());
}

// An export killed part-way (a crash, the session ending) must not leave a
// hidden partial file beside the target. The writer is killed with SIGKILL, so
// no destructor runs.
TEST(AtomicFileWriter, AWriterKilledMidWriteLeavesNoFile) {
    Folder folder;
    // A temporary file with a name would outlive SIGKILL, so the expectation holds only with
    // unnamed files.
    if (!unnamedFilesIn(folder.path)) GTEST_SKIP() << "the file system has no unnamed files";
    for (bool replacing : {false, true}) {
        const fs::path target = folder.path / "label.pdf";
        fs::remove(target);
        if (replacing) {
            ASSERT_TRUE(writeFileAtomically(target, std::string_view("old")));
        }
        // The child sends one byte through the pipe once its first chunk is written, so the kill
        // lands while the writer is open and uncommitted.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            AtomicFileWriter writer;
            const std::string chunk(1 << 16, 'x');
            // _exit keeps the child from unwinding into the test framework or running the Folder
            // destructor, which would delete the directory the parent still checks.
            if (!writer.open(target) || !writer.write(std::string_view(chunk))) ::_exit(1);
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
            for (;;) {
                writer.write(std::string_view(chunk.data(), 16));  // goes on writing until killed
                ::usleep(1000);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child exits early this read returns 0
        // instead of blocking forever.
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Asserted only after the kill and the wait, so a failure leaves no child running.
        ASSERT_TRUE(started) << "replacing " << replacing;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(folder.names(), replacing ? std::vector<std::string>{"label.pdf"} : std::vector<std::string>{});
        if (replacing) {
            EXPECT_EQ(contents(target), "old");
        }
    }
}

TEST(AtomicFileWriter, NewFilesTakeTheUmaskWhichStaysAsItWas) {
    Folder folder;
    // New files start from 0666, and 0666 without the bits of 027 gives 0640.
    const mode_t saved = ::umask(027);
    ASSERT_TRUE(writeFileAtomically(folder.path / "new.txt", std::string_view("x")));
    // umask can be read only by setting it, so this one call both restores the old value and
    // returns the one in force after the write.
    const mode_t during = ::umask(saved);
    EXPECT_EQ(during, 027u);
    struct stat st {};
    ASSERT_EQ(::stat((folder.path / "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Writers once opened "<target>.tmp-<pid>" without exclusive creation: a link
// planted there by another user was followed and its file overwritten. Every
// writer now creates a fresh name exclusively, so the link and its file stay.
TEST(AtomicFileWriter, EveryWriterLeavesALinkPlantedAtATemporaryNameAlone) {
    struct Case {
        const char* name;
        const char* file;
        // Each entry reduces one way of producing a file to a path and a success flag; the drawing
        // contexts report theirs from finish.
        bool (*write)(const std::string& path);
    } cases[] = {
        {"bytes", "doc.plist", [](const std::string& p) { return writeFileAtomically(p, std::string_view("data")); }},
        {"property list", "Settings.plist",
         [](const std::string& p) { return PropertyList::makeDictionary({{"key", 1}}).writeFile(p, PlistFormat::Xml); }},
        {"PDF", "label.pdf",
         [](const std::string& p) {
             auto ctx = DrawingContext::forPDF(p, {20, 20});
             if (!ctx) return false;
             ctx->fillRect({0, 0, 5, 5}, Colour::black());
             return ctx->finish();
         }},
        {"EPS", "label.eps",
         [](const std::string& p) {
             auto ctx = DrawingContext::forPostScript(p, {20, 20}, true);
             if (!ctx) return false;
             ctx->fillRect({0, 0, 5, 5}, Colour::black());
             return ctx->finish();
         }},
        {"PNG of a context", "label.png",
         [](const std::string& p) {
             auto ctx = DrawingContext::forImage({20, 20});
             return ctx && ctx->writePNG(p);
         }},
        {"image export", "label.tiff",
         [](const std::string& p) {
             ImagePtr image = Image::create(4, 4);
             return image && export1(*image, p, kTypeTIFF, 72);
         }},
    };
    for (const Case& c : cases) {
        Folder folder;
        const fs::path target = folder.path / c.file;
        const fs::path victim = folder.path / "victim.txt";
        ASSERT_TRUE(writeFileAtomically(victim, std::string_view("keep me")));
        // For process 4711 and doc.plist the link is named "doc.plist.tmp-4711".
        const fs::path planted = target.string() + ".tmp-" + std::to_string(::getpid());
        fs::create_symlink(victim, planted);
        EXPECT_TRUE(c.write(target.string())) << c.name;
        EXPECT_EQ(contents(victim), "keep me") << c.name;
        EXPECT_TRUE(fs::is_symlink(planted)) << c.name;
        // symlink_status does not follow links, so the target itself must be a regular file and
        // not the planted link moved into place.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.name;
        EXPECT_EQ(folder.names().size(), 3u) << c.name;  // target, victim, link: no temporary file left
    }
}

}  // namespace
