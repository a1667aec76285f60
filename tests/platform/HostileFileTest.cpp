// Small hostile files whose headers declare far more than they hold: each is
// refused with a message before its reader allocates, so the process's peak
// memory hardly moves (the same run also passes under `ulimit -v 1000000`, see
// tests/CMakeLists.txt). Each file is made here, by hand or with the format's
// own library.

#include "support/BlankPng.h"
#include "support/PeakMemory.h"

#include "platform/Image.h"
#include "platform/ImageCodecs.h"
#include "platform/PropertyList.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 10000 x 10000 JPEG 2000 codestream of 2 KB: a real 16 x 16 one whose size
// marker (SIZ) is changed to declare the large picture and one tile of it.
Bytes jpeg2000Declaring10000Square() {
    ImagePtr small = Image::create(16, 16);
    imagecodec::Encoded jp2 = imagecodec::encodeJPEG2000(*small, 72);
    static const std::uint8_t start[] = {0xFF, 0x4F, 0xFF, 0x51};
    auto at = std::search(jp2.bytes.begin(), jp2.bytes.end(), std::begin(start), std::end(start));
    if (at == jp2.bytes.end()) return {};
    Bytes codestream(at, jp2.bytes.end());
    auto put32 = [&](std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) codestream[offset + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
    };
    // SIZ after SOC: marker, Lsiz, Rsiz, then Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz.
    put32(8, 10000);
    put32(12, 10000);
    put32(24, 10000);
    put32(28, 10000);
    return codestream;
}

// A 10000 x 10000 one-bit grey PNG of about 12 KB, written by libpng.
Bytes pngOf10000SquareBits() { return blankGreyPng(10000, 10000, 1); }

// A 35-byte GIF whose screen and first frame are 9999 x 9999.
Bytes gifOf35Bytes() {
    return {'G', 'I', 'F', '8', '9', 'a',
            0x0F, 0x27, 0x0F, 0x27, 0x80, 0, 0,           // screen 9999 x 9999, a table of two colours
            0, 0, 0, 255, 255, 255,                        // the colours
            0x2C, 0, 0, 0, 0, 0x0F, 0x27, 0x0F, 0x27, 0,  // frame at (0, 0), 9999 x 9999
            2, 2, 0x4C, 0x01, 0,                           // LZW minimum code size, one block of two bytes
            0x3B};
}

// A binary property list of about 200 bytes: a string, then eight arrays, each
// of sixteen references to the one before, so that the tree it stands for
// holds 16^8 strings.
Bytes plistOfSharedReferences() {
    Bytes b = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;
    offsets.push_back(std::uint8_t(b.size()));
    b.insert(b.end(), {0x51, 'x'});
    for (std::uint8_t level = 1; level <= 8; ++level) {
        offsets.push_back(std::uint8_t(b.size()));
        b.insert(b.end(), {0xAF, 0x10, 16});  // an array, its length as an integer object
        b.insert(b.end(), 16, std::uint8_t(level - 1));
    }
    const std::uint8_t table = std::uint8_t(b.size());
    b.insert(b.end(), offsets.begin(), offsets.end());
    const std::uint8_t trailer[32] = {0, 0, 0, 0, 0, 0, 1, 1,  // offset and reference size 1
                                      0, 0, 0, 0, 0, 0, 0, 9,  // nine objects
                                      0, 0, 0, 0, 0, 0, 0, 8,  // the top one is the last array
                                      0, 0, 0, 0, 0, 0, 0, table};
    b.insert(b.end(), std::begin(trailer), std::end(trailer));
    return b;
}

TEST(HostileFile, DeclaredSizesAreRefusedBeforeTheMemoryIsTaken) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t largestFile;
        std::string expected;  // in the refusal message
        std::function<std::string(const Bytes&)> read;  // the message; empty when read
    };
    auto image = [](const Bytes& b) {
        ImageResult r = loadImage(b);
        return r.image ? std::string() : r.error;
    };
    auto plist = [](const Bytes& b) {
        std::string error;
        return PropertyList::parse(b, &error) ? std::string() : error;
    };
    const Case cases[] = {
        {"JPEG 2000 of 10000 x 10000", jpeg2000Declaring10000Square(), 4096, "would need", image},
        {"PNG of 10000 x 10000 bits", pngOf10000SquareBits(), 16384, "memory", image},
        {"GIF of 9999 x 9999", gifOf35Bytes(), 35, "too short", image},
        {"property list of shared references", plistOfSharedReferences(), 256, "too many values", plist},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_LE(c.bytes.size(), c.largestFile);
        std::string message;
        const auto growth = peakResidentGrowth([&] { message = c.read(c.bytes); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        // A refusal before the allocation: far below the budget, let alone the
        // hundreds of megabytes these files declare.
        if (growth) {
            EXPECT_LT(*growth, 64u << 20);
        }
    }
}

TEST(HostileFile, TheBudgetLetsLabelPicturesThrough) {
    // What the budget admits: a 600 dpi A4 page (4961 x 7016) in every decoder
    // working with 8 bytes a pixel or less, and not twice the pixel cap (its
    // 763 MB and the 92 MB of copies for drawing).
    EXPECT_EQ(imagecodec::decodeMemoryRefusal(4961, 7016, 8), "");
    EXPECT_NE(imagecodec::decodeMemoryRefusal(10000, 10000, 8).find("would need 854 MB"), std::string::npos);
}

// The address space of the process limited to what it uses now plus `room`
// while the scope lives.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::uint64_t room) {
        ::getrlimit(RLIMIT_AS, &_saved);
        std::ifstream status("/proc/self/status");
        std::string line;
        std::uint64_t size = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) size = std::stoull(line.substr(7)) * 1024;
        rlimit limit = _saved;
        limit.rlim_cur = size + room;
        _set = size > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &_saved); }
    bool set() const { return _set; }

private:
    rlimit _saved{};
    bool _set = false;
};

#if !defined(__SANITIZE_ADDRESS__)
// Writes and reads a PNG of noise with too little address space to spare and
// ends the process: status 0 when both ran out of memory part-way and said so.
[[noreturn]] void writeAndReadPngWithTooLittleMemory() {
    // A picture of noise: its PNG cannot be packed smaller than its samples.
    ImagePtr noise = Image::create(3000, 3000);
    std::uint32_t state = 12345;
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 3000; ++x) {
            state = state * 1664525u + 1013904223u;
            noise->setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    imagecodec::Encoded file = imagecodec::encodePNG(*noise, 72);
    if (!file.ok()) {
        std::fprintf(stderr, "the picture could not be written at all: %s\n", file.error.c_str());
        std::exit(1);
    }
    // Writing packs one row at a time but needs the growing file (27 MB);
    // reading needs the rows (36 MB) and the picture. With 16 MB to spare for
    // writing and 48 MB for reading each runs out of memory part-way, inside
    // libpng's reach, and must say so.
    imagecodec::Encoded written;
    ImageResult read;
    bool limited = true;
    {
        AddressSpaceLimit limit(16u << 20);
        limited = limited && limit.set();
        written = imagecodec::encodePNG(*noise, 72);
    }
    {
        AddressSpaceLimit limit(48u << 20);
        limited = limited && limit.set();
        read = imagecodec::decodePNG(file.bytes);
    }
    bool ok = limited;
    if (!limited) std::fprintf(stderr, "the address space could not be limited\n");
    if (written.ok() || written.error.find("out of memory") == std::string::npos) {
        std::fprintf(stderr, "writing: %s\n", written.ok() ? "written" : written.error.c_str());
        ok = false;
    }
    if (read.image || read.error.find("out of memory") == std::string::npos) {
        std::fprintf(stderr, "reading: %s\n", read.image ? "read" : read.error.c_str());
        ok = false;
    }
    std::exit(ok ? 0 : 1);
}
#endif

TEST(HostileFile, PngAllocationFailuresBecomeErrors) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a limited address space";
#else
    // In a fresh run of this program for this test alone: once other tests
    // have started threads, glibc answers an allocation the limit refuses from
    // another thread's arena, whose address space is reserved already, and
    // the limit never bites.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(writeAndReadPngWithTooLittleMemory(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
