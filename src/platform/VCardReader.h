#pragma once
// Reads vCard text (versions 2.1, 3.0 and 4.0) into address-book people.
//
// What is read: line unfolding (a line starting with a space or tab continues
// the one before; CR LF, LF and CR all end lines), quoted-printable values with
// their soft line breaks and CHARSET parameters of version 2.1, the backslash
// escapes of 3.0 and 4.0 ("\n", "\,", "\;", "\\"), the caret escapes of
// parameter values, quoted parameter values, property groups ("item1.TEL") with
// their "X-ABLabel", TYPE parameters (also the bare types of 2.1), the
// components of N, ORG and ADR, BDAY, the phonetic names X-PHONETIC-*, UID,
// CATEGORIES, and group cards (KIND:group or X-ADDRESSBOOKSERVER-KIND:group) with
// their MEMBER entries. Text that is not valid UTF-8 is repaired.
//
// A card without its END line, or past the bounds below, is skipped; nothing a
// file holds makes the reader fail.

#include "platform/Contacts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VCardGroupCard {
    std::string name;                     // the card's FN
    std::vector<std::string> memberUids;  // MEMBER values with any "urn:uuid:" removed
};

struct VCardContents {
    std::vector<ContactPerson> people;
    std::vector<VCardGroupCard> groups;
    std::size_t skippedCards = 0;
};

class VCardReader {
public:
    static constexpr std::size_t maxCards = 50000;
    static constexpr std::size_t maxPropertiesPerCard = 5000;
    // Longer values are cut (at a character boundary); the barcode data they
    // end up in holds a few kilobytes at most.
    static constexpr std::size_t maxValueBytes = 16 * 1024;
    // A value is cut before it is unescaped or split into its components, so
    // that a huge line costs no more than this: room for the components a
    // structured value has (seven for an address) at the value bound each, with
    // escapes taking two bytes a character, and for thousands of categories.
    static constexpr std::size_t maxRawValueBytes = 16 * maxValueBytes;
    // Parameters of one property beyond these are ignored.
    static constexpr std::size_t maxParametersPerProperty = 64;
    // Values of one parameter ("TYPE=work,voice,pref") and types of one
    // property beyond these are ignored: a property names a handful of types,
    // and each value kept costs a string of its own.
    static constexpr std::size_t maxValuesPerParameter = 64;
    // A content line (folded and soft-broken lines joined) is cut here: room
    // for the raw value and as much again for the name and parameters. Past it
    // the continuations are consumed but not kept, so a file of soft breaks
    // costs no more than its lines' scan.
    static constexpr std::size_t maxContentLineBytes = 2 * maxRawValueBytes;

    static VCardContents read(std::string_view text);

    // The value of a text property with its escapes resolved.
    static std::string unescapeText(std::string_view value);
    // The components of a structured value (N, ADR, ORG): split at the
    // semicolons that are not escaped, each unescaped; at most `maxParts`
    // (the rest of the value is not read).
    static std::vector<std::string> splitComponents(std::string_view value, char separator = ';',
                                                    std::size_t maxParts = SIZE_MAX);
};
