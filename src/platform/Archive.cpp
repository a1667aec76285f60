/*
 * Writes a value's fields into a tagged property-list dictionary and reads them back strictly.
 * ArchiveWriter sets the type name and then takes the fields; toBytes adds the format version to
 * the outermost dictionary and encodes it. On the way back, parse checks size and format, and an
 * ArchiveReader then expects checkType first, the field getters next and finish last. The first
 * failure is kept in error_; from then on take hands out nothing and the getters built on it
 * return their fallbacks, so a caller can read its fields in a row and test once at the end.
 */
#include "platform/Archive.h"

#include <algorithm>

namespace {

constexpr std::string_view kTypeKey = "$type";
constexpr std::string_view kVersionKey = "$version";
constexpr std::int64_t kVersion = 1;

}  // namespace

// ------------------------------------------------------------ ArchiveWriter

ArchiveWriter::ArchiveWriter(std::string_view typeName) : dict_(PropertyList::makeDictionary()) {
    // Room for the fields of every built-in value and "$version" at once,
    // instead of growing entry by entry (colours and texts are archived once
    // for each object a document writes).
    dict_.dictionary().reserve(8);
    dict_.set(std::string(kTypeKey), std::string(typeName));
}

// An empty name becomes "_" and "$type" becomes "_$type", so a field cannot overwrite the tag. The
// reader looks names up unchanged, so such a field has to be asked for under its new name.
void ArchiveWriter::set(std::string key, PropertyList value) {
    // Names beginning with '$' belong to the format itself.
    if (key.empty() || key.front() == '$') key.insert(key.begin(), '_');
    dict_.set(std::move(key), std::move(value));
}

PropertyList ArchiveWriter::result() && { return std::move(dict_); }

// ------------------------------------------------------------ ArchiveReader

ArchiveReader::ArchiveReader(const PropertyList& dict, std::size_t depth, const ArchiveLimits& limits)
    : dict_(dict), depth_(depth), limits_(limits) {}

// Keeps the first message, since later ones may only follow from it. An empty message is given a
// text, because an empty error_ counts as no failure here. The nullopt lets a function with an
// optional result return fail(...) directly.
std::nullopt_t ArchiveReader::fail(std::string message) {
    if (error_.empty()) error_ = message.empty() ? "Invalid archived value" : std::move(message);
    return std::nullopt;
}

bool ArchiveReader::checkType(std::string_view expected) {
    if (!dict_.isDictionary()) {
        fail("Archived value is not a dictionary");
        return false;
    }
    const PropertyList* t = dict_.get(kTypeKey);
    if (!t || !t->isString()) {
        fail("Archived value has no type");
        return false;
    }
    type_ = t->asString();
    markRead(kTypeKey);
    // Only the outermost value needs a version. In a nested one a "$version" is not marked as
    // read, so finish reports it as an unknown field.
    if (depth_ == 0) {
        const PropertyList* v = dict_.get(kVersionKey);
        if (!v || !v->isInteger() || v->asInteger() != kVersion) {
            fail("Archived value of an unknown format version");
            return false;
        }
        markRead(kVersionKey);
    }
    if (type_ != expected) {
        fail("Archived value of type '" + type_ + "' where '" + std::string(expected) + "' was expected");
        return false;
    }
    return true;
}

void ArchiveReader::markRead(std::string_view key) {
    // A key is noted once even if it is read twice, because finish compares the number of keys
    // with the number of fields.
    if (std::find(read_.begin(), read_.end(), key) != read_.end()) return;
    if (read_.empty()) read_.reserve(8);
    read_.emplace_back(key);
}

bool ArchiveReader::finish() {
    if (!ok()) return false;
    // Every field read is a field of the dictionary, once: as many read as
    // there are fields means none is left.
    const PlistDictionary& fields = dict_.asDictionary();
    if (fields.size() == read_.size()) return true;
    // The counts differ, so look for the name to report: with "$type", "$version", "x" and "y"
    // stored and "y" not read, 3 stands against 4 and "y" is named.
    for (const auto& [key, value] : fields) {
        if (std::find(read_.begin(), read_.end(), key) == read_.end()) {
            fail("Archived " + type_ + " has an unknown field '" + key + "'");
            return false;
        }
    }
    return true;
}

// Does not count as reading: a field found here must still be fetched, or finish rejects the
// value.
bool ArchiveReader::has(std::string_view key) const { return dict_.get(key) != nullptr; }

// Common path of the typed getters. A missing optional field is no error, but a field of the wrong
// type is one even when it is optional.
const PropertyList* ArchiveReader::take(std::string_view key, PropertyList::Type type, bool required) {
    if (!ok()) return nullptr;
    const PropertyList* v = dict_.get(key);
    if (!v) {
        if (required) fail("Archived " + type_ + " lacks the field '" + std::string(key) + "'");
        return nullptr;
    }
    markRead(key);
    // An integer passes where a real is wanted, so 2 can stand for 2.0, but a real is refused
    // where an integer is wanted.
    bool matches = v->type() == type || (type == PropertyList::Type::Real && v->isInteger());
    if (!matches) {
        fail("Archived " + type_ + " has a field '" + std::string(key) + "' of type " +
             PropertyList::typeName(v->type()) + " where " + PropertyList::typeName(type) + " was expected");
        return nullptr;
    }
    return v;
}

std::string ArchiveReader::string(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::String);
    return v ? v->asString() : std::string();
}

std::string ArchiveReader::string(std::string_view key, std::string_view def) {
    const PropertyList* v = take(key, PropertyList::Type::String, false);
    return v ? v->asString() : std::string(def);
}

std::int64_t ArchiveReader::integer(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::Integer);
    // The comma drops fail's nullopt and returns 0, so an unsigned value is refused instead of
    // being converted to a signed one.
    if (v && v->isUnsignedInteger()) return fail("Archived integer out of range"), 0;
    return v ? v->asInteger() : 0;
}

std::int64_t ArchiveReader::integer(std::string_view key, std::int64_t def) {
    const PropertyList* v = take(key, PropertyList::Type::Integer, false);
    if (v && v->isUnsignedInteger()) return fail("Archived integer out of range"), def;
    return v ? v->asInteger() : def;
}

double ArchiveReader::real(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::Real);
    return v ? v->asReal() : 0.0;
}

double ArchiveReader::real(std::string_view key, double def) {
    const PropertyList* v = take(key, PropertyList::Type::Real, false);
    return v ? v->asReal() : def;
}

bool ArchiveReader::boolean(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::Boolean);
    return v ? v->asBool() : false;
}

bool ArchiveReader::boolean(std::string_view key, bool def) {
    const PropertyList* v = take(key, PropertyList::Type::Boolean, false);
    return v ? v->asBool() : def;
}

PlistData ArchiveReader::data(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::Data);
    return v ? v->asData() : PlistData();
}

PlistDate ArchiveReader::date(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::Date);
    return v ? v->asDate() : PlistDate();
}

std::optional<PlistDate> ArchiveReader::date(std::string_view key, std::optional<PlistDate> def) {
    const PropertyList* v = take(key, PropertyList::Type::Date, false);
    return v ? std::optional<PlistDate>(v->asDate()) : def;
}

std::vector<std::string> ArchiveReader::stringArray(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::Array);
    std::vector<std::string> out;
    if (!v) return out;
    out.reserve(v->size());
    for (const PropertyList& item : v->asArray()) {
        // One element that is not text fails the whole array, and the strings gathered so far are
        // dropped.
        if (!item.isString()) {
            fail("Archived " + type_ + " has a non-text element in '" + std::string(key) + "'");
            return {};
        }
        out.push_back(item.asString());
    }
    return out;
}

const PlistArray& ArchiveReader::array(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::Array);
    return v ? v->asArray() : PropertyList().asArray();
}

const PlistDictionary& ArchiveReader::dictionary(std::string_view key) {
    const PropertyList* v = take(key, PropertyList::Type::Dictionary);
    return v ? v->asDictionary() : PropertyList().asDictionary();
}

// Accepts a field of whatever type, so the caller has to check it; the field still counts as read
// for finish.
const PropertyList* ArchiveReader::value(std::string_view key) {
    if (!ok()) return nullptr;
    const PropertyList* v = dict_.get(key);
    if (!v) {
        fail("Archived " + type_ + " lacks the field '" + std::string(key) + "'");
        return nullptr;
    }
    markRead(key);
    return v;
}

// ------------------------------------------------------------ bytes

namespace archive_detail {

PlistData toBytes(PropertyList root) {
    // Added here and not in ArchiveWriter, so nested values stay without a version, which matches
    // the depth_ test in checkType.
    root.set(std::string(kVersionKey), kVersion);
    // Archived values are built from well-formed trees; writing cannot fail.
    auto bytes = root.toBinary();
    return bytes ? std::move(*bytes) : PlistData();
}

std::optional<PropertyList> parse(std::span<const std::uint8_t> bytes, std::string& error,
                                  const ArchiveLimits& limits) {
    if (bytes.size() > limits.maxBytes) {
        error = "Archived value too large";
        return std::nullopt;
    }
    // Only the binary form is an archive; a text property list is refused.
    if (PropertyList::detectFormat(bytes) != PlistFormat::Binary) {
        error = "Not an archived value";
        return std::nullopt;
    }
    PlistLimits pl;
    pl.maxInputBytes = limits.maxBytes;
    pl.maxValueBytes = limits.maxBytes;
    // Each archived value may hold a few plain containers of its own.
    pl.maxDepth = 4 * (limits.maxNesting + 1);
    std::string err;
    auto root = PropertyList::parse(bytes, &err, pl);
    if (!root) {
        error = "Archived value is damaged: " + err;
        return std::nullopt;
    }
    return root;
}

}  // namespace archive_detail

// Reads the type name without checking the version or the fields, so a name returned here does not
// mean that the value will read. The reason for a failed parse is not passed on.
std::optional<std::string> archivedTypeName(std::span<const std::uint8_t> bytes, const ArchiveLimits& limits) {
    std::string error;
    auto root = archive_detail::parse(bytes, error, limits);
    if (!root) return std::nullopt;
    const PropertyList* t = root->get(kTypeKey);
    if (!t || !t->isString()) return std::nullopt;
    return t->asString();
}
