// The trainer's Process dialog: modeless, so that the instrument keeps running behind it.
// Per channel the process as it stands, typed numbers for the resistivity, the temperature
// and the ramp time, the presets and the faults; what it asks for goes to the instrument
// through shell/training.h, as the other shells' controls do.
#pragma once

#include <windows.h>

namespace m47::win32 {

// Opens the dialog, or brings it to the front when it is open.
void Open_Process_Dialog(HWND owner);
// The open dialog, for the message loop's IsDialogMessage; nullptr when it is closed.
HWND Process_Dialog();

}  // namespace m47::win32
