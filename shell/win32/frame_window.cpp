#include "frame_window.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "panel/keys.h"
#include "panel/pictures.h"
#include "resource.h"
#include "shell/about.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "trace.h"
#include "trainer_window.h"
#include "win32_files.h"
#include "win32_host.h"

namespace m47::win32 {

namespace {

Win32_File_System& Files() {
    static Win32_File_System files;
    return files;
}

// ---- the ticks ------------------------------------------------------------------------------

struct Tick_Clock {
    ULONGLONG originMs = 0;    // the system's time (GetTickCount64) at which the instrument's clock reads 0
    ULONGLONG armedForMs = 0;  // the system's time the timer is set for; 0 while it is not set
    bool started = false;
    bool stopped = false;
    bool running = false;  // ticks are being delivered: the messages they send start no more
};

Tick_Clock& Clock() {
    static Tick_Clock clock;
    return clock;
}

// Each tick as its message to the main window, which traces it and calls the entry point.
class Message_Delivery final : public Tick_Delivery {
public:
    void Panel_Tick() override { SendMessageA(Handles().MainWindow, WM_PANEL_TICK, 0, 0); }
    void Blink_Tick() override { SendMessageA(Handles().MainWindow, WM_BLINK_TICK, 0, 0); }
};

// How far the system's clock has come past the instrument's (less than 0 before the first
// period can end).
std::int64_t Elapsed_Ms() {
    const auto now = static_cast<std::int64_t>(GetTickCount64()) - static_cast<std::int64_t>(Clock().originMs);
    return now - The_Instrument().timers.nowMs;
}

template <typename Advance>
void Run_Ticks(Advance advance) {
    Tick_Clock& c = Clock();
    if (!c.started || c.stopped || c.running) return;
    const std::int64_t elapsed = Elapsed_Ms();
    if (elapsed <= 0) return;
    c.running = true;
    Message_Delivery ticks;
    advance(ticks, The_Instrument(), elapsed);
    c.running = false;
}

// Both fonts come from one description that differs only in the cell size.
HFONT Create_Panel_Font(int size) {
    return CreateFontA(size, size, 0, 0, 100, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0x31, "System");
}

void On_Create(HWND window) {
    Shell_Handles& h = Handles();
    h.MainWindow = window;
    SetCursor(h.HandCursor);
    h.gdi.instance = h.instance;
    h.gdi.largeFont = Create_Panel_Font(19);
    h.gdi.smallFont = Create_Panel_Font(8);
    // Directory, metrics, configuration, idle menus, system file.
    Instrument_Create(The_Host(), The_Instrument(), Files());
    SetCursor(h.HandCursor);
    h.gdi.relayOn = Load_Picture(h.instance, PIC_RELAY_ON);
    h.gdi.relayOff = Load_Picture(h.instance, PIC_RELAY_OFF);
    h.gdi.relayMask = Load_Picture(h.instance, PIC_RELAY_MASK);
    [[maybe_unused]] const Instrument& in = The_Instrument();
    M47_TRACE_LINE("metrics %s", Instrument_Metrics_Line(in).c_str());
    M47_TRACE_LINE("module directory |%s|", in.shell.ModuleDirectory.c_str());
    SendMessageA(window, WM_PANEL_START, 0, 0);
}

void On_Paint(HWND window) {
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    SetCursor(Handles().HandCursor);
    RECT client{};
    GetClientRect(window, &client);
    const bool first = !Instrument_Panel_Drawn(The_Instrument());
    if (first) {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        M47_TRACE_LINE("first paint begins: client %ld %ld at %ld %ld, caption %d menu %d", client.right, client.bottom, origin.x, origin.y, GetSystemMetrics(SM_CYCAPTION),
                       GetSystemMetrics(SM_CYMENU));
    }
    Instrument_Paint(The_Host(), The_Instrument(), client.right, client.bottom);
    if (first) M47_TRACE_LINE("first paint ends");
    EndPaint(window, &ps);
}

void On_Draw_Item(const DRAWITEMSTRUCT& d) {
    SetCursor(Handles().HandCursor);
    Draw_Item item;
    item.isButton = d.CtlType == ODT_BUTTON;
    item.controlId = static_cast<int>(d.CtlID);
    item.selected = (d.itemState & ODS_SELECTED) != 0;
    item.drawEntire = (d.itemAction & ODA_DRAWENTIRE) != 0;
    item.selectChanged = (d.itemAction & ODA_SELECT) != 0;
    item.rect = Rect{d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom};
    Gdi_Canvas canvas(d.hDC, Handles().gdi);
    Instrument_Draw_Key(The_Host(), The_Instrument(), canvas, item);
}

// The keyboard's commands and the panel keys they press.
struct Keyboard_Command {
    WORD command;
    int key;
};
constexpr Keyboard_Command KEYBOARD[] = {
    {IDK_MEASURE, KEY_MEASURE}, {IDK_SETPOINT, KEY_SETPOINT}, {IDK_RELAYS, KEY_RELAYS},
    {IDK_OUTPUTS, KEY_OUTPUTS}, {IDK_CALIBRATE, KEY_CALIBRATE}, {IDK_MENUS, KEY_MENUS},
    {IDK_UP, KEY_UP},           {IDK_RIGHT, KEY_RIGHT},       {IDK_DOWN, KEY_DOWN},
    {IDK_LEFT, KEY_LEFT},       {IDK_OK, KEY_OK},
};

// The display line, as text, to the clipboard.
void Copy_Display_Line(HWND window) {
    const std::string_view line = Instrument_Display_Text(Trainer_Copied_Instrument());
    if (OpenClipboard(window) == 0) return;
    EmptyClipboard();
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, line.size() + 1)) {
        if (char* text = static_cast<char*>(GlobalLock(memory))) {
            line.copy(text, line.size());
            text[line.size()] = 0;
            GlobalUnlock(memory);
            if (SetClipboardData(CF_TEXT, memory) == nullptr) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    M47_TRACE_LINE("copied |%.*s|", static_cast<int>(line.size()), line.data());
}

// A key of the keyboard's map: the panel key it stands for, as a click on it would give it
// (an arrow arrives as that arrow, with no hit test to choose it).
bool On_Keyboard(HWND window, WORD command) {
    if (command == IDK_COPY) {
        Copy_Display_Line(window);
        return true;
    }
    for (const Keyboard_Command& k : KEYBOARD) {
        if (k.command != command) continue;
        M47_TRACE_LINE("keyboard key %d", k.key);
        Instrument_Panel_Key(The_Host(), The_Instrument(), k.key);
        Trainer_Key_Pressed(k.key);
        return true;
    }
    return false;
}

// The whole wParam is compared: only menu commands and plain clicks (notification 0) act,
// so the second click of a double click does nothing. The keyboard's commands arrive with
// notification 1, from the accelerator table.
bool On_Command(HWND window, WPARAM command) {
    M47_TRACE_LINE("command %llu", static_cast<unsigned long long>(command));
    if (HIWORD(command) == 1) return On_Keyboard(window, LOWORD(command));
    switch (command) {
        case IDM_ABOUT:
            DialogBoxParamA(Handles().instance, "About", window, About_Dialog_Proc, 0);
            return true;
        case IDM_KEYS:
            DialogBoxParamA(Handles().instance, "Keys", window, Keys_Dialog_Proc, 0);
            return true;
        case IDM_TRAINER:
            Open_Trainer_Window(window);
            return true;
        case KEY_MEASURE:
        case KEY_SETPOINT:
        case KEY_RELAYS:
        case KEY_OUTPUTS:
        case KEY_CALIBRATE:
        case KEY_MENUS:
        case KEY_OK:
        case KEY_ARROWS:
        case KEY_UP:
        case KEY_RIGHT:
        case KEY_DOWN:
        case KEY_LEFT: {
            // The arrow cluster gives the arrow its hit test chose when it was drawn held down.
            const int arrow = Instrument_Pressed_Arrow(The_Instrument());
            M47_TRACE_LINE("key command %d, arrow %d", static_cast<int>(command), arrow);
            Instrument_Key_Command(The_Host(), The_Instrument(), static_cast<int>(command));
            Trainer_Key_Pressed(command == KEY_ARROWS ? arrow : static_cast<int>(command));
            return true;
        }
        default:
            return false;
    }
}

// The exit sequence: from a close request all of it, from the window's destruction the
// part from the system file on. It runs once: a close request that arrives while it runs
// (the warning box's modal loop dispatches messages) or after it does nothing more.
void Exit_Sequence(HWND window, bool closeRequest) {
    Shell_Handles& h = Handles();
    if (h.exitStarted) return;
    h.exitStarted = true;
    M47_TRACE_LINE("exit sequence from %s", closeRequest ? "WM_CLOSE" : "WM_DESTROY");
    // A recording is saved and a replay's folder removed before the instrument closes.
    Trainer_Close();
    // Blink target off, the configuration, the system file, the placement file.
    Instrument_Close(The_Host(), The_Instrument(), Files(), Get_Placement(window), closeRequest);
    Stop_Ticks(window);
    if (h.menu != nullptr) DestroyMenu(h.menu);
    if (h.icon != nullptr) DestroyIcon(h.icon);
    if (h.gdi.largeFont != nullptr) DeleteObject(h.gdi.largeFont);
    if (h.gdi.smallFont != nullptr) DeleteObject(h.gdi.smallFont);
    h.menu = nullptr;
    h.icon = nullptr;
    h.gdi.largeFont = nullptr;
    h.gdi.smallFont = nullptr;
    WinHelpA(window, The_Instrument().shell.HelpFilePath.c_str(), HELP_QUIT, 0);
    for (HBITMAP* b : {&h.gdi.relayOn, &h.gdi.relayOff, &h.gdi.relayMask}) {
        if (*b != nullptr) DeleteObject(*b);
        *b = nullptr;
    }
    PostQuitMessage(0);
    M47_TRACE_LINE("exit sequence done");
}

// The About box shows the core's About text: the caption, the template's static texts in
// their order (the title, the version label, the two notice lines) and the version field.
void Fill_About_Box(HWND dialog) {
    const About_Text& about = About_Box_Text();
    SetWindowTextA(dialog, std::string(about.caption).c_str());
    const std::string_view lines[] = {about.title, about.versionLabel, about.notices[0], about.notices[1]};
    std::size_t next = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr && next < std::size(lines);
         child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") != 0 || GetDlgCtrlID(child) == IDC_VERSION) continue;
        SetWindowTextA(child, std::string(lines[next++]).c_str());
    }
    SetDlgItemTextA(dialog, IDC_VERSION, std::string(about.version).c_str());
}

}  // namespace

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            On_Create(window);
            return 0;
        case WM_PANEL_START:
            Instrument_Start_Operation(The_Instrument());
            SetFocus(window);
            return 0;
        case WM_PAINT:
            On_Paint(window);
            return 0;
        case WM_MOVE: {
            RECT r{};
            GetWindowRect(window, &r);
            Instrument_Window_Moved(The_Host(), The_Instrument(), Rect{r.left, r.top, r.right, r.bottom});
            break;
        }
        case WM_SIZE:
            Instrument_Moved_Or_Sized(The_Host(), The_Instrument());
            break;
        case WM_DRAWITEM:
            On_Draw_Item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        case WM_MOUSEMOVE:
            SetCursor(Handles().HandCursor);
            return 0;
        case WM_COMMAND:
            if (On_Command(window, wParam)) return 0;
            break;
        case WM_PANEL_TICK:
            M47_TRACE_LINE("panel tick");
            Instrument_Panel_Tick(The_Host(), The_Instrument());
            return 0;
        case WM_BLINK_TICK:
            Instrument_Blink_Tick(The_Host(), The_Instrument());
            return 0;
        case WM_CLOSE:
            Exit_Sequence(window, true);
            return 0;
        case WM_DESTROY:
            Exit_Sequence(window, false);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Start_Ticks() {
    Tick_Clock& c = Clock();
    // The first panel tick ends the first second, as a window timer's first message comes one
    // period after it is set: the instrument's first period ends then.
    c.originMs = GetTickCount64() + TIMER_SECOND_MS - TIMER_BLINK_MS;
    c.started = true;
    Arm_Tick_Timer();
}

void Run_Due_Ticks() {
    Run_Ticks([](Tick_Delivery& ticks, Instrument& in, std::int64_t ms) { Instrument_Advance(ticks, in, ms); });
}

void Run_Late_Ticks() {
    Run_Ticks([](Tick_Delivery& ticks, Instrument& in, std::int64_t ms) { Instrument_Advance_Late(ticks, in, ms); });
}

void Arm_Tick_Timer() {
    Tick_Clock& c = Clock();
    if (!c.started || c.stopped || c.running) return;
    const Instrument& in = The_Instrument();
    // Every panel tick at its second, as the trace's panel tick lines show it; sooner when
    // a tick before it changes what can be seen.
    const std::int64_t ahead = std::min(Instrument_Next_Due_Ms(in), Instrument_Next_Panel_Tick_Ms(in));
    const ULONGLONG due = c.originMs + static_cast<ULONGLONG>(in.timers.nowMs + ahead);
    if (due == c.armedForMs) return;
    const ULONGLONG now = GetTickCount64();
    const UINT wait = due > now ? static_cast<UINT>(due - now) : USER_TIMER_MINIMUM;
    if (SetTimer(Handles().MainWindow, TIMER_TICKS, wait, Timer_Handler_Proc) != 0) c.armedForMs = due;
}

void Stop_Ticks(HWND window) {
    Clock().stopped = true;
    KillTimer(window, TIMER_TICKS);
}

VOID CALLBACK Timer_Handler_Proc(HWND, UINT, UINT_PTR timerId, DWORD) {
    if (timerId != TIMER_TICKS) return;
    // The timer repeats until it is set again: as if it were not set, whatever it is set for.
    Clock().armedForMs = 0;
    Run_Due_Ticks();
    Arm_Tick_Timer();
}

INT_PTR CALLBACK Keys_Dialog_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: M47_TRACE_LINE("keys box open"); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 1);
                M47_TRACE_LINE("keys box closed");
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

INT_PTR CALLBACK About_Dialog_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            Fill_About_Box(dialog);
            M47_TRACE_LINE("about box shows version |%.*s|", static_cast<int>(About_Box_Text().version.size()),
                           About_Box_Text().version.data());
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 1);
                M47_TRACE_LINE("about box closed by %u", static_cast<unsigned>(LOWORD(wParam)));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace m47::win32
