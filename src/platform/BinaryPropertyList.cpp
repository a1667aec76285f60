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
#include <unordered_map>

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
            std::string s;
            s.reserve(n);
            // Bytes above 0x7F do not belong in this kind of string; they are
            // read as Latin-1 so that the text stays valid UTF-8.
            for (std::uint64_t i = 0; i < n; ++i) appendUtf8(s, b_[pos + i]);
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

struct BytesHash {
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// The object numbers of the strings (or data) written so far, by their bytes:
// open addressing in one array sized once for every value of the tree, each
// slot the full hash and the object number. Node-based maps spent most of a
// large save chasing and freeing a node per string.
class InternTable {
public:
    void reserve(std::size_t values) {
        std::size_t capacity = 16;
        while (capacity < values * 2) capacity *= 2;
        _slots.assign(capacity, Slot{});
        _mask = capacity - 1;
    }
    // The number of the object with these bytes, or `next` (stored) when none
    // has them yet; `textOf` gives the bytes of an object already stored.
    template <class TextOf>
    std::uint64_t findOrAdd(std::string_view bytes, std::uint64_t next, bool& inserted, TextOf textOf) {
        const std::uint64_t hash = BytesHash()(bytes);
        for (std::size_t i = hash & _mask;; i = (i + 1) & _mask) {
            Slot& slot = _slots[i];
            if (slot.refPlusOne == 0) {
                slot = {hash, next + 1};
                inserted = true;
                return next;
            }
            if (slot.hash == hash && textOf(slot.refPlusOne - 1) == bytes) {
                inserted = false;
                return slot.refPlusOne - 1;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t refPlusOne = 0;  // 0: empty
    };
    std::vector<Slot> _slots;
    std::size_t _mask = 0;
};

class BinaryWriter {
public:
    BinaryWriter(PlistData& out, std::string& error) : out_(out), error_(error) {}

    bool write(const PropertyList& root) {
        // Pass 1: number the objects (equal scalars once), so that the size of
        // a reference is known before anything is written.
        // Sizing the tables up front saves rehashing large documents.
        const std::size_t values = countValues(root, 0);
        objects_.reserve(values);
        strings_.reserve(values);
        datas_.reserve(values);
        std::uint64_t top;
        if (!add(root, 0, top)) return false;
        refSize_ = bytesFor(objects_.size() - 1);

        // Pass 2: write the objects in order, then the offset table and trailer.
        out_.clear();
        out_.reserve(estimate_ + objects_.size() * (refSize_ + 8) + 64);
        out_.insert(out_.end(), {'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Object& o : objects_) {
            offsets.push_back(out_.size());
            writeObject(o);
        }
        const std::uint64_t tableOffset = out_.size();
        const std::size_t offsetSize = bytesFor(tableOffset);
        for (std::uint64_t off : offsets) putBigEndian(off, offsetSize);
        const std::uint8_t pad[6] = {0, 0, 0, 0, 0, 0};
        out_.insert(out_.end(), pad, pad + 6);
        out_.push_back(static_cast<std::uint8_t>(offsetSize));
        out_.push_back(static_cast<std::uint8_t>(refSize_));
        putBigEndian(objects_.size(), 8);
        putBigEndian(top, 8);
        putBigEndian(tableOffset, 8);
        return true;
    }

private:
    struct Object {
        const PropertyList* value;  // the scalar, or the container
        const std::string* key;     // set instead of value for dictionary keys
        std::size_t refsBegin = 0;  // container references in refs_
        std::size_t refsCount = 0;
    };

    // Values and dictionary keys in the tree (stops counting below the depth
    // that add() refuses).
    static std::size_t countValues(const PropertyList& v, std::size_t depth) {
        std::size_t n = 1;
        if (depth > kMaxWriteDepth) return n;
        if (v.isArray())
            for (const PropertyList& item : v.asArray()) n += countValues(item, depth + 1);
        else if (v.isDictionary())
            for (const auto& [key, item] : v.asDictionary()) n += 1 + countValues(item, depth + 1);
        return n;
    }

    static std::size_t bytesFor(std::uint64_t v) {
        if (v <= 0xFF) return 1;
        if (v <= 0xFFFF) return 2;
        if (v <= 0xFFFFFFFFu) return 4;
        return 8;
    }

    std::uint64_t newObject(const PropertyList* v, const std::string* key) {
        objects_.push_back({v, key});
        return objects_.size() - 1;
    }

    // The bytes of a string or data object already numbered.
    std::string_view textOf(std::uint64_t ref) const {
        const Object& o = objects_[ref];
        if (o.key) return *o.key;
        if (o.value->isString()) return o.value->asString();
        const PlistData& d = o.value->asData();
        return std::string_view(reinterpret_cast<const char*>(d.data()), d.size());
    }

    std::uint64_t addString(const std::string& s, const PropertyList* v, const std::string* key) {
        bool inserted = false;
        const std::uint64_t ref =
            strings_.findOrAdd(s, objects_.size(), inserted, [this](std::uint64_t r) { return textOf(r); });
        if (inserted) {
            newObject(v, key);
            estimate_ += s.size() * 2 + 9;
        }
        return ref;
    }

    template <class Map, class Key>
    std::uint64_t addUnique(Map& map, const Key& k, const PropertyList& v, std::size_t size) {
        auto [it, inserted] = map.try_emplace(k, objects_.size());
        if (inserted) {
            newObject(&v, nullptr);
            estimate_ += size;
        }
        return it->second;
    }

    bool add(const PropertyList& v, std::size_t depth, std::uint64_t& ref) {
        if (depth > kMaxWriteDepth) {
            error_ = "Property list nested too deeply to write";
            return false;
        }
        switch (v.type()) {
        case PropertyList::Type::None: error_ = "Property list holds an empty value"; return false;
        case PropertyList::Type::Boolean: ref = addUnique(bools_, v.asBool(), v, 1); return true;
        case PropertyList::Type::Integer:
            ref = v.isUnsignedInteger() ? addUnique(bigInts_, v.asUnsigned(), v, 17)
                                        : addUnique(ints_, v.asInteger(), v, 9);
            return true;
        case PropertyList::Type::Real: ref = addUnique(reals_, std::bit_cast<std::uint64_t>(v.asReal()), v, 9); return true;
        case PropertyList::Type::Date:
            ref = addUnique(dates_, std::bit_cast<std::uint64_t>(v.asDate().seconds), v, 9);
            return true;
        case PropertyList::Type::String: ref = addString(v.asString(), &v, nullptr); return true;
        case PropertyList::Type::Data: {
            const PlistData& d = v.asData();
            bool inserted = false;
            ref = datas_.findOrAdd(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()),
                                   objects_.size(), inserted, [this](std::uint64_t r) { return textOf(r); });
            if (inserted) {
                newObject(&v, nullptr);
                estimate_ += d.size() + 9;
            }
            return true;
        }
        case PropertyList::Type::Array: {
            ref = newObject(&v, nullptr);
            const PlistArray& a = v.asArray();
            std::vector<std::uint64_t> children;
            children.reserve(a.size());
            for (const PropertyList& item : a) {
                std::uint64_t r;
                if (!add(item, depth + 1, r)) return false;
                children.push_back(r);
            }
            storeRefs(ref, children);
            return true;
        }
        case PropertyList::Type::Dictionary: {
            ref = newObject(&v, nullptr);
            const PlistDictionary& d = v.asDictionary();
            std::vector<std::uint64_t> children(d.size() * 2);
            std::size_t i = 0;
            for (const auto& [key, item] : d) {
                children[i] = addString(key, nullptr, &key);
                if (!add(item, depth + 1, children[d.size() + i])) return false;
                ++i;
            }
            storeRefs(ref, children);
            return true;
        }
        }
        return false;
    }

    void storeRefs(std::uint64_t ref, const std::vector<std::uint64_t>& children) {
        objects_[ref].refsBegin = refs_.size();
        objects_[ref].refsCount = children.size();
        refs_.insert(refs_.end(), children.begin(), children.end());
        estimate_ += 9 + children.size() * 4;
    }

    void putBigEndian(std::uint64_t v, std::size_t n) {
        for (std::size_t i = n; i-- > 0;) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    void marker(std::uint8_t type, std::uint64_t count) {
        if (count < 15) {
            out_.push_back(static_cast<std::uint8_t>(type | count));
            return;
        }
        out_.push_back(static_cast<std::uint8_t>(type | 0x0F));
        writeInt(count);
    }

    void writeInt(std::uint64_t v) {
        std::size_t n = bytesFor(v);
        out_.push_back(static_cast<std::uint8_t>(kInt | std::countr_zero(n)));
        putBigEndian(v, n);
    }

    void writeString(const std::string& s) {
        bool ascii = true;
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            marker(kAscii, s.size());
            out_.insert(out_.end(), s.begin(), s.end());
            return;
        }
        // Other text is stored as UTF-16 big-endian; broken UTF-8 becomes U+FFFD.
        std::vector<std::uint16_t> units;
        units.reserve(s.size());
        for (std::size_t i = 0; i < s.size();) {
            char32_t cp = decodeUtf8(s, i);
            if (cp >= 0x10000) {
                cp -= 0x10000;
                units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
                units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                units.push_back(static_cast<std::uint16_t>(cp));
            }
        }
        marker(kUtf16, units.size());
        for (std::uint16_t u : units) putBigEndian(u, 2);
    }

    void writeObject(const Object& o) {
        if (o.key) {
            writeString(*o.key);
            return;
        }
        const PropertyList& v = *o.value;
        switch (v.type()) {
        case PropertyList::Type::None: break;  // refused in pass 1
        case PropertyList::Type::Boolean: out_.push_back(v.asBool() ? kTrue : kFalse); break;
        case PropertyList::Type::Integer:
            if (v.isUnsignedInteger()) {
                out_.push_back(kInt | 4);
                putBigEndian(0, 8);
                putBigEndian(v.asUnsigned(), 8);
            } else if (std::int64_t n = v.asInteger(); n < 0) {
                // Negative numbers are always 8 bytes; smaller sizes are unsigned.
                out_.push_back(kInt | 3);
                putBigEndian(static_cast<std::uint64_t>(n), 8);
            } else {
                writeInt(static_cast<std::uint64_t>(n));
            }
            break;
        case PropertyList::Type::Real:
            out_.push_back(kReal | 3);
            putBigEndian(std::bit_cast<std::uint64_t>(v.asReal()), 8);
            break;
        case PropertyList::Type::Date:
            out_.push_back(kDate);
            putBigEndian(std::bit_cast<std::uint64_t>(v.asDate().seconds), 8);
            break;
        case PropertyList::Type::String: writeString(v.asString()); break;
        case PropertyList::Type::Data: {
            const PlistData& d = v.asData();
            marker(kData, d.size());
            out_.insert(out_.end(), d.begin(), d.end());
            break;
        }
        case PropertyList::Type::Array:
        case PropertyList::Type::Dictionary: {
            const bool isDict = v.isDictionary();
            marker(isDict ? kDict : kArray, isDict ? o.refsCount / 2 : o.refsCount);
            for (std::size_t i = 0; i < o.refsCount; ++i) putBigEndian(refs_[o.refsBegin + i], refSize_);
            break;
        }
        }
    }

    PlistData& out_;
    std::string& error_;
    std::vector<Object> objects_;
    std::vector<std::uint64_t> refs_;
    std::size_t refSize_ = 1;
    std::size_t estimate_ = 0;
    InternTable strings_;
    InternTable datas_;
    std::unordered_map<bool, std::uint64_t> bools_;
    std::unordered_map<std::int64_t, std::uint64_t> ints_;
    std::unordered_map<std::uint64_t, std::uint64_t> bigInts_;
    std::unordered_map<std::uint64_t, std::uint64_t> reals_;
    std::unordered_map<std::uint64_t, std::uint64_t> dates_;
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
