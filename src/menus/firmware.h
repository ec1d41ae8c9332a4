// The firmware's state: the struct of every module from the configuration record up to the
// menus. A screen is handed the whole of it, as a small emulator core hands its system
// struct to each part; the modules below the menus are handed only the parts they use. The
// instrument layer adds what it keeps about its window and files (shell/instrument.h).
#pragma once

#include <string_view>

#include "boundary/host.h"
#include "menus/calibration_state.h"
#include "menus/config_screens.h"
#include "menus/diagnostic_screen.h"
#include "menus/engine.h"
#include "menus/output_screens.h"
#include "menus/setpoint_screens.h"
#include "menus/system_screens.h"
#include "panel/display.h"
#include "panel/layout.h"
#include "setup/unit_setup.h"
#include "sim/process.h"
#include "sim/recorder.h"
#include "sim/sim_state.h"

namespace m47 {

struct Firmware {
    Setup_State setup;
    Display_State display;
    Panel_State panel;
    Sim_State sim;
    Menu_State menus;
    Calibration_State calibration;
    Setpoint_Screens_State setpointScreens;
    Output_Screens_State outputScreens;
    Config_Screens_State configScreens;
    System_Screens_State systemScreens;
    Diagnostic_State diagnosticScreen;
    // The trainer's process and the cycles recorded for a log or a trend: not part of the
    // configuration, and untouched by the defaults.
    Process_State process;
    Recorder_State recorder;
};

// Writes the defaults into the live record (Set_Record_Defaults) and resets the runtime
// state that goes with them: the cycle countdown, the blink, the relay states and lamps.
void Set_Unit_Defaults(Firmware& fw);

// Show_Display_Text on the firmware's own display.
inline void Show_Display_Text(Host& window, Firmware& fw, std::string_view text, int cursorColumn, int blinkLength,
                              bool clearFirst) {
    Show_Display_Text(window, fw.display, fw.panel, text, cursorColumn, blinkLength, clearFirst);
}

// The display line of the firmware's display.
inline std::string_view Display_Text(const Firmware& fw) { return Display_Text(fw.display); }

}  // namespace m47
