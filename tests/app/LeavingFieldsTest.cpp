// Leaving a field of the side panel by clicking elsewhere, with the real
// pointer: the click changes the selection, the panel greys or locks the field
// the keyboard was in, and the window must live on. GTK aborts when a text
// view blinks its cursor after the cursor was switched off, so every case lets
// the cursor blink a while afterwards.

#include "GuiDriver.h"

#include "app/PropertiesView.h"
#include "app/panels/GraphicOptionsPane.h"
#include "app/panels/OptionPanes.h"
#include "app/panels/BarcodeInfoView.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "platform/AttributedText.h"
#include "platform/Image.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

namespace {

// Longer than a blink of the cursor after a key, so a blink left running fires.
constexpr int kBlinkWait = 1500;

std::shared_ptr<ColorRect> place(GuiSession& s, std::shared_ptr<ColorRect> object) {
    s.view().insertGraphic(object, static_cast<std::int64_t>(s.view().getRects().size()));
    s.view().undoManager()->removeAllActions();
    return object;
}

// A click on the middle of an object on the canvas.
void clickObject(GuiSession& s, const ColorRect& object) {
    const RectF f = object.frameBounds();
    s.click(s.canvasArea(), s.areaPoint({f.x + f.width / 2, f.y + f.height / 2}));
}

// A click on the canvas far from every object placed by these tests.
void clickEmptyCanvas(GuiSession& s) { s.click(s.canvasArea(), s.areaPoint({20, 160})); }

void clickIntoData(GuiSession& s, BarcodeInfoView& panel) {
    s.click(panel.dataView(), PointF{16, 12});
    s.waitUntil([&] { return panel.dataView().has_focus(); }, kSoonMilliseconds);
}

TEST(LeavingFields, TheBarcodeDataFieldLeftForTheCanvasOrAnotherObject) {
    enum class Target { EmptyCanvas, OtherShape, OtherBarcode };
    struct Case {
        const char* name;
        bool typing;
        Target target;
    };
    const Case cases[] = {
        {"clicked in, empty canvas", false, Target::EmptyCanvas},
        {"typed, empty canvas", true, Target::EmptyCanvas},
        {"clicked in, a rectangle", false, Target::OtherShape},
        {"typed, a rectangle", true, Target::OtherShape},
        {"typed, another barcode", true, Target::OtherBarcode},
    };
    runWindowTest([&](GuiSession& s) {
        LogWatch watch;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            s.emptyLabel();
            BarcodeInfoView& panel = s.window().barcodeInfoView();
            auto barcode = s.placeBarcode(kQRCode, "DATA", {40, 20, 70, 70});
            auto shape = place(s, std::make_shared<ColorRect>(RectF{140, 20, 60, 40}));
            auto other = s.placeBarcode(kQRCode, "OTHER", {220, 20, 70, 70});
            s.settle(50);
            clickObject(s, *barcode);
            ASSERT_SOON(s, s.view().selectedObjects() == std::vector<GraphicPtr>{barcode});
            clickIntoData(s, panel);
            ASSERT_TRUE(panel.dataView().has_focus());
            if (c.typing) {
                s.type("x");
                EXPECT_SOON_EQ(s, barcode->barInfo().data().size(), 5u);
            }
            switch (c.target) {
                case Target::EmptyCanvas: clickEmptyCanvas(s); break;
                case Target::OtherShape: clickObject(s, *shape); break;
                case Target::OtherBarcode: clickObject(s, *other); break;
            }
            EXPECT_SOON(s, s.canvasArea().has_focus());
            s.settle(kBlinkWait);
            EXPECT_FALSE(panel.dataView().has_focus());
            EXPECT_TRUE(s.canvasArea().has_focus());
            EXPECT_SOON_EQ(s, panel.dataView().get_editable(), c.target == Target::OtherBarcode);
            // The window still takes the keyboard: a key reaches the canvas.
            const std::size_t before = s.view().getRects().size();
            if (c.target != Target::EmptyCanvas) {
                s.key("Delete");
                EXPECT_SOON_EQ(s, s.view().getRects().size(), before - 1);
            }
        }
        EXPECT_TRUE(watch.messages().empty()) << watch.messages().front();
    });
}

// Whether a widget of the side panel is on screen inside the panel's scroller.
bool inSight(Gtk::Widget& w, Gtk::Widget& panel) {
    Gtk::Widget* scroller = nullptr;
    for (Gtk::Widget* a = w.get_parent(); a && a != &panel; a = a->get_parent())
        if (dynamic_cast<Gtk::ScrolledWindow*>(a)) scroller = a;
    Gtk::Widget& frame = scroller ? *scroller : panel;
    double x = 0, y = 0;
    if (!w.translate_coordinates(frame, w.get_width() / 2.0, w.get_height() / 2.0, x, y)) return false;
    return x >= 0 && y >= 0 && x < frame.get_width() && y < frame.get_height();
}

// Every text field of every side-panel section, with the object the section
// edits selected: clicked into, typed into, then left for the empty canvas,
// which empties the selection and greys the section under the keyboard.
TEST(LeavingFields, EveryFieldOfTheSidePanelLeftForTheEmptyCanvas) {
    runWindowTest([](GuiSession& s) {
        LogWatch watch;
        PropertiesView& side = s.window().propertiesView();
        int left = 0;
        for (int tag = 1; tag <= 8; ++tag) {
            SCOPED_TRACE("section " + std::to_string(tag));
            for (int other = 1; other <= 8; ++other)
                if (side.isOpen(other) != (other == tag)) {
                    s.click(*side.header(other));
                    s.settle(PropertiesView::kSlideMilliseconds + 150);
                }
            ASSERT_SOON(s, side.isOpen(tag));
            const bool barcodeSection = tag >= 6;
            const auto prepare = [&] {
                s.emptyLabel();
                std::shared_ptr<ColorRect> object;
                if (barcodeSection) {
                    auto b = s.placeBarcode(kQRCode, "123", {40, 20, 70, 70});
                    b->setSequenceEnabled(true);
                    object = b;
                } else {
                    auto box = std::make_shared<ColorRect>(RectF{40, 20, 80, 50});
                    box->setDrawsStroke(true);
                    box->setDrawsFill(true);
                    box->setFillType(2);
                    box->setDrawsShadow(true);
                    box->setImage(Image::create(8, 4));
                    box->setEdit(true);
                    box->setText(AttributedText("Label"));
                    object = place(s, box);
                }
                s.settle(30);
                clickObject(s, *object);
                s.waitUntil([&] { return s.view().selectedObjects() == std::vector<GraphicPtr>{object}; },
                            kSoonMilliseconds);
            };
            prepare();
            std::size_t count = 0;
            auto fields = [&] {
                std::vector<Gtk::Widget*> found;
                for (Gtk::Text* t : GuiSession::findAll<Gtk::Text>(side))
                    if (t->get_mapped() && t->is_sensitive() && t->get_editable() && inSight(*t, side))
                        found.push_back(t);
                for (Gtk::TextView* t : GuiSession::findAll<Gtk::TextView>(side))
                    if (t->get_mapped() && t->is_sensitive() && t->get_editable() && inSight(*t, side))
                        found.push_back(t);
                return found;
            };
            count = fields().size();
            for (std::size_t i = 0; i < count; ++i) {
                SCOPED_TRACE("field " + std::to_string(i));
                prepare();
                const std::vector<Gtk::Widget*> now = fields();
                if (i >= now.size()) break;
                Gtk::Widget& field = *now[i];
                s.click(field, PointF{8, field.get_height() / 2.0});
                EXPECT_SOON(s, GuiSession::hasFocusWithin(field) || field.has_focus());
                s.type("1");
                clickEmptyCanvas(s);
                EXPECT_SOON(s, s.view().selectedObjects().empty());
                EXPECT_SOON(s, s.canvasArea().has_focus());
                s.settle(300);
                ++left;
            }
        }
        // The sections show at least this many fields between them (18 now).
        EXPECT_GE(left, 15);
        EXPECT_TRUE(watch.messages().empty()) << watch.messages().front();
    });
}

// A pane or the side panel slid closed by its command (a shortcut, the
// menu) while one of its controls holds the keyboard. The control gives the keyboard up, so that keys typed next
// reach nothing inside the closed pane (a drop-down there would pop up its
// list from a place off the screen).
TEST(LeavingFields, APaneSlidClosedUnderTheKeyboardGivesItUp) {
    runWindowTest([](GuiSession& s) {
        LogWatch watch;
        GraphicOptionsPane& pane = s.window().optionPanes().graphicOptions();
        const auto selectBox = [&] {
            s.emptyLabel();
            auto box = place(s, std::make_shared<ColorRect>(RectF{40, 20, 80, 50}));
            box->setDrawsStroke(true);
            s.settle(30);
            clickObject(s, *box);
            s.waitUntil([&] { return s.view().selectedObjects() == std::vector<GraphicPtr>{box}; }, kSoonMilliseconds);
            return box;
        };
        const auto holdKeyboard = [&](Gtk::Widget& field) {
            s.click(field, PointF{8, field.get_height() / 2.0});
            return s.waitUntil([&] { return GuiSession::hasFocusWithin(field); }, kSoonMilliseconds);
        };

        // The graphic options pane closes when its last object is deleted.
        selectBox();
        s.chooseMenuItem(localizedText("View"), localizedText("Graphic Options Pane"));
        ASSERT_TRUE(s.waitUntil([&] { return pane.get_child_revealed(); }));
        Gtk::Widget& width = pane.widget(GraphicOptionsControl::LineWidth);
        ASSERT_TRUE(holdKeyboard(width));
        s.window().commandAction("showHideGraphicOptDrawer")->activate();
        ASSERT_TRUE(s.waitUntil([&] { return !pane.get_child_revealed(); }));
        EXPECT_FALSE((width.get_state_flags() & Gtk::StateFlags::FOCUS_WITHIN) == Gtk::StateFlags::FOCUS_WITHIN);
        // The keyboard goes on to the canvas, never to nothing.
        EXPECT_TRUE(s.waitUntil([&] { return s.canvasArea().has_focus(); }));
        s.type("7 ");
        s.settle(kBlinkWait);

        // The side panel hidden by its command while a field of it is typed in.
        PropertiesView& side = s.window().propertiesView();
        if (!side.isOpen(1)) {
            s.click(*side.header(1));
            s.settle(PropertiesView::kSlideMilliseconds + 150);
        }
        selectBox();
        Gtk::Widget* field = nullptr;
        for (Gtk::Text* t : GuiSession::findAll<Gtk::Text>(side))
            if (!field && t->get_mapped() && t->is_sensitive() && t->get_editable() && inSight(*t, side)) field = t;
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(holdKeyboard(*field));
        s.window().commandAction("showHideGraphicOpt")->activate();
        ASSERT_TRUE(s.waitUntil([&] { return !field->get_mapped(); }));
        EXPECT_FALSE(field->has_focus());
        EXPECT_TRUE(s.waitUntil([&] { return s.canvasArea().has_focus(); }));
        s.type("7 ");
        s.settle(kBlinkWait);
        s.window().commandAction("showHideGraphicOpt")->activate();
        s.settle(300);
        EXPECT_TRUE(watch.messages().empty()) << watch.messages().front();
    });
}

}  // namespace
