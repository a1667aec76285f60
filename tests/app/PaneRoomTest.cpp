// The option panes make room for themselves in the window: opened from the
// View menu at the window's start size, the window grows by the pane (as far
// as the screen goes), the canvas keeps its minimum width and every control
// of the pane is in sight; closed, the window is back at its size, which is
// also the size saved at the end.

#include "GuiDriver.h"

#include "app/panels/OptionPanes.h"
#include "canvas/WindowFrame.h"
#include "localisation/Language.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct PaneCase {
    const char* menuItem;
    bool barcodePane;
    const char* lightShot;
    const char* darkShot;
};

constexpr PaneCase kPanes[] = {
    {"Barcode Options", true, "pane-room-barcode-light", "pane-room-barcode-dark"},
    {"Graphic Options Pane", false, "pane-room-graphic-light", "pane-room-graphic-dark"},
};

Gtk::Revealer& paneOf(GuiSession& s, const PaneCase& c) {
    if (c.barcodePane) return s.window().optionPanes().barcode();
    return s.window().optionPanes().graphicOptions();
}

// A widget's place in the window's coordinates.
RectF boundsIn(Gtk::Widget& w, Gtk::Window& window) {
    double x = 0, y = 0;
    EXPECT_TRUE(w.translate_coordinates(window, 0, 0, x, y));
    return RectF{x, y, static_cast<double>(w.get_width()), static_cast<double>(w.get_height())};
}

// Which edges of what is seen of the pane a control must lie within.
struct Edges {
    bool left = true, right = true;
};

// The controls of a pane (entries, buttons, check boxes, the slider, the
// switch) that lie outside the window or outside what is seen of the pane,
// each as "type x,y wxh".
std::vector<std::string> controlsOutOfSight(GuiSession& s, const PaneCase& c, Edges edges = {}) {
    Gtk::ScrolledWindow& scroller = c.barcodePane ? s.window().optionPanes().barcode().scroller()
                                                  : s.window().optionPanes().graphicOptions().scroller();
    // What a person sees of the pane: its scrolled area.
    const RectF area = boundsIn(scroller, s.window());
    const double windowWidth = s.window().get_width();
    const double windowHeight = s.window().get_height();
    std::vector<Gtk::Widget*> controls;
    for (auto* w : GuiSession::findAll<Gtk::Entry>(scroller)) controls.push_back(w);
    for (auto* w : GuiSession::findAll<Gtk::Button>(scroller)) controls.push_back(w);
    for (auto* w : GuiSession::findAll<Gtk::CheckButton>(scroller)) controls.push_back(w);
    for (auto* w : GuiSession::findAll<Gtk::Scale>(scroller)) controls.push_back(w);
    for (auto* w : GuiSession::findAll<Gtk::Switch>(scroller)) controls.push_back(w);
    EXPECT_GT(controls.size(), 8u);
    std::vector<std::string> out;
    for (Gtk::Widget* w : controls) {
        if (!w->get_mapped()) continue;  // on a tab not shown
        const RectF b = boundsIn(*w, s.window());
        const double right = b.x + b.width, bottom = b.y + b.height;
        const bool inside = b.y >= area.y - 0.5 && bottom <= area.y + area.height + 0.5 && b.y >= 0 &&
                            bottom <= windowHeight + 0.5 &&
                            (!edges.left || (b.x >= area.x - 0.5 && b.x >= 0)) &&
                            (!edges.right || (right <= area.x + area.width + 0.5 && right <= windowWidth + 0.5));
        if (inside) continue;
        std::ostringstream place;
        place << G_OBJECT_TYPE_NAME(w->gobj()) << ' ' << b.x << ',' << b.y << ' ' << b.width << 'x' << b.height;
        out.push_back(place.str());
    }
    return out;
}

void openPane(GuiSession& s, const PaneCase& c) {
    s.chooseMenuItem(localizedText("View"), localizedText(c.menuItem));
    ASSERT_TRUE(s.waitUntil([&] { return paneOf(s, c).get_child_revealed(); }));
    s.settle(300);
}

void closePane(GuiSession& s, const PaneCase& c) {
    s.chooseMenuItem(localizedText("View"), localizedText(c.menuItem));
    ASSERT_TRUE(s.waitUntil([&] { return !paneOf(s, c).get_child_revealed(); }));
    s.settle(300);
}

}  // namespace

TEST(PaneRoom, EachPaneOpensWithTheWindowGrownAndAllItsControlsInSightThenGivesTheRoomBack) {
    runWindowTest([](GuiSession& s) {
        ASSERT_EQ(s.window().get_width(), WindowFrame::kDefaultWidth);
        ASSERT_EQ(s.window().get_height(), WindowFrame::kDefaultHeight);
        Gdk::Rectangle screen;
        s.window().get_display()->get_monitor_at_surface(s.window().get_surface())->get_geometry(screen);
        for (const PaneCase& c : kPanes) {
            SCOPED_TRACE(c.menuItem);
            const int canvasWidth = s.window().canvas().get_width();
            const int canvasHeight = s.window().canvas().get_height();
            openPane(s, c);
            // The window grew along the pane's side, up to the screen's edge.
            Gtk::Widget& pane = paneOf(s, c);
            if (c.barcodePane) {
                EXPECT_SOON_EQ(s, s.window().get_width(),
                               std::min(screen.get_width(), WindowFrame::kDefaultWidth + pane.get_width()));
                EXPECT_EQ(s.window().get_height(), WindowFrame::kDefaultHeight);
            } else {
                // Below the canvas: taller by the pane, and wider where the
                // pane is wider than the canvas.
                EXPECT_SOON_EQ(s, s.window().get_height(),
                               std::min(screen.get_height(), WindowFrame::kDefaultHeight + pane.get_height()));
                EXPECT_EQ(s.window().canvas().get_height(), canvasHeight);
                EXPECT_GE(s.window().canvas().get_width(), pane.get_width() - 1);
            }
            EXPECT_GE(s.window().canvas().get_width(), std::min(canvasWidth, PaneRoom::kCanvasMinimumWidth));
            EXPECT_EQ(controlsOutOfSight(s, c), std::vector<std::string>{});
            s.screenshot(c.lightShot);
            s.setDark(true);
            s.screenshot(c.darkShot);
            s.setDark(false);

            closePane(s, c);
            EXPECT_SOON_EQ(s, s.window().get_width(), WindowFrame::kDefaultWidth);
            EXPECT_SOON_EQ(s, s.window().get_height(), WindowFrame::kDefaultHeight);
            EXPECT_SOON_EQ(s, s.window().canvas().get_width(), canvasWidth);
        }
    });
}

TEST(PaneRoom, ShortOfScreenTheCanvasKeepsItsMinimumAndThePaneScrolls) {
    runWindowTest([](GuiSession& s) {
        // The window as wide as the screen, the format pane dragged wide: the
        // window cannot grow and the canvas has little to give.
        Gdk::Rectangle screen;
        s.window().get_display()->get_monitor_at_surface(s.window().get_surface())->get_geometry(screen);
        s.window().set_default_size(screen.get_width(), WindowFrame::kDefaultHeight);
        ASSERT_TRUE(s.waitUntil([&] { return s.window().get_width() == screen.get_width(); }));
        const int sidePanel = s.window().sidePanelRevealer().get_width();
        const int position = screen.get_width() - sidePanel - PaneRoom::kCanvasMinimumWidth - 160;
        s.window().splitter().set_position(position);
        s.waitUntil([&] { return s.window().splitter().get_position() == position; }, kSoonMilliseconds);
        s.settle(300);
        const PaneCase& c = kPanes[0];
        openPane(s, c);
        EXPECT_EQ(s.window().get_width(), screen.get_width());
        EXPECT_GE(s.window().canvas().get_width(), PaneRoom::kCanvasMinimumWidth - 1);
        // The pane scrolls sideways to the controls it cannot show at once.
        auto h = s.window().optionPanes().barcode().scroller().get_hadjustment();
        EXPECT_GT(h->get_upper(), h->get_page_size());
        EXPECT_EQ(controlsOutOfSight(s, c, Edges{true, false}), std::vector<std::string>{});
        // Scrolled to its end, the controls on the right come in sight.
        h->set_value(h->get_upper() - h->get_page_size());
        s.settle();
        EXPECT_SOON_EQ(s, controlsOutOfSight(s, c, Edges{false, true}), std::vector<std::string>{});
        s.screenshot("pane-room-short-light");
        closePane(s, c);
        EXPECT_EQ(s.window().get_width(), screen.get_width());
    });
}

TEST(PaneRoom, AWindowResizedWhileAPaneIsOpenKeepsItsSizeAndTheSavedSizeIsThePersons) {
    runWindowTest([](GuiSession& s) {
        const PaneCase& graphic = kPanes[1];
        // Opened, then the window saved: the size before the pane opened.
        openPane(s, graphic);
        ASSERT_GT(s.window().get_height(), WindowFrame::kDefaultHeight);
        s.view().windowHooks().saveWindowFrame();
        {
            std::optional<WindowFrame> saved = storedWindowFrame(s.view().settings(), SizeF{4000, 4000});
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->width, WindowFrame::kDefaultWidth);
            EXPECT_EQ(saved->height, WindowFrame::kDefaultHeight);
        }
        // The person resizes the window: closing the pane keeps their size,
        // and it is the size saved.
        s.window().set_default_size(1100, 900);
        ASSERT_TRUE(s.waitUntil([&] { return s.window().get_height() == 900; }));
        closePane(s, graphic);
        s.settle(300);
        EXPECT_EQ(s.window().get_width(), 1100);
        EXPECT_EQ(s.window().get_height(), 900);
        s.view().windowHooks().saveWindowFrame();
        std::optional<WindowFrame> saved = storedWindowFrame(s.view().settings(), SizeF{4000, 4000});
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->height, 900);
    });
}
