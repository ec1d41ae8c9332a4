/*
 * Lays out, paints and hit-tests a two-menu bar from one constant table. Rectangles are computed
 * afresh from label lengths on each call, and drawing and hit-testing share the same helpers, so
 * what is painted and what a point selects agree. No state is held here: the caller passes in
 * which menu is open, the pointer and the app's status. A point goes to Menu_At for a label, then,
 * with that menu open, to Menu_Item_At for a command. Draw_Open_Menu paints over a bar that
 * Draw_Menu_Bar has already drawn.
 */
#include "menu_bar.h"

#include <algorithm>
#include <string>

#include "desktop_host.h"

namespace m47 {

namespace {

// Widths are computed by multiplying, not measured, so labels must stay one byte per character and
// the font fixed in width.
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

struct Menu {
    const char* label;
    Item items[7];
    // Entries past count are empty, with null labels that must not be measured or drawn, so loops
    // stop at count and not at 7.
    int count;
};

// The order must match MENU_FILE and MENU_HELP, which are indexes into this table.
constexpr Menu MENUS[] = {
    {"FILE",
     {{"Play lesson...", "", Menu_Command::Play_Lesson},
      {"Record lesson", "", Menu_Command::Record_Lesson},
      {"Stop recording", "", Menu_Command::Stop_Recording},
      {"Process panel", "F9", Menu_Command::Process_Panel},
      {"CSV log on/off", "Ctrl+L", Menu_Command::Log},
      {"Open files folder", "", Menu_Command::Open_Folder},
      {"Quit", "Ctrl+Q", Menu_Command::Quit}},
     7},
    {"HELP",
     {{"Keys", "F12", Menu_Command::Keys}, {"User guide", "", Menu_Command::Guide}, {"About", "", Menu_Command::About},
      {}, {}, {}, {}},
     3},
};

int Text_Width(std::string_view s) { return static_cast<int>(s.size()) * LETTER_WIDTH; }

// Sums the widths of the labels before it: FILE spans x 0 to 44 (8 + 4 * 7 + 8) and HELP 44 to 88.
// The index is not checked here; callers pass a valid one.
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
        // The three pads are the row's left and right margins and the least gap between label and
        // keys.
        width = std::max(width, Text_Width(m.items[i].label) + 3 * PAD + Text_Width(m.items[i].keys));
    }
    const Rect label = Label_Rect(menu);
    // In FILE the widest row is the CSV log's, 98 + 24 + 42 = 164, giving a box 180 wide. HELP
    // needs only 110 and gets the minimum of 120.
    return Rect{label.left, MENU_BAR_HEIGHT, label.left + std::max(width + 2 * PAD, 120),
                MENU_BAR_HEIGHT + 4 + m.count * ITEM_HEIGHT};
}

Rect Item_Rect(int menu, int item) {
    const Rect box = Menu_Rect(menu);
    const int top = box.top + 2 + item * ITEM_HEIGHT;
    return Rect{box.left + 2, top, box.right - 2, top + ITEM_HEIGHT};
}

// Right and bottom edges are outside, so adjoining labels or rows never both claim a point: x = 44
// is HELP's alone.
bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool Valid(int menu) { return menu >= 0 && menu < static_cast<int>(std::size(MENUS)); }

struct Item_State {
    bool checked = false;
    bool disabled = false;
};

// While recording, Stop is enabled and both Record and Play are disabled; during a replay all
// three are disabled.
Item_State State_Of(Menu_Command command, const Menu_Context& c) {
    switch (command) {
        case Menu_Command::Process_Panel: return {c.processShown, false};
        case Menu_Command::Log: return {c.logging, false};
        case Menu_Command::Stop_Recording: return {false, !c.recording};
        case Menu_Command::Record_Lesson:
        case Menu_Command::Play_Lesson: return {false, c.recording || c.replaying};
        default: return {};
    }
}

}  // namespace

int Menu_Labels_Width() { return Label_Rect(static_cast<int>(std::size(MENUS)) - 1).right; }

void Draw_Menu_Bar(Framebuffer& frame) {
    Software_Canvas dc(frame, Embedded_Pictures());
    dc.Fill_Rect(Rect{0, 0, frame.width, MENU_BAR_HEIGHT}, MENU_BAR_COLOR);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    for (int m = 0; m < static_cast<int>(std::size(MENUS)); ++m) dc.Text_Out(Label_Rect(m).left + PAD, 2, MENUS[m].label);
}

int Menu_At(Point p) {
    for (int m = 0; m < static_cast<int>(std::size(MENUS)); ++m) {
        if (Inside(Label_Rect(m), p)) return m;
    }
    return MENU_NONE;
}

Menu_Command Menu_Item_At(int menu, Point p, const Menu_Context& context) {
    // MENU_NONE is -1, so a closed menu ends here before the table is indexed.
    if (!Valid(menu)) return Menu_Command::None;
    for (int i = 0; i < MENUS[menu].count; ++i) {
        const Menu_Command command = MENUS[menu].items[i].command;
        // A greyed item gives the same None as a miss, so the caller cannot tell the two apart.
        if (Inside(Item_Rect(menu, i), p)) return State_Of(command, context).disabled ? Menu_Command::None : command;
    }
    return Menu_Command::None;
}

void Draw_Open_Menu(Canvas& dc, int menu, Point pointer, const Menu_Context& context) {
    if (!Valid(menu)) return;
    const Menu& m = MENUS[menu];
    const Rect label = Label_Rect(menu);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Fill_Rect(label, HIGHLIGHT);
    dc.Set_Text_Color(COLOR_WHITE);
    dc.Text_Out(label.left + PAD, 2, m.label);

    const Rect box = Menu_Rect(menu);
    dc.Box(box, MENU_BAR_COLOR, COLOR_BLACK, 1);
    for (int i = 0; i < m.count; ++i) {
        const Rect r = Item_Rect(menu, i);
        const Item_State state = State_Of(m.items[i].command, context);
        // A disabled row is not highlighted, matching Menu_Item_At, which would not return its
        // command.
        const bool hot = Inside(r, pointer) && !state.disabled;
        if (hot) dc.Fill_Rect(r, HIGHLIGHT);
        const Color ink = state.disabled ? GREYED : hot ? COLOR_WHITE : COLOR_BLACK;
        dc.Set_Text_Color(ink);
        if (state.checked) {
            // A check mark in the item's left margin.
            const int x = r.left + 1, y = r.top + r.Height() / 2;
            // The two strokes end at r.left + 7, just short of the label at r.left + PAD.
            dc.Line(x, y, x + 2, y + 3, 2, ink);
            dc.Line(x + 2, y + 3, x + 6, y - 3, 2, ink);
        }
        dc.Text_Out(r.left + PAD, r.top + 1, m.items[i].label);
        dc.Text_Out(r.right - PAD - Text_Width(m.items[i].keys), r.top + 1, m.items[i].keys);
    }
    dc.Set_Text_Color(COLOR_BLACK);
}

Rect Notice_Rect(const Framebuffer& frame, std::string_view text) {
    const int width = Text_Width(text) + 2 * PAD;
    // A notice wider than the frame starts at the left edge and runs off the right, keeping its
    // beginning visible.
    const int left = std::max((frame.width - width) / 2, 0);
    return Rect{left, MENU_BAR_HEIGHT + 8, left + width, MENU_BAR_HEIGHT + 8 + 22};
}

void Draw_Notice(Canvas& dc, const Framebuffer& frame, std::string_view text) {
    const Rect box = Notice_Rect(frame, text);
    dc.Box(box, COLOR_YELLOW, COLOR_BLACK, 1);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Set_Text_Color(COLOR_BLACK);
    dc.Text_Out(box.left + PAD, box.top + 3, text);
}

}  // namespace m47
