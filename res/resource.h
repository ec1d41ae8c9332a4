// Identifiers shared by M47QV.rc and the Win32 shell.
#pragma once

#define IDM_ABOUT 999      // the menu bar's command "&ABOUT"
#define IDM_KEYS 998       // the menu bar's command "&KEYS": the keyboard's map of the panel
#define IDM_TRAINER 997    // the menu bar's command "&TRAINER": the Trainer window

// The Trainer window's menu bar (TRAINER_MENU).
#define IDM_PLAY_LESSON 3001     // LESSON > Play lesson...: a lesson file chosen in the open-file dialog
#define IDM_RECORD_LESSON 3002   // LESSON > Record lesson: from now, beside M47SETUP.SET
#define IDM_STOP_RECORDING 3003  // LESSON > Stop recording: the lesson written
#define IDM_THIS_SCREEN 3005     // HELP > This screen: the help of the screen on the display
#define IDM_CSV_LOG 3004         // LOG > CSV log: started or stopped, beside M47SETUP.SET
#define IDM_START_EXERCISE 3006  // LESSON > Start exercise...: an exercise chosen in the open-file dialog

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

#ifndef IDC_STATIC
#define IDC_STATIC (-1)    // a static control that the program never addresses
#endif
