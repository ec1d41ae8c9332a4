/*
 * Translates a command of the lesson's bar into calls on the player and reports the outcome for
 * the host to announce. Stop is only reported and Add_Caption gives None; neither touches the
 * player.
 */
#include "workbench/lesson_control.h"

namespace m47::workbench {

Lesson_Control Control_Lesson(Lesson_Player& player, Lesson_Command command) {
    using Outcome = Lesson_Control::Outcome;
    Lesson_Control c;
    switch (command) {
        case Lesson_Command::Play_Pause:
            if (player.Paused()) {
                player.Resume();
                c.outcome = Outcome::Resumed;
            } else {
                player.Pause();
                c.outcome = Outcome::Paused;
            }
            break;
        case Lesson_Command::Step: {
            player.Pause();
            // Read before the step, so finished marks only the step that ended the lesson:
            // stepping a lesson already over leaves it false.
            const bool wasFinished = player.Finished();
            c.outcome = player.Step() == Lesson_Player::Step_Result::Refused ? Outcome::Step_Refused : Outcome::Stepped;
            c.finished = player.Finished() && !wasFinished;
            break;
        }
        case Lesson_Command::Faster:
            player.Faster();
            c.outcome = Outcome::Faster;
            break;
        case Lesson_Command::Stop: c.outcome = Outcome::Stop; break;
        case Lesson_Command::Add_Caption:
        case Lesson_Command::None: break;
    }
    return c;
}

}  // namespace m47::workbench
