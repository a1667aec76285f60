#include "objects/ColorRect.h"
#include "objects/TextArchiveCache.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> spanOf(const PlistData& bytes) { return {bytes.data(), bytes.size()}; }

// The sign of the kerning of the first character, which equality of texts
// does not see (0 == -0) but their archives do.
std::optional<bool> kerningSign(const AttributedText& t) {
    std::optional<double> k = t.attributesAt(0).kerning;
    return k ? std::optional<bool>(std::signbit(*k)) : std::nullopt;
}

AttributedText kerned(double kerning) {
    AttributedText t("Kerned");
    t.setKerning(kerning, {0, 6});
    return t;
}

}  // namespace

TEST(TextArchiveCache, ReadsAsUnarchivingDoes) {
    // More texts than the cache keeps, two that are equal but archive
    // differently, one past the size the cache keeps, damaged bytes and an
    // archive of another type, each read several times in turn.
    std::vector<PlistData> inputs;
    for (const char* s : {"", "Label", "Two\nlines", "Größe", "条形码", "sixth"}) inputs.push_back(archivedData(AttributedText(s)));
    inputs.push_back(archivedData(kerned(0.0)));
    inputs.push_back(archivedData(kerned(-0.0)));
    inputs.push_back(archivedData(AttributedText(std::string(text_archive::kMaxBytes, 'x'))));
    PlistData damaged = inputs[1];
    damaged.resize(damaged.size() - 3);
    inputs.push_back(damaged);
    inputs.push_back(archivedData(std::string("not a text")));
    ASSERT_NE(inputs[6], inputs[7]);
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::size_t at = pass == 1 ? inputs.size() - 1 - i : i;
            const std::optional<AttributedText> expected = unarchive<AttributedText>(spanOf(inputs[at]));
            const std::optional<AttributedText> got = text_archive::unarchived(spanOf(inputs[at]));
            ASSERT_EQ(got.has_value(), expected.has_value()) << at;
            if (!got) continue;
            EXPECT_EQ(*got, *expected) << at;
            EXPECT_EQ(kerningSign(*got), kerningSign(*expected)) << at;
        }
    }
}

// Through the document dictionary: objects whose texts differ only in the
// sign of a zero keep that difference when read back one after the other.
TEST(TextArchiveCache, ObjectsKeepTheTextsTheyWereGiven) {
    ColorRect a, b;
    a.setContents(kerned(0.0));
    b.setContents(kerned(-0.0));
    for (ColorRect* o : {&a, &b, &a, &b}) {
        std::unique_ptr<ColorRect> back =
            ColorRect::graphicWithPropertyListRepresentation(o->propertyListRepresentation(), nullptr);
        ASSERT_TRUE(back);
        EXPECT_EQ(kerningSign(back->textStorage()), kerningSign(o->textStorage()));
    }
}
