// The lesson's bar under the instrument's panel, in every host: while a lesson plays, its
// caption (up to two lines), a timeline of its lines with a mark at each caption and the
// line under way, and the controls (play/pause, step, faster, stop) with the speed; while
// a session records, a red "REC 00:42" and "Add caption", which opens a field for the
// caption's text (Enter adds it as a say line at that moment, Esc drops it).
//
// The bar holds no player: the host says what its player and recorder are doing
// (Lesson_Status, Recording_Status) and carries out the command an answer names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/lesson_player.h"
#include "boundary/canvas.h"
#include "boundary/types.h"
#include "panel/layout.h"
#include "workbench/input.h"

namespace m47::workbench {

struct Lesson_Status {
    bool shown = false;   // a lesson is playing (or has ended, until it is stopped)
    std::string name;     // its file name
    int line = 0;         // the line under way, 1-based; 0 before the first
    int lines = 0;        // the lesson's lines
    int speed = 1;
    bool paused = false;
    bool finished = false;
    std::string error;                // "line N: what failed", when it stopped at one
    std::string caption;              // the caption shown (UTF-8)
    std::vector<int> captionLines;    // the lines that hold a say, for the timeline
};

struct Recording_Status {
    bool recording = false;
    std::int64_t seconds = 0;  // since it started, on the instrument's clock
};

enum class Lesson_Command { None, Play_Pause, Step, Faster, Stop, Add_Caption };

struct Lesson_Answer {
    bool taken = false;
    bool redraw = false;
    Lesson_Command command = Lesson_Command::None;
    std::string caption;  // Add_Caption: the text typed
};

// What the bar shows of a lesson playing under `player`, from the file `name`.
Lesson_Status Lesson_Status_Of(const Lesson_Player& player, const std::string& name);

class Lesson_Bar {
public:
    static constexpr std::size_t CAPTION_MAX = 200;  // bytes of a caption typed

    // The bar's rectangle under the panel of `layout`, `top` rows down the host's picture.
    static Rect Area(const Panel_Layout& layout, int top);
    void Place(Rect area) { area_ = area; }
    const Rect& Placed() const { return area_; }

    // The buttons' rectangles, for a host's tests: play/pause, step, faster, stop; and Add
    // caption while recording.
    Rect Button(Lesson_Command command) const;

    void Draw(Canvas& dc, const Lesson_Status& lesson, const Recording_Status& recording) const;

    // A press on a button gives its command (Add caption opens the caption's field).
    Lesson_Answer Pointer(const Pointer_Input& input, const Lesson_Status& lesson, const Recording_Status& recording);
    // While a lesson plays: Space play/pause, N step, F faster, Escape stop. While the
    // caption's field is open: Enter adds the caption, Escape drops it, Backspace.
    Lesson_Answer Key(std::string_view name, const Lesson_Status& lesson);
    // Typed text for the caption's field; false when it is not open.
    bool Type(std::string_view text);

    bool Editing() const { return editing_; }
    const std::string& Typed() const { return typed_; }
    // Opens the caption's field (a host's menu item, or the button).
    void Begin_Caption() {
        editing_ = true;
        typed_.clear();
    }

private:
    bool Visible(const Lesson_Status& lesson, const Recording_Status& recording) const {
        return lesson.shown || recording.recording;
    }
    void Draw_Lesson(Canvas& dc, const Lesson_Status& lesson) const;
    void Draw_Recording(Canvas& dc, const Recording_Status& recording) const;

    Rect area_;
    bool editing_ = false;
    std::string typed_;
};

}  // namespace m47::workbench
