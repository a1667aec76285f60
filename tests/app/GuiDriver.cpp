/*
 * Feeds real pointer and key events to the running window and waits for GTK to act on them. A
 * helper turns a point of a widget into a screen pixel, sends XTest events there, and usually ends
 * in settle, which runs the main loop so that the handlers get their turn; those that skip settle
 * leave the events queued. runWindowTest supplies the main loop: it clears the shared settings,
 * starts the application and calls the test body from a timer once the window is mapped. The log,
 * contacts and language helpers change state shared by the whole process and undo it in their
 * destructors.
 */
#include "GuiDriver.h"

#include "localisation/Language.h"
#include "platform/Bundle.h"
#include "platform/Contacts.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

// Xlib's macros (None, Bool, Status) clash with other headers: it comes last.
#include <cairo.h>
#include <unistd.h>
#include <gdk/x11/gdkx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Null when GTK has no display or runs on another backend such as Wayland; callers test for it
// before making an Xlib call.
Display* xDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return gdk_x11_display_get_xdisplay(display);
}

::Window surfaceWindow(Gtk::Native& native) {
    // A widget that is not realized has no surface yet, so 0, which is no valid X window, stands
    // for "none".
    auto surface = native.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return 0;
    return gdk_x11_surface_get_xid(surface->gobj());
}

// The keysym of one character, and whether Shift makes it.
std::pair<KeySym, bool> keysymOf(char c) {
    // XStringToKeysym knows punctuation by name, while a letter or digit is its own name. A new
    // punctuation character needs a row here, and a place in the test below if Shift makes it on
    // the keyboard layout.
    static const std::pair<char, const char*> kNamed[] = {
        {' ', "space"},     {'\n', "Return"},   {'.', "period"},   {',', "comma"},  {'-', "minus"},
        {'!', "exclam"},    {'?', "question"},  {':', "colon"},    {'/', "slash"},  {'\'', "apostrophe"},
        {'_', "underscore"},
    };
    for (const auto& [ch, name] : kNamed)
        if (ch == c) return {XStringToKeysym(name), c == '!' || c == '?' || c == ':' || c == '_'};
    // 'A' and 'a' sit on the same key, so the keycode alone would type a small letter: 'A' gives
    // its keysym and true, 'a' and '7' give theirs and false.
    const char text[2] = {c, 0};
    return {XStringToKeysym(text), c >= 'A' && c <= 'Z'};
}

// Goes two levels up from the program: /b/bin/test gives /b/screenshots. If the link cannot be
// read, the current folder stands in for the program's own, so /b/bin leads to the same place.
std::filesystem::path screenshotFolder() {
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::filesystem::path exe = n > 0 ? std::filesystem::path(std::string(buffer, static_cast<std::size_t>(n)))
                                      : std::filesystem::current_path() / "test_app";
    return exe.parent_path().parent_path() / "screenshots";
}


}  // namespace

// --- log watch -------------------------------------------------------------------------------

namespace {

// The watch that records messages now, if any (GUI tests run on the main thread).
LogWatch* gWatch = nullptr;
// Points into the recording watch's own list, since the writer is a free function and cannot reach
// the private member. It is set and cleared together with gWatch; null means nothing is recorded.
std::vector<std::string>* gWatchMessages = nullptr;

// Keeps a copy of serious messages, then hands every message to GLib's default writer, so a watch
// never hides output. Lower levels such as INFO or DEBUG are passed on without being recorded.
GLogWriterOutput watchingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (gWatchMessages && (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR))) {
        const char* kind = (level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL" : (level & G_LOG_LEVEL_ERROR) ? "ERROR" : "WARNING";
        gWatchMessages->push_back(std::string(kind) + " [" + logField(fields, count, "GLIB_DOMAIN") + "] " +
                                  logField(fields, count, "MESSAGE"));
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

// A negative length marks a zero-terminated value; otherwise the value is exactly that many bytes
// and may lack a terminator, so it must not be read as a C string. A matching key with a null
// value is passed over.
std::string logField(const GLogField* fields, gsize count, const char* key) {
    for (gsize i = 0; i < count; ++i)
        if (std::strcmp(fields[i].key, key) == 0 && fields[i].value)
            return fields[i].length < 0 ? std::string(static_cast<const char*>(fields[i].value))
                                        : std::string(static_cast<const char*>(fields[i].value),
                                                      static_cast<std::size_t>(fields[i].length));
    return {};
}

LogWatch::LogWatch() {
    // GLib accepts a writer function once per process, so it is installed by the first watch and
    // stays; later watches just redirect the pointer it reads.
    static std::once_flag installed;
    std::call_once(installed, [] { g_log_set_writer_func(watchingWriter, nullptr, nullptr); });
    gWatch = this;
    gWatchMessages = &_messages;
}

LogWatch::~LogWatch() {
    // A newer watch may have taken over the recording. Destroying the older one must then leave
    // the pointers alone, or the newer would stop recording.
    if (gWatch == this) {
        gWatch = nullptr;
        gWatchMessages = nullptr;
    }
}

ContactsFixture::ContactsFixture(const std::string& cards) {
    folder = Contacts::shared().folder();
    std::filesystem::create_directories(folder);
    file = folder / "fixture.vcf";
    // The stream is a temporary, closed at the end of this statement, so the cards are on disk
    // before reload reads the folder.
    if (!cards.empty()) std::ofstream(file, std::ios::binary) << cards;
    Contacts::shared().reload();
}

ContactsFixture::~ContactsFixture() {
    // With an error code, remove does not throw out of the destructor; a file that was never
    // written, as with empty cards, is no error either.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    Contacts::shared().reload();
}

InLanguage::InLanguage(const std::string& code) {
    Language::setLanguage(code);
    Bundle::main().setPreferredLocalization(Language::folderForLanguageCode(code));
}

// Goes back to English rather than to the language set before, so a scope nested in another leaves
// English for the rest of the outer one.
InLanguage::~InLanguage() {
    Bundle::main().setPreferredLocalization({});
    Language::setLanguage(Language::english());
}

std::filesystem::path settingsFolder() { return Settings::standard().filePath().parent_path(); }

// Works outwards through the parents, moving a scroller only if the widget sticks out of its
// visible area. The coordinates are relative to that visible area, so a negative one means above
// or left of it.
void GuiSession::scrollIntoSight(Gtk::Widget& widget) {
    // The innermost scroller first: the outer ones then see where it left the widget.
    for (Gtk::Widget* a = widget.get_parent(); a; a = a->get_parent()) {
        auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(a);
        if (!scroller) continue;
        double x = 0, y = 0;
        if (!widget.translate_coordinates(*scroller, 0, 0, x, y)) continue;
        auto vertical = scroller->get_vadjustment();
        // Leaves the widget 40 pixels below the top edge. In a scroller 300 high at value 0, a
        // widget 30 high at y = 500 ends at 530, so the value becomes 460 and the widget lands at
        // 40. Near the start the value stops at 0.
        if (y < 0 || y + widget.get_height() > scroller->get_height())
            vertical->set_value(std::max(0.0, vertical->get_value() + y - 40));
        auto horizontal = scroller->get_hadjustment();
        if (x < 0 || x + widget.get_width() > scroller->get_width())
            horizontal->set_value(std::max(0.0, horizontal->get_value() + x - 20));
        // The new scroll value moves the children at the next layout; without this pause the next
        // scroller outwards would measure the old position.
        settle(30);
    }
    settle(70);
}

void GuiSession::clickInSight(Gtk::Widget& widget) {
    scrollIntoSight(widget);
    click(widget);
}

void GuiSession::emptyLabel() {
    view().clearSelection();
    while (!view().getRects().empty()) view().removeGraphicAtIndex(0);
    // Comes after the removals, so that undo steps or a changed flag they may leave are wiped too;
    // validateCommands then sees the final state.
    view().undoManager()->removeAllActions();
    view().setChanged(false);
    window().validateCommands();
    settle(50);
}

// XSync waits until the server has processed the requests sent so far, so the events they cause
// can reach GTK in the loop that follows. The time is a minimum: a slow handler is not cut short.
void GuiSession::settle(int milliseconds) {
    auto context = Glib::MainContext::get_default();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (Display* d = xDisplay()) XSync(d, False);
        while (context->pending()) context->iteration(false);
        g_usleep(2000);
    }
}

// Tests the condition before the clock, so one that already holds succeeds even with 0
// milliseconds, and one met during the last round still counts. The condition runs many times and
// must bear that.
bool GuiSession::waitUntil(const std::function<bool()>& condition, int milliseconds) {
    auto context = Glib::MainContext::get_default();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        if (Display* d = xDisplay()) XSync(d, False);
        while (context->pending()) context->iteration(false);
        g_usleep(2000);
    }
    return true;
}

// Where `at` in `widget` lies on the X screen, in screen pixels; nothing when
// the widget is in no native window.
static std::optional<std::pair<int, int>> screenPoint(Display* d, Gtk::Widget& widget, PointF at) {
    // The native is the widget with its own X surface: the window, or the popover for a widget
    // inside one.
    Gtk::Native* native = widget.get_native();
    auto* nativeWidget = dynamic_cast<Gtk::Widget*>(native);
    double x = 0, y = 0, sx = 0, sy = 0;
    if (!nativeWidget || !widget.translate_coordinates(*nativeWidget, at.x, at.y, x, y)) return std::nullopt;
    // The surface can be larger than the widget drawn in it, for instance by its shadow, and this
    // is the offset between them. With a point at (110, 70) in the native, an offset of (12, 12)
    // and scale 2, the surface pixel is (244, 164); X then adds the surface's place on the screen.
    native->get_surface_transform(sx, sy);
    const int scale = nativeWidget->get_scale_factor();
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, surfaceWindow(*native), DefaultRootWindow(d), static_cast<int>((x + sx) * scale),
                          static_cast<int>((y + sy) * scale), &rx, &ry, &child);
    return std::pair{rx, ry};
}

// Only flushes the motion and does not run the main loop, so callers choose when GTK sees it. A
// failed ASSERT returns from this function alone, not from its caller.
void GuiSession::pointerTo(Gtk::Widget& widget, PointF at) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr) << "the tests need an X display (run them under xvfb-run)";
    ASSERT_NE(widget.get_native(), nullptr);
    const auto point = screenPoint(d, widget, at);
    ASSERT_TRUE(point.has_value());
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(d, -1, point->first, point->second, CurrentTime);
    XFlush(d);
}

// The server keeps a key down until its release is sent, so a call with true needs a later one
// with false and the same flags. With no flags set nothing is pressed.
void GuiSession::pressModifiers(unsigned modifiers, bool down) {
    Display* d = xDisplay();
    if (!d) return;
    auto press = [&](const char* name) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(name)), down, CurrentTime);
    };
    if (modifiers & ModifierShift) press("Shift_L");
    if (modifiers & ModifierCtrl) press("Control_L");
    if (modifiers & ModifierAlt) press("Alt_L");
    XFlush(d);
}

void GuiSession::moveTo(Gtk::Widget& widget, std::optional<PointF> at) {
    // Without a point it takes the centre: (40, 12) for a widget of 80 by 24.
    pointerTo(widget, at.value_or(PointF{widget.get_width() / 2.0, widget.get_height() / 2.0}));
    settle(40);
}

void GuiSession::click(Gtk::Widget& widget, std::optional<PointF> at, int button, unsigned modifiers) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    moveTo(widget, at);
    // The modifiers go down before the button and up after it, because X stamps the modifier state
    // on an event as it happens.
    pressModifiers(modifiers, true);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime);
    XFlush(d);
    // A quick click: the button is let go 30 ms later whatever the program is
    // doing meanwhile (running the main loop here would hold the button as
    // long as the program is busy, which a held arrow takes for a repeat).
    g_usleep(30 * 1000);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
    pressModifiers(modifiers, false);
    XFlush(d);
    settle(120);
}

// moveTo still runs the main loop for the motion; the press itself is only flushed, so the program
// handles it when the loop next runs.
void GuiSession::buttonDown(Gtk::Widget& widget, std::optional<PointF> at, int button) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    moveTo(widget, at);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime);
    XFlush(d);
}

void GuiSession::buttonUp(int button) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
    // XSync rather than XFlush: the server has taken the release by the time this returns, though
    // GTK has not handled it yet.
    XSync(d, False);
}

void GuiSession::clickAtOnce(Gtk::Widget& widget, PointF at, int button) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    // pointerTo instead of moveTo, which would run the main loop for 40 ms and let earlier input
    // be handled first.
    pointerTo(widget, at);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(d);
}

void GuiSession::doubleClick(Gtk::Widget& widget, PointF at) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    moveTo(widget, at);
    // The second press follows the first after about 40 ms with the pointer unmoved, well within
    // GTK's usual double-click time and distance. Longer pauses here would risk two single clicks.
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XFlush(d);
        settle(20);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XFlush(d);
        settle(20);
    }
    settle(120);
}

// Moves in small steps with the main loop running between them, so the program sees a path and not
// one jump.
void GuiSession::drag(Gtk::Widget& widget, PointF from, PointF to, unsigned modifiers) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    moveTo(widget, from);
    pressModifiers(modifiers, true);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    settle(40);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        // From (100, 100) to (300, 200) a step is (25, 12.5): the first stop is (125, 112.5) and
        // the eighth, with t = 1, is exactly `to`. The screen point is worked out anew at each
        // step, so if the widget moves during the drag the pointer follows it.
        pointerTo(widget, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        settle(25);
    }
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    pressModifiers(modifiers, false);
    XFlush(d);
    settle(150);
}

void GuiSession::press(Gtk::Widget& widget, PointF at) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    moveTo(widget, at);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    settle(40);
}

void GuiSession::release() {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    settle(150);
}

PointF GuiSession::areaPoint(PointF canvasPoint) { return window().canvas().areaPointFor(canvasPoint); }

// Names are X keysym names and case matters: "Return" works where "return" fails the check. "Z"
// presses the same key as "z", so a capital needs ModifierShift.
void GuiSession::key(const std::string& keyName, unsigned modifiers) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    const KeySym sym = XStringToKeysym(keyName.c_str());
    ASSERT_NE(sym, static_cast<KeySym>(NoSymbol)) << keyName;
    const KeyCode code = XKeysymToKeycode(d, sym);
    pressModifiers(modifiers, true);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    pressModifiers(modifiers, false);
    XFlush(d);
    settle(120);
}

// The key stays down on the server until a second call with false, so later keys and clicks are
// sent with it held.
void GuiSession::holdKey(const std::string& keyName, bool down) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    const KeySym sym = XStringToKeysym(keyName.c_str());
    ASSERT_NE(sym, static_cast<KeySym>(NoSymbol)) << keyName;
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down, CurrentTime);
    XFlush(d);
    settle(120);
}

void GuiSession::keyAtOnce(const std::string& keyName) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    const KeySym sym = XStringToKeysym(keyName.c_str());
    ASSERT_NE(sym, static_cast<KeySym>(NoSymbol)) << keyName;
    const KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

// Sends one character at a time and lets GTK handle it before the next. For "A1" that is Shift
// down, the A key, Shift up, then the 1 key.
void GuiSession::type(const std::string& text) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    for (char c : text) {
        const auto [sym, shift] = keysymOf(c);
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (shift) pressModifiers(ModifierShift, true);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        if (shift) pressModifiers(ModifierShift, false);
        XFlush(d);
        settle(15);
    }
    settle(100);
}

Gtk::Widget* GuiSession::findButton(Gtk::Widget& root, const std::string& label) {
    // A button's own label is empty if it holds a child widget instead, such as an icon beside a
    // text, so the labels inside it are searched as well. The match is exact, and hidden widgets
    // are skipped by findAll.
    for (Gtk::Button* b : findAll<Gtk::Button>(root)) {
        if (b->get_label().raw() == label) return b;
        for (Gtk::Label* l : findAll<Gtk::Label>(*b))
            if (l->get_text().raw() == label) return b;
    }
    return nullptr;
}

void GuiSession::clickButtonLabelled(Gtk::Widget& root, const std::string& label) {
    Gtk::Widget* button = findButton(root, label);
    ASSERT_NE(button, nullptr) << "no button \"" << label << "\"";
    click(*button);
}

void GuiSession::chooseMenuItem(const std::string& menuTitle, const std::string& itemLabel) {
    // The vector is spelled out because bare braces around the string would pick the string
    // overload, and this function would call itself.
    chooseMenuItem(menuTitle, std::vector<std::string>{itemLabel});
}

// Popovers are found under the menu bar because they are its descendants in the widget tree,
// though they have surfaces of their own. If several labels match, the last in tree order is
// clicked.
void GuiSession::chooseMenuItem(const std::string& menuTitle, const std::vector<std::string>& path) {
    Gtk::Widget* title = nullptr;
    for (Gtk::Label* l : findAll<Gtk::Label>(window().menuBar()))
        if (l->get_text().raw() == menuTitle) title = l;
    ASSERT_NE(title, nullptr) << "no menu \"" << menuTitle << "\"";
    click(*title);
    for (const std::string& itemLabel : path) {
        Gtk::Widget* item = nullptr;
        // A submenu takes a moment to open, so each level is polled until its label is mapped,
        // that is, really on screen. The result is not needed: `item` stays null if the time runs
        // out, and the failure then lists the labels that are showing.
        waitUntil([&] {
            for (Gtk::Label* l : findAll<Gtk::Label>(window().menuBar()))
                if (l->get_text().raw() == itemLabel && l->get_mapped()) item = l;
            return item != nullptr;
        });
        if (!item) {
            std::string shown;
            for (Gtk::Label* l : findAll<Gtk::Label>(window().menuBar()))
                if (l->get_mapped()) shown += " \"" + l->get_text().raw() + "\"";
            FAIL() << "no item \"" << itemLabel << "\" in the menu " << menuTitle << "; shown:" << shown;
        }
        click(*item);
    }
}

// Reads the root window, so popovers and dialogs with surfaces of their own are in the picture
// too. Gives an empty path when there is no display or X returns no image; a file of the same name
// is overwritten.
std::filesystem::path GuiSession::screenshot(const std::string& name) {
    settle(100);
    Display* d = xDisplay();
    if (!d) return {};
    const ::Window root = DefaultRootWindow(d);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, root, &attributes);
    XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < attributes.height; ++y) {
        // The stride is in bytes and may exceed four times the width, so each row's start comes
        // from it. RGB24 keeps a pixel in 32 bits with the top eight unused, which the mask
        // clears; the rest is taken over as red, green, blue, the usual X TrueColor layout.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < attributes.width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffff;
    }
    // Cairo must be told of pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
    std::filesystem::path folder = screenshotFolder();
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / (name + ".png");
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    return file;
}

// The window must already be on screen, since X refuses the focus to one that is not viewable.
void GuiSession::focus(Gtk::Window& window) {
    Display* d = xDisplay();
    if (!d) return;
    XSetInputFocus(d, surfaceWindow(window), RevertToParent, CurrentTime);
    XFlush(d);
    settle(80);
}

// One press and release of a wheel button is one notch, sent over the widget's centre with the
// modifiers held around it.
void GuiSession::wheel(Gtk::Widget& widget, bool up, unsigned modifiers) {
    Display* d = xDisplay();
    ASSERT_NE(d, nullptr);
    moveTo(widget);
    pressModifiers(modifiers, true);
    // Buttons 4 and 5 are the wheel's notches up and down.
    const unsigned button = up ? 4 : 5;
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    pressModifiers(modifiers, false);
    XFlush(d);
    settle(150);
}

bool GuiSession::isStackedAbove(Gtk::Window& upper, Gtk::Window& lower) {
    Display* d = xDisplay();
    const ::Window up = surfaceWindow(upper), low = surfaceWindow(lower);
    if (!d || !up || !low || !upper.get_mapped() || !lower.get_mapped()) return false;
    // The root's children come bottom first; without a window manager the
    // toplevels are its children themselves.
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
    // -1 means not found among the root's children, which gives false, as does comparing a window
    // with itself. If `lower` is child 1 and `upper` child 2, the answer is true.
    int upAt = -1, lowAt = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == up) upAt = static_cast<int>(i);
        if (children[i] == low) lowAt = static_cast<int>(i);
    }
    if (children) XFree(children);
    return upAt >= 0 && lowAt >= 0 && upAt > lowAt;
}

RectF GuiSession::screenBounds(Gtk::Widget& widget) {
    Display* d = xDisplay();
    if (!d) return {};
    const auto point = screenPoint(d, widget, PointF{0, 0});
    if (!point) return {};
    // The position is already in screen pixels, but the widget's size is in GTK's units: 100 by 30
    // at scale 2 becomes 200 by 60.
    const double scale = widget.get_scale_factor();
    return {static_cast<double>(point->first), static_cast<double>(point->second), widget.get_width() * scale,
            widget.get_height() * scale};
}

void GuiSession::setDark(bool dark) {
    // This belongs to the display's settings, not to one window, so it affects the other windows
    // too and lasts until the next call.
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
    settle(200);
}

// The lambdas below capture locals by reference. That holds because app->run blocks here until the
// application ends, so they outlive the calls.
void runWindowTest(const std::function<void(GuiSession&)>& body, const std::function<void(Settings&)>& prepare,
                   int seconds, const std::vector<std::string>& files,
                   const std::function<void(GuiSession&)>& atMap) {
    Settings& settings = Settings::standard();
    for (const std::string& key : settings.dictionaryRepresentation().keys()) settings.removeObjectForKey(key);
    if (prepare) prepare(settings);
    // The cleared settings and what `prepare` wrote are in place before the application is
    // created, as it may read them while starting.
    settings.synchronize();

    auto app = Application::create(/*nonUnique=*/true);
    bool ran = false;
    app->signal_window_added().connect([&](Gtk::Window* window) {
        if (window != app->mainWindow()) return;
        window->signal_map().connect([&] {
            if (atMap && !ran) {
                GuiSession session(*app);
                if (Display* d = xDisplay()) {
                    XSetInputFocus(d, surfaceWindow(*app->mainWindow()), RevertToParent, CurrentTime);
                    // XSync makes sure the server has moved the focus before atMap sends keys,
                    // which would otherwise go elsewhere.
                    XSync(d, False);
                }
                atMap(session);
            }
            // Mapping comes before the first frame; the 100 ms let the window be laid out and
            // drawn, so widgets have a size and place to aim at.
            Glib::signal_timeout().connect_once(
                [&] {
                    if (ran) return;
                    // Set before the body, not after: the body runs the main loop itself, and a
                    // second map of the window could start another timer that would enter the body
                    // again.
                    ran = true;
                    GuiSession session(*app);
                    // The keyboard goes to the window, as after a click on it.
                    if (Display* d = xDisplay()) {
                        XSetInputFocus(d, surfaceWindow(*app->mainWindow()), RevertToParent, CurrentTime);
                        XFlush(d);
                    }
                    session.settle(150);
                    body(session);
                    if (app->mainWindow() && app->mainWindow()->get_visible()) app->quit();
                },
                100);
        });
    });
    // Counts from before the start, so start-up time is included. It is a main loop timer and
    // fires while the loop turns, also inside settle or waitUntil, but cannot interrupt a body
    // that blocks without it.
    sigc::connection watchdog = Glib::signal_timeout().connect_seconds(
        [&] {
            ADD_FAILURE() << "the test did not finish in time";
            app->quit();
            return false;
        },
        static_cast<unsigned>(seconds));
    std::vector<std::string> arguments{"stripwise"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must not change from here on. With
    // one file, argc is 2 and argv has three entries, the last being the customary null that argc
    // leaves out.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    app->run(static_cast<int>(arguments.size()), argv.data());
    // The timer would otherwise stay in the default main context and fire during a later test,
    // with references to locals that are gone.
    watchdog.disconnect();
    // Also fails when the application ended before the timer could start the body, so a test whose
    // checks never ran does not pass.
    EXPECT_TRUE(ran) << "the window did not show";
}
