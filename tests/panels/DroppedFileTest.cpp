// What a data-file field takes from a drag: the first item only, a text file
// or a workbook by exact extension, links followed, folders, remote items,
// paths that are not UTF-8 and disabled fields refused.

#include "panels/DroppedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(DroppedFile, AcceptsTheFirstTextFileOrWorkbookOnly) {
    const fs::path dir = fs::path(::testing::TempDir()) / "dropped-file";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.txt");
    for (const char* name : {"list.txt", "book.xlsx", "LIST.TXT", "table.csv"}) std::ofstream(dir / name) << "1\n";
    fs::create_symlink(dir / "book.xlsx", dir / "link");           // a link to a workbook, without extension
    fs::create_symlink(dir / "table.csv", dir / "looks.txt");      // a ".txt" link to something else
    fs::create_symlink(dir / "gone.txt", dir / "dangling.txt");    // cannot be followed: taken as it is
    const std::string d = dir.string() + "/";

    struct Case {
        std::vector<DroppedFile::Item> items;
        bool enabled;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {{d + "list.txt"}, true, d + "list.txt"},
        {{d + "book.xlsx"}, true, d + "book.xlsx"},
        {{d + "LIST.TXT"}, true, std::nullopt},                     // the extension is compared exactly
        {{d + "table.csv"}, true, std::nullopt},
        {{d + "folder.txt"}, true, std::nullopt},
        {{d + "link"}, true, fs::canonical(dir / "book.xlsx").string()},
        {{d + "looks.txt"}, true, std::nullopt},
        {{d + "dangling.txt"}, true, d + "dangling.txt"},
        {{d + "book.xlsx", d + "list.txt"}, true, d + "book.xlsx"},  // two files: the first
        {{d + "table.csv", d + "list.txt"}, true, std::nullopt},     // ... and only the first
        {{std::nullopt, d + "list.txt"}, true, std::nullopt},       // a remote item has no local path
        {{d + "list.txt"}, false, std::nullopt},                    // a disabled field
        {{}, true, std::nullopt},
        {{d + "caf\xE9.txt"}, true, std::nullopt},                  // not UTF-8
    };
    for (const Case& c : cases) {
        std::optional<std::string> got = DroppedFile::acceptedPath(c.items, c.enabled);
        std::string items;
        for (const auto& i : c.items) items += (i ? *i : "(remote)") + " ";
        EXPECT_EQ(got, c.shown) << items << (c.enabled ? "" : "(disabled)");
    }
    fs::remove_all(dir);
}

}  // namespace
