// The exercise's bar under the instrument's panel, in every host: the task, the goals with
// a tick on each one met, the time left, the hint last opened or the result, and the
// buttons Hint and Stop (Close once it has ended).
//
// The bar holds no exercise: the host says how it stands (Exercise_Status, from
// Exercise_Status_Of) and carries out the command an answer names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boundary/canvas.h"
#include "boundary/types.h"
#include "lesson/exercise.h"
#include "panel/layout.h"
#include "workbench/input.h"

namespace m47::workbench {

struct Exercise_Goal_Status {
    std::string text;  // UTF-8
    bool met = false;
};

struct Exercise_Status {
    bool shown = false;
    std::string name;
    std::string task;                          // the scene's say (UTF-8)
    std::vector<Exercise_Goal_Status> goals;
    std::optional<std::int64_t> secondsLeft;   // nothing: no time limit
    std::int64_t seconds = 0;                  // taken so far
    std::string hint;                          // the hint opened last (UTF-8)
    bool hintsLeft = false;
    bool finished = false;
    bool timeUp = false;
};

Exercise_Status Exercise_Status_Of(const Exercise_Play& play, const std::string& lastHint);

enum class Exercise_Command { None, Hint, Stop };

struct Exercise_Answer {
    bool taken = false;
    Exercise_Command command = Exercise_Command::None;
};

class Exercise_Bar {
public:
    static constexpr int GOAL_LINES = 2;  // goals shown at once; those not met come first

    // The bar's rectangle under the panel of `layout`, `top` rows down the host's picture.
    static Rect Area(const Panel_Layout& layout, int top);
    void Place(Rect area) { area_ = area; }
    const Rect& Placed() const { return area_; }
    Rect Button(Exercise_Command command) const;

    void Draw(Canvas& dc, const Exercise_Status& status) const;
    // A press on Hint or Stop gives its command; a press elsewhere on the bar is taken.
    Exercise_Answer Pointer(const Pointer_Input& input, const Exercise_Status& status) const;

    // The lines the bar shows, for a host to learn when to draw it again and for tests.
    static std::vector<std::string> Lines(const Exercise_Status& status);

private:
    Rect area_;
};

}  // namespace m47::workbench
