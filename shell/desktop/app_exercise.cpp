/*
 * Runs an exercise on an instrument of its own, shown in place of the live one. A start builds the
 * session and a read-only process panel. From then on the elapsed real time is fed to the
 * exercise's desk, and what comes of it passes through one event handler, which saves the result
 * at the end and drops the session on a stop. The panel and frame members are those a replay uses,
 * so the two must not run together. Ending quits the app or restarts the live timers.
 */
#include "app.h"

namespace m47::desktop {

bool App::Start_Exercise(const std::string& path) {
    try {
        // A Script_Error thrown while the session is built leaves exercise_ as it was, since the
        // assignment is not reached.
        exercise_ = std::make_unique<Exercise_Session>(path, Client_Size{host_.Client_Width(), host_.Client_Height()},
                                                       MENU_BAR_HEIGHT, static_cast<std::int64_t>(std::time(nullptr)));
    } catch (const Script_Error& e) {
        std::fprintf(stderr, "m47qv: %s\n", Printable(e.message).c_str());
        Show_Notice("Cannot start the exercise: " + e.message, UNTIL_DISMISSED);
        return false;
    }
    const workbench::Exercise_Bar& bar = exercise_->Desk().Bar();
    const Rect hint = bar.Button(workbench::Exercise_Command::Hint);
    const Rect stop = bar.Button(workbench::Exercise_Command::Stop);
    exercise_->Play().Session().Keep_Cycles();
    replayProcess_.emplace(process_.Area());
    replayProcess_->Set_Read_Only(true, "exercise's");
    panelDirty_ = true;
    replayFrame_ = host_.Frame();
    // Counted from here, so the time spent loading is not played to the exercise.
    exerciseClock_ = SDL_GetTicks64();
    presenter_.Mark_Stale();
    Trace("frame %d %d", frameSize_.width, frameSize_.height);
    Trace("exercise %s hint %d %d stop %d %d", path.c_str(), (hint.left + hint.right) / 2, (hint.top + hint.bottom) / 2,
          (stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2);
    return true;
}

std::string App::Exercises_Directory() {
    // The exercises that come with the program lie beside its guide (docs/exercises in the
    // source tree, /usr/share/doc/m47qv/exercises installed); else where lessons are kept.
    const std::string shipped = guide_.substr(0, guide_.rfind('/') + 1) + "exercises";
    struct stat status {};
    // stat follows links, so a link to a folder counts; a missing path or a plain file falls back
    // to the lessons' folder.
    if (::stat(shipped.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return shipped;
    return Lessons_Directory();
}

void App::Start_Chosen_Exercise() {
    if (Other_Instrument() || recorder_ || !liveStarted_) return;
    std::string path;
    switch (Choose_M47_File(Chooser_Kind::Exercise, Exercises_Directory(), path)) {
        case Chooser_Result::Chosen: (void)Start_Exercise(path); break;
        case Chooser_Result::Cancelled: break;
        case Chooser_Result::Unavailable:
            Show_Notice("No file dialog (zenity); start an exercise with: m47qv --exercise FILE");
            break;
    }
}

void App::Run_Exercise() {
    const Uint64 now = SDL_GetTicks64();
    // At most the horizon is run in one go. The clock still moves to now, so after a gap of three
    // horizons two are dropped, not caught up later.
    const Uint64 elapsed = std::min<Uint64>(now - exerciseClock_, SCHEDULER_HORIZON_MS);
    exerciseClock_ = now;
    Exercise_Event(exercise_->Desk().Advance(static_cast<std::int64_t>(elapsed)));
    // A stop in the event has already freed the session and reset replayProcess_, both used below.
    if (!exercise_) return;
    const std::vector<Cycle_Sample> samples = exercise_->Play().Session().Take_Cycles();
    // Samples are added while the panel is hidden too, so the trend has them when it is shown.
    for (const Cycle_Sample& sample : samples) replayProcess_->Add_Sample(sample);
    if (processShown_ && (!samples.empty() || Process_Ramping(Shown_Process()))) panelDirty_ = true;
}

void App::Exercise_Event(const workbench::Exercise_Event& e) {
    if (e.key != 0) {
        const Instrument& in = exercise_->Desk().In();
        Trace("exercise key %d", e.key == KEY_ARROWS ? Instrument_Pressed_Arrow(in) : e.key);
    }
    if (e.goalMet) Trace("exercise goals met %zu", exercise_->Play().Run().Goals_Met());
    if (e.hint) Trace("exercise hint %s", Printable(*e.hint).c_str());
    if (e.box) {
        // The whole of what the bar has a line of room for; a key or a click closes it.
        help_ = exercise_->Desk().Box();
        Trace("help %s", help_->title.c_str());
        host_.Mark_Dirty();
    }
    if (e.ended) {
        const Exercise_Run& run = exercise_->Play().Run();
        Trace("exercise ended %zu of %zu", run.Goals_Met(), run.Of().goals.size());
        Save_Exercise_Result();
    }
    // Last, because it frees the session that the steps above read.
    if (e.stop) End_Exercise();
}

void App::Save_Exercise_Result() {
    if (exercise_->Desk().Result_Taken()) return;
    const std::string exe = host_.Executable_Path();
    const std::string path = exe.substr(0, exe.rfind('/')) + "/" + EXERCISE_RESULTS_FILE;
    // The rows so far (only a regular file's) and this one.
    const Exercise_Results before = Read_Exercise_Results(files_, path);
    const std::string text = *exercise_->Desk().Take_Result(before.text);
    std::string why;
    // Full results skip the write: the file stays as it is, why stays empty and the message ends
    // at the path.
    if (before.Full() ||
        !Write_Regular_File(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why)) {
        Show_Failure("The exercise's result was not saved: cannot write " + path + (why.empty() ? "" : ": " + why));
        return;
    }
    Trace("exercise result %s", path.c_str());
    Show_Notice("Result saved: " + Shown_Path(path), LONG_NOTICE_MS);
}

void App::End_Exercise() {
    // Before the reset, since the result is taken from the session's desk.
    Save_Exercise_Result();
    exercise_.reset();
    replayProcess_.reset();
    panelDirty_ = true;
    Trace("exercise stopped");
    if (!liveStarted_) {
        quit_ = true;  // --exercise: the app ends with its exercise
        return;
    }
    timers_.Start(SDL_GetTicks64());
    host_.Mark_Dirty();
    presenter_.Mark_Stale();
}

}  // namespace m47::desktop
