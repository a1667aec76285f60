// libFuzzer target for a whole workbook: the bytes as an .xlsx file, unpacked
// and read by every reader of the merge data (WorkbookInput.h, which
// test_merge also runs with mutated workbooks). The unpacker opens files by
// path, so each input is written to one file first: an unnamed file in memory
// (memfd), named by its /proc/self/fd link, so that no input waits on a disk
// file system's truncation and write-back.
//
// Bytes changed in a zip archive mostly fail its checksums before any XML is
// read, so the mutator works inside the archive: it unpacks the input, lets
// libFuzzer change one entry's bytes (or its name, now and then) and packs the
// entries again, all in memory. Input that is no archive is changed as plain
// bytes.

#include "fuzz/WorkbookInput.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <unistd.h>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// The file each input is written to, made once.
int inputDescriptor = -1;
std::filesystem::path inputPath;

// The input is written over the last one and the file then cut to its size:
// emptying the file first gave its pages back for every input, and writing
// took them again, page by page.
bool writeInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(inputDescriptor, data + done, size - done, off_t(done));
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return ::ftruncate(inputDescriptor, off_t(size)) == 0;
}

// An archive in memory for minizip: one growing buffer and a position.
struct MemoryFile {
    std::string bytes;
    std::size_t pos = 0;
};

voidpf memoryOpen(voidpf opaque, const void*, int mode) {
    auto* file = static_cast<MemoryFile*>(opaque);
    if (mode & ZLIB_FILEFUNC_MODE_CREATE) file->bytes.clear();
    file->pos = 0;
    return file;
}

uLong memoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    const std::size_t n = std::min<std::size_t>(size, file->bytes.size() - std::min(file->pos, file->bytes.size()));
    std::memcpy(buffer, file->bytes.data() + file->pos, n);
    file->pos += n;
    return uLong(n);
}

uLong memoryWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    if (file->pos > file->bytes.size()) file->bytes.resize(file->pos);
    file->bytes.replace(file->pos, std::min<std::size_t>(size, file->bytes.size() - file->pos),
                        static_cast<const char*>(buffer), size);
    file->pos += size;
    return size;
}

ZPOS64_T memoryTell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->pos; }

long memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    // Offsets from the current position or the end may be negative, passed
    // as their two's complement.
    const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? file->pos
                          : origin == ZLIB_FILEFUNC_SEEK_END ? file->bytes.size()
                                                             : 0;
    const ZPOS64_T target = base + offset;
    if (target > file->bytes.size()) return -1;
    file->pos = std::size_t(target);
    return 0;
}

int memoryClose(voidpf, voidpf) { return 0; }
int memoryError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def memoryFunctions(MemoryFile& file) {
    return {memoryOpen, memoryRead, memoryWrite, memoryTell, memorySeek, memoryClose, memoryError, &file};
}

struct Entry {
    std::string name;
    std::string bytes;
};

// The entries of an archive; nothing when it is none or an entry cannot be read.
std::optional<std::vector<Entry>> unpack(const std::uint8_t* data, std::size_t size) {
    MemoryFile archive{std::string(reinterpret_cast<const char*>(data), size)};
    zlib_filefunc64_def functions = memoryFunctions(archive);
    unzFile zip = unzOpen2_64("input", &functions);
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

// The entries packed as an archive; nothing when packing fails.
std::optional<std::string> pack(const std::vector<Entry>& entries) {
    MemoryFile archive;
    zlib_filefunc64_def functions = memoryFunctions(archive);
    zipFile zip = zipOpen2_64("mutation", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip) return std::nullopt;
    bool ok = true;
    for (const Entry& entry : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                           Z_BEST_SPEED, 0, kPackWindowBits, kPackMemoryLevel, Z_DEFAULT_STRATEGY,
                                           nullptr, 0, 0, 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.bytes.data(), unsigned(entry.bytes.size())) == ZIP_OK;
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    if (zipClose(zip, nullptr) != ZIP_OK || !ok) return std::nullopt;
    return std::move(archive.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    inputDescriptor = ::memfd_create("workbook-fuzz-input", MFD_CLOEXEC);
    if (inputDescriptor < 0) std::abort();
    inputPath = "/proc/self/fd/" + std::to_string(inputDescriptor);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!writeInput(data, size)) std::abort();
    workbook_fuzz::readEverything(inputPath);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                                unsigned int seed) {
    std::optional<std::vector<Entry>> entries;
    if (size >= 4 && std::memcmp(data, "PK", 2) == 0) entries = unpack(data, size);
    std::minstd_rand random(seed);
    if (!entries || random() % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    Entry& entry = (*entries)[random() % entries->size()];
    std::string& text = random() % 16 == 0 ? entry.name : entry.bytes;
    const std::size_t original = text.size();
    const std::size_t room = std::max<std::size_t>(original * 2, 64);
    text.resize(room);
    text.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(text.data()), original, room));
    const std::optional<std::string> packed = pack(*entries);
    // A packed archive larger than libFuzzer allows is dropped for a plain change.
    if (!packed || packed->size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed->data(), packed->size());
    return packed->size();
}
