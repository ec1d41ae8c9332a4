// The main window's procedure, the instrument's ticks on one window timer, and the About box.
#pragma once

#include <windows.h>

namespace m47::win32 {

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The instrument's ticks run on the system's clock: the panel tick every second and the
// blink timer's every 100 ms, each as its message (WM_PANEL_TICK, WM_BLINK_TICK) to the main
// window, in the scheduler's order (shell/scheduler.h). One window timer wakes the program
// when the next tick is due that can be seen, or the next panel tick; the ticks before it
// only count down and run, in their order, when it wakes or a message arrives.
//
// The clock starts where the program used to set its two timers, before the first paint, so
// the first panel tick and every one after keep to the same seconds. While the program could
// handle nothing (the first paint's start-up lines, a key that pauses), what falls due runs
// once when it is done, as a window timer delivers it: Run_Late_Ticks.
void Start_Ticks();
// The ticks that fell due while the program waited for a message, in their order.
void Run_Due_Ticks();
// The ticks that fell due while a message was handled, as one period (Instrument_Advance_Late).
void Run_Late_Ticks();
// The timer set again for the next tick due; after Stop_Ticks nothing.
void Arm_Tick_Timer();
// No tick runs any more (the exit sequence).
void Stop_Ticks(HWND window);
VOID CALLBACK Timer_Handler_Proc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
// KEYS: the keyboard's map of the panel.
INT_PTR CALLBACK Keys_Dialog_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK About_Dialog_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace m47::win32
