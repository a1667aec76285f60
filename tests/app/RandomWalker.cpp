#include "RandomWalker.h"

#include "RandomWalkInput.h"
#include "RandomWalkRecord.h"

#include "app/CanvasWidget.h"
#include "app/DocumentPanels.h"
#include "app/ExportPanels.h"
#include "app/PanelsOfTheWindow.h"
#include "app/PropertiesView.h"
#include "app/panels/DragDropTextField.h"
#include "app/panels/NumberingView.h"
#include "app/panels/ObjectInfoView.h"
#include "canvas/WindowMenus.h"
#include "localisation/Language.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace walk {

namespace {

// The commands the walk leaves out, by the title keys of their menu items:
// they leave the window, print, read or write the person's files, or open web pages.
constexpr const char* kLeftOutTitles[] = {
    "Quit", "Close", "Print…", "Open…", "Save", "Save As…", "Export", "Label…", "Barcode…", "Sequence…",
    "Choose Image…", "Help", "Visit our Web Site", "Support",
};
constexpr const char* kLeftOutActions[] = {
    "terminate",   "performClose",     "print",     "openDocument", "saveDocument", "saveDocumentAs",
    "exportLabel", "exportObject",     "exportSeqBarcode", "openImage", "displayHelp", "visitSite",
    "visitSiteSupport",
};

// Menu commands that leave no undo step (by title key), New among them: it
// replaces the document and its undo history.
constexpr const char* kWithoutUndoTitles[] = {"Page Setup…", "Change Measurement Units", "New"};
constexpr const char* kWithoutUndoActions[] = {"runPageLayout", "changeMesurement", "newDocument"};

// What typing sends: letters, digits and the punctuation of labels.
constexpr const char kTypedCharacters[] = "abcxyzABQ0123456789 .-,/";

// Keys pressed alone, with or without Shift.
constexpr const char* kKeys[] = {"Tab", "Tab", "Escape", "Escape", "Return", "BackSpace", "Delete", "Left",
                                 "Right", "Up", "Down", "Home", "End", "Page_Up", "Page_Down", "space"};

bool isInside(Gtk::Widget* widget, Gtk::Widget* ancestor) {
    for (Gtk::Widget* w = widget; w; w = w->get_parent())
        if (w == ancestor) return true;
    return false;
}

std::string textOf(Gtk::Widget& widget) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return label->get_text().raw();
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) return button->get_label().raw();
    return {};
}

// The text a click on this widget would choose: its own, or that of a label
// directly inside it (a menu item, a button).
std::string itemText(Gtk::Widget& widget) {
    std::string text = textOf(widget);
    if (!text.empty()) return text;
    for (Gtk::Widget* c = widget.get_first_child(); c; c = c->get_next_sibling())
        if (auto* label = dynamic_cast<Gtk::Label*>(c)) return label->get_text().raw();
    return {};
}

Gtk::Widget* focusedWidget(MainWindow& window) { return window.get_focus(); }

// A widget's type name, or "nothing" for none.
std::string typeName(Gtk::Widget* widget) { return widget ? G_OBJECT_TYPE_NAME(widget->gobj()) : "nothing"; }

// The text of the item a click on this widget chooses: its own or that of
// the nearest button or menu item around it.
std::string chosenText(Gtk::Widget* widget) {
    // A menu item chooses by its title wherever in it the click lands (on
    // its shortcut's label too).
    for (Gtk::Widget* w = widget; w; w = w->get_parent()) {
        if (G_OBJECT_TYPE(w->gobj()) != g_type_from_name("GtkModelButton")) continue;
        gchar* title = nullptr;
        g_object_get(w->gobj(), "text", &title, nullptr);
        std::string text = title ? title : "";
        g_free(title);
        if (!text.empty()) return text;
        break;
    }
    for (int level = 0; widget && level < 3; ++level, widget = widget->get_parent())
        if (std::string text = itemText(*widget); !text.empty()) return text;
    return {};
}

}  // namespace

std::uint64_t Random::next() {
    std::uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

RandomWalker::RandomWalker(GuiSession& session, std::uint32_t seed, bool undoableOnly)
    : _s(session), _random(seed), _undoableOnly(undoableOnly) {
    for (const char* key : kLeftOutTitles) _excludedTexts.insert(localizedText(key));
    for (const MenuEntry& entry : allMenuCommands()) {
        if (std::string_view(entry.accel).empty()) continue;
        bool leftOut = false;
        for (const char* action : kLeftOutActions) leftOut = leftOut || std::string_view(entry.action) == action;
        if (undoableOnly)
            for (const char* action : kWithoutUndoActions) leftOut = leftOut || std::string_view(entry.action) == action;
        if (leftOut) continue;
        guint key = 0;
        GdkModifierType mods{};
        if (!gtk_accelerator_parse(entry.accel, &key, &mods) || key == 0) continue;
        unsigned modifiers = 0;
        if (mods & GDK_SHIFT_MASK) modifiers |= ModifierShift;
        if (mods & GDK_CONTROL_MASK) modifiers |= ModifierCtrl;
        if (mods & GDK_ALT_MASK) modifiers |= ModifierAlt;
        _shortcuts.emplace_back(key, modifiers);
        _shortcutNames.push_back(entry.action);
    }
}

void RandomWalker::settle(int least, int most) {
    auto context = Glib::MainContext::get_default();
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    int quiet = 0;
    while (elapsed() < most) {
        input::sync();
        bool busy = false;
        // Bounded too: a held spin button repeats on a timer, so that
        // something is always pending until the button is let go.
        while (context->pending() && elapsed() < most) {
            context->iteration(false);
            busy = true;
        }
        quiet = busy ? 0 : quiet + 1;
        if (quiet >= 3 && elapsed() >= least) break;
        g_usleep(1000);
    }
}

namespace {

// The frame counters of the windows on screen (a popover draws on the frame
// clock of its window).
std::vector<std::int64_t> frameCounters() {
    std::vector<std::int64_t> counters;
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (!window->get_mapped()) continue;
        if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window->gobj())))
            if (GdkFrameClock* clock = gdk_surface_get_frame_clock(surface))
                counters.push_back(gdk_frame_clock_get_frame_counter(clock));
    }
    return counters;
}

}  // namespace

void RandomWalker::settleFrames(int most) {
    // Frames come about every 17 ms while anything moves; a loaded machine
    // may leave longer gaps.
    constexpr long kStillFor = 60;
    auto context = Glib::MainContext::get_default();
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<std::int64_t> last = frameCounters();
    long lastChange = 0;
    while (elapsed() < most) {
        input::sync();
        while (context->pending() && elapsed() < most) context->iteration(false);
        std::vector<std::int64_t> now = frameCounters();
        if (now != last) {
            last = std::move(now);
            lastChange = elapsed();
        } else if (elapsed() - lastChange >= kStillFor) {
            return;
        }
        g_usleep(1000);
    }
}

bool RandomWalker::takeDocumentReplaced() {
    const bool replaced = _documentReplaced;
    _documentReplaced = false;
    return replaced;
}

void RandomWalker::cancelFileChoosers() {
    MainWindow& w = _s.window();
    const std::pair<const char*, Glib::RefPtr<Gtk::FileChooserNative>> choosers[] = {
        {"document", w.documentPanels().panel()},
        {"export", w.exportPanels().filePanel()},
        {"open-file", w.panels().openPanel()},
    };
    for (const auto& [name, chooser] : choosers) {
        if (!chooser) continue;
        Record::instance().note(std::string("the ") + name + " file chooser opened; cancelled");
        // As a person cancels: through the dialog on screen (the panel's own
        // file chooser dialog without a desktop portal), which hides itself and
        // then answers for the panel. Answering for the panel directly leaves
        // its dialog in a state no person can reach.
        GtkWidget* dialog = nullptr;
        for (Gtk::Window* window : Gtk::Window::list_toplevels())
            if (GTK_IS_FILE_CHOOSER_DIALOG(window->gobj()) && window->get_visible()) dialog = GTK_WIDGET(window->gobj());
        if (dialog)
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        else
            g_signal_emit_by_name(chooser->gobj(), "response", static_cast<int>(GTK_RESPONSE_CANCEL));
        settle();
    }
}

// A window other than the document window on screen (a dialog, the About
// box, Page Setup): answered by Escape or its default button (Return). One
// that outlasts several answers is closed, and the walk says so.
bool RandomWalker::answerForeignWindow() {
    Gtk::Window* foreign = nullptr;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w != &_s.window() && w->get_visible() && w->get_mapped()) foreign = w;
    if (!foreign) {
        _answering = nullptr;
        return false;
    }
    std::string type = G_OBJECT_TYPE_NAME(foreign->gobj());
    if (const Glib::ustring title = foreign->get_title(); !title.empty()) type += " \"" + title.raw() + "\"";
    if (foreign != _answering) {
        _answering = foreign;
        _answers = 0;
        Record::instance().note(type + " is on screen; the document window's keyboard is at " +
                                typeName(focusedWidget(_s.window())));
    }
    if (++_answers > 4) {
        Record::instance().event("close " + type + " (it outlasted Escape and Return)");
        foreign->close();
        settle(30);
        return true;
    }
    // The keyboard goes to the dialog, as a click on it would give it.
    input::focusWindow(*foreign);
    const bool escape = _random.chance(0.5);
    Record::instance().event(std::string("key ") + (escape ? "Escape" : "Return") + " to " + type);
    sendKey(escape ? GDK_KEY_Escape : GDK_KEY_Return, 0);
    return true;
}

bool RandomWalker::excluded(Gtk::Widget& widget) const {
    MainWindow& w = _s.window();
    for (const char* identifier : {kSaveDocumentItem, kPrintDocumentItem})
        if (Gtk::Widget* item = w.toolbar().item(identifier); item && isInside(&widget, item)) return true;
    // Links open web pages past the window's opener.
    if (dynamic_cast<Gtk::LinkButton*>(&widget)) return true;
    // A menu item or button whose text is a left-out command, or anything inside one.
    for (Gtk::Widget* at = &widget; at && at != &w; at = at->get_parent())
        if (_excludedTexts.count(itemText(*at))) return true;
    return _undoableOnly && !withoutUndo(&widget, chosenText(&widget)).empty();
}

std::vector<Gtk::Widget*> RandomWalker::candidates(Gtk::Widget& root) const {
    std::vector<Gtk::Widget*> found;
    std::function<void(Gtk::Widget&)> walkTree = [&](Gtk::Widget& widget) {
        if (!widget.get_visible() || !widget.get_mapped() || !widget.get_sensitive()) return;
        // A tooltip (or a drag's icon) hangs in the window's tree as a surface
        // of its own that takes no pointer: nobody aims at it.
        GObject* object = G_OBJECT(widget.gobj());
        if (&widget != &root && GTK_IS_NATIVE(object) && !GTK_IS_POPOVER(object)) return;
        if (widget.get_width() > 2 && widget.get_height() > 2 && !excluded(widget)) found.push_back(&widget);
        for (Gtk::Widget* c = widget.get_first_child(); c; c = c->get_next_sibling()) walkTree(*c);
    };
    walkTree(root);
    return found;
}

RandomWalker::Target RandomWalker::pickTarget() {
    MainWindow& w = _s.window();
    // An open popover (a menu, a drop-down's list) takes most events while it is open.
    std::vector<Gtk::Popover*> popovers;
    for (Gtk::Popover* p : GuiSession::findAll<Gtk::Popover>(w))
        if (p->get_mapped()) popovers.push_back(p);
    if (!popovers.empty() && _random.chance(0.7)) {
        Gtk::Popover* popover = popovers[_random.below(popovers.size())];
        std::vector<Gtk::Widget*> inside = candidates(*popover);
        if (!inside.empty()) return {inside[_random.below(inside.size())], "popover"};
    }
    struct Area {
        const char* name;
        Gtk::Widget* root;
        int weight;
    };
    const Area areas[] = {
        {"canvas", &w.canvasArea(), 30},
        {"ruler", &w.canvas().horizontalRulerSlot(), 2},
        {"ruler", &w.canvas().verticalRulerSlot(), 2},
        {"ruler", &w.canvas().rulerCornerSlot(), 1},
        {"side panel", &w.sidePanelSlot(), 24},
        {"format lists", &w.labelFormatSlot(), 6},
        {"sheet preview", &w.sheetPreviewSlot(), 4},
        {"toolbar", &w.toolbar(), 10},
        {"menu bar", &w.menuBar(), 6},
        {"option panes", &w.graphicOptionsPaneSlot(), 3},
        {"option panes", &w.barcodeOptionsPaneSlot(), 3},
        {"navigator", &w.navigatorSlot(), 2},
        {"window", &w, 3},
    };
    int total = 0;
    for (const Area& a : areas) total += a.weight;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int pick = static_cast<int>(_random.below(static_cast<std::size_t>(total)));
        const Area* area = &areas[0];
        for (const Area& a : areas) {
            if (pick < a.weight) {
                area = &a;
                break;
            }
            pick -= a.weight;
        }
        // The canvas itself most of the time, not only the widgets on it.
        if (std::string_view(area->name) == "canvas") return {area->root, area->name};
        std::vector<Gtk::Widget*> inside = candidates(*area->root);
        if (!inside.empty()) return {inside[_random.below(inside.size())], area->name};
    }
    return {&w.canvasArea(), "canvas"};
}

PointF RandomWalker::randomPoint(Gtk::Widget& widget) {
    const double width = std::max(1, widget.get_width() - 2);
    const double height = std::max(1, widget.get_height() - 2);
    return {1 + std::floor(_random.unit() * width), 1 + std::floor(_random.unit() * height)};
}

std::string RandomWalker::describe(const Target& target, PointF at) const {
    std::string text = target.area + " " + G_OBJECT_TYPE_NAME(target.widget->gobj());
    const std::string label = itemText(*target.widget);
    if (!label.empty()) text += " \"" + label.substr(0, 40) + "\"";
    char point[64];
    std::snprintf(point, sizeof point, " at (%.0f, %.0f)", at.x, at.y);
    return text + point;
}

// Commands without an undo step, by the widget a pointer event aims at or the
// menu item it chooses; New, by its item.
std::string RandomWalker::withoutUndo(Gtk::Widget* widget, const std::string& menuText) const {
    MainWindow& w = _s.window();
    const std::pair<const char*, Gtk::Widget*> places[] = {
        {"label format", &w.labelFormatSlot()},
        {"skip flags", &w.sheetPreviewSlot()},
        {"unit button", &w.measureButton()},
        {"flip", w.objectInfoView().widget(ObjectInfoControl::bFlipHor)},
        {"flip", w.objectInfoView().widget(ObjectInfoControl::bFlipVert)},
        {"image scale with box", w.objectInfoView().widget(ObjectInfoControl::bScaleBox)},
        {"numbering location", &w.numberingView().locationField()},
    };
    for (const auto& [name, place] : places)
        if (place && widget && isInside(widget, place)) return name;
    for (const char* key : kWithoutUndoTitles)
        if (!menuText.empty() && menuText == localizedText(key)) return key;
    return {};
}

void RandomWalker::noteWithoutUndo(Gtk::Widget* widget, const std::string& menuText) {
    if (std::string name = withoutUndo(widget, menuText); !name.empty()) _withoutUndo.insert(name);
    if (!menuText.empty() && menuText == localizedText("New")) _documentReplaced = true;
}

Gtk::Widget* RandomWalker::pickAt(Gtk::Widget& widget, PointF at) const {
    Gtk::Widget* picked = widget.pick(at.x, at.y, Gtk::PickFlags::DEFAULT);
    return picked ? picked : &widget;
}

std::optional<PointF> RandomWalker::allowedPoint(Gtk::Widget& widget) {
    // A point of a container may lie on a left-out item inside it.
    for (int attempt = 0; attempt < 6; ++attempt) {
        const PointF at = randomPoint(widget);
        if (!excluded(*pickAt(widget, at))) return at;
    }
    return std::nullopt;
}

void RandomWalker::click(Target target, int button, unsigned modifiers, int count) {
    std::optional<PointF> point = allowedPoint(*target.widget);
    if (!point) target = {&_s.window().canvasArea(), "canvas"}, point = randomPoint(*target.widget);
    const PointF at = *point;
    std::string what = count == 2 ? "double click" : button == 3 ? "right click" : "click";
    if (modifiers & ModifierShift) what += " shift";
    if (modifiers & ModifierCtrl) what += " ctrl";
    Gtk::Widget* picked = pickAt(*target.widget, at);
    Record::instance().event(what + " " + describe(target, at) + " on " + G_OBJECT_TYPE_NAME(picked->gobj()));
    noteWithoutUndo(picked, chosenText(picked));
    // X delivers the motion before the press: no need to wait between them.
    _s.pointerTo(*target.widget, at);
    _s.pressModifiers(modifiers, true);
    for (int i = 0; i < count; ++i) {
        input::button(static_cast<unsigned>(button), true);
        input::button(static_cast<unsigned>(button), false);
    }
    _s.pressModifiers(modifiers, false);
    settle();
}

namespace {

// Whether a widget is still in a window: a press may rebuild what it lies in
// (a menu bar whose menus change), and a drag then ends where the pointer is.
class WidgetWatch {
public:
    explicit WidgetWatch(Gtk::Widget& widget) { g_weak_ref_init(&_ref, widget.gobj()); }
    ~WidgetWatch() { g_weak_ref_clear(&_ref); }
    WidgetWatch(const WidgetWatch&) = delete;
    WidgetWatch& operator=(const WidgetWatch&) = delete;
    bool inWindow() {
        GObject* object = static_cast<GObject*>(g_weak_ref_get(&_ref));
        if (!object) return false;
        const bool rooted = gtk_widget_get_root(GTK_WIDGET(object)) != nullptr;
        g_object_unref(object);
        return rooted;
    }

private:
    GWeakRef _ref;
};

}  // namespace

void RandomWalker::drag(Target target) {
    MainWindow& w = _s.window();
    std::optional<PointF> start = allowedPoint(*target.widget);
    if (!start) target = {&w.canvasArea(), "canvas"}, start = randomPoint(*target.widget);
    const PointF from = *start;
    // Mostly within the widget; now and then across the window. A release on
    // a left-out item would choose it: the drag then ends where it began.
    Gtk::Widget* end = _random.chance(0.8) ? target.widget : &static_cast<Gtk::Widget&>(w);
    PointF to = allowedPoint(*end).value_or(from);
    if (to.x == from.x && to.y == from.y) end = target.widget;
    const unsigned modifiers = _random.chance(0.15) ? ModifierShift : _random.chance(0.1) ? ModifierAlt : 0u;
    char text[96];
    std::snprintf(text, sizeof text, " to %s (%.0f, %.0f)%s", end == target.widget ? "itself" : "window", to.x,
                  to.y, modifiers ? " with modifier" : "");
    Record::instance().event("drag " + describe(target, from) + text);
    noteWithoutUndo(pickAt(*target.widget, from), {});
    noteWithoutUndo(pickAt(*end, to), {});
    // The end point in the start widget's coordinates.
    double ex = to.x, ey = to.y;
    if (end != target.widget) end->translate_coordinates(*target.widget, to.x, to.y, ex, ey);
    WidgetWatch pressed(*target.widget);
    _s.pointerTo(*target.widget, from);
    _s.pressModifiers(modifiers, true);
    input::button(1, true);
    settle(5, 60);
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps && pressed.inWindow(); ++i) {
        const double t = static_cast<double>(i) / kSteps;
        _s.pointerTo(*target.widget, {from.x + (ex - from.x) * t, from.y + (ey - from.y) * t});
        settle(2, 40);
    }
    input::button(1, false);
    _s.pressModifiers(modifiers, false);
    settle();
}

void RandomWalker::wheel(const Target& target) {
    const PointF at = randomPoint(*target.widget);
    const bool up = _random.chance(0.5);
    const unsigned modifiers = _random.chance(0.3) ? ModifierCtrl : 0u;
    Record::instance().event(std::string("wheel ") + (up ? "up" : "down") + (modifiers ? " ctrl " : " ") +
                             describe(target, at));
    noteWithoutUndo(target.widget, {});
    _s.pointerTo(*target.widget, at);
    _s.pressModifiers(modifiers, true);
    // Buttons 4 and 5 are the wheel's notches up and down.
    input::button(up ? 4 : 5, true);
    input::button(up ? 4 : 5, false);
    _s.pressModifiers(modifiers, false);
    settle();
}

void RandomWalker::sendKey(unsigned keyval, unsigned modifiers) {
    _s.pressModifiers(modifiers, true);
    input::key(keyval, true);
    input::key(keyval, false);
    _s.pressModifiers(modifiers, false);
    settle();
}

// Keys to a focused left-out item (a menu item, the toolbar's Save reached
// with Tab) could choose it: Tab moves on instead.
bool RandomWalker::focusOnLeftOut() {
    Gtk::Widget* focus = focusedWidget(_s.window());
    if (!focus || !excluded(*focus)) return false;
    Record::instance().event(std::string("key Tab away from the left-out ") + G_OBJECT_TYPE_NAME(focus->gobj()));
    sendKey(GDK_KEY_Tab, 0);
    return true;
}

void RandomWalker::typeText() {
    if (focusOnLeftOut()) return;
    const std::size_t length = 1 + _random.below(6);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += kTypedCharacters[_random.below(sizeof kTypedCharacters - 1)];
    Gtk::Widget* focus = focusedWidget(_s.window());
    Record::instance().event("type \"" + text + "\" into " + typeName(focus));
    noteWithoutUndo(focus, {});
    for (char c : text) {
        const char name[2] = {c, 0};
        const unsigned sym = c == ' ' ? GDK_KEY_space : c == '.' ? GDK_KEY_period : c == '-' ? GDK_KEY_minus
                           : c == ',' ? GDK_KEY_comma : c == '/' ? GDK_KEY_slash : input::keysymNamed(name);
        const bool shift = c >= 'A' && c <= 'Z';
        if (shift) _s.pressModifiers(ModifierShift, true);
        input::key(sym, true);
        input::key(sym, false);
        if (shift) _s.pressModifiers(ModifierShift, false);
    }
    settle();
}

void RandomWalker::pressKey() {
    if (focusOnLeftOut()) return;
    const char* name = kKeys[_random.below(std::size(kKeys))];
    // GTK 4.8's menu bar: with the pointer resting on the title that opened
    // the menu, Left or Right moves to the next menu, whose popover then
    // closes and reopens without end until the pointer moves or Escape is
    // pressed. A bare gtkmm window with a three-menu bar does the same, with
    // a window manager or without. The walk presses Down there instead.
    const std::string_view key(name);
    if (key == "Left" || key == "Right")
        for (Gtk::Popover* p : GuiSession::findAll<Gtk::Popover>(_s.window().menuBar()))
            if (p->get_mapped()) name = "Down";
    const unsigned modifiers = _random.chance(0.15) ? ModifierShift : 0u;
    Gtk::Widget* focus = focusedWidget(_s.window());
    Record::instance().event(std::string("key ") + (modifiers ? "Shift+" : "") + name + " to " + typeName(focus));
    noteWithoutUndo(focus, {});
    sendKey(input::keysymNamed(name), modifiers);
}

void RandomWalker::shortcut() {
    if (_shortcuts.empty()) return pressKey();
    const std::size_t i = _random.below(_shortcuts.size());
    const auto [key, modifiers] = _shortcuts[i];
    Record::instance().event("shortcut of " + _shortcutNames[i]);
    for (const char* action : kWithoutUndoActions)
        if (_shortcutNames[i] == action) _withoutUndo.insert(action);
    if (_shortcutNames[i] == "newDocument") _documentReplaced = true;
    // A shortcut reaches the focused field first (Delete, Ctrl+A): it counts
    // as typed there too.
    noteWithoutUndo(focusedWidget(_s.window()), {});
    sendKey(key, modifiers);
}

void RandomWalker::step() {
    // Each event waits until the window is still, so that a replay meets the
    // same widgets at the same places and the same dialogs open.
    settleFrames();
    cancelFileChoosers();
    if (answerForeignWindow()) return;
    const std::size_t kind = _random.below(100);
    if (kind < 34) return click(pickTarget(), 1, 0, 1);
    if (kind < 40) return click(pickTarget(), 1, _random.chance(0.5) ? ModifierShift : ModifierCtrl, 1);
    if (kind < 48) return click(pickTarget(), 1, 0, 2);
    if (kind < 52) return click(pickTarget(), 3, 0, 1);
    if (kind < 66) return drag(pickTarget());
    if (kind < 69) return wheel(pickTarget());
    if (kind < 81) return typeText();
    if (kind < 93) return pressKey();
    return shortcut();
}

void RandomWalker::finish() {
    Record::instance().note("end of the walk");
    for (unsigned button = 1; button <= 3; ++button) input::button(button, false);
    _s.pressModifiers(ModifierShift | ModifierCtrl | ModifierAlt, false);
    settle();
    for (int i = 0; i < 12; ++i) {
        cancelFileChoosers();
        if (!answerForeignWindow()) break;
    }
    // Popovers and text editing end with Escape on the canvas's keyboard.
    _s.window().present();
    for (int i = 0; i < 2; ++i) sendKey(GDK_KEY_Escape, 0);
    settle(50, 400);
}

}  // namespace walk
