// Text attributes of a text box: font, colour, kerning, line spacing and
// alignment with their undo steps, and the typing font at an insertion point.

#include "RecordingRectsView.h"

#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/DrawingContext.h"
#include "platform/FontPanel.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

struct TextBox {
    RecordingRectsView view;
    std::unique_ptr<ColorRect> object;
    TextBox() : object(std::make_unique<ColorRect>(RectF{0, 0, 200, 100})) {
        object->setMainView(&view);
        object->setEdit(true);
        object->setFrameBounds({0, 0, 200, 100.5});
        object->setFrameBounds({0, 0, 200, 100});
        view.undo.removeAllActions();
    }
    ~TextBox() { object.reset(); }
    ColorRect& o() { return *object; }
    const AttributedText& text() { return object->textStorage(); }
};

// "aaabbbccc" in three fonts.
AttributedText threeRuns() {
    AttributedText t("aaa", {.font = Font("Helvetica", 10)});
    t.append("bbb", {.font = Font("Times", 12)});
    t.append("ccc", {.font = Font("Courier", 14)});
    return t;
}

}  // namespace

TEST(TextAttributes, ThreeRunsResizedInOneUndoStep) {
    TextBox box;
    box.o().setText(threeRuns());
    const AttributedText before = box.text();
    box.o().setTextSize(Font("Helvetica", 20));
    box.view.endEvent();
    for (std::size_t i : {0u, 4u, 8u}) EXPECT_EQ(box.text().attributesAt(i).font, Font("Helvetica", 20)) << i;
    EXPECT_EQ(box.view.undo.undoCount(), 1u);
    EXPECT_EQ(box.view.undo.undoActionName(), localizedText("Change Text Size"));
    EXPECT_TRUE(box.view.called("changed:Font"));
    ASSERT_TRUE(box.view.undo.undo());
    EXPECT_EQ(box.text(), before);
    ASSERT_TRUE(box.view.undo.redo());
    EXPECT_EQ(box.text().attributesAt(4).font, Font("Helvetica", 20));

    // Outside editing, with the selection after the last character, the last character's font.
    box.view.undo.undo();
    box.o().setSelectedRange({9, 0});
    EXPECT_EQ(box.o().textSize(), Font("Courier", 14));
    box.o().setSelectedRange({4, 0});
    EXPECT_EQ(box.o().textSize(), Font("Times", 12));
}

TEST(TextAttributes, TypingFontAtAnInsertionPoint) {
    TextBox box;
    box.o().setText(threeRuns());
    box.o().setEditable(true);
    box.o().setSelectedRange({4, 0});
    const AttributedText before = box.text();
    box.o().setTextSize(Font("Times", 30));
    EXPECT_EQ(box.text(), before);  // no character changes
    EXPECT_FALSE(box.view.undo.canUndo());
    EXPECT_EQ(box.o().typingAttributes().font, Font("Times", 30));
    EXPECT_EQ(FontPanel::shared().selectedFont(), Font("Times", 30));
    EXPECT_FALSE(box.o().followsFontPanel());

    // The panel keeps the chosen font while the insertion point stays...
    box.o().textEventHandled();
    EXPECT_EQ(FontPanel::shared().selectedFont(), Font("Times", 30));
    EXPECT_TRUE(box.view.called("changed:EditedText"));
    // ... and follows the text again once it moves.
    box.o().setSelectedRange({8, 0});
    box.o().textEventHandled();
    EXPECT_TRUE(box.o().followsFontPanel());
    EXPECT_EQ(box.o().typingFontPosition(), ColorRect::notFound);
    EXPECT_EQ(FontPanel::shared().selectedFont(), Font("Courier", 14));

    // A selection across runs shows as several fonts; setting one changes only the selection.
    box.o().setSelectedRange({2, 3});
    box.o().updateFontPanel();
    EXPECT_TRUE(FontPanel::shared().isMultiple());
    box.o().setTextSize(Font("Helvetica", 8));
    EXPECT_EQ(box.text().attributesAt(1).font, Font("Helvetica", 10));
    EXPECT_EQ(box.text().attributesAt(2).font, Font("Helvetica", 8));
    EXPECT_EQ(box.text().attributesAt(5).font, Font("Times", 12));
}

TEST(TextAttributes, AlignmentCodes) {
    struct Case {
        std::int32_t code;
        TextAlignment alignment;
    };
    const Case cases[] = {{0, TextAlignment::Left},
                          {1, TextAlignment::Right},
                          {2, TextAlignment::Center},
                          {3, TextAlignment::Justified}};
    for (const Case& k : cases) {
        TextBox box;
        box.o().setText(AttributedText("one\ntwo"));
        EXPECT_EQ(box.o().textAlign(), 0);  // natural reads as left
        box.o().setTextAlign(k.code);
        EXPECT_EQ(box.o().textAlign(), k.code);
        for (std::size_t i : {0u, 5u}) EXPECT_EQ(box.text().attributesAt(i).paragraphStyle->alignment, k.alignment);
        EXPECT_EQ(box.view.undo.undoActionName(), localizedText("Set Text Align"));
        EXPECT_TRUE(box.view.called("changed:Alignment"));
        box.view.endEvent();
        box.view.undo.undo();
        EXPECT_EQ(box.o().textAlign(), 0) << k.code;
    }

    // An unknown code changes nothing but leaves a step.
    TextBox box;
    box.o().setText(AttributedText("one"));
    box.o().setTextAlign(2);
    box.view.endEvent();
    const AttributedText centred = box.text();
    box.o().setTextAlign(7);
    box.view.endEvent();
    EXPECT_EQ(box.text(), centred);
    EXPECT_EQ(box.view.undo.undoCount(), 2u);
    EXPECT_EQ(box.view.undo.undoActionName(), localizedText("Set Text Align"));
}

TEST(TextAttributes, CentredTextIsDrawnInTheMiddle) {
    TextBox box;
    box.o().setDrawsFill(false);
    box.o().setText(AttributedText("I", {.font = Font("Helvetica", 40)}));
    box.o().setTextAlign(2);
    auto ctx = DrawingContext::forImage({200, 100});
    box.o().drawFrame(*ctx, box.view.drawingOptions(), {}, false);
    int minX = 200, maxX = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (ctx->pixelAt(x, y)[3] > 128) minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, minX);
    EXPECT_NEAR((minX + maxX) / 2.0, 100, 4);
}

TEST(TextAttributes, LineSpacingOverTwoParagraphs) {
    TextBox box;
    ParagraphStyle style;
    AttributedText t("one\n", {.font = Font("Times", 14), .colour = Colour::deviceRGB(1, 0, 0), .kerning = 1.5,
                               .paragraphStyle = style});
    t.append("two", {.font = Font("Helvetica", 9)});
    box.o().setText(t);
    box.o().setLineSpacing(6);
    for (std::size_t i : {0u, 5u}) {
        TextAttributes a = box.text().attributesAt(i);
        ASSERT_TRUE(a.paragraphStyle) << i;
        EXPECT_EQ(a.paragraphStyle->lineSpacing, 6) << i;
        // The first character's attributes spread over the paragraphs.
        EXPECT_EQ(a.font, Font("Times", 14)) << i;
        EXPECT_EQ(a.colour, Colour::deviceRGB(1, 0, 0)) << i;
        EXPECT_EQ(a.kerning, 1.5) << i;
    }
    EXPECT_FLOAT_EQ(box.o().lineSpacing(), 6);
    EXPECT_EQ(box.view.undo.undoActionName(), localizedText("Change Line Spacing"));
    box.view.endEvent();
    box.view.undo.undo();
    EXPECT_FLOAT_EQ(box.o().lineSpacing(), 0);

    // The second line moves down by the spacing.
    auto lineGap = [&](float spacing) {
        box.o().setLineSpacing(spacing);
        TextLayout layout(box.text(), 180);
        return layout.lines().at(1).baseline - layout.lines().at(0).baseline;
    };
    EXPECT_NEAR(lineGap(6) - lineGap(0), 6, 0.01);

    // Text without a paragraph style keeps its spacing and records nothing.
    TextBox plain;
    plain.o().setText(AttributedText("one\ntwo"));
    plain.o().setLineSpacing(6);
    EXPECT_FALSE(plain.view.undo.canUndo());
    EXPECT_FALSE(plain.text().attributesAt(0).paragraphStyle);
}

TEST(TextAttributes, ColourAndKerningReadings) {
    TextBox box;
    EXPECT_FALSE(box.o().textColor());  // empty text
    EXPECT_EQ(box.o().characterSpacing(), 0);
    box.o().setText(AttributedText("abc"));
    ASSERT_TRUE(box.o().textColor());
    EXPECT_EQ(*box.o().textColor(), Colour::black());
    EXPECT_EQ(box.o().characterSpacing(), 0);

    // A missing colour is missing again after the undo.
    box.o().setTextColor(Colour::deviceRGB(0, 0, 1));
    EXPECT_EQ(box.text().attributesAt(2).colour, Colour::deviceRGB(0, 0, 1));
    EXPECT_EQ(box.view.undo.undoActionName(), localizedText("Change Text Color"));
    box.view.endEvent();
    box.view.undo.undo();
    EXPECT_FALSE(box.text().attributesAt(0).colour);
    EXPECT_EQ(*box.o().textColor(), Colour::black());

    // No kerning: the undo takes the spacing off again, the redo brings it
    // back; with kerning: the old value comes back.
    box.o().setCharacterSpacing(2);
    EXPECT_EQ(box.view.undo.undoActionName(), localizedText("Change Kerning"));
    EXPECT_EQ(box.o().characterSpacing(), 2);
    box.view.endEvent();
    box.view.undo.undo();
    EXPECT_FALSE(box.text().attributesAt(0).kerning);
    box.view.undo.redo();
    EXPECT_EQ(box.o().characterSpacing(), 2);
    box.o().setCharacterSpacing(3);
    EXPECT_EQ(box.view.undo.undoActionName(), localizedText("Change Kerning"));
    box.view.endEvent();
    box.view.undo.undo();
    EXPECT_EQ(box.o().characterSpacing(), 2);

    // While editing, the reading at an insertion point at the end uses the last character.
    box.o().setEditable(true);
    box.o().setSelectedRange({3, 0});
    EXPECT_EQ(box.o().characterSpacing(), 2);
    EXPECT_FALSE(box.o().textColor());

    // With "useCMYK" a missing colour reads as CMYK black.
    Settings::standard().setBool(true, "useCMYK");
    TextBox cmyk;
    cmyk.o().setText(AttributedText("abc"));
    std::optional<Colour> c = cmyk.o().textColor();
    Settings::standard().removeObjectForKey("useCMYK");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->model(), ColourModel::CMYK);
    EXPECT_EQ(c->component(3), 1);
}

// Each attribute change, over runs that differ (one carries no font, colour,
// kerning or paragraph style), is undone to exactly the text it changed and
// redone to exactly the text it made: outside editing, and while editing with
// the selection moved elsewhere before the undo.
TEST(TextAttributes, AnUndoGivesBackExactlyTheAttributesTheTextHad) {
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    centred.lineSpacing = 2;
    AttributedText mixed("aa", {.font = Font("Times", 10), .colour = Colour::deviceRGB(1, 0, 0), .kerning = 1,
                                .paragraphStyle = ParagraphStyle{}});
    mixed.append("bb", {});
    mixed.append("\ncc", {.font = Font("Courier", 14), .kerning = 3, .paragraphStyle = centred});

    struct Case {
        const char* name;
        std::function<void(ColorRect&)> change;
        const char* stepName;
    };
    const Case cases[] = {
        {"size", [](ColorRect& o) { o.setTextSize(Font("Helvetica", 20)); }, "Change Text Size"},
        {"colour", [](ColorRect& o) { o.setTextColor(Colour::deviceRGB(0, 0, 1)); }, "Change Text Color"},
        {"kerning", [](ColorRect& o) { o.setCharacterSpacing(5); }, "Change Kerning"},
        {"line spacing", [](ColorRect& o) { o.setLineSpacing(4); }, "Change Line Spacing"},
        {"alignment", [](ColorRect& o) { o.setTextAlign(3); }, "Set Text Align"},
    };
    for (const Case& c : cases) {
        for (bool editing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (editing ? ", editing" : ""));
            TextBox box;
            box.o().setText(mixed);
            if (editing) {
                box.o().setEditable(true);
                box.o().setSelectedRange({1, 4});  // "abb\n"
            }
            c.change(box.o());
            box.view.endEvent();
            const AttributedText changed = box.text();
            EXPECT_FALSE(changed == mixed);
            EXPECT_EQ(box.view.undo.undoActionName(), localizedText(c.stepName));
            if (editing) box.o().setSelectedRange({6, 0});
            EXPECT_TRUE(box.view.undo.undo());
            EXPECT_TRUE(box.text() == mixed) << "undone";
            EXPECT_TRUE(box.view.undo.redo());
            EXPECT_TRUE(box.text() == changed) << "redone";
            EXPECT_TRUE(box.view.undo.undo());
            EXPECT_TRUE(box.text() == mixed) << "undone again";
        }
    }
}

// The kerning stepper reaches 2^63 points. Saved and opened again, the text
// must stay: the spacing is kept within the limit a text holds, when it is
// set and when a file written by an earlier version (which kept any spacing)
// is read.
TEST(TextAttributes, AKerningAtTheSteppersTopIsKeptWithinTheLimitAndTheTextOpensAgain) {
    const double top = 9.223372036854775808e18;
    TextBox box;
    box.o().setText(AttributedText("5"));
    box.o().setCharacterSpacing(static_cast<float>(top));
    EXPECT_EQ(box.o().characterSpacing(), TextAttributes::kKerningLimit);
    box.o().setCharacterSpacing(static_cast<float>(-top));
    EXPECT_EQ(box.o().characterSpacing(), -TextAttributes::kKerningLimit);

    // Written, read back and written again: the same text.
    const PropertyList written = box.o().propertyListRepresentation();
    auto back = ColorRect::graphicWithPropertyListRepresentation(written, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->textStorage().string(), "5");
    EXPECT_EQ(back->propertyListRepresentation(), written);

    // An earlier file's spacing of 2^63 and a spacing that is not a number.
    for (double kerning : {top, -top, std::numeric_limits<double>::quiet_NaN()}) {
        TextBox earlier;
        earlier.o().setText(AttributedText("5", {.kerning = kerning}));
        auto read = ColorRect::graphicWithPropertyListRepresentation(earlier.o().propertyListRepresentation(), nullptr);
        ASSERT_TRUE(read) << kerning;
        if (std::isnan(kerning)) continue;  // refused as before: nothing a person can type
        EXPECT_EQ(read->textStorage().string(), "5") << kerning;
        EXPECT_EQ(read->characterSpacing(), std::copysign(TextAttributes::kKerningLimit, kerning));
    }
}
