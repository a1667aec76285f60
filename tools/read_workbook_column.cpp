// read_workbook_column WORKBOOK SHEET COLUMN [LOCALE]
//
// Prints the texts of one column of a workbook sheet, one per line, read as
// the refresh of merge data reads them (only the parts needed are unpacked).
// LOCALE names the locale of dates and numbers ("en_US"); without it, the
// user's. Exits 0 when the column was read, 1 when the workbook or its sheet
// cannot be read (the reason on standard error), 2 on a usage error.

#include "merge/WorkbookReader.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s WORKBOOK SHEET COLUMN [LOCALE]\n", argv[0]);
        return 2;
    }
    std::string error;
    const auto values = readWorkbookColumn(argv[1], argv[2], argv[3], argc == 5 ? argv[4] : "", &error);
    if (!values) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string out;
    for (const std::string& value : *values) {
        out += value;
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
