/*
 * Holds the program's single set of handles, its instrument and its host, and carries out the host
 * calls with Windows functions. The host keeps no state of its own: its methods look up the main
 * window in Handles() at each call, so WinMain must have stored that handle before they draw or
 * create keys.
 */
#include "win32_host.h"

#include <ctime>
#include <string>

#include "trace.h"

namespace m47::win32 {

// The function-local static is built on the first call, so it does not depend on the
// initialisation order of other source files.
Shell_Handles& Handles() {
    static Shell_Handles handles;
    return handles;
}

Instrument& The_Instrument() {
    static Instrument instrument;
    return instrument;
}

Win32_Host& The_Host() {
    static Win32_Host host;
    return host;
}

// The value must not be negative: the cast to DWORD would make -1 an endless wait.
void Win32_Host::Sleep_Ms(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

std::int64_t Win32_Host::Calendar_Seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void Win32_Host::Send_Panel_Tick() { SendMessageA(Handles().MainWindow, WM_PANEL_TICK, 0, 0); }

void Win32_Host::Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind) {
    // A string_view need not end in a terminator, which MessageBoxA requires, so both texts are
    // copied.
    const std::string t(text);
    const std::string c(caption);
    M47_TRACE_LINE("message box |%s| |%s|", t.c_str(), c.c_str());
    MessageBoxA(Handles().MainWindow, t.c_str(), c.c_str(), MB_ICONWARNING | MB_OK);
    M47_TRACE_LINE("message box closed");
}

std::string Win32_Host::Executable_Path() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The returned length sets the string's size: a failed call gives 0 and so an empty string,
    // and a longer path is cut at MAX_PATH characters.
    return std::string(path, n);
}

void Win32_Host::Create_Key_Window(const Key_Window_Spec& spec) {
    Shell_Handles& h = Handles();
    // For a child window the menu parameter carries the control id, by which Update_Key_Window
    // finds the key again.
    const HWND key = CreateWindowA("button", spec.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, spec.rect.left,
                                   spec.rect.top, spec.rect.Width(), spec.rect.Height(), h.MainWindow,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.controlId)), h.instance, nullptr);
    M47_TRACE_LINE("key %d %d %d %d %d |%s|", spec.controlId, spec.rect.left, spec.rect.top, spec.rect.Width(),
                   spec.rect.Height(), spec.text);
    // Every push button of the program shows the hand, from the first key on.
    if (key != nullptr && !h.buttonCursorSet) {
        // This changes the window class, not just this key, so once is enough. If creation failed,
        // the flag stays false and the next key tries again.
        SetClassLongPtrA(key, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(h.HandCursor));
        h.buttonCursorSet = true;
    }
}

void Win32_Host::Update_Key_Window(int controlId) {
    const HWND key = GetDlgItem(Handles().MainWindow, controlId);
    if (key == nullptr) return;
    InvalidateRect(key, nullptr, FALSE);
    // Paints the key before returning instead of waiting for the message loop.
    UpdateWindow(key);
}

// The caller owns the result and hands it back through Release_Canvas. The main window must exist
// by now, since GetDC on a null window gives the whole screen's context.
Canvas* Win32_Host::Acquire_Canvas() {
    const HWND window = Handles().MainWindow;
    const HDC dc = GetDC(window);
    if (dc == nullptr) return nullptr;
    return new Gdi_Canvas(dc, Handles().gdi, window);
}

// The cast is unchecked, so only a canvas from Acquire_Canvas may be passed.
void Win32_Host::Release_Canvas(Canvas* canvas) { delete static_cast<Gdi_Canvas*>(canvas); }

Point Win32_Host::Pointer_Screen_Position() {
    POINT p{};
    GetCursorPos(&p);
    return Point{p.x, p.y};
}

int Win32_Host::Caption_Height() { return GetSystemMetrics(SM_CYCAPTION); }
int Win32_Host::Menu_Bar_Height() { return GetSystemMetrics(SM_CYMENU); }
int Win32_Host::Border_Height() { return GetSystemMetrics(SM_CYBORDER); }

}  // namespace m47::win32
