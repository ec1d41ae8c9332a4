#include "app.h"

namespace m47::desktop {

bool App::Start_Exercise(const std::string& path) {
    try {
        exercise_ = std::make_unique<Exercise_Session>(path, host_.Client_Width(), host_.Client_Height(),
                                                       static_cast<std::int64_t>(std::time(nullptr)));
    } catch (const Script_Error& e) {
        std::fprintf(stderr, "m47qv: %s\n", Printable(e.message).c_str());
        Show_Notice("Cannot start the exercise: " + e.message, UNTIL_DISMISSED);
        return false;
    }
    exercisePress_.emplace(exercise_->Play().Session().Host());
    exerciseSaved_ = false;
    lastHint_.clear();
    drawnExercise_.clear();
    const Panel_Layout& layout = exercise_->Play().Session().In().panel.layout;
    exerciseBar_.Place(workbench::Exercise_Bar::Area(layout, MENU_BAR_HEIGHT));
    const Rect hint = exerciseBar_.Button(workbench::Exercise_Command::Hint);
    const Rect stop = exerciseBar_.Button(workbench::Exercise_Command::Stop);
    replayFrame_ = host_.Frame();
    exerciseClock_ = SDL_GetTicks64();
    presenter_.Mark_Stale();
    Trace("frame %d %d", frameSize_.width, frameSize_.height);
    Trace("exercise %s hint %d %d stop %d %d", path.c_str(), (hint.left + hint.right) / 2, (hint.top + hint.bottom) / 2,
          (stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2);
    return true;
}

workbench::Exercise_Status App::Exercise_Now() const {
    return exercise_ ? workbench::Exercise_Status_Of(exercise_->Play(), lastHint_) : workbench::Exercise_Status{};
}

void App::Start_Chosen_Exercise() {
    if (Other_Instrument() || recorder_ || !liveStarted_) return;
    std::string path;
    switch (Choose_Lesson_File(Lessons_Directory(), path)) {
        case Chooser_Result::Chosen: (void)Start_Exercise(path); break;
        case Chooser_Result::Cancelled: break;
        case Chooser_Result::Unavailable:
            Show_Notice("No file dialog (zenity); start an exercise with: m47qv --exercise FILE");
            break;
    }
}

void App::Run_Exercise() {
    const Uint64 now = SDL_GetTicks64();
    const Uint64 elapsed = std::min<Uint64>(now - exerciseClock_, SCHEDULER_HORIZON_MS);
    exerciseClock_ = now;
    Exercise_Play& play = exercise_->Play();
    const bool wasFinished = play.Run().Finished();
    if (play.Advance(static_cast<std::int64_t>(elapsed))) Trace("exercise goals met %zu", play.Run().Goals_Met());
    if (play.Run().Finished() && !wasFinished) Exercise_Finished();
}

void App::Exercise_Key(int key) {
    Exercise_Play& play = exercise_->Play();
    const bool wasFinished = play.Run().Finished();
    Trace("exercise key %d", key == KEY_ARROWS ? Instrument_Pressed_Arrow(play.Session().In()) : key);
    if (play.Key(key)) Trace("exercise goals met %zu", play.Run().Goals_Met());
    if (play.Run().Finished() && !wasFinished) Exercise_Finished();
}

void App::Run_Exercise_Command(workbench::Exercise_Command command) {
    switch (command) {
        case workbench::Exercise_Command::Hint:
            if (const auto hint = exercise_->Play().Run().Open_Hint()) {
                lastHint_ = *hint;
                Trace("exercise hint %s", Printable(*hint).c_str());
            }
            return;
        case workbench::Exercise_Command::Stop: End_Exercise(); return;
        case workbench::Exercise_Command::None: return;
    }
}

void App::Exercise_Finished() {
    const Exercise_Run& run = exercise_->Play().Run();
    Trace("exercise ended %zu of %zu", run.Goals_Met(), run.Of().goals.size());
    Save_Exercise_Result();
}

void App::Save_Exercise_Result() {
    if (exerciseSaved_) return;
    exerciseSaved_ = true;
    const std::string exe = host_.Executable_Path();
    const std::string path = exe.substr(0, exe.rfind('/')) + "/" + EXERCISE_RESULTS_FILE;
    // The rows so far (only a regular file's), the header when there are none, this row.
    std::vector<std::uint8_t> bytes(1024 * 1024);
    const long count = files_.Read(path, bytes);
    bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    std::string text(bytes.begin(), bytes.end());
    if (text.empty()) text = Exercise_Result_Header();
    if (text.back() != '\n') text += '\n';
    text += exercise_->Play().Run().Result_Row();
    std::string why;
    if (count >= static_cast<long>(1024 * 1024) ||
        !Write_Regular_File(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why)) {
        Show_Failure("The exercise's result was not saved: cannot write " + path + (why.empty() ? "" : ": " + why));
        return;
    }
    Trace("exercise result %s", path.c_str());
    Show_Notice("Result saved: " + Shown_Path(path), LONG_NOTICE_MS);
}

void App::End_Exercise() {
    Save_Exercise_Result();
    exercisePress_.reset();
    exercise_.reset();
    drawnExercise_.clear();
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
