// The workbench as one piece (workbench/workbench.h, workbench/arrangement.h), as the web
// page hosts it: the picture arranged upright with every key whole and the pointer mapped
// back to the instrument, the lesson played on files held in memory with its captions in
// order, the pointer going to the lesson's bar while it plays, the Process panel's actions
// on the live instrument, the CSV log's text; and the in-memory File_System under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lesson/memory_files.h"
#include "lesson/script_session.h"
#include "panel/keys.h"
#include "panel/outputs.h"
#include "raster/software_canvas.h"
#include "setup/unit_setup.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/training.h"
#include "workbench/arrangement.h"
#include "workbench/workbench.h"

namespace m47::workbench {
namespace {

// The start time given to the live session and to each lesson and exercise; as a constant it keeps
// the machine's clock out of these calls.
constexpr std::int64_t EPOCH = 1700000000;

// The size is measured through a canvas, so one is needed before any picture exists. A single
// pixel is enough for it, as the probe's pixels are never read.
Client_Size Natural() {
    Framebuffer probe(1, 1, 0);
    Software_Canvas dc(probe, Embedded_Pictures());
    return Instrument_Natural_Client_Size(dc);
}

// A live instrument at the natural size, started and painted, its files in memory.
struct Live {
    Memory_Files files;
    Client_Size natural = Natural();
    // Uses files and natural, so it must stay declared after them: members are initialised in the
    // order of their declaration and destroyed in reverse, which also ends the session before its
    // files.
    Script_Session session{files, "/live", natural.width, natural.height, EPOCH};
    // The log test below counts cycles taken from this instrument, so their recording is switched
    // on before any time passes.
    Live() { Instrument_Record_Cycles(session.In(), true); }
    Instrument& In() { return session.In(); }
    // The live instrument's clock, its cycles left for the workbench to take.
    void Advance(std::int64_t ms) { Instrument_Advance(session.Host(), session.In(), ms); }
    const Panel_State& Panel() { return session.In().panel; }
};

// The keys' rectangles in the instrument's own coordinates, in the order of the specs; the tests
// take the first as their sample key.
std::vector<Rect> Key_Rects(const Panel_State& panel) {
    std::vector<Rect> out;
    for (const Key_Window_Spec& k : Key_Window_Specs(panel.layout).keys) out.push_back(k.rect);
    return out;
}

// Right and bottom are outside, as with the sizes: a rectangle from 0 to 10 holds x 0..9.
bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0..10 and
// 10..20 lie side by side.
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A piece is moved, not scaled: to gives its corner in the arranged picture and from gives its
// size. A cut 40 wide placed at x 5 covers 5..45.
Rect Shown(const Picture_Piece& p) {
    return Rect{p.to.x, p.to.y, p.to.x + p.from.Width(), p.to.y + p.from.Height()};
}

TEST(WorkbenchArrangement, TheScreensShapeChoosesIt) {
    struct Case {
        int w, h;
        Arrangement want;
    };
    // Portrait needs a height greater than the width; the square 800 by 800 goes to Landscape.
    for (const Case c : {Case{390, 844, Arrangement::Portrait}, Case{844, 390, Arrangement::Landscape},
                         Case{800, 800, Arrangement::Landscape}, Case{1080, 1920, Arrangement::Portrait}}) {
        EXPECT_EQ(Arrangement_For(c.w, c.h), c.want) << c.w << "x" << c.h;
    }
}

TEST(WorkbenchArrangement, LandscapeIsThePictureAsDrawn) {
    Live live;
    // The bar's 57 pixels add nothing to the height here, because in landscape the bar lies over
    // the instrument's picture, at the place Lesson_Bar::Area gives.
    const Picture_Arrangement a = Arrange_Picture(Arrangement::Landscape, live.Panel(), live.natural, 57);
    EXPECT_EQ(a.size.width, live.natural.width);
    EXPECT_EQ(a.size.height, live.natural.height);
    const Rect bar = Lesson_Bar::Area(live.Panel().layout, 0);
    EXPECT_EQ(a.lessonBar.top, bar.top);
    EXPECT_EQ(a.lessonBar.left, bar.left);
    for (const Point p : {Point{0, 0}, Point{400, 300}, Point{live.natural.width - 1, live.natural.height - 1}}) {
        EXPECT_EQ(Arranged_To_Instrument(a, p)->x, p.x);
        EXPECT_EQ(Arranged_To_Instrument(a, p)->y, p.y);
    }
    // The width itself is the first column outside; the last point tried above, one less in each
    // direction, still maps. Outside the picture the answer is empty, so a caller has to test it
    // before reading a point.
    EXPECT_FALSE(Arranged_To_Instrument(a, Point{live.natural.width, 0}));
    EXPECT_FALSE(Arranged_To_Instrument(a, Point{-1, 5}));
}

// Upright, every key is shown whole and large enough: its pixels map to the arranged
// picture at one offset and back; the picture is narrow enough that at 390 CSS pixels a
// 40-pixel key is at least 34 across; the lamps, outputs and terminal lie under the keys,
// the lesson's bar between, nothing shown twice or out of the picture.
TEST(WorkbenchArrangement, UprightKeepsEveryKeyWholeAndMovesTheRestUnderIt) {
    Live live;
    for (const int barHeight : {0, 57}) {
        const Picture_Arrangement a = Arrange_Picture(Arrangement::Portrait, live.Panel(), live.natural, barHeight);
        // pieces[0], the cut with the keys, is read from here on, and the pieces after it are
        // searched for the rest, so the test stops if there are too few.
        ASSERT_GE(a.pieces.size(), 2u);
        // The key's width on a screen 390 across. For a key of 40 the limit of 34 allows a picture
        // at most 458 wide, since 390 * 40 / 34 is 458.8.
        EXPECT_GE(390.0 * FUNCTION_KEY_WIDTH / a.size.width, 34.0) << "the keys' cut is " << a.size.width << " wide";
        EXPECT_GT(a.size.height, a.pieces[0].from.Height()) << "the rest goes under the keys";
        for (const Rect& key : Key_Rects(live.Panel())) {
            const auto topLeft = Instrument_To_Arranged(a, Point{key.left, key.top});
            ASSERT_TRUE(topLeft) << "key at " << key.left << "," << key.top;
            // Each pixel of the key must have the offset of its top left corner; a key cut between
            // two pieces would show two offsets. The return trip must give the same pixel, or a
            // press would reach another spot. ASSERT stops at the first bad pixel instead of
            // reporting thousands, and guards the optionals read after it.
            for (int y = key.top; y < key.bottom; ++y) {
                for (int x = key.left; x < key.right; ++x) {
                    const auto shown = Instrument_To_Arranged(a, Point{x, y});
                    ASSERT_TRUE(shown);
                    ASSERT_EQ(shown->x - x, topLeft->x - key.left);
                    ASSERT_EQ(shown->y - y, topLeft->y - key.top);
                    const auto back = Arranged_To_Instrument(a, *shown);
                    ASSERT_TRUE(back);
                    ASSERT_EQ(back->x, x);
                    ASSERT_EQ(back->y, y);
                }
            }
        }
        const Rect keys = Shown(a.pieces[0]);
        for (std::size_t i = 0; i < a.pieces.size(); ++i) {
            const Rect r = Shown(a.pieces[i]);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= a.size.width && r.bottom <= a.size.height) << i;
            if (i > 0) {
                // The bar's height is kept free between the keys and the rest. Without a bar the
                // pieces may begin right at the keys' lower edge.
                EXPECT_GE(r.top, keys.bottom + barHeight) << "piece " << i << " under the keys and the bar";
            }
            // Starting j after i compares each pair once and never a piece with itself.
            for (std::size_t j = i + 1; j < a.pieces.size(); ++j) EXPECT_FALSE(Overlap(r, Shown(a.pieces[j]))) << i << " " << j;
            if (barHeight > 0) {
                EXPECT_FALSE(Overlap(r, a.lessonBar)) << i;
            }
        }
        // What the rest holds: each relay, the terminal and both output boxes, whole.
        std::vector<Rect> wanted = {Relay_Rect(live.Panel(), 1), Relay_Rect(live.Panel(), 2), Relay_Rect(live.Panel(), 3),
                                    Relay_Rect(live.Panel(), 4), Output_Box_Rect(live.Panel(), 1),
                                    Output_Box_Rect(live.Panel(), 2)};
        // All four edges must agree, so each of these needs a piece of its own, cut exactly at its
        // rectangle; lying somewhere inside a larger piece is not enough. The search skips
        // pieces[0].
        for (const Rect& w : wanted) {
            EXPECT_TRUE(std::any_of(a.pieces.begin() + 1, a.pieces.end(), [&](const Picture_Piece& p) {
                return p.from.left == w.left && p.from.top == w.top && p.from.right == w.right && p.from.bottom == w.bottom;
            })) << "a piece at " << w.left << "," << w.top;
        }
        if (barHeight > 0) {
            EXPECT_EQ(a.lessonBar.Height(), barHeight);
            EXPECT_EQ(a.lessonBar.Width(), a.size.width);
            EXPECT_GE(a.lessonBar.top, keys.bottom);
        }
    }
}

// The arranged picture shows the instrument's pixels where the pieces say; a change drawn
// later reaches only the arranged rectangles that show it.
TEST(WorkbenchArrangement, ArrangingCopiesThePiecesAndThenOnlyWhatChanged) {
    Live live;
    const Picture_Arrangement a = Arrange_Picture(Arrangement::Portrait, live.Panel(), live.natural, 0);
    Framebuffer frame(live.natural.width, live.natural.height, 0);
    for (int y = 0; y < frame.height; ++y) {
        // Each pixel's value tells where it came from, so a copy from the wrong place shows: x 3,
        // y 5 gives 3 * 4096 + 5 = 12293. The values stay distinct while y is below 4096.
        for (int x = 0; x < frame.width; ++x) frame.At(x, y) = static_cast<std::uint32_t>((x << 12) | y);
    }
    Framebuffer out;
    // out is still empty, so Arrange_Into sizes it and draws all of it although the list of
    // changes is empty. The last argument is the colour for places no piece covers.
    const std::vector<Rect> first = Arrange_Into(a, frame, {}, out, 0xABCDEF);
    ASSERT_EQ(first.size(), 1u) << "a new picture is drawn whole";
    ASSERT_EQ(out.width, a.size.width);
    ASSERT_EQ(out.height, a.size.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const auto from = Arranged_To_Instrument(a, Point{x, y});
            // Checks the copy against the pointer's mapping: where a point maps back, the pixel
            // must be that of the instrument, elsewhere the background. What is seen and what is
            // pressed thus agree.
            ASSERT_EQ(out.At(x, y), from ? frame.At(from->x, from->y) : 0xABCDEFu) << x << "," << y;
        }
    }
    // One key's pixels change; so does one the picture does not show (the panel's border).
    const Rect key = Key_Rects(live.Panel())[0];
    for (int y = key.top; y < key.bottom; ++y) {
        for (int x = key.left; x < key.right; ++x) frame.At(x, y) = 0x123456;
    }
    frame.At(live.Panel().layout.PanelLeft, live.Panel().layout.PanelTop + 1) = 0x654321;
    // Two drawn rectangles go in and one comes back, since no piece shows the corner 0,0,2,2. out
    // now has the right size, so only the key's part is copied, and the result is in arranged
    // coordinates.
    const std::vector<Rect> changed = Arrange_Into(a, frame, {key, Rect{0, 0, 2, 2}}, out, 0xABCDEF);
    ASSERT_EQ(changed.size(), 1u) << "only the key is shown of what was drawn";
    const auto at = Instrument_To_Arranged(a, Point{key.left, key.top});
    EXPECT_EQ(changed[0].left, at->x);
    EXPECT_EQ(changed[0].top, at->y);
    EXPECT_EQ(changed[0].Width(), key.Width());
    EXPECT_EQ(out.At(at->x, at->y), 0x123456u);
    // Arranged_Rects maps the same rectangle without copying; the key lies in one piece, so it
    // gives one rectangle.
    const auto rects = Arranged_Rects(a, key);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, changed[0].left);
}

TEST(WorkbenchArrangement, SideBySideFitsBothPicturesAtOneScale) {
    const Client_Size picture{801, 531}, bench{420, 531};
    struct Case {
        int w, h, whole;
    };
    // Side by side the two are 801 + 420 = 1221 wide and 531 tall. 2442 by 1062 holds exactly
    // twice that, and 2460 by 1200 no more than twice. 1000 is narrower than 1221, so no whole
    // factor fits and 0 says that the scale is a fraction.
    for (const Case c : {Case{1221, 531, 1}, Case{2442, 1062, 2}, Case{2460, 1200, 2}, Case{1000, 800, 0}}) {
        const Side_By_Side_Fit f = Fit_Side_By_Side(picture, bench, c.w, c.h);
        EXPECT_EQ(f.picture.wholeFactor, c.whole) << c.w << "x" << c.h;
        // The one pixel allows for the two widths being rounded separately.
        EXPECT_LE(f.picture.picture.Width() + f.bench.width, c.w + 1) << c.w << "x" << c.h;
        EXPECT_LE(f.picture.picture.Height(), c.h);
        EXPECT_NEAR(static_cast<double>(f.bench.width) / f.picture.picture.Width(), 420.0 / 801.0, 0.01);
        EXPECT_EQ(f.bench.height, f.picture.picture.Height()) << "the two are as tall";
        if (c.whole > 0) {
            EXPECT_EQ(f.picture.picture.Width(), 801 * c.whole);
        }
    }
}

TEST(WorkbenchMemoryFiles, ReplaceIsWholeAndReadGivesTheBytes) {
    Memory_Files files;
    // The filler shows which bytes a read wrote: after two bytes are read, the third must still be
    // 0xEE.
    std::vector<std::uint8_t> out(8, 0xEE);
    // A missing file gives -1, so it cannot be taken for a read of no bytes.
    EXPECT_EQ(files.Read("/d/A", out), -1) << "no file";
    const std::uint8_t longer[] = {1, 2, 3, 4, 5};
    const std::uint8_t shorter[] = {9, 8};
    ASSERT_TRUE(files.Replace("/d/A", longer));
    ASSERT_TRUE(files.Replace("/d/A", shorter));
    // Five bytes were replaced by two; a write laid over the old content would still give five
    // here.
    EXPECT_EQ(files.Read("/d/A", out), 2) << "the new content whole, not laid over the old";
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(out[2], 0xEE);
    std::vector<std::uint8_t> one(1);
    EXPECT_EQ(files.Read("/d/A", one), 1) << "no more than the buffer";
    // This is the write probe: it must succeed and yet leave the count at 1, which is /d/A.
    EXPECT_TRUE(files.Create_And_Delete("/d/probe"));
    EXPECT_EQ(files.Count(), 1u) << "the probe leaves nothing";
}

// Builds a lesson from script text as if read from a file, the lines being split from its bytes.
// With no setup the lesson carries no configuration of its own; the one test that checks the
// starting configuration passes one.
Lesson_File Lesson_Of(const std::string& text, std::optional<std::vector<std::uint8_t>> setup = std::nullopt) {
    Lesson_File lesson;
    lesson.name = "test.m47";
    lesson.lines = Lesson_Lines(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    lesson.setup = std::move(setup);
    return lesson;
}

// Plays until the lesson ends, collecting each caption as it changes.
std::vector<std::string> Play_Through(Workbench& bench) {
    std::vector<std::string> captions;
    // At 100 ms a round the loop gives up after 1000 seconds of lesson time, so a lesson that
    // never finishes fails the test rather than hanging it.
    for (int i = 0; i < 10000 && !bench.Lesson_Now().finished; ++i) {
        bench.Advance_Lesson(100);
        const std::string c = bench.Lesson_Now().caption;
        // The caption is read once a round and added when it differs from the last one kept. Empty
        // captions are skipped, and the same caption twice running counts once.
        if (!c.empty() && (captions.empty() || captions.back() != c)) captions.push_back(c);
    }
    return captions;
}

// A lesson runs on files of its own in memory, from the configuration it was given, and
// shows its captions in order; the live instrument's files are not touched.
TEST(WorkbenchLessons, ALessonPlaysOnFilesOfItsOwnWithItsCaptionsInOrder) {
    Live live;
    const std::size_t liveFiles = live.files.Count();
    Workbench bench(live.natural);
    bench.Arrange(live.Panel(), Arrangement::Landscape);
    UnitSetupRecord record{};
    Set_Record_Defaults(record);
    // The value to follow through the test: it goes in with the lesson's setup and must come out
    // of the file that the lesson's quit saves.
    record.displayPage = 2;
    const auto bytes = Record_Bytes(record);
    bench.Play(Lesson_Of("say \"one\"\ntick 3\nsay \"two, with a comma\"\ntick 3\nsay \"three\"\nquit\n",
                         std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
               EPOCH);
    ASSERT_TRUE(bench.Playing());
    EXPECT_EQ(Play_Through(bench), (std::vector<std::string>{"one", "two, with a comma", "three"}));
    EXPECT_TRUE(bench.Lesson_Now().error.empty()) << bench.Lesson_Now().error;
    ASSERT_NE(bench.Lesson_Files(), nullptr);
    const std::vector<std::uint8_t>* saved =
        bench.Lesson_Files()->Find(std::string(REPLAY_DIRECTORY) + "/" + SETUP_FILE_NAME);
    ASSERT_NE(saved, nullptr) << "the lesson's quit saved into its own directory";
    // The copy below writes the whole saved file into a record of fixed size, so a wrong length
    // has to stop the test first.
    ASSERT_EQ(saved->size(), UNIT_SETUP_SIZE);
    UnitSetupRecord after{};
    // Record_Bytes gives access to the record's own bytes, so this copy fills after itself.
    std::copy(saved->begin(), saved->end(), Record_Bytes(after).begin());
    EXPECT_EQ(after.displayPage, 2) << "the lesson started from the configuration given";
    EXPECT_EQ(live.files.Count(), liveFiles) << "nothing of the lesson reached the live instrument's files";
    bench.End_Lesson();
    EXPECT_FALSE(bench.Playing());
    // Lesson_Files gives null once the lesson has ended, so the saved file is looked at before
    // End_Lesson.
    EXPECT_EQ(bench.Lesson_Files(), nullptr);
}

TEST(WorkbenchLessons, ABadLessonIsRefusedAndTheOnePlayingGoesOn) {
    Live live;
    Workbench bench(live.natural);
    bench.Arrange(live.Panel(), Arrangement::Landscape);
    bench.Play(Lesson_Of("say \"first\"\ntick 60\n"), EPOCH);
    bench.Advance_Lesson(100);
    // The first line is good and the second is not, and the script is refused as a whole: Play
    // throws before it gives up the lesson already running, whose caption is still shown below.
    EXPECT_THROW(bench.Play(Lesson_Of("tick 3\nfrobnicate\n"), EPOCH), Script_Error);
    ASSERT_TRUE(bench.Playing());
    EXPECT_EQ(bench.Lesson_Now().caption, "first");
    EXPECT_FALSE(bench.Lesson_Now().finished);
}

// While a lesson plays the pointer on the picture goes to its bar and reaches no key; the
// bar's commands run the player; Stop hands the picture back to the live instrument.
TEST(WorkbenchLessons, ThePointerGoesToTheBarWhileALessonPlays) {
    Live live;
    Workbench bench(live.natural);
    for (const Arrangement arrangement : {Arrangement::Landscape, Arrangement::Portrait}) {
        bench.Arrange(live.Panel(), arrangement);
        const Rect key = Key_Rects(live.Panel())[0];
        // Three pixels inside the key, turned into the arranged picture's coordinates, which are
        // the ones a host's pointer has. The answer below is in the instrument's coordinates
        // again, so both mappings are used.
        const Point keyShown = *Instrument_To_Arranged(bench.Arranged(), Point{key.left + 3, key.top + 3});
        const Workbench::Picture_Answer idle = bench.Picture_Pointer({Pointer_Kind::Down, keyShown});
        ASSERT_TRUE(idle.instrument);
        EXPECT_EQ(idle.instrument->x, key.left + 3);
        EXPECT_EQ(idle.instrument->y, key.top + 3);

        // The long tick keeps the lesson running while the buttons are tried. keyShown was worked
        // out before this and stays valid, as the arrangement does not change.
        bench.Play(Lesson_Of("say \"x\"\ntick 600\n"), EPOCH);
        const Rect faster = bench.Lesson_Button(Lesson_Command::Faster);
        EXPECT_TRUE(Inside(bench.Arranged().lessonBar, Point{faster.left, faster.top})) << "the bar is where it is drawn";
        const Workbench::Picture_Answer onKey = bench.Picture_Pointer({Pointer_Kind::Down, keyShown});
        EXPECT_FALSE(onKey.instrument) << "no key of the live instrument during a lesson";
        const Workbench::Picture_Answer onFaster =
            bench.Picture_Pointer({Pointer_Kind::Down, Point{faster.left + 2, faster.top + 2}});
        // A press on the bar only names the command; nothing happens until the host passes it to
        // Run_Lesson, as the next line does. One Faster brings the speed to 2.
        EXPECT_EQ(onFaster.lesson.command, Lesson_Command::Faster);
        bench.Run_Lesson(onFaster.lesson.command);
        EXPECT_EQ(bench.Lesson_Now().speed, 2);
        bench.Run_Lesson(Lesson_Command::Play_Pause);
        EXPECT_TRUE(bench.Lesson_Now().paused);
        // No value means that the host has no timer to set. Stop then ends the lesson, which also
        // leaves the bench idle for the next arrangement of this loop.
        EXPECT_FALSE(bench.Lesson_Due_Ms()) << "paused, nothing is due";
        bench.Run_Lesson(Lesson_Command::Stop);
        EXPECT_FALSE(bench.Playing());
        EXPECT_TRUE(bench.Picture_Pointer({Pointer_Kind::Down, keyShown}).instrument);
    }
}

// The picture is the live frame, the lesson's (with its bar) while one plays, and the live
// frame again, whole, after it.
TEST(WorkbenchLessons, ThePictureIsTheLessonsWhileItPlays) {
    Live live;
    Workbench bench(live.natural);
    bench.Arrange(live.Panel(), Arrangement::Landscape);
    Framebuffer frame(live.natural.width, live.natural.height, 0x00FF00);
    // The list of changes is empty in every Compose of this test. The picture must nevertheless be
    // drawn whole the first time, when the lesson takes it over, and when the live frame returns.
    bench.Compose(frame, {});
    const Rect bar = bench.Arranged().lessonBar;
    const Point inBar{bar.left + 1, bar.top + 1};
    // With no lesson the bar's place shows the instrument; the area belongs to the bar only during
    // a lesson.
    EXPECT_EQ(bench.Picture().At(inBar.x, inBar.y), 0x00FF00u);
    bench.Play(Lesson_Of("say \"caption\"\ntick 60\n"), EPOCH);
    bench.Advance_Lesson(100);
    const std::vector<Rect> drawn = bench.Compose(frame, {});
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(bench.Picture().At(inBar.x, inBar.y), Pixel_Of(Rgb(24, 24, 24))) << "the bar's background";
    EXPECT_NE(bench.Picture().At(5, 5), 0x00FF00u) << "the lesson's instrument, not the live frame";
    bench.End_Lesson();
    bench.Compose(frame, {});
    EXPECT_EQ(bench.Picture().At(inBar.x, inBar.y), 0x00FF00u);
    EXPECT_EQ(bench.Picture().At(5, 5), 0x00FF00u);
}

TEST(WorkbenchPanel, ActionsReachTheLiveInstrumentButNotDuringALesson) {
    Live live;
    Workbench bench(live.natural);
    bench.Arrange(live.Panel(), Arrangement::Landscape);
    Panel_Action refused;
    refused.kind = Panel_Action_Kind::Refused;
    refused.reason = "A ramp: bad value '5-3' (seconds, 0..691200)";
    // Apply returns the text to show the user: the panel's own reason for a refused entry, a fixed
    // text for a value the instrument refuses, and an empty one when there is nothing to say.
    EXPECT_EQ(bench.Apply(live.In(), refused), refused.reason);
    EXPECT_EQ(bench.Apply(live.In(), Panel_Action{}), "");
    Panel_Action out;
    out.kind = Panel_Action_Kind::Resistivity;
    out.value = 1e12;
    EXPECT_EQ(bench.Apply(live.In(), out), "Out of range");
    Panel_Action ramp;
    ramp.kind = Panel_Action_Kind::Conductivity;
    ramp.value = 5e-6;
    // A ramp makes the outcome visible. Apply answers with an empty text both when it ignores the
    // action during a lesson and when it carries it out, so Process_Ramping has to tell the two
    // apart.
    ramp.rampSeconds = 60;
    bench.Play(Lesson_Of("tick 600\n"), EPOCH);
    EXPECT_EQ(bench.Apply(live.In(), ramp), "");
    EXPECT_FALSE(Process_Ramping(Instrument_Process(live.In()))) << "the lesson's panel is read-only";
    bench.End_Lesson();
    EXPECT_EQ(bench.Apply(live.In(), ramp), "");
    EXPECT_TRUE(Process_Ramping(Instrument_Process(live.In())));
}

TEST(WorkbenchPanel, ScriptCommandsOfThePanelsActions) {
    struct Case {
        Panel_Action_Kind kind;
        Script_Verb verb;
        Process_Quantity quantity;
    };
    // Channel, value and ramp are all different, so a mix-up between them fails. The value goes
    // over as entered: 42 stays 42 for a conductivity too and is not turned into a resistivity.
    for (const Case c : {Case{Panel_Action_Kind::Resistivity, Script_Verb::Process, Process_Quantity::Resistivity},
                         Case{Panel_Action_Kind::Conductivity, Script_Verb::Process, Process_Quantity::Conductivity},
                         Case{Panel_Action_Kind::Temperature, Script_Verb::Process, Process_Quantity::Temperature}}) {
        Panel_Action a;
        a.kind = c.kind;
        a.channel = 1;
        a.value = 42;
        a.rampSeconds = 7;
        const Script_Command s = Panel_Script_Command(a).value();
        EXPECT_EQ(s.verb, c.verb);
        EXPECT_EQ(s.quantity, c.quantity);
        EXPECT_EQ(s.channel, 1);
        EXPECT_EQ(s.value, 42);
        EXPECT_EQ(s.rampSeconds, 7);
    }
    Panel_Action preset;
    preset.kind = Panel_Action_Kind::Preset;
    preset.preset = "tap";
    EXPECT_EQ(Panel_Script_Command(preset)->verb, Script_Verb::Preset);
    EXPECT_EQ(Panel_Script_Command(preset)->text, "tap");
    Panel_Action fault;
    fault.kind = Panel_Action_Kind::Fault;
    fault.fault = Process_Fault::Open;
    EXPECT_EQ(Panel_Script_Command(fault)->verb, Script_Verb::Fault);
    EXPECT_EQ(Panel_Script_Command(fault)->fault, Process_Fault::Open);
}

// The log holds the header and a row for each cycle between its start and its stop; the
// trend keeps every cycle.
TEST(WorkbenchPanel, TheLogHoldsTheCyclesBetweenItsStartAndStop) {
    Live live;
    Workbench bench(live.natural);
    EXPECT_EQ(bench.Stop_Log(live.In()), "") << "no log ran";
    live.Advance(6000);
    // Takes the first two cycles into the trend before the log starts; left waiting, they would be
    // taken after Start_Log and could land in the log.
    bench.Take_Cycles(live.In());
    bench.Start_Log();
    EXPECT_TRUE(bench.Logging());
    live.Advance(9000);
    // Stop_Log is given the instrument because it first takes the cycles still waiting there. At
    // 3000 ms a cycle the 9000 ms above give three rows, though Take_Cycles was not called again.
    const std::string text = bench.Stop_Log(live.In());
    EXPECT_FALSE(bench.Logging());
    // rfind with position 0 tries the very start alone, so this asks whether the text begins with
    // the header.
    EXPECT_EQ(text.rfind(Cycle_Log_Header(), 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 3) << text;
    // The two cycles from before the log and its three: starting and stopping the log takes
    // nothing from the trend.
    EXPECT_EQ(bench.Shown_Panel().Sample_Count(), 5u);
    const std::string csv = bench.Trend_Csv();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 5);
    const Framebuffer picture = bench.Trend_Picture();
    // The trend's picture is drawn at twice its size on the panel in both directions.
    EXPECT_EQ(picture.width, 2 * bench.Shown_Panel().Trend().Area().Width());
    EXPECT_EQ(picture.height, 2 * bench.Shown_Panel().Trend().Area().Height());
}


// An exercise on the workbench, as the web page works it: its instrument in the picture with
// its bar (upright too), the pointer on a key pressing the exercise's instrument and never
// the live one, the Process panel showing the exercise's process read-only, a bad exercise
// refused with the lesson playing left alone, and the live picture back after it.
TEST(WorkbenchExercises, ThePictureAndThePointerAreTheExercisesWhileItRuns) {
    // The goal is met once the instrument is in its menus, and the conductivity sets the
    // exercise's process apart from the live one.
    const std::string text =
        "say \"Open the menus\"\nprocess A conductivity 2e-6\ntick 3\ngoal \"Menus\" state menus=1\n"
        "hint \"the sixth key\"\n";
    for (const Arrangement arrangement : {Arrangement::Landscape, Arrangement::Portrait}) {
        SCOPED_TRACE(arrangement == Arrangement::Landscape ? "landscape" : "portrait");
        Live live;
        const std::size_t liveFiles = live.files.Count();
        Workbench bench(live.natural);
        bench.Arrange(live.Panel(), arrangement);
        bench.Play(Lesson_Of("say \"a lesson\"\ntick 600\n"), EPOCH);
        // A script without a goal is no exercise. It is tried while a lesson plays, to show that
        // the check comes before the lesson is ended; the valid start below ends it without a call
        // to End_Lesson.
        EXPECT_THROW(bench.Start_Exercise(Lesson_Of("say \"no goal\"\n"), EPOCH), Script_Error);
        EXPECT_TRUE(bench.Playing()) << "a refused exercise leaves the lesson playing";
        bench.Start_Exercise(Lesson_Of(text), EPOCH);
        EXPECT_FALSE(bench.Playing()) << "the exercise ends the lesson";
        ASSERT_NE(bench.Exercise(), nullptr);

        Framebuffer frame(live.natural.width, live.natural.height, 0x00FF00);
        EXPECT_FALSE(bench.Compose(frame, {}).empty());
        const Rect bar = bench.Exercise()->Bar().Placed();
        EXPECT_EQ(bar.top, bench.Arranged().lessonBar.top);
        EXPECT_LE(bar.bottom, bench.Arranged().size.height) << "the bar lies inside the picture";
        EXPECT_EQ(bench.Picture().At(bar.left + 1, bar.top + 1), Pixel_Of(Rgb(24, 24, 24))) << "the bar's background";
        EXPECT_NE(bench.Picture().At(bench.Arranged().size.width / 2, 5), 0x00FF00u) << "not the live frame";

        const Rect hint = bench.Exercise()->Bar().Button(Exercise_Command::Hint);
        // The hint's text comes back in the answer, and showing it is left to the host.
        EXPECT_EQ(bench.Picture_Pointer({Pointer_Kind::Down, Point{hint.left + 2, hint.top + 2}}).exercise.hint,
                  "the sixth key");
        Rect menus{};
        for (const Key_Window_Spec& k : Key_Window_Specs(live.Panel().layout).keys) {
            // Found by its id, since the goal needs this very key and not just the first one.
            if (k.controlId == KEY_MENUS) menus = k.rect;
        }
        const Point shown = *Instrument_To_Arranged(bench.Arranged(), Point{menus.left + 3, menus.top + 3});
        // The press is taken by the exercise but names no key yet; the key comes with the release
        // at the same point. Both inputs are needed, and the goal is judged by the time the
        // release returns.
        const Workbench::Picture_Answer down = bench.Picture_Pointer({Pointer_Kind::Down, shown});
        EXPECT_TRUE(down.exercise.taken);
        EXPECT_FALSE(down.instrument) << "no key of the live instrument during an exercise";
        const Workbench::Picture_Answer up = bench.Picture_Pointer({Pointer_Kind::Up, shown});
        EXPECT_EQ(up.exercise.key, KEY_MENUS);
        EXPECT_TRUE(up.exercise.ended) << "its one goal met";
        // Shown_Instrument is handed the live one but returns the exercise's while it runs, so the
        // two lines compare two instruments: the key opened the menus in the first and not in the
        // second.
        EXPECT_TRUE(bench.Shown_Instrument(live.In()).menus.InMenus);
        EXPECT_FALSE(live.In().menus.InMenus);

        // Resistivity is the inverse of the script's conductivity: 1 / 2e-6 is 5e5. The tolerance
        // of 1 takes up rounding.
        EXPECT_NEAR(Process_Resistivity(bench.Shown_Process(live.In()), 0), 5e5, 1) << "the exercise's process";
        Panel_Action ramp;
        ramp.kind = Panel_Action_Kind::Conductivity;
        ramp.value = 5e-6;
        ramp.rampSeconds = 60;
        EXPECT_EQ(bench.Apply(live.In(), ramp), "");
        EXPECT_FALSE(Process_Ramping(Instrument_Process(live.In()))) << "the exercise's panel is read-only";
        // Read-only means that neither process moves: the action is not turned from the live
        // instrument to the exercise's.
        EXPECT_FALSE(Process_Ramping(bench.Shown_Process(live.In())));

        bench.End_Exercise();
        EXPECT_EQ(bench.Exercise(), nullptr);
        // No change is listed, so the live frame can come back only if the end of the exercise
        // makes Compose draw the whole picture.
        bench.Compose(frame, {});
        EXPECT_EQ(bench.Picture().At(bench.Arranged().size.width / 2, 5), 0x00FF00u) << "the live frame again";
        EXPECT_EQ(live.files.Count(), liveFiles) << "nothing of the exercise reached the live instrument's files";
    }
}

}  // namespace
}  // namespace m47::workbench
