// The workbench's menu bar as data and its notice: a press opens, chooses, switches and
// closes menus as the host expects; greyed out items cannot be chosen; a failure's notice
// stays until a press on it or Esc.
#include <gtest/gtest.h>

#include "raster/software_canvas.h"
#include "menus/engine.h"
#include "workbench/menu_bar.h"
#include "workbench/screen_help_box.h"
#include "workbench/text_view.h"
#include "workbench/notice.h"

namespace m47::workbench {
namespace {

// The input's third value, the wheel's amount, is left at its default here; the Text_View test
// below needs one and writes its input out in full.
Pointer_Input Down(int x, int y) { return {Pointer_Kind::Down, Point{x, y}}; }
Pointer_Input Move(int x, int y) { return {Pointer_Kind::Move, Point{x, y}}; }

// FILE's label is at x 0..44, HELP's at 44..88; the items are 18 rows from y 21.
constexpr int FILE_X = 20, HELP_X = 60;
// The middle of an item's row: the first row begins 2 pixels under the bar and half of 18 is 9.
// With the items starting at y 21, item 0 gives 30 and item 1 gives 48.
int Item_Y(int item) { return MENU_BAR_HEIGHT + 2 + item * 18 + 9; }

// One Menu_Bar goes through all the steps, so each starts from the menu the step before left open;
// inserting or moving a step changes what the later ones start from. openAfter is 0 for FILE, 1
// for HELP and MENU_NONE when closed.
TEST(WorkbenchMenu, PressesOpenChooseSwitchAndCloseTheMenus) {
    const Menu_Context idle;
    struct Step {
        Pointer_Input input;
        bool taken;
        Menu_Command command;
        int openAfter;
    };
    // Choosing an item closes the menu, so each further choice needs a press on its label first.
    // The press at 600,400 is taken though it lies off the bar, because a menu is open; the one at
    // 300,200, with none open, is not.
    const Step steps[] = {
        {Down(300, 200), false, Menu_Command::None, MENU_NONE},          // not on the bar: the host's
        {Down(300, 8), true, Menu_Command::None, MENU_NONE},             // the bar beside the labels
        {Down(FILE_X, 8), true, Menu_Command::None, 0},                  // FILE opens
        {Move(HELP_X, 8), true, Menu_Command::None, 1},                  // moving over HELP opens it
        {Down(HELP_X, Item_Y(1)), true, Menu_Command::Guide, MENU_NONE}, // HELP > User guide
        {Down(HELP_X, 8), true, Menu_Command::None, 1},
        {Down(HELP_X, Item_Y(3)), true, Menu_Command::This_Screen, MENU_NONE},
        {Down(FILE_X, 8), true, Menu_Command::None, 0},
        {Down(FILE_X, Item_Y(6)), true, Menu_Command::Open_Folder, MENU_NONE},
        {Down(FILE_X, 8), true, Menu_Command::None, 0},
        {Down(FILE_X, Item_Y(7)), true, Menu_Command::Save_Trend_Csv, MENU_NONE},
        {Down(FILE_X, 8), true, Menu_Command::None, 0},
        {Down(FILE_X, Item_Y(8)), true, Menu_Command::Save_Trend_Png, MENU_NONE},
        {Down(FILE_X, 8), true, Menu_Command::None, 0},
        {Down(FILE_X, Item_Y(9)), true, Menu_Command::Show_Settings, MENU_NONE},
        {Down(FILE_X, 8), true, Menu_Command::None, 0},
        {Down(FILE_X, Item_Y(10)), true, Menu_Command::Quit, MENU_NONE},
        {Down(FILE_X, 8), true, Menu_Command::None, 0},
        {Down(HELP_X, 8), true, Menu_Command::None, 1},                  // a press on the other label
        {Down(600, 400), true, Menu_Command::None, MENU_NONE},           // anywhere else closes
    };
    Menu_Bar bar;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        const Menu_Answer a = bar.Pointer(s.input, idle);
        EXPECT_EQ(a.taken, s.taken) << "step " << i;
        EXPECT_EQ(a.command, s.command) << "step " << i;
        EXPECT_EQ(bar.Open_Menu(), s.openAfter) << "step " << i;
    }
    (void)bar.Pointer(Down(FILE_X, 8), idle);
    // FILE was opened again just above, so this Escape has a menu to close and asks for a redraw;
    // the second one finds nothing open.
    EXPECT_TRUE(bar.Key("Escape").redraw);
    EXPECT_FALSE(bar.Is_Open());
    EXPECT_FALSE(bar.Key("Escape").taken) << "closed, Esc is the host's";
}

// The same rules are checked three ways: by Item_State alone, by a press on a greyed out row, and
// by the pixels of the open menu.
TEST(WorkbenchMenu, ItemsShowWhatIsOnAndCannotBeChosenWhileGreyedOut) {
    struct Case {
        Menu_Context context;
        Menu_Command command;
        bool checked;
        bool disabled;
    };
    // The context's flags go by position: the first checks Process_Panel, the second checks Log,
    // the third enables Stop_Recording and disables Record_Lesson and Start_Exercise, the fourth
    // disables Play_Lesson and Start_Exercise. Reordering the fields of Menu_Context would still
    // compile and change what these cases mean.
    for (const Case c : {
             Case{{}, Menu_Command::Stop_Recording, false, true},
             Case{{false, false, true, false}, Menu_Command::Stop_Recording, false, false},
             Case{{false, false, true, false}, Menu_Command::Record_Lesson, false, true},
             Case{{false, false, false, true}, Menu_Command::Play_Lesson, false, true},
             Case{{false, false, false, true}, Menu_Command::Start_Exercise, false, true},
             Case{{false, false, true, false}, Menu_Command::Start_Exercise, false, true},
             Case{{}, Menu_Command::Start_Exercise, false, false},
             Case{{}, Menu_Command::Play_Lesson, false, false},
             Case{{true, false, false, false}, Menu_Command::Process_Panel, true, false},
             Case{{false, true, false, false}, Menu_Command::Log, true, false},
             Case{{}, Menu_Command::Log, false, false},
         }) {
        const Menu_Item_State s = Item_State(c.command, c.context);
        EXPECT_EQ(s.checked, c.checked) << static_cast<int>(c.command);
        EXPECT_EQ(s.disabled, c.disabled) << static_cast<int>(c.command);
    }
    Menu_Bar bar;
    (void)bar.Pointer(Down(FILE_X, 8), Menu_Context{});
    // The press lands on a row of an open menu and still gives no command, since the empty context
    // has Stop_Recording disabled, as in the first case above.
    EXPECT_EQ(bar.Pointer(Down(FILE_X, Item_Y(3)), Menu_Context{}).command, Menu_Command::None)
        << "Stop recording with nothing recording";

    // Drawn: the greyed out item's text grey, the checked one's mark in its margin.
    Framebuffer frame(400, 200, 0);
    Software_Canvas dc(frame, Embedded_Pictures());
    (void)bar.Pointer(Down(FILE_X, 8), Menu_Context{});
    bar.Draw_Open(dc, Menu_Context{true, false, false, false});
    // Searches 16 rows around the middle of an item, which is what the callers pass as top. Item 0
    // has its middle at 30, so y 22..37 is read, inside its row of 21..38, and a neighbour's
    // pixels cannot count.
    const auto has = [&](int top, std::uint32_t pixel, int left, int right) {
        for (int y = top - 8; y < top + 8; ++y) {
            for (int x = left; x < right; ++x) {
                if (frame.At(x, y) == pixel) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has(Item_Y(3), Pixel_Of(Rgb(0x80, 0x80, 0x80)), 10, 120)) << "Stop recording grey";
    EXPECT_FALSE(has(Item_Y(0), Pixel_Of(Rgb(0x80, 0x80, 0x80)), 10, 120)) << "Play lesson not grey";
    // The mark is sought in x 2..8, left of the columns 10..119 searched for text, so a label's
    // own pixels cannot pass for it. Item 5, unchecked in this context, shows that the margin
    // holds no black without a mark.
    EXPECT_TRUE(has(Item_Y(4), Pixel_Of(COLOR_BLACK), 2, 9)) << "Process panel checked";
    EXPECT_FALSE(has(Item_Y(5), Pixel_Of(COLOR_BLACK), 2, 9)) << "CSV log not checked";
}

TEST(WorkbenchNotice, ANoticeEndsInItsTimeAndAFailuresStaysUntilDismissed) {
    Notice n;
    n.Show("Copied", 1000);
    // Without a length given, Show lasts 1500 ms: begun at 1000 it is due at 2500, which leaves
    // 1300 at 1200. At 2499 it is still up, and 2500 itself ends it.
    EXPECT_EQ(n.Ms_Left(1200), 1300);
    EXPECT_FALSE(n.End_When_Due(2499));
    EXPECT_FALSE(n.Pointer(Down(n.Box(800).left + 2, n.Box(800).top + 2), 800).taken) << "a short one is not pressed away";
    EXPECT_TRUE(n.End_When_Due(2500));
    EXPECT_FALSE(n.Shown());

    n.Show_Until_Dismissed("Cannot record: cannot write ~/x.SET: it is not a regular file");
    // A notice without an end answers with no value rather than with 0 or a large number, so a
    // host setting a timer from Ms_Left has to test for that first.
    EXPECT_FALSE(n.Ms_Left(0).has_value());
    EXPECT_FALSE(n.End_When_Due(1'000'000'000));
    // Box and Pointer must be given the same picture width, here 800, or the press is compared
    // with a box in another place. One pixel left of the box is not taken; one pixel inside its
    // corner is.
    const Rect box = n.Box(800);
    EXPECT_FALSE(n.Pointer(Down(box.left - 1, box.top + 2), 800).taken);
    EXPECT_FALSE(n.Key("Space").taken);
    EXPECT_TRUE(n.Shown());
    EXPECT_TRUE(n.Pointer(Down(box.left + 1, box.top + 1), 800).taken);
    EXPECT_FALSE(n.Shown());
    n.Show_Until_Dismissed("again");
    EXPECT_TRUE(n.Key("Escape").taken);
    EXPECT_FALSE(n.Shown());
}

TEST(WorkbenchNotice, TextFromAFileIsDrawnWithoutItsControlCharacters) {
    Notice n;
    // The hex escape ends at the bracket, which is no hex digit, so the text holds one control
    // byte, 0x1b. It is drawn as one question mark and the printable rest stays.
    n.Show("a\x1b[2Jb", 0, 1000);
    Framebuffer frame(300, 60, 0);
    Software_Canvas dc(frame, Embedded_Pictures());
    n.Draw(dc, 300);
    Notice plain;
    plain.Show("a?[2Jb", 0, 1000);
    Framebuffer expected(300, 60, 0);
    Software_Canvas edc(expected, Embedded_Pictures());
    plain.Draw(edc, 300);
    EXPECT_EQ(frame.pixels, expected.pixels);
}

}  // namespace
}  // namespace m47::workbench

namespace m47::workbench {
namespace {

// The settings' view scrolls within its lines and closes on Escape, Enter or a press
// outside its box; while open it takes every key and press.
TEST(TextView, ScrollsWithinItsLinesAndClosesOnEscapeOrAPressOutside) {
    constexpr int W = 1000, H = 550;
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    Text_View view;
    view.Open("Settings", lines);
    const int rows = Text_View::Rows(H);
    // The steps below count on a page shorter than the 100 lines, and PageUp from the end, at 100
    // - 2 * rows, also needs a page of at most 50.
    ASSERT_GT(rows, 10);
    ASSERT_LT(rows, 100);
    // Each key starts from the line the one before left at the top. If a page were 30 rows: 0, 1,
    // 31, then End at 70, where Down stays, PageUp to 40, Home to 0. Left moves nothing and is
    // taken all the same.
    const struct {
        const char* key;
        int first;
    } steps[] = {{"Up", 0}, {"Down", 1}, {"PageDown", 1 + rows}, {"End", 100 - rows}, {"Down", 100 - rows},
                 {"PageUp", 100 - 2 * rows}, {"Home", 0}, {"Left", 0}};
    for (const auto& s : steps) {
        EXPECT_TRUE(view.Key(s.key, H).taken) << s.key;
        EXPECT_EQ(view.First(), s.first) << s.key;
    }
    EXPECT_TRUE(view.Pointer({Pointer_Kind::Wheel, Point{500, 200}, -2}, W, H).redraw);
    EXPECT_EQ(view.First(), 6);
    const Rect box = Text_View::Box(W, H);
    EXPECT_FALSE(view.Pointer({Pointer_Kind::Down, Point{box.left + 5, box.top + 40}}, W, H).redraw);
    EXPECT_TRUE(view.Is_Open());
    EXPECT_TRUE(view.Pointer({Pointer_Kind::Down, Point{box.left - 2, box.top + 40}}, W, H).taken);
    EXPECT_FALSE(view.Is_Open());
    view.Open("Settings", lines);
    EXPECT_TRUE(view.Key("Escape", H).taken);
    EXPECT_FALSE(view.Is_Open());
    EXPECT_FALSE(view.Key("Down", H).taken);  // closed: the keys are the host's again
}

}  // namespace
}  // namespace m47::workbench

namespace m47::workbench {
namespace {

// The help box's lines fit the columns asked for, every screen's: a window of the panel's
// width (M47QV.exe's Trainer window, 420 pixels) holds fewer than the box's 64.
TEST(ScreenHelpBox, ItsLinesFitTheColumnsOfThePictureItIsShownIn) {
    EXPECT_EQ(Help_Columns(2000), HELP_COLUMNS);
    const std::size_t narrow = Help_Columns(420);
    EXPECT_LT(narrow, HELP_COLUMNS);
    // Counted at 7 pixels a column with two columns to spare, 412 pixels hold 58, so at most 56
    // are left for the text.
    EXPECT_LE(static_cast<int>(narrow + 2) * 7, 420 - 8);
    Firmware fw;
    fw.menus.InMenus = 1;
    for (const int screen : Screen_Numbers()) {
        fw.menus.CurrentScreen = screen;
        for (const std::size_t columns : {HELP_COLUMNS, narrow}) {
            const Screen_Help_Box box = Help_For_Display(fw, columns);
            EXPECT_FALSE(box.title.empty()) << screen;
            // size() counts bytes, so a line passes when its bytes, not its visible letters, are
            // within the columns.
            for (const std::string& line : box.lines) EXPECT_LE(line.size(), columns) << screen << ": " << line;
        }
    }
}

}  // namespace
}  // namespace m47::workbench
