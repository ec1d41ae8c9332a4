// M47QV.exe: one copy per desktop, the maximised main window with its menu bar, the
// instrument's ticks, the first paint, and the message loop.
#include <windows.h>

#include "frame_window.h"
#include "shell/lifecycle.h"
#include "shell/files.h"
#include "trace.h"
#include "trainer_window.h"
#include "win32_host.h"

using namespace m47::win32;

namespace {

constexpr int MESSAGE_QUEUE_SIZE = 20;

// Another copy runs: bring its window to the front, restoring it when minimised.
void Raise_First_Copy() {
    const HWND first = FindWindowA(WINDOW_NAME, nullptr);
    M47_TRACE_LINE("second copy: the first copy's window is %p", static_cast<void*>(first));
    if (first == nullptr) return;
    if (IsIconic(first)) ShowWindow(first, SW_RESTORE);
    BringWindowToTop(first);
    SetForegroundWindow(first);
}

[[maybe_unused]] void Trace_Screens() {
    char line[400] = "screens";
    std::size_t used = 7;
    for (int s = 0; s <= 300 && used + 8 < sizeof line; ++s) {
        if (m47::Find_Screen_Handler(s) != nullptr) used += static_cast<std::size_t>(wsprintfA(line + used, " %d", s));
    }
    M47_TRACE_LINE("%s", line);
}

void Dispatch(HWND window, HACCEL keys, MSG& msg) {
    // The Trainer window takes the keys of its focused control, its caption and its replay
    // first; every other key reaches the main window's keyboard map from it too.
    if (Trainer_Key_Message(msg)) return;
    if (keys != nullptr && TranslateAcceleratorA(window, keys, &msg) != 0) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    M47_TRACE_START();
    M47_TRACE_LINE("start, process %lu", GetCurrentProcessId());
#if defined(M47_TRACE) && M47_TRACE
    Trace_Screens();
#endif

    // One copy per desktop. The mutex is given up at once but its handle stays open, so the
    // name exists for as long as this copy runs.
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, WINDOW_NAME);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        Raise_First_Copy();
        return 0;
    }
    if (mutex != nullptr) ReleaseMutex(mutex);

    Shell_Handles& h = Handles();
    h.instance = instance;
    h.arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    h.icon = LoadIconA(instance, "M47QV_ICON");
    h.HandCursor = LoadCursorA(instance, "HAND");

    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FrameWndProc;
    wc.hInstance = instance;
    wc.hIcon = h.icon;
    wc.hCursor = h.arrowCursor;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = WINDOW_NAME;
    RegisterClassA(&wc);

    for (int size = MESSAGE_QUEUE_SIZE; size >= 0; --size) {
        if (SetMessageQueue(size)) break;
    }

    h.menu = LoadMenuA(instance, "MAIN_MENU");
    const HWND window = CreateWindowExA(0, WINDOW_NAME, WINDOW_NAME, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, h.menu, instance, nullptr);
    if (window == nullptr) return 1;
    h.MainWindow = window;

    m47::Build_Help_Path(The_Instrument().shell, The_Host().Executable_Path());

    Trainer_Start();
    Start_Ticks();

    // The first paint runs inside this update, before any tick is handled; what fell due
    // during its start-up lines runs once after it.
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
    Run_Late_Ticks();
    Arm_Tick_Timer();

    // The keyboard's map goes to the main window even when a key window has the focus.
    const HACCEL keys = LoadAcceleratorsA(instance, "MAIN_KEYS");
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The ticks that fell due while the loop waited come first, in their order; those
        // that fall due while the message is handled run once after it.
        Run_Due_Ticks();
        Dispatch(window, keys, msg);
        Run_Late_Ticks();
        Arm_Tick_Timer();
        Trainer_After_Message();
    }
    M47_TRACE_LINE("message loop ends with %llu", static_cast<unsigned long long>(msg.wParam));
    return static_cast<int>(msg.wParam);
}
