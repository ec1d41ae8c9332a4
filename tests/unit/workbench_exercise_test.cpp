// The exercise as every host works it (workbench/exercise_desk.h): the trainee's presses
// from the pointer and the keyboard reach the exercise's instrument and tick its goals,
// the bar's buttons open hints and stop it, its picture and bar are drawn again only when
// they change, and the result row is taken once, after the rows a trainer already has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lesson/memory_files.h"
#include "panel/keys.h"
#include "raster/software_canvas.h"
#include "shell/lifecycle.h"
#include "workbench/exercise_desk.h"

namespace m47::workbench {
namespace {

constexpr std::int64_t EPOCH = 1700000000;
constexpr int TOP = 19;  // the picture under a host's menu bar

Client_Size Natural() {
    Framebuffer probe(1, 1, 0);
    Software_Canvas dc(probe, Embedded_Pictures());
    return Instrument_Natural_Client_Size(dc);
}

bool Has(const std::vector<Rect>& rects, const Rect& r) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& x) {
        return x.left == r.left && x.top == r.top && x.right == r.right && x.bottom == r.bottom;
    });
}

Lesson_File Exercise_File(int limit = 60) {
    return Lesson_File{"menus.m47",
                       {"say \"Open the menus.\"", "limit " + std::to_string(limit),
                        "goal \"The menus open\" state menus=1", "goal \"Relay 1 on\" state relays=1000",
                        "hint \"MENUS is the sixth key\"", "hint \"or F6\""},
                       std::nullopt};
}

struct Desk {
    Memory_Files files;
    Exercise_Desk desk{files, "/exercise", Exercise_File(), Natural(), TOP, EPOCH};

    Point Centre_Of(int key) {
        for (const Key_Window_Spec& k : Key_Window_Specs(desk.In().panel.layout).keys) {
            if (k.controlId == key) return Point{(k.rect.left + k.rect.right) / 2, TOP + (k.rect.top + k.rect.bottom) / 2};
        }
        ADD_FAILURE() << "no key " << key;
        return {};
    }
    Point Centre_Of(Exercise_Command c) {
        const Rect r = desk.Bar().Button(c);
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST(ExerciseDesk, APressOnAKeyOfItsPictureReachesItsInstrumentAndTicksTheGoal) {
    Desk d;
    const Point menus = d.Centre_Of(KEY_MENUS);
    EXPECT_TRUE(d.desk.Pointer({Pointer_Kind::Down, menus}).taken);
    // The press ends on its key: the command is due then, not when the button went down.
    EXPECT_FALSE(d.desk.Play().Run().Met(0));
    const Exercise_Event up = d.desk.Pointer({Pointer_Kind::Up, menus});
    EXPECT_EQ(up.key, KEY_MENUS);
    EXPECT_TRUE(up.goalMet);
    EXPECT_FALSE(up.ended);
    EXPECT_TRUE(d.desk.Play().Run().Met(0));

    // A press that leaves its key before it ends presses nothing; a double click neither.
    const Point measure = d.Centre_Of(KEY_MEASURE);
    (void)d.desk.Pointer({Pointer_Kind::Down, measure});
    (void)d.desk.Pointer({Pointer_Kind::Move, Point{0, 0}});
    EXPECT_EQ(d.desk.Pointer({Pointer_Kind::Up, Point{0, 0}}).key, 0);
    (void)d.desk.Pointer({Pointer_Kind::Down, measure}, true);
    EXPECT_EQ(d.desk.Pointer({Pointer_Kind::Up, measure}).key, 0);
    EXPECT_EQ(d.desk.Status().goals.size(), 2u);

    // The keyboard presses when its key comes up.
    EXPECT_TRUE(d.desk.Keyboard_Down(Computer_Key::F1).taken);
    EXPECT_EQ(d.desk.Keyboard_Up(Computer_Key::F1).key, KEY_MEASURE);
    EXPECT_EQ(d.desk.Play().Run().Result_Row().substr(0, 12), "\"menus.m47\",");
    EXPECT_NE(d.desk.Play().Run().Result_Row().find(",0,1,2,2,0\n"), std::string::npos);  // 2 keys, no hint
}

TEST(ExerciseDesk, TheBarsButtonsOpenTheHintsInTurnAndStopIt) {
    Desk d;
    const Point hint = d.Centre_Of(Exercise_Command::Hint);
    const Exercise_Event first = d.desk.Pointer({Pointer_Kind::Down, hint});
    EXPECT_TRUE(first.taken);
    EXPECT_EQ(first.hint, "MENUS is the sixth key");
    EXPECT_EQ(d.desk.Pointer({Pointer_Kind::Down, hint}).hint, "or F6");
    EXPECT_EQ(d.desk.Status().hint, "or F6");
    // No hint is left: the button has gone and a press there is the bar's, opening nothing.
    const Exercise_Event none = d.desk.Pointer({Pointer_Kind::Down, hint});
    EXPECT_TRUE(none.taken);
    EXPECT_FALSE(none.hint);
    EXPECT_EQ(d.desk.Play().Run().Hints_Opened(), 2);
    const Exercise_Event stop = d.desk.Pointer({Pointer_Kind::Down, d.Centre_Of(Exercise_Command::Stop)});
    EXPECT_TRUE(stop.stop);
    EXPECT_FALSE(stop.ended);  // stopped, not ended: the host saves the result and ends it
    EXPECT_EQ(d.desk.Play().Run().Goals_Met(), 0u);
}

TEST(ExerciseDesk, ItEndsOnceWhenItsTimeIsUpAndThenStandsStill) {
    Memory_Files files;
    Exercise_Desk desk(files, "/exercise", Exercise_File(5), Natural(), TOP, EPOCH);
    EXPECT_TRUE(desk.Due_Ms().has_value());
    EXPECT_FALSE(desk.Advance(4'000).ended);
    EXPECT_TRUE(desk.Advance(1'500).ended);
    EXPECT_TRUE(desk.Status().timeUp);
    EXPECT_FALSE(desk.Advance(10'000).ended);
    EXPECT_EQ(desk.Due_Ms(), std::nullopt);
    EXPECT_EQ(desk.Play().Run().Seconds(), 5);
    // Keys after the end reach nothing and are not counted.
    (void)desk.Keyboard_Down(Computer_Key::F6);
    const Exercise_Event late = desk.Keyboard_Up(Computer_Key::F6);
    EXPECT_FALSE(late.goalMet);
    EXPECT_EQ(desk.In().menus.InMenus, false);
    EXPECT_NE(desk.Play().Run().Result_Row().find(",5,0,2,0,0\n"), std::string::npos);
}

TEST(ExerciseDesk, ThePictureAndTheBarAreDrawnAgainOnlyWhenTheyChange) {
    Desk d;
    const Client_Size natural = Natural();
    Framebuffer frame(natural.width, natural.height + TOP, 0x123456);
    const std::vector<Rect> first = d.desk.Draw_Into(frame);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().top, TOP);  // the instrument's picture, under the host's bar
    const Rect bar = d.desk.Bar().Placed();
    EXPECT_TRUE(Has(first, bar));
    EXPECT_NE(frame.At(bar.left + 1, bar.top + 1), 0x123456u);  // the bar is in the picture
    EXPECT_TRUE(d.desk.Draw_Into(frame).empty());
    (void)d.desk.Run(Exercise_Command::Hint);
    const std::vector<Rect> hinted = d.desk.Draw_Into(frame);
    EXPECT_TRUE(Has(hinted, bar));
}

TEST(ExerciseDesk, TheResultIsTakenOnceAfterTheRowsAlreadyThere) {
    const std::string header = Exercise_Result_Header();
    const std::string earlier = "\"a.m47\",2023-11-14T22:13:20Z,12,3,3,19,1";
    struct Case {
        std::string existing, before;
    };
    for (const Case& c : {Case{"", header}, Case{header + earlier + "\n", header + earlier + "\n"},
                          Case{header + earlier, header + earlier + "\n"}}) {
        Desk d;
        const std::optional<std::string> text = d.desk.Take_Result(c.existing);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.before + d.desk.Play().Run().Result_Row()) << c.existing;
        EXPECT_TRUE(d.desk.Result_Taken());
        EXPECT_EQ(d.desk.Take_Result(*text), std::nullopt);
    }
}

// The bar has a line of room for the task and for a hint; the box shows them whole, with
// every goal and each hint opened, on Hint and on a press on the bar's text.
TEST(ExerciseDesk, ItsBoxHoldsWhatTheBarHasNoRoomFor) {
    const std::string task = "Find the channel whose sensor failed and put its setpoint's relay out of service, then "
                             "go back to the measurement page with the fault still shown.";
    const std::string hint = "SETPOINT opens setpoint 1; OK through the signal to the value; LEFT to the type, DOWN "
                             "to Off; OK on through relay and over-range, OK on Save Changes: Yes.";
    Memory_Files files;
    Exercise_Desk desk(files, "/exercise",
                       Lesson_File{"long.m47",
                                   {"say \"" + task + "\"", "tick 3", "goal \"Menus\" state menus=1",
                                    "goal \"Relay 1 off\" state relays=0000", "hint \"" + hint + "\""},
                                   std::nullopt},
                       Natural(), TOP, EPOCH);
    const Rect bar = desk.Bar().Placed();
    const Exercise_Event onText = desk.Pointer({Pointer_Kind::Down, Point{bar.left + 4, bar.top + 4}});
    EXPECT_TRUE(onText.taken && onText.box && !onText.hint);
    const Exercise_Event opened = desk.Run(Exercise_Command::Hint);
    EXPECT_TRUE(opened.box);
    EXPECT_EQ(opened.hint, hint);
    EXPECT_FALSE(desk.Run(Exercise_Command::Hint).box) << "no hint left to open";

    const Screen_Help_Box box = desk.Box(40);
    EXPECT_EQ(box.title, "Exercise: long.m47");
    std::string text;
    for (const std::string& line : box.lines) {
        EXPECT_LE(line.size(), 40u) << line;
        std::size_t from = line.find_first_not_of(' ');
        if (from == std::string::npos) continue;
        text += line.substr(from) + " ";
    }
    for (const std::string& whole : {task, std::string("[x] Relay 1 off"), std::string("[ ] Menus"), "Hint 1: " + hint}) {
        EXPECT_NE(text.find(whole), std::string::npos) << whole << "\nin: " << text;
    }
}

// An exercise is someone else's file: a task of megabytes must not be copied each time the
// bar is looked at (after every key and blink period, every 30 ms in M47QV.exe). The bar
// holds the start of each text, cut between characters; the box still has the whole.
TEST(ExerciseDesk, TheBarHoldsTheStartOfAHugeTextAndTheBoxTheWhole) {
    std::string task;
    // "aµ" a hundred thousand times: the bar's 512th byte falls inside a "µ".
    for (int i = 0; i < 100000; ++i) task += "a\xC2\xB5";
    Memory_Files files;
    Exercise_Desk desk(files, "/exercise",
                       Lesson_File{"huge.m47", {"say \"" + task + "\"", "goal \"" + task + "\" state menus=1",
                                                 "hint \"" + task + "\""},
                                   std::nullopt},
                       Natural(), TOP, EPOCH);
    (void)desk.Run(Exercise_Command::Hint);
    const Exercise_Status status = desk.Status();
    for (const std::string* text : {&status.task, &status.goals[0].text, &status.hint}) {
        EXPECT_LE(text->size(), 512u);
        EXPECT_GT(text->size(), 400u);
        EXPECT_EQ(task.compare(0, text->size(), *text), 0) << "the start of the text";
        EXPECT_NE(text->back(), '\xC2') << "not cut inside a character";
    }
    EXPECT_GE(desk.Box().lines.size(), 16u) << "the box wraps the whole task, as many lines as it holds";
}

TEST(ExerciseDesk, ABadExerciseIsRefusedWithItsLine) {
    Memory_Files files;
    try {
        Exercise_Desk desk(files, "/exercise", Lesson_File{"x.m47", {"tick 3", "press NOWHERE"}, std::nullopt},
                           Natural(), TOP, EPOCH);
        ADD_FAILURE() << "no error";
    } catch (const Script_Error& e) {
        EXPECT_EQ(e.message, "line 2: unknown key 'NOWHERE'");
    }
}

}  // namespace
}  // namespace m47::workbench
