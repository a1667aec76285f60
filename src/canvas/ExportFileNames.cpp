/*
 * Builds and adjusts file names as plain bytes, without touching the file system. Names are first
 * cleaned, then fitted into the room left beside the dot and extension: a prefix loses its end, a
 * text its beginning. sequenceFileName expects text that is already cleaned, while
 * exportNameFromText cleans its own. For paths, pathWithExportExtension decides between leaving,
 * replacing and adding an extension, by the table of export formats.
 */
#include "canvas/ExportFileNames.h"

#include "platform/ImageFormats.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace {

// Going byte by byte is sound for UTF-8 because the characters removed are ASCII, which never
// occurs inside a multi-byte character.
std::string withoutCharacters(std::string_view text, std::string_view characters) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (characters.find(c) == std::string_view::npos) out += c;
    return out;
}

// The longest tail of text that holds at most `limit` bytes and starts on a
// character boundary.
std::string_view utf8SafeTail(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // The result may be shorter than the limit: "éab" is 4 bytes, so a limit of 3 starts at the
    // second byte of "é", steps over it and gives "ab".
    std::size_t start = text.size() - limit;
    // Continuation bytes are 10xxxxxx: step forward to the next lead byte.
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    return text.substr(start);
}

// ASCII case only: extensions are ASCII.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes must be compared first, as std::equal would otherwise read past the end of a
    // shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool endsWithExtension(std::string_view path, std::string_view extension) {
    // An empty extension, as a format without a second one has, must not match a path ending in a
    // dot. The length test keeps the subtraction below from wrapping.
    if (extension.empty() || path.size() < extension.size() + 1) return false;
    const std::string_view tail = path.substr(path.size() - extension.size() - 1);
    return tail[0] == '.' && equalIgnoringCase(tail.substr(1), extension);
}

}  // namespace

std::string cleanedBarcodeText(std::string_view text) {
    const std::size_t bar = text.find('|');
    if (bar != std::string_view::npos) text = text.substr(0, bar);
    return withoutCharacters(text, kStrippedNameCharacters);
}

// The length is given because a view made from the literal alone would stop before the NUL.
std::string cleanedPrefix(std::string_view prefix) { return withoutCharacters(prefix, std::string_view("/\0", 2)); }

std::string sequenceFileName(std::string_view prefix, std::string_view cleanedText, bool useText,
                             std::int64_t recordNumber, std::string_view extension) {
    const std::string number = std::to_string(recordNumber);
    const std::string_view text = useText ? cleanedText : std::string_view(number);
    // Room for the base name: the dot and the extension are always there.
    const std::size_t room = kMaxFileNameBytes - std::min(kMaxFileNameBytes, extension.size() + 1);
    // With "pdf" the room is 251 bytes; a prefix of 240 leaves 11, so a text of 20 keeps its last
    // 11. The subtraction below relies on the prefix being cut to at most `room`.
    const std::string_view keptPrefix = prefix.substr(0, utf8SafeCut(prefix, room));
    std::string base(keptPrefix);
    base += utf8SafeTail(text, room - keptPrefix.size());
    // Reached, for example, with no prefix and a text that cleaning emptied; the name would
    // otherwise be just the dot and extension.
    if (base.empty()) base = number.substr(0, utf8SafeCut(number, room));
    base += '.';
    base += extension;
    return base;
}

std::string exportNameFromText(std::string_view text, std::string_view extension) {
    const std::string cleaned = cleanedBarcodeText(text);
    // The min stops the unsigned subtraction from wrapping when an extension is longer than a
    // whole name; the room is then 0. The extension is only measured here, not added.
    const std::size_t room = kMaxFileNameBytes - std::min(kMaxFileNameBytes, extension.size() + 1);
    return std::string(utf8SafeTail(cleaned, room));
}

bool hasExportExtension(std::string_view path, int formatTag) {
    const ExportFormatRow* format = exportFormatForTag(formatTag);
    return format && (endsWithExtension(path, format->extension) || endsWithExtension(path, format->otherExtension));
}

bool isKnownExportExtension(std::string_view extension) {
    return std::any_of(kExportFormats.begin(), kExportFormats.end(), [extension](const ExportFormatRow& format) {
        // Without the emptiness test, the nothing after a trailing dot would equal an absent
        // second extension and count as known.
        return equalIgnoringCase(extension, format.extension) ||
               (!format.otherExtension.empty() && equalIgnoringCase(extension, format.otherExtension));
    });
}

std::string pathWithReplacedExtension(std::string_view path, std::string_view extension,
                                      bool (*isKnown)(std::string_view extension)) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    std::string out(path);
    // The dot must lie past the name's first character: in "/a.b/label" it belongs to a folder,
    // and in ".pdf" it starts the name. Both are kept whole and only added to.
    if (dot != std::string_view::npos && dot > nameStart && isKnown(path.substr(dot + 1))) out.erase(dot);
    out += '.';
    out += extension;
    return out;
}

std::string pathWithExportExtension(std::string_view path, int formatTag) {
    const std::string_view extension = exportExtensionForTag(formatTag);
    // A tag that yields no extension leaves the path alone. For PDF, "label.jpg" becomes
    // "label.pdf", but "label.v2" becomes "label.v2.pdf".
    if (extension.empty() || hasExportExtension(path, formatTag)) return std::string(path);
    return pathWithReplacedExtension(path, extension, isKnownExportExtension);
}
