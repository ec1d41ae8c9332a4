/*
 * Plays lessons on a separate instrument and records new ones from the live one. A replay is built
 * from its file, driven by the elapsed real time, and steered by keys and bar buttons that meet in
 * Run_Lesson_Command; it stays on show after its last line until it is stopped. A recording writes
 * the starting setup at once, gathers commands in recorder_, and writes the lesson's text only
 * when it stops. Recording times are counted in the live instrument's periods, replay time in
 * SDL's milliseconds. The lesson's bar serves both.
 */
#include "app.h"
#include "workbench/lesson_control.h"

namespace m47::desktop {

std::string App::Lessons_Directory() {
    const std::string exe = host_.Executable_Path();
    // The program's own folder with lessons below it: /opt/x/m47qv gives /opt/x/lessons. The
    // folder is not made here; Record_From_Menu does that.
    return exe.substr(0, exe.rfind('/')) + "/lessons";
}

bool App::Start_Replay(const std::string& path, std::int64_t epoch) {
    try {
        // Only a negative epoch means now; 0 is a calendar start like any other.
        replay_ = std::make_unique<Replay>(path, host_.Client_Width(), host_.Client_Height(),
                                           epoch >= 0 ? epoch : static_cast<std::int64_t>(std::time(nullptr)),
                                           stdout);
    } catch (const Script_Error& e) {
        std::fprintf(stderr, "m47qv: %s\n", Printable(e.message).c_str());
        Show_Notice("Cannot play: " + e.message, UNTIL_DISMISSED);
        return false;
    }
    if (const int writes = replay_->Player().File_Writes(); writes > 0) {
        const std::string text = "This lesson asked to write " + std::to_string(writes) +
                                 (writes == 1 ? " file" : " files") + "; nothing was written";
        std::fprintf(stderr, "m47qv: %s: %s\n", Printable(replay_->Name()).c_str(), text.c_str());
        Show_Notice(text, LONG_NOTICE_MS);
    }
    replay_->Session().Keep_Cycles();
    Place_Lesson_Bar();
    // A fresh panel at the live panel's place; process_ keeps its own trend for when the replay
    // ends.
    replayProcess_.emplace(process_.Area());
    replayProcess_->Set_Read_Only(true);
    panelDirty_ = true;
    replayFrame_ = host_.Frame();
    replayClock_ = SDL_GetTicks64();
    presenter_.Mark_Stale();
    Trace("replay %s", path.c_str());
    return true;
}

void App::Run_Replay() {
    const Uint64 now = SDL_GetTicks64();
    // A long gap is cut to the horizon and the rest dropped, because the clock moves to now either
    // way.
    const Uint64 elapsed = std::min<Uint64>(now - replayClock_, SCHEDULER_HORIZON_MS);
    replayClock_ = now;
    Lesson_Player& player = replay_->Player();
    // Kept from before the advance, so that the end is handled once, on the call that reaches it,
    // and not on each later one while the finished lesson stays on show.
    const bool wasFinished = player.Finished();
    player.Advance(static_cast<std::int64_t>(elapsed));
    const std::vector<Cycle_Sample> samples = replay_->Session().Take_Cycles();
    for (const Cycle_Sample& sample : samples) replayProcess_->Add_Sample(sample);
    if (processShown_ && (!samples.empty() || Process_Ramping(Instrument_Process(replay_->Session().In())))) {
        panelDirty_ = true;
    }
    if (player.Finished() && !wasFinished) Replay_Finished();
}

void App::Replay_Finished() {
    const Lesson_Player& player = replay_->Player();
    Trace("replay ended");
    // An error returns before the quit test, so a --play run stays open with the failure on the
    // screen.
    if (!player.Error().empty()) {
        lessonFailed_ = true;
        Show_Failure("The lesson " + replay_->Name() + " stopped at " + player.Error());
        return;
    }
    // A lesson played from the menu cannot close the app: its quit counts only when no live
    // instrument was started.
    if (player.Quit() && !liveStarted_) quit_ = true;
}

void App::Replay_Key(SDL_Keycode sym, bool repeat) {
    const char* name = sym == SDLK_SPACE ? "Space" : sym == SDLK_n ? "N" : sym == SDLK_f ? "F"
                       : sym == SDLK_ESCAPE ? "Escape" : "";
    const workbench::Lesson_Answer a = lessonBar_.Key(name, Lesson_Now());
    // A held N goes on stepping. Repeats of the other keys are ignored, or a held Space would flip
    // between pause and resume.
    if (a.command == workbench::Lesson_Command::Step || !repeat) Run_Lesson_Command(a);
}

void App::Run_Lesson_Command(const workbench::Lesson_Answer& a) {
    using workbench::Lesson_Command;
    // Handled before the replay_ test, because a caption belongs to a recording of the live
    // instrument and needs no replay.
    if (a.command == Lesson_Command::Add_Caption) {
        Add_Caption(a.caption);
        return;
    }
    if (!replay_) return;
    using Outcome = workbench::Lesson_Control::Outcome;
    const Lesson_Player& player = replay_->Player();
    const workbench::Lesson_Control c = workbench::Control_Lesson(replay_->Player(), a.command);
    switch (c.outcome) {
        case Outcome::Paused:
        case Outcome::Resumed: Trace("replay %s", player.Paused() ? "paused" : "resumed"); break;
        case Outcome::Step_Refused:
            Show_Notice("N steps over waits of up to 24 hours; Space plays this one", LONG_NOTICE_MS);
            Trace("replay step refused at line %d", player.Line());
            break;
        case Outcome::Stepped: Trace("replay step to line %d", player.Line()); break;
        case Outcome::Faster: Trace("replay speed %d", player.Speed()); break;
        // Returns instead of breaking: End_Replay has freed the replay, so player dangles and
        // Replay_Finished would dereference a null replay_.
        case Outcome::Stop: End_Replay(); return;
        case Outcome::None: break;
    }
    // A step can reach the lesson's end here. Run_Replay would then find the player already
    // finished and see no change, so the end must be handled now.
    if (c.finished) Replay_Finished();
}

void App::Add_Caption(const std::string& text) {
    if (!recorder_ || text.empty()) return;
    Script_Command say;
    say.verb = Script_Verb::Say;
    say.text = text;
    say.count = 0;  // until the next caption
    // Stamped with the instrument's periods, the same count that the recording's start and its
    // final text use.
    recorder_->Command(say, in_.timers.periodsRun);
    Trace("caption added %s", Printable(text).c_str());
    Show_Notice("Caption added at " + Recording_Clock(), NOTICE_MS);
}

workbench::Recording_Status App::Recording_Now() const {
    // The seconds mean something only while recording is true; otherwise they count from an old or
    // zero start, so callers check the flag first.
    return workbench::Recording_Status{recorder_.has_value(),
                                       (in_.timers.periodsRun - recordStartPeriods_) / BLINK_PERIODS_PER_SECOND};
}

std::string App::Recording_Clock() const {
    const std::int64_t t = Recording_Now().seconds;
    char text[24];
    // Minutes are not carried into hours: 3725 seconds give 62:05.
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(t / 60), static_cast<long long>(t % 60));
    return text;
}

void App::Place_Lesson_Bar() {
    // The replay's layout wins while there is one, so replay_ must be set before this is called.
    const Panel_Layout& layout = replay_ ? replay_->Session().In().panel.layout : in_.panel.layout;
    lessonBar_.Place(workbench::Lesson_Bar::Area(layout, MENU_BAR_HEIGHT));
    const Rect add = lessonBar_.Button(workbench::Lesson_Command::Add_Caption);
    Trace("lesson bar %d %d %d %d add caption %d %d", lessonBar_.Placed().left, lessonBar_.Placed().top,
          lessonBar_.Placed().right, lessonBar_.Placed().bottom, (add.left + add.right) / 2, (add.top + add.bottom) / 2);
}

std::string App::Lesson_Bar_Signature() const {
    const workbench::Lesson_Status l = Lesson_Now();
    const workbench::Recording_Status r = Recording_Now();
    // Empty stands for no bar at all. Otherwise the text changes with whatever the bar shows:
    // while recording once a second, while a caption is edited with each change to the typed text.
    if (!l.shown && !r.recording) return {};
    return l.caption + '\n' + l.error + '\n' + std::to_string(l.line) + ' ' + std::to_string(l.speed) +
           (l.paused ? " p" : "") + (l.finished ? " f" : "") + (r.recording ? " rec " + std::to_string(r.seconds) : "") +
           (lessonBar_.Editing() ? " edit " + lessonBar_.Typed() : "");
}

void App::End_Replay() {
    replay_.reset();
    replayProcess_.reset();
    panelDirty_ = true;
    Trace("replay stopped");
    if (!liveStarted_) {
        quit_ = true;  // --play: the app ends with its lesson
        return;
    }
    // The instrument goes on from now, as if the replay's time had not passed.
    timers_.Start(SDL_GetTicks64());
    host_.Mark_Dirty();
    presenter_.Mark_Stale();
}

void App::Play_Chosen_Lesson() {
    if (replay_ || !liveStarted_) return;
    std::string path;
    switch (Choose_M47_File(Chooser_Kind::Lesson, Lessons_Directory(), path)) {
        case Chooser_Result::Chosen:
            // A lesson that asked to write files has already put up its own notice, which this one
            // would replace.
            if (Start_Replay(path, -1) && replay_->Player().File_Writes() == 0) Show_Notice("Playing " + replay_->Name());
            break;
        case Chooser_Result::Cancelled: break;
        case Chooser_Result::Unavailable:
            Show_Notice("No file dialog (zenity); play a lesson with: m47qv --play FILE");
            break;
    }
}

void App::Record_From_Menu() {
    std::error_code ec;
    // With ec a failure does not throw; it comes out in Start_Recording, when the setup cannot be
    // written into the missing folder.
    std::filesystem::create_directories(Lessons_Directory(), ec);
    Start_Recording(Lessons_Directory() + "/lesson-" + Utc_Now_For_File_Name() + ".m47", "from a running instrument");
}

void App::Start_Recording(const std::string& path, const char* from) {
    if (recorder_) {
        Show_Notice("Already recording " + recordPath_);
        return;
    }
    const std::filesystem::path lesson(path);
    // The setup takes the lesson's name and folder: lessons/a.m47 is paired with lessons/a.SET.
    const std::string setupName = lesson.stem().string() + ".SET";
    const std::string setupPath = (lesson.parent_path() / setupName).string();
    // Both files only where a regular file or nothing is (a FIFO would hold the app,
    // a device take the recording); the lesson is checked now, written at the stop.
    std::string why;
    if (!Regular_Or_Absent(path, why)) {
        Recording_Failed("Cannot record the lesson " + path + ": " + why);
        return;
    }
    // The setup is saved before the recorder exists, so a failed write leaves no recording
    // running. No instrument period runs between the two steps, so both describe the same moment.
    const auto bytes = Record_Bytes(in_.setup.UnitSetup);
    if (!Write_Regular_File(setupPath, bytes, why)) {
        Recording_Failed("Cannot record: cannot write " + setupPath + ": " + why);
        return;
    }
    recorder_.emplace(Start_Lesson_Recorder(
        in_, Recording_Origin{"m47qv", Utc_Now(), from, path, "m47qv --play " + lesson.filename().string(), startEpoch_}));
    recordPath_ = path;
    // The zero of the recording's clock; the live instrument's count itself keeps running on from
    // its own start.
    recordStartPeriods_ = in_.timers.periodsRun;
    Place_Lesson_Bar();
    Trace("recording %s", path.c_str());
    Show_Notice("Recording " + Shown_Path(path), LONG_NOTICE_MS);
}

void App::Stop_Recording() {
    if (!recorder_) return;
    const std::string text = recorder_->Text(in_.timers.periodsRun);
    std::string why;
    const bool written = Write_Regular_File(
        recordPath_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
    Trace("recorded %d presses in %s", recorder_->Presses(), recordPath_.c_str());
    if (written) {
        Show_Notice("Lesson saved: " + Shown_Path(recordPath_), LONG_NOTICE_MS);
    } else {
        Recording_Failed("The lesson was not saved: cannot write " + recordPath_ + ": " + why);
    }
    // Last, since the text and the count of presses come from the recorder. The recording ends
    // here whether or not the write succeeded.
    recorder_.reset();
}

void App::Recording_Failed(const std::string& text) {
    // Set for a failed start and a failed save alike, and kept after the notice is dismissed.
    recordingFailed_ = true;
    Trace("recording failed");
    Show_Failure(text);
}

}  // namespace m47::desktop
