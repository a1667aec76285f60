#pragma once
// What the window side maps its input to before it calls the canvas: the key
// commands of RectsView::keyCommand with their key bindings, and the clipboard
// types RectsView::copy writes and RectsView::paste reads.

#include "objects/PointerEvent.h"

#include <array>
#include <optional>
#include <string_view>

// Commands of the keys the canvas handles itself (arrow keys nudge the
// selection, Backspace and Delete remove it).
enum class KeyCommand {
    MoveLeft,
    MoveRight,
    MoveUp,
    MoveDown,
    MoveLeftAndModifySelection,  // Shift: ten points at a time
    MoveRightAndModifySelection,
    MoveUpAndModifySelection,
    MoveDownAndModifySelection,
    DeleteBackward,
    DeleteForward,
};

// The keys behind those commands, named apart from any toolkit.
enum class CanvasKey { Left, Right, Up, Down, BackSpace, Delete };

struct KeyBinding {
    CanvasKey key;
    bool shift;
    KeyCommand command;
};

// key, Shift held, command
inline constexpr std::array<KeyBinding, 12> kCanvasKeyBindings = {{
    {CanvasKey::Left, false, KeyCommand::MoveLeft},
    {CanvasKey::Right, false, KeyCommand::MoveRight},
    {CanvasKey::Up, false, KeyCommand::MoveUp},
    {CanvasKey::Down, false, KeyCommand::MoveDown},
    {CanvasKey::Left, true, KeyCommand::MoveLeftAndModifySelection},
    {CanvasKey::Right, true, KeyCommand::MoveRightAndModifySelection},
    {CanvasKey::Up, true, KeyCommand::MoveUpAndModifySelection},
    {CanvasKey::Down, true, KeyCommand::MoveDownAndModifySelection},
    {CanvasKey::BackSpace, false, KeyCommand::DeleteBackward},
    {CanvasKey::BackSpace, true, KeyCommand::DeleteBackward},
    {CanvasKey::Delete, false, KeyCommand::DeleteForward},
    {CanvasKey::Delete, true, KeyCommand::DeleteForward},
}};

// The command of a key with these modifiers (PointerModifier bits); nothing
// while Ctrl or Alt is held: those combinations belong to the menus.
constexpr std::optional<KeyCommand> keyCommandForKey(CanvasKey key, unsigned modifiers) {
    if (modifiers & (ModifierCtrl | ModifierAlt)) return std::nullopt;
    const bool shift = (modifiers & ModifierShift) != 0;
    for (const KeyBinding& b : kCanvasKeyBindings)
        if (b.key == key && b.shift == shift) return b.command;
    return std::nullopt;
}

// Clipboard types: the objects themselves (the document dictionary as an XML
// property list) and a PDF picture of the first selected object for other
// programs.
inline constexpr std::string_view kStripwiseGraphicType = "application/x-stripwise-graphic";
inline constexpr std::string_view kPDFType = "application/pdf";
