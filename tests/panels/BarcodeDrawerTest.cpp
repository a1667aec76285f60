// The barcode pane: the controls each symbology offers, the ISBN menu, the
// dimension ranges, the counter check, the data file's pieces, reloading from
// the selection and writing only the changed field into each object's own
// record.

#include "DrawerPaneFixture.h"

#include "barcodeengine/BarcodeTypes.h"
#include "localisation/Language.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using B = BarcodeDrawerControl;

// The titles come out in item order, so a comparison with a literal list checks the order of the
// menu as well as its entries.
std::vector<std::string> titles(const PaneControlState& popUp) {
    std::vector<std::string> t;
    for (const PaneMenuItem& i : popUp.items) t.push_back(i.title);
    return t;
}

// The controls each type offers besides the symbology pop-up and the data field.
std::set<int> expectedExtras(int type) {
    // Keys are barcode type numbers, values are control tags as drawerTag gives them. Tag 30
    // stands only in the rows of 13 and 21, the same two types for which the pane must not hide
    // ISBNFormat. Type 5 has a single extra and still takes no data.
    static const std::map<int, std::set<int>> extras = {
        {5, {5}},
        {6, {3, 4, 5, 7, 9, 12, 13, 14}},
        {7, {3, 4, 5, 6, 7, 10, 11, 13, 14}},
        {8, {3, 4, 5, 7, 9, 11, 13, 14}},
        {9, {3, 4, 5, 7, 8, 9, 13, 14}},
        {10, {3, 4, 5, 7, 8, 9, 13, 14}},
        {11, {3, 4, 5, 7, 13, 14}},
        {12, {3, 4, 5, 7, 13, 14}},
        {13, {3, 4, 5, 6, 7, 13, 14, 30}},
        {14, {3, 4, 5, 7, 13, 14}},
        {15, {3, 4, 5, 7, 11, 13, 14}},
        {16, {3, 4, 5, 7, 9, 13, 14}},
        {17, {3, 4, 5, 7, 9, 11, 13, 14}},
        {18, {3, 4, 5, 7, 9, 11, 13, 14}},
        {19, {3, 4, 5, 7, 9, 11, 13, 14}},
        {21, {3, 4, 5, 6, 7, 13, 14, 30}},
    };
    // A type without a row, such as 2, yields the empty set: every flagged control is then
    // expected off, apart from the symbology pop-up and, where the type takes data, the data
    // field.
    auto it = extras.find(type);
    return it == extras.end() ? std::set<int>{} : it->second;
}

// The controls whose enabling the type decides.
constexpr B kFlagged[] = {B::Data, B::BarType, B::BarWidth, B::WidthAdjust, B::BarHeight, B::GapOrAttachment,
                          B::HRT, B::SSymbol, B::ESymbol, B::PrintChChar, B::CheckSymb, B::Bearers,
                          B::BarWidthStepper, B::WidthAdjustStepper, B::ISBNFormat, B::BarHeightStepper};

TEST(BarcodeDrawerFlags, EveryTypeWithAndWithoutTheSequence) {
    for (int type = kFirstBarType; type <= kLastBarType; ++type) {
        SCOPED_TRACE(type);
        const std::set<int> extras = expectedExtras(type);
        // Types 2 to 5 take no typed data. This is kept apart from the table because the data
        // field also depends on the sequence, which the table knows nothing of.
        const bool takesData = type < 2 || type > 5;
        // The sequence may change the data field's flag and no other. For type 6 the field is on
        // without it and off with it, while the eight extras stay on in both rounds.
        for (bool sequence : {false, true}) {
            const BarcodeDrawerFlags flags = barcodeDrawerFlags(type, sequence);
            for (B c : kFlagged) {
                // The table has no 55, so the control with that tag is looked up under 5 and has
                // to be enabled together with it. Without this mapping it would be expected off
                // for every type.
                const int tag = drawerTag(c) == 55 ? 5 : drawerTag(c);
                const bool expected = tag == 2 || (tag == 1 ? takesData && !sequence : extras.count(tag) > 0);
                // Flags are stored by barcodeDrawerFlagIndex, not by tag; the tag in the message
                // only tells which control failed.
                EXPECT_EQ(flags[static_cast<std::size_t>(barcodeDrawerFlagIndex(c))], expected) << drawerTag(c);
            }
        }
    }
}

// The same rules through the pane, choosing every type in turn for a barcode
// with its text on: the controls the type offers are enabled, no others.
TEST_F(DrawerPaneFixture, ChoosingEachTypeEnablesItsControls) {
    // The text has to be on before the walk through the types, because the start and stop symbol
    // options are disabled while HRT is 0 and the table lists them as enabled. The record is
    // edited in a local copy, so it reaches the barcode only through setBarInfo, and that comes
    // before select so that the pane loads it.
    auto b = barcode(kCode128B, "12345");
    TBarInfo r = b->getBarInfo();
    r.HRT = 1;
    b->setBarInfo(r);
    select({b});
    for (int type = kFirstBarType; type <= kLastBarType; ++type) {
        SCOPED_TRACE(type);
        // One barcode passes through all types without being rebuilt, so a control left enabled by
        // the type before shows up as a failure here.
        pane().takeTag(B::BarType, type);
        EXPECT_EQ(b->barType(), type);
        const std::set<int> extras = expectedExtras(type);
        for (B c : kFlagged) {
            const int tag = drawerTag(c) == 55 ? 5 : drawerTag(c);
            // The numbering is not switched on in this test, so the data field depends on the type
            // alone.
            const bool expected = tag == 2 || (tag == 1 ? type < 2 || type > 5 : extras.count(tag) > 0);
            EXPECT_EQ(shown(c).enabled, expected) << drawerTag(c);
        }
        EXPECT_EQ(shown(B::ISBNFormat).hidden, type != 13 && type != 21);
        // Numbering is narrower than typed data: besides types 2 to 5 it also excludes anything
        // below 1.
        EXPECT_EQ(shown(B::Sequence).enabled, type == 1 || type >= 6);
    }
}

TEST_F(DrawerPaneFixture, TheTextOptionsGoWithTheText) {
    auto b = barcode(kUPCA, "01234567890");
    TBarInfo r = b->getBarInfo();
    r.HRT = 0;
    b->setBarInfo(r);
    select({b});
    ASSERT_EQ(shown(B::HRT).state, 0);
    EXPECT_FALSE(shown(B::SSymbol).enabled);
    // One press has two effects: it writes HRT into the barcode's record and enables the options
    // that depend on it, with no new selection needed.
    pane().toggle(B::HRT);
    EXPECT_EQ(b->barInfo().HRT, 1);
    EXPECT_TRUE(shown(B::SSymbol).enabled);
    EXPECT_TRUE(shown(B::ESymbol).enabled);
    EXPECT_FALSE(shown(B::PrintChChar).enabled) << "UPC-A has no start and stop characters to show";
}

TEST_F(DrawerPaneFixture, ISBNTakesTwoPrefixesAndCode39ItsGapsBack) {
    auto b = barcode(kCode128B, "978030640615");
    select({b});
    pane().takeTag(B::BarType, kISBN);
    // GapOrAttachment is one control with two menus. For ISBN it offers the two prefixes and
    // writes attachment; for Code 39 it offers five gaps and writes chargap. The label has to
    // change along with the items.
    EXPECT_EQ(titles(shown(B::GapOrAttachment)), (std::vector<std::string>{"978", "979"}));
    EXPECT_FALSE(shown(B::ISBNFormat).hidden);
    EXPECT_TRUE(shown(B::ISBNFormat).enabled);
    EXPECT_EQ(shown(B::GapLabel).text, "Attachment:");
    // The prefix pop-up writes the attachment.
    pane().takeTag(B::GapOrAttachment, 2);
    EXPECT_EQ(b->barInfo().attachment, 2);
    pane().takeTag(B::ISBNFormat, 4);
    EXPECT_EQ(b->barInfo().isbnFormat, 4);

    pane().takeTag(B::BarType, kCode39);
    EXPECT_EQ(titles(shown(B::GapOrAttachment)), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(shown(B::GapLabel).text, "Char Gap:");
    EXPECT_TRUE(shown(B::ISBNFormat).hidden);
    pane().takeTag(B::GapOrAttachment, 3);
    EXPECT_DOUBLE_EQ(b->barInfo().chargap, 3);
    // The prefix chosen earlier must survive: a write that filled both fields from the shared
    // control would have left 3 here.
    EXPECT_EQ(b->barInfo().attachment, 2) << "the gap is not the prefix";
}

TEST_F(DrawerPaneFixture, WidthsKeepToTheirRanges) {
    auto b = barcode(kCode128B, "A1");
    select({b});

    // The range is enforced when editing ends, not at each key. Since 8 is the lower limit, a
    // clamp while typing would turn the first digit of 10 into 8. At the end 60 becomes 50 in the
    // field, the stepper and the record alike.
    pane().controlTextDidEndEditing(B::BarWidth, "60");
    EXPECT_EQ(shown(B::BarWidth).text, "50");
    EXPECT_DOUBLE_EQ(shown(B::BarWidthStepper).value, 50);
    EXPECT_DOUBLE_EQ(b->barInfo().barW, 50);

    // Typed, a width applies as it stands; choosing the type again brings it into range.
    pane().controlTextDidChange(B::BarWidth, "5");
    EXPECT_DOUBLE_EQ(b->barInfo().barW, 5);
    pane().takeTag(B::BarType, kCode128B);
    EXPECT_EQ(shown(B::BarWidth).text, "8");
    EXPECT_DOUBLE_EQ(b->barInfo().barW, 8);

    pane().controlTextDidEndEditing(B::BarWidth, "10");
    // At bar width 10 the adjustment runs from -5 to 0. The stepper's limits and the clamp on
    // typed text must agree, so -9 ends as -5 both in the field and in the record.
    EXPECT_DOUBLE_EQ(shown(B::WidthAdjustStepper).minimum, -5);
    EXPECT_DOUBLE_EQ(shown(B::WidthAdjustStepper).maximum, 0);
    pane().controlTextDidEndEditing(B::WidthAdjust, "-9");
    EXPECT_EQ(shown(B::WidthAdjust).text, "-5");
    EXPECT_DOUBLE_EQ(b->barInfo().widthAdjust, -5);

    // Text that is no number changes nothing; the field shows its value again.
    undo.removeAllActions();
    pane().controlTextDidChange(B::BarWidth, "1x");
    pane().controlTextDidEndEditing(B::BarWidth, "1x");
    // "1x" must not be read as 1. The undo list was emptied beforehand, so a count of 0 shows that
    // neither the keystroke nor the end of editing wrote anything.
    EXPECT_EQ(shown(B::BarWidth).text, "10");
    EXPECT_DOUBLE_EQ(b->barInfo().barW, 10);
    EXPECT_EQ(undo.undoCount(), 0u);

    // The height in the unit: 1 inch typed in centimetres.
    view->setMeasure(MeasurementUnit::displayName(UnitKind::Centimeters));
    // Selecting again makes the pane take up the view's new unit before the height is typed.
    select({b});
    pane().controlTextDidEndEditing(B::BarHeight, "2.54");
    // The record holds inches whatever the pane shows: 2.54 cm / 2.54 = 1. The conversion is done
    // in floating point, hence the tolerance.
    EXPECT_NEAR(b->barInfo().barH, 1, 1e-6);
    // The shown text is converted, 1 inch × 72 = 72.000 points, and the stepper's maximum has to
    // move to the new unit too, or it would limit points by the range of centimetres.
    drawers->convertFieldsToUnit(UnitKind::Points);
    EXPECT_EQ(shown(B::BarHeight).text, "72.000");
    EXPECT_DOUBLE_EQ(shown(B::BarHeightStepper).maximum, MeasurementUnit::stepperRange(UnitKind::Points).maximum);
}

// Each barcode keeps its own data and type when another control changes;
// the pane shows the first selected barcode.
TEST_F(DrawerPaneFixture, OneControlWritesOneFieldIntoEachBarcode) {
    auto first = barcode(kCode128B, "FIRST");
    auto second = barcode(kCode39, "SECOND");
    // The two check flags start out different on purpose. Only then does the toggle below tell
    // writing one new value into both, which gives 1 and 1, from flipping each one, which would
    // give 1 and 0.
    for (auto [b, check] : {std::pair{first, 0}, std::pair{second, 1}}) {
        TBarInfo r = b->getBarInfo();
        r.CheckSymb = static_cast<std::uint8_t>(check);
        b->setBarInfo(r);
    }
    // The pane follows the order of the selection, not the order of creation. The second select
    // puts first back in the lead, so the toggle starts from its 0.
    select({second, first});
    EXPECT_EQ(shown(B::BarType).state, kCode39);
    EXPECT_EQ(shown(B::Data).text, "SECOND");
    select({first, second});
    EXPECT_EQ(shown(B::BarType).state, kCode128B);
    EXPECT_EQ(shown(B::Data).text, "FIRST");

    // The pane writes the single field into each record. Copying the whole record of the first
    // barcode would also give the second one type Code 128 and the data "FIRST". Both writes
    // together count as one undo step.
    pane().toggle(B::CheckSymb);
    endEvent();
    EXPECT_EQ(first->barInfo().CheckSymb, 1);
    EXPECT_EQ(second->barInfo().CheckSymb, 1);
    EXPECT_EQ(first->barInfo().type, kCode128B);
    EXPECT_EQ(second->barInfo().type, kCode39);
    EXPECT_EQ(second->barInfo().data(), "SECOND");
    EXPECT_EQ(undo.undoCount(), 1u);

    pane().controlTextDidChange(B::Data, "BOTH");
    EXPECT_EQ(first->barInfo().data(), "BOTH");
    EXPECT_EQ(second->barInfo().data(), "BOTH");
    EXPECT_EQ(second->barInfo().type, kCode39);

    view->undo();
    EXPECT_EQ(first->barInfo().data(), "FIRST");
    EXPECT_EQ(shown(B::Data).text, "FIRST") << "Undo reloads the pane";
}

TEST_F(DrawerPaneFixture, NothingSelectedDisablesEveryControlButTheSymbologyPopUp) {
    select({});
    // The loop runs over the pane's own control table, so a control added there is checked without
    // a change here.
    for (const PaneControlInfo& info : barcodeDrawerControls())
        EXPECT_EQ(pane().control(static_cast<B>(info.tag)).enabled, info.tag == drawerTag(B::BarType)) << info.tag;
    // A plain object numbers but has no barcode record: a type chosen goes
    // nowhere and enables nothing else, whatever the type.
    GraphicPtr plain = add({10, 10, 40, 20});
    select({plain});
    EXPECT_TRUE(shown(B::BarType).enabled);
    EXPECT_FALSE(shown(B::Data).enabled);
    EXPECT_TRUE(shown(B::Sequence).enabled);
    // The three types differ in what a barcode would get: Code 39 has many extras, 2 has none and
    // no numbering, and the ISBN type has the format menu. With a plain object none of this may
    // show, and Sequence stays on even for 2. The int{} casts give the braced list the single
    // element type the loop needs.
    for (int type : {int{kCode39}, 2, int{kISBNBothTexts}}) {
        pane().takeTag(B::BarType, type);
        EXPECT_EQ(shown(B::BarType).state, type);
        EXPECT_TRUE(shown(B::BarType).enabled);
        for (B c : {B::Data, B::BarWidth, B::HRT, B::GapOrAttachment, B::ISBNFormat})
            EXPECT_FALSE(shown(c).enabled) << type << " " << drawerTag(c);
        EXPECT_TRUE(shown(B::Sequence).enabled) << type;
    }
    // Choosing a type with no barcode selected changes the pop-up only; the document must not
    // count as edited.
    EXPECT_FALSE(view->isChanged());
    // A barcode selected after it: the pane shows its type.
    auto b = barcode(kCode128B, "A1");
    select({b});
    EXPECT_EQ(shown(B::BarType).state, kCode128B);
    EXPECT_TRUE(shown(B::Data).enabled);
}

// Data typed key by key renumbers the barcode from its last digits; the
// pane's numbering follows at every step, so that the counter typed last
// gives in the data field what the label prints.
TEST_F(DrawerPaneFixture, TheSequenceControlsShowTheNumberingOfTheSelectedBarcode) {
    auto b = barcode(kCode128B, "A1");
    select({b});
    // Sends what real typing sends: one change per character with the text so far, then the end of
    // editing. "STRIP-42" gives eight changes, from "S" to the full text. The cut is by bytes, so
    // use ASCII text only.
    auto typeInto = [&](B field, const std::string& text) {
        for (std::size_t n = 1; n <= text.size(); ++n) pane().controlTextDidChange(field, text.substr(0, n));
        pane().controlTextDidEndEditing(field, text);
        endEvent();
    };
    // Reads the barcode anew at each call, at the view's current sequence index, so it can be
    // compared with the data field after every step.
    auto labelPrints = [&] { return b->recordAt(view->sequenceIndex()).data(); };

    pane().takeTag(B::BarType, kCode39);
    typeInto(B::Data, "STRIP-42");
    // The switch has not been pressed yet, but the prefix field must already follow the numbering
    // derived from the typed data.
    EXPECT_EQ(shown(B::Prefix).text, b->getSequence().prefix());
    pane().takeTag(B::BarType, kISBNBothTexts);
    typeInto(B::Data, "030640615");
    pane().takeTag(B::BarType, kCode39);
    EXPECT_EQ(shown(B::Data).text, "030640615");
    pane().toggle(B::Sequence);
    ASSERT_TRUE(b->getSequence().isPresent());
    EXPECT_EQ(shown(B::Prefix).text, b->getSequence().prefix());
    EXPECT_EQ(shown(B::Counter).text, b->getSequence().counter());
    EXPECT_EQ(shown(B::Data).text, labelPrints());

    typeInto(B::Counter, "0042");
    EXPECT_EQ(b->getSequence().counter(), "0042");
    EXPECT_EQ(shown(B::Prefix).text, b->getSequence().prefix());
    EXPECT_EQ(shown(B::Data).text, labelPrints());
    // The counter is text, so its leading zeros reach the label; with no postamble typed, the data
    // is just prefix and counter joined.
    EXPECT_EQ(labelPrints(), b->getSequence().prefix() + "0042");

    // Undo reloads every control from the barcode as it was.
    view->undo();
    EXPECT_EQ(shown(B::Counter).text, b->getSequence().counter());
    EXPECT_EQ(shown(B::Data).text, labelPrints());
}

TEST_F(DrawerPaneFixture, TheSequenceSwitchShowsTheNumbering) {
    auto b = barcode(kCode128B, "A1");
    select({b});
    EXPECT_TRUE(shown(B::Data).enabled);
    EXPECT_TRUE(shown(B::SequenceTabs).hidden);
    pane().toggle(B::Sequence);
    endEvent();
    EXPECT_TRUE(b->getSequence().isPresent());
    // While numbering is on, the data field shows a composed text and can't be typed into.
    EXPECT_FALSE(shown(B::Data).enabled);
    EXPECT_FALSE(shown(B::SequenceTabs).hidden);
    EXPECT_FALSE(shown(B::Prefix).hidden);
    EXPECT_FALSE(shown(B::TextOnly).hidden);
    // The order makes the text-only switch go both ways: shown for Code 128, hidden for Data
    // Matrix, shown for the next two, hidden again for Japan Post.
    for (auto [type, textOnly] : {std::pair{kDataMatrix, false}, std::pair{kISBNBothTexts, true},
                                  std::pair{kITF14Bearer, true}, std::pair{kJapanPost, false}}) {
        pane().takeTag(B::BarType, type);
        EXPECT_EQ(shown(B::TextOnly).hidden, !textOnly) << type;
    }
    pane().toggle(B::Sequence);
    EXPECT_TRUE(shown(B::SequenceTabs).hidden);
    EXPECT_TRUE(shown(B::TextOnly).hidden);
}

TEST_F(DrawerPaneFixture, TheCounterTakesDigitsOnlyWhileTyped) {
    auto b = barcode(kCode128B, "A1");
    select({b});
    pane().toggle(B::Sequence);
    pane().controlTextDidChange(B::Prefix, "AB");
    pane().controlTextDidChange(B::Postamble, "-X");
    // Whatever counter the switch left is remembered, so that a refused entry can be shown to have
    // changed nothing.
    const std::string counter = b->getSequence().counter();

    // One letter refuses the whole text: the host beeps, the barcode keeps its counter, and "12"
    // is not taken from it.
    pane().controlTextDidChange(B::Counter, "12a");
    EXPECT_EQ(beepingHost.beeps, 1);
    EXPECT_EQ(b->getSequence().counter(), counter);
    EXPECT_FALSE(pane().validateSeqCounterValue());

    pane().controlTextDidChange(B::Counter, "0042");
    EXPECT_EQ(beepingHost.beeps, 1);
    // The data field joins the parts in the order prefix, counter, postamble: "AB" + "0042" +
    // "-X". The stepper gets the number 42, while the barcode keeps the zeros.
    EXPECT_EQ(shown(B::Data).text, "AB0042-X");
    EXPECT_EQ(b->getSequence().counter(), "0042");
    EXPECT_DOUBLE_EQ(shown(B::CounterStepper).value, 42);

    // At the end of editing the text is taken as it stands.
    pane().controlTextDidEndEditing(B::Counter, "7b");
    EXPECT_EQ(b->getSequence().counter(), "7b");
    EXPECT_EQ(beepingHost.beeps, 1);

    // The increment sets the counter stepper's step.
    pane().controlTextDidEndEditing(B::Increment, "5");
    EXPECT_EQ(b->getSequence().increment(), "5");
    EXPECT_DOUBLE_EQ(shown(B::CounterStepper).step, 5);
    // A stepper value is written as a plain number, so 12 becomes "12" without padding.
    pane().takeValue(B::CounterStepper, 12);
    EXPECT_EQ(b->getSequence().counter(), "12");
    pane().takeValue(B::RepeatStepper, 3);
    EXPECT_EQ(b->getSequence().repeat(), 3);
}

// Typing the prefix with two numbering objects selected: both take it, each
// keeps its own counter, one undo step.
TEST_F(DrawerPaneFixture, APrefixReachesEveryNumberingObjectAndNoCounter) {
    GraphicPtr text = add({10, 10, 80, 30});
    auto b = barcode(kCode128B, "A1");
    // The first pair spells out the type; the second converts to it, which turns the barcode
    // pointer into a GraphicPtr. The counters differ so that a pane writing its whole numbering,
    // and not just the prefix, would be caught.
    for (auto [object, counter] : {std::pair<GraphicPtr, const char*>{text, "1"}, {b, "50"}}) {
        Sequence s = object->getSequence();
        s.setIsPresent(true);
        s.setCounter(counter);
        object->setSequenceInfo(s);
    }
    select({text, b});
    EXPECT_EQ(shown(B::Counter).text, "1");
    pane().controlTextDidChange(B::Prefix, "N-");
    endEvent();
    EXPECT_EQ(text->getSequence().prefix(), "N-");
    EXPECT_EQ(b->getSequence().prefix(), "N-");
    EXPECT_EQ(text->getSequence().counter(), "1");
    EXPECT_EQ(b->getSequence().counter(), "50");
    ASSERT_EQ(undo.undoCount(), 1u);
    view->undo();
    // "A" comes from the barcode's data "A1", split into prefix and last digits; setting the
    // counter to 50 left it alone.
    EXPECT_EQ(b->getSequence().prefix(), "A");
}

TEST(SequenceDataPieces, CutAtEveryDelimiter) {
    struct Case {
        std::string bytes;
        std::vector<std::string> pieces;
    };
    // Semicolon, comma, space, tab, CR and LF each cut. A doubled or leading delimiter gives an
    // empty piece, so CR LF gives one between its two bytes, but a delimiter at the very end adds
    // none. A piece that is not valid UTF-8 or holds a zero byte is dropped, not kept as empty.
    // The explicit length 7 keeps the literal from ending at its zero byte.
    const Case cases[] = {
        {"A;B,,D\n", {"A", "B", "", "D"}},
        {"", {}},
        {"one", {"one"}},
        {";x", {"", "x"}},
        {"a b\tc", {"a", "b", "c"}},
        {"1\r\n2", {"1", "", "2"}},
        {std::string("ok;\xFF\xFE;end"), {"ok", "end"}},
        {std::string("nul\0x;y", 7), {"y"}},
    };
    for (const Case& c : cases) {
        // The bytes are passed with their length, so a zero byte inside does not end the input.
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        EXPECT_EQ(splitSequenceData({data, c.bytes.size()}), c.pieces) << c.bytes;
    }
}

TEST_F(DrawerPaneFixture, TheDataFileIsChosenAndSplit) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "drawer-sequence.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // pane reads it.
    std::ofstream(file, std::ios::binary) << "A;B,,D\n";
    auto b = barcode(kCode128B, "A1");
    GraphicPtr rect = add({10, 10, 40, 40});
    select({b, rect});
    pane().toggle(B::Sequence);
    endEvent();
    // Emptied after the switch, so that the count below covers the choice of the file alone.
    undo.removeAllActions();
    b->getSequence().setSdata({"records of another file"});
    pane().setDataFilePath(file.string());
    endEvent();
    for (const GraphicPtr& o : {GraphicPtr(b), rect}) {
        EXPECT_TRUE(o->getSequence().isFile());
        EXPECT_EQ(o->getSequence().path(), file.string());
        // Each reads the new file by its own rule (a record per line), none
        // keeps the records of the file before.
        ASSERT_FALSE(o->getSequence().sdata().empty());
        EXPECT_EQ(o->getSequence().sdata().front(), "A;B,,D");
    }
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(shown(B::SequenceTabs).state, kFileTab);
    EXPECT_EQ(shown(B::Path).text, file.string());
    // The same file is read in two ways: the objects keep the line "A;B,,D" as one record, while
    // the pane cuts it at every delimiter into four pieces.
    EXPECT_EQ(pane().getDrawerSeqInfo().sdata(), (std::vector<std::string>{"A", "B", "", "D"}));

    // Leaving the file tab clears the file flag and the pane's pieces but keeps the path.
    pane().selectTab(kCounterTab);
    EXPECT_FALSE(b->getSequence().isFile());
    EXPECT_EQ(b->getSequence().path(), file.string()) << "the counter tab leaves the file where it was";
    EXPECT_TRUE(pane().getDrawerSeqInfo().sdata().empty());
    std::filesystem::remove(file);
}

// Every text both panes show is in the string tables and shows in the
// interface language.
TEST(OptionPaneTexts, EveryCaptionAndTitleIsTranslated) {
    std::vector<std::string> keys = {GraphicOptionsDrawer::kTitle, BarcodeDrawer::kTitle, "Select Image File",
                                     "Select File (.txt) for Barcode Sequense"};
    // Controls with an empty caption are skipped. The check reads the first character, so a
    // caption must never be a null pointer.
    for (const PaneControlInfo& info : GraphicOptionsDrawer::controls())
        if (*info.caption) keys.emplace_back(info.caption);
    for (const PaneControlInfo& info : barcodeDrawerControls())
        if (*info.caption) keys.emplace_back(info.caption);
    keys.insert(keys.end(), kSequenceTabTitles.begin(), kSequenceTabTitles.end());
    // The language is shared by the whole test program, so it is set before the lookup and put
    // back to English at the end; otherwise later tests would read German texts.
    Language::setLanguage("en");
    for (const std::string& key : keys) EXPECT_TRUE(Language::stringForKey(key)) << key;
    Language::setLanguage("de");
    // Finding a key only proves that it is in the table; this shows that the text really changes
    // with the language.
    EXPECT_EQ(localizedText(kSequenceTabTitles[kFileTab]), "Datendatei");
    Language::setLanguage("en");
}

}  // namespace
