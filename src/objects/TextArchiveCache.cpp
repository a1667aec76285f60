#include "objects/TextArchiveCache.h"

#include "objects/RecentArchives.h"
#include "platform/Archive.h"

#include <algorithm>

namespace text_archive {
namespace {

// The empty text of each kind of object and the few texts a label repeats.
constexpr std::size_t kEntries = 4;

thread_local RecentArchives<AttributedText, kEntries> read;

}  // namespace

std::optional<AttributedText> unarchived(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxBytes) return unarchive<AttributedText>(bytes);
    if (auto e = read.find([&](const auto& entry) { return std::ranges::equal(entry.bytes, bytes); }))
        return e->value;
    std::optional<AttributedText> text = unarchive<AttributedText>(bytes);
    if (text) read.keep(*text, PlistData(bytes.begin(), bytes.end()));
    return text;
}

}  // namespace text_archive
