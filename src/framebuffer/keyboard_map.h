// The computer keyboard's stand-ins for the panel keys, one table for every shell that takes
// the keyboard (the desktop app, the web page): which key presses which panel key and the
// label shown for it. A shell translates its own key codes into Computer_Key.
//
// Plain C++ on the framebuffer host, free of any window system.
#pragma once

#include <span>

#include "boundary/canvas.h"
#include "framebuffer/framebuffer_host.h"

namespace m47 {

enum class Computer_Key { F1, F2, F3, F4, F5, F6, Up, Right, Down, Left, Enter, Keypad_Enter };

struct Keyboard_Key {
    Computer_Key computerKey;
    int key;           // the panel key it presses
    const char* hint;  // its label on the panel
    const char* name;  // the panel key's name, for a key map
};

// Every entry, in the order a key map lists them.
std::span<const Keyboard_Key> Keyboard_Keys();

// The panel key a computer key presses, or nullptr.
const Keyboard_Key* Find_Keyboard_Key(Computer_Key computerKey);

// Draws every key's label beside its key window (the keypad's Enter, the same label as
// Enter's, once).
void Draw_Key_Hints(Canvas& dc, const Framebuffer_Host& host);

}  // namespace m47
