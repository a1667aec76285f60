#pragma once
// A pointer event as the GTK side hands it to the core: where it happened (in
// canvas points, y growing downward), which button, the modifier keys held and
// the click count. Drag code is fed a press, any number of drags and a release.
//
// Modifier keys: Ctrl stands where other desktops have Command, Alt where they
// have Control; the symmetric resize is therefore Ctrl+Alt.

#include "platform/Geometry.h"

#include <cstdint>

enum class PointerPhase : std::uint8_t { Press, Drag, Release, Move };

enum PointerModifier : unsigned {
    ModifierNone = 0,
    ModifierShift = 1u << 0,
    ModifierCtrl = 1u << 1,  // the platform's Command
    ModifierAlt = 1u << 2,   // the platform's Control
};

struct PointerEvent {
    PointerPhase phase = PointerPhase::Press;
    PointF location{};
    int button = 1;  // 1 primary, 2 middle, 3 secondary
    unsigned modifiers = ModifierNone;
    int clickCount = 1;

    bool shift() const { return (modifiers & ModifierShift) != 0; }
    bool command() const { return (modifiers & ModifierCtrl) != 0; }
    bool control() const { return (modifiers & ModifierAlt) != 0; }
    // Command and Control both held: resize about the centre.
    bool symmetric() const { return command() && control(); }
};
