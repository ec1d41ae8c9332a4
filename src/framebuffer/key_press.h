// A press of a panel key from the pointer or the keyboard, as the desktop app and the web
// page take it: the key is drawn held down while the pointer is on it, and its command
// comes when the press ends on it (a double click, which the keys ignore, gives none); a
// keyboard key holds its panel key down until it is released. One press at a time: a
// keyboard key is not taken while the pointer holds a key.
//
// Plain C++ on the framebuffer host, free of any window system.
#pragma once

#include "framebuffer/framebuffer_host.h"
#include "framebuffer/keyboard_map.h"

namespace m47 {

class Key_Press {
public:
    explicit Key_Press(Framebuffer_Host& host) : host_(host) {}

    // The pointer's button went down at a framebuffer point; a key under it is held down.
    void Pointer_Down(Point p, bool doubleClick);
    // The pointer moved while its button is down: the held key is drawn up off it, down on it.
    void Pointer_Move(Point p);
    // The button came up: the key window whose command is now due, or 0.
    [[nodiscard]] int Pointer_Up(Point p);
    bool Pointer_Held() const { return held_ != 0; }

    // A computer key went down (not a repeat): the panel key it stands for is held down.
    void Keyboard_Down(Computer_Key computerKey);
    // A computer key came up: the key window whose command is now due, or 0.
    [[nodiscard]] int Keyboard_Up(Computer_Key computerKey);

private:
    Framebuffer_Host& host_;
    int held_ = 0;  // the key window the pointer holds
    bool heldInside_ = false;
    bool heldIsDoubleClick_ = false;
    int keyboardHeld_ = 0;  // the key window a computer key holds
    Computer_Key keyboardKey_ = Computer_Key::F1;
};

}  // namespace m47
