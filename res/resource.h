// Identifiers shared by M47QV.rc and the Win32 shell.
#pragma once

#define IDM_ABOUT 999      // the menu bar's one command, "&ABOUT"
#define IDC_CREDITS 51     // the About box's "&Credits" button
#define IDC_VERSION 855    // the About box's version field

#ifndef IDC_STATIC
#define IDC_STATIC (-1)    // a static control that the program never addresses
#endif
