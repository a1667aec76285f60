// libFuzzer target for a whole workbook: the bytes as an .xlsx file, unpacked
// and read by every reader of the merge data (WorkbookInput.h, which
// test_merge also runs with mutated workbooks). The unpacker opens files by
// path, so each input is written to one temporary file first.

#include "fuzz/WorkbookInput.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const std::filesystem::path& inputFile() {
    static const std::filesystem::path path = [] {
        const char* folder = std::getenv("TMPDIR");
        std::filesystem::path p = std::filesystem::path(folder && *folder ? folder : "/tmp") /
                                  ("workbook-fuzz-" + std::to_string(::getpid()) + ".xlsx");
        std::atexit([] { std::remove(inputFile().c_str()); });
        return p;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(inputFile().c_str(), "wb");
    if (!f) std::abort();
    if (std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    workbook_fuzz::readEverything(inputFile());
    return 0;
}
