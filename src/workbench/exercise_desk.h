// An exercise as every host works it: its own instrument (lesson/exercise.h), the
// trainee's presses on that instrument's keys from the pointer and the keyboard, the
// exercise's bar under its panel (workbench/exercise_bar.h) with the hint last opened, and
// the result row once it has ended or been stopped. A host shows the picture the desk
// draws in place of the live instrument's, hands over its input and its clock, and carries
// out what comes back: it traces and says what happened, saves the result (the results'
// CSV beside the instrument's files, or a download) and ends the exercise on Stop.
//
// Platform-free: the host gives the files the exercise's instrument keeps (an in-memory
// directory or one it made and removes afterwards).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boundary/canvas.h"
#include "boundary/files.h"
#include "boundary/types.h"
#include "framebuffer/key_press.h"
#include "lesson/exercise.h"
#include "workbench/exercise_bar.h"
#include "workbench/input.h"
#include "workbench/screen_help_box.h"

namespace m47::workbench {

// What came of an input or of the clock, for the host to carry out.
struct Exercise_Event {
    bool taken = false;      // the input was the exercise's: the host gives it to nothing else
    int key = 0;             // the key window pressed on the exercise's instrument, 0 for none
    bool goalMet = false;    // a goal was newly met
    bool ended = false;      // the exercise ended now (every goal met, or the time up)
    bool stop = false;       // the trainee stopped or closed it: the host saves and ends it
    std::optional<std::string> hint;  // a hint opened now (UTF-8)
    bool box = false;        // the host shows Box(): a hint opened, or the bar's text pressed
};

class Exercise_Desk {
public:
    // Starts the exercise's instrument on `files` in `directory` (made for it, empty) with
    // the client size `natural`, its picture `top` rows down the host's frame. Throws
    // Script_Error for a bad exercise or a scene line that fails. `files` outlives it.
    Exercise_Desk(File_System& files, const std::string& directory, const Lesson_File& file, Client_Size natural,
                  int top, std::int64_t epochSeconds);
    Exercise_Desk(const Exercise_Desk&) = delete;
    Exercise_Desk& operator=(const Exercise_Desk&) = delete;

    Exercise_Play& Play() { return play_; }
    const Exercise_Play& Play() const { return play_; }
    const Instrument& In() const { return play_.Session().In(); }
    Exercise_Status Status() const { return Exercise_Status_Of(play_, hint_); }
    // The exercise whole, for a box over its picture (workbench/screen_help_box.h), since
    // the bar has room for a line of each: the task, every goal ticked or not, the hints
    // opened, the time; its lines wrapped to `columns`.
    Screen_Help_Box Box(std::size_t columns = HELP_COLUMNS) const;
    const Exercise_Bar& Bar() const { return bar_; }
    int Top() const { return top_; }

    // The pointer on the host's frame: the bar's buttons, else the exercise's keys.
    Exercise_Event Pointer(const Pointer_Input& input, bool doubleClick = false);
    // The two apart, for a host that arranges the picture (workbench/arrangement.h): the
    // bar's buttons (the pointer in the host's coordinates), and the keys at a point of the
    // exercise's instrument's own picture (nothing: off every key).
    Exercise_Event Bar_Pointer(const Pointer_Input& input);
    Exercise_Event Key_Pointer(Pointer_Kind kind, std::optional<Point> onInstrument, bool doubleClick = false);
    // The bar moved elsewhere in the host's picture (by default under the exercise's panel).
    void Place_Bar(Rect area) { bar_.Place(area); }
    // A computer key went down or up (not a repeat): the panel key it stands for.
    Exercise_Event Keyboard_Down(Computer_Key key);
    Exercise_Event Keyboard_Up(Computer_Key key);
    // A command of the bar, or of a host's own key (Esc stops).
    Exercise_Event Run(Exercise_Command command);
    // The clock moved on by `ms`. Nothing runs once it has ended.
    Exercise_Event Advance(std::int64_t ms);
    // Time until the exercise's instrument has something to do; nothing once it has ended.
    std::optional<std::int64_t> Due_Ms() const;

    // Copies what the exercise's instrument drew since the last call into `frame`, `top`
    // rows down, and draws the bar when what it shows changed or the copy covered it. The
    // rectangles drawn on; everything the first time.
    std::vector<Rect> Draw_Into(Framebuffer& frame);
    // The two apart: the instrument's drawing alone, and the bar, drawn on `dc` when
    // `always` or when what it shows changed since last drawn; whether it drew.
    std::vector<Rect> Draw_Instrument(Framebuffer& frame) { return play_.Draw_Into(frame, top_); }
    bool Draw_Bar(Canvas& dc, bool always);

    // The results' CSV `existing` (empty: none yet) with this exercise's row added, its
    // header first when there was none. Once: after that, nothing (the row is taken).
    std::optional<std::string> Take_Result(const std::string& existing);
    bool Result_Taken() const { return resultTaken_; }

private:
    Exercise_Event Pressed(int key);

    Exercise_Play play_;
    Key_Press press_;
    Exercise_Bar bar_;
    int top_ = 0;
    std::string hint_;
    std::string drawnBar_;
    bool resultTaken_ = false;
};

}  // namespace m47::workbench
