// m47probe.exe: prints the visible top-level windows of the Wine desktop, one a line, with
// their child windows indented below them, so that the end-to-end tests can see which
// windows M47QV.exe shows (the main window, the About box, a message box) and their texts:
//
//   window <class>|<title>|visible=<0/1> zoomed=<0/1> iconic=<0/1> rect=<l> <t> <r> <b>
//     child <class>|<id>|<text>|rect=<l> <t> <r> <b>
//
// "m47probe minimize" minimises the program's main window first, as a user would before
// starting a second copy. "m47probe close" sends the main window WM_CLOSE, as its close box
// does, whichever window has the focus, and prints nothing. "m47probe clipboard" prints the clipboard's text instead, between
// bars: |<text>|. "m47probe text-widths" prints each line of every static text of the
// dialog boxes (a message box's text) with the width it takes in the control's font and the
// width of the control, so that a test sees a line cut at the control's edge:
//
//   line <width> <control width> |<text>|
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

void Print_Rect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    std::printf("rect=%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
}

BOOL CALLBACK Print_Child(HWND child, LPARAM) {
    char cls[128] = {};
    char text[256] = {};
    GetClassNameA(child, cls, sizeof cls);
    GetWindowTextA(child, text, sizeof text);
    std::printf("  child %s|%d|%s|", cls, GetDlgCtrlID(child), text);
    Print_Rect(child);
    std::printf("\n");
    return TRUE;
}

BOOL CALLBACK Print_Window(HWND w, LPARAM) {
    if (!IsWindowVisible(w)) return TRUE;
    char cls[128] = {};
    char title[256] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    std::printf("window %s|%s|visible=1 zoomed=%d iconic=%d ", cls, title, IsZoomed(w) ? 1 : 0, IsIconic(w) ? 1 : 0);
    Print_Rect(w);
    std::printf("\n");
    EnumChildWindows(w, Print_Child, 0);
    return TRUE;
}

// Each line of a static control's text, measured alone in the font it is drawn in.
BOOL CALLBACK Print_Line_Widths(HWND child, LPARAM) {
    char cls[128] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") != 0) return TRUE;
    char text[1024] = {};
    GetWindowTextA(child, text, sizeof text);
    RECT client{};
    GetClientRect(child, &client);
    const HDC dc = GetDC(child);
    // The control's font as the program's dialog made it (its LOGFONT: the handle is the
    // other process's); a control without one draws in the system's message font.
    LOGFONTA logFont{};
    const HGDIOBJ given = reinterpret_cast<HGDIOBJ>(SendMessageA(child, WM_GETFONT, 0, 0));
    if (given == nullptr || GetObjectA(given, sizeof logFont, &logFont) == 0) {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        logFont = metrics.lfMessageFont;
    }
    const HFONT font = CreateFontIndirectA(&logFont);
    const HGDIOBJ old = SelectObject(dc, font);
    for (char* line = text; *line != 0;) {
        char* end = std::strchr(line, '\n');
        const int n = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        SIZE size{};
        GetTextExtentPoint32A(dc, line, n, &size);
        if (n > 0) std::printf("line %ld %ld |%.*s|\n", size.cx, client.right, n, line);
        if (end == nullptr) break;
        line = end + 1;
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(child, dc);
    return TRUE;
}

BOOL CALLBACK Print_Dialog_Lines(HWND w, LPARAM) {
    char cls[128] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && std::strcmp(cls, "#32770") == 0) EnumChildWindows(w, Print_Line_Widths, 0);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "clipboard") == 0) {
        if (OpenClipboard(nullptr) == 0) return 1;
        const HANDLE data = GetClipboardData(CF_TEXT);
        const char* text = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : nullptr;
        std::printf("|%s|\n", text != nullptr ? text : "");
        if (text != nullptr) GlobalUnlock(data);
        CloseClipboard();
        std::fflush(stdout);
        return text != nullptr ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "text-widths") == 0) {
        EnumWindows(Print_Dialog_Lines, 0);
        std::fflush(stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "close") == 0) {
        const HWND main = FindWindowA("Velmoran M47QV", nullptr);
        return main != nullptr && PostMessageA(main, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "minimize") == 0) {
        const HWND main = FindWindowA("Velmoran M47QV", nullptr);
        if (main == nullptr) return 1;
        ShowWindow(main, SW_MINIMIZE);
        Sleep(500);
    }
    EnumWindows(Print_Window, 0);
    std::fflush(stdout);
    return 0;
}
