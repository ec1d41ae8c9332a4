#include "keyboard.h"

#include "menu_bar.h"
#include "panel/keys.h"
#include "panel/layout.h"
#include "panel/pictures.h"

namespace m47 {

namespace {

constexpr Keyboard_Key KEYBOARD[] = {
    {SDLK_F1, KEY_MEASURE, "F1"},   {SDLK_F2, KEY_SETPOINT, "F2"}, {SDLK_F3, KEY_RELAYS, "F3"},
    {SDLK_F4, KEY_OUTPUTS, "F4"},   {SDLK_F5, KEY_CALIBRATE, "F5"}, {SDLK_F6, KEY_MENUS, "F6"},
    {SDLK_UP, KEY_UP, "^"},         {SDLK_RIGHT, KEY_RIGHT, ">"},   {SDLK_DOWN, KEY_DOWN, "v"},
    {SDLK_LEFT, KEY_LEFT, "<"},     {SDLK_RETURN, KEY_OK, "Enter"}, {SDLK_KP_ENTER, KEY_OK, "Enter"},
};

// The keys the app takes besides the panel's, on the menu bar while the hints are shown.
constexpr char KEY_MAP_LINE[] = "Ctrl+C copy  Ctrl+Q quit  Ctrl+plus/minus size  Ctrl+0 fit  F12/H hide";

}  // namespace

const Keyboard_Key* Find_Keyboard_Key(SDL_Keycode sym) {
    for (const Keyboard_Key& kk : KEYBOARD) {
        if (kk.sym == sym) return &kk;
    }
    return nullptr;
}

void Draw_Hints(Canvas& dc, const Framebuffer_Host& host) {
    dc.Set_Bk_Mode(Bk_Mode::Opaque);
    dc.Set_Bk_Color(COLOR_YELLOW);
    dc.Set_Text_Color(COLOR_BLACK);
    for (const Keyboard_Key& kk : KEYBOARD) {
        if (kk.sym == SDLK_KP_ENTER) continue;
        const int window = Key_Window_Of(kk.key);
        const Rect r = host.Key_Rect(window);
        Point p{r.left + 2, r.bottom - 16};
        if (window == KEY_ARROWS) {
            // Just outside the diamond, on the side of its arrow.
            const Point a = Arrow_Point(kk.key);
            const int cx = r.left + ARROWS_HALF + (a.x - ARROWS_HALF) * 2 / 3;
            const int cy = r.top + ARROWS_HALF + (a.y - ARROWS_HALF) * 2 / 3;
            p = Point{cx - 3, cy - 8};
        }
        dc.Text_Out(p.x, p.y, kk.hint);
    }
    dc.Set_Bk_Color(MENU_BAR_COLOR);
    dc.Text_Out(Menu_Labels_Width() + 8, 2, KEY_MAP_LINE);
}

}  // namespace m47
