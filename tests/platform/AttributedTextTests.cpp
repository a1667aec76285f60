#include "platform/AttributedText.h"
#include "platform/DrawingContext.h"

#include <cctype>
#include <gtest/gtest.h>

#include <glib.h>


#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace {

const Font kBody("Helvetica", 12);

AttributedText aligned(std::string_view text, TextAlignment a, double lineSpacing = 0) {
    ParagraphStyle p;
    p.alignment = a;
    p.lineSpacing = lineSpacing;
    return AttributedText(text, {.font = kBody, .paragraphStyle = p});
}

}  // namespace

TEST(AttributedText, RunsFollowEdits) {
    AttributedText t("Grüße, Welt", {.font = kBody});
    EXPECT_EQ(t.length(), 11u);
    t.setColour(Colour::deviceRGB(1, 0, 0), {2, 3});  // "üße"
    TextRange run;
    TextAttributes a = t.attributesAt(3, &run);
    EXPECT_EQ(run, (TextRange{2, 3}));
    EXPECT_EQ(a.colour, Colour::deviceRGB(1, 0, 0));
    EXPECT_EQ(a.font, kBody);
    EXPECT_EQ(t.runs().size(), 3u);
    EXPECT_EQ(t.substringText(run), "üße");
    // Inserted text takes the attributes of the character before it.
    t.replaceCharacters({5, 0}, "n");
    EXPECT_EQ(t.string(), "Grüßen, Welt");
    EXPECT_EQ(t.attributesAt(5).colour, Colour::deviceRGB(1, 0, 0));
    // Replaced text takes those of the first replaced character.
    t.replaceCharacters({0, 2}, "Fr");
    EXPECT_FALSE(t.attributesAt(0).colour);
    // Setting the same attributes again merges the runs.
    t.setColour(Colour::deviceRGB(1, 0, 0), {0, t.length()});
    EXPECT_EQ(t.runs().size(), 1u);
    // Ranges past the end are clamped, never written past the text.
    t.setKerning(2, {10, 100});
    EXPECT_EQ(t.attributesAt(t.length() - 1).kerning, 2.0);
    EXPECT_FALSE(t.attributesAt(t.length()).font);
}

TEST(AttributedText, InvalidUtf8IsRepairedOnTheWayIn) {
    AttributedText t(std::string_view("ab\xff\xfe\xc3", 5), {.font = kBody});
    EXPECT_TRUE(g_utf8_validate(t.string().data(), static_cast<gssize>(t.string().size()), nullptr));
    EXPECT_EQ(t.length(), static_cast<std::size_t>(g_utf8_strlen(t.string().c_str(), -1)));
    t.replaceCharacters({1, 0}, std::string_view("\xe2\x82", 2));  // a cut-off euro sign
    EXPECT_TRUE(g_utf8_validate(t.string().data(), static_cast<gssize>(t.string().size()), nullptr));
    TextLayout layout(t, 100);
    EXPECT_EQ(layout.lines().size(), 1u);
}

TEST(AttributedText, ParagraphRanges) {
    AttributedText t("one\ntwo\n\nfour");
    struct Case {
        TextRange in, out;
    } cases[] = {
        {{0, 0}, {0, 4}},  {{5, 0}, {4, 4}},   {{2, 4}, {0, 8}},
        {{8, 0}, {8, 1}},  {{9, 2}, {9, 4}},   {{3, 0}, {0, 4}},  // at the line break itself
        {{13, 0}, {9, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.paragraphRange(c.in), c.out) << c.in.location << "+" << c.in.length;
}

TEST(TextLayout, AlignsLinesInTheContainer) {
    const double width = 300;
    double w = kBody.widthOfString("Short line");
    struct Case {
        TextAlignment alignment;
        double x;
    } cases[] = {
        {TextAlignment::Left, 0},
        {TextAlignment::Natural, 0},
        {TextAlignment::Right, width - w},
        {TextAlignment::Center, (width - w) / 2},
    };
    for (const auto& c : cases) {
        TextLayout layout(aligned("Short line", c.alignment), width);
        ASSERT_EQ(layout.lines().size(), 1u);
        EXPECT_NEAR(layout.lines()[0].rect.x, c.x, 0.01) << int(c.alignment);
        EXPECT_NEAR(layout.lines()[0].rect.width, w, 0.01);
    }
    // Padding keeps lines off both sides of the container.
    TextLayout padded(aligned("Short line", TextAlignment::Right), width, 5);
    EXPECT_NEAR(padded.lines()[0].rect.maxX(), width - 5, 0.01);
    EXPECT_NEAR(TextLayout(aligned("Short line", TextAlignment::Left), width, 5).lines()[0].rect.x, 5, 0.01);

    // Justified: every line but the last fills the width.
    TextLayout justified(aligned("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor",
                                 TextAlignment::Justified),
                         200);
    ASSERT_GE(justified.lines().size(), 2u);
    EXPECT_NEAR(justified.lines()[0].rect.width, 200, 0.5);
    EXPECT_LT(justified.lines().back().rect.width, 195);
}

TEST(TextLayout, LineSpacingIsAddedBetweenLines) {
    for (const char* text : {"first\nsecond\nthird", "a wrapped paragraph that needs three lines of text here"}) {
        TextLayout plain(aligned(text, TextAlignment::Left), 150);
        TextLayout spaced(aligned(text, TextAlignment::Left, 6), 150);
        ASSERT_EQ(plain.lines().size(), 3u) << text;
        ASSERT_EQ(spaced.lines().size(), 3u) << text;
        EXPECT_NEAR(spaced.size().height - plain.size().height, 2 * 6, 0.01) << text;
        EXPECT_NEAR(spaced.lines()[2].baseline - spaced.lines()[1].baseline,
                    plain.lines()[2].baseline - plain.lines()[1].baseline + 6, 0.01);
    }
    // Baselines: the first one ascender below the top, the next one line
    // height further (the font's leading included).
    TextLayout one(aligned("Hg", TextAlignment::Left), 0);
    EXPECT_NEAR(one.lines()[0].baseline, kBody.ascender(), 0.01);
    EXPECT_NEAR(one.size().height, kBody.lineHeight(), 0.01);
    TextLayout two(aligned("Hg\nHg", TextAlignment::Left), 0);
    EXPECT_NEAR(two.lines()[1].baseline - two.lines()[0].baseline, kBody.lineHeight(), 0.01);
    TextLayout wrapped(aligned("Hg Hg", TextAlignment::Left), 20);
    ASSERT_EQ(wrapped.lines().size(), 2u);
    EXPECT_NEAR(wrapped.lines()[1].baseline - wrapped.lines()[0].baseline, kBody.lineHeight(), 0.01);
    EXPECT_TRUE(one.hasGlyphs());
    EXPECT_FALSE(TextLayout(AttributedText(""), 100).hasGlyphs());
}

TEST(TextLayout, DrawsIntoTheBoxWithItsColours) {
    auto ctx = DrawingContext::forImage({200, 60}, 72);
    ctx->setRecording(true);
    AttributedText t("MMMM", {.font = Font("Helvetica", 40), .colour = Colour::deviceRGB(0, 0, 1)});
    ParagraphStyle right;
    right.alignment = TextAlignment::Right;
    t.setParagraphStyle(right, {0, 4});
    drawText(*ctx, t, {0, 0, 200, 60});
    ASSERT_EQ(ctx->recording().size(), 1u);
    EXPECT_EQ(ctx->recording()[0].text, "MMMM");
    EXPECT_NEAR(ctx->recording()[0].bounds.maxX(), 200, 0.5);
    // Ink on the right, nothing on the left; blue.
    EXPECT_EQ(ctx->pixelAt(10, 25)[3], 0);
    auto ink = ctx->pixelAt(195, 25);  // the right stem of the last M
    EXPECT_EQ(ink[3], 255);
    EXPECT_EQ(ink[2], 255);
    EXPECT_EQ(ink[0], 0);
}

TEST(AttributedText, ArchivesWithItsRuns) {
    AttributedText t("Label\nline two", {.font = kBody});
    t.setColour(Colour::deviceCMYK(0, 0, 0, 1, 0.5), {0, 5});
    t.setKerning(1.25, {2, 3});
    t.setParagraphStyle({TextAlignment::Center, 3, 1}, {0, t.length()});
    auto back = unarchive<AttributedText>(archivedData(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
    EXPECT_EQ(unarchive<Colour>(archivedData(Colour::calibratedWhite(0.7, 0.5))), Colour::calibratedWhite(0.7, 0.5));

    // Runs that do not cover the text exactly are refused.
    ArchiveWriter w("AttributedText");
    w.set("string", "abc");
    ArchiveWriter run("TextRun");
    run.set("length", std::int64_t(5));
    w.set("runs", PropertyList(PlistArray{std::move(run).result()}));
    std::string error;
    EXPECT_FALSE(unarchive<AttributedText>(archive_detail::toBytes(std::move(w).result()), &error));
    EXPECT_FALSE(error.empty());
    // A colour with the wrong number of components is refused.
    ArchiveWriter c("Color");
    c.set("model", "rgb");
    c.set("space", "device");
    c.set("components", PropertyList::makeArray({0.5}));
    EXPECT_FALSE(unarchive<Colour>(archive_detail::toBytes(std::move(c).result())));
}

TEST(TextLayout, CentredTextReadsBackFromPdf) {
    std::vector<char> bytes;
    {
        auto pdf = DrawingContext::forPDF([&](const unsigned char* d, std::size_t n) {
            bytes.insert(bytes.end(), d, d + n);
            return true;
        }, {300, 100});
        drawString(*pdf, "Centred text", Font("Times", 18), Colour::black(), {0, 20, 300, 40}, TextAlignment::Center);
    }
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    ASSERT_TRUE(doc);
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    EXPECT_NE(page->text().to_latin1().find("Centred text"), std::string::npos);
    auto boxes = page->text_list();
    ASSERT_EQ(boxes.size(), 2u);
    double left = boxes.front().bbox().left(), right = boxes.back().bbox().right();
    EXPECT_NEAR((left + right) / 2, 150, 1.5);
}

// A word wider than its box breaks between characters, each line within the
// box and holding every character that fits: a hyphen inserted at the break
// would take room of its own and end the line early. What is drawn is the
// word's own characters (read back from a PDF; poppler's text cannot show an
// inserted hyphen, whose glyph belongs to the broken character, so the line
// ends are what catch it).
TEST(TextLayout, AWordBrokenAtTheBoxEdgeGetsNoHyphen) {
    struct Case {
        const char* text;
        double width;  // points, narrower than the word
    };
    const Case cases[] = {{"Boxing", 22}, {"Stripwise", 25}, {"Warehouseshelving", 40}};
    auto widthOf = [](const std::string& text) {
        return TextLayout(AttributedText(text, {.font = kBody}), 0).size().width;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const TextLayout layout(AttributedText(text, {.font = kBody}), c.width);
        ASSERT_GT(layout.lines().size(), 1u);  // it did break
        for (std::size_t i = 0; i < layout.lines().size(); ++i) {
            const TextRange r = layout.lines()[i].range;
            EXPECT_LE(widthOf(text.substr(r.location, r.length)), c.width) << "line " << i;
            if (i + 1 < layout.lines().size()) {
                EXPECT_GT(widthOf(text.substr(r.location, r.length + 1)), c.width) << "line " << i << " ends early";
            }
        }
        std::vector<char> bytes;
        {
            auto pdf = DrawingContext::forPDF([&](const unsigned char* d, std::size_t n) {
                bytes.insert(bytes.end(), d, d + n);
                return true;
            }, {200, 200});
            layout.draw(*pdf, {10, 10});
        }
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
        ASSERT_TRUE(doc);
        std::unique_ptr<poppler::page> page(doc->create_page(0));
        std::string drawn;
        for (char ch : page->text().to_latin1())
            if (!std::isspace(static_cast<unsigned char>(ch))) drawn += ch;
        EXPECT_EQ(drawn, text);
    }
}
