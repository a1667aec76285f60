#include "objects/ColourArchiveCache.h"

#include "objects/RecentArchives.h"
#include "platform/Archive.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace colour_archive {
namespace {

// Enough for the colours of the objects of a real document: the five
// defaults and a handful of the user's own. A look-up compares at most this
// many entries.
constexpr std::size_t kEntries = 8;

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool sameColour(const Colour& a, const Colour& b) {
    if (a.model() != b.model() || a.space() != b.space() || !sameBits(a.alpha(), b.alpha())) return false;
    for (std::size_t i = 0; i < a.components().size(); ++i)
        if (!sameBits(a.components()[i], b.components()[i])) return false;
    return true;
}

thread_local RecentArchives<Colour, kEntries> written;
thread_local RecentArchives<Colour, kEntries> read;

}  // namespace

PlistData archived(const Colour& colour) {
    if (auto e = written.find([&](const auto& entry) { return sameColour(entry.value, colour); })) return e->bytes;
    PlistData bytes = archivedData(colour);
    written.keep(colour, bytes);
    return bytes;
}

std::optional<Colour> unarchived(std::span<const std::uint8_t> bytes) {
    if (auto e = read.find([&](const auto& entry) { return std::ranges::equal(entry.bytes, bytes); })) return e->value;
    std::optional<Colour> colour = unarchive<Colour>(bytes);
    if (colour) read.keep(*colour, PlistData(bytes.begin(), bytes.end()));
    return colour;
}

}  // namespace colour_archive
