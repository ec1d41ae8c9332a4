/*
 * Turns pointer and keyboard events into keys drawn up or down and, on release, into the key
 * window whose command is due. Pointer and keyboard each keep their own held key, with 0 for none.
 */
#include "framebuffer/key_press.h"

namespace m47 {

void Key_Press::Pointer_Down(Point p, bool doubleClick) {
    const int key = host_.Key_At(p);
    if (key == 0) return;
    held_ = key;
    heldInside_ = true;
    heldIsDoubleClick_ = doubleClick;
    host_.Draw_Key(key, true, p);
}

void Key_Press::Pointer_Move(Point p) {
    if (held_ == 0) return;
    const bool inside = host_.Key_At(p) == held_;
    // Redraws only when the pointer crosses the key's edge, not on each move.
    if (inside != heldInside_) {
        heldInside_ = inside;
        host_.Draw_Key(held_, inside, p);
    }
}

int Key_Press::Pointer_Up(Point p) {
    if (held_ == 0) return 0;
    const int key = held_;
    const bool inside = host_.Key_At(p) == key;
    held_ = 0;
    // heldInside_ tells how the key was last drawn: if the pointer had already left it, it is up
    // and needs no drawing. The command depends on the release point instead.
    if (heldInside_) host_.Draw_Key(key, false, p);
    return inside && !heldIsDoubleClick_ ? key : 0;
}

void Key_Press::Keyboard_Down(Computer_Key computerKey) {
    if (held_ != 0) return;
    const Keyboard_Key* kk = Find_Keyboard_Key(computerKey);
    if (kk == nullptr) return;
    const int window = Key_Window_Of(kk->key);
    keyboardHeld_ = window;
    keyboardKey_ = computerKey;
    host_.Draw_Key(window, true, host_.Press_Point(kk->key));
}

int Key_Press::Keyboard_Up(Computer_Key computerKey) {
    if (keyboardHeld_ == 0 || computerKey != keyboardKey_) return 0;
    const int window = keyboardHeld_;
    keyboardHeld_ = 0;
    host_.Draw_Key(window, false, Point{});
    return window;
}

}  // namespace m47
