/*
 * Keeps the one table that ties computer keys to panel keys, and serves both the lookup of a
 * pressed key and the drawing of the labels from it. Each label is placed by the key window's
 * rectangle in the framebuffer, so the canvas must use framebuffer coordinates.
 */
#include "framebuffer/keyboard_map.h"

#include "panel/keys.h"
#include "panel/layout.h"
#include "panel/pictures.h"

namespace m47 {

namespace {

// The lookup returns the first match, so a computer key belongs here once; a panel key may appear
// more often, as KEY_OK does. The table lasts as long as the program, and so do pointers into it.
constexpr Keyboard_Key KEYBOARD[] = {
    {Computer_Key::F1, KEY_MEASURE, "F1", "MEASURE MODE"},
    {Computer_Key::F2, KEY_SETPOINT, "F2", "SETPOINT"},
    {Computer_Key::F3, KEY_RELAYS, "F3", "RELAYS"},
    {Computer_Key::F4, KEY_OUTPUTS, "F4", "OUTPUTS"},
    {Computer_Key::F5, KEY_CALIBRATE, "F5", "CALIBRATE"},
    {Computer_Key::F6, KEY_MENUS, "F6", "MENUS"},
    {Computer_Key::Up, KEY_UP, "^", "UP arrow"},
    {Computer_Key::Right, KEY_RIGHT, ">", "RIGHT arrow"},
    {Computer_Key::Down, KEY_DOWN, "v", "DOWN arrow"},
    {Computer_Key::Left, KEY_LEFT, "<", "LEFT arrow"},
    {Computer_Key::Enter, KEY_OK, "Enter", "OK/NEXT"},
    {Computer_Key::Keypad_Enter, KEY_OK, "Enter", "OK/NEXT"},
};

}  // namespace

std::span<const Keyboard_Key> Keyboard_Keys() { return KEYBOARD; }

const Keyboard_Key* Find_Keyboard_Key(Computer_Key computerKey) {
    for (const Keyboard_Key& kk : KEYBOARD) {
        if (kk.computerKey == computerKey) return &kk;
    }
    return nullptr;
}

void Draw_Key_Hints(Canvas& dc, const Framebuffer_Host& host) {
    dc.Set_Bk_Mode(Bk_Mode::Opaque);
    dc.Set_Bk_Color(COLOR_YELLOW);
    dc.Set_Text_Color(COLOR_BLACK);
    for (const Keyboard_Key& kk : KEYBOARD) {
        if (kk.computerKey == Computer_Key::Keypad_Enter) continue;
        const int window = Key_Window_Of(kk.key);
        const Rect r = host.Key_Rect(window);
        Point p{r.left + 2, r.bottom - 16};
        if (window == KEY_ARROWS) {
            // Just outside the diamond, on the side of its arrow.
            const Point a = Arrow_Point(kk.key);
            // The arrow's point is pulled to two thirds of its distance from the centre: an offset
            // of 30 becomes 20, and -30 becomes -20.
            const int cx = r.left + ARROWS_HALF + (a.x - ARROWS_HALF) * 2 / 3;
            const int cy = r.top + ARROWS_HALF + (a.y - ARROWS_HALF) * 2 / 3;
            // Shifts the text position left and up from that point, so the label does not start at
            // it.
            p = Point{cx - 3, cy - 8};
        }
        dc.Text_Out(p.x, p.y, kk.hint);
    }
}

}  // namespace m47
