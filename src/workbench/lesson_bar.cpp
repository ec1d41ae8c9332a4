/*
 * Draws the bar under the panel and turns presses and keys into commands for the host to carry
 * out. It has two faces, a playing lesson and a recording, and the lesson wins when both are
 * reported. Button gives the rectangles for drawing and for hit testing alike, so the two cannot
 * drift apart. The caption field is the bar's own state: Begin_Caption opens it, Type fills it
 * while it is open, and Key closes it on Enter or Escape.
 */
#include "workbench/lesson_bar.h"

#include <algorithm>
#include <cstdio>

#include "shell/text.h"
#include "workbench/bar_style.h"

namespace m47::workbench {

namespace {

using namespace bar;

constexpr Color LINE_DONE = Rgb(120, 160, 255);
constexpr Color LINE_LEFT = Rgb(60, 60, 60);
constexpr Color MARK = Rgb(255, 255, 160);
constexpr Color REC = Rgb(230, 30, 30);
constexpr Color ERROR_TEXT = Rgb(255, 120, 120);
constexpr int BAR_HEIGHT = 57;
// Room for two caption lines is kept even when the caption is shorter, so the buttons do not jump
// as captions change.
constexpr int CONTROLS_TOP = PAD + 2 * LINE_HEIGHT + 1;
constexpr int TIMELINE_HEIGHT = 3;

// The order here is the order on the bar from left to right: Button derives a button's place from
// its index.
constexpr Lesson_Command LESSON_BUTTONS[] = {Lesson_Command::Play_Pause, Lesson_Command::Step, Lesson_Command::Faster,
                                             Lesson_Command::Stop};

}  // namespace

// Takes a snapshot with shown set, also for a finished lesson. A host with no lesson passes a
// default Lesson_Status, whose shown is false.
Lesson_Status Lesson_Status_Of(const Lesson_Player& p, const std::string& name) {
    Lesson_Status s;
    s.shown = true;
    s.name = name;
    s.line = p.Line();
    s.lines = p.Source_Lines();
    s.speed = p.Speed();
    s.paused = p.Paused();
    s.finished = p.Finished();
    s.error = p.Error();
    s.caption = p.Caption();
    s.captionLines = p.Caption_Lines();
    return s;
}

Rect Lesson_Bar::Area(const Panel_Layout& l, int top) { return Under_Panel(l, top, BAR_HEIGHT); }

Rect Lesson_Bar::Button(Lesson_Command command) const {
    const int top = area_.top + CONTROLS_TOP;
    if (command == Lesson_Command::Add_Caption) {
        // Twelve letters in, which leaves room for the red square and the "REC 00:42" text drawn
        // to the left of it.
        const int left = area_.left + PAD + 12 * LETTER;
        return Rect{left, area_.top + PAD, left + 14 * LETTER, area_.top + PAD + BUTTON_HEIGHT};
    }
    for (int i = 0; i < static_cast<int>(std::size(LESSON_BUTTONS)); ++i) {
        if (LESSON_BUTTONS[i] == command) {
            // Each button starts BUTTON_WIDTH + 4 after the one before, so Faster, at index 2,
            // starts two such steps from the padding.
            const int left = area_.left + PAD + i * (BUTTON_WIDTH + 4);
            return Rect{left, top, left + BUTTON_WIDTH, top + BUTTON_HEIGHT};
        }
    }
    return Rect{};
}

void Lesson_Bar::Draw(Canvas& dc, const Lesson_Status& lesson, const Recording_Status& recording) const {
    if (!Visible(lesson, recording)) return;
    dc.Select_Font(Font::Default);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    if (lesson.shown) {
        Draw_Lesson(dc, lesson);
    } else {
        Draw_Recording(dc, recording);
    }
    // Both faces leave their own text colour behind; black is put back for whatever is drawn next
    // on this canvas.
    dc.Set_Text_Color(COLOR_BLACK);
}

void Lesson_Bar::Draw_Lesson(Canvas& dc, const Lesson_Status& lesson) const {
    const Rect& r = area_;
    dc.Box(r, BACK, BACK, 1);
    // The max keeps at least one column however narrow the area is.
    const std::size_t columns = static_cast<std::size_t>(std::max(r.Width() - 2 * PAD, LETTER) / LETTER);
    dc.Set_Text_Color(lesson.error.empty() ? CAPTION_TEXT : ERROR_TEXT);
    // An error takes the caption's place, in the error colour.
    const std::string caption = lesson.error.empty() ? lesson.caption : "Stopped at " + lesson.error;
    int y = r.top + PAD;
    for (const std::string& line : Wrap_Words(Utf8_To_Drawable(caption), columns, 2)) {
        dc.Text_Out(r.left + PAD, y, line);
        y += LINE_HEIGHT;
    }
    const bool ended = lesson.finished;
    for (const Lesson_Command c : LESSON_BUTTONS) {
        const char* label = c == Lesson_Command::Play_Pause ? (lesson.paused ? "Play" : "Pause")
                            : c == Lesson_Command::Step     ? "Step"
                            : c == Lesson_Command::Faster   ? "Faster"
                                                            : (ended ? "Close" : "Stop");
        // A finished lesson can only be closed. The Stop button keeps its place, as that comes
        // from its index; Pointer makes the same test, so the hidden buttons cannot be pressed.
        if (ended && c != Lesson_Command::Stop) continue;
        Draw_Button(dc, Button(c), label);
    }
    char status[96];
    std::snprintf(status, sizeof status, "line %d of %d  %dx%s", lesson.line, lesson.lines, lesson.speed,
                  ended ? (lesson.error.empty() ? "  ended" : "  stopped") : lesson.paused ? "  paused" : "");
    const std::string text = Utf8_To_Drawable(lesson.name) + "  " + status;
    const int statusLeft = Button(Lesson_Command::Stop).right + 8;
    const std::size_t room = static_cast<std::size_t>(std::max(r.right - PAD - statusLeft, 0) / LETTER);
    dc.Set_Text_Color(STATUS_TEXT);
    // When the text is too long its end is kept, so the line and speed stay readable and the name
    // loses its start: 50 letters with room for 30 drop the first 20.
    dc.Text_Out(statusLeft, r.top + CONTROLS_TOP + 1, text.size() > room ? text.substr(text.size() - room) : text);

    // The timeline: the lines played in blue, the rest grey, a mark at each caption.
    const int left = r.left + PAD, width = r.Width() - 2 * PAD;
    const int top = r.bottom - PAD - TIMELINE_HEIGHT + 2;
    // At least 1, since the positions below divide by it and a lesson may have no lines.
    const int lines = std::max(lesson.lines, 1);
    const int done = left + static_cast<int>(static_cast<long long>(width) * std::clamp(lesson.line, 0, lines) / lines);
    dc.Fill_Rect(Rect{left, top, done, top + TIMELINE_HEIGHT}, LINE_DONE);
    dc.Fill_Rect(Rect{done, top, left + width, top + TIMELINE_HEIGHT}, LINE_LEFT);
    for (const int line : lesson.captionLines) {
        const int x = left + static_cast<int>(static_cast<long long>(width) * std::clamp(line - 1, 0, lines) / lines);
        dc.Fill_Rect(Rect{x, top, x + 2, top + TIMELINE_HEIGHT}, MARK);
    }
}

void Lesson_Bar::Draw_Recording(Canvas& dc, const Recording_Status& recording) const {
    // Only one row of buttons high, whatever the height of the placed area.
    const Rect r{area_.left, area_.top, area_.right, area_.top + 2 * PAD + BUTTON_HEIGHT};
    dc.Box(r, BACK, BACK, 1);
    char rec[32];
    const long long s = std::max<std::int64_t>(recording.seconds, 0);
    // Minutes are not turned into hours: 3725 seconds shows as "REC 62:05".
    std::snprintf(rec, sizeof rec, "REC %02lld:%02lld", s / 60, s % 60);
    dc.Fill_Rect(Rect{r.left + PAD, r.top + PAD + 4, r.left + PAD + 8, r.top + PAD + 12}, REC);
    dc.Set_Text_Color(REC);
    dc.Text_Out(r.left + PAD + 12, r.top + PAD + 1, rec);
    const Rect add = Button(Lesson_Command::Add_Caption);
    if (!editing_) {
        Draw_Button(dc, add, "Add caption");
        return;
    }
    const Rect field{add.left, add.top, r.right - PAD, add.bottom};
    dc.Box(field, COLOR_WHITE, BUTTON_EDGE, 1);
    dc.Set_Text_Color(COLOR_BLACK);
    // One letter less than fits. The max makes the quotient at least 1, so the unsigned
    // subtraction cannot go below 0.
    const std::size_t room = static_cast<std::size_t>(std::max(field.Width() - 2 * PAD, LETTER) / LETTER) - 1;
    // The underscore serves as the cursor. As with the status, the end of a long text is shown, so
    // the typist sees the latest letters.
    const std::string text = Utf8_To_Drawable(typed_) + "_";
    dc.Text_Out(field.left + PAD, field.top + 1, text.size() > room ? text.substr(text.size() - room) : text);
}

Lesson_Answer Lesson_Bar::Pointer(const Pointer_Input& input, const Lesson_Status& lesson,
                                  const Recording_Status& recording) {
    if (input.kind != Pointer_Kind::Down || !Visible(lesson, recording)) return {};
    if (lesson.shown) {
        for (const Lesson_Command c : LESSON_BUTTONS) {
            if (lesson.finished && c != Lesson_Command::Stop) continue;
            if (Button(c).Contains(input.at)) return Lesson_Answer{true, true, c, {}};
        }
        // A press beside the buttons is still taken when it is on the bar, so the host does not
        // pass it to what lies beneath; nothing has changed, so no redraw.
        return Lesson_Answer{area_.Contains(input.at), false, Lesson_Command::None, {}};
    }
    if (!editing_ && Button(Lesson_Command::Add_Caption).Contains(input.at)) {
        Begin_Caption();
        return Lesson_Answer{true, true, Lesson_Command::None, {}};
    }
    return {};
}

Lesson_Answer Lesson_Bar::Key(std::string_view name, const Lesson_Status& lesson) {
    // An open field comes first and takes every key, so that Space, N or F cannot drive a lesson
    // while a caption is being written.
    if (editing_) {
        if (name == "Enter") {
            editing_ = false;
            Lesson_Answer a{true, true, Lesson_Command::Add_Caption, std::move(typed_)};
            // A string that was moved from has no specified contents, so it is cleared explicitly.
            typed_.clear();
            return a;
        }
        if (name == "Escape") {
            editing_ = false;
            typed_.clear();
        } else if (name == "Backspace" && !typed_.empty()) {
            // A whole UTF-8 character.
            std::size_t cut = typed_.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(typed_[cut]) & 0xC0) == 0x80) --cut;
            // cut has gone back over the continuation bytes (10xxxxxx) to the character's first
            // byte: for "é", bytes C3 A9, it passes A9 and stops at C3, and both go.
            typed_.erase(cut);
        }
        return Lesson_Answer{true, true, Lesson_Command::None, {}};
    }
    if (!lesson.shown) return {};
    const Lesson_Command c = name == "Space" ? Lesson_Command::Play_Pause
                             : name == "N"   ? Lesson_Command::Step
                             : name == "F"   ? Lesson_Command::Faster
                             : name == "Escape" ? Lesson_Command::Stop
                                                : Lesson_Command::None;
    return Lesson_Answer{c != Lesson_Command::None, c != Lesson_Command::None, c, {}};
}

bool Lesson_Bar::Type(std::string_view text) {
    if (!editing_) return false;
    // Bytes are compared as unsigned: where char is signed, the bytes of non-ASCII characters
    // would be negative and dropped as control bytes.
    for (const char ch : text) {
        // A caption is one line of a lesson: control bytes (a new line among them) are dropped;
        // quotes may stay, since say takes its text up to the line's last quote.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) continue;
        if (typed_.size() >= CAPTION_MAX) break;
        typed_ += ch;
    }
    // True even if no byte was added: the field was open, so the text was meant for it.
    return true;
}

}  // namespace m47::workbench
