// libFuzzer target for a whole workbook: the bytes as an .xlsx file, unpacked
// and read by every reader of the merge data (WorkbookInput.h, which
// test_merge also runs with mutated workbooks). The unpacker opens files by
// path, so each input is written to one temporary file first.
//
// Bytes changed in a zip archive mostly fail its checksums before any XML is
// read, so the mutator works inside the archive: it unpacks the input, lets
// libFuzzer change one entry's bytes (or its name, now and then) and packs the
// entries again. Input that is no archive is changed as plain bytes.

#include "fuzz/WorkbookInput.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <unistd.h>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

std::filesystem::path temporaryFile(const char* name) {
    const char* folder = std::getenv("TMPDIR");
    return std::filesystem::path(folder && *folder ? folder : "/tmp") /
           ("workbook-fuzz-" + std::to_string(::getpid()) + "-" + name);
}

const std::filesystem::path& inputFile() {
    static const std::filesystem::path path = temporaryFile("input.xlsx");
    return path;
}

const std::filesystem::path& mutationFile() {
    static const std::filesystem::path path = temporaryFile("mutation.xlsx");
    return path;
}

void removeFiles() {
    std::remove(inputFile().c_str());
    std::remove(mutationFile().c_str());
}

bool writeBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

struct Entry {
    std::string name;
    std::string bytes;
};

// The entries of an archive; nothing when it is none or an entry cannot be read.
std::optional<std::vector<Entry>> unpack(const std::filesystem::path& path) {
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return std::nullopt;
    std::vector<Entry> entries;
    bool ok = unzGoToFirstFile(zip) == UNZ_OK;
    for (int status = UNZ_OK; ok && status == UNZ_OK && entries.size() < 64; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[256];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > (1u << 20) || unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        Entry entry{std::string(name, std::min<std::size_t>(info.size_filename, sizeof name - 1)), {}};
        char buffer[8192];
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;) entry.bytes.append(buffer, std::size_t(n));
        ok = unzCloseCurrentFile(zip) == UNZ_OK;
        entries.push_back(std::move(entry));
    }
    unzClose(zip);
    if (!ok || entries.empty()) return std::nullopt;
    return entries;
}

// Deflate with a 512-byte window and the smallest hash tables: zlib's default
// state takes about 268 KB for every entry packed, which under the address
// sanitizer (fresh pages for every allocation) cost more than reading the
// whole workbook. The entries stay deflated, so the readers still inflate.
constexpr int kPackWindowBits = -9;  // raw deflate, as zip entries are
constexpr int kPackMemoryLevel = 1;

bool pack(const std::filesystem::path& path, const std::vector<Entry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const Entry& entry : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                           Z_BEST_SPEED, 0, kPackWindowBits, kPackMemoryLevel, Z_DEFAULT_STRATEGY,
                                           nullptr, 0, 0, 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.bytes.data(), unsigned(entry.bytes.size())) == ZIP_OK;
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(removeFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!writeBytes(inputFile(), data, size)) std::abort();
    workbook_fuzz::readEverything(inputFile());
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                                unsigned int seed) {
    std::optional<std::vector<Entry>> entries;
    if (size >= 4 && std::memcmp(data, "PK", 2) == 0 && writeBytes(mutationFile(), data, size))
        entries = unpack(mutationFile());
    std::minstd_rand random(seed);
    if (!entries || random() % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    Entry& entry = (*entries)[random() % entries->size()];
    std::string& text = random() % 16 == 0 ? entry.name : entry.bytes;
    const std::size_t original = text.size();
    const std::size_t room = std::max<std::size_t>(original * 2, 64);
    text.resize(room);
    text.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(text.data()), original, room));
    if (!pack(mutationFile(), *entries)) return LLVMFuzzerMutate(data, size, maxSize);
    std::FILE* f = std::fopen(mutationFile().c_str(), "rb");
    if (!f) return LLVMFuzzerMutate(data, size, maxSize);
    const std::size_t read = std::fread(data, 1, maxSize, f);
    const bool whole = std::fgetc(f) == EOF;
    std::fclose(f);
    // A packed archive larger than libFuzzer allows is dropped for a plain change.
    return whole ? read : LLVMFuzzerMutate(data, size, maxSize);
}
