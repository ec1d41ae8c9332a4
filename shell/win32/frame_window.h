// The main window's procedure, the timer procedure of both timers and the About box.
#pragma once

#include <windows.h>

namespace m47::win32 {

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VOID CALLBACK Timer_Handler_Proc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
INT_PTR CALLBACK About_Dialog_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace m47::win32
