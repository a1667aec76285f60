// A file that could not be read is set aside under the first name nothing
// holds, and never over an earlier copy or anything else.

#include "platform/SetAside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Owns one scratch folder for the length of a scope, so each case starts with nothing beside the
// file but the names it plants itself.
struct TemporaryFolder {
    fs::path path;
    TemporaryFolder() {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/stripwise-aside-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
    }
    ~TemporaryFolder() {
        // With an error_code a failed removal is reported there and dropped; the throwing form
        // would end the test program from inside a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SetAside, TakesTheFirstFreeNameAndNeverReplacesOne) {
    struct Case {
        const char* what;
        std::vector<std::string> taken;  // names present beforehand ("/" ends a folder's)
        const char* expected;            // nullptr: not set aside
    };
    // Built from the bare "f", so the same list can be planted in whatever folder the case gets.
    std::vector<std::string> everyName;
    for (std::size_t n = 1; n <= kMaxSetAsideNames; ++n) everyName.push_back(setAsideName("f", n).string());
    const Case cases[] = {
        {"nothing in the way", {}, "f.unreadable"},
        {"one earlier copy", {"f.unreadable"}, "f.unreadable-2"},
        {"two earlier copies", {"f.unreadable", "f.unreadable-2"}, "f.unreadable-3"},
        {"a gap is taken first", {"f.unreadable-2"}, "f.unreadable"},
        {"a folder in the way", {"f.unreadable/"}, "f.unreadable-2"},
        {"a dangling link in the way", {"f.unreadable@"}, "f.unreadable-2"},
        {"every name taken", everyName, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const fs::path file = folder.path / "f";
        std::ofstream(file) << "damaged";
        for (const std::string& name : c.taken) {
            // The last character is a marker: "f.unreadable@" plants a link named "f.unreadable"
            // to a target that does not exist. fs::exists follows links and would call that name
            // free, so this case needs a check of the link itself.
            if (name.ends_with('/'))
                fs::create_directories(folder.path / name / "inside");
            else if (name.ends_with('@'))
                fs::create_symlink("nowhere", folder.path / name.substr(0, name.size() - 1));
            else
                std::ofstream(folder.path / name) << "copy";
        }
        std::string error;
        std::optional<fs::path> aside = setFileAside(file, &error);
        if (!c.expected) {
            EXPECT_FALSE(aside);
            // With no name left the file must stay where it was, bytes unchanged, and the message
            // must say why.
            EXPECT_NE(error.find("taken"), std::string::npos) << error;
            EXPECT_EQ(fileBytes(file), "damaged");
        } else {
            ASSERT_TRUE(aside) << error;
            EXPECT_EQ(*aside, folder.path / c.expected);
            EXPECT_EQ(fileBytes(*aside), "damaged");
            EXPECT_FALSE(fs::exists(file));
        }
        // Planted files hold "copy" and the damaged one "damaged", so a replaced copy shows here.
        // Folders and links have no bytes of their own to compare.
        for (const std::string& name : c.taken) {
            if (!name.ends_with('/') && !name.ends_with('@')) {
                EXPECT_EQ(fileBytes(folder.path / name), "copy") << name;
            }
        }
    }
    // A file that is not there is no copy to keep.
    TemporaryFolder empty;
    std::string error;
    EXPECT_FALSE(setFileAside(empty.path / "missing", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
