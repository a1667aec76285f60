// The barcode panel's edits on a real canvas: what typing data, choosing a
// symbology, typing dimensions and clicking options does to the selected
// barcodes, the undo step each leaves, the defaults it writes and where the
// keyboard goes afterwards.

#include "BarcodePanelFixture.h"

#include "barcodeengine/BarcodeTypes.h"
#include "objects/ColorRect.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using C = BarcodeInfoControl;

std::string storedData() { return Settings::standard().stringForKey("BarcodeDataString"); }

// A barcode numbered from a data file: its data comes from the file.
void numberFromFile(ColorBarcode& b) {
    Sequence s = b.getSequence();
    s.setIsPresent(true);
    s.setIsFile(true);
    s.setPath("/nowhere/records.txt");
    b.setSequenceInfo(s);
}

// --- the data text -----------------------------------------------------------------------

TEST_F(BarcodePanelFixture, TypedDataReachesTheBarcodesOncePerBurst) {
    auto plain = barcode(kCode128Auto, "OLD");
    auto fromFile = barcode(kCode128Auto, "FILE");
    numberFromFile(*fromFile);
    undo.removeAllActions();
    select({plain, fromFile});

    info->dataTextDidChange("A");
    info->dataTextDidChange("AB");
    info->dataTextDidChange("ABC");
    EXPECT_EQ(plain->barInfo().data(), "OLD") << "nothing before the main loop runs the apply";
    EXPECT_EQ(port.runIdle(), 1u);
    endEvent();

    EXPECT_EQ(plain->barInfo().data(), "ABC");
    EXPECT_EQ(fromFile->barInfo().data(), "FILE");
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(storedData(), "ABC");
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(focusHost.focused, 0) << "the keyboard stays in the data field";

    // Undo loads the old text into the field and applies nothing.
    port.changed.clear();
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(plain->barInfo().data(), "OLD");
    EXPECT_EQ(shown(C::tvBarData).text, "OLD");
    EXPECT_TRUE(port.changed.count(C::tvBarData));
    EXPECT_TRUE(port.tasks.empty());
    EXPECT_EQ(undo.undoCount(), 0u);
}

// The text goes to the barcodes that were selected while it was typed, even
// when the selection changes before the apply runs.
TEST_F(BarcodePanelFixture, TypedDataGoesToTheBarcodesSelectedWhileTyping) {
    auto first = barcode(kCode128Auto, "ONE"), second = barcode(kCode128Auto, "TWO");
    select({first});
    info->dataTextDidChange("TYPED");
    select({second});
    EXPECT_EQ(first->barInfo().data(), "TYPED");
    EXPECT_EQ(second->barInfo().data(), "TWO");
    EXPECT_EQ(shown(C::tvBarData).text, "TWO");
    EXPECT_EQ(port.runIdle(), 1u);
    EXPECT_EQ(second->barInfo().data(), "TWO");
}

TEST_F(BarcodePanelFixture, AnEmptiedFieldKeepsTheData) {
    auto b = barcode(kCode128Auto, "KEEP");
    select({b});
    info->dataTextDidChange("");
    port.runIdle();
    endEvent();
    EXPECT_EQ(b->barInfo().data(), "KEEP");
    EXPECT_EQ(undo.undoCount(), 0u) << "no empty undo step";
    EXPECT_TRUE(Settings::standard().hasKey("BarcodeDataString"));
    EXPECT_EQ(storedData(), "");
    EXPECT_TRUE(view->isChanged());
}

TEST_F(BarcodePanelFixture, LongDataIsCutOnACharacterBoundary) {
    std::string accents;
    for (int i = 0; i < 2500; ++i) accents += "\xC3\xA9";  // 5,000 bytes of é
    struct Case {
        std::string text;
        std::int64_t strlength;
        int lengthByte;
    };
    const Case cases[] = {
        {std::string(300, 'x'), 300, 255},
        {std::string(4095, 'y'), 4095, 255},
        {std::string(5000, 'z'), 4095, 255},
        {accents, 4094, 255},
        {"short", 5, 5},
    };
    for (const Case& c : cases) {
        auto b = barcode(kDataMatrix, "seed");
        select({b});
        info->dataTextDidChange(c.text);
        port.runIdle();
        EXPECT_EQ(b->barInfo().strlength, c.strlength) << c.text.size();
        EXPECT_EQ(b->barInfo().BarStr[0], c.lengthByte) << c.text.size();
        EXPECT_EQ(b->barInfo().data(), c.text.substr(0, static_cast<std::size_t>(c.strlength)));
    }
}

// The address-book controls set the text and apply it at once; the apply the
// typing left waiting then does nothing.
TEST_F(BarcodePanelFixture, AnImmediateApplyCancelsTheWaitingOne) {
    auto b = barcode(kQRCode, "typed");
    select({b});
    info->dataTextDidChange("typed more");
    info->setBarDataText("MECARD:N:Doe,John;;");
    info->processEdit();
    EXPECT_EQ(b->barInfo().data(), "MECARD:N:Doe,John;;");
    port.runIdle();
    endEvent();
    EXPECT_EQ(b->barInfo().data(), "MECARD:N:Doe,John;;");
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(storedData(), "MECARD:N:Doe,John;;");
}

// What is typed is what a phone reads, at the level the panel shows.
TEST_F(BarcodePanelFixture, TypedDataAndLevelAreWhatTheSymbolCarries) {
    auto qr = barcode(kQRCode, "seed");
    select({qr});
    EXPECT_EQ(shown(C::errLevel).state, 1) << "absent: M, as drawn";
    info->dataTextDidChange("Grüße vom Etikett\nline 2");
    port.runIdle();
    ZXing::Result read = readDrawn(*qr);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.text(), "Grüße vom Etikett\nline 2");
    EXPECT_EQ(read.ecLevel(), "M");

    info->takeTag(C::errLevel, 3);
    EXPECT_EQ(Settings::standard().integerForKey("QRCodeErrorLevel"), 3);
    EXPECT_EQ(shown(C::errLevel).state, 3);
    read = readDrawn(*qr);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.ecLevel(), "H");

    // A stored level the drawing does not know draws M and shows M.
    Settings::standard().setInteger(7, "QRCodeErrorLevel");
    info->refresh();
    EXPECT_EQ(shown(C::errLevel).state, 1);
    read = readDrawn(*qr);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.ecLevel(), "M");
}

// --- the symbology ----------------------------------------------------------------------

// A code filled from the address book that becomes a code without content
// gets back the data typed before, each barcode its own, and one undo brings
// the content and the flag back.
TEST_F(BarcodePanelFixture, LeavingAContentTypeGivesEachBarcodeItsTypedData) {
    auto qr = barcode(kQRCode, "BEGIN:VCARD\r\nN:Doe;John\r\nEND:VCARD");
    qr->setSaveBarData(std::string("QR-TYPED"));
    qr->setUseAddressData(true);
    auto aztec = barcode(kAztec, "MECARD:N:Doe,John;;");
    aztec->setSaveBarData(std::string("AZTEC-TYPED"));
    aztec->setUseAddressData(true);
    // Content made without the address book keeps its data: its saved text is stale.
    auto templated = barcode(kQRCode, "tel:555");
    templated->setSaveBarData(std::string("STALE"));
    undo.removeAllActions();
    select({qr, aztec, templated});

    info->takeTag(C::pbBarType, kCode128Auto);
    endEvent();
    EXPECT_EQ(qr->barType(), kCode128Auto);
    EXPECT_EQ(aztec->barType(), kCode128Auto);
    EXPECT_EQ(qr->barInfo().data(), "QR-TYPED");
    EXPECT_EQ(aztec->barInfo().data(), "AZTEC-TYPED");
    EXPECT_EQ(templated->barInfo().data(), "tel:555");
    EXPECT_FALSE(qr->useAddressData());
    EXPECT_FALSE(aztec->useAddressData());
    EXPECT_EQ(shown(C::tvBarData).text, "QR-TYPED");
    EXPECT_EQ(storedData(), "QR-TYPED");
    EXPECT_EQ(panels.counts["enableText"], 1);
    EXPECT_EQ(undo.undoCount(), 1u);

    ASSERT_TRUE(view->undo());
    EXPECT_EQ(qr->barType(), kQRCode);
    EXPECT_EQ(aztec->barType(), kAztec);
    EXPECT_EQ(qr->barInfo().data(), "BEGIN:VCARD\r\nN:Doe;John\r\nEND:VCARD");
    EXPECT_EQ(aztec->barInfo().data(), "MECARD:N:Doe,John;;");
    EXPECT_TRUE(qr->useAddressData());
    EXPECT_TRUE(aztec->useAddressData());
    EXPECT_EQ(shown(C::tvBarData).text, "BEGIN:VCARD\r\nN:Doe;John\r\nEND:VCARD");
    ASSERT_TRUE(view->redo());
    EXPECT_EQ(aztec->barInfo().data(), "AZTEC-TYPED");
    EXPECT_FALSE(aztec->useAddressData());
}

// Pharmacode takes its own dimensions when chosen; the frame is the one those
// dimensions give, not the one of the symbology before.
TEST_F(BarcodePanelFixture, PharmacodeTakesItsDimensionsAndItsFrame) {
    for (int type : {kPharmacode, kPharmacode2}) {
        auto b = barcode(kCode128Auto, "1234");
        select({b});
        info->takeTag(C::pbBarType, type);
        EXPECT_EQ(b->barType(), type);
        EXPECT_EQ(b->frameBounds(), b->updateframeSize(b->getBarInfo(), false)) << type;
        EXPECT_NE(b->barInfo().barW, 14) << type;
    }
}

TEST_F(BarcodePanelFixture, TheSymbologyMenuListsEveryTypeOnceByName) {
    const std::vector<BarcodeInfo::PopUpItem> items = BarcodeInfo::barTypeMenu();
    ASSERT_EQ(items.size(), 63u);
    std::set<int> tags;
    for (std::size_t i = 0; i < items.size(); ++i) {
        tags.insert(items[i].tag);
        EXPECT_EQ(items[i].title, barTypeInfo(items[i].tag).name);
        EXPECT_EQ(items[i].tag, barTypeMenuItems()[i].tag) << "the tool menu's order";
    }
    EXPECT_EQ(tags.size(), 63u);
}

// --- dimensions --------------------------------------------------------------------------

TEST_F(BarcodePanelFixture, TypedDimensionsReachEveryBarcodeInTheirUnits) {
    auto a = barcode(kCode128Auto, "A"), b = barcode(kCode39, "B");
    select({a, b});
    ASSERT_TRUE(info->controlTextDidEndEditing(C::tvBarWidth, "0.0135"));
    endEvent();
    for (auto& o : {a, b}) {
        EXPECT_EQ(o->barInfo().barW, 13.5);
        EXPECT_EQ(o->barInfo().spaceW, 13.5);
    }
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(shown(C::tvBarWidth).text, "0.0135 in");
    EXPECT_DOUBLE_EQ(shown(C::spBarWidth).value, 0.0135);
    EXPECT_EQ(Settings::standard().floatForKey("barW"), 13.5f) << "new barcodes start with it";

    setUnit(UnitKind::Centimeters);
    ASSERT_TRUE(info->controlTextDidEndEditing(C::tvBarHeight, "2.54"));
    EXPECT_EQ(a->barInfo().barH, 1.0);
    EXPECT_EQ(b->barInfo().barH, 1.0);
    ASSERT_TRUE(info->controlTextDidEndEditing(C::tvBarAdjust, "-0.00254 cm"));
    EXPECT_NEAR(a->barInfo().widthAdjust, -1.0, 1e-6);

    // Texts the formatter refuses change nothing and the field shows its value again.
    port.changed.clear();
    EXPECT_FALSE(info->controlTextDidEndEditing(C::tvBarWidth, "wide"));
    EXPECT_FALSE(info->controlTextDidEndEditing(C::tvBarWidth, "0.9"));  // above 0.127 cm
    EXPECT_TRUE(port.changed.count(C::tvBarWidth));
    EXPECT_EQ(a->barInfo().barW, 13.5);
}

TEST_F(BarcodePanelFixture, TextOffsetAppliesWhileTypedAndKeepsTheKeyboard) {
    auto a = barcode(kCode128Auto, "A"), b = barcode(kCode128Auto, "B");
    select({a, b});
    for (const char* typed : {"0", "0.", "0.0", "0.05"}) info->controlTextDidChange(C::tvHrtOffset, typed);
    EXPECT_FLOAT_EQ(a->hrtOffset(), 3.6f);
    EXPECT_FLOAT_EQ(b->hrtOffset(), 3.6f);
    EXPECT_EQ(shown(C::tvHrtOffset).text, "0.05") << "the field keeps what is typed";
    EXPECT_DOUBLE_EQ(shown(C::spHrtOffset).value, 0.05);
    EXPECT_EQ(focusHost.focused, 0);

    // Half-typed texts apply nothing.
    for (const char* typed : {"-", "0.05x", "1"}) info->controlTextDidChange(C::tvHrtOffset, typed);
    EXPECT_FLOAT_EQ(a->hrtOffset(), 3.6f) << "1 inch is beyond 20 points";
    EXPECT_FALSE(info->controlTextDidEndEditing(C::tvHrtOffset, "1"));
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvHrtOffset, "0.05"));
    EXPECT_EQ(shown(C::tvHrtOffset).text, "0.0500 in");

    // The stepper gives the keyboard back.
    info->takeValue(C::spHrtOffset, 0.0625);
    EXPECT_FLOAT_EQ(a->hrtOffset(), 4.5f);
    EXPECT_EQ(shown(C::tvHrtOffset).text, "0.0625 in");
    EXPECT_EQ(focusHost.focused, 1);
}

// --- options --------------------------------------------------------------------------------

TEST_F(BarcodePanelFixture, OptionsChangeOnlyTheBarcodesTheyConcern) {
    auto code39 = barcode(kCode39, "AB"), code128 = barcode(kCode128Auto, "AB");
    select({code39, code128});
    info->takeTag(C::pbBarGap, 3);
    endEvent();
    EXPECT_EQ(code39->barInfo().chargap, 3);
    EXPECT_EQ(code128->barInfo().chargap, 1);
    EXPECT_EQ(shown(C::pbBarGap).state, 3);
    EXPECT_EQ(undo.undoCount(), 1u);

    // FNC1 flips each barcode's own.
    auto on = barcode(kCode128C, "1234"), off = barcode(kCode128C, "5678");
    TBarInfo record = on->getBarInfo();
    record.flags = 1;
    on->setBarInfo(record);
    select({on, off});
    EXPECT_EQ(shown(C::btnF1).state, 1) << "mixed shows on";
    info->toggle(C::btnF1);
    EXPECT_EQ(on->barInfo().flags & 1, 0);
    EXPECT_EQ(off->barInfo().flags & 1, 1);

    // A click on a mixed box turns every barcode on, in one step.
    record = off->getBarInfo();
    record.HRT = 0;
    off->setBarInfo(record);
    select({on, off});
    EXPECT_EQ(shown(C::btnHRT).state, -1);
    info->toggle(C::btnHRT);
    endEvent();
    EXPECT_EQ(on->barInfo().HRT, 1);
    EXPECT_EQ(off->barInfo().HRT, 1);
    EXPECT_EQ(shown(C::btnHRT).state, 1);
    EXPECT_EQ(undo.undoCount(), 1u);

    // The grouping becomes the default of new barcodes.
    auto itf = barcode(kITF14, "1234567890123");
    select({itf});
    info->takeTag(C::itf14Pattern, 4);
    EXPECT_EQ(itf->barInfo().itf14TextGroups, 4);
    EXPECT_EQ(Settings::standard().integerForKey("itf14TextGroups"), 4);

    auto isbn = barcode(kISBN, "030640615");
    select({isbn});
    EXPECT_EQ(shown(C::pbAttach).state, 1);
    info->takeTag(C::pbAttach, 3);
    info->takeTag(C::pbISBNPattern, 15);
    EXPECT_EQ(isbn->barInfo().attachment, 3);
    EXPECT_EQ(isbn->barInfo().isbnFormat, 15);
    EXPECT_EQ(isbn->getBarcodeString().substr(0, 4), "9790");
    info->takeTag(C::pbAttach, 0);  // no such item
    EXPECT_EQ(isbn->barInfo().attachment, 3);
}

// A PDF417 symbol is sized from the correction level: every one on the label
// takes its new size, selected or not.
TEST_F(BarcodePanelFixture, PDF417LevelResizesEveryPDF417) {
    auto selected = barcode(kPDF417, "Level test data 0123456789");
    auto other = barcode(kPDF417, "Level test data 0123456789");
    select({selected});
    const double before = other->frameBounds().height;
    info->takeValue(C::slPdf417Level, 8);
    EXPECT_EQ(Settings::standard().integerForKey("pdf417CorrectionLevel"), 8);
    EXPECT_EQ(shown(C::tfCorrection).text, "8");
    EXPECT_GT(other->frameBounds().height, before);
    EXPECT_EQ(other->frameBounds(), other->updateframeSize(other->getBarInfo(), false));
    EXPECT_FALSE(view->isChanged()) << "a program-wide setting, not the document's";
}

// --- the keyboard --------------------------------------------------------------------------

// Most actions give the keyboard back to the canvas, then refresh merge data;
// the data text, the label alignment and the two levels keep it.
TEST_F(BarcodePanelFixture, WhichActionsGiveTheKeyboardBack) {
    auto b = barcode(kCode128Auto, "ABC");
    auto qr = barcode(kQRCode, "QR");
    auto pdf = barcode(kPDF417, "P");
    // Records of a data file, which the label alignment places.
    auto fromFile = barcode(kCode128Auto, "FILE");
    Sequence s = fromFile->getSequence();
    s.setIsPresent(true);
    s.setIsFile(true);
    s.setPath("/nowhere/records.txt");
    fromFile->setSequenceInfo(s);
    struct Case {
        const char* what;
        GraphicPtr subject;
        std::function<void(BarcodeInfo&)> act;
        std::function<bool()> done;
        int focused;
    };
    const Case cases[] = {
        {"typed data", b, [&](BarcodeInfo& i) { i.dataTextDidChange("X"); port.runIdle(); },
         [&] { return b->barInfo().data() == "X"; }, 0},
        {"label alignment", fromFile, [](BarcodeInfo& i) { i.takeTag(C::pbLabelAlignment, 3); },
         [&] { return fromFile->labelAlignment() == 3; }, 0},
        {"QR level", qr, [](BarcodeInfo& i) { i.takeTag(C::errLevel, 2); },
         [] { return Settings::standard().integerForKey("QRCodeErrorLevel") == 2; }, 0},
        {"PDF417 level", pdf, [](BarcodeInfo& i) { i.takeValue(C::slPdf417Level, 4); },
         [] { return Settings::standard().integerForKey("pdf417CorrectionLevel") == 4; }, 0},
        {"typed width", b, [](BarcodeInfo& i) { i.controlTextDidEndEditing(C::tvBarWidth, "0.02"); },
         [&] { return b->barInfo().barW == 20; }, 1},
        {"width stepper", b, [](BarcodeInfo& i) { i.takeValue(C::spBarWidth, 0.021); },
         [&] { return b->barInfo().barW == 21; }, 1},
        {"typed adjustment", b, [](BarcodeInfo& i) { i.controlTextDidEndEditing(C::tvBarAdjust, "-0.001"); },
         [&] { return b->barInfo().widthAdjust == -1; }, 1},
        {"typed height", b, [](BarcodeInfo& i) { i.controlTextDidEndEditing(C::tvBarHeight, "0.5"); },
         [&] { return b->barInfo().barH == 0.5; }, 0},
        {"height stepper", b, [](BarcodeInfo& i) { i.takeValue(C::spBarHeight, 0.5625); },
         [&] { return b->barInfo().barH == 0.5625; }, 1},
        {"check box", b, [](BarcodeInfo& i) { i.toggle(C::btnHRT); }, [&] { return b->barInfo().HRT == 0; }, 1},
        {"symbology", b, [](BarcodeInfo& i) { i.takeTag(C::pbBarType, kCode93); },
         [&] { return b->barType() == kCode93; }, 1},
        {"size mode", b, [](BarcodeInfo& i) { i.toggle(C::useDimentions); }, [&] { return b->isResizable(); }, 1},
        {"background click", b, [](BarcodeInfo& i) { i.mouseDown(); }, [] { return true; }, 1},
    };
    for (const Case& c : cases) {
        select({c.subject});
        int focusedBeforeRefresh = -1;
        info->setActivationRefresh([&] { focusedBeforeRefresh = focusHost.focused; });
        c.act(*info);
        EXPECT_TRUE(c.done()) << c.what;
        EXPECT_EQ(focusHost.focused, c.focused) << c.what;
        if (c.focused) {
            EXPECT_EQ(focusedBeforeRefresh, c.focused) << c.what << ": the merge refresh runs after the focus moved";
        }
    }

    // Without a selection the width and adjustment keep it; the document is still marked changed.
    select({});
    info->setBarWidth(C::tvBarWidth, 0.02);
    info->setBarAdjust(C::tvBarAdjust, -0.001);
    EXPECT_EQ(focusHost.focused, 0);
    EXPECT_TRUE(view->isChanged());
}

TEST_F(BarcodePanelFixture, ThePageOnShowIsKept) {
    EXPECT_EQ(info->storedPage(), std::nullopt) << "a first launch opens the first page";
    info->storePage(BarcodeInfoPage::Symbol);
    EXPECT_EQ(settings.stringForKey("BarcodeInfo"), "Symbol");
    EXPECT_EQ(info->storedPage(), BarcodeInfoPage::Symbol);
    EXPECT_EQ(static_cast<int>(BarcodeInfoPage::Barcode), 6);
}

}  // namespace
