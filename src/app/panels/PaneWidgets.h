#pragma once
// The small widgets the two option panes are built of. Each shows what the
// pane's model says without firing anything, and hands only the person's own
// edits back to its owner:
//   PaneEntry      a text field: every keystroke, then the end of editing
//                  (Enter, or the keyboard leaving the field) once it was edited
//   PaneDropDown   a pop-up over the model's menu items, chosen by tag
//   PaneCheckButton a check box with the mixed state
//   PaneGlyph      the picture of an alignment or same-size button, drawn in
//                  the theme's text colour so that it follows the appearance

#include "panels/PaneControls.h"

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Names a control for assistive technologies (a field beside its caption,
// a button showing only a picture).
void setAccessibleLabel(Gtk::Widget& widget, const std::string& text);

// Enables or disables a control. A control that has the keyboard gives it
// up first, so that its text field hears that it lost it.
void setPaneSensitive(Gtk::Widget& widget, bool enabled);
// Shows or hides a control; hidden, it gives up the keyboard first as above.
void setPaneVisible(Gtk::Widget& widget, bool visible);
// Slides a pane or section open or closed; closing, it takes the keyboard
// from the controls inside first: a control left with the keyboard in a
// closed pane still answers keys (a drop-down would pop up its list from
// there).
void setPaneRevealed(Gtk::Revealer& revealer, bool revealed);

// The toolkit's own words in a drop-down, which do not follow the program's
// language, replaced by the program's: with no item chosen (a mixed
// selection, or nothing the list applies to) the drop-down shows an empty
// title, as a pop-up button without a selected item does, in place of
// "(None)"; its list's search field asks for a search in the tables' words.
void useOwnWords(Gtk::DropDown& dropDown);

class PaneEntry : public Gtk::Entry {
public:
    PaneEntry();
    ~PaneEntry() override;
    PaneEntry(const PaneEntry&) = delete;
    PaneEntry& operator=(const PaneEntry&) = delete;

    // Shows the model's text. An equal text is left alone, so that the
    // cursor of someone typing stays where it is.
    void showText(const std::string& text);
    // The person typed since editing last ended.
    bool isEdited() const { return _edited; }

    // Each change the person makes, with the whole text.
    void setEditHandler(std::function<void(const std::string& text)> handler) { _onEdit = std::move(handler); }
    // Enter, or the keyboard leaving the field, after an edit.
    void setEndHandler(std::function<void(const std::string& text)> handler) { _onEnd = std::move(handler); }

private:
    void endEditing();

    std::function<void(const std::string&)> _onEdit;
    std::function<void(const std::string&)> _onEnd;
    int _showing = 0;
    bool _edited = false;
};

class PaneDropDown : public Gtk::DropDown {
public:
    PaneDropDown();
    ~PaneDropDown() override;
    PaneDropDown(const PaneDropDown&) = delete;
    PaneDropDown& operator=(const PaneDropDown&) = delete;

    // The menu and the item selected by its tag (no item carries it: none selected).
    void showItems(const std::vector<PaneMenuItem>& items, int selectedTag);
    const std::vector<PaneMenuItem>& items() const { return _items; }
    // The tag of the selected item, or nothing.
    std::optional<int> selectedTag() const;
    // Chooses the item with this tag as a person would (tests, keyboard).
    void choose(int tag);

    // The tag of the item the person chose.
    void setChoiceHandler(std::function<void(int tag)> handler) { _onChoice = std::move(handler); }

private:
    Glib::RefPtr<Gtk::StringList> _model;
    std::vector<PaneMenuItem> _items;
    std::function<void(int)> _onChoice;
    int _showing = 0;
};

class PaneCheckButton : public Gtk::CheckButton {
public:
    explicit PaneCheckButton(const std::string& label);
    // 1 on, 0 off, −1 mixed.
    void showState(int state);
    void setToggleHandler(std::function<void()> handler) { _onToggle = std::move(handler); }

private:
    std::function<void()> _onToggle;
    int _showing = 0;
};

class PaneGlyph : public Gtk::DrawingArea {
public:
    enum class Shape { AlignLeft, AlignCenterH, AlignRight, AlignTop, AlignCenterV, AlignBottom, SameWidth, SameHeight };
    explicit PaneGlyph(Shape shape);

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    Shape _shape;
};
