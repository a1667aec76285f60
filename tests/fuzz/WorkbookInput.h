#pragma once
// Feeds a workbook file through every reader the merge data uses: the unpacker,
// the sheet list, each sheet's columns and the texts of its columns (dates,
// currencies, percents and shared strings included), and the refresh's
// one-call reader, for the fuzz target and for the test that runs the same path
// with mutated workbooks. Whatever the file: no crash, no hang, every refusal
// with a message, every text valid to hand on.

#include "merge/WorkbookArchive.h"
#include "merge/WorkbookReader.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace workbook_fuzz {

// Reads everything; the number of texts read. Aborts when a reader breaks its
// word (a failure without a message).
inline std::size_t readEverything(const std::filesystem::path& path) {
    std::string error;
    std::shared_ptr<const WorkbookPackage> complete = unpackWorkbook(path, &error);
    if (!complete && error.empty()) std::abort();

    // The reader also gets what a part-way unpack left (no reader of the
    // program is given that), to reach it from more inputs; a complete
    // unpack is not made twice.
    std::shared_ptr<const WorkbookPackage> package = complete;
    if (!package) {
        WorkbookArchive archive;
        if (!archive.UnzipOpenFile(path)) return 0;
        package = archive.unzip();
    }
    WorkbookReader reader(package, "en_US");
    std::size_t texts = 0;
    constexpr std::size_t kColumnsRead = 8;  // a hostile sheet may name thousands
    for (const WorkbookSheet& sheet : reader.sheets()) {
        if (!reader.hasWorksheet(sheet)) continue;
        std::vector<std::string> columns = reader.columns(sheet);
        for (std::size_t i = 0; i < columns.size() && i < kColumnsRead; ++i) {
            texts += reader.values(sheet, columns[i]).size();
        }
        std::string refreshError;
        auto column = readWorkbookColumn(path, sheet.name, columns.empty() ? "A" : columns.front(), "en_US",
                                         &refreshError);
        if (column) texts += column->size();
    }
    // Shared strings and styles by index, in range and beyond it.
    for (std::uint64_t index : {0ull, 1ull, 7ull, 1ull << 40}) {
        texts += reader.sharedString(index).has_value();
        texts += reader.checkStyle(index).has_value();
    }
    texts += reader.date1904();
    return texts;
}

}  // namespace workbook_fuzz
