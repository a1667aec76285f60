#pragma once
// Driving the real window as a person would, under the virtual X server of
// the test run (xvfb-run): the pointer and the keyboard through the XTest
// extension, aimed at widgets by their place on the screen, with the main loop
// running meanwhile; screenshots of the whole screen as PNG files.
//
// A test runs the application with runWindowTest: once the window is on
// screen, its body runs inside the main loop, sends input with the helpers
// below, waits for GTK to handle it (settle, waitUntil) and checks the
// canvas's state. The shared settings (kept in the test program's own home
// folder) are emptied before each test; `prepare` may write some first.
//
// Recipe:
//   runWindowTest([](GuiSession& s) {
//       s.click(s.window().toolbar().toolButton(5));        // the barcode tool
//       s.drag(s.canvasArea(), {100, 100}, {300, 200});     // pointer drag
//       s.key("z", ModifierCtrl);                           // Ctrl+Z
//       s.clickButtonLabelled(*s.window().openDialog(), "Cancel");
//       s.screenshot("start");                              // build/screenshots/start.png
//   });

#include "app/Application.h"
#include "app/MainWindow.h"
#include "objects/PointerEvent.h"

#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ColorBarcode;
class Settings;

class GuiSession {
public:
    explicit GuiSession(Application& app) : _app(app) {}

    Application& app() { return _app; }
    MainWindow& window() { return *_app.mainWindow(); }
    RectsView& view() { return window().rectsView(); }
    Gtk::DrawingArea& canvasArea() { return window().canvasArea(); }

    // Takes every object off the label (the default barcode a new label
    // starts with), leaving no undo step and the document unchanged.
    void emptyLabel();

    // A barcode of this type and data put on the label above the others,
    // drawn, not selected, leaving no undo step.
    std::shared_ptr<ColorBarcode> placeBarcode(int type, const std::string& data, RectF frame);

    // Runs the main loop for a while, or until the condition holds (false
    // when the time ran out).
    void settle(int milliseconds = 150);
    bool waitUntil(const std::function<bool()>& condition, int milliseconds = 3000);

    // The pointer: moved onto a point of a widget (widget coordinates, the
    // centre when not given), pressed, released.
    void moveTo(Gtk::Widget& widget, std::optional<PointF> at = std::nullopt);
    void click(Gtk::Widget& widget, std::optional<PointF> at = std::nullopt, int button = 1, unsigned modifiers = 0);
    void doubleClick(Gtk::Widget& widget, PointF at);
    // The button alone, sent to the display at once without running the main
    // loop: a person pressing or letting go while the program is busy.
    void buttonDown(Gtk::Widget& widget, std::optional<PointF> at = std::nullopt, int button = 1);
    void buttonUp(int button = 1);
    // The pointer moved, pressed and let go, sent at once without running the
    // main loop before or after: a click that reaches the program before it
    // has handled what was sent just before (a slide the click before started
    // has not moved anything yet).
    void clickAtOnce(Gtk::Widget& widget, PointF at, int button = 1);
    void drag(Gtk::Widget& widget, PointF from, PointF to, unsigned modifiers = 0);
    // The primary button pressed at a point and held (move it with moveTo,
    // look at the screen meanwhile), then let go.
    void press(Gtk::Widget& widget, PointF at);
    void release();
    // Scrolls every scrolled window around the widget (the side panel, a
    // pane, the data text's own) so that the widget is in sight, then clicks
    // its centre.
    void scrollIntoSight(Gtk::Widget& widget);
    void clickInSight(Gtk::Widget& widget);
    // A point of the canvas (canvas points) as a point of the drawing area.
    PointF areaPoint(PointF canvasPoint);
    // A key by its name ("z", "Delete", "Left", "Return", "Escape") with
    // modifiers held (PointerModifier flags).
    void key(const std::string& keyName, unsigned modifiers = 0);
    // A key pressed and held, or let go ("Alt_L"), then the main loop runs.
    void holdKey(const std::string& keyName, bool down);
    // A key pressed and let go, sent at once without running the main loop
    // (keys typed ahead of a busy program).
    void keyAtOnce(const std::string& keyName);
    void type(const std::string& text);

    // The first button whose label is the text, inside the widget (dialogs,
    // popovers); null when there is none.
    static Gtk::Widget* findButton(Gtk::Widget& root, const std::string& label);
    // Whether the keyboard is in the widget or one of its children (a
    // spin button's or an entry's text).
    static bool hasFocusWithin(Gtk::Widget& widget) {
        return (widget.get_state_flags() & Gtk::StateFlags::FOCUS_WITHIN) == Gtk::StateFlags::FOCUS_WITHIN;
    }
    // Every visible widget of a type under a root.
    template <class W>
    static std::vector<W*> findAll(Gtk::Widget& root);
    void clickButtonLabelled(Gtk::Widget& root, const std::string& label);
    // The menu item of the menu bar or an open popover whose label is the
    // text: clicks the menu title first, then the item.
    void chooseMenuItem(const std::string& menuTitle, const std::string& itemLabel);
    // Through submenus: each label of the path is clicked in turn.
    void chooseMenuItem(const std::string& menuTitle, const std::vector<std::string>& path);

    // The whole screen as build/screenshots/NAME.png (next to the test
    // program: ../screenshots/); the path written.
    std::filesystem::path screenshot(const std::string& name);

    // Switches GTK's dark appearance on or off and waits for the window to follow.
    void setDark(bool dark);
    // Gives a window the keyboard, as a click on it would (there is no window
    // manager on the test display to do it).
    void focus(Gtk::Window& window);
    // Whether the display shows `upper` above `lower` (both on screen, in
    // the display's stacking order).
    static bool isStackedAbove(Gtk::Window& upper, Gtk::Window& lower);
    // Where a widget on screen lies, in the display's pixels (a popover's
    // rows, which GTK places in a surface of their own).
    static RectF screenBounds(Gtk::Widget& widget);
    // The wheel: one notch up (zoom in with Ctrl) or down.
    void wheel(Gtk::Widget& widget, bool up, unsigned modifiers = 0);

    // The pointer onto a point of a widget, and modifier keys down or up,
    // sent at once without running the main loop.
    void pointerTo(Gtk::Widget& widget, PointF at);
    void pressModifiers(unsigned modifiers, bool down);

    Application& _app;
};

// Checks of the state an event sent to the window makes: a busy machine
// reaches it later than a quiet one, so each waits for its condition (at most
// kSoonMilliseconds, the main loop running), then checks as its GoogleTest
// namesake does, naming both sides when it still fails. A check that nothing
// happened cannot wait for anything and stays a plain check.
constexpr int kSoonMilliseconds = 5000;
#define STRIPWISE_WAIT_FOR_(session, condition) \
    (session).waitUntil([&] { return static_cast<bool>(condition); }, kSoonMilliseconds)
// One statement, as GoogleTest's own (a message may follow with <<); the
// switch keeps an else after it from binding to the inner if.
#define STRIPWISE_SOON_(session, wanted, check) \
    switch (0)                                  \
    case 0:                                     \
    default:                                    \
        if (STRIPWISE_WAIT_FOR_(session, wanted); false) {} else check
#define EXPECT_SOON(session, condition) STRIPWISE_SOON_(session, condition, EXPECT_TRUE(condition))
#define ASSERT_SOON(session, condition) STRIPWISE_SOON_(session, condition, ASSERT_TRUE(condition))
#define EXPECT_SOON_EQ(session, actual, expected) \
    STRIPWISE_SOON_(session, (actual) == (expected), EXPECT_EQ(actual, expected))
#define ASSERT_SOON_EQ(session, actual, expected) \
    STRIPWISE_SOON_(session, (actual) == (expected), ASSERT_EQ(actual, expected))

// A field of a structured log message ("MESSAGE", "GLIB_DOMAIN"), "" when
// the message has none.
std::string logField(const GLogField* fields, gsize count, const char* key);

// Records every message of level WARNING or CRITICAL (from any log domain)
// logged while it lives: a toolkit warning or critical is a fault of the
// window. The log writer it installs once passes every message on to GLib's
// default writer.
class LogWatch {
public:
    LogWatch();
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;
    // "WARNING [Gtk] text" for each message, oldest first.
    const std::vector<std::string>& messages() const { return _messages; }

private:
    std::vector<std::string> _messages;
};

// Writes cards into the contacts folder (none: an empty book) and has the
// address book read them; the folder is read again without them at the end.
struct ContactsFixture {
    explicit ContactsFixture(const std::string& cards);
    ~ContactsFixture();
    ContactsFixture(const ContactsFixture&) = delete;
    ContactsFixture& operator=(const ContactsFixture&) = delete;
    std::filesystem::path folder;
    std::filesystem::path file;
};

// Runs the application on emptied settings (`prepare` may write some before
// the start), calls `body` once the window is on screen, then quits if the
// body has not. Fails the test when the window never shows or the body runs
// longer than `seconds`. `files` are named on the command line, as the
// desktop hands documents over at start-up. `atMap` runs the moment the
// window is mapped, before its first frame, with the keyboard given to it:
// input a person sends while the window is still appearing.
void runWindowTest(const std::function<void(GuiSession&)>& body,
                   const std::function<void(Settings& settings)>& prepare = {}, int seconds = 120,
                   const std::vector<std::string>& files = {},
                   const std::function<void(GuiSession&)>& atMap = {});

// The interface language of both kinds of string table (the language
// service's and the bundle's) for the length of a scope; English after it.
class InLanguage {
public:
    explicit InLanguage(const std::string& code);
    ~InLanguage();
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

// The folder the settings are saved in.
std::filesystem::path settingsFolder();

template <class W>
std::vector<W*> GuiSession::findAll(Gtk::Widget& root) {
    std::vector<W*> found;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        if (!w.get_visible()) return;
        if (auto* match = dynamic_cast<W*>(&w)) found.push_back(match);
        for (Gtk::Widget* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(root);
    return found;
}
