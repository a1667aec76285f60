#pragma once

#include <string>

namespace walk {

// The monitors, the pointer, each window's place on the screen and each
// popover's anchor, one line each.
std::string screenState();
// Each window's activity and the widget holding its keyboard, and the
// display's input focus, one line each.
std::string focusState();

}  // namespace walk
