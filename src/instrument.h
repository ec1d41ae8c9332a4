// The whole instrument's state: one struct per subsystem, one program-wide instance.
// A test starts from a fresh instrument with Reset_Instrument().
#pragma once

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
#include "shell/shell_state.h"
#include "sim/sim_state.h"

namespace m47 {

struct Instrument {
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
    Shell_State shell;
};

Instrument& The_Instrument();

// Puts every subsystem back to its state before the program starts (the record all zero bytes).
void Reset_Instrument();

}  // namespace m47
