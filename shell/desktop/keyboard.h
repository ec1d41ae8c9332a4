// The computer keyboard's stand-ins for the panel keys, and the key map that shows them on
// the panel (F12, H or HELP > Keys).
#pragma once

#include <SDL.h>

#include "boundary/canvas.h"
#include "framebuffer_host.h"

namespace m47 {

struct Keyboard_Key {
    SDL_Keycode sym;
    int key;           // the panel key it presses
    const char* hint;  // its label on the panel
};

// The panel key a keyboard key presses, or nullptr.
const Keyboard_Key* Find_Keyboard_Key(SDL_Keycode sym);

// Draws every key's label beside its key window, and the app's own keys on the menu bar.
void Draw_Hints(Canvas& dc, const Framebuffer_Host& host);

}  // namespace m47
