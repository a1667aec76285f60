#include "objects/ColorRect.h"
#include "objects/ColourArchiveCache.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace {

std::span<const std::uint8_t> spanOf(const PlistData& bytes) { return {bytes.data(), bytes.size()}; }

// Equal bit for bit: 0 and -0 apart, a not-a-number equal to itself.
bool sameBits(const Colour& a, const Colour& b) {
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    if (a.model() != b.model() || a.space() != b.space() || bits(a.alpha()) != bits(b.alpha())) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (bits(a.components()[i]) != bits(b.components()[i])) return false;
    return true;
}

// Colours that compare equal but archive differently (0 and -0), one that is
// unequal to itself, and more than the cache keeps, so that entries are
// replaced while the test runs.
std::vector<Colour> colours() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Colour> list = {
        Colour::deviceRGB(0, 0, 0),         Colour::deviceRGB(-0.0, 0, 0), Colour::calibratedWhite(0.7, 0.5),
        Colour::calibratedWhite(0.7, -0.0), Colour::calibratedWhite(nan), Colour::genericCMYK(0, 1, 0, 0),
        Colour::deviceWhite(0.7, 0.5),      Colour::genericGrey(0.7, 0.5)};
    for (int i = 0; i < 12; ++i) list.push_back(Colour::calibratedRGB(i / 12.0, 0.5, 0.25));
    return list;
}

}  // namespace

TEST(ColourArchiveCache, ArchivesAsArchivingDoes) {
    const std::vector<Colour> list = colours();
    // Forwards, backwards and forwards again: hits, misses and replaced entries.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < list.size(); ++i) order.push_back(i);
    for (std::size_t i = list.size(); i-- > 0;) order.push_back(i);
    for (std::size_t i = 0; i < list.size(); i += 2) order.push_back(i), order.push_back(i + 1), order.push_back(i);
    for (std::size_t i : order) EXPECT_EQ(colour_archive::archived(list[i]), archivedData(list[i])) << i;
}

TEST(ColourArchiveCache, ReadsAsUnarchivingDoes) {
    std::vector<PlistData> inputs;
    for (const Colour& c : colours()) inputs.push_back(archivedData(c));
    PlistData damaged = inputs[0];
    damaged.resize(damaged.size() - 3);
    inputs.push_back(damaged);
    inputs.push_back(archivedData(std::string("not a colour")));
    inputs.push_back(damaged);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::optional<Colour> expected = unarchive<Colour>(spanOf(inputs[i]));
            const std::optional<Colour> got = colour_archive::unarchived(spanOf(inputs[i]));
            ASSERT_EQ(got.has_value(), expected.has_value()) << i;
            if (got) {
                EXPECT_TRUE(sameBits(*got, *expected)) << i << ": " << got->description();
            }
        }
    }
}

// Through the document dictionary: two objects whose fill colours differ only
// in the sign of a zero keep that difference when written and read back.
TEST(ColourArchiveCache, ObjectsKeepTheColoursTheyWereGiven) {
    for (double first : {0.0, -0.0}) {
        ColorRect a, b;
        a.setFillColor(Colour::deviceRGB(first, 0.2, 0.3));
        b.setFillColor(Colour::deviceRGB(first == 0 && std::signbit(first) ? 0.0 : -0.0, 0.2, 0.3));
        for (ColorRect* o : {&a, &b, &a}) {
            std::unique_ptr<ColorRect> back =
                ColorRect::graphicWithPropertyListRepresentation(o->propertyListRepresentation(), nullptr);
            ASSERT_TRUE(back && back->fillColor());
            EXPECT_EQ(std::signbit(back->fillColor()->component(0)), std::signbit(o->fillColor()->component(0)));
        }
    }
}
