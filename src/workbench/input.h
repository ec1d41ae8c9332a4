// The input the workbench takes from its host, free of any window system: the pointer at
// window coordinates (the coordinates the host draws the workbench at) and keys by name.
// A host translates its own events into these and carries out what the answer asks.
#pragma once

#include "boundary/types.h"

namespace m47::workbench {

enum class Pointer_Kind {
    Down,   // the primary button went down
    Move,   // the pointer moved (with or without the button held)
    Up,     // the primary button went up
    Wheel,  // the wheel turned by wheelSteps notches
};

struct Pointer_Input {
    Pointer_Kind kind = Pointer_Kind::Move;
    Point at;            // window coordinates
    int wheelSteps = 0;  // Wheel only: notches, positive when turned away from the user
};

// The key names a host passes: "Left", "Right", "Home", "End", "PageUp", "PageDown",
// "Space", "Escape", "Enter", "Tab", "Backspace", "Delete" (the names of the keys, not of
// the characters they type), with a modifier held written before the name: "Shift+Tab",
// "Shift+Left", "Ctrl+A".
//
// Typed text is passed apart from the keys, as the characters a key typed (in UTF-8): a
// host gives the workbench the characters of a key that types, and the names of those
// that do not (Enter, the arrows, Backspace ...).

// What the workbench made of an input: whether it took it (so the host gives it to nothing
// else) and whether its picture changed (so the host draws it again).
struct Input_Answer {
    bool taken = false;
    bool redraw = false;
};

}  // namespace m47::workbench
