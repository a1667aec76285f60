#pragma once
// Archived values: the form in which documents store colours, fonts, attributed
// text, dates, lists of texts and images ("data of an archiver").
//
// Format. An archived value is a binary property list whose root is a dictionary
//   { "$type": "<type name>", "$version": 1, <fields of the type> }
// Field names never begin with '$' (the writer puts '_' before such a name). A
// field holds plain property-list values, or another archived value as a nested
// dictionary of the same shape without "$version" (an attributed text holds its
// fonts and colours that way).
//
// Reading is strict and bounded: the bytes must parse within ArchiveLimits, the
// "$type" must be the type asked for, every field the codec asks for must have
// the right type, and a field the codec did not read makes the whole value fail
// (a value written by a newer program is refused rather than half-read).
//
// Adding a value type. Specialise ArchiveCodec<T> in the header that defines T
// (or in a header included wherever T is archived), so that every use sees it:
//
//   template <> struct ArchiveCodec<Color> {
//       static constexpr std::string_view typeName = "Color";
//       static void encode(const Color& c, ArchiveWriter& w) {
//           w.set("space", "rgb");
//           w.set("components", PropertyList::makeArray({c.r, c.g, c.b, c.a}));
//       }
//       static std::optional<Color> decode(ArchiveReader& r) {
//           std::string space = r.string("space");       // required field
//           const PlistArray& parts = r.array("components");
//           double alpha = r.real("alpha", 1.0);           // optional field
//           if (!r.ok()) return std::nullopt;
//           if (parts.size() != 4) return r.fail("Color needs four components");
//           ...
//       }
//   };
//
// then `PlistData bytes = archivedData(color);` and
// `std::optional<Color> c = unarchive<Color>(bytes, &error);`.
// Nested values: `w.setObject("font", font)` and `r.object<Font>("font")`; for a
// list of nested values build the array with ArchiveWriter::encode and read its
// elements with ArchiveReader::decode. Type names are part of the file format:
// never change one once documents carry it.
//
// Built in: PlistDate ("Date"), std::string ("String"), double ("Number"),
// std::int64_t ("Integer"), bool ("Boolean"), std::vector<std::string>
// ("StringList": the list of texts).

#include "platform/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Specialised for each archivable type; see above. Not defined for others, so
// archiving a type without a codec does not compile.
template <class T>
struct ArchiveCodec;

struct ArchiveLimits {
    std::size_t maxBytes = 64u << 20;   // size of one archived value
    std::size_t maxNesting = 16;        // archived values inside archived values
};

// Collects the fields of one archived value.
class ArchiveWriter {
public:
    explicit ArchiveWriter(std::string_view typeName);

    // A plain field (string, number, flag, data, date, array or dictionary).
    void set(std::string key, PropertyList value);
    // A nested archived value.
    template <class T>
    void setObject(std::string key, const T& value) {
        set(std::move(key), encode(value));
    }

    // The nested-dictionary form of a value, e.g. for an array of values.
    template <class T>
    static PropertyList encode(const T& value) {
        ArchiveWriter w(ArchiveCodec<T>::typeName);
        ArchiveCodec<T>::encode(value, w);
        return std::move(w).result();
    }

    PropertyList result() &&;

private:
    PropertyList dict_;
};

// Hands the fields of one archived value to its codec. Getters without a default
// are for required fields: a missing field or one of another type records an
// error and yields an empty value. Getters with a default are for optional
// fields: absent gives the default, present with another type records an error.
// After the first error every getter yields empty values; the codec checks ok()
// before building its value.
class ArchiveReader {
public:
    ArchiveReader(const PropertyList& dict, std::size_t depth, const ArchiveLimits& limits);

    const std::string& typeName() const { return type_; }
    bool has(std::string_view key) const;

    std::string string(std::string_view key);
    std::string string(std::string_view key, std::string_view def);
    // Integers only; a real is a wrong type here.
    std::int64_t integer(std::string_view key);
    std::int64_t integer(std::string_view key, std::int64_t def);
    // Reals or integers.
    double real(std::string_view key);
    double real(std::string_view key, double def);
    bool boolean(std::string_view key);
    bool boolean(std::string_view key, bool def);
    PlistData data(std::string_view key);
    PlistDate date(std::string_view key);
    std::optional<PlistDate> date(std::string_view key, std::optional<PlistDate> def);
    // Arrays whose elements must all be strings.
    std::vector<std::string> stringArray(std::string_view key);
    // Raw containers, for codecs with their own structure (references into the
    // archive, valid while the reader lives).
    const PlistArray& array(std::string_view key);
    const PlistDictionary& dictionary(std::string_view key);
    // Any present value, nullptr (and an error) when absent.
    const PropertyList* value(std::string_view key);

    // A nested archived value under key (required).
    template <class T>
    std::optional<T> object(std::string_view key) {
        const PropertyList* v = take(key, PropertyList::Type::Dictionary);
        if (!v) return std::nullopt;
        return decode<T>(*v);
    }
    // A nested archived value held somewhere else in this value, e.g. an element
    // of array(...).
    template <class T>
    std::optional<T> decode(const PropertyList& nested) {
        if (!ok()) return std::nullopt;
        if (depth_ + 1 > limits_.maxNesting) return fail("Archived values nested too deeply");
        ArchiveReader inner(nested, depth_ + 1, limits_);
        auto result = inner.run<T>();
        if (!result) fail(inner.error());
        return result;
    }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Records the first error; returns nullopt so codecs can `return r.fail(...)`.
    std::nullopt_t fail(std::string message);

    // Decodes this reader's dictionary as a T: checks the type name, runs the
    // codec, refuses fields the codec left unread.
    template <class T>
    std::optional<T> run() {
        if (!checkType(ArchiveCodec<T>::typeName)) return std::nullopt;
        std::optional<T> result = ArchiveCodec<T>::decode(*this);
        if (!finish() || !result) {
            if (ok()) fail(std::string("Could not read archived ") + std::string(ArchiveCodec<T>::typeName));
            return std::nullopt;
        }
        return result;
    }

private:
    const PropertyList* take(std::string_view key, PropertyList::Type type, bool required = true);
    bool checkType(std::string_view expected);
    bool finish();
    // Records a field present in the dictionary as read.
    void markRead(std::string_view key);

    const PropertyList& dict_;
    std::size_t depth_;
    const ArchiveLimits& limits_;
    std::string type_;
    std::string error_;
    // The fields read, each once and each present in the dictionary: a codec
    // reads a handful, so a list searched from the front costs less than a
    // tree of nodes (values are decoded by the thousand when a document opens).
    std::vector<std::string> read_;
};

namespace archive_detail {
PlistData toBytes(PropertyList root);
std::optional<PropertyList> parse(std::span<const std::uint8_t> bytes, std::string& error,
                                  const ArchiveLimits& limits);
}  // namespace archive_detail

// The archived bytes of a value.
template <class T>
PlistData archivedData(const T& value) {
    return archive_detail::toBytes(ArchiveWriter::encode(value));
}

// The value archived in bytes, nullopt (with *error) when the bytes are not an
// archived T or break any rule above.
template <class T>
std::optional<T> unarchive(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                           const ArchiveLimits& limits = {}) {
    std::string err;
    std::optional<T> result;
    if (auto root = archive_detail::parse(bytes, err, limits)) {
        ArchiveReader reader(*root, 0, limits);
        result = reader.run<T>();
        if (!result) err = reader.error();
    }
    if (!result && error) *error = err;
    return result;
}

// The "$type" of archived bytes, nullopt when they are no archived value.
std::optional<std::string> archivedTypeName(std::span<const std::uint8_t> bytes, const ArchiveLimits& limits = {});

// ---- built-in codecs

template <>
struct ArchiveCodec<PlistDate> {
    static constexpr std::string_view typeName = "Date";
    static void encode(const PlistDate& d, ArchiveWriter& w) { w.set("time", d.seconds); }
    static std::optional<PlistDate> decode(ArchiveReader& r) {
        double t = r.real("time");
        if (!r.ok()) return std::nullopt;
        return PlistDate{t};
    }
};

template <>
struct ArchiveCodec<std::string> {
    static constexpr std::string_view typeName = "String";
    static void encode(const std::string& s, ArchiveWriter& w) { w.set("string", s); }
    static std::optional<std::string> decode(ArchiveReader& r) {
        std::string s = r.string("string");
        if (!r.ok()) return std::nullopt;
        return s;
    }
};

template <>
struct ArchiveCodec<double> {
    static constexpr std::string_view typeName = "Number";
    static void encode(double d, ArchiveWriter& w) { w.set("value", d); }
    static std::optional<double> decode(ArchiveReader& r) {
        double d = r.real("value");
        if (!r.ok()) return std::nullopt;
        return d;
    }
};

template <>
struct ArchiveCodec<std::int64_t> {
    static constexpr std::string_view typeName = "Integer";
    static void encode(std::int64_t n, ArchiveWriter& w) { w.set("value", n); }
    static std::optional<std::int64_t> decode(ArchiveReader& r) {
        std::int64_t n = r.integer("value");
        if (!r.ok()) return std::nullopt;
        return n;
    }
};

template <>
struct ArchiveCodec<bool> {
    static constexpr std::string_view typeName = "Boolean";
    static void encode(bool b, ArchiveWriter& w) { w.set("value", b); }
    static std::optional<bool> decode(ArchiveReader& r) {
        bool b = r.boolean("value");
        if (!r.ok()) return std::nullopt;
        return b;
    }
};

template <>
struct ArchiveCodec<std::vector<std::string>> {
    static constexpr std::string_view typeName = "StringList";
    static void encode(const std::vector<std::string>& list, ArchiveWriter& w) {
        w.set("strings", PropertyList::makeStringArray(list));
    }
    static std::optional<std::vector<std::string>> decode(ArchiveReader& r) {
        std::vector<std::string> list = r.stringArray("strings");
        if (!r.ok()) return std::nullopt;
        return list;
    }
};

// A list of data items: the bookmarks a document keeps of the merge files its
// objects read (each item the bytes of a file's canonical path). Strict: every
// element must be data; the reader of each kind of list bounds its count and
// the size of an item.
template <>
struct ArchiveCodec<std::vector<PlistData>> {
    static constexpr std::string_view typeName = "DataList";
    static void encode(const std::vector<PlistData>& list, ArchiveWriter& w) {
        PropertyList items = PropertyList::makeArray();
        for (const PlistData& item : list) items.append(PropertyList::makeData(item));
        w.set("items", std::move(items));
    }
    static std::optional<std::vector<PlistData>> decode(ArchiveReader& r) {
        const PlistArray& items = r.array("items");
        if (!r.ok()) return std::nullopt;
        std::vector<PlistData> list;
        list.reserve(items.size());
        for (const PropertyList& item : items) {
            if (!item.isData()) return r.fail("A data list holds something other than data");
            list.push_back(item.asData());
        }
        return list;
    }
};
