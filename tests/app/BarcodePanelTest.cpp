// The barcode panel's pages in the side panel, driven with the pointer and
// the keyboard on the real canvas: the data typed into the text view reaches
// the selected barcode (read back from the drawn symbol by zxing-cpp) and
// Undo shows the data before; the symbology picked by searching the list;
// a width typed, the text check box and the text offset on the Symbol page.

#include "GuiDriver.h"
#include "support/DrawnBarcode.h"

#include "app/PropertiesView.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/UnitSpinButton.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "labelstock/MeasurementUnit.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8 1
#endif
#include <ZXing/ReadBarcode.h>

namespace {

using C = BarcodeInfoControl;

constexpr int kBarcodeSection = static_cast<int>(BarcodeInfoPage::Barcode);
constexpr int kSymbolSection = static_cast<int>(BarcodeInfoPage::Symbol);

// The lengths show in inches, whatever the test machine's language.
void inInches(Settings& settings) {
    settings.setObject(PropertyList(MeasurementUnit::displayName(UnitKind::Inches)), "Measurements");
}

// A barcode of this type and data on the label, selected, leaving no undo step.
std::shared_ptr<ColorBarcode> addBarcode(GuiSession& s, int type, const std::string& data, RectF frame) {
    auto b = s.placeBarcode(type, data, frame);
    s.view().selectRect(b);
    s.view().undoManager()->removeAllActions();
    s.settle(50);
    return b;
}

std::string shownData(BarcodeInfoView& panel) { return panel.dataView().get_buffer()->get_text().raw(); }

std::string shownType(BarcodeInfoView& panel) {
    auto item = std::dynamic_pointer_cast<Gtk::StringObject>(panel.typeDropDown().get_selected_item());
    return item ? item->get_string().raw() : std::string();
}

// Opens a section of the side panel by its header, as a click does, and waits for its slide.
void openSection(GuiSession& s, int tag, bool open = true) {
    PropertiesView& side = s.window().propertiesView();
    if (side.isOpen(tag) != open) s.click(*side.header(tag));
    s.settle(PropertiesView::kSlideMilliseconds + 150);
    ASSERT_SOON_EQ(s, side.isOpen(tag), open);
}

// Clicks into a text widget at its left, away from a spin button's arrows.
void clickText(GuiSession& s, Gtk::Widget& field) { s.click(field, PointF{16, field.get_height() / 2.0}); }

std::string decodeDrawn(ColorBarcode& b) {
    const ZXing::Result read = readDrawnBarcode(b);
    return read.isValid() ? read.text() : "(no symbol read)";
}

TEST(BarcodePanel, TypedDataReachesTheSelectedQRCodeOncePerKeyAndUndoShowsTheDataBefore) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        BarcodeInfoView& panel = s.window().barcodeInfoView();
        ASSERT_TRUE(s.window().propertiesView().isOpen(kBarcodeSection));  // a first launch opens it

        // Nothing selected: no symbology, and nothing to type into.
        EXPECT_FALSE(panel.typeDropDown().get_sensitive());
        EXPECT_EQ(panel.typeDropDown().get_selected(), GTK_INVALID_LIST_POSITION);
        EXPECT_EQ(shownData(panel), "");
        EXPECT_FALSE(panel.dataView().get_editable());

        auto qr = addBarcode(s, kQRCode, "OLD", {30, 20, 100, 100});
        EXPECT_SOON_EQ(s, shownType(panel), "QR Code");
        EXPECT_TRUE(panel.typeDropDown().get_sensitive());
        EXPECT_EQ(shownData(panel), "OLD");
        EXPECT_TRUE(panel.dataView().get_editable());

        // Typed over the old data: every key reaches the barcode before the
        // next one is handled, and the keyboard stays in the view.
        clickText(s, panel.dataView());
        s.key("a", ModifierCtrl);
        const std::string typed = "Stripwise 42";
        s.type(typed);
        EXPECT_SOON_EQ(s, qr->barInfo().data(), typed);
        EXPECT_TRUE(panel.dataView().has_focus());
        EXPECT_EQ(Settings::standard().stringForKey("BarcodeDataString"), typed);
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_EQ(decodeDrawn(*qr), typed);
        s.screenshot("barcode-panel-data-light");
        s.setDark(true);
        s.screenshot("barcode-panel-data-dark");
        s.setDark(false);

        // Ctrl+Z in the view is the window's Undo: the barcode takes its data
        // before the last key back and the view shows it, applying nothing.
        s.key("z", ModifierCtrl);
        EXPECT_SOON_EQ(s, qr->barInfo().data(), "Stripwise 4");
        EXPECT_SOON_EQ(s, shownData(panel), "Stripwise 4");
        EXPECT_TRUE(s.view().undoManager()->canRedo());
        // One step per key, the first replacing the selected old data; none empty.
        for (std::size_t i = 1; i < typed.size(); ++i) s.key("z", ModifierCtrl);
        EXPECT_SOON_EQ(s, qr->barInfo().data(), "OLD");
        EXPECT_SOON_EQ(s, shownData(panel), "OLD");
        EXPECT_FALSE(s.view().undoManager()->canUndo());
        EXPECT_EQ(decodeDrawn(*qr), "OLD");

        // The larger data field: the view grows by the disclosure.
        auto* disclosure = dynamic_cast<Gtk::Expander*>(panel.widget(C::discloseData));
        ASSERT_TRUE(disclosure && disclosure->get_visible());
        const int before = panel.dataView().get_parent()->get_height();
        s.click(*disclosure, PointF{8, disclosure->get_height() / 2.0});
        EXPECT_SOON_EQ(s, panel.model().control(C::discloseData).state, 1);
        EXPECT_SOON(s, panel.dataView().get_parent()->get_height() > before + 300);
        // The disclosure went down with the view's foot: the wheel brings it back in sight.
        for (int i = 0; i < 8; ++i) s.wheel(panel.typeDropDown(), false);
        s.click(*disclosure, PointF{8, disclosure->get_height() / 2.0});
        EXPECT_SOON_EQ(s, panel.dataView().get_parent()->get_height(), before);

        // The QR level on the Symbol page: M while none is stored; H chosen
        // is kept for every QR code.
        openSection(s, kBarcodeSection, false);
        openSection(s, kSymbolSection);
        auto* level = dynamic_cast<Gtk::DropDown*>(panel.widget(C::errLevel));
        ASSERT_TRUE(level && level->get_visible());
        EXPECT_EQ(level->get_selected(), 1u);
        s.click(*level);
        Gtk::Label* h = nullptr;
        s.waitUntil([&] {
            for (Gtk::Popover* p : GuiSession::findAll<Gtk::Popover>(*level))
                for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(*p))
                    if (l->get_mapped() && l->get_text().raw() == "H") h = l;
            return h != nullptr;
        }, kSoonMilliseconds);
        ASSERT_NE(h, nullptr);
        s.click(*h);
        EXPECT_SOON_EQ(s, Settings::standard().integerForKey("QRCodeErrorLevel"), 3);
        EXPECT_SOON_EQ(s, level->get_selected(), 3u);
        s.screenshot("barcode-panel-qr-symbol-light");
        s.setDark(true);
        s.screenshot("barcode-panel-qr-symbol-dark");
    }, inInches);
}

TEST(BarcodePanel, SymbologyPickedBySearchThenWidthTextAndOffsetOnTheSymbolPage) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        BarcodeInfoView& panel = s.window().barcodeInfoView();
        auto b = addBarcode(s, kQRCode, "12345", {30, 20, 100, 100});
        UnitSpinButton& width = *panel.spinButton(C::tvBarWidth);
        EXPECT_FALSE(width.get_visible());  // a two-dimensional code has no bar width

        // The list opens with its search entry taking the keyboard; the name
        // typed narrows it, and a click picks the symbology.
        s.click(panel.typeDropDown());
        auto* popover = GuiSession::findAll<Gtk::Popover>(panel.typeDropDown()).empty()
                            ? nullptr
                            : GuiSession::findAll<Gtk::Popover>(panel.typeDropDown()).front();
        ASSERT_NE(popover, nullptr);
        ASSERT_TRUE(s.waitUntil([&] { return popover->get_mapped(); }));
        s.type("code 128");
        Gtk::Label* item = nullptr;
        int shown = 0;
        auto countShown = [&] {
            item = nullptr;
            shown = 0;
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(*popover)) {
                if (!l->get_mapped() || l->get_text().empty()) continue;
                ++shown;
                if (l->get_text().raw() == "Code 128") item = l;
            }
            return shown;
        };
        EXPECT_SOON_EQ(s, countShown(), 4);  // Code 128, Code 128 A, B and C
        s.screenshot("barcode-panel-type-search-light");
        countShown();
        ASSERT_NE(item, nullptr);
        s.click(*item);
        EXPECT_SOON_EQ(s, b->barType(), kCode128Auto);
        EXPECT_SOON_EQ(s, shownType(panel), "Code 128");
        EXPECT_SOON(s, width.get_visible());
        EXPECT_SOON(s, s.canvasArea().has_focus());  // the keyboard went back to the canvas
        EXPECT_TRUE(s.view().undoManager()->canUndo());

        openSection(s, kBarcodeSection, false);
        openSection(s, kSymbolSection);

        // A width typed and left with Tab: bars and spaces 0.02 inch, shown in the unit.
        s.view().undoManager()->removeAllActions();
        clickText(s, width);
        s.key("a", ModifierCtrl);
        s.type("0.02");
        s.key("Tab");
        s.waitUntil([&] { return b->barInfo().barW == 20 && b->barInfo().spaceW == 20; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(b->barInfo().barW, 20);
        EXPECT_DOUBLE_EQ(b->barInfo().spaceW, 20);
        EXPECT_SOON_EQ(s, width.get_text(), "0.0200 in");
        s.view().undoManager()->undo();
        s.settle(50);
        EXPECT_DOUBLE_EQ(b->barInfo().barW, 14);
        EXPECT_SOON_EQ(s, width.get_text(), "0.0140 in");

        // The text check box: off, its offset field greyed; on again.
        auto* hrt = dynamic_cast<Gtk::CheckButton*>(panel.widget(C::btnHRT));
        UnitSpinButton& offset = *panel.spinButton(C::tvHrtOffset);
        ASSERT_TRUE(hrt && hrt->get_active());
        s.click(*hrt);
        EXPECT_SOON_EQ(s, b->barInfo().HRT, 0);
        EXPECT_SOON(s, !hrt->get_active());
        EXPECT_SOON(s, !offset.get_sensitive());
        EXPECT_SOON(s, s.canvasArea().has_focus());
        s.click(*hrt);
        EXPECT_SOON_EQ(s, b->barInfo().HRT, 1);
        ASSERT_SOON(s, offset.get_sensitive());

        // The offset applies while it is typed, the keyboard staying in the field.
        clickText(s, offset);
        s.key("a", ModifierCtrl);
        s.type("0.05");
        s.waitUntil([&] { return b->hrtOffset() == 3.6f; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(b->hrtOffset(), 3.6f);
        EXPECT_SOON_EQ(s, offset.get_text(), "0.05");
        EXPECT_FALSE(s.canvasArea().has_focus());
        s.key("Tab");
        EXPECT_SOON_EQ(s, offset.get_text(), "0.0500 in");
        EXPECT_FLOAT_EQ(b->hrtOffset(), 3.6f);

        // Two barcodes, one without text: the box shows both states, and a
        // click turns the text on for both.
        auto second = addBarcode(s, kCode128Auto, "ABC", {30, 130, 150, 60});
        {
            TBarInfo r = second->getBarInfo();
            r.HRT = 0;
            second->setBarInfo(r);
        }
        s.view().selectRect(b);
        s.settle(50);
        ASSERT_EQ(s.view().selectedObjects().size(), 2u);
        EXPECT_SOON(s, hrt->get_inconsistent());
        s.click(*hrt);
        EXPECT_SOON_EQ(s, second->barInfo().HRT, 1);
        EXPECT_EQ(b->barInfo().HRT, 1);
        EXPECT_SOON(s, !hrt->get_inconsistent());
        EXPECT_TRUE(hrt->get_active());

        // A click on a caption, the panel's background, gives the keyboard to the canvas.
        clickText(s, offset);
        ASSERT_SOON(s, !s.canvasArea().has_focus());
        s.click(*panel.widget(C::lblHeight));
        EXPECT_SOON(s, s.canvasArea().has_focus());

        s.screenshot("barcode-panel-symbol-light");
        s.setDark(true);
        s.screenshot("barcode-panel-symbol-dark");
    }, inInches);
}

}  // namespace

// The symbology list glides after a click in its scroll bar's trough; a
// letter typed meanwhile narrows it under the glide. The list stops gliding,
// with no toolkit warning.
TEST(BarcodePanel, TypingWhileTheSymbologyListGlidesStopsTheGlideWithoutAWarning) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        BarcodeInfoView& panel = s.window().barcodeInfoView();
        addBarcode(s, kQRCode, "12345", {30, 20, 100, 100});
        s.click(panel.typeDropDown());
        Gtk::Popover* popover = nullptr;
        ASSERT_TRUE(s.waitUntil([&] {
            auto all = GuiSession::findAll<Gtk::Popover>(panel.typeDropDown());
            popover = all.empty() ? nullptr : all.front();
            return popover && popover->get_mapped();
        }));
        s.settle(100);
        Gtk::Scrollbar* bar = nullptr;
        for (Gtk::Scrollbar* b : GuiSession::findAll<Gtk::Scrollbar>(*popover))
            if (b->get_mapped() && b->get_orientation() == Gtk::Orientation::VERTICAL) bar = b;
        ASSERT_NE(bar, nullptr);
        LogWatch watch;
        s.clickAtOnce(*bar, {3, bar->get_height() - 10.0});
        s.type("c");
        s.settle(500);
        EXPECT_EQ(watch.messages(), std::vector<std::string>{});
        popover->popdown();
    });
}
