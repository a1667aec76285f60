/*
 * Implements the option panes' controls around one rule: a change made by the program stays
 * silent, while a change made by the person reaches the owner's handler. The entry, drop-down and
 * check button each raise a counter while they show model state, and their signal handlers return
 * early while it is above zero. The helpers that disable, hide or close a widget first take the
 * keyboard from it, which makes an edited entry finish its edit through its focus controller. The
 * glyph stands apart and paints its shape from rectangles.
 */
#include "app/panels/PaneWidgets.h"

#include "app/panels/ControlBinder.h"

#include "localisation/Language.h"

#include <algorithm>
#include <functional>

void setAccessibleLabel(Gtk::Widget& widget, const std::string& text) {
    Glib::Value<Glib::ustring> value;
    value.init(Glib::Value<Glib::ustring>::value_type());
    value.set(text);
    widget.update_property(Gtk::Accessible::Property::LABEL, value);
}

namespace {

// The flag is also set when a descendant has the keyboard, so this works for a whole pane as well
// as for a single control.
void giveUpFocus(Gtk::Widget& widget) {
    const bool focused = (widget.get_state_flags() & Gtk::StateFlags::FOCUS_WITHIN) == Gtk::StateFlags::FOCUS_WITHIN;
    if (focused)
        if (Gtk::Root* root = widget.get_root()) root->unset_focus();
}

}  // namespace

// Compares the widget's own flag, not the state inherited from its parents, so a control inside a
// disabled parent can still be switched.
void setPaneSensitive(Gtk::Widget& widget, bool enabled) {
    if (widget.get_sensitive() == enabled) return;
    if (!enabled) giveUpFocus(widget);
    widget.set_sensitive(enabled);
}

void setPaneRevealed(Gtk::Revealer& revealer, bool revealed) {
    if (!revealed) giveUpFocus(revealer);
    revealer.set_reveal_child(revealed);
}

void setPaneVisible(Gtk::Widget& widget, bool visible) {
    if (widget.get_visible() == visible) return;
    if (!visible) giveUpFocus(widget);
    widget.set_visible(visible);
}

void useOwnWords(Gtk::DropDown& dropDown) {
    // The drop-down's button holds a stack of the chosen item and a label
    // for no item (the page named "empty"); its list's popover holds the
    // search field.
    const std::string search = localizedText("Search");
    // Held in a std::function because the lambda calls itself to visit the whole widget tree.
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
        if (GTK_IS_STACK(widget.gobj())) {
            GtkWidget* empty = gtk_stack_get_child_by_name(GTK_STACK(widget.gobj()), "empty");
            if (empty && GTK_IS_LABEL(empty)) gtk_label_set_text(GTK_LABEL(empty), "");
        }
        if (GTK_IS_SEARCH_ENTRY(widget.gobj())) g_object_set(widget.gobj(), "placeholder-text", search.c_str(), nullptr);
        for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(dropDown);
}

// --- PaneEntry ---------------------------------------------------------------------------------

PaneEntry::PaneEntry() {
    // The edited mark is set before the owner is called, so an owner that ends editing from its
    // handler finds it set.
    signal_changed().connect([this] {
        if (_showing > 0) return;
        _edited = true;
        if (_onEdit) _onEdit(get_text());
    });
    // Enter ends the edit and leaves the field focused; the later focus loss then finds nothing
    // edited and reports nothing.
    signal_activate().connect([this] { endEditing(); });
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect([this] { endEditing(); });
    add_controller(focus);
}

PaneEntry::~PaneEntry() = default;

void PaneEntry::showText(const std::string& text) {
    if (get_text().raw() == text) return;
    ++_showing;
    set_text(text);
    --_showing;
}

void PaneEntry::endEditing() {
    if (!_edited) return;
    // Cleared first: the owner shows its answer, which is no edit.
    _edited = false;
    if (_onEnd) _onEnd(get_text());
}

// --- PaneDropDown ------------------------------------------------------------------------------

PaneDropDown::PaneDropDown() : _model(Gtk::StringList::create({})) {
    set_model(_model);
    useOwnWords(*this);
    // With no item selected the index is the largest guint, so the bounds check drops it.
    property_selected().signal_changed().connect([this] {
        if (_showing > 0) return;
        const guint index = get_selected();
        if (index < _items.size() && _onChoice) _onChoice(_items[index].tag);
    });
}

PaneDropDown::~PaneDropDown() = default;

void PaneDropDown::showItems(const std::vector<PaneMenuItem>& items, int selectedTag) {
    ++_showing;
    // An unchanged menu keeps its list model; otherwise the tags are replaced together with the
    // titles, because a position in one must mean the same item in the other.
    if (items != _items) {
        _items = items;
        std::vector<Glib::ustring> titles;
        for (const PaneMenuItem& item : items) titles.emplace_back(item.title);
        _model->splice(0, _model->get_n_items(), titles);
    }
    // Runs even when the menu is unchanged, since replacing the titles can move the selection and
    // the model may have chosen another tag.
    showSelectedTag(*this, _items, selectedTag);
    --_showing;
}

std::optional<int> PaneDropDown::selectedTag() const {
    const guint index = get_selected();
    if (index >= _items.size()) return std::nullopt;
    return _items[index].tag;
}

// The counter stays untouched, so the choice handler runs: with tags 10, 20 and 30, choosing 20
// selects position 1 and reports 20. An unknown tag changes nothing, and the first of several
// equal tags wins.
void PaneDropDown::choose(int tag) {
    auto it = std::find_if(_items.begin(), _items.end(), [tag](const PaneMenuItem& i) { return i.tag == tag; });
    if (it != _items.end()) set_selected(static_cast<guint>(it - _items.begin()));
}

// --- PaneCheckButton ---------------------------------------------------------------------------

PaneCheckButton::PaneCheckButton(const std::string& label) : Gtk::CheckButton(label) {
    signal_toggled().connect([this] {
        if (_showing > 0) return;
        if (_onToggle) _onToggle();
    });
}

// A toggle signal raised while the state is set falls inside the count and never reaches the
// owner.
void PaneCheckButton::showState(int state) {
    ++_showing;
    showCheckState(*this, state);
    --_showing;
}

// --- PaneGlyph ---------------------------------------------------------------------------------

namespace {
// The glyph's size in points: the size of a small toolbar image.
constexpr int kGlyphSize = 16;
}  // namespace

PaneGlyph::PaneGlyph(Shape shape) : _shape(shape) {
    set_content_width(kGlyphSize);
    set_content_height(kGlyphSize);
    set_draw_func(sigc::mem_fun(*this, &PaneGlyph::draw));
}

void PaneGlyph::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    // The button's text colour, greyed with it when the button is disabled.
    const Gdk::RGBA colour = get_style_context()->get_color();
    cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
    // Whole pixels, so that the one-pixel edges stay sharp.
    cr->translate((width - kGlyphSize) / 2, (height - kGlyphSize) / 2);
    // Drawn for the horizontal forms; the vertical ones are the same turned
    // about the diagonal (x and y swapped).
    const bool vertical = _shape == Shape::AlignTop || _shape == Shape::AlignCenterV ||
                          _shape == Shape::AlignBottom || _shape == Shape::SameHeight;
    // Applied after the translation, so the swap happens inside the glyph's own square: the box at
    // 3, 9 sized 6 by 4 lands at 9, 3 sized 4 by 6.
    if (vertical) cr->transform(Cairo::Matrix(0, 1, 1, 0, 0, 0));
    auto box = [&](double x, double y, double w, double h) { cr->rectangle(x, y, w, h); };
    switch (_shape) {
        case Shape::AlignLeft:
        case Shape::AlignTop:
            box(1, 1, 1, 14);  // the edge
            box(3, 3, 10, 4);
            box(3, 9, 6, 4);
            break;
        case Shape::AlignCenterH:
        case Shape::AlignCenterV:
            // All three boxes share the centre line x = 8: 7 + 1, 2 + 6 and 4 + 4.
            box(7, 1, 2, 14);
            box(2, 3, 12, 4);
            box(4, 9, 8, 4);
            break;
        case Shape::AlignRight:
        case Shape::AlignBottom:
            box(14, 1, 1, 14);
            // Both boxes end at x = 13 (3 + 10 and 7 + 6), one unit short of the edge line.
            box(3, 3, 10, 4);
            box(7, 9, 6, 4);
            break;
        case Shape::SameWidth:
        case Shape::SameHeight:
            // Two boxes of one width between two guides.
            box(1, 1, 1, 14);
            box(14, 1, 1, 14);
            box(3, 3, 10, 4);
            box(3, 9, 10, 4);
            break;
    }
    // One fill covers all the boxes, so where the centre line crosses them a translucent colour is
    // not painted twice.
    cr->fill();
}
