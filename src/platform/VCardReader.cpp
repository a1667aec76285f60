/*
 * Turns vCard text into people and groups in one pass. VCardReader::read drives it: physical lines
 * are unfolded into content lines, each is parsed into a Property, and the properties between
 * BEGIN and END are buffered and then converted as one card. Backslash escapes stay in the values
 * until the fields have been split, because an escaped separator must not divide a field. Size
 * limits apply along the way: overlong lines and values are cut, while a card with too many
 * properties is skipped whole and counted.
 */
#include "platform/VCardReader.h"

#include "platform/Utf8.h"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>

namespace {

struct Parameter {
    std::string name;  // upper case
    std::vector<std::string> values;
};

// One parsed content line. "item1.TEL;TYPE=cell:123" gives group "item1", name "TEL", one TYPE
// parameter and value "123".
struct Property {
    std::string group;  // lower case, empty without one
    std::string name;   // upper case
    std::vector<Parameter> parameters;
    std::string value;  // after quoted-printable and charset decoding, escapes still in place
};

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched.
std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowerAscii(text.substr(0, prefix.size())) == lowerAscii(prefix);
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Valid UTF-8, at most maxValueBytes long, never cut inside a character.
std::string cleanText(std::string text) {
    // With an explicit length, an embedded NUL also counts as invalid here, so such text takes the
    // repair path.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        std::unique_ptr<gchar, decltype(&g_free)> valid(
            g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())), g_free);
        text = valid ? valid.get() : "";
    }
    // g_utf8_make_valid keeps embedded NULs out of the result only up to the
    // first one; values are texts, so a NUL ends them.
    if (std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    // The cut comes after the repair because a replacement character takes three bytes, so
    // repaired text can be longer than its source.
    if (text.size() > VCardReader::maxValueBytes) {
        text.resize(utf8SafeCut(text, VCardReader::maxValueBytes));
    }
    return text;
}

// The raw value of a property cut to the raw bound at a character boundary,
// before anything is made of it.
std::string_view rawValue(const std::string& value) {
    // The result is a view into the caller's string, so it must not outlive the property it came
    // from.
    std::string_view raw(value);
    if (raw.size() > VCardReader::maxRawValueBytes) raw = raw.substr(0, utf8SafeCut(raw, VCardReader::maxRawValueBytes));
    return raw;
}

// Calls `take` with each physical line of the text (CR LF, LF or CR end a
// line), one at a time: a file of millions of line ends keeps no list of them.
template <typename Take>
void forEachPhysicalLine(std::string_view text, Take take) {
    // Empty lines are passed on too, since they end a content line, but a final line end adds no
    // empty line: "a\r\n\nb\n" yields "a", "" and "b".
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            take(text.substr(start, i - start));
            // Skips the LF of a CR LF pair; otherwise each such pair would produce an extra empty
            // line and break the folding.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) take(text.substr(start));
}

// True when the parameters of the line (the part before its first colon) ask
// for quoted-printable, whose soft line breaks join lines without indentation.
bool isQuotedPrintable(std::string_view line) {
    std::size_t colon = line.find(':');
    std::string head = upperAscii(line.substr(0, colon));
    return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

// Joins folded lines into content lines and calls `take` with each complete
// one; a content line keeps at most maxContentLineBytes.
template <typename Take>
void forEachContentLine(std::string_view text, Take take) {
    // A byte order mark would become part of the first property name, and the first BEGIN would go
    // unrecognised.
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
    std::string current;
    bool open = false;             // a content line is being joined
    bool quotedPrintable = false;  // the current line's value is quoted-printable
    bool softBreak = false;        // and its last physical line ended in a soft break "="
    // True when the whole piece was kept.
    auto append = [&current](std::string_view piece) {
        // current never exceeds the limit, so this subtraction cannot wrap. Once the line is full,
        // room is 0 and further pieces are dropped while the joining goes on.
        const std::size_t room = VCardReader::maxContentLineBytes - current.size();
        current.append(piece.substr(0, std::min(piece.size(), room)));
        return piece.size() <= room;
    };
    forEachPhysicalLine(text, [&](std::string_view line) {
        bool kept = true;  // the line's last byte is the content line's last byte
        // Tested before the indentation rule: after a soft break the next line is taken whole, so
        // a leading blank is content there and not a fold marker.
        if (open && softBreak) {
            kept = append(line);
        } else if (open && !line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            // Only the one blank that marks the fold is removed; further blanks belong to the
            // value.
            kept = append(line.substr(1));
        } else {
            // A content line is known to be complete only when a line arrives that does not
            // continue it. The view handed out points into current, so `take` must be done with it
            // before the buffer is cleared.
            if (open) take(std::string_view(current));
            open = false;
            current.clear();
            // An empty line closes the content line and starts none, so an indented line after it
            // begins a new one.
            if (line.empty()) {
                softBreak = false;
                return;
            }
            kept = append(line);
            open = true;
            // Decided once per content line: rescanning a growing line at every
            // continuation would make long folded values quadratic.
            quotedPrintable = isQuotedPrintable(current);
        }
        // A soft break is the "=" ending the physical line; a cut line drops it.
        softBreak = quotedPrintable && !line.empty() && line.back() == '=';
        // The "=" is removed only if it was really stored. After a cut, the last byte of current
        // is ordinary content and has to stay.
        if (softBreak && kept && !current.empty()) current.pop_back();
    });
    // The last content line has no successor to trigger its delivery, so it is handed over here.
    if (open) take(std::string_view(current));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decodeQuotedPrintable(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Decodes only a "=" followed by two hex digits: "=C3=A9" becomes the two bytes of "é".
        // Anything else, such as "=ZZ" or a "=" at the very end, is kept literally.
        if (value[i] == '=' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2])));
            i += 2;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

// Parameter values: quotes removed, caret escapes resolved (^n, ^^, ^').
std::string parameterValue(std::string_view raw) {
    raw = trimBlanks(raw);
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    std::string out;
    // Goes left to right and consumes both characters of an escape, so "^^n" gives "^n" and not a
    // caret with a line break. An unknown pair such as "^x" stays as it is.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '^' && i + 1 < raw.size()) {
            char next = raw[i + 1];
            if (next == 'n' || next == 'N') { out.push_back('\n'); ++i; continue; }
            if (next == '^') { out.push_back('^'); ++i; continue; }
            if (next == '\'') { out.push_back('"'); ++i; continue; }
        }
        out.push_back(raw[i]);
    }
    return out;
}

void addParameter(Property& property, std::string_view text) {
    text = trimBlanks(text);
    // Parameters beyond the limit are dropped without rejecting the property.
    if (text.empty() || property.parameters.size() >= VCardReader::maxParametersPerProperty) return;
    std::size_t equals = text.find('=');
    Parameter parameter;
    if (equals == std::string_view::npos) {
        // Version 2.1 writes bare values: "TEL;WORK;VOICE:", "NOTE;QUOTED-PRINTABLE:".
        std::string value = upperAscii(text);
        static constexpr std::string_view encodings[] = {"QUOTED-PRINTABLE", "BASE64", "B", "8BIT", "7BIT"};
        parameter.name =
            std::find(std::begin(encodings), std::end(encodings), value) != std::end(encodings) ? "ENCODING" : "TYPE";
        parameter.values.push_back(std::string(text));
    } else {
        parameter.name = upperAscii(trimBlanks(text.substr(0, equals)));
        std::string_view rest = text.substr(equals + 1);
        // Commas separate values only outside quotes: TYPE="cell,voice",pref gives the values
        // "cell,voice" and "pref". types() later splits the quoted one again.
        bool quoted = false;
        std::size_t start = 0;
        // Runs one step past the end so that the last value is stored like the others; "TYPE="
        // therefore yields one empty value.
        for (std::size_t i = 0; i <= rest.size(); ++i) {
            if (i < rest.size() && rest[i] == '"') quoted = !quoted;
            if (i == rest.size() || (rest[i] == ',' && !quoted)) {
                parameter.values.push_back(parameterValue(rest.substr(start, i - start)));
                if (parameter.values.size() == VCardReader::maxValuesPerParameter) break;
                start = i + 1;
            }
        }
    }
    property.parameters.push_back(std::move(parameter));
}

// The first parameter of that name with a value wins. An absent parameter and an empty one both
// give an empty string, which callers treat as not set.
std::string parameterText(const Property& property, std::string_view name) {
    for (const Parameter& parameter : property.parameters)
        if (parameter.name == name && !parameter.values.empty()) return parameter.values.front();
    return {};
}

// Lower-case TYPE values; "TYPE=WORK,VOICE" and "TYPE=WORK;TYPE=VOICE" alike.
std::vector<std::string> types(const Property& property) {
    std::vector<std::string> out;
    for (const Parameter& parameter : property.parameters)
        if (parameter.name == "TYPE")
            for (const std::string& value : parameter.values) {
                // A quoted list ("cell,voice") is a list too.
                const std::size_t room = VCardReader::maxValuesPerParameter - out.size();
                for (const std::string& type : VCardReader::splitComponents(value, ',', room))
                    out.push_back(lowerAscii(trimBlanks(type)));
                if (out.size() == VCardReader::maxValuesPerParameter) return out;
            }
    return out;
}

// Fills property from one content line, or returns false when no name or no value separator is
// found. A failed call can leave property partly filled, so the caller must discard it.
bool parseContentLine(std::string_view line, Property& property) {
    // Name (with its group) ends at the first ';' or ':'.
    std::size_t nameEnd = line.find_first_of(";:");
    if (nameEnd == std::string_view::npos || nameEnd == 0) return false;
    std::string_view name = trimBlanks(line.substr(0, nameEnd));
    // The last dot separates the group: "a.b.TEL" has group "a.b" and name "TEL". The group is
    // lower-cased so that an entry and its label match however each was written.
    if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        property.group = lowerAscii(name.substr(0, dot));
        name = name.substr(dot + 1);
    }
    if (name.empty()) return false;
    property.name = upperAscii(name);
    std::size_t i = nameEnd;
    if (line[i] == ';') {
        bool quoted = false;
        std::size_t start = i + 1;
        // Quotes hide ";" and ":" here, so a quoted parameter value may contain either. The loop
        // stops on the colon, and i then marks where the value begins.
        for (++i; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') quoted = !quoted;
            else if (!quoted && (c == ';' || c == ':')) {
                addParameter(property, line.substr(start, i - start));
                start = i + 1;
                if (c == ':') break;
            }
        }
        if (i >= line.size()) return false;  // no value separator
    }
    std::string_view raw = line.substr(i + 1);
    std::string encoding = upperAscii(parameterText(property, "ENCODING"));
    // The new name matches no branch of convertCard. Under its own name, the emptied value could
    // overwrite a field already read, such as a note.
    if (encoding == "B" || encoding == "BASE64") {
        property.value.clear();  // binary data (photos, keys): not read
        property.name = "X-BINARY-" + property.name;
        return true;
    }
    // Quoted-printable comes off first because CHARSET describes the decoded bytes, not their
    // "=XX" form.
    property.value = encoding == "QUOTED-PRINTABLE" ? decodeQuotedPrintable(raw) : std::string(raw);
    std::string charset = parameterText(property, "CHARSET");
    if (!charset.empty() && lowerAscii(charset) != "utf-8" && lowerAscii(charset) != "utf8") {
        gsize written = 0;
        GError* error = nullptr;
        std::unique_ptr<gchar, decltype(&g_free)> converted(
            g_convert(property.value.data(), static_cast<gssize>(property.value.size()), "UTF-8", charset.c_str(),
                      nullptr, &written, &error),
            g_free);
        // When the charset is unknown or the bytes do not fit it, the value keeps its original
        // bytes; the text fields later pass through cleanText, which makes them valid UTF-8.
        if (error) g_error_free(error);
        else if (converted) property.value.assign(converted.get(), written);
    }
    return true;
}

// "_$!<Mobile>!$_" as address-book programs write their built-in labels, or a
// label of the user's own.
std::string labelFromABLabel(std::string_view text) {
    static constexpr std::string_view open = "_$!<", close = ">!$_";
    // The strict size comparison rules out an empty label between the markers and keeps the two
    // markers from overlapping.
    if (text.size() > open.size() + close.size() && text.substr(0, open.size()) == open &&
        text.substr(text.size() - close.size()) == close) {
        std::string inner = lowerAscii(text.substr(open.size(), text.size() - open.size() - close.size()));
        static constexpr std::string_view known[] = {kABWorkLabel,         kABHomeLabel,         kABOtherLabel,
                                                     kABPhoneMobileLabel,  kABPhoneMainLabel,    kABPhonePagerLabel,
                                                     kABPhoneWorkFAXLabel, kABPhoneHomeFAXLabel, kABPhoneOtherFAXLabel,
                                                     kABHomePageLabel};
        for (std::string_view label : known)
            if (inner == label) return std::string(label);
        // A wrapped label that is not among the known ones loses its markers but keeps its upper
        // and lower case.
        return std::string(text.substr(open.size(), text.size() - open.size() - close.size()));
    }
    return std::string(text);
}

bool has(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The order of the tests decides between combined types. Fax comes first, so "work,fax" is a work
// fax; mobile comes before work, so "cell,work" is mobile; "main" counts only without work or
// home.
std::string phoneLabel(const std::vector<std::string>& t) {
    bool work = has(t, "work"), home = has(t, "home");
    if (has(t, "fax")) return std::string(work ? kABPhoneWorkFAXLabel : home ? kABPhoneHomeFAXLabel : kABPhoneOtherFAXLabel);
    if (has(t, "cell") || has(t, "mobile") || has(t, "iphone")) return std::string(kABPhoneMobileLabel);
    if (has(t, "pager")) return std::string(kABPhonePagerLabel);
    if (work) return std::string(kABWorkLabel);
    if (home) return std::string(kABHomeLabel);
    if (has(t, "main")) return std::string(kABPhoneMainLabel);
    return std::string(kABOtherLabel);
}

std::string plainLabel(const std::vector<std::string>& t) {
    if (has(t, "work")) return std::string(kABWorkLabel);
    if (has(t, "home")) return std::string(kABHomeLabel);
    return std::string(kABOtherLabel);
}

std::string urlLabel(const std::vector<std::string>& t) {
    if (has(t, "work")) return std::string(kABWorkLabel);
    if (has(t, "home")) return std::string(kABHomeLabel);
    if (has(t, "homepage") || has(t, "x-homepage")) return std::string(kABHomePageLabel);
    // "pref" only marks a preferred entry and says nothing about its kind, so an address typed
    // "pref" alone is treated like one without a type.
    for (const std::string& type : t)
        if (type != "pref" && !type.empty()) return std::string(kABOtherLabel);
    // A web address without a type is the person's own site.
    return std::string(kABHomePageLabel);
}

// Accepts "1985-04-12", "19850412" and, without a year, "--0412" or "--04-12"; a time after "T" is
// ignored. Other forms, such as "1985-04", give no date.
std::optional<ContactDate> parseDate(std::string_view value, const Property& property) {
    value = trimBlanks(value);
    bool noYear = value.size() >= 2 && value.substr(0, 2) == "--";
    if (std::size_t t = value.find_first_of("Tt"); t != std::string_view::npos) value = value.substr(0, t);
    std::string digits;
    // Only digits get through, so with the length checks below std::stoi cannot throw.
    for (char c : value) {
        if (c >= '0' && c <= '9') digits.push_back(c);
        else if (c != '-') return std::nullopt;
    }
    ContactDate date;
    if (noYear && digits.size() == 4) {
        date.month = std::stoi(digits.substr(0, 2));
        date.day = std::stoi(digits.substr(2, 2));
    } else if (!noYear && digits.size() == 8) {
        date.year = std::stoi(digits.substr(0, 4));
        date.month = std::stoi(digits.substr(4, 2));
        date.day = std::stoi(digits.substr(6, 2));
        // Address books that keep birthdays without a year store a stand-in year
        // and name it in this parameter.
        std::string omitted = parameterText(property, "X-APPLE-OMIT-YEAR");
        // With "X-APPLE-OMIT-YEAR=1604" and the value "1604-04-12", the year becomes 0 while month
        // and day stay.
        if (!omitted.empty() && omitted == digits.substr(0, 4)) date.year = 0;
    } else {
        return std::nullopt;
    }
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
    return date;
}

// A labelled property held back until the whole card has been read, because the X-ABLABEL line
// that names it may come after it.
struct PendingEntry {
    std::string kind;  // "TEL", "EMAIL", "URL", "ADR"
    std::string group;
    std::vector<std::string> types;
    std::string value;  // escapes still in place
};

// Skips empty parts so that no stray separators appear: for "Firm;Sales;;West" from index 1 the
// result is "Sales, West".
std::string joinNonEmpty(const std::vector<std::string>& parts, std::size_t from, std::string_view separator) {
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        if (!out.empty()) out += separator;
        out += parts[i];
    }
    return out;
}

// Works in two passes: the first fills the simple fields and collects labels, members and pending
// entries; the second gives each entry its label. It adds exactly one group or one person to
// contents.
void convertCard(const std::vector<Property>& properties, VCardContents& contents) {
    ContactPerson person;
    std::string formattedName;
    bool isGroup = false;
    std::vector<std::string> members;
    std::map<std::string, std::string> abLabels;  // group -> label
    std::vector<PendingEntry> entries;
    // The categories already taken, for a check that stays fast for many.
    std::unordered_set<std::string> categories(person.categories.begin(), person.categories.end());

    // Cuts the raw value first, then unescapes, then cleans, so the work per field is bounded
    // before any copy is made.
    auto text = [](const Property& p) { return cleanText(VCardReader::unescapeText(rawValue(p.value))); };
    auto component = [](const std::vector<std::string>& parts, std::size_t i) {
        return i < parts.size() ? cleanText(parts[i]) : std::string();
    };

    // When a single-valued property is repeated, the later one replaces the earlier. Categories,
    // members and labelled entries accumulate instead.
    for (const Property& p : properties) {
        const std::string& name = p.name;
        if (name == "FN") formattedName = text(p);
        else if (name == "N") {
            // family; given; additional; prefix; suffix
            std::vector<std::string> parts = VCardReader::splitComponents(rawValue(p.value), ';', 5);
            person.lastName = component(parts, 0);
            person.firstName = component(parts, 1);
            person.middleName = component(parts, 2);
            person.title = component(parts, 3);
            person.suffix = component(parts, 4);
        } else if (name == "NICKNAME") person.nickname = text(p);
        else if (name == "ORG") {
            std::vector<std::string> parts = VCardReader::splitComponents(rawValue(p.value));
            person.organization = component(parts, 0);
            person.department = cleanText(joinNonEmpty(parts, 1, ", "));
        } else if (name == "TITLE") person.jobTitle = text(p);
        else if (name == "NOTE") person.note = text(p);
        else if (name == "BDAY") person.birthday = parseDate(text(p), p);
        else if (name == "UID") person.uid = text(p);
        else if (name == "X-PHONETIC-FIRST-NAME") person.firstNamePhonetic = text(p);
        else if (name == "X-PHONETIC-LAST-NAME") person.lastNamePhonetic = text(p);
        else if (name == "X-PHONETIC-MIDDLE-NAME") person.middleNamePhonetic = text(p);
        else if (name == "CATEGORIES") {
            for (const std::string& category : VCardReader::splitComponents(rawValue(p.value), ',')) {
                std::string cleaned = cleanText(std::string(trimBlanks(category)));
                // insert() reports whether the category is new, so "Friends,Work,Friends" keeps
                // two entries in their first order, even when they are spread over several
                // properties.
                if (!cleaned.empty() && categories.insert(cleaned).second) person.categories.push_back(cleaned);
            }
        } else if (name == "KIND" || name == "X-ADDRESSBOOKSERVER-KIND") {
            isGroup = lowerAscii(trimBlanks(p.value)) == "group";
        } else if (name == "MEMBER" || name == "X-ADDRESSBOOKSERVER-MEMBER") {
            std::string member(trimBlanks(p.value));
            // "urn:uuid:" is nine characters long; without it, the member is a bare identifier.
            if (startsWithNoCase(member, "urn:uuid:")) member.erase(0, 9);
            if (!member.empty()) members.push_back(cleanText(member));
        } else if (name == "X-ABLABEL") {
            // A label without a group could not be tied to any entry, so it is ignored.
            if (!p.group.empty()) abLabels[p.group] = cleanText(labelFromABLabel(VCardReader::unescapeText(p.value)));
        } else if (name == "TEL" || name == "EMAIL" || name == "URL" || name == "ADR") {
            // The value is stored with its escapes because an address must still be split at its
            // unescaped semicolons.
            entries.push_back({name, p.group, types(p), std::string(rawValue(p.value))});
        }
    }

    // Decided after the loop because the kind may follow the members. For a group, only its
    // formatted name and members are kept.
    if (isGroup) {
        contents.groups.push_back({formattedName, std::move(members)});
        return;
    }

    for (PendingEntry& entry : entries) {
        std::string label;
        // A non-empty label from the entry's group takes precedence over one derived from its TYPE
        // values.
        if (auto found = abLabels.find(entry.group); !entry.group.empty() && found != abLabels.end() &&
                                                      !found->second.empty())
            label = found->second;
        if (entry.kind == "ADR") {
            // For "Box 1;;Elm;Town" the street becomes "Box 1, Elm" and the city "Town"; the other
            // fields stay empty.
            std::vector<std::string> parts = VCardReader::splitComponents(entry.value, ';', 7);
            ContactAddress address;
            // post-office box; extended address; street; locality; region; code; country
            address.street = cleanText(joinNonEmpty({component(parts, 0), component(parts, 1), component(parts, 2)}, 0, ", "));
            address.city = component(parts, 3);
            address.state = component(parts, 4);
            address.zip = component(parts, 5);
            address.country = component(parts, 6);
            // An address such as ";;;;;;" has no content and adds no entry to the person.
            if (address.empty()) continue;
            person.addresses.push_back({label.empty() ? plainLabel(entry.types) : label, std::move(address)});
            continue;
        }
        // Trimming follows unescaping, and the scheme prefix is tested last, since it is
        // recognised only at the very start of the value.
        std::string value = cleanText(VCardReader::unescapeText(entry.value));
        value = std::string(trimBlanks(value));
        if (entry.kind == "TEL") {
            if (startsWithNoCase(value, "tel:")) value.erase(0, 4);
            // Checked after the prefix is removed, so a bare "tel:" is dropped too.
            if (value.empty()) continue;
            person.phones.push_back({label.empty() ? phoneLabel(entry.types) : label, value});
        } else if (entry.kind == "EMAIL") {
            if (startsWithNoCase(value, "mailto:")) value.erase(0, 7);
            if (value.empty()) continue;
            person.emails.push_back({label.empty() ? plainLabel(entry.types) : label, value});
        } else {
            if (value.empty()) continue;
            person.urls.push_back({label.empty() ? urlLabel(entry.types) : label, value});
        }
    }

    // A card with a formatted name only (version 4.0 needs no N): the name is
    // shown as the first name, unless it just repeats the organisation.
    if (person.firstName.empty() && person.lastName.empty() && !formattedName.empty() &&
        formattedName != person.organization)
        person.firstName = formattedName;

    contents.people.push_back(std::move(person));
}

}  // namespace

// One pass from left to right, each escape consumed whole: an escaped backslash followed by "n"
// stays a backslash and an "n" and does not turn into a line break. A single backslash at the end
// is kept.
std::string VCardReader::unescapeText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[i + 1];
            ++i;
            switch (next) {
            case 'n':
            case 'N': out.push_back('\n'); break;
            case ',':
            case ';':
            case ':':
            case '\\': out.push_back(next); break;
            default:  // not an escape: both characters stand
                out.push_back('\\');
                out.push_back(next);
            }
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

// Splits first and unescapes each part afterwards, so "a\;b;c" gives "a;b" and "c". An empty value
// gives one empty part, and a trailing separator adds an empty one.
std::vector<std::string> VCardReader::splitComponents(std::string_view value, char separator, std::size_t maxParts) {
    std::vector<std::string> parts;
    if (maxParts == 0) return parts;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] == '\\') {
            // May step past the end after a final backslash; the loop condition then ends the scan
            // and the last part is still added below.
            i += 2;  // the escaped character never separates
            continue;
        }
        if (value[i] == separator) {
            parts.push_back(unescapeText(value.substr(start, i - start)));
            // At the limit the remaining text is dropped, not joined to the last part: "a;b;c"
            // with two parts gives "a" and "b".
            if (parts.size() == maxParts) return parts;
            start = i + 1;
        }
        ++i;
    }
    parts.push_back(unescapeText(value.substr(std::min(start, value.size()))));
    return parts;
}

// Buffers properties from BEGIN to END and converts a card only once its END is seen, so an
// unfinished card never yields a partial person. Content outside cards is ignored.
VCardContents VCardReader::read(std::string_view text) {
    VCardContents contents;
    bool inCard = false;
    bool overflow = false;
    std::vector<Property> properties;
    std::size_t cards = 0;
    forEachContentLine(text, [&](std::string_view line) {
        Property property;
        if (!parseContentLine(line, property)) return;  // not a content line: ignored
        if (property.name == "BEGIN" && upperAscii(trimBlanks(property.value)) == "VCARD") {
            // The new BEGIN abandons the unfinished card and starts afresh, so one missing END
            // costs one card and not the rest of the text.
            if (inCard) ++contents.skippedCards;  // the card before never ended
            inCard = true;
            overflow = false;
            properties.clear();
            return;
        }
        if (!inCard) return;
        if (property.name == "END" && upperAscii(trimBlanks(property.value)) == "VCARD") {
            inCard = false;
            // A card with too many properties is rejected whole, not converted from the part that
            // fitted. Cards past maxCards are still parsed, so that skippedCards counts them.
            if (overflow || cards >= maxCards) {
                ++contents.skippedCards;
                return;
            }
            // Counts converted cards, groups included, and not just the people they produce.
            ++cards;
            convertCard(properties, contents);
            properties.clear();
            return;
        }
        // Stops storing but keeps reading, because the matching END still has to be found.
        if (properties.size() >= maxPropertiesPerCard) {
            overflow = true;
            return;
        }
        properties.push_back(std::move(property));
    });
    // The text ended inside a card, so that card counts as skipped as well.
    if (inCard) ++contents.skippedCards;
    return contents;
}
