#include "localisation/TextFormat.h"

#include <optional>
#include <vector>

namespace {

// The text filled; nothing when it does not fit the arguments (unknown
// placeholder, argument out of range, an argument left unused). With
// `lenient`, what does not fit stays as it is written.
std::optional<std::string> fill(std::string_view text, std::span<const std::string> arguments, bool lenient) {
    std::string out;
    out.reserve(text.size() + 32);
    std::vector<bool> used(arguments.size(), false);
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        std::size_t start = i++;
        if (i < text.size() && text[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // An explicit argument number: digits then '$'.
        std::optional<std::size_t> number;
        std::size_t j = i;
        std::size_t value = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 3) value = value * 10 + (text[j++] - '0');
        if (j > i && j < text.size() && text[j] == '$') {
            number = value;
            i = j + 1;
        }
        // The conversion: '@', 'd' or "ld".
        std::size_t length = 0;
        if (i < text.size() && (text[i] == '@' || text[i] == 'd')) length = 1;
        else if (text.substr(i, 2) == "ld") length = 2;
        std::optional<std::size_t> index;
        if (length > 0) {
            if (number) {
                if (*number >= 1) index = *number - 1;
            } else {
                index = next++;
            }
        }
        if (!index || *index >= arguments.size()) {
            if (!lenient) return std::nullopt;
            // Keep what cannot be filled as it stands.
            std::size_t end = length > 0 ? i + length : start + 1;
            out.append(text.substr(start, end - start));
            i = end;
            continue;
        }
        out += arguments[*index];
        used[*index] = true;
        i += length;
    }
    if (!lenient) {
        for (bool u : used) {
            if (!u) return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::string fillPlaceholders(std::string_view translation, std::string_view english,
                             std::span<const std::string> arguments) {
    if (auto filled = fill(translation, arguments, false)) return *filled;
    if (auto filled = fill(english, arguments, false)) return *filled;
    return *fill(english, arguments, true);
}

std::string fillPlaceholders(std::string_view translation, std::string_view english,
                             std::initializer_list<std::string> arguments) {
    return fillPlaceholders(translation, english, std::span<const std::string>(arguments.begin(), arguments.size()));
}
