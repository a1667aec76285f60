#pragma once

#include <string>

namespace walk {

// The monitors, the pointer, each window's place on the screen and each
// popover's anchor, one line each.
std::string screenState();
// Each window's activity and the widget holding its keyboard, and the
// display's input focus, one line each.
std::string focusState();
// The widget a message names by its address ("GtkBox 0x55d1..."), found among
// the widgets on screen: its children on one line, then it and its ancestors,
// one line each, with what their labels say; "" when no such widget is on
// screen.
std::string namedWidget(const std::string& message);

}  // namespace walk
