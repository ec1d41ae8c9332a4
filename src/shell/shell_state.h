// What the program keeps about its window and files: the directory beside the executable,
// the font metrics, and the flags of the first paint.
#pragma once

#include <string>

#include "boundary/types.h"

namespace m47 {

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
};

}  // namespace m47
