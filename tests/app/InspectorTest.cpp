// The object inspector's pages in the side panel, used with the pointer and
// the keyboard on objects of the real canvas.

#include "GuiDriver.h"

#include "app/PropertiesView.h"
#include "app/panels/ObjectInfoView.h"
#include "app/panels/UnitSpinButton.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/AttributedText.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

using C = ObjectInfoControl;

ObjectInfoView& inspector(GuiSession& s) { return s.window().objectInfoView(); }

template <class W>
W& widgetOf(GuiSession& s, ObjectInfoControl c) {
    auto* w = dynamic_cast<W*>(inspector(s).widget(c));
    if (!w) throw std::runtime_error("no widget of that kind for the control");
    return *w;
}

UnitSpinButton& field(GuiSession& s, ObjectInfoControl c) { return *inspector(s).spinButton(c); }

// Opens the page's section and shuts every other one, with clicks on the
// headers: the others first, from the bottom up, so that no header is clicked
// while a section above it slides; then the page's own, scrolled into sight
// as a person would.
void openOnly(GuiSession& s, ObjectInfoPage page) {
    PropertiesView& panel = s.window().propertiesView();
    const int target = static_cast<int>(page);
    int last = 1;
    while (panel.header(last + 1)) ++last;
    for (int tag = last; tag >= 1; --tag)
        if (tag != target && panel.header(tag)->get_active()) s.click(*panel.header(tag));
    Gtk::ToggleButton& header = *panel.header(target);
    if (!header.get_active()) {
        double x = 0, y = 0;
        ASSERT_TRUE(header.translate_coordinates(panel, 0, 0, x, y));
        auto scroll = panel.get_vadjustment();
        if (y < 0 || y + header.get_height() > panel.get_height())
            scroll->set_value(std::max(0.0, scroll->get_value() + y - 20));
        s.settle(100);
        s.click(header);
    }
    SCOPED_TRACE(pageTitle(page));
    EXPECT_SOON(s, panel.isOpen(target));
    // The slide has ended when the page is on screen.
    ASSERT_TRUE(s.waitUntil([&] { return inspector(s).page(page).get_mapped(); }));
    s.settle(150);
}

// Objects laid on an empty label, selected in this order, with no undo step
// left and the document unchanged.
std::vector<std::shared_ptr<ColorRect>> lay(GuiSession& s, const std::vector<RectF>& frames) {
    s.emptyLabel();
    std::vector<std::shared_ptr<ColorRect>> objects;
    for (const RectF& frame : frames) {
        objects.push_back(std::make_shared<ColorRect>(frame));
        s.view().insertGraphic(objects.back(), static_cast<std::int64_t>(s.view().getRects().size()));
    }
    s.view().clearSelection();
    for (const auto& o : objects) s.view().selectRect(o);
    s.settle(50);
    s.view().undoManager()->removeAllActions();
    s.view().setChanged(false);
    return objects;
}

// Clicks into a field's text, replaces it by typing, and ends with the key.
void typeInto(GuiSession& s, UnitSpinButton& f, const std::string& text, const std::string& endKey) {
    s.click(f, PointF{20, f.get_height() / 2.0});
    s.key("a", ModifierCtrl);
    s.type(text);
    s.key(endKey);
}

Gtk::Button& arrow(UnitSpinButton& f, const char* which) {
    for (Gtk::Button* b : GuiSession::findAll<Gtk::Button>(f))
        if (b->has_css_class(which)) return *b;
    throw std::runtime_error("no arrow");
}

std::size_t undoSteps(GuiSession& s) { return s.view().undoManager()->undoCount(); }
std::string undoNames(GuiSession& s) {
    UndoManager& um = *s.view().undoManager();
    std::string names;
    int n = 0;
    while (um.canUndo()) { names += um.undoActionName() + "|"; um.undo(); ++n; }
    while (n-- > 0) um.redo();
    return names;
}

TEST(Inspector, GeometryFieldsTakeTypedLengthsInTheUnitAndStepTenPointsWithCtrl) {
    runWindowTest([](GuiSession& s) {
        auto box = lay(s, {{100, 50, 80, 40}}).front();
        s.click(s.window().measureButton());  // inches to centimetres
        openOnly(s, ObjectInfoPage::Geometry);
        UnitSpinButton& x = field(s, C::tvOriginX);
        EXPECT_SOON_EQ(s, x.get_text(), "3.528 cm");

        // Tabbing through untouched fields changes nothing.
        s.click(x, PointF{20, x.get_height() / 2.0});
        ASSERT_SOON(s, GuiSession::hasFocusWithin(x));
        for (int i = 0; i < 4; ++i) s.key("Tab");
        EXPECT_SOON(s, !GuiSession::hasFocusWithin(x));
        EXPECT_EQ(undoSteps(s), 0u);
        EXPECT_FALSE(s.view().isChanged());

        // Text that is no number is refused and the field shows the origin again.
        typeInto(s, x, "abc", "Tab");
        EXPECT_EQ(x.get_text(), "3.528 cm");
        EXPECT_FLOAT_EQ(box->originX(), 100);
        EXPECT_EQ(undoSteps(s), 0u);
        EXPECT_FALSE(s.view().isChanged());

        // 1.27 cm is half an inch: 36 points, one undo step, and the keyboard
        // goes back to the canvas.
        typeInto(s, x, "1.27", "Tab");
        s.waitUntil([&] { return box->originX() == 36; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(box->originX(), 36);
        EXPECT_SOON_EQ(s, x.get_text(), "1.270 cm");
        EXPECT_EQ(undoSteps(s), 1u);
        EXPECT_EQ(s.view().undoManager()->undoActionName(), localizedText("Change Object Origin"));
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_SOON(s, s.canvasArea().has_focus());

        // In points the arrow moves one point, ten with Ctrl held.
        s.click(s.window().measureButton());  // centimetres to points
        EXPECT_SOON_EQ(s, x.get_text(), "36.00 pt");
        // The window redrawn in the new unit before the arrows are pressed: a
        // press held past half a second repeats.
        s.settle(300);
        s.click(arrow(x, "up"));
        s.waitUntil([&] { return box->originX() == 37; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(box->originX(), 37);
        s.click(arrow(x, "up"), std::nullopt, 1, ModifierCtrl);
        s.waitUntil([&] { return box->originX() == 47; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(box->originX(), 47);
        EXPECT_SOON_EQ(s, x.get_text(), "47.00 pt");
        s.click(arrow(x, "down"));
        s.waitUntil([&] { return box->originX() == 46; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(box->originX(), 46);
        EXPECT_EQ(undoSteps(s), 4u);

        // Ctrl+Z on the canvas takes back one click at a time.
        s.key("z", ModifierCtrl);
        s.waitUntil([&] { return box->originX() == 47; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(box->originX(), 47);
        EXPECT_SOON_EQ(s, x.get_text(), "47.00 pt");
    });
}

// A geometry field taken to its end stops at a bound a saved document keeps:
// the object opens where it stood (at the file's limit itself, the reader
// would put it back at 0).
TEST(Inspector, AnOriginAtTheFieldsEndOpensAgainWhereItWasSaved) {
    const auto file = std::filesystem::temp_directory_path() / ("stripwise-bound-" + std::to_string(getpid()) + ".stwd");
    runWindowTest([&](GuiSession& s) {
        auto box = lay(s, {{100, 50, 80, 40}}).front();
        openOnly(s, ObjectInfoPage::Geometry);
        // Ctrl+Page Up and Ctrl+Page Down take a spin button to its ends.
        for (auto [c, key] : {std::pair{C::tvOriginX, "Page_Up"}, std::pair{C::tvOriginY, "Page_Down"}}) {
            UnitSpinButton& f = field(s, c);
            s.click(f, PointF{20, f.get_height() / 2.0});
            s.key(key, ModifierCtrl);
            s.key("Tab");
        }
        s.waitUntil([&] { return box->originX() > 60000 && box->originY() < -60000; }, kSoonMilliseconds);
        const PointF typed{box->originX(), box->originY()};
        EXPECT_GT(typed.x, 60000);
        EXPECT_LT(typed.y, -60000);

        s.view().setFilePath(file.string());
        bool saved = false;
        s.view().save([&](bool ok) { saved = ok; });
        ASSERT_TRUE(s.waitUntil([&] { return saved; }));
        ASSERT_TRUE(s.view().open(file.string()));
        ASSERT_EQ(s.view().getRects().size(), 1u);
        EXPECT_FLOAT_EQ(s.view().getRects().front()->originX(), typed.x);
        EXPECT_FLOAT_EQ(s.view().getRects().front()->originY(), typed.y);
    });
    std::filesystem::remove(file);
}

TEST(Inspector, AnAngleTypedForThreeObjectsTurnsThemAllAsOneStep) {
    runWindowTest([](GuiSession& s) {
        auto objects = lay(s, {{40, 40, 60, 20}, {120, 40, 60, 20}, {200, 40, 60, 20}});
        for (int i = 0; i < 3; ++i) objects[static_cast<std::size_t>(i)]->setAngle(10.0f * i, false);
        s.view().undoManager()->removeAllActions();
        // Chosen by hand: a click on the first, Shift-clicks on the others.
        s.view().clearSelection();
        s.click(s.canvasArea(), s.areaPoint(objects[0]->frameBounds().center()));
        for (int i = 1; i < 3; ++i)
            s.click(s.canvasArea(), s.areaPoint(objects[static_cast<std::size_t>(i)]->frameBounds().center()),
                    1, ModifierShift);
        ASSERT_SOON_EQ(s, s.view().selectedObjects().size(), 3u);
        s.view().undoManager()->removeAllActions();

        openOnly(s, ObjectInfoPage::Geometry);
        typeInto(s, field(s, C::tvAngle), "90", "Return");
        s.waitUntil([&] { return objects[2]->angle() == 110; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(objects[0]->angle(), 90);
        EXPECT_FLOAT_EQ(objects[1]->angle(), 100);
        EXPECT_FLOAT_EQ(objects[2]->angle(), 110);
        EXPECT_SOON_EQ(s, field(s, C::tvAngle).get_text(), "90.00");
        s.waitUntil([&] { return widgetOf<Gtk::Scale>(s, C::slAngle).get_value() == 90; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(widgetOf<Gtk::Scale>(s, C::slAngle).get_value(), 90);
        EXPECT_EQ(undoSteps(s), 1u);
        EXPECT_EQ(s.view().undoManager()->undoActionName(), localizedText("Change Object Angle"));

        s.key("z", ModifierCtrl);
        s.waitUntil([&] { return objects[2]->angle() == 20; }, kSoonMilliseconds);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(objects[static_cast<std::size_t>(i)]->angle(), 10.0f * i);
        EXPECT_SOON_EQ(s, field(s, C::tvAngle).get_text(), "0.00");
    });
}

TEST(Inspector, ArrangeButtonsAlignAndSizeTheSelection) {
    runWindowTest([](GuiSession& s) {
        auto objects = lay(s, {{10, 20, 80, 30}, {50, 80, 20, 30}});
        openOnly(s, ObjectInfoPage::Arrange);
        Gtk::Button& left = widgetOf<Gtk::Button>(s, C::bAlignLeft);
        EXPECT_TRUE(left.get_sensitive());
        EXPECT_EQ(left.get_tooltip_text().raw(), localizedText("Align Left Edges"));
        s.click(left);
        s.waitUntil([&] { return objects[1]->originX() == 10; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(objects[1]->originX(), 10);
        EXPECT_FLOAT_EQ(objects[0]->originX(), 10);
        EXPECT_EQ(undoSteps(s), 1u);
        EXPECT_SOON(s, s.canvasArea().has_focus());

        s.click(widgetOf<Gtk::Button>(s, C::bSameWidth));
        s.waitUntil([&] { return objects[1]->width() == 80; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(objects[1]->width(), 80);
        EXPECT_EQ(undoSteps(s), 2u);

        // One object alone is nothing to arrange.
        s.click(s.canvasArea(), s.areaPoint({200, 10}));  // the label's empty corner
        ASSERT_SOON(s, s.view().selectedObjects().empty());
        s.click(s.canvasArea(), s.areaPoint(objects[0]->frameBounds().center()));
        ASSERT_SOON_EQ(s, s.view().selectedObjects().size(), 1u);
        EXPECT_SOON(s, !left.get_sensitive());
        EXPECT_SOON(s, !widgetOf<Gtk::Button>(s, C::bSameHeight).get_sensitive());
    });
}

TEST(Inspector, LineFillAndShadowControlsShowMixedStatesAndEditEveryObject) {
    runWindowTest([](GuiSession& s) {
        auto objects = lay(s, {{20, 20, 60, 30}, {100, 20, 60, 30}});
        for (const auto& o : objects) o->setDrawsFill(false);
        objects[0]->setDrawsStroke(true);
        objects[1]->setDrawsStroke(false);
        // Stroked, then unstroked: mixed.
        s.view().clearSelection();
        s.view().selectRect(objects[0]);
        s.view().selectRect(objects[1]);
        s.settle(50);
        s.view().undoManager()->removeAllActions();
        openOnly(s, ObjectInfoPage::LineFillShadow);
        Gtk::CheckButton& stroke = widgetOf<Gtk::CheckButton>(s, C::bBorder);
        EXPECT_TRUE(stroke.get_inconsistent());
        EXPECT_FALSE(widgetOf<Gtk::DropDown>(s, C::pbFillType).get_sensitive());
        // A click strokes both as one step.
        s.click(stroke);
        EXPECT_SOON(s, objects[1]->drawsStroke());
        EXPECT_TRUE(objects[0]->drawsStroke());
        EXPECT_SOON(s, !stroke.get_inconsistent());
        EXPECT_TRUE(stroke.get_active());
        EXPECT_EQ(undoSteps(s), 1u);
        EXPECT_EQ(s.view().undoManager()->undoActionName(), localizedText("Draw Object Stroke"));

        // Fill on enables the fill type; the axial gradient chosen from its list.
        s.click(widgetOf<Gtk::CheckButton>(s, C::bFill));
        ASSERT_SOON(s, objects[1]->drawsFill());
        Gtk::DropDown& fillType = widgetOf<Gtk::DropDown>(s, C::pbFillType);
        ASSERT_SOON(s, fillType.get_sensitive());
        s.click(fillType);
        Gtk::Label* axial = nullptr;
        ASSERT_TRUE(s.waitUntil([&] {
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(fillType))
                if (l->get_text().raw() == localizedText("Axial Gradient") && l->get_mapped()) axial = l;
            return axial != nullptr;
        }));
        s.click(*axial);
        EXPECT_SOON_EQ(s, objects[0]->fillType(), 2);
        EXPECT_SOON_EQ(s, objects[1]->fillType(), 2);
        EXPECT_SOON(s, field(s, C::tvFillAngle).get_sensitive());

        // A line pattern and a colour as the colour dialog gives them.
        widgetOf<Gtk::DropDown>(s, C::pbLinePattern).set_selected(3);
        s.settle(50);
        EXPECT_EQ(objects[1]->linePattern(), 3);
        auto& lineColour = widgetOf<Gtk::ColorButton>(s, C::cwLineColor);
        lineColour.set_rgba(Gdk::RGBA(1, 0, 0, 1));
        g_signal_emit_by_name(lineColour.gobj(), "color-set");
        s.settle(50);
        EXPECT_DOUBLE_EQ(objects[1]->strokeColor().value_or(Colour::black()).rgba().r, 1);
        EXPECT_DOUBLE_EQ(objects[1]->strokeColor().value_or(Colour::black()).rgba().g, 0);
        const std::size_t steps = undoSteps(s);

        // A drag along the shadow distance slider is one step however far it goes.
        s.click(widgetOf<Gtk::CheckButton>(s, C::bShadow));
        ASSERT_SOON(s, objects[0]->drawsShadow());
        Gtk::Scale& distance = widgetOf<Gtk::Scale>(s, C::slShadowDistance);
        const double before = objects[0]->shadowDistance();
        s.drag(distance, {8, distance.get_height() / 2.0}, {distance.get_width() * 0.6, distance.get_height() / 2.0});
        EXPECT_SOON_EQ(s, undoSteps(s), steps + 2);
        EXPECT_GT(objects[0]->shadowDistance(), before + 20);
        EXPECT_SOON(s, s.canvasArea().has_focus());
        EXPECT_EQ(objects[1]->shadowDistance(), objects[0]->shadowDistance());
        EXPECT_EQ(undoSteps(s), steps + 2) << undoNames(s);  // the shadow, then the drag
        EXPECT_SOON_EQ(s, field(s, C::tvShadowDistance).get_text().raw(),
                       NumberFormatter("#,##0.## " + localizedText("pt")).format(objects[0]->shadowDistance()));
        s.key("z", ModifierCtrl);
        s.waitUntil([&] { return objects[0]->shadowDistance() == before; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(objects[0]->shadowDistance(), before);
    });
}

TEST(Inspector, TextPageAlignsAndSizesTheSelectedText) {
    runWindowTest([](GuiSession& s) {
        auto box = lay(s, {{20, 20, 160, 40}}).front();
        box->setText(AttributedText("Stripwise", {.font = Font("DejaVu Sans", 12), .colour = Colour::black()}));
        s.view().clearSelection();
        s.view().selectRect(box);
        s.settle(50);
        s.view().undoManager()->removeAllActions();
        openOnly(s, ObjectInfoPage::Text);
        EXPECT_SOON_EQ(s, field(s, C::tvTextSize).get_text().raw(), "12.0 " + localizedText("pt"));
        Gtk::ToggleButton* right = inspector(s).alignmentSegment(2);
        ASSERT_NE(right, nullptr);
        EXPECT_TRUE(right->get_sensitive());
        EXPECT_TRUE(inspector(s).alignmentSegment(0)->get_active());
        s.click(*right);
        EXPECT_SOON_EQ(s, box->textAlign(), 1);  // the objects' code for right
        EXPECT_SOON(s, right->get_active());
        EXPECT_SOON(s, !inspector(s).alignmentSegment(0)->get_active());

        typeInto(s, field(s, C::tvTextSize), "24", "Return");
        s.waitUntil([&] { return box->textSize().size() == 24; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(box->textSize().size(), 24);
        s.waitUntil([&] { return widgetOf<Gtk::Scale>(s, C::slTextSize).get_value() == 24; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(widgetOf<Gtk::Scale>(s, C::slTextSize).get_value(), 24);
        EXPECT_EQ(undoSteps(s), 2u);

        // A click on the page beside the controls gives the keyboard back to the canvas.
        s.click(field(s, C::tvKerning), PointF{20, field(s, C::tvKerning).get_height() / 2.0});
        ASSERT_SOON(s, !s.canvasArea().has_focus());
        Gtk::Label* caption = nullptr;
        for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(inspector(s).page(ObjectInfoPage::Text)))
            if (l->get_text().raw() == localizedText("Line Spacing:")) caption = l;
        ASSERT_NE(caption, nullptr);
        s.click(*caption);
        EXPECT_SOON(s, s.canvasArea().has_focus());
        EXPECT_EQ(undoSteps(s), 2u);
    });
}

TEST(Inspector, EveryPageInBothAppearances) {
    runWindowTest([](GuiSession& s) {
        auto objects = lay(s, {{20, 20, 100, 40}, {60, 80, 100, 40}});
        objects[0]->setDrawsStroke(true);
        objects[1]->setDrawsFill(true);
        s.view().selectRect(objects[0]);
        s.settle(50);
        const char* names[] = {"", "geometry", "line-fill-shadow", "image", "text", "arrange"};
        for (ObjectInfoPage page : kObjectInfoPages) {
            openOnly(s, page);
            const std::string name = std::string("inspector-") + names[static_cast<int>(page)];
            s.screenshot(name + "-light");
            s.setDark(true);
            s.screenshot(name + "-dark");
            s.setDark(false);
        }
    });
}

}  // namespace
