#include "platform/Font.h"
#include "platform/FontPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool installed(const std::string& family) {
    auto names = FontPanel::availableFamilies();
    return std::find(names.begin(), names.end(), family) != names.end();
}

}  // namespace

TEST(Font, ResolvesMissingFamiliesToMetricCompatibleFaces) {
    struct Case {
        const char* family;
        const char* resolved;
    } cases[] = {
        {"Helvetica", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Times", "Liberation Serif"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier", "Liberation Mono"},
        {"No Such Family 42", "DejaVu Sans"},
        {"liberation serif", "Liberation Serif"},  // installed names match without case or spaces
        {"DejaVuSansMono", "DejaVu Sans Mono"},
    };
    for (const auto& c : cases) {
        if (installed(c.family)) continue;  // a machine that has the real face uses it
        EXPECT_EQ(Font(c.family, 12).resolvedFamily(), c.resolved) << c.family;
    }
}

TEST(Font, ReadsPostScriptNames) {
    struct Case {
        const char* name;
        const char* family;
        int weight;
        bool italic;
    } cases[] = {
        {"Helvetica", "Helvetica", 400, false},
        {"Helvetica-BoldOblique", "Helvetica", 700, true},
        {"Times-Roman", "Times", 400, false},
        {"Times-Italic", "Times", 400, true},
        {"Courier-Bold", "Courier", 700, false},
        {"TimesNewRomanPS-BoldMT", "Times New Roman", 700, false},
        {"LiberationSans-Bold", "Liberation Sans", 700, false},
        {"LiberationMono-Italic", "Liberation Mono", 400, true},
        {"HelveticaNeue-Light", "Helvetica Neue", 300, false},
    };
    for (const auto& c : cases) {
        Font f = Font::withName(c.name, 9);
        EXPECT_EQ(f.family(), c.family) << c.name;
        EXPECT_EQ(f.weight(), c.weight) << c.name;
        EXPECT_EQ(f.isItalic(), c.italic) << c.name;
        EXPECT_EQ(f.postScriptName(), c.name);  // kept as given, documents read it back
        EXPECT_EQ(f.size(), 9);
    }
    EXPECT_EQ(Font("Helvetica", 12, 700, true).postScriptName(), "Helvetica-BoldOblique");
    EXPECT_EQ(Font("Times", 12).postScriptName(), "Times-Roman");
    EXPECT_EQ(Font("Liberation Sans", 12, 700).postScriptName(), "LiberationSans-Bold");
}

TEST(Font, MetricsOfTheHelveticaStandIn) {
    Font f("Helvetica", 100);
    ASSERT_EQ(f.resolvedFamily(), installed("Helvetica") ? "Helvetica" : "Liberation Sans");
    if (f.resolvedFamily() != "Liberation Sans") GTEST_SKIP();
    // Liberation Sans: ascender 1854, descender 434, cap height 1409, x-height
    // 1082 units of 2048 (the Helvetica/Arial metrics).
    EXPECT_NEAR(f.ascender(), 90.5, 0.2);
    EXPECT_NEAR(f.descender(), -21.2, 0.2);
    EXPECT_NEAR(f.capHeight(), 68.8, 0.3);
    EXPECT_NEAR(f.xHeight(), 52.8, 0.6);
    EXPECT_GE(f.lineHeight(), f.ascender() - f.descender() - 1e-9);
    // Unhinted: everything scales exactly with the size.
    Font small = f.withSize(10);
    EXPECT_NEAR(small.ascender() * 10, f.ascender(), 1e-3);
    EXPECT_NEAR(small.widthOfString("Label 123") * 10, f.widthOfString("Label 123"), 1e-2);
    // Arial/Helvetica digits are all 1139/2048 em wide.
    EXPECT_NEAR(f.widthOfString("0123456789"), 10 * 55.615, 0.05);
}

TEST(Font, WidthsAndAdvancesWithCharacterSpacing) {
    Font f("Helvetica", 12);
    const std::string text = "AVATAR 5€";
    auto advances = f.advancesOfString(text);
    ASSERT_EQ(advances.size(), 9u);  // characters, not bytes
    double sum = 0;
    for (double a : advances) sum += a;
    EXPECT_NEAR(sum, f.widthOfString(text), 1e-3);
    // Spacing is added after every character, the last one included.
    EXPECT_NEAR(f.widthOfString(text, 1.5), f.widthOfString(text) + 9 * 1.5, 0.02);
    auto spaced = f.advancesOfString(text, 1.5);
    EXPECT_NEAR(spaced[8], advances[8] + 1.5, 1e-6);
    EXPECT_EQ(f.widthOfString(""), 0);
}

TEST(Font, GlyphOutlinesSitOnTheBaseline) {
    Font f("Helvetica", 100);
    BezierPath h = f.pathForString("H", {10, 200});
    RectF b = h.bounds();
    EXPECT_NEAR(b.maxY(), 200, 0.01);                  // no descender: ink ends on the baseline
    EXPECT_NEAR(b.minY(), 200 - f.capHeight(), 0.01);  // and rises to the cap height
    EXPECT_GT(b.minX(), 10);
    EXPECT_LT(b.maxX(), 10 + f.widthOfString("H"));
    // A descender goes below the baseline.
    EXPECT_GT(f.pathForString("gp", {0, 200}).bounds().maxY(), 215);
    // Character spacing moves every following glyph.
    RectF plain = f.pathForString("HH", {0, 0}).bounds();
    RectF spaced = f.pathForString("HH", {0, 0}, 10).bounds();
    EXPECT_NEAR(spaced.width - plain.width, 10, 0.01);
    EXPECT_TRUE(f.pathForString("", {0, 0}).isEmpty());
    // The outline is filled with the non-zero rule: the counter of an "O" is a hole.
    BezierPath o = f.pathForString("O", {0, 100});
    RectF ob = o.bounds();
    EXPECT_FALSE(o.contains(ob.center(), WindingRule::NonZero));
    EXPECT_TRUE(o.contains({ob.minX() + 2, ob.midY()}, WindingRule::NonZero));
}

TEST(Font, FirstGlyphOutlineIsInFontSpace) {
    Font f("Helvetica", 100);
    BezierPath h = f.firstGlyphOutline("Hx");  // only the H
    RectF b = h.bounds();
    EXPECT_NEAR(b.minY(), 0, 0.01);  // y grows upward from the baseline
    EXPECT_NEAR(b.maxY(), f.capHeight(), 0.01);
    EXPECT_LT(b.maxX(), f.widthOfString("H"));
    // Turned over, it matches the outline drawn at a baseline.
    BezierPath placed = h.transformed(AffineTransform::scaling(1, -1).translated(10, 200));
    RectF pb = placed.bounds(), expected = f.pathForString("H", {10, 200}).bounds();
    EXPECT_NEAR(pb.x, expected.x, 1e-6);
    EXPECT_NEAR(pb.y, expected.y, 1e-6);
    EXPECT_TRUE(f.firstGlyphOutline(" ").isEmpty());
    EXPECT_TRUE(f.firstGlyphOutline("").isEmpty());
}

TEST(Font, ArchivesAndRefusesNonsense) {
    for (const Font& f : {Font("Helvetica", 12.5, 700, true), Font::withName("TimesNewRomanPS-ItalicMT", 8)}) {
        auto back = unarchive<Font>(archivedData(f));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, f);
        EXPECT_EQ(back->postScriptName(), f.postScriptName());
    }
    ArchiveWriter w("Font");
    w.set("family", "Helvetica");
    w.set("size", -3.0);
    std::string error;
    EXPECT_FALSE(unarchive<Font>(archive_detail::toBytes(std::move(w).result()), &error));
    EXPECT_FALSE(error.empty());
}

TEST(FontPanel, ConvertsFontsWithTheLastChange) {
    FontPanel panel;
    Font bold("Times", 20, 700);
    EXPECT_EQ(panel.convertFont(bold), bold);  // nothing chosen yet
    panel.chooseFamily("Courier");
    EXPECT_EQ(panel.convertFont(bold), Font("Courier", 20, 700));
    panel.chooseSize(9);
    EXPECT_EQ(panel.convertFont(bold), Font("Times", 9, 700));  // only the last change applies
    EXPECT_EQ(panel.selectedFont().family(), "Courier");
    panel.chooseFont(Font("Helvetica", 11));
    EXPECT_EQ(panel.convertFont(bold), Font("Helvetica", 11));
    panel.setSelectedFont(Font("Times", 14), true);
    EXPECT_TRUE(panel.isMultiple());
    EXPECT_EQ(FontPanel::shared().selectedFont().size(), 12);  // the shared panel starts at the user font
}

// Bigger and Smaller step each font from its own size, never below the smallest.
TEST(FontPanel, SizeStepsChangeEachFontByItsOwnSize) {
    FontPanel panel;
    panel.setSelectedFont(Font("Times", 12), false);
    panel.chooseSizeStep(FontPanel::kSizeStep);
    EXPECT_EQ(panel.convertFont(Font("Times", 20, 700)), Font("Times", 21, 700));
    EXPECT_EQ(panel.convertFont(Font("Courier", 9)), Font("Courier", 10));
    EXPECT_EQ(panel.selectedFont().size(), 13);
    panel.chooseSizeStep(-FontPanel::kSizeStep);
    EXPECT_EQ(panel.convertFont(Font("Times", 1.5)).size(), FontPanel::kSmallestSize);
    panel.chooseSizeStep(NAN);  // no step: the change before stays
    EXPECT_EQ(panel.convertFont(Font("Times", 8)).size(), 7);
}
