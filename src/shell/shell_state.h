// What the program keeps about its window and files: the directory beside the executable,
// the font metrics, and the flags of the first paint.
#pragma once

#include <cstdint>
#include <string>

#include "boundary/types.h"
#include "menus/service_password.h"

namespace m47 {

// The buffers of the system file's records, by kind (Get_System_Record, shell/files.h).
struct System_Records {
    Service_Password_Record servicePassword{};  // kind 1
    std::uint8_t text[20] = {};                 // kind 12
    std::uint8_t block1[60] = {};               // kind 13
    std::uint8_t block2[60] = {};               // kind 14
    std::uint8_t value[4] = {};                 // kind 15
};

struct Shell_State {
    std::string ModuleDirectory;   // the executable's directory, without a trailing separator
    char PathSeparator = '\\';       // the separator ModuleDirectory was cut at
    std::string HelpFilePath;      // at most 128 characters
    int CharWidth = 0;             // LargeFont average character width
    int LineHeight = 0;            // LargeFont height + external leading
    int SmallCharWidth = 0;
    int SmallLineHeight = 0;
    int BorderHeight = 1;          // SM_CYBORDER
    int PanelDrawn = 0;            // the first paint has finished
    Rect FrameRect;                // client rectangle at the first paint, window rectangle after a move
    int TerminalFullRedraw = 1;    // draw the whole terminal picture at its next update
    System_Records SystemRecords;
};

}  // namespace m47
