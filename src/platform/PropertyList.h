#pragma once
// Property lists: the value tree that documents, settings, custom label formats
// and string tables are stored as, with readers and writers for the binary
// ("bplist00") and the XML form.
//
// A PropertyList is a value: copying it copies the whole tree. It holds one of
//   dictionary  string keys -> values (PlistDictionary, see below)
//   array       values (PlistArray)
//   string      UTF-8 text
//   data        bytes (PlistData)
//   integer     signed 64-bit; a binary file may also carry an unsigned 64-bit
//               value above INT64_MAX, which is kept as such (isUnsignedInteger)
//   real        double
//   boolean
//   date        seconds since 2001-01-01 00:00:00 UTC as a double (PlistDate)
// or nothing (Type::None: the default value, and what absent look-ups give).
// A None value cannot be written; the writers report it as an error.
//
// Dictionaries keep their keys in insertion order, and both writers write them in
// that order (nothing is sorted), so a document is written the way it was built
// and a read-write cycle keeps the order of the file. Setting an existing key
// replaces its value in place. When a file repeats a key, the last value wins at
// the position of the first.
//
// Reading detects the form from the first bytes. Readers treat their input as
// hostile: sizes, counts, offsets, nesting depth and the size of the resulting
// tree are bounded (PlistLimits), cycles are refused, and every failure comes
// back as an empty optional with a message, never as an exception or a crash.
// Writing and reading are linear in the size of the document.
//
// Typical use:
//   PropertyList doc = PropertyList::makeDictionary();
//   doc.set("StripwiseDocumentVersion", 3);
//   doc.set("ObjectsList", PropertyList::makeArray());
//   doc.dictionary()["ObjectsList"].append(PropertyList::makeDictionary({{"Class", "ColorRect"}}));
//   std::string error;
//   if (!doc.writeFile(path, PlistFormat::Binary, &error)) ...
//   auto back = PropertyList::readFile(path, &error);
//   if (back) { int v = back->getInteger("StripwiseDocumentVersion", 0); ... }

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

class PropertyList;

using PlistData = std::vector<std::uint8_t>;
using PlistArray = std::vector<PropertyList>;

// A date: seconds since 2001-01-01 00:00:00 UTC (negative before it).
struct PlistDate {
    double seconds = 0;

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double kUnixOffset = 978307200.0;
    static PlistDate fromUnixTime(double unixSeconds) { return {unixSeconds - kUnixOffset}; }
    double unixTime() const { return seconds + kUnixOffset; }
    static PlistDate now();
    // NaN equals NaN here, so that any date read from a file compares equal to
    // itself after a round trip.
    friend bool operator==(const PlistDate& a, const PlistDate& b) {
        return a.seconds == b.seconds || (a.seconds != a.seconds && b.seconds != b.seconds);
    }
};

enum class PlistFormat { Binary, Xml };

// Bounds applied while reading. The defaults suit every file the program opens
// (documents, settings, custom formats, string tables) with a wide margin.
struct PlistLimits {
    std::size_t maxInputBytes = 256u << 20;     // size of the file or buffer
    std::size_t maxDepth = 512;                 // nesting of arrays/dictionaries
    std::size_t maxValues = 8u << 20;           // values in the resulting tree
    std::size_t maxValueBytes = 512u << 20;     // string and data bytes in the tree
};

// Dictionary with insertion order and look-up by key. Iteration yields
// std::pair<std::string, PropertyList> in order: `for (auto& [key, value] : dict)`.
class PlistDictionary {
public:
    using Entry = std::pair<std::string, PropertyList>;

    PlistDictionary() = default;
    PlistDictionary(std::initializer_list<Entry> entries);
    PlistDictionary(const PlistDictionary& other);
    PlistDictionary& operator=(const PlistDictionary& other);
    PlistDictionary(PlistDictionary&&) noexcept = default;
    PlistDictionary& operator=(PlistDictionary&&) noexcept = default;
    ~PlistDictionary();

    std::size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const;

    // The value under key, or nullptr.
    const PropertyList* find(std::string_view key) const;
    PropertyList* find(std::string_view key);

    // Sets key to value: replaces an existing value in place, else appends.
    PropertyList& set(std::string key, PropertyList value);
    // The value under key, appended as None when absent.
    PropertyList& operator[](std::string_view key);
    // Removes key; false when it was absent. Keeps the order of the others.
    bool remove(std::string_view key);
    void clear();
    void reserve(std::size_t n);

    std::vector<std::string> keys() const;
    const Entry& at(std::size_t i) const;

    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;
    const_iterator begin() const;
    const_iterator end() const;
    // Values may be changed through iteration; keys must not be.
    iterator begin();
    iterator end();

    friend bool operator==(const PlistDictionary& a, const PlistDictionary& b);

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static std::size_t hashOf(std::string_view key) noexcept { return std::hash<std::string_view>()(key); }
    std::size_t indexOf(std::string_view key) const;
    void rebuildIndex(std::size_t room);

    // Key -> position for larger dictionaries (small ones are scanned): open
    // addressing in one array, at most half full, each slot the low 32 bits of
    // the key's hash and its position plus one (0: empty). The keys live once,
    // in entries_; a look-up compares the key of a slot whose hash matches.
    struct KeyIndex {
        struct Slot {
            std::uint32_t hash = 0;
            std::uint32_t positionPlusOne = 0;
        };
        std::vector<Slot> slots;
        std::size_t mask = 0;
    };

    std::vector<Entry> entries_;
    std::unique_ptr<KeyIndex> index_;
};

class PropertyList {
public:
    enum class Type { None, Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

    // ---- construction
    PropertyList() = default;
    PropertyList(bool b) : v_(b) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    PropertyList(T n) {
        if constexpr (std::is_unsigned_v<T>) {
            if (static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(INT64_MAX))
                v_ = BigUnsigned{static_cast<std::uint64_t>(n)};
            else
                v_ = static_cast<std::int64_t>(n);
        } else {
            v_ = static_cast<std::int64_t>(n);
        }
    }
    PropertyList(double d) : v_(d) {}
    PropertyList(float f) : v_(static_cast<double>(f)) {}
    PropertyList(const char* s) : v_(std::string(s ? s : "")) {}
    PropertyList(std::string s) : v_(std::move(s)) {}
    PropertyList(std::string_view s) : v_(std::string(s)) {}
    PropertyList(PlistData d) : v_(std::move(d)) {}
    PropertyList(PlistDate d) : v_(d) {}
    PropertyList(PlistArray a) : v_(std::move(a)) {}
    PropertyList(PlistDictionary d) : v_(std::move(d)) {}

    static PropertyList makeDictionary(std::initializer_list<PlistDictionary::Entry> entries = {});
    static PropertyList makeArray(std::initializer_list<PropertyList> items = {});
    static PropertyList makeData(std::span<const std::uint8_t> bytes);
    static PropertyList makeData(std::string_view bytes);
    static PropertyList makeDate(double secondsSince2001) { return PropertyList(PlistDate{secondsSince2001}); }
    // An array of strings (the "list of texts" the documents store).
    static PropertyList makeStringArray(const std::vector<std::string>& strings);

    // ---- type tests
    Type type() const;
    bool isNone() const { return type() == Type::None; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    // An integer above INT64_MAX, as a binary file may carry it.
    bool isUnsignedInteger() const { return std::get_if<BigUnsigned>(&v_) != nullptr; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    static const char* typeName(Type t);

    // ---- value access; a value of another type yields the default.
    // Booleans read as 0/1 through asInteger and asReal; numbers read through
    // asBool as "not zero"; integers and reals read as each other (a real is
    // truncated toward zero and clamped to the 64-bit range).
    bool asBool(bool def = false) const;
    std::int64_t asInteger(std::int64_t def = 0) const;
    // Integers >= 0 (including those above INT64_MAX); def for negatives.
    std::uint64_t asUnsigned(std::uint64_t def = 0) const;
    double asReal(double def = 0) const;
    PlistDate asDate(PlistDate def = {}) const;
    // References to empty static values when the type differs.
    const std::string& asString() const;
    const PlistData& asData() const;
    const PlistArray& asArray() const;
    const PlistDictionary& asDictionary() const;

    // Mutable containers: a None value becomes an empty container first; a value
    // of another type is replaced by an empty container.
    PlistArray& array();
    PlistDictionary& dictionary();

    // ---- dictionary and array shortcuts
    // The value under key, or nullptr when this is no dictionary or lacks it.
    const PropertyList* get(std::string_view key) const;
    PropertyList* get(std::string_view key);
    // The element at index, or nullptr when this is no array or index is out of range.
    const PropertyList* at(std::size_t index) const;
    bool contains(std::string_view key) const { return get(key) != nullptr; }
    // Number of elements of an array or entries of a dictionary, else 0.
    std::size_t size() const;

    // Typed getters with defaults, by the rules of the as... accessors; the
    // string, data, date and container getters take only values of that type.
    bool getBool(std::string_view key, bool def = false) const;
    std::int64_t getInteger(std::string_view key, std::int64_t def = 0) const;
    double getReal(std::string_view key, double def = 0) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    PlistData getData(std::string_view key) const;
    std::optional<PlistDate> getDate(std::string_view key) const;
    // Pointer to the array/dictionary under key, nullptr when absent or of another type.
    const PlistArray* getArray(std::string_view key) const;
    const PlistDictionary* getDictionary(std::string_view key) const;

    // Dictionary building (a None value becomes a dictionary); returns the stored value.
    PropertyList& set(std::string key, PropertyList value);
    bool remove(std::string_view key);
    // Array building (a None value becomes an array); returns the stored value.
    PropertyList& append(PropertyList value);

    // Deep equality; an integer and a real of the same value are not equal, two
    // dictionaries are equal when they map the same keys to equal values (in
    // any order), and NaN equals NaN.
    friend bool operator==(const PropertyList& a, const PropertyList& b);

    // ---- reading (the form is detected: "bplist00" or XML)
    static std::optional<PlistFormat> detectFormat(std::span<const std::uint8_t> bytes);
    static std::optional<PropertyList> parse(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                             const PlistLimits& limits = {}, PlistFormat* format = nullptr);
    static std::optional<PropertyList> parse(std::string_view bytes, std::string* error = nullptr,
                                             const PlistLimits& limits = {}, PlistFormat* format = nullptr);
    // XML 1.0 cannot carry control characters (U+0001-U+0008, U+000B, U+000C,
    // U+000E-U+001F; a GS in a GS1 element string, say): the XML writer
    // refuses a tree that holds one. Files written in the text form so that
    // people can read and mend them take the form this gives: XML when every
    // string and key fits, else binary (readFile tells the two apart).
    bool fitsXml() const;
    PlistFormat readableFormat() const { return fitsXml() ? PlistFormat::Xml : PlistFormat::Binary; }

    static std::optional<PropertyList> readFile(const std::filesystem::path& path, std::string* error = nullptr,
                                                const PlistLimits& limits = {}, PlistFormat* format = nullptr);

    // ---- writing
    // Binary form. Equal strings, numbers, dates and data are stored once.
    std::optional<PlistData> toBinary(std::string* error = nullptr) const;
    // XML form, UTF-8, tab-indented, with the usual DOCTYPE. Dates are written
    // with whole seconds unless they carry a fraction (kept to the nanosecond);
    // years outside 1-9999 are clamped to that range, as the text form cannot
    // hold them. Control characters in strings are written as character
    // references (XML 1.0 has no other way); a NUL ends the string there.
    std::optional<std::string> toXml(std::string* error = nullptr) const;
    std::optional<PlistData> serialize(PlistFormat format, std::string* error = nullptr) const;
    // Replaces the file atomically: the old file stays intact when writing fails.
    bool writeFile(const std::filesystem::path& path, PlistFormat format, std::string* error = nullptr) const;

private:
    friend class BinaryPlistReader;
    friend class BinaryPlistWriter;
    struct BigUnsigned {
        std::uint64_t value;
        friend bool operator==(const BigUnsigned&, const BigUnsigned&) = default;
    };
    std::variant<std::monostate, bool, std::int64_t, BigUnsigned, double, std::string, PlistData, PlistDate,
                 PlistArray, PlistDictionary>
        v_;
};

// PlistDictionary members that need PropertyList complete.
inline std::size_t PlistDictionary::size() const { return entries_.size(); }
inline bool PlistDictionary::empty() const { return entries_.empty(); }
inline bool PlistDictionary::contains(std::string_view key) const { return indexOf(key) != npos; }
inline const PlistDictionary::Entry& PlistDictionary::at(std::size_t i) const { return entries_[i]; }
inline PlistDictionary::const_iterator PlistDictionary::begin() const { return entries_.cbegin(); }
inline PlistDictionary::const_iterator PlistDictionary::end() const { return entries_.cend(); }
inline PlistDictionary::iterator PlistDictionary::begin() { return entries_.begin(); }
inline PlistDictionary::iterator PlistDictionary::end() { return entries_.end(); }

inline PropertyList& PlistDictionary::operator[](std::string_view key) {
    if (PropertyList* p = find(key)) return *p;
    return set(std::string(key), PropertyList());
}
