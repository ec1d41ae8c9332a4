/*
 * Draws the menu bar and its open menu from a constant table, and turns the pointer into the
 * command chosen, which the host carries out. The rectangle functions work everything out from the
 * table's texts, and drawing and hit testing both use them. The state between calls is open_, the
 * menu open, and pointer_, where the pointer was last; Pointer updates them and Draw_Open shows
 * them.
 */
#include "workbench/menu_bar.h"

#include <algorithm>
#include <iterator>

namespace m47::workbench {

namespace {

constexpr int LETTER_WIDTH = 7;  // the default font's cell, in which the bar is written
constexpr int PAD = 8;
constexpr int ITEM_HEIGHT = 18;
constexpr Color HIGHLIGHT = Rgb(0, 0, 128);
constexpr Color GREYED = Rgb(0x80, 0x80, 0x80);

struct Item {
    const char* label;
    const char* keys;
    Menu_Command command;
};

// items has a fixed size and count says how many are real. The slots after count have null labels,
// so loops must stop at count; adding an item means raising count, and the array size when it is
// full.
struct Menu {
    const char* label;
    Item items[11];
    int count;
};

constexpr Menu MENUS[] = {
    {"FILE",
     {{"Play lesson...", "", Menu_Command::Play_Lesson},
      {"Start exercise...", "", Menu_Command::Start_Exercise},
      {"Record lesson", "", Menu_Command::Record_Lesson},
      {"Stop recording", "", Menu_Command::Stop_Recording},
      {"Process panel", "F9", Menu_Command::Process_Panel},
      {"CSV log on/off", "Ctrl+L", Menu_Command::Log},
      {"Open files folder", "", Menu_Command::Open_Folder},
      {"Save trend as CSV", "", Menu_Command::Save_Trend_Csv},
      {"Save trend as PNG", "", Menu_Command::Save_Trend_Png},
      {"Show settings", "", Menu_Command::Show_Settings},
      {"Quit", "Ctrl+Q", Menu_Command::Quit}},
     11},
    {"HELP",
     {{"Keys", "F12", Menu_Command::Keys}, {"User guide", "", Menu_Command::Guide}, {"About", "", Menu_Command::About},
      {"This screen", "?", Menu_Command::This_Screen}, {}, {}, {}, {}, {}, {}, {}},
     4},
};

// Counts one cell for each byte, so the table's texts must be plain ASCII: "FILE" is 4 * 7 = 28
// pixels.
int Text_Width(std::string_view s) { return static_cast<int>(s.size()) * LETTER_WIDTH; }

bool Valid(int menu) { return menu >= 0 && menu < static_cast<int>(std::size(MENUS)); }

// Labels stand side by side with padding on both sides: FILE covers 0 to 44 (8 + 28 + 8) and HELP
// 44 to 88. The index is not checked here; callers pass a valid one.
Rect Label_Rect(int menu) {
    int left = 0;
    for (int m = 0; m < menu; ++m) left += PAD + Text_Width(MENUS[m].label) + PAD;
    return Rect{left, 0, left + PAD + Text_Width(MENUS[menu].label) + PAD, MENU_BAR_HEIGHT};
}

// The open menu's box below its label, and its item rows inside it.
Rect Menu_Rect(int menu) {
    const Menu& m = MENUS[menu];
    int width = 0;
    for (int i = 0; i < m.count; ++i) {
        // The three paddings are the left margin, the gap before the shortcut and the right
        // margin. In HELP the widest is "This screen" with "?": 77 + 24 + 7 = 108.
        width = std::max(width, Text_Width(m.items[i].label) + 3 * PAD + Text_Width(m.items[i].keys));
    }
    const Rect label = Label_Rect(menu);
    // For HELP the width is 108 + 16 = 124, just over the minimum of 120, and the height 4 + 4 *
    // 18 = 76.
    return Rect{label.left, MENU_BAR_HEIGHT, label.left + std::max(width + 2 * PAD, 120),
                MENU_BAR_HEIGHT + 4 + m.count * ITEM_HEIGHT};
}

Rect Item_Rect(int menu, int item) {
    const Rect box = Menu_Rect(menu);
    // Rows start 2 pixels inside the box; the 4 added to the box's height are these 2 and the same
    // at the bottom.
    const int top = box.top + 2 + item * ITEM_HEIGHT;
    return Rect{box.left + 2, top, box.right - 2, top + ITEM_HEIGHT};
}

int Menu_At(Point p) {
    for (int m = 0; m < static_cast<int>(std::size(MENUS)); ++m) {
        if (Label_Rect(m).Contains(p)) return m;
    }
    return MENU_NONE;
}

}  // namespace

// Each result is checked, then disabled. Stop recording needs a recording under way, while
// starting a recording, an exercise or a lesson needs neither a recording nor a replay.
Menu_Item_State Item_State(Menu_Command command, const Menu_Context& c) {
    switch (command) {
        case Menu_Command::Process_Panel: return {c.processShown, false};
        case Menu_Command::Log: return {c.logging, false};
        case Menu_Command::Stop_Recording: return {false, !c.recording};
        case Menu_Command::Record_Lesson:
        case Menu_Command::Start_Exercise:
        case Menu_Command::Play_Lesson: return {false, c.recording || c.replaying};
        default: return {};
    }
}

int Menu_Bar::Labels_Width() { return Label_Rect(static_cast<int>(std::size(MENUS)) - 1).right; }

void Menu_Bar::Draw_Bar(Canvas& dc, int width) {
    dc.Fill_Rect(Rect{0, 0, width, MENU_BAR_HEIGHT}, MENU_BAR_COLOR);
    dc.Select_Font(Font::Default);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Set_Text_Color(COLOR_BLACK);
    for (int m = 0; m < static_cast<int>(std::size(MENUS)); ++m) dc.Text_Out(Label_Rect(m).left + PAD, 2, MENUS[m].label);
}

Menu_Command Menu_Bar::Item_At(Point p, const Menu_Context& context) const {
    if (!Valid(open_)) return Menu_Command::None;
    for (int i = 0; i < MENUS[open_].count; ++i) {
        const Menu_Command command = MENUS[open_].items[i].command;
        // A disabled item answers None, just like a place off the menu, so a press on it closes
        // the menu without a command.
        if (Item_Rect(open_, i).Contains(p)) return Item_State(command, context).disabled ? Menu_Command::None : command;
    }
    return Menu_Command::None;
}

Menu_Answer Menu_Bar::Pointer(const Pointer_Input& input, const Menu_Context& context) {
    Menu_Answer a;
    const Point p = input.at;
    if (input.kind == Pointer_Kind::Down) {
        if (open_ == MENU_NONE) {
            const int menu = Menu_At(p);
            // A press on the bar beside the labels opens nothing, and goes nowhere else.
            if (menu == MENU_NONE) return Menu_Answer{p.y >= 0 && p.y < MENU_BAR_HEIGHT, false, Menu_Command::None};
            open_ = menu;
            pointer_ = p;
            return Menu_Answer{true, true, Menu_Command::None};
        }
        const int open = open_;
        // Item_At reads open_, so the item is looked up before open_ changes below.
        a = Menu_Answer{true, true, Item_At(p, context)};
        const int other = Menu_At(p);
        // A press on another label switches to that menu. Any other press closes the open one: on
        // an item, on its own label or elsewhere.
        open_ = (other != MENU_NONE && other != open) ? other : MENU_NONE;
        pointer_ = p;
        return a;
    }
    if (input.kind == Pointer_Kind::Move && open_ != MENU_NONE) {
        const int over = Menu_At(p);
        a.taken = true;
        // With a menu open, sliding onto another label opens that one without a press.
        if (over != MENU_NONE && over != open_) {
            open_ = over;
            a.redraw = true;
        } else {
            // Redraws only when the command under the pointer changed. This needs the old
            // pointer_, which is why it is updated afterwards.
            a.redraw = Item_At(p, context) != Item_At(pointer_, context);
        }
        pointer_ = p;
        return a;
    }
    // Releases and wheel turns change nothing, but an open menu still takes them from what lies
    // beneath.
    a.taken = open_ != MENU_NONE;
    return a;
}

Menu_Answer Menu_Bar::Key(std::string_view name) {
    // An open menu takes every key, though only Escape does something: it closes the menu and asks
    // for a redraw.
    if (open_ == MENU_NONE) return {};
    if (name == "Escape") open_ = MENU_NONE;
    return Menu_Answer{true, name == "Escape", Menu_Command::None};
}

void Menu_Bar::Draw_Open(Canvas& dc, const Menu_Context& context) const {
    if (!Valid(open_)) return;
    const Menu& m = MENUS[open_];
    const Rect label = Label_Rect(open_);
    dc.Select_Font(Font::Default);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    // Repaints the open label in highlight over the plain one from Draw_Bar, so the bar has to be
    // drawn first.
    dc.Fill_Rect(label, HIGHLIGHT);
    dc.Set_Text_Color(COLOR_WHITE);
    dc.Text_Out(label.left + PAD, 2, m.label);

    const Rect box = Menu_Rect(open_);
    dc.Box(box, MENU_BAR_COLOR, COLOR_BLACK, 1);
    for (int i = 0; i < m.count; ++i) {
        const Rect r = Item_Rect(open_, i);
        const Menu_Item_State state = Item_State(m.items[i].command, context);
        // Uses the position Pointer stored last; a disabled item is never highlighted, in keeping
        // with Item_At.
        const bool hot = r.Contains(pointer_) && !state.disabled;
        if (hot) dc.Fill_Rect(r, HIGHLIGHT);
        const Color ink = state.disabled ? GREYED : hot ? COLOR_WHITE : COLOR_BLACK;
        dc.Set_Text_Color(ink);
        if (state.checked) {
            // A check mark in the item's left margin.
            const int x = r.left + 1, y = r.top + r.Height() / 2;
            // The mark ends at r.left + 7, just before the label's text at r.left + PAD.
            dc.Line(x, y, x + 2, y + 3, 2, ink);
            dc.Line(x + 2, y + 3, x + 6, y - 3, 2, ink);
        }
        dc.Text_Out(r.left + PAD, r.top + 1, m.items[i].label);
        // Shortcuts are aligned on the right by subtracting their width; an item without one has
        // an empty text here.
        dc.Text_Out(r.right - PAD - Text_Width(m.items[i].keys), r.top + 1, m.items[i].keys);
    }
    dc.Set_Text_Color(COLOR_BLACK);
}

}  // namespace m47::workbench
