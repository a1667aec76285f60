// Loading the codec module on first use (LoadableCodecs.h) and the functions
// of ImageCodecs.h that call through it.

#include "platform/LoadableCodecs.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace imagecodec {
namespace {

constexpr const char* kModuleFile = "libstripwise-codecs.so";

// The outcome of one load attempt: a failure leaves `table` null and fills `error`, a success sets
// `table` and leaves `error` empty.
struct LoadedModule {
    const LoadableCodecTable* table = nullptr;
    std::string error;
};

// Beside the running program (the build's bin/ folder), in an installed
// program's lib/stripwise/ folder, else wherever the dynamic loader's search
// finds it.
LoadedModule load() {
    LoadedModule loaded;
    // With an error code a failed symlink read throws nothing and gives an empty path; the first
    // candidate is then the bare module name.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
    void* handle = nullptr;
    // The first candidate that opens wins, since later rounds skip `dlopen` once `handle` is set.
    // A program at /opt/x/bin/app tries /opt/x/bin, then /opt/x/bin/../lib/stripwise.
    for (const std::filesystem::path& candidate :
         {folder / kModuleFile, folder / ".." / "lib" / "stripwise" / kModuleFile})
        if (!handle) handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) handle = dlopen(kModuleFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // `dlerror` describes the latest failure, so the message reports the search by bare name,
        // not the two paths tried before it.
        const char* why = dlerror();
        loaded.error = std::string("the codec module cannot be loaded: ") + (why ? why : kModuleFile);
        return loaded;
    }
    // The module stays loaded for the life of the process: images it decoded
    // hold its code in their deleters.
    using Entry = const LoadableCodecTable* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kLoadableCodecsEntry));
    const LoadableCodecTable* table = entry ? entry() : nullptr;
    // The null test has to come first, and version and size are compared before a function pointer
    // is used. A pointer added to the struct changes `sizeof`, so the mismatch shows even if
    // `kVersion` stayed the same.
    if (!table || table->version != LoadableCodecTable::kVersion || table->size != sizeof(LoadableCodecTable)) {
        loaded.error = "the codec module does not match this program";
        return loaded;
    }
    loaded.table = table;
    return loaded;
}

const LoadedModule& module() {
    // A failure is kept too: later calls return the same error and do not try to load again.
    static const LoadedModule loaded = load();  // thread-safe, once
    return loaded;
}

// Meant for callers that got a null table; after a successful load the text would end at the
// colon.
std::string unavailable(const char* format) { return std::string(format) + ": " + module().error; }

}  // namespace

const LoadableCodecTable* loadableCodecs() { return module().table; }
const std::string& loadableCodecsError() { return module().error; }

// False also when the module cannot be loaded, so this answer alone does not prove that the bytes
// are in another format.
bool isHEIF(ByteSpan bytes) {
    const LoadableCodecTable* codecs = loadableCodecs();
    return codecs && codecs->isHEIF(bytes);
}

ImageResult decodeHEIC(ByteSpan bytes, bool applyOrientation) {
    if (const LoadableCodecTable* codecs = loadableCodecs()) return codecs->decodeHEIC(bytes, applyOrientation);
    return {nullptr, unavailable("HEIC")};
}

Encoded encodeHEIC(const Image& image, double dpi) {
    constexpr int kQuality = 90;
    if (const LoadableCodecTable* codecs = loadableCodecs()) return codecs->encodeHEIC(image, dpi, kQuality);
    return {{}, unavailable("HEIC")};
}

ImageResult decodeJPEG2000(ByteSpan bytes) {
    if (const LoadableCodecTable* codecs = loadableCodecs()) return codecs->decodeJPEG2000(bytes);
    return {nullptr, unavailable("JPEG 2000")};
}

Encoded encodeJPEG2000(const Image& image, double dpi) {
    if (const LoadableCodecTable* codecs = loadableCodecs()) return codecs->encodeJPEG2000(image, dpi);
    return {{}, unavailable("JPEG 2000")};
}

Encoded encodeJPEG2000(const CmykBitmap& image, double dpi) {
    // Function pointers in a struct cannot share a name as overloads do, hence the separate CMYK
    // entry.
    if (const LoadableCodecTable* codecs = loadableCodecs()) return codecs->encodeJPEG2000Cmyk(image, dpi);
    return {{}, unavailable("JPEG 2000")};
}

ImageResult decodePDF(ByteSpan bytes) {
    if (const LoadableCodecTable* codecs = loadableCodecs()) return codecs->decodePDF(bytes);
    return {nullptr, unavailable("PDF")};
}

}  // namespace imagecodec
