#pragma once
// Internal to the property-list module: the readers and writers of the two forms.
// Callers use PropertyList::parse / toBinary / toXml.

#include "platform/PropertyList.h"
#include "platform/Utf8.h"

namespace plist_detail {

std::optional<PropertyList> readBinary(std::span<const std::uint8_t> bytes, std::string& error,
                                       const PlistLimits& limits);
std::optional<PropertyList> readXml(std::span<const std::uint8_t> bytes, std::string& error,
                                    const PlistLimits& limits);
bool writeBinary(const PropertyList& root, PlistData& out, std::string& error);
bool writeXml(const PropertyList& root, std::string& out, std::string& error);
bool writeXml(const PropertyList& root, PlistData& out, std::string& error);

// The binary form's fixed parts (the layout is described in BinaryPropertyList.cpp).
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kTrailerSize = 32;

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

// What one value of a read tree costs in memory besides its string or data
// bytes: the value, its place in its container with the container's room to
// grow, a dictionary's key and index entry. The readers count it against the
// reader memory budget before they build a tree.
inline constexpr std::uint64_t kPlistValueMemory = 160;

// The digits of base64, which the XML form's <data> holds.
inline constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Deepest nesting the writers accept; deeper trees are refused with an error.
// The same as the readers' default bound, so that whatever is written can be read.
inline constexpr std::size_t kMaxWriteDepth = PlistLimits{}.maxDepth;

// Whether XML 1.0 can carry the text: no control characters but tab, line
// feed and carriage return, no U+FFFE or U+FFFF.
bool xmlCanCarry(std::string_view text);
// Whether every string and key of the tree is such text.
bool fitsXml(const PropertyList& value, std::size_t depth = 0);

// Decodes one UTF-8 sequence at s[i]; advances i. Invalid input yields U+FFFD
// and advances by one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& i);

// Calendar conversion for dates in the text form (proleptic Gregorian, UTC).
struct CivilTime {
    std::int64_t year;
    int month, day, hour, minute, second;
};
CivilTime civilFromSeconds(std::int64_t secondsSince2001);
std::int64_t secondsFromCivil(const CivilTime& t);

}  // namespace plist_detail
