#pragma once
// What the changed-mark tables share: the mark a row expects, how dialogs a
// command leaves open are answered, the check of the mark as a person sees it
// (Save enabled in the menu and the toolbar), and driving one control's
// widget to another value as a person would.

#include "GuiDriver.h"

#include "objects/ColorRect.h"

#include <functional>
#include <memory>
#include <string>

enum class Mark { Unmarked, Marked };

// How a dialog the command opens is answered.
enum class Answer { Cancel, Accept };

// Answers whatever the command left open: message dialogs, the toolkit's
// dialogs and panels (file choosers included), the About box. Accepting
// applies Page Setup.
void answerDialogs(GuiSession& s, Answer answer);

// The document's changed mark, Save in the menu (which also wants something
// to save) and Save in the toolbar all say `marked`.
void expectMark(GuiSession& s, bool marked);

// A box with every property the panels' controls act on switched on: line,
// axial gradient fill, shadow, a tinted picture that keeps its own scale, text.
std::shared_ptr<ColorRect> richBox(const RectF& frame);

// How a control's widget is driven.
enum class Drive {
    Person,  // its own way: a click, a choice, text typed and Return
    Arrows,  // a number field's arrows: one click up (down at the top)
};

// Changes what the widget shows as a person would, scrolled into sight
// first: a check box, switch, button or expander is clicked; a drop-down
// takes another item; a number field gets another number typed (or its
// arrows clicked); a text field gets `text` typed over its own and Return; a
// text view and a search field get `text` typed; a row of toggle buttons or
// tabs gets its other one clicked; a slider is clicked away from its value;
// a list gets a click on a row not selected. False (with the reason in
// `why`) for a widget that cannot be driven so.
bool driveWidget(GuiSession& s, Gtk::Widget& widget, Drive how, const std::string& text, std::string& why);

// One row of a control table, on the document its caller laid out (the
// control's object selected, the document unchanged): the widget is driven,
// whatever dialog it opened is cancelled, and the mark must be as the row
// says. Then the keyboard leaves the control for the empty canvas at the
// point `away` (canvas points), and neither the drive nor the leaving may
// log a warning or critical. `driven` runs after the mark was checked, before
// the canvas is clicked: what the control shows then is the drive's.
void driveRow(GuiSession& s, Gtk::Widget& widget, Drive how, const std::string& text, Mark mark, PointF away,
              const std::function<void()>& driven = {});
