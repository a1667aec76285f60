/*
 * Holds a property-list value as a variant and carries it between memory, binary or XML bytes, and
 * files. Reading runs from a size check through format detection to the matching reader in
 * plist_detail; writing builds the whole output in memory before a file is touched. Dictionaries
 * keep their entries in insertion order in a vector, and larger ones add an open-addressed hash
 * table that stores positions in that vector, so any change to positions must be matched in the
 * table. Typed getters convert between numeric kinds and otherwise return a default, while the
 * mutable accessors replace a value of the wrong kind. The helpers at the end decode UTF-8 and
 * convert between calendar fields and seconds counted from 2001.
 */
#include "platform/PropertyList.h"

#include "platform/FileUtil.h"
#include "platform/PropertyListFormats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// Dictionaries up to this size are searched linearly; larger ones keep an index.
constexpr std::size_t kIndexThreshold = 16;

// Accessors that return a reference hand out these objects when the value is of another kind, so
// the reference stays valid without a per-call temporary.
const std::string kEmptyString;
const PlistData kEmptyData;
const PlistArray kEmptyArray;
const PlistDictionary kEmptyDictionary;

// Truncates toward zero and saturates, because casting a NaN or an out-of-range double to an
// integer is undefined behaviour. The upper literal rounds to 2^63 as a double, so the test needs
// >= to catch that value, which is one past INT64_MAX.
std::int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

}  // namespace

// ---------------------------------------------------------------- PlistDate

PlistDate PlistDate::now() {
    using namespace std::chrono;
    // A duration in double keeps the fraction of a second that a cast to whole seconds would drop.
    double unixSeconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return fromUnixTime(unixSeconds);
}

// ---------------------------------------------------------- PlistDictionary

PlistDictionary::PlistDictionary(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    // Going through set() keeps keys unique: {a:1, b:2, a:3} ends up as a:3, b:2, with the first
    // position and the last value.
    for (const Entry& e : entries) set(e.first, e.second);
}

// The index holds positions, not pointers, so a plain copy of it fits the copied entries without
// rehashing.
PlistDictionary::PlistDictionary(const PlistDictionary& other) : entries_(other.entries_) {
    if (other.index_) index_ = std::make_unique<KeyIndex>(*other.index_);
}

PlistDictionary& PlistDictionary::operator=(const PlistDictionary& other) {
    if (this != &other) {
        entries_ = other.entries_;
        // A source without an index must clear ours too, or the old table would go on describing
        // entries that have been replaced.
        index_ = other.index_ ? std::make_unique<KeyIndex>(*other.index_) : nullptr;
    }
    return *this;
}

PlistDictionary::~PlistDictionary() = default;

// Returns the position of the key in entries_, or npos. The indexed path relies on every entry
// being in the table, and on removal rebuilding it: a slot emptied in place would cut a probe
// chain and hide the keys behind it.
std::size_t PlistDictionary::indexOf(std::string_view key) const {
    if (!index_) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return i;
        return npos;
    }
    const std::size_t hash = hashOf(key);
    // The low 32 bits of the hash are kept in the slot to rule out most mismatches without
    // touching the entry's string. Equal tags can still belong to different keys, so the key
    // comparison has to follow.
    const auto tag = static_cast<std::uint32_t>(hash);
    const KeyIndex::Slot* slots = index_->slots.data();
    // Linear probing that wraps through the mask. It ends because the table is kept at most half
    // full, so there is an empty slot to stop at.
    for (std::size_t i = hash & index_->mask;; i = (i + 1) & index_->mask) {
        const KeyIndex::Slot& slot = slots[i];
        // Positions are stored plus one so that a zeroed slot means empty while entry 0 remains
        // representable.
        if (slot.positionPlusOne == 0) return npos;
        if (slot.hash == tag && entries_[slot.positionPlusOne - 1].first == key) return slot.positionPlusOne - 1;
    }
}

// Indexes the entries afresh in a table with room for `room` keys, or drops
// the index when the dictionary is small enough to scan.
void PlistDictionary::rebuildIndex(std::size_t room) {
    // The table must hold the present entries even if the caller asks for less room.
    room = std::max(room, entries_.size());
    if (room <= kIndexThreshold) {
        index_.reset();
        return;
    }
    // The capacity is a power of two, so that hash & mask can replace a modulo, and at least twice
    // the room: 17 keys get 64 slots, 40 keys get 128.
    std::size_t capacity = 64;
    while (capacity < room * 2) capacity *= 2;
    if (!index_) index_ = std::make_unique<KeyIndex>();
    // Resets every slot, so no position from the previous table survives.
    index_->slots.assign(capacity, KeyIndex::Slot{});
    index_->mask = capacity - 1;
    // Positions are 32 bits: a dictionary of four billion entries would not
    // fit in memory anyway.
    for (std::size_t p = 0; p < entries_.size(); ++p) {
        // Keys in entries_ are unique, so the first free slot can be taken without comparing keys.
        const std::size_t hash = hashOf(entries_[p].first);
        std::size_t i = hash & index_->mask;
        while (index_->slots[i].positionPlusOne != 0) i = (i + 1) & index_->mask;
        index_->slots[i] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(p + 1)};
    }
}

// Asking for more than the threshold builds the index at once, even for an empty dictionary, and
// later insertions then use the hashed path. reserve(100) makes 256 slots, enough for 128 keys
// before the table has to grow.
void PlistDictionary::reserve(std::size_t n) {
    entries_.reserve(n);
    if (n > kIndexThreshold && (!index_ || index_->slots.size() < n * 2)) rebuildIndex(n);
}

// The pointer leads into the entry vector, so an insertion that reallocates it, or a removal, can
// invalidate it.
const PropertyList* PlistDictionary::find(std::string_view key) const {
    std::size_t i = indexOf(key);
    return i == npos ? nullptr : &entries_[i].second;
}

PropertyList* PlistDictionary::find(std::string_view key) {
    std::size_t i = indexOf(key);
    return i == npos ? nullptr : &entries_[i].second;
}

// Overwrites in place when the key exists, keeping its position, and appends otherwise. The
// returned reference points into the entry vector and lasts only until that storage moves. The
// 17th entry is the one that first creates the index when no room was reserved.
PropertyList& PlistDictionary::set(std::string key, PropertyList value) {
    if (!index_) {
        if (std::size_t i = indexOf(key); i != npos) {
            entries_[i].second = std::move(value);
            return entries_[i].second;
        }
        entries_.emplace_back(std::move(key), std::move(value));
        if (entries_.size() > kIndexThreshold) rebuildIndex(entries_.size());
        return entries_.back().second;
    }
    // One hash and one probe find the key or the free slot it goes into.
    if ((entries_.size() + 1) * 2 > index_->slots.size()) rebuildIndex(entries_.size() * 2);
    // The starting slot must be worked out after the growth check, since a rebuild changes the
    // mask. With 64 slots, 32 keys fit; a call made with 32 keys present sees 33 * 2 = 66 and
    // grows the table to 128.
    const std::size_t hash = hashOf(key);
    const auto tag = static_cast<std::uint32_t>(hash);
    std::size_t i = hash & index_->mask;
    for (;; i = (i + 1) & index_->mask) {
        KeyIndex::Slot& slot = index_->slots[i];
        if (slot.positionPlusOne == 0) break;
        if (slot.hash == tag && entries_[slot.positionPlusOne - 1].first == key) {
            PropertyList& stored = entries_[slot.positionPlusOne - 1].second;
            stored = std::move(value);
            return stored;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
    // The probe stopped at free slot i, and appending to entries_ does not disturb the table. The
    // size after the append is the new entry's position plus one, just the form a slot stores.
    index_->slots[i] = {tag, static_cast<std::uint32_t>(entries_.size())};
    return entries_.back().second;
}

// Keeps the order of the remaining entries. Passing half the slot count as room reproduces the
// same capacity (64 slots give room 32, which gives 64 again), so a removal does not shrink or
// drop an existing index.
bool PlistDictionary::remove(std::string_view key) {
    std::size_t i = indexOf(key);
    if (i == npos) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    // Positions after the removed entry moved down; the index is made again
    // (removing is linear in the size anyway, for the entries that move).
    if (index_) rebuildIndex(index_->slots.size() / 2);
    return true;
}

void PlistDictionary::clear() {
    entries_.clear();
    index_.reset();
}

std::vector<std::string> PlistDictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.first);
    return out;
}

bool operator==(const PlistDictionary& a, const PlistDictionary& b) {
    // Order matters not: two dictionaries are equal when they map the same keys
    // to equal values.
    if (a.size() != b.size()) return false;
    // With equal sizes and unique keys, looking up a's keys in b is enough; b cannot hold an extra
    // key.
    for (const auto& [key, value] : a) {
        const PropertyList* other = b.find(key);
        if (!other || !(*other == value)) return false;
    }
    return true;
}

// ------------------------------------------------------------- PropertyList

PropertyList PropertyList::makeDictionary(std::initializer_list<PlistDictionary::Entry> entries) {
    return PropertyList(PlistDictionary(entries));
}

PropertyList PropertyList::makeArray(std::initializer_list<PropertyList> items) {
    return PropertyList(PlistArray(items));
}

PropertyList PropertyList::makeData(std::span<const std::uint8_t> bytes) {
    return PropertyList(PlistData(bytes.begin(), bytes.end()));
}

PropertyList PropertyList::makeData(std::string_view bytes) {
    return PropertyList(PlistData(bytes.begin(), bytes.end()));
}

PropertyList PropertyList::makeStringArray(const std::vector<std::string>& strings) {
    PlistArray a;
    a.reserve(strings.size());
    for (const std::string& s : strings) a.emplace_back(s);
    return PropertyList(std::move(a));
}

// The case numbers follow the order of the variant's alternatives, so reordering those means
// changing this switch. Two alternatives, the signed and the big unsigned integer, both report
// Integer.
PropertyList::Type PropertyList::type() const {
    switch (v_.index()) {
    case 0: return Type::None;
    case 1: return Type::Boolean;
    case 2:
    case 3: return Type::Integer;
    case 4: return Type::Real;
    case 5: return Type::String;
    case 6: return Type::Data;
    case 7: return Type::Date;
    case 8: return Type::Array;
    default: return Type::Dictionary;
    }
}

const char* PropertyList::typeName(Type t) {
    switch (t) {
    case Type::None: return "none";
    case Type::Boolean: return "boolean";
    case Type::Integer: return "integer";
    case Type::Real: return "real";
    case Type::String: return "string";
    case Type::Data: return "data";
    case Type::Date: return "date";
    case Type::Array: return "array";
    case Type::Dictionary: return "dictionary";
    }
    return "unknown";
}

// Numbers are true when they differ from zero, which makes NaN true. A BigUnsigned counts as
// nonzero without being read. Strings and containers give the default.
bool PropertyList::asBool(bool def) const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p != 0;
    if (std::get_if<BigUnsigned>(&v_)) return true;
    if (auto p = std::get_if<double>(&v_)) return *p != 0;
    return def;
}

// A BigUnsigned saturates to INT64_MAX, and reals are truncated and clamped, so 2.9 gives 2 and
// NaN gives 0 rather than the default.
std::int64_t PropertyList::asInteger(std::int64_t def) const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    if (std::get_if<BigUnsigned>(&v_)) return INT64_MAX;
    if (auto p = std::get_if<double>(&v_)) return clampToInt64(*p);
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
    return def;
}

// Negative numbers give the default instead of wrapping round.
std::uint64_t PropertyList::asUnsigned(std::uint64_t def) const {
    if (auto p = std::get_if<BigUnsigned>(&v_)) return p->value;
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p >= 0 ? static_cast<std::uint64_t>(*p) : def;
    if (auto p = std::get_if<double>(&v_)) {
        // Written as a negation so that NaN, which fails every ordered comparison, takes this
        // branch along with negatives.
        if (!(*p >= 0)) return def;
        // The literal rounds to 2^64 as a double, so everything that reaches the cast below fits
        // in 64 bits.
        if (*p >= 18446744073709551615.0) return UINT64_MAX;
        return static_cast<std::uint64_t>(*p);
    }
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
    return def;
}

double PropertyList::asReal(double def) const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
    if (auto p = std::get_if<BigUnsigned>(&v_)) return static_cast<double>(p->value);
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1.0 : 0.0;
    return def;
}

PlistDate PropertyList::asDate(PlistDate def) const {
    if (auto p = std::get_if<PlistDate>(&v_)) return *p;
    return def;
}

// The result refers to the stored string, or to a shared empty one for other kinds; a caller that
// must tell the two apart has to check the type first.
const std::string& PropertyList::asString() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    return kEmptyString;
}

const PlistData& PropertyList::asData() const {
    if (auto p = std::get_if<PlistData>(&v_)) return *p;
    return kEmptyData;
}

const PlistArray& PropertyList::asArray() const {
    if (auto p = std::get_if<PlistArray>(&v_)) return *p;
    return kEmptyArray;
}

const PlistDictionary& PropertyList::asDictionary() const {
    if (auto p = std::get_if<PlistDictionary>(&v_)) return *p;
    return kEmptyDictionary;
}

// The alternatives are found with get_if throughout: holds_alternative looks
// its type up in the list while the program runs, in builds where the
// compiler does not fold the look-up (coverage-instrumented ones among them).
PlistArray& PropertyList::array() {
    if (auto p = std::get_if<PlistArray>(&v_)) return *p;
    return v_.emplace<PlistArray>();
}

// A value of any other kind is destroyed and replaced by an empty dictionary, which invalidates
// references into the old contents. Use get() or asDictionary() to look without changing anything.
PlistDictionary& PropertyList::dictionary() {
    if (auto p = std::get_if<PlistDictionary>(&v_)) return *p;
    return v_.emplace<PlistDictionary>();
}

const PropertyList* PropertyList::get(std::string_view key) const {
    if (auto p = std::get_if<PlistDictionary>(&v_)) return p->find(key);
    return nullptr;
}

PropertyList* PropertyList::get(std::string_view key) {
    if (auto p = std::get_if<PlistDictionary>(&v_)) return p->find(key);
    return nullptr;
}

// Gives null both for a value that is not an array and for an index past the end.
const PropertyList* PropertyList::at(std::size_t index) const {
    if (auto p = std::get_if<PlistArray>(&v_)) return index < p->size() ? &(*p)[index] : nullptr;
    return nullptr;
}

// Counts array items or dictionary entries; strings and data give 0, whatever their length.
std::size_t PropertyList::size() const {
    if (auto p = std::get_if<PlistArray>(&v_)) return p->size();
    if (auto p = std::get_if<PlistDictionary>(&v_)) return p->size();
    return 0;
}

// The default covers a missing key, a receiver that is not a dictionary, and a stored value that
// asBool() cannot convert.
bool PropertyList::getBool(std::string_view key, bool def) const {
    const PropertyList* v = get(key);
    return v ? v->asBool(def) : def;
}

std::int64_t PropertyList::getInteger(std::string_view key, std::int64_t def) const {
    const PropertyList* v = get(key);
    return v ? v->asInteger(def) : def;
}

double PropertyList::getReal(std::string_view key, double def) const {
    const PropertyList* v = get(key);
    return v ? v->asReal(def) : def;
}

std::string PropertyList::getString(std::string_view key, std::string_view def) const {
    const PropertyList* v = get(key);
    // The type is checked here because asString() would return an empty string for another kind
    // and the caller's default would be lost.
    return v && v->isString() ? v->asString() : std::string(def);
}

PlistData PropertyList::getData(std::string_view key) const {
    const PropertyList* v = get(key);
    return v ? v->asData() : PlistData();
}

std::optional<PlistDate> PropertyList::getDate(std::string_view key) const {
    const PropertyList* v = get(key);
    if (v && v->isDate()) return v->asDate();
    return std::nullopt;
}

const PlistArray* PropertyList::getArray(std::string_view key) const {
    const PropertyList* v = get(key);
    // Unlike asArray(), this tells an absent or differently typed value (null) from an array that
    // is present but empty.
    return v ? std::get_if<PlistArray>(&v->v_) : nullptr;
}

const PlistDictionary* PropertyList::getDictionary(std::string_view key) const {
    const PropertyList* v = get(key);
    return v ? std::get_if<PlistDictionary>(&v->v_) : nullptr;
}

// A receiver of another kind, such as a string, loses its value and becomes a dictionary holding
// just this entry.
PropertyList& PropertyList::set(std::string key, PropertyList value) {
    if (isNone()) v_ = PlistDictionary();
    return dictionary().set(std::move(key), std::move(value));
}

bool PropertyList::remove(std::string_view key) {
    if (auto p = std::get_if<PlistDictionary>(&v_)) return p->remove(key);
    return false;
}

// A receiver that is not an array is replaced by one first. The returned reference holds until the
// array's storage moves, for instance at a later append.
PropertyList& PropertyList::append(PropertyList value) {
    PlistArray& a = array();
    a.push_back(std::move(value));
    return a.back();
}

bool operator==(const PropertyList& a, const PropertyList& b) {
    // Different alternatives are unequal even when the numbers match: integer 1 is not equal to
    // real 1.0.
    if (a.v_.index() != b.v_.index()) return false;
    // Reals compare by value except that NaN equals NaN, so that a round trip of
    // a NaN compares equal.
    if (auto pa = std::get_if<double>(&a.v_)) {
        double x = *pa, y = std::get<double>(b.v_);
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return a.v_ == b.v_;
}

// ------------------------------------------------------------- reading

std::optional<PlistFormat> PropertyList::detectFormat(std::span<const std::uint8_t> bytes) {
    static constexpr char kMagic[] = "bplist00";
    // The length check keeps memcmp within the input, and the count of 8 leaves out the
    // terminating zero of the literal. No white space is skipped before the binary signature.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kMagic, 8) == 0) return PlistFormat::Binary;
    // The text form: optional UTF-8 byte-order mark, white space, then '<'.
    std::size_t i = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    if (i < bytes.size() && bytes[i] == '<') return PlistFormat::Xml;
    return std::nullopt;
}

std::optional<PropertyList> PropertyList::parse(std::span<const std::uint8_t> bytes, std::string* error,
                                                const PlistLimits& limits, PlistFormat* format) {
    // Errors are gathered locally and copied out only on failure, so *error is left as it was
    // after a success.
    std::string err;
    std::optional<PropertyList> result;
    // The size limit comes first, so oversized input is turned away before any reader sees it.
    if (bytes.size() > limits.maxInputBytes) {
        err = "Property list too large";
    } else if (auto f = detectFormat(bytes)) {
        // Set as soon as the format is known, so the caller learns it even if the reader then
        // fails.
        if (format) *format = *f;
        result = *f == PlistFormat::Binary ? plist_detail::readBinary(bytes, err, limits)
                                           : plist_detail::readXml(bytes, err, limits);
        // Makes sure a failed read carries a message when the reader gave none.
        if (!result && err.empty()) err = "Invalid property list";
    } else {
        err = bytes.empty() ? "Empty property list" : "Not a property list (neither binary nor XML)";
    }
    if (!result && error) *error = err;
    return result;
}

std::optional<PropertyList> PropertyList::parse(std::string_view bytes, std::string* error, const PlistLimits& limits,
                                                PlistFormat* format) {
    return parse(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                 error, limits, format);
}

std::optional<PropertyList> PropertyList::readFile(const std::filesystem::path& path, std::string* error,
                                                   const PlistLimits& limits, PlistFormat* format) {
    auto bytes = readFileBytes(path, limits.maxInputBytes, error);
    if (!bytes) return std::nullopt;
    std::string err;
    // A local error string is used so that the path can be put in front of the parser's message,
    // as in 'a.plist': Empty property list.
    auto result = parse(*bytes, &err, limits, format);
    if (!result && error) *error = "'" + path.string() + "': " + err;
    return result;
}

// ------------------------------------------------------------- writing

std::optional<PlistData> PropertyList::toBinary(std::string* error) const {
    PlistData out;
    std::string err;
    // On failure the partly filled buffer is dropped and the caller gets nullopt instead of
    // truncated output.
    if (!plist_detail::writeBinary(*this, out, err)) {
        if (error) *error = err;
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> PropertyList::toXml(std::string* error) const {
    std::string out;
    std::string err;
    if (!plist_detail::writeXml(*this, out, err)) {
        if (error) *error = err;
        return std::nullopt;
    }
    return out;
}

// Any format other than Binary is written as XML, straight into the byte buffer rather than copied
// from the string that toXml() makes.
std::optional<PlistData> PropertyList::serialize(PlistFormat format, std::string* error) const {
    if (format == PlistFormat::Binary) return toBinary(error);
    PlistData out;
    std::string err;
    if (!plist_detail::writeXml(*this, out, err)) {
        if (error) *error = err;
        return std::nullopt;
    }
    return out;
}

bool PropertyList::fitsXml() const { return plist_detail::fitsXml(*this); }

bool PropertyList::writeFile(const std::filesystem::path& path, PlistFormat format, std::string* error) const {
    // Serializing comes before any file access, so a value that cannot be written leaves an
    // existing file at the path as it was.
    auto bytes = serialize(format, error);
    if (!bytes) return false;
    return writeFileAtomically(path, *bytes, error);
}

// ------------------------------------------------------------- shared helpers

namespace plist_detail {

// Decodes the code point at s[i] and moves i past it; i must be less than s.size(). Malformed
// input gives U+FFFD and advances one byte, so a calling loop makes progress and can pick up again
// at the next valid byte. For E2 82 AC the bits build up as 2, then 0x82, then 0x20AC, and i moves
// by 3.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len;
    char32_t cp;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        // Reached by a stray continuation byte (80 to BF) or a lead byte from F8 up.
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the input must be caught before its continuation bytes are
    // read.
    if (i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + static_cast<std::size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms, values beyond Unicode and surrogates. C0 80 decodes to 0, which is
    // below the two-byte minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

// Days from 1970-01-01 to a civil date and back (Howard Hinnant's algorithms,
// valid for the whole 64-bit range used here).
static std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so the leap day falls at the end of the year; January and
    // February belong to the year before.
    y -= m <= 2;
    // Subtracting 399 first turns C++'s truncating division into a floor for negative years: year
    // -1 falls in era -1 with yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2001-01-01 the shifted year is 2000, so era is 5, yoe 0 and doy 306: 5 * 146097 + 306 -
    // 719468 = 11323 days.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil. Day 11323 gives era 5, doe 306 and mp 10, which becomes day 1 of
// month 1, and the last line moves the year from 2000 to 2001.
static void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
}

// Seconds from 1970-01-01 to 2001-01-01, which is 11323 days * 86400.
static constexpr std::int64_t kUnixOffsetSeconds = 978307200;

CivilTime civilFromSeconds(std::int64_t secondsSince2001) {
    std::int64_t unixSeconds = secondsSince2001 + kUnixOffsetSeconds;
    // Rounds down for times before 1970 so that the remainder stays within 0 to 86399. For -1 the
    // day is -1 and the remainder 86399, which reads as 23:59:59 on 1969-12-31.
    std::int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
    std::int64_t rem = unixSeconds - days * 86400;
    CivilTime t{};
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

// The inverse of civilFromSeconds. Fields are not range-checked, and hours, minutes and seconds
// simply add up, so second 60 lands on the start of the next minute.
std::int64_t secondsFromCivil(const CivilTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second -
           kUnixOffsetSeconds;
}

}  // namespace plist_detail
