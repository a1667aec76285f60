/*
 * Fills the pages of the object side panel with widgets, shows the model's state in them and hands
 * the person's edits back to the model. A page's widgets are laid out from the control table,
 * apart from the arrangement page, which has a layout of its own. Each widget is bound to its
 * control in _binder, which carries traffic both ways: a change in the model comes in through
 * controlChanged() and ends in show(), while a widget's signal calls one of the model's take
 * functions. Most signal handlers do nothing while _binder.showing() is true, so that showing a
 * value is not taken for an edit. Pictures on buttons are collected in _artwork as pages are
 * built, so that they can be redrawn when the appearance changes.
 */
#include "app/panels/ObjectInfoView.h"

#include "app/Appearance.h"
#include "app/Artwork.h"
#include "app/PropertiesView.h"
#include "app/panels/PaneWidgets.h"
#include "app/panels/UnitSpinButton.h"
#include "localisation/Language.h"
#include "objects/CDashArray.h"

#include <gtkmm/eventcontrollerlegacy.h>  // not part of <gtkmm.h> in 4.8

#include <algorithm>

namespace {

using C = ObjectInfoControl;

// Colour wells with nothing to show show this grey.
const Colour kLightGrey = Colour::calibratedWhite(2.0 / 3.0);

// Fields whose arrows go round: one step past 360 degrees is 0.
constexpr ObjectInfoControl kAngleFields[] = {C::tvAngle, C::tvFillAngle, C::tvShadowAngle};

// The arrangement buttons' artwork, by control.
struct ArrangeArtwork {
    ObjectInfoControl button;
    const char* image;
};
// buildArrangePage() searches this table by control. A button without an entry here would be built
// with an empty picture.
constexpr ArrangeArtwork kArrangeArtwork[] = {
    {C::bAlignLeft, "align_left"},   {C::bAlignMidH, "align_hcenter"}, {C::bAlignRight, "align_right"},
    {C::bAlignTop, "align_top"},     {C::bAlignMidV, "align_vcenter"}, {C::bAlignBottom, "align_bottom"},
    {C::bSameWidth, "same_width"},   {C::bSameHeight, "same_height"},
};
// The text-alignment segments' artwork, left to right.
constexpr const char* kSegmentArtwork[] = {"tleft", "tcenter", "tright", "tjust"};

// The model's colours can be made in different colour spaces (kLightGrey is a calibrated white),
// so the components are taken from rgba() and not from the colour as it was made.
Gdk::RGBA toRGBA(const Colour& colour) {
    const RGBA c = colour.rgba();
    return Gdk::RGBA(c.r, c.g, c.b, c.a);
}

// The result is a device RGB colour and keeps its alpha, which the wells let the person choose.
Colour fromRGBA(const Gdk::RGBA& c) { return Colour::deviceRGB(c.get_red(), c.get_green(), c.get_blue(), c.get_alpha()); }

// The sample of one dash pattern in the line-pattern pop-up: a line two
// points wide, dashed as an object's stroke of that width is, in the text
// colour of the theme (so it follows the appearance and the selected row).
class DashSample : public Gtk::DrawingArea {
public:
    DashSample() {
        set_content_width(96);
        set_content_height(12);
        set_draw_func(sigc::mem_fun(*this, &DashSample::draw));
    }
    // The list may reuse one sample for different rows, so the pattern can change during the
    // widget's life. Without queue_draw() the old dashes would stay on screen.
    void setPattern(int pattern) {
        _pattern = pattern;
        queue_draw();
    }

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
        constexpr double kLineWidth = 2;
        const Gdk::RGBA ink = get_style_context()->get_color();
        cr->set_source_rgba(ink.get_red(), ink.get_green(), ink.get_blue(), ink.get_alpha());
        cr->set_line_width(kLineWidth);
        // The dash lengths are worked out for the same width the line is stroked with, so both
        // must use kLineWidth. An empty result stands for a solid line, which is what Cairo draws
        // when no dash is set.
        const std::vector<double> dashes = CDashArray::dashLengths(_pattern, kLineWidth);
        if (!dashes.empty()) cr->set_dash(dashes, 0);
        // The line stops two points short of either side and runs at half height. At the requested
        // size of 96 by 12 it goes from (2, 6) to (94, 6) and covers heights 5 to 7.
        cr->move_to(2, height / 2.0);
        cr->line_to(width - 2, height / 2.0);
        cr->stroke();
    }
    int _pattern = 0;
};

// The label is managed, so the grid it is attached to takes care of its lifetime. Callers that
// have a widget to focus set it as the mnemonic widget themselves.
Gtk::Label* caption(const char* key) {
    auto* label = Gtk::make_managed<Gtk::Label>(localizedText(key));
    label->set_xalign(0);
    return label;
}

}  // namespace

// One page of the panel with its layout position. The box is the page's outer widget and holds the
// grid the controls are attached to.
struct ObjectInfoView::Page {
    ObjectInfoPage page;
    Gtk::Box box{Gtk::Orientation::VERTICAL};
    Gtk::Grid grid;
    // The next free grid row. Each add function attaches at this row and then moves it on by one,
    // so controls must be added from top to bottom.
    int row = 0;
    // The last control placed was a check box (check boxes in a run stay together).
    bool afterCheckBox = false;
    bool built = false;
};

// --- building ------------------------------------------------------------------------------

ObjectInfoView::ObjectInfoView(PanelHost host)
    : _host(host), _info(host.canvas), _pages(host.sidePanel, [this](Page& page) { buildPage(page); }) {
    Gtk::Window& window = host.window;
    auto css = Gtk::CssProvider::create();
    // Pictures on buttons are not greyed by the theme: a disabled button fades.
    css->load_from_data(".object-info button:disabled picture { opacity: 0.35; }");
    // The provider counts for the whole display, not just this panel. The rule therefore names the
    // object-info class, which build() puts on each page's box.
    Gtk::StyleContext::add_provider_for_display(window.get_display(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    for (ObjectInfoPage p : kObjectInfoPages) _pages.add(p);

    // Ctrl held or let go anywhere in the window: the length arrows step ten
    // points while it is down.
    auto keys = Gtk::EventControllerKey::create();
    // In the capture phase the window sees the key before the focused widget does, so a text field
    // that has the keyboard cannot keep the change of Ctrl to itself.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_modifiers().connect(
        [this](Gdk::ModifierType state) {
            // Other modifiers are masked out, so Shift with Ctrl still counts as Ctrl. The handler
            // returns false to let the event travel on to the focused widget.
            _info.flagsChanged((state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK);
            return false;
        },
        false);
    window.add_controller(keys);

    // From here on the model can report changes to this view. Controls that have no widget yet are
    // no trouble, because show() returns when the binder has none.
    _info.setPort(this);

    WindowHooks& hooks = _host.canvas.windowHooks();
    hooks.setupObjectInfo = [this] { setup(); };
    // The artwork follows the appearance with the tool buttons.
    hooks.updateToolButtons = [this, previous = std::move(hooks.updateToolButtons)] {
        // The hook holds a single function, so the one that was there before is kept inside the
        // new one and runs first. Simply overwriting it would end whatever refresh it did.
        if (previous) previous();
        updateArtwork();
    };
}

ObjectInfoView::~ObjectInfoView() {
    RectsView& view = _host.canvas;
    // The outlet is cleared if it still points at this view's model. If another model has been set
    // in the meantime, that one stays connected.
    if (view.objectInfoOutlet() == &_info) view.setObjectInfoOutlet(nullptr);
    view.windowHooks().setupObjectInfo = nullptr;
    _info.setPort(nullptr);
}

// Runs as the window's setupObjectInfo hook. The model is made the canvas's outlet and given the
// address of the canvas's selection before the pages are handed over.
void ObjectInfoView::setup() {
    RectsView& view = _host.canvas;
    view.setObjectInfoOutlet(&_info);
    _info.setSelectedRects(&view.selectedObjects());
    _pages.handOver();
}

bool ObjectInfoView::isBuilt(ObjectInfoPage page) const { return _pages.isBuilt(page); }

Gtk::Widget& ObjectInfoView::page(ObjectInfoPage page) { return _pages.reach(page).box; }

Gtk::Widget* ObjectInfoView::widget(ObjectInfoControl control) {
    // Controls are bound while their page is built, so the page has to be reached before the
    // binder is asked. The result is null for a control that no page binds.
    _pages.reach(controlInfo(control).page);
    return _binder.widget(control);
}

// Accepts a field or anything that names a field in the table: the stepper of tvAngle gives the
// same spin button as tvAngle itself. The cast holds because addField() binds nothing but a
// UnitSpinButton to a field. A control that leads to no text field, such as a slider that is its
// own field, gives null.
UnitSpinButton* ObjectInfoView::spinButton(ObjectInfoControl c) {
    const ObjectInfoControlInfo& info = controlInfo(c);
    if (controlInfo(info.field).kind != ControlKind::Field) return nullptr;
    return static_cast<UnitSpinButton*>(widget(info.field));
}

Gtk::ToggleButton* ObjectInfoView::alignmentSegment(int segment) {
    // The segments sit on the text page.
    _pages.reach(ObjectInfoPage::Text);
    // Segments count from 0 at the left. An index below 0 or past the end gives null instead of
    // reading outside the array.
    return segment >= 0 && segment < static_cast<int>(_segments.size()) ? _segments[static_cast<std::size_t>(segment)]
                                                                          : nullptr;
}

void ObjectInfoView::buildPage(Page& page) {
    // Marks where this page's pictures will start, so that the loop below loads just the new ones.
    // If the text page with its four segments was built first, the arrangement page starts at 4
    // and loads entries 4 to 11.
    const std::size_t artworkBefore = _artwork.size();
    // The new controls show what the model says now, the new pictures the
    // appearance.
    _binder.buildAndShow([&] { build(page); });
    const bool dark = isDarkAppearance();
    for (std::size_t i = artworkBefore; i < _artwork.size(); ++i)
        setArtwork(*_artwork[i].first, _artwork[i].second, dark, _artwork[i].first->get_scale_factor());
}

void ObjectInfoView::build(Page& page) {
    page.box.add_css_class("object-info");
    // The fields fill the page's width, but the page does not ask the side
    // panel for more room than it needs: the canvas keeps the rest.
    page.box.set_hexpand(false);
    page.grid.set_column_spacing(8);
    page.grid.set_row_spacing(6);
    page.grid.set_margin_start(10);
    page.grid.set_margin_end(10);
    page.grid.set_margin_top(6);
    page.grid.set_margin_bottom(10);
    page.box.append(page.grid);

    // A click on the page's background gives the keyboard back to the canvas
    // (a slider being dragged keeps it until the release).
    auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect([this](int, double, double) {
        if (!_info.isSliderTracking()) _info.makeRectViewKey();
    });
    page.box.add_controller(click);

    // The arrangement page is made of picture buttons in rows, which the loop below does not
    // place, so it leaves here once the box, grid and click handler are ready.
    if (page.page == ObjectInfoPage::Arrange) return buildArrangePage(page);
    // The order of this list is the order on the page, because each control goes on the next free
    // row.
    const std::vector<ObjectInfoControl> controls = controlsOnPage(page.page);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ObjectInfoControl c = controls[i];
        const ObjectInfoControlInfo& info = controlInfo(c);
        switch (info.kind) {
        case ControlKind::Field:
            addField(page, c);
            break;
        case ControlKind::Stepper:
            break;  // part of its field's spin button
        case ControlKind::Slider:
            // A slider that is its own field gets a caption. One that belongs to a text field goes
            // without, since the field's caption already names the value.
            addSlider(page, c, info.field == c);
            break;
        case ControlKind::CheckBox: {
            // A colour well without a caption of its own sits beside the check box before it.
            const bool wellBeside = i + 1 < controls.size() &&
                                    controlInfo(controls[i + 1]).kind == ControlKind::ColourWell &&
                                    !*controlInfo(controls[i + 1]).caption;
            // The check box spans both columns unless a colour well needs the second one.
            addCheckBox(page, c, wellBeside ? 1 : 2);
            if (wellBeside) {
                // addCheckBox() has already moved to the next row, so the row is stepped back to
                // put the well beside the box. With the box on row 4 the count goes to 5, back to
                // 4 for the well, and to 5 again. The extra step of i keeps the loop from placing
                // the well a second time.
                --page.row;
                addColourWell(page, controls[i + 1], info.caption);
                ++i;
            }
            break;
        }
        case ControlKind::ColourWell:
            addColourWell(page, c, info.caption);
            break;
        case ControlKind::PopUp:
            addPopUp(page, c);
            break;
        case ControlKind::Segments:
            addSegments(page, c);
            break;
        case ControlKind::Button:
            break;  // only on the arrangement page
        }
        // After a check box with a well beside it, info still describes the check box, so the pair
        // counts as part of the run.
        page.afterCheckBox = info.kind == ControlKind::CheckBox;
    }
}

void ObjectInfoView::addField(Page& page, ObjectInfoControl field) {
    auto* spin = Gtk::make_managed<UnitSpinButton>();
    spin->set_hexpand(true);
    if (std::find(std::begin(kAngleFields), std::end(kAngleFields), field) != std::end(kAngleFields))
        spin->set_wrap(true);
    _binder.bind(field, *spin);
    // The steppers that name this field are bound to the same spin button, so a change to either
    // control refreshes it. Arrow steps are reported under the stepper's name and typed text under
    // the field's, because the model takes them through different calls.
    for (std::size_t i = 0; i < kObjectInfoControlCount; ++i) {
        const ObjectInfoControlInfo& info = controlInfo(static_cast<ObjectInfoControl>(i));
        if (info.kind == ControlKind::Stepper && info.field == field) {
            _binder.bind(info.control, *spin);
            spin->setStepHandler([this, stepper = info.control](double value) { _info.takeValue(stepper, value); });
        }
    }
    spin->setTextHandler([this, field](const std::string& text) { return _info.controlTextDidEndEditing(field, text); });
    // Passes on the Ctrl state at the moment of the press, through the same call the window's key
    // controller uses, so the step size suits the click.
    spin->setPressHandler([this](bool ctrl) { _info.flagsChanged(ctrl); });
    auto* label = caption(controlInfo(field).caption);
    label->set_mnemonic_widget(*spin);
    page.grid.attach(*label, 0, page.row);
    page.grid.attach(*spin, 1, page.row);
    ++page.row;
}

void ObjectInfoView::addSlider(Page& page, ObjectInfoControl slider, bool ownRow) {
    auto* scale = Gtk::make_managed<Gtk::Scale>(Gtk::Orientation::HORIZONTAL);
    scale->set_draw_value(false);
    scale->set_hexpand(true);
    // Whole degrees, points and percent; half points for the line width.
    scale->set_round_digits(slider == C::slLineWidth ? 1 : 0);
    _binder.bind(slider, *scale);
    onSliderMoved(*scale, [this, slider, scale] {
        // show() moves the slider when the model changes, and that can raise the same signal as a
        // drag. Without this test a value just shown would go back to the model as an edit.
        if (!_binder.showing()) _info.takeValue(slider, scale->get_value());
    });
    // A drag from press to release is one undo step and keeps the keyboard.
    auto tracking = Gtk::EventControllerLegacy::create();
    // The press must be seen here before the slider's own gesture handles it, so that tracking has
    // begun when the first value arrives. The handler returns false, and the slider still gets the
    // event and drags as usual.
    tracking->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    tracking->signal_event().connect(
        [this](const Glib::RefPtr<const Gdk::Event>& event) {
            switch (event->get_event_type()) {
            case Gdk::Event::Type::BUTTON_PRESS:
            case Gdk::Event::Type::TOUCH_BEGIN:
                _info.beginSliderTracking();
                break;
            case Gdk::Event::Type::BUTTON_RELEASE:
            case Gdk::Event::Type::TOUCH_END:
            case Gdk::Event::Type::TOUCH_CANCEL:
            case Gdk::Event::Type::GRAB_BROKEN:  // the release will never come
                _info.endSliderTracking();
                break;
            default:
                break;
            }
            return false;
        },
        false);
    scale->add_controller(tracking);
    letWheelScrollPanel(*scale);
    if (ownRow) {
        auto* label = caption(controlInfo(slider).caption);
        label->set_mnemonic_widget(*scale);
        page.grid.attach(*label, 0, page.row);
    }
    page.grid.attach(*scale, 1, page.row);
    ++page.row;
}

// Takes one column when a colour well is to stand beside the box, otherwise two. A box at the very
// top of the page gets no extra gap, as there is no group above to set it apart from.
void ObjectInfoView::addCheckBox(Page& page, ObjectInfoControl box, int columns) {
    auto* check = Gtk::make_managed<Gtk::CheckButton>(localizedText(controlInfo(box).caption));
    _binder.bind(box, *check);
    check->signal_toggled().connect([this, box, check] {
        if (!_binder.showing()) _info.takeState(box, check->get_active() ? 1 : 0);
    });
    // A run of check boxes after other controls starts a group of its own.
    if (page.row > 0 && !page.afterCheckBox) check->set_margin_top(8);
    page.grid.attach(*check, 0, page.row, columns, 1);
    ++page.row;
}

// The title argument is the fallback for a well without a caption of its own. Such a well gets no
// label either and leaves the first column to the check box already standing there.
void ObjectInfoView::addColourWell(Page& page, ObjectInfoControl well, const char* title) {
    auto* button = Gtk::make_managed<Gtk::ColorButton>();
    button->set_use_alpha(true);
    button->set_halign(Gtk::Align::START);
    const char* key = controlInfo(well).caption;
    // The colour dialog's title: the well's caption, or that of the check box beside it.
    button->set_title(localizedText(*key ? key : title));
    button->set_tooltip_text(localizedText(*key ? key : title));
    _binder.bind(well, *button);
    button->signal_color_set().connect([this, well, button] {
        if (!_binder.showing()) _info.takeColour(well, fromRGBA(button->get_rgba()));
    });
    if (*key) {
        auto* label = caption(key);
        label->set_mnemonic_widget(*button);
        page.grid.attach(*label, 0, page.row);
    }
    page.grid.attach(*button, 1, page.row);
    ++page.row;
}

void ObjectInfoView::addPopUp(Page& page, ObjectInfoControl popUp) {
    Gtk::DropDown* dropDown = nullptr;
    if (popUp == C::pbLinePattern) {
        // One sample per pattern; the items have no titles.
        std::vector<Glib::ustring> items(ObjectInfo::itemTitles(popUp).size());
        // Just the number of items matters here: the strings stay blank and the factory below
        // draws the rows.
        dropDown = Gtk::make_managed<Gtk::DropDown>(items);
        auto factory = Gtk::SignalListItemFactory::create();
        factory->signal_setup().connect(
            [](const Glib::RefPtr<Gtk::ListItem>& item) { item->set_child(*Gtk::make_managed<DashSample>()); });
        factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
            // The position in the list is the pattern number, so the third row, at position 2,
            // draws pattern 2. The model's item list must keep the order that CDashArray uses.
            if (auto* sample = dynamic_cast<DashSample*>(item->get_child()))
                sample->setPattern(static_cast<int>(item->get_position()));
        });
        dropDown->set_factory(factory);
    } else {
        std::vector<Glib::ustring> titles;
        for (const std::string& t : ObjectInfo::itemTitles(popUp)) titles.emplace_back(t);
        dropDown = Gtk::make_managed<Gtk::DropDown>(titles);
    }
    dropDown->set_hexpand(true);
    useOwnWords(*dropDown);
    _binder.bind(popUp, *dropDown);
    dropDown->property_selected().signal_changed().connect([this, popUp, dropDown] {
        const guint selected = dropDown->get_selected();
        // GTK reports an invalid position when nothing is selected. Cast to int it would reach the
        // model as -1, so it is dropped here.
        if (!_binder.showing() && selected != GTK_INVALID_LIST_POSITION)
            _info.takeIndex(popUp, static_cast<int>(selected));
    });
    auto* label = caption(controlInfo(popUp).caption);
    label->set_mnemonic_widget(*dropDown);
    page.grid.attach(*label, 0, page.row);
    page.grid.attach(*dropDown, 1, page.row);
    ++page.row;
}

void ObjectInfoView::addSegments(Page& page, ObjectInfoControl segments) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    row->add_css_class("linked");
    row->set_halign(Gtk::Align::START);
    // The row is bound, not its buttons. Disabling the row disables the buttons in it, and show()
    // finds the one to press through _segments.
    _binder.bind(segments, *row);
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        auto* button = Gtk::make_managed<Gtk::ToggleButton>();
        auto* picture = Gtk::make_managed<Gtk::Picture>();
        picture->set_can_shrink(false);
        button->set_child(*picture);
        button->set_tooltip_text(localizedText(kTextAlignTitles[i]));
        _artwork.emplace_back(picture, kSegmentArtwork[i]);
        // Joining the first button's group leaves at most one segment pressed. It relies on
        // _segments[0] having been stored in the first pass of the loop.
        if (i > 0) button->set_group(*_segments[0]);
        button->signal_toggled().connect([this, segments, button, i] {
            // A change of segment toggles two buttons, the one going up and the one going down.
            // Going from segment 0 to 2, button 0 is no longer active and stays silent, and button
            // 2 reports index 2.
            if (!_binder.showing() && button->get_active()) _info.takeIndex(segments, static_cast<int>(i));
        });
        _segments[i] = button;
        row->append(*button);
    }
    auto* label = caption(controlInfo(segments).caption);
    label->set_mnemonic_widget(*_segments[0]);
    page.grid.attach(*label, 0, page.row);
    page.grid.attach(*row, 1, page.row);
    ++page.row;
}

void ObjectInfoView::buildArrangePage(Page& page) {
    // Two rows of picture buttons under their headings: the six alignments
    // (edges and centre lines, across then down) and the two sizes.
    const auto addRow = [&](const char* heading, std::initializer_list<ObjectInfoControl> buttons) {
        auto* title = caption(heading);
        // Headings and button rows take turns in the first column: "Align" on row 0, its buttons
        // on row 1, "Same Size" on row 2 and its buttons on row 3.
        page.grid.attach(*title, 0, page.row++);
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        for (ObjectInfoControl c : buttons) {
            auto* button = Gtk::make_managed<Gtk::Button>();
            auto* picture = Gtk::make_managed<Gtk::Picture>();
            picture->set_can_shrink(false);
            button->set_child(*picture);
            button->set_tooltip_text(localizedText(controlInfo(c).caption));
            for (const ArrangeArtwork& a : kArrangeArtwork)
                if (a.button == c) _artwork.emplace_back(picture, a.image);
            // No showing() test is needed, because show() changes nothing on these buttons but
            // whether they are enabled, and that does not click them.
            button->signal_clicked().connect([this, c] { _info.press(c); });
            _binder.bind(c, *button);
            // A gap between the edges across and the edges down.
            if (c == C::bAlignTop) button->set_margin_start(8);
            row->append(*button);
        }
        page.grid.attach(*row, 0, page.row++);
    };
    addRow("Align", {C::bAlignLeft, C::bAlignMidH, C::bAlignRight, C::bAlignTop, C::bAlignMidV, C::bAlignBottom});
    addRow("Same Size", {C::bSameWidth, C::bSameHeight});
}

// Reloads the pictures of the pages built so far; buildPage() sees to those of later pages. The
// scale factor is read afresh for each picture, as it can change when the window moves to another
// screen.
void ObjectInfoView::updateArtwork() {
    const bool dark = isDarkAppearance();
    for (const auto& [picture, name] : _artwork) setArtwork(*picture, name, dark, picture->get_scale_factor());
}

// --- showing ---------------------------------------------------------------------------------

void ObjectInfoView::controlChanged(ObjectInfoControl control) { _binder.show(control); }

// Copies one control's state from the model into its widget. It is the function _binder runs for a
// control, and the casts below rely on each add function having bound the widget type that belongs
// to the control's kind.
void ObjectInfoView::show(ObjectInfoControl c) {
    Gtk::Widget* w = _binder.widget(c);
    // A control whose page is not built has no widget yet. Nothing is lost by returning, since
    // buildPage() shows the model's current state once the widgets exist.
    if (!w) return;
    const ObjectInfoControlInfo& info = controlInfo(c);
    const ObjectInfoControlState& state = _info.control(c);
    switch (info.kind) {
    case ControlKind::Field:
    case ControlKind::Stepper: {
        // The field gives the text and whether it is enabled, its stepper the
        // arrows' range, step and value.
        auto* spin = static_cast<UnitSpinButton*>(w);
        // Field and stepper share one widget, so both are read whichever of them changed. Using
        // the state of c alone would mix up text and arrow settings.
        const ObjectInfoControlState& field = _info.control(info.field);
        const ObjectInfoControlState* stepper = nullptr;
        for (std::size_t i = 0; i < kObjectInfoControlCount && !stepper; ++i) {
            const ObjectInfoControlInfo& row = controlInfo(static_cast<ObjectInfoControl>(i));
            if (row.kind == ControlKind::Stepper && row.field == info.field) stepper = &_info.control(row.control);
        }
        // The number comes from the stepper when there is one, otherwise from the field. For a
        // field without a stepper the last argument is null.
        showFieldAndStepper(*spin, _info.formatter(info.field), field.text, stepper ? stepper->value : field.value, stepper);
        setPaneSensitive(*spin, field.enabled);
        break;
    }
    case ControlKind::Slider: {
        auto* scale = static_cast<Gtk::Scale*>(w);
        // The arrow keys move the slider by 1, Page Up and Page Down by 10.
        scale->set_increments(1, 10);
        showSliderValue(*scale, state.value, state.minimum, state.maximum);
        setPaneSensitive(*scale, state.enabled);
        break;
    }
    case ControlKind::CheckBox: {
        auto* check = static_cast<Gtk::CheckButton*>(w);
        showCheckState(*check, state.state);
        setPaneSensitive(*check, state.enabled);
        break;
    }
    case ControlKind::ColourWell: {
        auto* button = static_cast<Gtk::ColorButton*>(w);
        button->set_rgba(toRGBA(state.colour.value_or(kLightGrey)));
        setPaneSensitive(*button, state.enabled);
        break;
    }
    case ControlKind::PopUp: {
        auto* dropDown = static_cast<Gtk::DropDown*>(w);
        // The list counts from 0 with unsigned numbers. A negative state is raised to 0 and shows
        // the first item; cast as it stands, -1 would become GTK's invalid position.
        dropDown->set_selected(static_cast<guint>(std::max(state.state, 0)));
        setPaneSensitive(*dropDown, state.enabled);
        break;
    }
    case ControlKind::Segments: {
        // The state is used as an array index, so it is checked at both ends first. Pressing the
        // new segment releases the old one through the group.
        if (state.state >= 0 && state.state < static_cast<int>(_segments.size()))
            _segments[static_cast<std::size_t>(state.state)]->set_active(true);
        setPaneSensitive(*w, state.enabled);
        break;
    }
    case ControlKind::Button:
        setPaneSensitive(*w, state.enabled);
        break;
    }
}
