/*
 * Builds the toolbar row from the default identifier list and keeps its pictures, tool tips and
 * chosen tool up to date. Object tools are grouped toggle buttons that report a choice through a
 * callback, while zoom and image buttons trigger window actions by name. The constructor records
 * each placed widget under its identifier, and the later passes over pictures and tips walk those
 * records. A tool set by the program takes the same toggle path as a click, with a flag that holds
 * the callback back.
 */
#include "app/WindowToolbar.h"

#include "app/Artwork.h"
#include "canvas/WindowMenus.h"
#include "localisation/Language.h"

#include <memory>
#include <utility>

namespace {

// The room a fixed space takes, in points.
constexpr int kFixedSpace = 16;

}  // namespace

// The "win." prefix makes GTK look the action up on the window: "matrixZoomItem" gives
// "win.toolbar-matrixZoomItem". A button stays insensitive while the window has no action of that
// name.
std::string WindowToolbar::actionFor(const std::string& command) { return "win.toolbar-" + command; }

WindowToolbar::WindowToolbar() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6) {
    add_css_class("toolbar");
    set_margin_start(6);
    set_margin_end(6);
    set_margin_top(4);
    set_margin_bottom(4);

    _toolBox.add_css_class("linked");
    for (const ToolButton& b : objectToolButtons()) {
        // The tag is the index into both arrays, so each tag must lie within their size.
        auto& button = _tools[static_cast<std::size_t>(b.tag)];
        auto& picture = _toolPictures[static_cast<std::size_t>(b.tag)];
        picture.set_can_shrink(true);
        button.set_child(picture);
        button.set_focus_on_click(false);
        button.add_css_class("tool-button");
        // Tool 0 heads the group and the others join it, which keeps at most one tool active.
        if (b.tag > 0) button.set_group(_tools[0]);
        // The handler outlives the loop, so it captures a copy of the tag and not the loop's
        // reference.
        const int tag = b.tag;
        button.signal_toggled().connect([this, tag] {
            auto& self = _tools[static_cast<std::size_t>(tag)];
            updateToolButtons(_dark);
            // A change of tool toggles two buttons; the one going off stops here, so one choice
            // gives one report.
            if (!self.get_active() || _settingTool) return;
            _tool = tag;
            if (_toolChosen) _toolChosen(tag);
        });
        _toolBox.append(button);
    }
    // The barcode tool is chosen again by a click on it while it is chosen:
    // its type menu comes back. The button's own gesture claims the press,
    // so a gesture of ours sees no release; the press, seen first, tells
    // whether the click chooses the tool or chooses it again.
    auto wasChosen = std::make_shared<bool>(false);
    auto press = Gtk::GestureClick::create();
    press->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    press->signal_pressed().connect([this, wasChosen](int, double, double) { *wasChosen = _tools[5].get_active(); });
    _tools[5].add_controller(press);
    _tools[5].signal_clicked().connect([this, wasChosen] {
        // Resetting the flag keeps a later click without a pointer press, such as one from the
        // keyboard, from counting as a second choice. With tool 3 chosen, a click on tool 5 stores
        // false at the press, so only the toggled handler reports it.
        const bool again = std::exchange(*wasChosen, false);
        if (again && _tool == 5 && _tools[5].get_active() && _toolChosen && !_settingTool) _toolChosen(5);
    });
    _tools[0].set_active(true);

    _zoomBox.add_css_class("linked");
    for (const ToolButton& b : zoomToolButtons()) {
        auto& button = _zoom[static_cast<std::size_t>(b.tag)];
        auto& picture = _zoomPictures[static_cast<std::size_t>(b.tag)];
        picture.set_can_shrink(true);
        button.set_child(picture);
        button.set_focus_on_click(false);
        button.set_action_name(actionFor("matrixZoomItem"));
        // The zoom buttons share one action; the tag sent as its integer target tells them apart.
        button.set_action_target_value(Glib::Variant<int>::create(b.tag));
        _zoomBox.append(button);
    }

    for (const std::string& id : toolbarDefaultItemIdentifiers()) {
        Gtk::Widget* widget = nullptr;
        if (id == kFrameToolItem) {
            widget = &_toolBox;
        } else if (id == kZoomToolItem) {
            widget = &_zoomBox;
        } else if (id == kMeasureItem) {
            _measureSlot.set_valign(Gtk::Align::CENTER);
            widget = &_measureSlot;
        } else if (id == kFixedSpaceItem) {
            auto* space = Gtk::make_managed<Gtk::Box>();
            space->set_size_request(kFixedSpace, -1);
            widget = space;
        } else if (id == kFlexibleSpaceItem) {
            auto* space = Gtk::make_managed<Gtk::Box>();
            space->set_hexpand(true);
            widget = space;
        } else if (toolbarItem(id, true)) {
            widget = &makeImageButton(id);
        }
        // An identifier that matches no case is left out of the row and of both lists.
        if (!widget) continue;
        append(*widget);
        _items.emplace_back(id, widget);
        _identifiers.push_back(id);
    }
    setToolTips();
    updateToolButtons(false);
}

// The identifier must be one toolbarItem() knows, as the result is dereferenced unchecked; the
// constructor tests this before calling.
Gtk::Button& WindowToolbar::makeImageButton(const std::string& identifier) {
    const std::optional<ToolbarItem> item = toolbarItem(identifier, true);
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* picture = Gtk::make_managed<Gtk::Picture>();
    picture->set_can_shrink(true);
    button->set_child(*picture);
    button->set_focus_on_click(false);
    button->add_css_class("flat");
    button->set_action_name(actionFor(item->action));
    _itemPictures.emplace_back(identifier, picture);
    return *button;
}

// Identifiers may repeat, as spaces can; the first one placed is returned, or null when there is
// none.
Gtk::Widget* WindowToolbar::item(const std::string& identifier) const {
    for (const auto& [id, widget] : _items)
        if (id == identifier) return widget;
    return nullptr;
}

void WindowToolbar::setTool(int tool) {
    if (tool < 0 || tool >= static_cast<int>(_tools.size())) return;
    _settingTool = true;
    _tool = tool;
    _tools[static_cast<std::size_t>(tool)].set_active(true);
    _settingTool = false;
    // Choosing the tool that is already active emits no toggled signal, so the pictures are
    // brought up to date here too.
    updateToolButtons(_dark);
}

void WindowToolbar::updateToolButtons(bool dark) {
    _dark = dark;
    const int scale = get_scale_factor();
    // A chosen tool shows its "on" tile, the same on both backgrounds; at
    // rest the "off" glyph in the form for the background.
    for (const ToolButton& b : objectToolButtons()) {
        const bool on = _tools[static_cast<std::size_t>(b.tag)].get_active();
        // The dark form is asked for only at rest: on a dark background a chosen tool passes
        // false, the others true.
        setArtwork(_toolPictures[static_cast<std::size_t>(b.tag)], (on ? "on_" : "off_") + std::string(b.image),
                   dark && !on, scale);
    }
    for (const ToolButton& b : zoomToolButtons())
        setArtwork(_zoomPictures[static_cast<std::size_t>(b.tag)], "off_" + std::string(b.image), dark, scale);
    for (auto& [id, picture] : _itemPictures) {
        const std::optional<ToolbarItem> item = toolbarItem(id, true);
        if (!item) continue;
        // Save and Print name their dark forms themselves.
        if (dark && !item->darkImage.empty())
            setArtwork(*picture, item->darkImage, false, scale);
        else
            setArtwork(*picture, item->image, dark, scale);
    }
}

void WindowToolbar::setToolTips() {
    for (const ToolButton& b : objectToolButtons())
        _tools[static_cast<std::size_t>(b.tag)].set_tooltip_text(localizedText(b.toolTipKey));
    for (const ToolButton& b : zoomToolButtons())
        _zoom[static_cast<std::size_t>(b.tag)].set_tooltip_text(localizedText(b.toolTipKey));
    for (const auto& [id, widget] : _items) {
        const std::optional<ToolbarItem> item = toolbarItem(id, true);
        if (item && !item->toolTip.empty()) widget->set_tooltip_text(item->toolTip);
    }
}
