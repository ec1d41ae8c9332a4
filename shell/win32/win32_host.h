// The Host of the Win32 program: the main window, its device contexts, the key windows and
// the few system services the core asks for.
#pragma once

#include <windows.h>

#include "boundary/host.h"
#include "gdi_canvas.h"
#include "shell/instrument.h"

namespace m47::win32 {

inline constexpr char WINDOW_NAME[] = "Velmoran M47QV";  // class, title and mutex name

inline constexpr UINT WM_PANEL_TICK = WM_USER + 18;   // 1042
inline constexpr UINT WM_PANEL_START = WM_USER + 21;  // 1045
inline constexpr UINT WM_BLINK_TICK = WM_USER + 45;   // 1069
inline constexpr UINT_PTR TIMER_TICKS = 1001;  // the one window timer: set for the next tick due

// The handles the program keeps from start to exit.
struct Shell_Handles {
    HINSTANCE instance = nullptr;
    HWND MainWindow = nullptr;
    HCURSOR HandCursor = nullptr;
    HCURSOR arrowCursor = nullptr;
    HICON icon = nullptr;
    HMENU menu = nullptr;
    bool buttonCursorSet = false;  // HandCursor is the class cursor of "button"
    bool exitStarted = false;      // the exit sequence has begun
    Gdi_Resources gdi;             // the fonts and the relay pictures
};

Shell_Handles& Handles();

// The instrument the program runs: one for the process, since the window procedure and the
// timer procedure reach it from the system's calls.
Instrument& The_Instrument();

class Win32_Host final : public Host {
public:
    void Sleep_Ms(int milliseconds) override;
    std::int64_t Calendar_Seconds() override;
    void Send_Panel_Tick() override;
    void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind kind) override;
    std::string Executable_Path() override;
    void Create_Key_Window(const Key_Window_Spec& spec) override;
    void Update_Key_Window(int controlId) override;
    Canvas* Acquire_Canvas() override;
    void Release_Canvas(Canvas* canvas) override;
    Point Pointer_Screen_Position() override;
    int Caption_Height() override;
    int Menu_Bar_Height() override;
    int Border_Height() override;
};

Win32_Host& The_Host();

}  // namespace m47::win32
