#pragma once
// A seeded random stream of real pointer and key events over the document
// window, sent through XTest as a person would: clicks, double clicks, drags
// and wheel notches on widgets found in the window (canvas, rulers, side panel
// with each of its pages, format lists, sheet preview, toolbar, menus, option
// panes, open popovers), typing into whatever holds the focus, Tab, Escape and
// the menus' shortcuts. A dialog that opens is answered by Escape or its
// default button; a file chooser that opens is cancelled at once.
//
// Left out: the commands that leave the window, print, or read and write the
// person's files (Quit, Close, Print, Open, Save, Save As, Export, Choose
// Image, Help and the web-site items): their menu items, shortcuts and toolbar
// buttons are never aimed at.
//
// The walk notes whether it used a command that leaves no undo step, so that
// the caller knows whether undoing everything must give back the start.

#include "GuiDriver.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace walk {

// A small deterministic generator (splitmix64): the same seed gives the same
// walk on every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : _state(seed) {}
    std::uint64_t next();
    // 0 … n−1 (0 for n = 0).
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t _state;
};

class RandomWalker {
public:
    // `undoableOnly` leaves out the commands without an undo step as well,
    // so that undoing everything must give back the start.
    RandomWalker(GuiSession& session, std::uint32_t seed, bool undoableOnly = false);

    // One event (or the answer to an open dialog), then the main loop settles.
    void step();
    // Ends the walk: buttons let go, dialogs answered, choosers cancelled,
    // text editing ended.
    void finish();
    // Whether a command that leaves no undo step was used since the last
    // reset (a label-format choice, a skip flag, Page Setup, the unit button,
    // flipping, the numbering location, the image's scale-with-box flag).
    bool usedCommandWithoutUndo() const { return !_withoutUndo.empty(); }
    const std::set<std::string>& commandsWithoutUndo() const { return _withoutUndo; }
    // Whether a command replaced the document since the last call (New).
    bool takeDocumentReplaced();

    // Lets the main loop run until nothing is pending (at least `least` ms, at most `most`).
    void settle(int least = 10, int most = 400);
    // Lets the main loop run until, besides nothing pending, no window has
    // drawn a frame for a while (at most `most` ms): what an event started
    // (a popover's rows, a sliding section, a list's glide) is laid out and
    // still, so that the next event is chosen among the same widgets when a
    // seed is replayed. A focused text's caret fades in and out on every
    // frame for a while after each key, so the wait is bounded by more than
    // the longest slide or glide and no more.
    void settleFrames(int most = 600);

private:
    struct Target {
        Gtk::Widget* widget = nullptr;
        std::string area;
    };

    void cancelFileChoosers();
    bool answerForeignWindow();
    Target pickTarget();
    std::vector<Gtk::Widget*> candidates(Gtk::Widget& root) const;
    bool excluded(Gtk::Widget& widget) const;
    // The name of the command without an undo step that a widget or menu text stands for, or "".
    std::string withoutUndo(Gtk::Widget* widget, const std::string& menuText) const;
    void noteWithoutUndo(Gtk::Widget* widget, const std::string& menuText);
    std::string describe(const Target& target, PointF at) const;
    PointF randomPoint(Gtk::Widget& widget);

    Gtk::Widget* pickAt(Gtk::Widget& widget, PointF at) const;
    // A random point of the widget whose widget underneath is not left out.
    std::optional<PointF> allowedPoint(Gtk::Widget& widget);
    bool focusOnLeftOut();
    void click(Target target, int button, unsigned modifiers, int count);
    void drag(Target target);
    void wheel(const Target& target);
    void typeText();
    void pressKey();
    void shortcut();
    void sendKey(unsigned keyval, unsigned modifiers);

    GuiSession& _s;
    Random _random;
    std::set<std::string> _excludedTexts;
    std::vector<std::pair<unsigned, unsigned>> _shortcuts;  // keyval, PointerModifier flags
    std::vector<std::string> _shortcutNames;
    std::set<std::string> _withoutUndo;
    bool _documentReplaced = false;
    bool _undoableOnly = false;
    Gtk::Window* _answering = nullptr;
    int _answers = 0;
};

}  // namespace walk
