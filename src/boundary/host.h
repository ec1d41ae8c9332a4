// Host: what the core asks of the program it runs in.
//
// The core is the instrument's firmware and front panel, free of any platform code. A
// shell (the Win32 program, the SDL2 desktop app, the headless script runner) implements
// this interface and calls the core's entry points (src/shell/lifecycle.h). Every call
// runs on the one user-interface thread; nothing here is called concurrently.
//
// A Host stands for the main window: core functions that draw or pause take it where a
// window handle would be passed on Win32.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "boundary/canvas.h"
#include "boundary/types.h"

namespace m47 {

// A key window the panel layout asks for: an owner-drawn push button.
struct Key_Window_Spec {
    int controlId = 0;         // 1101..1112
    const char* text = "";    // window text ("1".."6", "OK Key", "Arrows")
    Rect rect;                 // position and size in client coordinates
};

enum class Message_Box_Kind { Warning_Ok };

class Host {
public:
    virtual ~Host() = default;

    // Blocks the user-interface thread for the given time; no message is handled meanwhile.
    // The script runner advances its virtual clock instead of waiting.
    virtual void Sleep_Ms(int milliseconds) = 0;

    // Calendar time in whole seconds since 1970-01-01 UTC (time()).
    virtual std::int64_t Calendar_Seconds() = 0;

    // Sends the panel tick to the main window now and returns when it has been handled
    // (SendMessage of WM_PANEL_TICK): the shell runs Run_Measurement_Cycle.
    virtual void Send_Panel_Tick() = 0;

    // Shows a modal message box owned by the main window and returns when it is closed.
    // Timers keep running while it is open.
    virtual void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind kind) = 0;

    // The full path of the running executable, with the platform's separators
    // (GetModuleFileName). The core derives ModuleDirectory and the help path from it.
    virtual std::string Executable_Path() = 0;

    // Creates one of the eight key windows, visible, at the given place.
    virtual void Create_Key_Window(const Key_Window_Spec& spec) = 0;

    // Makes the key window draw itself now, in full (InvalidateRect without erase and
    // UpdateWindow): the shell calls Draw_Panel_Key for it before returning.
    virtual void Update_Key_Window(int controlId) = 0;

    // Gives a device context of the main window's client area (GetDC), or nullptr when none
    // can be had. It starts in the default state: the default font, black text, a white
    // background, opaque mode. Every canvas acquired is released with Release_Canvas.
    virtual Canvas* Acquire_Canvas() = 0;
    virtual void Release_Canvas(Canvas* canvas) = 0;

    // The pointer position in screen coordinates (GetCursorPos).
    virtual Point Pointer_Screen_Position() = 0;
    // Height of a window caption and of a one-line menu bar (SM_CYCAPTION, SM_CYMENU).
    virtual int Caption_Height() = 0;
    virtual int Menu_Bar_Height() = 0;
    // The thin window border height (SM_CYBORDER): the unit pen width.
    virtual int Border_Height() = 0;
};

// A device context of the window for the length of a scope (GetDC ... ReleaseDC).
class Window_Canvas {
public:
    explicit Window_Canvas(Host& host) : host_(host), canvas_(host.Acquire_Canvas()) {}
    ~Window_Canvas() {
        if (canvas_ != nullptr) host_.Release_Canvas(canvas_);
    }
    Window_Canvas(const Window_Canvas&) = delete;
    Window_Canvas& operator=(const Window_Canvas&) = delete;

    explicit operator bool() const { return canvas_ != nullptr; }
    Canvas* operator->() const { return canvas_; }
    Canvas& operator*() const { return *canvas_; }

private:
    Host& host_;
    Canvas* canvas_;
};

}  // namespace m47
