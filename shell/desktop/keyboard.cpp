/*
 * Translates SDL key codes into the panel's keys and into the names of scrolling keys, and draws
 * the hints that show the keys. A panel key is found in two steps, from SDL's code to a
 * Computer_Key and from that to the shared table's entry.
 */
#include "keyboard.h"

#include <optional>

#include "workbench/menu_bar.h"
#include "panel/pictures.h"

namespace m47 {

namespace {

// The keys the app takes besides the panel's, on the menu bar while the hints are shown.
constexpr char KEY_MAP_LINE[] = "Ctrl+C copy  Ctrl+Q quit  Ctrl+plus/minus size  Ctrl+0 fit  F12/H hide";

// The two Enter keys stay apart here, while Scroll_Key_Name gives both one name.
std::optional<Computer_Key> Computer_Key_Of(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_F1: return Computer_Key::F1;
        case SDLK_F2: return Computer_Key::F2;
        case SDLK_F3: return Computer_Key::F3;
        case SDLK_F4: return Computer_Key::F4;
        case SDLK_F5: return Computer_Key::F5;
        case SDLK_F6: return Computer_Key::F6;
        case SDLK_UP: return Computer_Key::Up;
        case SDLK_RIGHT: return Computer_Key::Right;
        case SDLK_DOWN: return Computer_Key::Down;
        case SDLK_LEFT: return Computer_Key::Left;
        case SDLK_RETURN: return Computer_Key::Enter;
        case SDLK_KP_ENTER: return Computer_Key::Keypad_Enter;
        default: return std::nullopt;
    }
}

}  // namespace

const Keyboard_Key* Find_Keyboard_Key(SDL_Keycode sym) {
    const std::optional<Computer_Key> k = Computer_Key_Of(sym);
    return k ? Find_Keyboard_Key(*k) : nullptr;
}

void Draw_Hints(Canvas& dc, const Framebuffer_Host& host) {
    Draw_Key_Hints(dc, host);
    // Set after the panel's hints are drawn, so that the line's background matches the bar. The
    // line starts 8 pixels past the menu labels: labels 200 wide put it at 208.
    dc.Set_Bk_Color(workbench::MENU_BAR_COLOR);
    dc.Text_Out(workbench::Menu_Bar::Labels_Width() + 8, 2, KEY_MAP_LINE);
}

// Gives an empty string and not nullptr for other keys, so the result can be used as a string
// without a test.
const char* Scroll_Key_Name(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_PAGEUP: return "PageUp";
        case SDLK_PAGEDOWN: return "PageDown";
        case SDLK_HOME: return "Home";
        case SDLK_END: return "End";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Enter";
        default: return "";
    }
}

}  // namespace m47
