/*
 * Carries one exercise from the host's input to the events the host acts on. Pointer input is
 * offered to the bar first and only then to the instrument's keys. Both the pointer and the
 * keyboard go through press_, and the key that comes out of it is pressed on the play in Pressed.
 * Run keeps the last hint in hint_, from which Status builds what the bar shows. Drawing copies
 * the instrument first and the bar after it, as the copy can cover the bar.
 */
#include "workbench/exercise_desk.h"

#include <algorithm>

#include "raster/software_canvas.h"
#include "shell/scheduler.h"
#include "shell/text.h"

namespace m47::workbench {

namespace {

// Ends each line with a newline so that different splits stay distinct: "ab", "c" gives "ab\nc\n",
// while "a", "bc" gives "a\nbc\n".
std::string Signature(const Exercise_Status& s) {
    std::string text;
    for (const std::string& line : Exercise_Bar::Lines(s)) text += line + '\n';
    // The buttons change without the lines: Hint goes when the last hint opens.
    return text + (s.hintsLeft ? "h" : "") + (s.finished ? "f" : "");
}

}  // namespace

// press_ is built on the host of play_'s session, so play_ must stay declared before press_:
// members are initialised in order of declaration.
Exercise_Desk::Exercise_Desk(File_System& files, const std::string& directory, const Lesson_File& file,
                             Client_Size natural, int top, std::int64_t epochSeconds)
    : play_(files, file, directory, natural.width, natural.height, epochSeconds),
      press_(play_.Session().Host()),
      top_(top) {
    bar_.Place(Exercise_Bar::Area(play_.Session().In().panel.layout, top));
}

Exercise_Event Exercise_Desk::Pressed(int key) {
    Exercise_Event e;
    e.taken = true;
    // Key 0 means that no key came of the input; it is still taken, but the play is left alone.
    if (key == 0) return e;
    // Read before the key is pressed, so that ended is set only by the key that finishes the run,
    // not by later ones.
    const bool wasFinished = play_.Run().Finished();
    e.key = key;
    e.goalMet = play_.Key(key);
    e.ended = !wasFinished && play_.Run().Finished();
    return e;
}

Exercise_Event Exercise_Desk::Pointer(const Pointer_Input& input, bool doubleClick) {
    if (Exercise_Event e = Bar_Pointer(input); e.taken) return e;
    // The bar takes host coordinates, the keys take the instrument's own: with top_ 30, a press at
    // row 130 is row 100 of the instrument.
    return Key_Pointer(input.kind, Point{input.at.x, input.at.y - top_}, doubleClick);
}

Exercise_Event Exercise_Desk::Bar_Pointer(const Pointer_Input& input) {
    const Exercise_Answer a = bar_.Pointer(input, Status());
    if (!a.taken) return {};
    Exercise_Event e = Run(a.command);
    // Run leaves taken false, so it is set here, also for a press on the bar that names no
    // command.
    e.taken = true;
    if (a.command == Exercise_Command::None) e.box = true;  // its text, whole
    return e;
}

Exercise_Event Exercise_Desk::Key_Pointer(Pointer_Kind kind, std::optional<Point> on, bool doubleClick) {
    // No point becomes (-1, -1), outside the picture, so that moves and releases off the
    // instrument still reach press_.
    const Point at = on.value_or(Point{-1, -1});
    Exercise_Event e;
    switch (kind) {
        case Pointer_Kind::Down:
            press_.Pointer_Down(at, doubleClick);
            e.taken = press_.Pointer_Held();
            return e;
        case Pointer_Kind::Move:
            // A move is taken only while a press is held; plain hovering is left to the host.
            e.taken = press_.Pointer_Held();
            press_.Pointer_Move(at);
            return e;
        case Pointer_Kind::Up:
            // A release without a held press belongs to something else and is not taken.
            if (!press_.Pointer_Held()) return e;
            return Pressed(press_.Pointer_Up(at));
        case Pointer_Kind::Wheel: return e;
    }
    return e;
}

Exercise_Event Exercise_Desk::Keyboard_Down(Computer_Key key) {
    press_.Keyboard_Down(key);
    Exercise_Event e;
    e.taken = true;
    return e;
}

Exercise_Event Exercise_Desk::Keyboard_Up(Computer_Key key) { return Pressed(press_.Keyboard_Up(key)); }

Exercise_Event Exercise_Desk::Run(Exercise_Command command) {
    Exercise_Event e;
    switch (command) {
        case Exercise_Command::Hint:
            if (play_.Run().Finished()) return e;
            if (auto hint = play_.Run().Open_Hint()) {
                // Copied before the move below, which empties the optional's string into the
                // event.
                hint_ = *hint;
                e.hint = std::move(hint);
                e.box = true;
            }
            return e;
        case Exercise_Command::Stop: e.stop = true; return e;
        case Exercise_Command::None: return e;
    }
    return e;
}

Exercise_Event Exercise_Desk::Advance(std::int64_t ms) {
    Exercise_Event e;
    // The clock can end the run as a key can, so the same before and after comparison is made as
    // in Pressed.
    const bool wasFinished = play_.Run().Finished();
    e.goalMet = play_.Advance(ms);
    e.ended = !wasFinished && play_.Run().Finished();
    return e;
}

Screen_Help_Box Exercise_Desk::Box(std::size_t columns) const {
    const Exercise_Run& run = play_.Run();
    const Exercise& exercise = run.Of();
    Screen_Help_Box box;
    box.title = "Exercise: " + exercise.name;
    // A text in lines of the box's columns, the first after `lead`, the rest under it.
    const auto add = [&](const std::string& text, const std::string& lead) {
        bool first = true;
        // Comparing before subtracting keeps the unsigned width from wrapping round. With 40
        // columns and "Hint 1: " (8 letters) the text gets 32; with 10 columns it gets the minimum
        // of 8.
        for (const std::string& part : Wrap_Words(text, columns > lead.size() + 8 ? columns - lead.size() : 8, 16)) {
            box.lines.push_back((first ? lead : std::string(lead.size(), ' ')) + part);
            first = false;
        }
    };
    if (!play_.Task().empty()) {
        add(play_.Task(), "");
        box.lines.emplace_back();
    }
    for (std::size_t g = 0; g < exercise.goals.size(); ++g) add(exercise.goals[g].text, run.Met(g) ? "[x] " : "[ ] ");
    for (int h = 0; h < run.Hints_Opened(); ++h) {
        if (h == 0) box.lines.emplace_back();
        add(exercise.hints[static_cast<std::size_t>(h)], "Hint " + std::to_string(h + 1) + ": ");
    }
    box.lines.emplace_back();
    // A copy, so clearing its hint leaves hint_ and the bar as they are.
    Exercise_Status status = Status();
    status.hint.clear();  // listed above: the bar's last line is then the goals met and the time, or the result
    add(Exercise_Bar::Lines(status).back(), "");
    return box;
}

std::optional<std::int64_t> Exercise_Desk::Due_Ms() const {
    if (play_.Run().Finished()) return std::nullopt;
    return Instrument_Next_Due_Ms(In());
}

std::vector<Rect> Exercise_Desk::Draw_Into(Framebuffer& frame) {
    // The instrument goes first: if one of its rectangles overlaps the bar, the bar has to be
    // drawn again even when its contents are unchanged.
    std::vector<Rect> drawn = Draw_Instrument(frame);
    const Rect& bar = bar_.Placed();
    const bool covered = std::any_of(drawn.begin(), drawn.end(), [&](const Rect& r) { return r.Overlaps(bar); });
    Software_Canvas dc(frame, Embedded_Pictures());
    if (Draw_Bar(dc, covered)) drawn.push_back(bar);
    return drawn;
}

bool Exercise_Desk::Draw_Bar(Canvas& dc, bool always) {
    const Exercise_Status status = Status();
    std::string signature = Signature(status);
    if (!always && signature == drawnBar_) return false;
    // Recorded on forced draws too, so that the next unforced call compares with what was really
    // drawn last.
    drawnBar_ = std::move(signature);
    bar_.Draw(dc, status);
    return true;
}

std::optional<std::string> Exercise_Desk::Take_Result(const std::string& existing) {
    if (resultTaken_) return std::nullopt;
    resultTaken_ = true;
    return Exercise_Results_With_Row(existing, play_.Run().Result_Row());
}

}  // namespace m47::workbench
