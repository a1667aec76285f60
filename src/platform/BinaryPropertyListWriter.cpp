// The binary form of property lists ("bplist00"): the writer (the layout and
// the reader are in BinaryPropertyList.cpp). Equal strings, data, numbers and
// dates are stored once; dictionaries keep their order.

#include "platform/PropertyListFormats.h"

#include <bit>
#include <type_traits>
#include <vector>
#include <cstring>

namespace plist_detail {
namespace {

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
    explicit InternTable(std::vector<Slot>& slots) : _slots(slots) {}
    // A tree without values of the table's kind never looks into it: it
    // stays without slots.
    void reserve(std::size_t values) {
        if (values == 0) return;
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
    std::vector<Slot>& _slots;
    std::size_t _mask = 0;
};

// Integers, reals and dates, by their kind and 64 bits (reals and dates by
// their bit pattern, so that 0.0 and -0.0 stay apart).
struct ScalarSlot {
    std::uint64_t bits = 0;
    std::uint32_t refPlusOne = 0;
    std::uint8_t kind = 0;
};

class ScalarTable {
public:
    explicit ScalarTable(std::vector<ScalarSlot>& slots) : _slots(slots) {}
    void reserve(std::size_t values) {
        if (values == 0) return;  // as for InternTable
        _slots.assign(tableCapacity(values), ScalarSlot{});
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
            ScalarSlot& e = _slots[i];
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
    std::vector<ScalarSlot>& _slots;
    std::size_t _mask = 0;
};

// A numbered object: the scalar, string, data or container it writes, or a
// dictionary key.
struct WrittenObject {
    const PropertyList* value;  // the scalar, or the container
    const std::string* key;     // set instead of value for dictionary keys
    std::size_t refsBegin = 0;  // container references in refs
    std::size_t refsCount = 0;
};

// The writer's working tables, kept per thread from one write to the next.
// A document writes every colour and text of its objects as an archived
// property list of its own, a tree of a few values, and making and freeing
// five tables for each took more time than writing it. Tables grown past
// kKeptEntries by a large tree are given back after its write, so that a
// save of a large document does not hold their memory afterwards.
struct WriterScratch {
    static constexpr std::size_t kKeptEntries = 4096;

    std::vector<WrittenObject> objects;
    std::vector<std::uint32_t> refs;
    std::vector<Slot> strings, datas;
    std::vector<ScalarSlot> scalars;

    void clear() {
        objects.clear();
        refs.clear();
    }
    void trim() {
        auto giveBack = [](auto& table) {
            if (table.capacity() > kKeptEntries) std::remove_reference_t<decltype(table)>().swap(table);
        };
        giveBack(objects);
        giveBack(refs);
        giveBack(strings);
        giveBack(datas);
        giveBack(scalars);
    }
};

// Object numbers are 32 bits in the tables; a tree of four billion values
// would not fit in memory in the first place.
constexpr std::uint64_t kMaxWriteObjects = UINT32_MAX - 1;

class BinaryWriter {
public:
    BinaryWriter(PlistData& out, std::string& error, WriterScratch& scratch)
        : out_(out), error_(error), objects_(scratch.objects), refs_(scratch.refs), strings_(scratch.strings),
          datas_(scratch.datas), scalars_(scratch.scalars) {}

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
    using Object = WrittenObject;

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
    std::vector<Object>& objects_;
    std::vector<std::uint32_t>& refs_;
    std::size_t refSize_ = 1;
    std::uint64_t objectBytes_ = 0;  // pass 1's sum of object sizes, references apart
    InternTable strings_;
    InternTable datas_;
    ScalarTable scalars_;
    std::uint32_t boolRefPlusOne_[2] = {0, 0};
};

}  // namespace

bool writeBinary(const PropertyList& root, PlistData& out, std::string& error) {
    // A writer never runs inside another on one thread: nothing it calls
    // writes a property list.
    thread_local WriterScratch scratch;
    scratch.clear();
    const bool written = BinaryWriter(out, error, scratch).write(root);
    scratch.trim();
    return written;
}

}  // namespace plist_detail
