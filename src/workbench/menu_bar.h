// The menu bar every host shows above the instrument: FILE (the lessons and exercises, the Process panel,
// the CSV log, the files' folder, the trend saved as CSV or PNG, the settings by name, Quit) and HELP (the key map, the user guide, About,
// the help of the screen shown), as
// data: each item a command with a state (checked while its thing is on, greyed out while
// it cannot be chosen), drawn and hit-tested here so that every host shows the same menus.
// The host draws the bar into the top MENU_BAR_HEIGHT rows of its picture, hands the
// pointer and Esc to it, and carries out the command an answer names.
#pragma once

#include <string_view>

#include "boundary/canvas.h"
#include "boundary/types.h"
#include "workbench/input.h"

namespace m47::workbench {

inline constexpr int MENU_BAR_HEIGHT = 19;
inline constexpr Color MENU_BAR_COLOR = 0xD4D0C8;

enum class Menu_Command {
    None, Play_Lesson, Start_Exercise, Record_Lesson, Stop_Recording, Process_Panel, Log, Open_Folder, Save_Trend_Csv, Save_Trend_Png, Show_Settings, Quit,
    Keys, Guide, About, This_Screen
};

// What the host is doing, for the items' states: Process panel and CSV log are checked while
// on; Stop recording is greyed out while nothing records, Record lesson, Play lesson and
// Start exercise while a lesson records or plays or an exercise runs.
struct Menu_Context {
    bool processShown = false;
    bool logging = false;
    bool recording = false;
    bool replaying = false;
};

struct Menu_Item_State {
    bool checked = false;
    bool disabled = false;
};
Menu_Item_State Item_State(Menu_Command command, const Menu_Context& context);

// What the bar made of an input: taken (give it to nothing else), redraw, and the command
// chosen (None when none was).
struct Menu_Answer {
    bool taken = false;
    bool redraw = false;
    Menu_Command command = Menu_Command::None;
};

inline constexpr int MENU_NONE = -1;

class Menu_Bar {
public:
    // The right end of the last label: a host's own text on the bar goes beyond it.
    static int Labels_Width();

    // The bar with its labels, across `width` at the top of the canvas.
    static void Draw_Bar(Canvas& dc, int width);
    // The open menu, if one is: its label held down, its items below it, the one under the
    // pointer highlighted, checked ones with a check mark, greyed out ones grey.
    void Draw_Open(Canvas& dc, const Menu_Context& context) const;

    // A press on a label opens its menu; while one is open, a press on an item chooses it
    // (not a greyed out one), one on another label opens that menu, any other press closes
    // it; moving over another label opens that one.
    Menu_Answer Pointer(const Pointer_Input& input, const Menu_Context& context);
    // Escape closes an open menu.
    Menu_Answer Key(std::string_view name);

    bool Is_Open() const { return open_ != MENU_NONE; }
    int Open_Menu() const { return open_; }
    // The command of the open menu's item at a point, None elsewhere or greyed out.
    Menu_Command Item_At(Point p, const Menu_Context& context) const;

private:
    int open_ = MENU_NONE;
    Point pointer_{-1, -1};
};

}  // namespace m47::workbench
