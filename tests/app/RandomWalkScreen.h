#pragma once

#include <string>

namespace walk {

// The monitors, the pointer, each window's place on the screen and each
// popover's anchor, one line each.
std::string screenState();

}  // namespace walk
