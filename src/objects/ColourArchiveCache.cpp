#include "objects/ColourArchiveCache.h"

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

struct Entry {
    Colour colour;
    PlistData bytes;
};

// The last entries kept, the oldest replaced first.
struct Recent {
    std::vector<Entry> entries;
    std::size_t next = 0;

    void keep(Entry entry) {
        if (entries.size() < kEntries) {
            entries.push_back(std::move(entry));
            return;
        }
        entries[next] = std::move(entry);
        next = (next + 1) % kEntries;
    }
};

thread_local Recent written;
thread_local Recent read;

}  // namespace

PlistData archived(const Colour& colour) {
    for (const Entry& e : written.entries)
        if (sameColour(e.colour, colour)) return e.bytes;
    PlistData bytes = archivedData(colour);
    written.keep({colour, bytes});
    return bytes;
}

std::optional<Colour> unarchived(std::span<const std::uint8_t> bytes) {
    for (const Entry& e : read.entries)
        if (std::ranges::equal(e.bytes, bytes)) return e.colour;
    std::optional<Colour> colour = unarchive<Colour>(bytes);
    if (colour) read.keep({*colour, PlistData(bytes.begin(), bytes.end())});
    return colour;
}

}  // namespace colour_archive
