// The Trainer window: the Process panel with its trend and the lesson's bar, drawn by
// src/workbench with the software canvas into a framebuffer that WM_PAINT copies to the
// window (SetDIBitsToDevice), so that it shows the same pixels as the Linux app's panel.
// A lesson replayed here, or an exercise worked here (trainer_exercise.h), shows its
// instrument's picture beside the panel; the main window keeps the live instrument. Its
// menu bar plays and records lessons, starts exercises and the CSV log.
//
// The panel's trend records the live instrument's cycles from the start, whether or not the
// window is open; the panel's changes go to the instrument through the workbench's calls
// (workbench/process_actions.h), as in every host.
#pragma once

#include <windows.h>

#include "shell/instrument.h"

namespace m47::win32 {

// At the start, once the main window and its instrument exist: the trend records from then.
void Trainer_Start();
// TRAINER on the main window's menu bar: shows the window (made at the first call).
void Open_Trainer_Window(HWND owner);
HWND Trainer_Window();
// The instrument whose display Ctrl+C copies: an exercise's while one runs and the Trainer
// window is the active one, else the live instrument.
const Instrument& Trainer_Copied_Instrument();
// A key message for the Trainer window that it takes before the main window's keyboard map:
// during an exercise every key but those with Ctrl (F1-F6, the arrows and Enter press the
// exercise's keys, Esc stops it); else the keys of a focused control of the panel (Tab
// enters it), of the caption being typed, and of a replay (Space, N, F, Esc). The rest
// (F1-F6, the arrows and Enter outside the panel) reach the live instrument from this window
// as from the main one.
bool Trainer_Key_Message(const MSG& msg);
// After each message of the main loop: the cycles run meanwhile to the trend and the log,
// and the window drawn again where it changed.
void Trainer_After_Message();
// A panel key pressed on the live instrument (a click or the keyboard), for a recording.
void Trainer_Key_Pressed(int key);
// At exit: an exercise's result and a recording saved, the log closed, a replay's folder
// removed.
void Trainer_Close();

}  // namespace m47::win32
