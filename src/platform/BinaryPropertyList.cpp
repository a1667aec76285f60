// The binary form of property lists ("bplist00"), read and written here.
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

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;
// Containers reserve room for at most this many elements before they are read,
// so that a count in a small hostile file cannot claim much memory at once.
constexpr std::uint64_t kMaxReserve = 4096;

enum Marker : std::uint8_t {
    kFalse = 0x08,
    kTrue = 0x09,
    kInt = 0x10,
    kReal = 0x20,
    kDate = 0x33,
    kData = 0x40,
    kAscii = 0x50,
    kUtf16 = 0x60,
    kArray = 0xA0,
    kDict = 0xD0,
};

std::uint64_t readBigEndian(const std::uint8_t* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// ------------------------------------------------------------------ reader

class BinaryReader {
public:
    BinaryReader(std::span<const std::uint8_t> bytes, std::string& error, const PlistLimits& limits)
        : b_(bytes), error_(error), limits_(limits) {}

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
    static constexpr std::uint64_t kSaturated = std::uint64_t{1} << 62;
    static std::uint64_t add(std::uint64_t a, std::uint64_t b) { return std::min(kSaturated, a + b); }

    bool measureTree(std::uint64_t top) {
        sizes_.assign(static_cast<std::size_t>(count_), TreeSize{});
        const TreeSize* total = treeSize(top, 0);
        sizes_ = {};
        if (!total) return false;
        if (total->values > limits_.maxValues) return fail("Property list holds too many values"), false;
        if (total->bytes > limits_.maxValueBytes) return fail("Property list holds too much data"), false;
        const std::uint64_t memory = add(total->values * kPlistValueMemory, total->bytes);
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
    std::vector<std::uint8_t> inProgress_;
    std::vector<TreeSize> sizes_;
    std::size_t values_ = 0;
    std::uint64_t valueBytes_ = 0;
};

// ------------------------------------------------------------------ writer

std::size_t bytesFor(std::uint64_t v) {
    if (v <= 0xFF) return 1;
    if (v <= 0xFFFF) return 2;
    if (v <= 0xFFFFFFFFu) return 4;
    return 8;
}

// The bytes of a marker for a count: the marker alone below 15, else the
// marker and an integer object holding the count.
std::size_t markerSize(std::uint64_t count) { return count < 15 ? 1 : 2 + bytesFor(count); }

bool isAscii(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// Text that is not ASCII is stored as UTF-16 big-endian; broken UTF-8 becomes
// U+FFFD. Calls unit(u) for each unit in order.
template <class Unit>
void forEachUtf16Unit(std::string_view s, Unit unit) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = decodeUtf8(s, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            unit(static_cast<std::uint16_t>(cp));
        }
    }
}

std::size_t stringObjectSize(std::string_view s) {
    if (isAscii(s)) return markerSize(s.size()) + s.size();
    std::size_t units = 0;
    forEachUtf16Unit(s, [&](std::uint16_t) { ++units; });
    return markerSize(units) + 2 * units;
}

std::uint8_t* putBigEndian(std::uint8_t* p, std::uint64_t v, std::size_t n) {
    for (std::size_t i = n; i-- > 0;) *p++ = static_cast<std::uint8_t>(v >> (8 * i));
    return p;
}

std::uint8_t* putInt(std::uint8_t* p, std::uint64_t v) {
    const std::size_t n = bytesFor(v);
    *p++ = static_cast<std::uint8_t>(kInt | std::countr_zero(n));
    return putBigEndian(p, v, n);
}

std::uint8_t* putMarker(std::uint8_t* p, std::uint8_t type, std::uint64_t count) {
    if (count < 15) {
        *p++ = static_cast<std::uint8_t>(type | count);
        return p;
    }
    *p++ = static_cast<std::uint8_t>(type | 0x0F);
    return putInt(p, count);
}

// The writer's tables of objects already numbered, so that equal values are
// stored once: open addressing in one array sized once for the whole tree,
// at most half full, each slot 32 bits of the hash and the object number plus
// one (0: empty). Node-based maps spent most of a large save allocating,
// chasing and freeing a node per value.
struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t refPlusOne = 0;
};

std::size_t tableCapacity(std::size_t values) {
    std::size_t capacity = 16;
    while (capacity < values * 2) capacity *= 2;
    return capacity;
}

// Strings (keys among them) and data, by their bytes.
class InternTable {
public:
    void reserve(std::size_t values) {
        _slots.assign(tableCapacity(values), Slot{});
        _mask = _slots.size() - 1;
    }
    static std::uint64_t hashOf(std::string_view bytes) { return std::hash<std::string_view>()(bytes); }
    // Starts fetching the slot a hash starts at: a table larger than the cache
    // costs a trip to memory on each first look, and fetches made a few values
    // ahead overlap instead of waiting one after the other.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&_slots[hash & _mask]); }
    // The number of the object with these bytes, or `next` (stored) when none
    // has them yet; `textOf` gives the bytes of an object already stored.
    template <class TextOf>
    std::uint32_t findOrAdd(std::string_view bytes, std::uint64_t hash, std::uint32_t next, bool& inserted,
                            TextOf textOf) {
        const auto tag = static_cast<std::uint32_t>(hash);
        for (std::size_t i = hash & _mask;; i = (i + 1) & _mask) {
            Slot& slot = _slots[i];
            if (slot.refPlusOne == 0) {
                slot = {tag, next + 1};
                inserted = true;
                return next;
            }
            if (slot.hash == tag && textOf(slot.refPlusOne - 1) == bytes) {
                inserted = false;
                return slot.refPlusOne - 1;
            }
        }
    }

private:
    std::vector<Slot> _slots;
    std::size_t _mask = 0;
};

// Integers, reals and dates, by their kind and 64 bits (reals and dates by
// their bit pattern, so that 0.0 and -0.0 stay apart).
class ScalarTable {
public:
    void reserve(std::size_t values) {
        _slots.assign(tableCapacity(values), Entry{});
        _mask = _slots.size() - 1;
    }
    std::uint32_t findOrAdd(std::uint8_t kind, std::uint64_t bits, std::uint32_t next, bool& inserted) {
        // A 64-bit mix (the finaliser of MurmurHash3) so that small integers
        // and the high bits of doubles both spread over the table.
        std::uint64_t h = bits ^ (std::uint64_t{kind} << 59);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        for (std::size_t i = h & _mask;; i = (i + 1) & _mask) {
            Entry& e = _slots[i];
            if (e.refPlusOne == 0) {
                e = {bits, next + 1, kind};
                inserted = true;
                return next;
            }
            if (e.bits == bits && e.kind == kind) {
                inserted = false;
                return e.refPlusOne - 1;
            }
        }
    }

private:
    struct Entry {
        std::uint64_t bits = 0;
        std::uint32_t refPlusOne = 0;
        std::uint8_t kind = 0;
    };
    std::vector<Entry> _slots;
    std::size_t _mask = 0;
};

// Object numbers are 32 bits in the tables; a tree of four billion values
// would not fit in memory in the first place.
constexpr std::uint64_t kMaxWriteObjects = UINT32_MAX - 1;

class BinaryWriter {
public:
    BinaryWriter(PlistData& out, std::string& error) : out_(out), error_(error) {}

    bool write(const PropertyList& root) {
        // Pass 1: number the objects (equal scalars once), so that the size of
        // a reference is known before anything is written, and add up the
        // size of every object, so that the file is written into a buffer of
        // its exact size.
        Counts counts;
        count(root, 0, counts);
        if (counts.values > kMaxWriteObjects) {
            error_ = "Property list too large to write";
            return false;
        }
        objects_.reserve(counts.values);
        refs_.reserve(counts.values);
        strings_.reserve(counts.strings);
        datas_.reserve(counts.datas);
        scalars_.reserve(counts.scalars);
        std::uint32_t top;
        if (!add(root, 0, top)) return false;
        refSize_ = bytesFor(objects_.size() - 1);

        // Pass 2: the objects in order, their offsets into the table after
        // them, then the trailer.
        const std::uint64_t tableOffset = kHeaderSize + objectBytes_ + refs_.size() * refSize_;
        const std::size_t offsetSize = bytesFor(tableOffset);
        out_.assign(tableOffset + objects_.size() * offsetSize + kTrailerSize, 0);
        std::uint8_t* const begin = out_.data();
        std::memcpy(begin, "bplist00", kHeaderSize);
        std::uint8_t* p = begin + kHeaderSize;
        std::uint8_t* offsets = begin + tableOffset;
        for (const Object& o : objects_) {
            offsets = putBigEndian(offsets, static_cast<std::uint64_t>(p - begin), offsetSize);
            p = writeObject(p, o);
        }
        if (p != begin + tableOffset) {
            // Pass 1 and pass 2 disagree on a size: a fault of this writer,
            // reported rather than written.
            out_.clear();
            error_ = "Property list writer miscounted its output";
            return false;
        }
        p = offsets + 6;  // 6 unused bytes, zero
        *p++ = static_cast<std::uint8_t>(offsetSize);
        *p++ = static_cast<std::uint8_t>(refSize_);
        p = putBigEndian(p, objects_.size(), 8);
        p = putBigEndian(p, top, 8);
        putBigEndian(p, tableOffset, 8);
        return true;
    }

private:
    struct Object {
        const PropertyList* value;  // the scalar, or the container
        const std::string* key;     // set instead of value for dictionary keys
        std::size_t refsBegin = 0;  // container references in refs_
        std::size_t refsCount = 0;
    };

    struct Counts {
        std::size_t values = 0;   // every value and dictionary key
        std::size_t strings = 0;  // strings and dictionary keys
        std::size_t datas = 0;
        std::size_t scalars = 0;  // integers, reals, dates
    };

    // Counts the tree, stopping below the depth that add() refuses.
    static void count(const PropertyList& v, std::size_t depth, Counts& c) {
        ++c.values;
        switch (v.type()) {
        case PropertyList::Type::String: ++c.strings; break;
        case PropertyList::Type::Data: ++c.datas; break;
        case PropertyList::Type::Integer:
        case PropertyList::Type::Real:
        case PropertyList::Type::Date: ++c.scalars; break;
        case PropertyList::Type::Array:
            if (depth <= kMaxWriteDepth)
                for (const PropertyList& item : v.asArray()) count(item, depth + 1, c);
            break;
        case PropertyList::Type::Dictionary:
            if (depth <= kMaxWriteDepth)
                for (const auto& [key, item] : v.asDictionary()) {
                    ++c.values;
                    ++c.strings;
                    count(item, depth + 1, c);
                }
            break;
        default: break;
        }
    }

    std::uint32_t newObject(const PropertyList* v, const std::string* key, std::size_t bytes) {
        objects_.push_back({v, key});
        objectBytes_ += bytes;
        return static_cast<std::uint32_t>(objects_.size() - 1);
    }

    // The bytes of a string or data object already numbered.
    std::string_view textOf(std::uint32_t ref) const {
        const Object& o = objects_[ref];
        if (o.key) return *o.key;
        if (o.value->isString()) return o.value->asString();
        const PlistData& d = o.value->asData();
        return std::string_view(reinterpret_cast<const char*>(d.data()), d.size());
    }

    static std::string_view bytesOf(const PlistData& d) {
        return std::string_view(reinterpret_cast<const char*>(d.data()), d.size());
    }

    // A dictionary key (value null) or a string value (key null).
    std::uint32_t addString(const std::string& s, std::uint64_t hash, const PropertyList* v, const std::string* key) {
        bool inserted = false;
        const std::uint32_t ref = strings_.findOrAdd(s, hash, static_cast<std::uint32_t>(objects_.size()), inserted,
                                                     [this](std::uint32_t r) { return textOf(r); });
        if (inserted) newObject(v, key, stringObjectSize(s));
        return ref;
    }

    std::uint32_t addData(const PropertyList& v, std::uint64_t hash) {
        const PlistData& d = v.asData();
        bool inserted = false;
        const std::uint32_t ref = datas_.findOrAdd(bytesOf(d), hash, static_cast<std::uint32_t>(objects_.size()),
                                                   inserted, [this](std::uint32_t r) { return textOf(r); });
        if (inserted) newObject(&v, nullptr, markerSize(d.size()) + d.size());
        return ref;
    }

    std::uint32_t addScalar(std::uint8_t kind, std::uint64_t bits, const PropertyList& v, std::size_t bytes) {
        bool inserted = false;
        const std::uint32_t ref = scalars_.findOrAdd(kind, bits, static_cast<std::uint32_t>(objects_.size()), inserted);
        if (inserted) newObject(&v, nullptr, bytes);
        return ref;
    }

    // The hash of a string or data value, with its table slot fetched
    // meanwhile; 0 for other values (which do not use it).
    std::uint64_t hashAhead(const PropertyList& v) const {
        if (v.isString()) {
            const std::uint64_t h = InternTable::hashOf(v.asString());
            strings_.prefetch(h);
            return h;
        }
        if (v.isData()) {
            const std::uint64_t h = InternTable::hashOf(bytesOf(v.asData()));
            datas_.prefetch(h);
            return h;
        }
        return 0;
    }

    std::uint64_t keyHashAhead(const std::string& key) const {
        const std::uint64_t h = InternTable::hashOf(key);
        strings_.prefetch(h);
        return h;
    }

    // Adds an element of a container whose hash (for strings and data) was
    // taken ahead.
    bool addChild(const PropertyList& v, std::uint64_t hash, std::size_t depth, std::uint32_t& ref) {
        if (v.isString()) {
            ref = addString(v.asString(), hash, &v, nullptr);
            return true;
        }
        if (v.isData()) {
            ref = addData(v, hash);
            return true;
        }
        return add(v, depth, ref);
    }

    // Containers look this many elements ahead.
    static constexpr std::size_t kAhead = 8;

    bool add(const PropertyList& v, std::size_t depth, std::uint32_t& ref) {
        if (depth > kMaxWriteDepth) {
            error_ = "Property list nested too deeply to write";
            return false;
        }
        switch (v.type()) {
        case PropertyList::Type::None: error_ = "Property list holds an empty value"; return false;
        case PropertyList::Type::Boolean: {
            std::uint32_t& known = boolRefPlusOne_[v.asBool() ? 1 : 0];
            if (known == 0) known = newObject(&v, nullptr, 1) + 1;
            ref = known - 1;
            return true;
        }
        case PropertyList::Type::Integer:
            if (v.isUnsignedInteger()) {
                ref = addScalar(kBigInteger, v.asUnsigned(), v, 17);
            } else {
                const std::int64_t n = v.asInteger();
                // Negative numbers take 8 bytes; smaller sizes are unsigned.
                ref = addScalar(kInteger, static_cast<std::uint64_t>(n), v,
                                n < 0 ? 9 : 1 + bytesFor(static_cast<std::uint64_t>(n)));
            }
            return true;
        case PropertyList::Type::Real: ref = addScalar(kRealBits, std::bit_cast<std::uint64_t>(v.asReal()), v, 9); return true;
        case PropertyList::Type::Date:
            ref = addScalar(kDateBits, std::bit_cast<std::uint64_t>(v.asDate().seconds), v, 9);
            return true;
        case PropertyList::Type::String: ref = addString(v.asString(), InternTable::hashOf(v.asString()), &v, nullptr); return true;
        case PropertyList::Type::Data: ref = addData(v, InternTable::hashOf(bytesOf(v.asData()))); return true;
        case PropertyList::Type::Array: {
            const PlistArray& a = v.asArray();
            const std::size_t n = a.size();
            ref = newObject(&v, nullptr, markerSize(n));
            const std::size_t begin = refs_.size();
            refs_.resize(begin + n);
            objects_[ref].refsBegin = begin;
            objects_[ref].refsCount = n;
            std::uint64_t hashes[kAhead];
            for (std::size_t j = 0; j < n && j < kAhead; ++j) hashes[j] = hashAhead(a[j]);
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t hash = hashes[i % kAhead];
                if (i + kAhead < n) hashes[i % kAhead] = hashAhead(a[i + kAhead]);
                std::uint32_t r;
                if (!addChild(a[i], hash, depth + 1, r)) return false;
                refs_[begin + i] = r;
            }
            return true;
        }
        case PropertyList::Type::Dictionary: {
            const PlistDictionary& d = v.asDictionary();
            const std::size_t n = d.size();
            ref = newObject(&v, nullptr, markerSize(n));
            const std::size_t begin = refs_.size();
            refs_.resize(begin + 2 * n);
            objects_[ref].refsBegin = begin;
            objects_[ref].refsCount = 2 * n;
            std::uint64_t keyHashes[kAhead], hashes[kAhead];
            for (std::size_t j = 0; j < n && j < kAhead; ++j) {
                keyHashes[j] = keyHashAhead(d.at(j).first);
                hashes[j] = hashAhead(d.at(j).second);
            }
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t keyHash = keyHashes[i % kAhead], hash = hashes[i % kAhead];
                if (i + kAhead < n) {
                    keyHashes[i % kAhead] = keyHashAhead(d.at(i + kAhead).first);
                    hashes[i % kAhead] = hashAhead(d.at(i + kAhead).second);
                }
                const auto& [key, item] = d.at(i);
                refs_[begin + i] = addString(key, keyHash, nullptr, &key);
                std::uint32_t r;
                if (!addChild(item, hash, depth + 1, r)) return false;
                refs_[begin + n + i] = r;
            }
            return true;
        }
        }
        return false;
    }

    static std::uint8_t* writeString(std::uint8_t* p, const std::string& s) {
        if (isAscii(s)) {
            p = putMarker(p, kAscii, s.size());
            if (!s.empty()) std::memcpy(p, s.data(), s.size());
            return p + s.size();
        }
        std::size_t units = 0;
        forEachUtf16Unit(s, [&](std::uint16_t) { ++units; });
        p = putMarker(p, kUtf16, units);
        forEachUtf16Unit(s, [&](std::uint16_t u) {
            *p++ = static_cast<std::uint8_t>(u >> 8);
            *p++ = static_cast<std::uint8_t>(u);
        });
        return p;
    }

    std::uint8_t* writeObject(std::uint8_t* p, const Object& o) const {
        if (o.key) return writeString(p, *o.key);
        const PropertyList& v = *o.value;
        switch (v.type()) {
        case PropertyList::Type::None: break;  // refused in pass 1
        case PropertyList::Type::Boolean: *p++ = v.asBool() ? kTrue : kFalse; break;
        case PropertyList::Type::Integer:
            if (v.isUnsignedInteger()) {
                *p++ = kInt | 4;
                p = putBigEndian(p, 0, 8);
                p = putBigEndian(p, v.asUnsigned(), 8);
            } else if (std::int64_t n = v.asInteger(); n < 0) {
                *p++ = kInt | 3;
                p = putBigEndian(p, static_cast<std::uint64_t>(n), 8);
            } else {
                p = putInt(p, static_cast<std::uint64_t>(n));
            }
            break;
        case PropertyList::Type::Real:
            *p++ = kReal | 3;
            p = putBigEndian(p, std::bit_cast<std::uint64_t>(v.asReal()), 8);
            break;
        case PropertyList::Type::Date:
            *p++ = kDate;
            p = putBigEndian(p, std::bit_cast<std::uint64_t>(v.asDate().seconds), 8);
            break;
        case PropertyList::Type::String: p = writeString(p, v.asString()); break;
        case PropertyList::Type::Data: {
            const PlistData& d = v.asData();
            p = putMarker(p, kData, d.size());
            if (!d.empty()) std::memcpy(p, d.data(), d.size());
            p += d.size();
            break;
        }
        case PropertyList::Type::Array:
        case PropertyList::Type::Dictionary: {
            const bool isDict = v.isDictionary();
            p = putMarker(p, isDict ? kDict : kArray, isDict ? o.refsCount / 2 : o.refsCount);
            const std::uint32_t* r = refs_.data() + o.refsBegin;
            for (std::size_t i = 0; i < o.refsCount; ++i) p = putBigEndian(p, r[i], refSize_);
            break;
        }
        }
        return p;
    }

    // Kinds of the scalar table.
    static constexpr std::uint8_t kInteger = 1, kBigInteger = 2, kRealBits = 3, kDateBits = 4;

    PlistData& out_;
    std::string& error_;
    std::vector<Object> objects_;
    std::vector<std::uint32_t> refs_;
    std::size_t refSize_ = 1;
    std::uint64_t objectBytes_ = 0;  // pass 1's sum of object sizes, references apart
    InternTable strings_;
    InternTable datas_;
    ScalarTable scalars_;
    std::uint32_t boolRefPlusOne_[2] = {0, 0};
};

}  // namespace

std::optional<PropertyList> readBinary(std::span<const std::uint8_t> bytes, std::string& error,
                                       const PlistLimits& limits) {
    return BinaryReader(bytes, error, limits).read();
}

bool writeBinary(const PropertyList& root, PlistData& out, std::string& error) {
    return BinaryWriter(out, error).write(root);
}

}  // namespace plist_detail
