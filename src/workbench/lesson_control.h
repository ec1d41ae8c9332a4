// A command of the lesson's bar (workbench/lesson_bar.h) carried out on the player of the
// lesson playing: play and pause, a step (pausing first), faster. Every host runs the bar's
// commands through this and says what came of it; Stop and Add caption are the host's own
// (it ends its replay, it records the caption).
#pragma once

#include "lesson/lesson_player.h"
#include "workbench/lesson_bar.h"

namespace m47::workbench {

struct Lesson_Control {
    enum class Outcome {
        None,          // no command for the player (None, Add_Caption)
        Paused,
        Resumed,
        Stepped,       // paused, and the next command run (or under way)
        Step_Refused,  // paused; the wait ahead is longer than a step may run
        Faster,        // the player's next speed
        Stop,          // the host ends the replay
    } outcome = Outcome::None;
    bool finished = false;  // the lesson ended with this command
};

Lesson_Control Control_Lesson(Lesson_Player& player, Lesson_Command command);

}  // namespace m47::workbench
