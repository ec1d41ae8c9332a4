// The desktop app's menu bar, drawn by hand on the software canvas over the framebuffer's
// top MENU_BAR_HEIGHT rows: FILE (the lessons, the Process panel, the CSV log, the files'
// folder, Quit) and
// HELP (the key map, the user guide, About), each opening a menu below its label; and the
// short notice the app shows under the bar ("Copied", or where the user guide is when it
// cannot be opened).
#pragma once

#include <cstdint>
#include <string_view>

#include "boundary/canvas.h"
#include "raster/software_canvas.h"

namespace m47 {

inline constexpr Color MENU_BAR_COLOR = 0xD4D0C8;

enum class Menu_Command {
    None, Play_Lesson, Record_Lesson, Stop_Recording, Process_Panel, Log, Open_Folder, Quit, Keys, Guide, About
};

// What the app is doing, for the items' states: Process panel and CSV log are checked while
// on; Stop recording is greyed out (and cannot be chosen) while nothing records, Record
// lesson and Play lesson while a lesson records or plays.
struct Menu_Context {
    bool processShown = false;
    bool logging = false;
    bool recording = false;
    bool replaying = false;
};

inline constexpr int MENU_NONE = -1;
inline constexpr int MENU_FILE = 0;
inline constexpr int MENU_HELP = 1;

// The right end of the last label: the bar's own hint text starts beyond it.
int Menu_Labels_Width();

// Draws the bar with its labels into the framebuffer.
void Draw_Menu_Bar(Framebuffer& frame);

// The menu whose label lies under a framebuffer point, or MENU_NONE.
int Menu_At(Point p);
// The command of the open menu's item under a framebuffer point, or None (also for an item
// greyed out).
Menu_Command Menu_Item_At(int menu, Point p, const Menu_Context& context);
// Draws an open menu over the picture: its label held down and its items below it, the
// item under the pointer highlighted, checked items with a check mark, the greyed out grey.
void Draw_Open_Menu(Canvas& dc, int menu, Point pointer, const Menu_Context& context);

// A short notice centred just below the menu bar.
void Draw_Notice(Canvas& dc, const Framebuffer& frame, std::string_view text);
// Where Draw_Notice draws that text.
Rect Notice_Rect(const Framebuffer& frame, std::string_view text);

}  // namespace m47
