// The computer keyboard's stand-ins for the panel keys (the table in keyboard_map.h, shared
// with the web page) as SDL reports them, and the key map that shows them on the panel
// (F12, H or HELP > Keys).
#pragma once

#include <SDL.h>

#include "boundary/canvas.h"
#include "framebuffer/framebuffer_host.h"
#include "framebuffer/keyboard_map.h"

namespace m47 {

// The panel key an SDL key presses, or nullptr.
const Keyboard_Key* Find_Keyboard_Key(SDL_Keycode sym);

// The workbench's name (workbench/input.h) of a key that moves through a text or closes it:
// Up, Down, PageUp, PageDown, Home, End, Escape, Enter; "" for any other.
const char* Scroll_Key_Name(SDL_Keycode sym);

// Draws every key's label beside its key window, and the app's own keys on the menu bar.
void Draw_Hints(Canvas& dc, const Framebuffer_Host& host);

}  // namespace m47
