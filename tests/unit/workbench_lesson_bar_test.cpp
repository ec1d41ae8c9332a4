// The lesson's bar: its buttons and keys give the player's commands, a finished lesson has
// only its Close, and while recording Add caption opens a field whose text, typed and
// confirmed with Enter, becomes the caption (Esc drops it; control bytes never get in).
#include <gtest/gtest.h>

#include "raster/software_canvas.h"
#include "workbench/lesson_bar.h"

namespace m47::workbench {
namespace {

// The halves are integer divisions, so a rect from 10 to 13 gives 11. Right and bottom are
// exclusive, so the point still lies inside any rect that is not empty.
Point Centre(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Place has to come before any test asks for Button or Placed, because the presses are aimed at
// the rects it lays out. The panel spans x 100 to 630 and y 80 to 360, well within the 800 by 560
// frame of the drawing test.
Lesson_Bar Placed_Bar() {
    Panel_Layout layout;
    layout.PanelLeft = 100;
    layout.PanelTop = 80;
    layout.PanelWidth = 530;
    layout.PanelHeight = 280;
    Lesson_Bar bar;
    bar.Place(Lesson_Bar::Area(layout, 19));
    return bar;
}

TEST(WorkbenchLessonBar, ButtonsAndKeysGiveThePlayersCommands) {
    Lesson_Bar bar = Placed_Bar();
    Lesson_Status playing;
    playing.shown = true;
    playing.lines = 40;
    playing.line = 12;
    const Recording_Status none;
    for (const Lesson_Command c : {Lesson_Command::Play_Pause, Lesson_Command::Step, Lesson_Command::Faster,
                                   Lesson_Command::Stop}) {
        // The rect is read back from the bar for each press, so the test holds whatever the button
        // order or widths. Down alone gives the command; no Up is sent.
        const Lesson_Answer a = bar.Pointer({Pointer_Kind::Down, Centre(bar.Button(c))}, playing, none);
        EXPECT_TRUE(a.taken);
        EXPECT_EQ(a.command, c);
    }
    struct Key_Case {
        const char* name;
        Lesson_Command command;
    };
    for (const Key_Case k : {Key_Case{"Space", Lesson_Command::Play_Pause}, Key_Case{"N", Lesson_Command::Step},
                             Key_Case{"F", Lesson_Command::Faster}, Key_Case{"Escape", Lesson_Command::Stop},
                             Key_Case{"Q", Lesson_Command::None}}) {
        EXPECT_EQ(bar.Key(k.name, playing).command, k.command) << k.name;
    }
    EXPECT_FALSE(bar.Key("Space", Lesson_Status{}).taken) << "no lesson: the keys are the host's";

    Lesson_Status ended = playing;
    ended.finished = true;
    // The same press on Step gave its command above; only the finished flag differs here.
    EXPECT_EQ(bar.Pointer({Pointer_Kind::Down, Centre(bar.Button(Lesson_Command::Step))}, ended, none).command,
              Lesson_Command::None) << "an ended lesson steps no more";
    EXPECT_EQ(bar.Pointer({Pointer_Kind::Down, Centre(bar.Button(Lesson_Command::Stop))}, ended, none).command,
              Lesson_Command::Stop);
    EXPECT_FALSE(bar.Pointer({Pointer_Kind::Down, Point{5, 5}}, playing, none).taken) << "outside the bar";
}

TEST(WorkbenchLessonBar, AddCaptionTakesTheTextTypedUntilEnter) {
    Lesson_Bar bar = Placed_Bar();
    const Lesson_Status none;
    const Recording_Status recording{true, 42};
    EXPECT_FALSE(bar.Type("x")) << "no field yet";
    EXPECT_TRUE(bar.Pointer({Pointer_Kind::Down, Centre(bar.Button(Lesson_Command::Add_Caption))}, none, recording).taken);
    ASSERT_TRUE(bar.Editing());
    // Only the escape byte and the newline go: "[2J" is printable and stays, and the space after
    // the newline keeps "relay" and "1" apart. The bytes C2 B5 are the UTF-8 micro sign, not
    // control bytes.
    EXPECT_TRUE(bar.Type("Watch \x1b[2Jrelay\n 1 at 5 \xC2\xB5S"));
    EXPECT_EQ(bar.Typed(), "Watch [2Jrelay 1 at 5 \xC2\xB5S") << "control bytes dropped";
    (void)bar.Key("Backspace", none);
    EXPECT_EQ(bar.Typed(), "Watch [2Jrelay 1 at 5 \xC2\xB5") << "Backspace takes the whole S";
    (void)bar.Key("Backspace", none);
    EXPECT_EQ(bar.Typed(), "Watch [2Jrelay 1 at 5 ") << "and the whole micro sign";
    // The open field takes keys although no lesson is shown. The caption keeps its trailing space,
    // as nothing trims it.
    const Lesson_Answer a = bar.Key("Enter", none);
    EXPECT_EQ(a.command, Lesson_Command::Add_Caption);
    EXPECT_EQ(a.caption, "Watch [2Jrelay 1 at 5 ");
    EXPECT_FALSE(bar.Editing());

    // This opens the field without a press on the button. Text over the limit is cut to it, not
    // refused whole; each 'a' is one byte, so size counts them directly.
    bar.Begin_Caption();
    (void)bar.Type(std::string(Lesson_Bar::CAPTION_MAX + 50, 'a'));
    EXPECT_EQ(bar.Typed().size(), Lesson_Bar::CAPTION_MAX);
    EXPECT_EQ(bar.Key("Escape", none).command, Lesson_Command::None);
    EXPECT_FALSE(bar.Editing()) << "Esc drops the caption";
}

TEST(WorkbenchLessonBar, RecordingShowsARedRecAndNothingOutsideTheBar) {
    Lesson_Bar bar = Placed_Bar();
    Framebuffer frame(800, 560, 0x123456);
    Software_Canvas dc(frame, Embedded_Pictures());
    bar.Draw(dc, Lesson_Status{}, Recording_Status{true, 42});
    const Rect r = bar.Placed();
    int red = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (!inside) {
                // ASSERT ends the test at the first stray pixel instead of reporting up to 448000
                // of them. It also means the red counted below can only come from inside the bar.
                ASSERT_EQ(frame.At(x, y), 0x123456u) << x << "," << y;
            }
            if (frame.At(x, y) == Pixel_Of(Rgb(230, 30, 30))) ++red;
        }
    }
    EXPECT_GT(red, 60) << "the red square and REC 00:42";
    // A fresh frame is needed, since the first one already holds the recording bar.
    Framebuffer idle(800, 560, 0x123456);
    Software_Canvas idc(idle, Embedded_Pictures());
    bar.Draw(idc, Lesson_Status{}, Recording_Status{});
    EXPECT_EQ(idle.pixels, std::vector<std::uint32_t>(idle.pixels.size(), 0x123456u)) << "nothing playing or recording";
}

}  // namespace
}  // namespace m47::workbench
