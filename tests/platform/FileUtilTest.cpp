#include "platform/FileUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    auto bytes = readFileBytes(p, 1 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

TEST(FileUtil, ReplacesFilesKeepingModeAndLinks) {
    const fs::path dir = fs::temp_directory_path() / ("fileutil-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(ensureDirectory(dir / "real"));
    const fs::path target = dir / "real" / "Settings.plist";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, std::string_view("one"), &error)) << error;
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(target, std::string_view("two"), &error)) << error;
    EXPECT_EQ(contents(target), "two");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Writing through a link replaces the file it points to; the link stays.
    const fs::path link = dir / "link.plist";
    fs::create_symlink(target, link);
    ASSERT_TRUE(writeFileAtomically(link, std::string_view("three"), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "three");

    // Reading is bounded.
    EXPECT_FALSE(readFileBytes(target, 2, &error));
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_FALSE(readFileBytes(dir, 100, &error));
    fs::remove_all(dir);
}

}  // namespace
