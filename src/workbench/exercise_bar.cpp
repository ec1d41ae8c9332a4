/*
 * Turns the state of a running exercise into a few lines of text and two buttons, and turns
 * presses on them into commands. Exercise_Status_Of takes a snapshot of the run, Lines words it,
 * Draw paints those lines, and Pointer answers from the same snapshot. The bar itself keeps only
 * its rectangle, so Place has to come before Draw and Pointer, and both should be given the same
 * status for the presses to match the buttons shown.
 */
#include "workbench/exercise_bar.h"

#include <algorithm>
#include <cstdio>

#include "shell/text.h"
#include "workbench/bar_style.h"

namespace m47::workbench {

namespace {

using namespace bar;

constexpr Color TASK_TEXT = CAPTION_TEXT;
constexpr Color GOAL_TEXT = Rgb(230, 230, 230);
constexpr Color MET_TEXT = Rgb(120, 220, 120);
constexpr int LINES = 2 + Exercise_Bar::GOAL_LINES;  // task, goals, hint or result
// Four lines with the padding come to 2 * 4 + 4 * 15 = 68 rows.
constexpr int BAR_HEIGHT = 2 * PAD + LINES * LINE_HEIGHT;

// Minutes are not carried into hours: 75 gives "01:15" and 6000 gives "100:00". Negative times
// show as "00:00".
std::string Clock(std::int64_t seconds) {
    char text[24];
    const long long s = std::max<std::int64_t>(seconds, 0);
    std::snprintf(text, sizeof text, "%02lld:%02lld", s / 60, s % 60);
    return text;
}

// What the bar holds of a text: far more than a line of it shows, so that an exercise's
// text of megabytes (someone else's file) costs nothing each time the bar is looked at; the
// box (exercise_desk.h) shows the whole. Cut before a UTF-8 character, not inside one.
std::string Bar_Text(const std::string& text) {
    constexpr std::size_t MOST = 512;
    if (text.size() <= MOST) return text;
    // Bytes of the form 10xxxxxx continue a character, so the cut steps back to its first byte. If
    // a three-byte character starts at 511, text[512] is its second byte and the cut moves to 511,
    // leaving the character out whole.
    std::size_t cut = MOST;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

}  // namespace

Exercise_Status Exercise_Status_Of(const Exercise_Play& play, const std::string& lastHint) {
    const Exercise_Run& run = play.Run();
    Exercise_Status s;
    s.shown = true;
    s.name = run.Of().name;
    s.task = Bar_Text(play.Task());
    for (std::size_t g = 0; g < run.Of().goals.size(); ++g) {
        s.goals.push_back({Bar_Text(run.Of().goals[g].text), run.Met(g)});
    }
    s.secondsLeft = run.Seconds_Left();
    s.seconds = run.Seconds();
    s.hint = Bar_Text(lastHint);
    s.hintsLeft = static_cast<std::size_t>(run.Hints_Opened()) < run.Of().hints.size();
    s.finished = run.Finished();
    s.timeUp = run.Time_Up();
    return s;
}

Rect Exercise_Bar::Area(const Panel_Layout& l, int top) { return Under_Panel(l, top, BAR_HEIGHT); }

Rect Exercise_Bar::Button(Exercise_Command command) const {
    const int top = area_.bottom - PAD - BUTTON_HEIGHT;
    // Stop sits at the right end and Hint one button width and 4 pixels to its left. Any command
    // other than Hint gets Stop's place.
    const int right = area_.right - PAD - (command == Exercise_Command::Hint ? BUTTON_WIDTH + 4 : 0);
    return Rect{right - BUTTON_WIDTH, top, right, top + BUTTON_HEIGHT};
}

std::vector<std::string> Exercise_Bar::Lines(const Exercise_Status& s) {
    std::vector<std::string> lines;
    std::string head = s.task.empty() ? s.name : s.task;
    lines.push_back(head);
    // The goals not met first, so that what is left to do stays in view.
    std::vector<const Exercise_Goal_Status*> order;
    // Two passes keep the exercise's own order within each group. The pointers stay good because
    // `s` is not changed while they are used.
    for (const auto& g : s.goals) {
        if (!g.met) order.push_back(&g);
    }
    for (const auto& g : s.goals) {
        if (g.met) order.push_back(&g);
    }
    for (std::size_t i = 0; i < order.size() && i < static_cast<std::size_t>(GOAL_LINES); ++i) {
        std::string line = std::string(order[i]->met ? "[x] " : "[ ] ") + order[i]->text;
        // The last goal line shown also counts the goals left out: with five goals and two lines
        // it ends in "(+3 more)".
        if (i + 1 == static_cast<std::size_t>(GOAL_LINES) && order.size() > static_cast<std::size_t>(GOAL_LINES)) {
            line += "  (+" + std::to_string(order.size() - GOAL_LINES) + " more)";
        }
        lines.push_back(line);
    }
    std::size_t met = 0;
    for (const auto& g : s.goals) met += g.met ? 1 : 0;
    // One closing line, by priority: the result once finished, then the hint last opened, and
    // otherwise the count of goals met with the time left, or the time taken when there is no
    // limit.
    if (s.finished) {
        lines.push_back(s.timeUp ? "Time is up: " + std::to_string(met) + " of " + std::to_string(s.goals.size()) +
                                       " goals met"
                                 : "Every goal met in " + Clock(s.seconds));
    } else if (!s.hint.empty()) {
        lines.push_back("Hint: " + s.hint);
    } else {
        lines.push_back(std::to_string(met) + " of " + std::to_string(s.goals.size()) + " goals met" +
                        (s.secondsLeft ? ", " + Clock(*s.secondsLeft) + " left" : ", " + Clock(s.seconds)));
    }
    return lines;
}

void Exercise_Bar::Draw(Canvas& dc, const Exercise_Status& s) const {
    if (!s.shown) return;
    const Rect& r = area_;
    dc.Select_Font(Font::Default);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Box(r, BACK, BACK, 1);
    const std::vector<std::string> lines = Lines(s);
    // The last line stops short of Hint's place even when that button is not drawn, so its room
    // does not depend on the hints left.
    const int buttonsLeft = Button(Exercise_Command::Hint).left - PAD;
    int y = r.top + PAD;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        const int right = last ? buttonsLeft : r.right - PAD;
        // Room is counted in letter cells and is at least one, which keeps room - 1 below from
        // wrapping round. From 0 to 400 there is room for (400 - 0 - 4) / 7 = 56 letters; a longer
        // text shows 55 and a "~".
        const std::size_t room = static_cast<std::size_t>(std::max(right - r.left - PAD, LETTER) / LETTER);
        std::string text = Utf8_To_Drawable(lines[i]);
        if (text.size() > room) text = text.substr(0, room - 1) + "~";
        const bool goal = i > 0 && !last;
        // The colour of a goal is read from the mark Lines puts in front of it, "[x] " or "[ ] ",
        // so that format and this test must change together.
        dc.Set_Text_Color(i == 0 ? TASK_TEXT : goal ? (lines[i][1] == 'x' ? MET_TEXT : GOAL_TEXT) : STATUS_TEXT);
        dc.Text_Out(r.left + PAD, y, text);
        y += LINE_HEIGHT;
    }
    for (const Exercise_Command c : {Exercise_Command::Hint, Exercise_Command::Stop}) {
        if (c == Exercise_Command::Hint && (s.finished || !s.hintsLeft)) continue;
        Draw_Button(dc, Button(c), c == Exercise_Command::Hint ? "Hint" : s.finished ? "Close" : "Stop");
    }
    dc.Set_Text_Color(COLOR_BLACK);
}

Exercise_Answer Exercise_Bar::Pointer(const Pointer_Input& input, const Exercise_Status& s) const {
    if (!s.shown || input.kind != Pointer_Kind::Down) return {};
    // The same condition under which Draw shows Hint. When the button is hidden, a press on its
    // place is just a press on the bar: taken, with no command.
    if (!s.finished && s.hintsLeft && Button(Exercise_Command::Hint).Contains(input.at)) {
        return Exercise_Answer{true, Exercise_Command::Hint};
    }
    // Stop is answered after the end too, when the button reads Close; the host tells the two
    // apart by the run's state.
    if (Button(Exercise_Command::Stop).Contains(input.at)) return Exercise_Answer{true, Exercise_Command::Stop};
    return Exercise_Answer{area_.Contains(input.at), Exercise_Command::None};
}

}  // namespace m47::workbench
