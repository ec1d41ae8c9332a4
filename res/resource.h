// Identifiers shared by M47QV.rc and the Win32 shell.
#pragma once

#define IDM_ABOUT 999      // the menu bar's command "&ABOUT"
#define IDM_KEYS 998       // the menu bar's command "&KEYS": the keyboard's map of the panel
#define IDM_PROCESS 997    // the menu bar's command "&PROCESS": the trainer's Process dialog

// The keyboard's commands (the accelerator table "MAIN_KEYS"): the six function keys, the
// four arrows, OK, and copying the display line.
#define IDK_MEASURE 2001
#define IDK_SETPOINT 2002
#define IDK_RELAYS 2003
#define IDK_OUTPUTS 2004
#define IDK_CALIBRATE 2005
#define IDK_MENUS 2006
#define IDK_UP 2007
#define IDK_RIGHT 2008
#define IDK_DOWN 2009
#define IDK_LEFT 2010
#define IDK_OK 2011
#define IDK_COPY 2012
#define IDC_CREDITS 51     // the About box's "&Credits" button
#define IDC_VERSION 855    // the About box's version field

// The Process dialog's controls: channel A's from 3000, channel B's from 3100.
#define IDC_PROC_STATE 1   // the process as it stands
#define IDC_PROC_RES 2     // resistivity, ohm-cm
#define IDC_PROC_TEMP 3    // temperature, degrees C
#define IDC_PROC_RAMP 4    // ramp time, seconds
#define IDC_PROC_SET 5     // "Set": the two values, over the ramp time
#define IDC_PROC_PRESET 10 // 10..13: the presets
#define IDC_PROC_FAULT 20  // 20..23: no fault, open cell, short cell, temperature sensor
#define IDC_PROC_A 3000
#define IDC_PROC_B 3100

#ifndef IDC_STATIC
#define IDC_STATIC (-1)    // a static control that the program never addresses
#endif
