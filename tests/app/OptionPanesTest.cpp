// The graphic-options and barcode panes through their widgets: shown and
// hidden by the View menu, clicked and typed into as a person would, with the
// selected objects checked after each edit.

#include "GuiDriver.h"

#include "app/PanelsOfTheWindow.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/OptionPanes.h"
#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarcodeTypes.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/Bundle.h"
#include "platform/FontPanel.h"
#include "platform/UndoManager.h"
#include "support/DrawnBarcode.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

namespace {

using G = GraphicOptionsControl;
using B = BarcodeDrawerControl;

GraphicOptionsPane& graphicPane(GuiSession& s) { return s.window().optionPanes().graphicOptions(); }
BarcodeOptionsPane& barcodePane(GuiSession& s) { return s.window().optionPanes().barcode(); }

bool actionChecked(GuiSession& s, const std::string& name) {
    bool on = false;
    s.window().commandAction(name)->get_state(on);
    return on;
}

// Replaces a field's text as a person would: click into it, select all, type,
// then Return (or Tab).
void retype(GuiSession& s, Gtk::Widget& field, const std::string& text, const std::string& endKey = "Return") {
    s.click(field, PointF{16, field.get_height() / 2.0});
    s.key("a", ModifierCtrl);
    s.type(text);
    if (!endKey.empty()) s.key(endKey);
}

std::filesystem::path writeImage(const std::string& name) {
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

TEST(OptionPanes, TheGraphicOptionsPaneChangesEverySelectedObject) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        auto stroked = std::make_shared<ColorRect>(RectF{20, 20, 60, 30});
        auto plain = std::make_shared<ColorRect>(RectF{40, 70, 80, 40});
        stroked->setDrawsStroke(true);
        plain->setDrawsStroke(false);
        s.view().insertGraphic(stroked, 0);
        s.view().insertGraphic(plain, 1);
        s.view().selectRect(stroked);
        s.view().selectRect(plain);
        GraphicOptionsPane& pane = graphicPane(s);
        EXPECT_FALSE(pane.get_reveal_child());

        // View > Graphic Options Pane slides it open and is checked while it shows.
        s.chooseMenuItem(localizedText("View"), localizedText("Graphic Options Pane"));
        ASSERT_TRUE(s.waitUntil([&] { return pane.get_child_revealed(); }));
        EXPECT_SOON(s, actionChecked(s, "showHideGraphicOptDrawer"));

        // One stroked, one not: the check box is mixed; a click strokes both,
        // one step of Undo under its own name.
        PaneCheckButton& stroke = pane.checkBox(G::Stroke);
        EXPECT_TRUE(stroke.get_inconsistent());
        const std::size_t steps = s.view().undoManager()->undoCount();
        s.click(stroke);
        EXPECT_SOON(s, stroked->drawsStroke());
        EXPECT_TRUE(plain->drawsStroke());
        EXPECT_FALSE(stroke.get_inconsistent());
        EXPECT_TRUE(stroke.get_active());
        EXPECT_EQ(s.view().undoManager()->undoCount(), steps + 1);
        EXPECT_EQ(s.view().undoManager()->undoActionName(), Bundle::main().localizedString("Stroke Object", {}, "UndoStrings"));

        // A line width typed applies to both; text that is no number changes
        // nothing and the field shows the width again.
        retype(s, pane.field(G::LineWidth), "3");
        s.waitUntil([&] { return stroked->strokeLineWidth() == 3; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(stroked->strokeLineWidth(), 3);
        EXPECT_FLOAT_EQ(plain->strokeLineWidth(), 3);
        EXPECT_SOON_EQ(s, pane.field(G::LineWidth).get_text(), "3.00");
        const std::size_t afterWidth = s.view().undoManager()->undoCount();
        const std::string angleShown = pane.field(G::Angle).get_text();
        retype(s, pane.field(G::Angle), "abc");
        EXPECT_EQ(pane.field(G::Angle).get_text().raw(), angleShown);
        EXPECT_EQ(s.view().undoManager()->undoCount(), afterWidth);
        EXPECT_FLOAT_EQ(stroked->angle(), 0);

        // The slider dragged from one end to the other: one step of Undo.
        Gtk::Scale& slider = pane.lineWidthSlider();
        ASSERT_TRUE(slider.get_sensitive());
        s.drag(slider, {4, slider.get_height() / 2.0}, {slider.get_width() * 0.5, slider.get_height() / 2.0});
        EXPECT_SOON_EQ(s, s.view().undoManager()->undoCount(), afterWidth + 1);
        EXPECT_NE(stroked->strokeLineWidth(), 3);
        EXPECT_EQ(stroked->strokeLineWidth(), plain->strokeLineWidth());
        EXPECT_EQ(s.view().undoManager()->undoCount(), afterWidth + 1);
        s.view().undo();
        EXPECT_FLOAT_EQ(stroked->strokeLineWidth(), 3);
        EXPECT_SOON_EQ(s, pane.field(G::LineWidth).get_text(), "3.00");  // reloaded after Undo

        // Alignment and same size take two objects or more.
        EXPECT_TRUE(pane.button(G::AlignLeft).get_sensitive());
        EXPECT_TRUE(pane.button(G::SameHeight).get_sensitive());
        s.screenshot("graphic-options-pane-light");
        s.setDark(true);
        s.screenshot("graphic-options-pane-dark");
        s.setDark(false);

        // An image object: its offsets are typed in the unit in effect and
        // follow the measurement button.
        s.view().clearSelection();
        s.view().setupNewNSImagePath(writeImage("pane-image.png").string());
        ASSERT_EQ(s.view().getRects().size(), 3u);
        GraphicPtr image = s.view().getRects().back();
        image->setScaleWithBoxOnly(false);  // offsets apply to an image at its own scale
        s.view().selectRect(image);
        s.settle();
        EXPECT_SOON(s, !pane.button(G::AlignLeft).get_sensitive());
        ASSERT_SOON(s, pane.field(G::XImageOffset).get_sensitive());
        retype(s, pane.field(G::XImageOffset), "1", "Tab");
        s.waitUntil([&] { return image->getXImageOffset() == 1; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(image->getXImageOffset(), 1);  // inches
        const std::string inches = s.view().measure();
        s.click(s.window().measureButton());
        ASSERT_SOON(s, s.view().measure() != inches);
        EXPECT_SOON_EQ(s, pane.field(G::XImageOffset).get_text(), "2.54");  // the next unit: centimetres

        // Nothing selected: every control is disabled.
        s.view().clearSelection();
        s.window().validateCommands();
        s.settle();
        for (G c : {G::Stroke, G::Fill, G::LineWidth, G::Angle, G::XImageOffset, G::FitImage})
            EXPECT_SOON(s, !pane.widget(c).get_sensitive()) << static_cast<int>(c);

        // The View item again: the pane slides shut and the item is unchecked.
        s.chooseMenuItem(localizedText("View"), localizedText("Graphic Options Pane"));
        EXPECT_TRUE(s.waitUntil([&] { return !pane.get_child_revealed(); }));
        EXPECT_SOON(s, !actionChecked(s, "showHideGraphicOptDrawer"));
    });
}

// Opens a pop-up, types into its search field and clicks the item shown
// with this title.
void chooseFromPopUp(GuiSession& s, PaneDropDown& popUp, const std::string& search, const std::string& title) {
    s.click(popUp);
    Gtk::Popover* list = nullptr;
    ASSERT_TRUE(s.waitUntil([&] {
        for (Gtk::Popover* p : GuiSession::findAll<Gtk::Popover>(popUp))
            if (p->get_mapped()) list = p;
        return list != nullptr;
    }));
    if (!search.empty()) s.type(search);
    Gtk::Label* item = nullptr;
    ASSERT_TRUE(s.waitUntil([&] {
        for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(*list))
            if (l->get_text().raw() == title && l->get_mapped()) item = l;
        return item != nullptr;
    })) << "no item " << title;
    s.click(*item);
    EXPECT_TRUE(s.waitUntil([&] { return !list->get_mapped(); }));
    // The pointer leaves the place of the list; the keyboard goes back to the
    // window, as a window manager would give it.
    s.moveTo(s.window().canvasArea());
    s.focus(s.window());
}

std::vector<std::string> titles(const PaneDropDown& popUp) {
    std::vector<std::string> out;
    for (const PaneMenuItem& item : popUp.items()) out.push_back(item.title);
    return out;
}

TEST(OptionPanes, TheBarcodePaneChangesTheSelectedBarcodeAndItsNumbering) {
    const auto dataFile = std::filesystem::path(::testing::TempDir()) / "pane-sequence.txt";
    std::ofstream(dataFile) << "A;B,,D\n";
    runWindowTest([&](GuiSession& s) {
        ASSERT_EQ(s.view().getRects().size(), 1u);  // the default barcode
        auto barcode = std::dynamic_pointer_cast<ColorBarcode>(s.view().getRects().front());
        ASSERT_NE(barcode, nullptr);
        s.view().clearSelection();
        s.view().selectRect(barcode);
        BarcodeOptionsPane& pane = barcodePane(s);
        s.chooseMenuItem(localizedText("View"), localizedText("Barcode Options"));
        ASSERT_TRUE(s.waitUntil([&] { return pane.get_child_revealed(); }));
        EXPECT_SOON(s, actionChecked(s, "showHideBarcodeOptDrawer"));
        EXPECT_EQ(pane.popUp(B::BarType).selectedTag(), barcode->barType());

        // Code 39 picked from the symbology list by its name: the gap pop-up
        // with its caption.
        chooseFromPopUp(s, pane.popUp(B::BarType), "Code 3", "Code 39");
        EXPECT_SOON_EQ(s, barcode->barType(), 7);
        EXPECT_SOON_EQ(s, pane.gapLabel().get_text().raw(), Bundle::main().localizedString("Char Gap:"));
        EXPECT_TRUE(pane.popUp(B::GapOrAttachment).get_sensitive());
        const std::vector<std::string> gaps = titles(pane.popUp(B::GapOrAttachment));
        EXPECT_GT(gaps.size(), 2u);
        EXPECT_FALSE(pane.popUp(B::ISBNFormat).get_visible());

        // ISBN: the prefixes 978 and 979 in its place and the hyphenation row;
        // a row chosen is the barcode's.
        chooseFromPopUp(s, pane.popUp(B::BarType), "ISBN", "ISBN");
        EXPECT_SOON_EQ(s, barcode->barType(), 13);
        EXPECT_SOON_EQ(s, titles(pane.popUp(B::GapOrAttachment)), (std::vector<std::string>{"978", "979"}));
        EXPECT_SOON_EQ(s, pane.gapLabel().get_text().raw(), Bundle::main().localizedString("Attachment:"));
        ASSERT_SOON(s, pane.popUp(B::ISBNFormat).get_visible());
        const PaneMenuItem second = pane.popUp(B::ISBNFormat).items().at(1);
        chooseFromPopUp(s, pane.popUp(B::ISBNFormat), "", second.title);
        EXPECT_SOON_EQ(s, barcode->barInfo().isbnFormat, second.tag);
        s.screenshot("barcode-pane-isbn-light");

        // Back to Code 39: the whole gap menu again; data typed reaches the barcode.
        chooseFromPopUp(s, pane.popUp(B::BarType), "Code 3", "Code 39");
        EXPECT_SOON_EQ(s, barcode->barType(), 7);
        EXPECT_SOON_EQ(s, titles(pane.popUp(B::GapOrAttachment)), gaps);
        retype(s, pane.entry(B::Data), "AB-12", "Tab");
        EXPECT_SOON_EQ(s, barcode->barInfo().data(), "AB-12");

        // A bar width of 60 becomes 50 when editing ends; the arrows step from there.
        retype(s, pane.numberField(B::BarWidth), "60", "Tab");
        s.waitUntil([&] { return barcode->barInfo().barW == 50; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(barcode->barInfo().barW, 50);
        EXPECT_SOON_EQ(s, pane.numberField(B::BarWidth).get_text(), "50");
        Gtk::Button* down = nullptr;
        for (Gtk::Button* b : GuiSession::findAll<Gtk::Button>(pane.numberField(B::BarWidth)))
            if (b->has_css_class("down")) down = b;
        ASSERT_NE(down, nullptr);
        s.click(*down);
        s.waitUntil([&] { return barcode->barInfo().barW == 49; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(barcode->barInfo().barW, 49);
        EXPECT_SOON_EQ(s, pane.numberField(B::BarWidth).get_text(), "49");

        // Numbering on: the tabs show and the data field is off; the counter
        // and prefix typed are the barcode's, and the data field shows them.
        EXPECT_FALSE(pane.sequenceTabs().get_visible());
        s.click(pane.switchOf(B::Sequence));
        EXPECT_SOON(s, barcode->getSequence().isPresent());
        EXPECT_SOON(s, pane.sequenceTabs().get_visible());
        EXPECT_SOON(s, !pane.entry(B::Data).get_sensitive());
        EXPECT_SOON(s, pane.switchOf(B::TextOnly).get_visible());  // Code 39 may print text only
        retype(s, pane.numberField(B::Counter), "0042", "Tab");
        EXPECT_SOON_EQ(s, barcode->getSequence().counter(), "0042");
        retype(s, pane.entry(B::Prefix), "N-", "Tab");
        EXPECT_SOON_EQ(s, barcode->getSequence().prefix(), "N-");
        EXPECT_EQ(barcode->getSequence().counter(), "0042");
        EXPECT_SOON_EQ(s, pane.entry(B::Data).get_text(), "N-0042");
        s.screenshot("barcode-pane-numbering-light");
        s.setDark(true);
        s.screenshot("barcode-pane-numbering-dark");
        s.setDark(false);

        // The Data File tab and its button: the file chosen is the barcode's.
        s.click(*pane.sequenceTabs().get_tab_label(*pane.sequenceTabs().get_nth_page(1)));
        EXPECT_SOON(s, barcode->getSequence().isFile());
        s.click(pane.browseButton());
        Glib::RefPtr<Gtk::FileChooserNative> panel;
        ASSERT_TRUE(s.waitUntil([&] { return (panel = s.window().panels().openPanel()) != nullptr; }));
        s.settle(300);
        panel->set_file(Gio::File::create_for_path(dataFile.string()));
        s.settle(300);
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (w != &s.window() && w->get_visible()) s.focus(*w);
        s.key("Return");
        ASSERT_TRUE(s.waitUntil([&] { return s.window().panels().openPanel() == nullptr; }));
        EXPECT_SOON_EQ(s, barcode->getSequence().path(), dataFile.string());
        EXPECT_SOON_EQ(s, pane.pathLabel().get_text().raw(), dataFile.string());
        // The barcode reads the file's records by its own rule.
        EXPECT_FALSE(barcode->getSequence().sdata().empty());

        // One step of Undo takes the file back.
        s.view().undo();
        EXPECT_NE(barcode->getSequence().path(), dataFile.string());
    });
}

// The pane's numbering is the selected barcode's at every step: data typed
// into the pane numbers the barcode anew from its last digits, and after the
// counter is typed the pane's data, the inspector's numbering and the symbol
// read from the label agree.
TEST(OptionPanes, TheBarcodePaneShowsTheNumberingTheLabelPrints) {
    runWindowTest([](GuiSession& s) {
        LogWatch log;
        ASSERT_EQ(s.view().getRects().size(), 1u);  // the default barcode
        auto barcode = std::dynamic_pointer_cast<ColorBarcode>(s.view().getRects().front());
        ASSERT_NE(barcode, nullptr);
        s.view().clearSelection();
        s.view().selectRect(barcode);
        BarcodeOptionsPane& pane = barcodePane(s);
        BarcodeInfo& inspector = s.window().barcodeInfoView().model();
        s.chooseMenuItem(localizedText("View"), localizedText("Barcode Options"));
        ASSERT_TRUE(s.waitUntil([&] { return pane.get_child_revealed(); }));

        chooseFromPopUp(s, pane.popUp(B::BarType), "Code 39", "Code 39");
        retype(s, pane.entry(B::Data), "STRIP-42", "Tab");
        ASSERT_TRUE(s.waitUntil([&] { return barcode->barInfo().data() == "STRIP-42"; }));
        chooseFromPopUp(s, pane.popUp(B::BarType), "ISBN", "ISBN");
        retype(s, pane.entry(B::Data), "030640615", "Tab");
        ASSERT_TRUE(s.waitUntil([&] { return barcode->barInfo().data() == "030640615"; }));
        chooseFromPopUp(s, pane.popUp(B::BarType), "Code 39", "Code 39");
        ASSERT_TRUE(s.waitUntil([&] { return barcode->barType() == kCode39; }));

        s.click(pane.switchOf(B::Sequence));
        ASSERT_TRUE(s.waitUntil([&] { return barcode->getSequence().isPresent() && pane.entry(B::Prefix).get_mapped(); }));
        const std::string prefix = barcode->getSequence().prefix();
        EXPECT_EQ(prefix, "0306");  // the digits before the last five
        EXPECT_EQ(pane.entry(B::Prefix).get_text().raw(), prefix);
        EXPECT_EQ(pane.entry(B::Data).get_text().raw(), "030640615");

        retype(s, pane.numberField(B::Counter), "0042", "Tab");
        ASSERT_TRUE(s.waitUntil([&] { return barcode->getSequence().counter() == "0042"; }));
        const std::string printed = prefix + "0042";
        EXPECT_EQ(barcode->getSequence().prefix(), prefix);
        EXPECT_EQ(pane.entry(B::Prefix).get_text().raw(), prefix);
        EXPECT_EQ(pane.entry(B::Data).get_text().raw(), printed);
        // The inspector's Numbering section shows the same.
        EXPECT_TRUE(s.waitUntil([&] {
            return inspector.control(BarcodeInfoControl::tvPrefix).text == prefix &&
                   inspector.control(BarcodeInfoControl::tvCounter).text == "0042";
        }));
        // The label's symbol, its check character read and taken off by the decoder.
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Code39);
        hints.setValidateCode39CheckSum(barcode->barInfo().CheckSymb != 0);
        const ZXing::Result read = readDrawnBarcode(*barcode, hints);
        ASSERT_TRUE(read.isValid());
        EXPECT_EQ(read.text(), printed);
        s.screenshot("barcode-pane-numbering-follows-light");
        s.setDark(true);
        s.screenshot("barcode-pane-numbering-follows-dark");
        s.setDark(false);
        EXPECT_EQ(log.messages(), std::vector<std::string>{});
    });
}

// The symbology pop-up takes a choice whatever is selected; with no barcode
// selected the choice is written nowhere and the other controls stay off.
TEST(OptionPanes, TheSymbologyPopUpIsAlwaysEnabled) {
    runWindowTest([](GuiSession& s) {
        LogWatch log;
        s.emptyLabel();
        auto box = std::make_shared<ColorRect>(RectF{40, 40, 80, 50});
        s.view().insertGraphic(box, 0);
        auto barcode = s.placeBarcode(kCode128B, "A1", {40, 120, 150, 60});
        s.view().undoManager()->removeAllActions();
        BarcodeOptionsPane& pane = barcodePane(s);
        s.chooseMenuItem(localizedText("View"), localizedText("Barcode Options"));
        ASSERT_TRUE(s.waitUntil([&] { return pane.get_child_revealed(); }));

        // The box clicked on the canvas.
        s.click(s.canvasArea(), s.areaPoint({80, 65}));
        ASSERT_TRUE(s.waitUntil([&] {
            return s.view().selectedObjects().size() == 1 && s.view().selectedObjects().front() == box;
        }));
        EXPECT_TRUE(pane.popUp(B::BarType).get_sensitive());
        EXPECT_FALSE(pane.entry(B::Data).get_sensitive());
        chooseFromPopUp(s, pane.popUp(B::BarType), "Code 3", "Code 39");
        EXPECT_EQ(pane.popUp(B::BarType).selectedTag(), kCode39);
        EXPECT_FALSE(pane.entry(B::Data).get_sensitive());
        EXPECT_FALSE(s.view().isChanged());
        EXPECT_EQ(barcode->barType(), kCode128B);
        s.screenshot("barcode-pane-box-selected");

        // The barcode clicked: the pane shows its own type, enabled.
        const RectF frame = barcode->frameBounds();
        s.click(s.canvasArea(), s.areaPoint({frame.x + frame.width / 2, frame.y + frame.height / 2}));
        ASSERT_TRUE(s.waitUntil([&] { return pane.popUp(B::BarType).selectedTag() == kCode128B; }));
        EXPECT_TRUE(pane.entry(B::Data).get_sensitive());
        EXPECT_EQ(log.messages(), std::vector<std::string>{});
    });
}

TEST(OptionPanes, FontAndBoldChangeOnlyTheSelectedTextOfABoxUnderEditingAndColoursHaveTheirAlpha) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        s.click(s.window().toolbar().toolButton(ToolText));
        s.click(s.canvasArea(), s.areaPoint({30, 30}));
        ASSERT_SOON_EQ(s, s.view().getRects().size(), 1u);
        auto box = s.view().getRects().front();
        ASSERT_SOON(s, box->isEditable());
        s.type("Plain bold");
        // "bold" selected from the keyboard.
        s.key("End");
        for (int i = 0; i < 4; ++i) s.key("Left", ModifierShift);
        ASSERT_TRUE(box->isEditable());
        const Font plain = box->textStorage().attributesAt(0).font.value_or(Font());
        UndoManager& undo = *s.view().undoManager();
        const std::size_t steps = undo.undoCount();

        // Text > Bold: the selected word only, one step of Undo.
        s.chooseMenuItem(localizedText("Text"), localizedText("Bold"));
        ASSERT_TRUE(box->isEditable());
        auto fontAt = [&](std::size_t i) { return box->textStorage().attributesAt(i).font.value_or(Font()); };
        EXPECT_SOON(s, fontAt(6).isBold());
        EXPECT_TRUE(fontAt(9).isBold());
        EXPECT_FALSE(fontAt(0).isBold());
        EXPECT_EQ(undo.undoCount(), steps + 1);
        EXPECT_TRUE(s.view().isChanged());

        // Text > Font…: opened on the font of the selection; a family chosen
        // goes to the selected word, which stays bold; one more step.
        s.chooseMenuItem(localizedText("Text"), localizedText("Font…"));
        Gtk::FontChooserDialog* fonts = s.window().panels().fontPanel();
        ASSERT_NE(fonts, nullptr);
        ASSERT_TRUE(s.waitUntil([&] { return fonts->get_mapped(); }));
        // It shows the bold font of the selected word once its list is filled.
        const std::string family = fontAt(6).resolvedFamily();
        EXPECT_TRUE(s.waitUntil([&] {
            const Pango::FontDescription shown = fonts->get_font_desc();
            return shown.gobj() && shown.get_family().raw() == family;
        }, 10000));
        const Pango::FontDescription shown = fonts->get_font_desc();
        EXPECT_GE(static_cast<int>(shown.get_weight()), 600);
        Pango::FontDescription chosen = shown;
        chosen.set_family("DejaVu Serif");
        // Chosen once the dialog has settled on the selection's font: until
        // then it brings itself back to that font every frame.
        ASSERT_TRUE(s.waitUntil([&] { return !s.window().panels().fontPanelSettling(); }, 20000));
        // The dialog fills its list a few rows a frame: the family is asked
        // for until it is listed and shown, as a person would wait for it.
        ASSERT_TRUE(s.waitUntil([&] {
            const Pango::FontDescription now = fonts->get_font_desc();
            if (now.gobj() && now.get_family().raw() == "DejaVu Serif") return true;
            fonts->set_font_desc(chosen);
            return false;
        }, 10000));
        s.settle();
        s.screenshot("font-panel-editing-light");
        s.clickButtonLabelled(*fonts, "Select");
        EXPECT_SOON_EQ(s, fontAt(6).family(), "DejaVu Serif");
        EXPECT_TRUE(fontAt(6).isBold());
        EXPECT_NEAR(fontAt(6).size(), plain.size(), 0.01);
        EXPECT_EQ(fontAt(0).family(), plain.family());
        EXPECT_EQ(undo.undoCount(), steps + 2);
        // Undo takes the family back and leaves the bold.
        s.view().undo();
        EXPECT_EQ(fontAt(6).family(), plain.family());
        EXPECT_TRUE(fontAt(6).isBold());

        // Two boxes and the colour panel: both strokes take the colour with its
        // opacity, one step; the panel hides and comes back with its colour.
        s.click(s.window().toolbar().toolButton(ToolSelect));
        auto second = std::make_shared<ColorRect>(RectF{20, 90, 60, 30});
        s.view().insertGraphic(second, 1);
        s.view().clearSelection();
        s.view().selectRect(box);
        s.view().selectRect(second);
        s.window().validateCommands();
        s.settle();  // the selection's own step closes
        const std::size_t before = undo.undoCount();
        s.chooseMenuItem(localizedText("Text"), localizedText("Colors…"));
        Gtk::ColorChooserDialog* colours = s.window().panels().colorPanel();
        ASSERT_NE(colours, nullptr);
        ASSERT_TRUE(s.waitUntil([&] { return colours->get_mapped(); }));
        EXPECT_TRUE(colours->get_use_alpha());
        colours->set_rgba(Gdk::RGBA(0.1, 0.6, 0.2, 0.5));
        s.clickButtonLabelled(*colours, "Select");
        ASSERT_SOON_EQ(s, undo.undoCount(), before + 1);
        for (const GraphicPtr& o : {box, GraphicPtr(second)}) {
            ASSERT_TRUE(o->strokeColor().has_value());
            EXPECT_NEAR(o->strokeColor()->alpha(), 0.5, 0.01);
            EXPECT_NEAR(o->strokeColor()->rgba().g, 0.6, 0.01);
            EXPECT_EQ(o->strokeColor()->space(), ColourSpace::Calibrated);
        }
        EXPECT_EQ(undo.undoCount(), before + 1);
        EXPECT_EQ(undo.undoActionName(), Bundle::main().localizedString("Change Stroke Color", {}, "UndoStrings"));
        EXPECT_TRUE(s.waitUntil([&] { return !colours->get_visible(); }));
        s.chooseMenuItem(localizedText("Text"), localizedText("Colors…"));
        EXPECT_EQ(s.window().panels().colorPanel(), colours);
        ASSERT_TRUE(s.waitUntil([&] { return colours->get_mapped(); }));
        EXPECT_NEAR(colours->get_rgba().get_alpha(), 0.5, 0.01);
        s.clickButtonLabelled(*colours, "Cancel");
    });
}

}  // namespace
