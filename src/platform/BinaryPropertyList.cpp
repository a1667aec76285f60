// The binary form of property lists ("bplist00"): the reader (the writer is
// BinaryPropertyListWriter.cpp).
//
// Layout: the 8-byte header "bplist00", the objects, an offset table with the
// position of every object, and a 32-byte trailer:
//   6 bytes unused, offset size (1 byte), object reference size (1 byte),
//   object count (8), index of the top object (8), offset-table position (8),
// all numbers big-endian. Each object starts with a marker byte: the high
// nibble is its type, the low nibble a size or, when 0xF, "an integer object
// with the count follows". Arrays and dictionaries hold references (indexes
// into the offset table) of reference size; a dictionary holds all its key
// references, then all its value references.

#include "platform/PropertyListFormats.h"

#include "platform/MemoryBudget.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace plist_detail {
namespace {

// Containers reserve room for at most this many elements before they are read,
// so that a count in a small hostile file cannot claim much memory at once.
constexpr std::uint64_t kMaxReserve = 4096;

std::uint64_t readBigEndian(const std::uint8_t* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// ------------------------------------------------------------------ reader

// Shared references let a few hundred bytes stand for a tree of millions of
// values (an array of sixteen references to an array of sixteen references,
// eight levels down), and the tree is built with every reference copied
// out. So before anything is built, each object's size as a tree (values
// and string/data bytes) is worked out once per object, and a file whose
// tree exceeds the value limits or the reader memory budget is refused.
struct TreeSize {
    std::uint64_t values = 0;
    std::uint64_t bytes = 0;
    bool known = false;
};

// The reader's tables of one entry per object, kept per thread from one read
// to the next: documents read every colour and text of their objects as an
// archived property list of its own, a few objects each. Tables grown past
// kKeptEntries by a large file are given back after its read.
struct ReaderScratch {
    static constexpr std::size_t kKeptEntries = 4096;

    std::vector<std::uint8_t> inProgress;
    std::vector<TreeSize> sizes;

    void trim() {
        if (inProgress.capacity() > kKeptEntries) std::vector<std::uint8_t>().swap(inProgress);
        if (sizes.capacity() > kKeptEntries) std::vector<TreeSize>().swap(sizes);
    }
};

class BinaryReader {
public:
    BinaryReader(std::span<const std::uint8_t> bytes, std::string& error, const PlistLimits& limits,
                 ReaderScratch& scratch)
        : b_(bytes), error_(error), limits_(limits), inProgress_(scratch.inProgress), sizes_(scratch.sizes) {}

    std::optional<PropertyList> read() {
        if (b_.size() < kHeaderSize + 1 + 1 + kTrailerSize) return fail("Binary property list truncated");
        if (std::memcmp(b_.data(), "bplist00", 8) != 0) return fail("Not a binary property list");
        const std::uint8_t* t = b_.data() + b_.size() - kTrailerSize;
        offsetSize_ = t[6];
        refSize_ = t[7];
        const std::uint64_t count = readBigEndian(t + 8, 8);
        const std::uint64_t top = readBigEndian(t + 16, 8);
        const std::uint64_t tableOffset = readBigEndian(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return fail("Binary property list has invalid offset or reference sizes");
        // Every object needs at least one byte in the object area.
        const std::uint64_t objectsEnd = b_.size() - kTrailerSize;
        if (count == 0 || count > objectsEnd) return fail("Binary property list has an invalid object count");
        if (top >= count) return fail("Binary property list has an invalid top object");
        if (tableOffset < kHeaderSize + 1 || tableOffset > objectsEnd ||
            count > (objectsEnd - tableOffset) / offsetSize_)
            return fail("Binary property list has an invalid offset table");
        if (refSize_ < 8 && count > (std::uint64_t{1} << (8 * refSize_)))
            return fail("Binary property list has more objects than its references can address");
        // Every value of the tree needs an object of its own or a reference to a
        // shared one; a file whose objects alone exceed the value limit holds
        // objects no tree uses (no writer makes such files).
        if (count > limits_.maxValues) return fail("Property list holds too many values");
        count_ = count;
        tableOffset_ = tableOffset;
        inProgress_.assign(static_cast<std::size_t>(count), 0);
        if (!measureTree(top)) return std::nullopt;
        return object(top, 0);
    }

private:
    std::optional<PropertyList> fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return std::nullopt;
    }

    static constexpr std::uint64_t kSaturated = std::uint64_t{1} << 62;
    static std::uint64_t add(std::uint64_t a, std::uint64_t b) { return std::min(kSaturated, a + b); }

    bool measureTree(std::uint64_t top) {
        sizes_.assign(static_cast<std::size_t>(count_), TreeSize{});
        const TreeSize* measured = treeSize(top, 0);
        if (!measured) return false;
        const TreeSize total = *measured;
        // A large file's table is not held while its tree is built.
        if (sizes_.capacity() > ReaderScratch::kKeptEntries) std::vector<TreeSize>().swap(sizes_);
        if (total.values > limits_.maxValues) return fail("Property list holds too many values"), false;
        if (total.bytes > limits_.maxValueBytes) return fail("Property list holds too much data"), false;
        const std::uint64_t memory = add(total.values * kPlistValueMemory, total.bytes);
        if (!withinReaderMemoryBudget(memory)) return fail(readerMemoryRefusal("The property list", memory)), false;
        return true;
    }

    const TreeSize* treeSize(std::uint64_t index, std::size_t depth) {
        if (depth > limits_.maxDepth) return fail("Property list nested too deeply"), nullptr;
        TreeSize& size = sizes_[static_cast<std::size_t>(index)];
        if (size.known) return &size;
        std::uint64_t pos = readBigEndian(b_.data() + tableOffset_ + index * offsetSize_, offsetSize_);
        if (pos < kHeaderSize || pos >= tableOffset_)
            return fail("Binary property list has an object offset out of range"), nullptr;
        const std::uint8_t marker = b_[pos++];
        TreeSize result{1, 0, true};
        const std::uint8_t type = marker & 0xF0;
        if (type == kData || type == kAscii || type == kUtf16) {
            std::uint64_t n;
            if (!length(marker, pos, n)) return nullptr;
            // Text from UTF-16 takes up to three bytes a unit as UTF-8.
            result.bytes = type == kUtf16 ? std::min(n, kSaturated) * 3 : n;
        } else if (type == kArray || type == kDict) {
            std::uint64_t n;
            if (!length(marker, pos, n)) return nullptr;
            const std::uint64_t refs = (type == kDict ? 2 : 1) * std::min(n, kSaturated);
            if (n > (tableOffset_ - pos) / refSize_ / (type == kDict ? 2 : 1))
                return fail("Binary property list truncated"), nullptr;
            if (inProgress_[index]) return fail("Binary property list holds a cycle"), nullptr;
            inProgress_[index] = 1;
            for (std::uint64_t i = 0; i < refs; ++i) {
                std::uint64_t r;
                if (!ref(pos + i * refSize_, r)) return nullptr;
                const TreeSize* child = treeSize(r, depth + 1);
                if (!child) return nullptr;
                result.values = add(result.values, child->values);
                result.bytes = add(result.bytes, child->bytes);
            }
            inProgress_[index] = 0;
        }
        size = result;
        return &size;
    }

    bool countValue(std::uint64_t bytes) {
        if (++values_ > limits_.maxValues) {
            fail("Property list holds too many values");
            return false;
        }
        if (bytes > limits_.maxValueBytes || valueBytes_ + bytes > limits_.maxValueBytes) {
            fail("Property list holds too much data");
            return false;
        }
        valueBytes_ += bytes;
        return true;
    }

    // Reads the size that follows a marker with low nibble 0xF (or the nibble
    // itself) and moves pos past it.
    bool length(std::uint8_t marker, std::uint64_t& pos, std::uint64_t& out) {
        std::uint8_t low = marker & 0x0F;
        if (low != 0x0F) {
            out = low;
            return true;
        }
        if (pos >= tableOffset_) return fail("Binary property list truncated"), false;
        std::uint8_t m = b_[pos++];
        if ((m & 0xF0) != kInt || (m & 0x0F) > 3) return fail("Binary property list has an invalid length"), false;
        std::size_t n = std::size_t{1} << (m & 0x0F);
        if (n > tableOffset_ - pos) return fail("Binary property list truncated"), false;
        out = readBigEndian(b_.data() + pos, n);
        pos += n;
        return true;
    }

    bool ref(std::uint64_t pos, std::uint64_t& out) {
        out = readBigEndian(b_.data() + pos, refSize_);
        if (out >= count_) return fail("Binary property list has an object reference out of range"), false;
        return true;
    }

    std::optional<PropertyList> object(std::uint64_t index, std::size_t depth) {
        if (depth > limits_.maxDepth) return fail("Property list nested too deeply");
        std::uint64_t pos = readBigEndian(b_.data() + tableOffset_ + index * offsetSize_, offsetSize_);
        if (pos < kHeaderSize || pos >= tableOffset_) return fail("Binary property list has an object offset out of range");
        const std::uint8_t marker = b_[pos++];
        const std::uint64_t avail = tableOffset_ - pos;
        switch (marker & 0xF0) {
        case 0x00:
            if (marker == kFalse || marker == kTrue) {
                if (!countValue(0)) return std::nullopt;
                return PropertyList(marker == kTrue);
            }
            return fail("Binary property list holds an unsupported object (null or fill)");
        case kInt: {
            std::size_t n = std::size_t{1} << (marker & 0x0F);
            if ((marker & 0x0F) > 4) return fail("Binary property list has an invalid integer size");
            if (n > avail) return fail("Binary property list truncated");
            if (!countValue(0)) return std::nullopt;
            const std::uint8_t* p = b_.data() + pos;
            if (n < 8) return PropertyList(readBigEndian(p, n));
            if (n == 8) return PropertyList(static_cast<std::int64_t>(readBigEndian(p, 8)));
            // 128-bit: holds unsigned values above INT64_MAX, or sign-extended negatives.
            std::uint64_t high = readBigEndian(p, 8), low = readBigEndian(p + 8, 8);
            if (high == 0) return PropertyList(low);
            if (high == UINT64_MAX && (low >> 63)) return PropertyList(static_cast<std::int64_t>(low));
            return fail("Binary property list has an integer beyond 64 bits");
        }
        case kReal: {
            std::uint8_t sz = marker & 0x0F;
            if (sz != 2 && sz != 3) return fail("Binary property list has an invalid real size");
            std::size_t n = std::size_t{1} << sz;
            if (n > avail) return fail("Binary property list truncated");
            if (!countValue(0)) return std::nullopt;
            std::uint64_t bits = readBigEndian(b_.data() + pos, n);
            if (n == 4) return PropertyList(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits))));
            return PropertyList(std::bit_cast<double>(bits));
        }
        case 0x30: {
            if (marker != kDate) return fail("Binary property list has an invalid date");
            if (8 > avail) return fail("Binary property list truncated");
            if (!countValue(0)) return std::nullopt;
            return PropertyList(PlistDate{std::bit_cast<double>(readBigEndian(b_.data() + pos, 8))});
        }
        case kData: {
            std::uint64_t n;
            if (!length(marker, pos, n)) return std::nullopt;
            if (n > tableOffset_ - pos) return fail("Binary property list truncated");
            if (!countValue(n)) return std::nullopt;
            const std::uint8_t* p = b_.data() + pos;
            return PropertyList(PlistData(p, p + n));
        }
        case kAscii: {
            std::uint64_t n;
            if (!length(marker, pos, n)) return std::nullopt;
            if (n > tableOffset_ - pos) return fail("Binary property list truncated");
            if (!countValue(n)) return std::nullopt;
            // Bytes above 0x7F do not belong in this kind of string; they are
            // read as Latin-1 so that the text stays valid UTF-8.
            const std::uint8_t* p = b_.data() + pos;
            std::uint64_t ascii = 0;
            while (ascii < n && p[ascii] < 0x80) ++ascii;
            std::string s;
            s.reserve(n);
            s.assign(reinterpret_cast<const char*>(p), ascii);
            for (std::uint64_t i = ascii; i < n; ++i) appendUtf8(s, p[i]);
            return PropertyList(std::move(s));
        }
        case kUtf16: {
            std::uint64_t n;
            if (!length(marker, pos, n)) return std::nullopt;
            if (n > (tableOffset_ - pos) / 2) return fail("Binary property list truncated");
            if (!countValue(n * 3)) return std::nullopt;
            std::string s;
            s.reserve(n * 3);
            const std::uint8_t* p = b_.data() + pos;
            for (std::uint64_t i = 0; i < n; ++i) {
                char32_t u = static_cast<char32_t>((p[2 * i] << 8) | p[2 * i + 1]);
                if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
                    char32_t lo = static_cast<char32_t>((p[2 * i + 2] << 8) | p[2 * i + 3]);
                    if (lo >= 0xDC00 && lo <= 0xDFFF) {
                        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                        ++i;
                    }
                }
                appendUtf8(s, u);  // a lone surrogate becomes U+FFFD
            }
            return PropertyList(std::move(s));
        }
        case kArray:
        case kDict: {
            const bool isDict = (marker & 0xF0) == kDict;
            std::uint64_t n;
            if (!length(marker, pos, n)) return std::nullopt;
            const std::uint64_t refs = isDict ? 2 : 1;
            if (n > (tableOffset_ - pos) / refSize_ / refs) return fail("Binary property list truncated");
            if (!countValue(0)) return std::nullopt;
            // A container that (directly or not) holds itself would never end.
            if (inProgress_[index]) return fail("Binary property list holds a cycle");
            inProgress_[index] = 1;
            std::optional<PropertyList> result = isDict ? dictionary(pos, n, depth) : array(pos, n, depth);
            inProgress_[index] = 0;
            return result;
        }
        default: return fail("Binary property list holds an unsupported object type");
        }
    }

    std::optional<PropertyList> array(std::uint64_t pos, std::uint64_t n, std::size_t depth) {
        PlistArray a;
        a.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxReserve)));
        for (std::uint64_t i = 0; i < n; ++i) {
            std::uint64_t r;
            if (!ref(pos + i * refSize_, r)) return std::nullopt;
            auto v = object(r, depth + 1);
            if (!v) return std::nullopt;
            a.push_back(std::move(*v));
        }
        return PropertyList(std::move(a));
    }

    std::optional<PropertyList> dictionary(std::uint64_t pos, std::uint64_t n, std::size_t depth) {
        PlistDictionary d;
        d.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxReserve)));
        for (std::uint64_t i = 0; i < n; ++i) {
            std::uint64_t kr, vr;
            if (!ref(pos + i * refSize_, kr) || !ref(pos + (n + i) * refSize_, vr)) return std::nullopt;
            auto key = object(kr, depth + 1);
            if (!key) return std::nullopt;
            if (!key->isString()) return fail("Binary property list has a dictionary key that is not a string");
            auto value = object(vr, depth + 1);
            if (!value) return std::nullopt;
            d.set(key->asString(), std::move(*value));
        }
        return PropertyList(std::move(d));
    }

    std::span<const std::uint8_t> b_;
    std::string& error_;
    const PlistLimits& limits_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::vector<std::uint8_t>& inProgress_;
    std::vector<TreeSize>& sizes_;
    std::size_t values_ = 0;
    std::uint64_t valueBytes_ = 0;
};

}  // namespace

std::optional<PropertyList> readBinary(std::span<const std::uint8_t> bytes, std::string& error,
                                       const PlistLimits& limits) {
    // A reader never runs inside another on one thread: nothing it calls
    // reads a property list.
    thread_local ReaderScratch scratch;
    std::optional<PropertyList> tree = BinaryReader(bytes, error, limits, scratch).read();
    scratch.trim();
    return tree;
}

}  // namespace plist_detail
