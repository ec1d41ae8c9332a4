/*
 * Switches a host's two pictures between the live instrument and the one a lesson or an exercise
 * runs on, and routes input, cycles and commands to match. Play and Start_Exercise build the
 * replacement whole, end what ran before and pass it to Show_Other; End_Lesson and End_Exercise go
 * back through Back_To_Live. The panel, process and instrument shown are all chosen by Other(), so
 * replay_ and exercise_ must change before the picture is arranged anew. Compose redraws by
 * recomposeAll_ and Draw_Bench by benchStale_, flags that the other methods set.
 */
#include "workbench/workbench.h"

#include <algorithm>
#include <utility>

#include "shell/training.h"
#include "sim/recorder.h"

namespace m47::workbench {

namespace {

constexpr std::uint32_t PICTURE_BACKGROUND = 0x808080;  // the panel's window colour, between pieces

}  // namespace

Workbench::Workbench(Client_Size natural)
    : natural_(natural), panel_(Rect{0, 0, PROCESS_PANEL_WIDTH, natural.height}) {
    arranged_.size = natural;
}

// ---- the picture ---------------------------------------------------------------------------

void Workbench::Arrange(const Panel_State& panel, Arrangement arrangement) {
    panel_state_ = panel;
    arrangement_ = arrangement;
    arrangedOnce_ = true;
    Rearrange();
}

// Reads replay_ and exercise_ for the bar's height, so callers set or reset them first; with
// neither, the height is 0. Clearing drawnBar_ matters because a shown lesson's signature always
// holds line breaks and so never equals the empty string, which makes the next Compose draw the
// bar at its new place.
void Workbench::Rearrange() {
    const int bar = replay_     ? Lesson_Bar::Area(panel_state_.layout, 0).Height()
                    : exercise_ ? Exercise_Bar::Area(panel_state_.layout, 0).Height()
                                : 0;
    arranged_ = Arrange_Picture(arrangement_, panel_state_, natural_, bar);
    bar_.Place(arranged_.lessonBar);
    if (exercise_) exercise_->Place_Bar(arranged_.lessonBar);
    recomposeAll_ = true;
    drawnBar_.clear();
}

// The instrument's pieces go in first and the bar last, since Arrange_Into may paint over the
// bar's rectangle. With a lesson or an exercise running, the live frame and its `drawn` list are
// ignored.
std::vector<Rect> Workbench::Compose(const Framebuffer& live, const std::vector<Rect>& drawn) {
    std::vector<Rect> source = drawn;
    const Framebuffer* from = &live;
    if (replay_) {
        source = replay_->Draw_Into(replayFrame_, 0);
        from = &replayFrame_;
    } else if (exercise_) {
        source = exercise_->Draw_Instrument(replayFrame_);
        from = &replayFrame_;
    }
    // After a new arrangement the changed rectangles alone would leave old pixels elsewhere, so
    // the whole source frame counts as changed, once.
    if (recomposeAll_) source.assign(1, Rect{0, 0, from->width, from->height});
    recomposeAll_ = false;
    std::vector<Rect> changed = Arrange_Into(arranged_, *from, source, picture_, PICTURE_BACKGROUND);
    if (replay_) {
        const std::string signature = Bar_Signature();
        const Rect& bar = bar_.Placed();
        const bool covered = std::any_of(changed.begin(), changed.end(), [&](const Rect& r) { return r.Overlaps(bar); });
        // The bar is drawn again for either of two reasons: the pieces just copied overlap it, or
        // its own content changed while the instrument's picture stood still.
        if (covered || signature != drawnBar_) {
            drawnBar_ = signature;
            Software_Canvas dc(picture_, Embedded_Pictures());
            bar_.Draw(dc, Lesson_Now(), Recording_Status{});
            changed.push_back(bar);
        }
    } else if (exercise_) {
        const Rect& bar = exercise_->Bar().Placed();
        const bool covered = std::any_of(changed.begin(), changed.end(), [&](const Rect& r) { return r.Overlaps(bar); });
        Software_Canvas dc(picture_, Embedded_Pictures());
        if (exercise_->Draw_Bar(dc, covered)) changed.push_back(bar);
    }
    return changed;
}

Workbench::Picture_Answer Workbench::Picture_Pointer(const Pointer_Input& input, bool doubleClick) {
    Picture_Answer a;
    if (replay_) {
        a.lesson = bar_.Pointer(input, Lesson_Now(), Recording_Status{});
        return a;
    }
    if (exercise_) {
        a.exercise = exercise_->Bar_Pointer(input);
        if (!a.exercise.taken) {
            // The bar reads the pointer in the picture's coordinates, but the keys lie on the
            // instrument, so the point is mapped back through the arrangement first.
            a.exercise = exercise_->Key_Pointer(input.kind, Arranged_To_Instrument(arranged_, input.at), doubleClick);
        }
        a.exercise.taken = true;  // the live instrument takes nothing meanwhile
        return a;
    }
    a.instrument = Arranged_To_Instrument(arranged_, input.at);
    return a;
}

// A string that differs whenever the compared parts of the lesson's status do: pausing, for
// example, appends " p", which no longer matches drawnBar_ and so gets the bar redrawn.
std::string Workbench::Bar_Signature() const {
    const Lesson_Status l = Lesson_Now();
    if (!l.shown) return {};
    return l.caption + '\n' + l.error + '\n' + std::to_string(l.line) + ' ' + std::to_string(l.speed) +
           (l.paused ? " p" : "") + (l.finished ? " f" : "");
}

// ---- the Process panel -------------------------------------------------------------------

const Script_Session* Workbench::Other() const {
    // At most one of the two is set, because Play ends an exercise and Start_Exercise ends a
    // lesson. Whenever this is not null outside those switches, replayPanel_ holds a panel, which
    // Shown_Panel relies on when it dereferences it.
    return replay_ ? &replay_->Session() : exercise_ ? &exercise_->Play().Session() : nullptr;
}

const Instrument& Workbench::Shown_Instrument(const Instrument& live) const {
    return Other() ? Other()->In() : live;
}

const Process_State& Workbench::Shown_Process(const Instrument& live) const {
    return Instrument_Process(Shown_Instrument(live));
}

Panel_Answer Workbench::Bench_Pointer(const Pointer_Input& input, const Instrument& live) {
    const Panel_Answer a = Shown_Panel().Pointer(input, Shown_Process(live));
    if (a.redraw) benchStale_ = true;
    return a;
}

Panel_Answer Workbench::Bench_Key(std::string_view name, const Instrument& live) {
    const Panel_Answer a = Shown_Panel().Key(name, Shown_Process(live));
    if (a.redraw) benchStale_ = true;
    return a;
}

Panel_Answer Workbench::Bench_Text(std::string_view typed, const Instrument& live) {
    const Panel_Answer a = Shown_Panel().Text(typed, Shown_Process(live));
    if (a.redraw) benchStale_ = true;
    return a;
}

std::string Workbench::Apply(Instrument& live, const Panel_Action& a) {
    if (a.kind == Panel_Action_Kind::None) return {};
    benchStale_ = true;
    // Tested before Other(), so that a refusal still gives its reason while a lesson or an
    // exercise is shown.
    if (a.kind == Panel_Action_Kind::Refused) return a.reason;
    if (Other()) return {};
    return Apply_Panel_Action(live, a) == Panel_Applied::Out_Of_Range ? std::string("Out of range") : std::string();
}

bool Workbench::Draw_Bench(const Instrument& live) {
    // A ramping process changes its values without any input or cycle to mark the panel, so it is
    // drawn at every call until the ramp ends.
    if (Process_Ramping(Shown_Process(live))) benchStale_ = true;
    if (!benchStale_ && bench_.width == Bench_Size().width) return false;
    if (bench_.width != Bench_Size().width || bench_.height != Bench_Size().height) {
        bench_ = Framebuffer(Bench_Size().width, Bench_Size().height, 0);
    }
    Software_Canvas dc(bench_, Embedded_Pictures());
    Shown_Panel().Draw(dc, Shown_Process(live));
    benchStale_ = false;
    return true;
}

// ---- cycles and the log ------------------------------------------------------------------

void Workbench::Take_Cycles(Instrument& live) {
    const std::vector<Cycle_Sample> samples = Instrument_Take_Cycles(live);
    if (samples.empty()) return;
    for (const Cycle_Sample& s : samples) {
        panel_.Add_Sample(s);
        if (log_) *log_ += Cycle_Log_Row(s);
    }
    if (!Other()) benchStale_ = true;
}

void Workbench::Start_Log() {
    // A second start while a log runs keeps the rows gathered so far.
    if (!log_) log_ = Cycle_Log_Header();
}

std::string Workbench::Stop_Log(Instrument& live) {
    if (!log_) return {};
    // Collects the cycles still waiting in the instrument, which would otherwise be missing from
    // the end of the text.
    Take_Cycles(live);
    std::string text = std::move(*log_);
    // A moved-from string still leaves the optional engaged; without the reset Logging() would
    // stay true.
    log_.reset();
    return text;
}

Framebuffer Workbench::Trend_Picture() const {
    const Trend& trend = Shown_Panel().Trend();
    const Rect area = trend.Area();
    // A trend of 300 by 200 gives a frame of 600 by 400; an empty area still gives one of 2 by 2.
    Framebuffer frame(2 * std::max(area.Width(), 1), 2 * std::max(area.Height(), 1), 0);
    Software_Canvas dc(frame, Embedded_Pictures());
    trend.Draw(dc, Rect{0, 0, frame.width, frame.height});
    return frame;
}

// ---- lessons -----------------------------------------------------------------------------

void Workbench::Play(const Lesson_File& lesson, std::int64_t epochSeconds) {
    auto files = std::make_unique<Memory_Files>();
    // Made whole before anything changes: a bad line leaves the lesson before as it was.
    auto replay = std::make_unique<Lesson_Replay>(*files, lesson, REPLAY_DIRECTORY, natural_.width, natural_.height,
                                                  epochSeconds, nullptr);
    End_Exercise();
    // The old replay goes before lessonFiles_ is replaced below, since it was built on a reference
    // to those files.
    replay_.reset();
    replay_ = std::move(replay);
    lessonFiles_ = std::move(files);
    Show_Other(replay_->Session(), "lesson's");
}

void Workbench::Show_Other(Script_Session& session, std::string_view whose) {
    // Asks the session to keep its cycles, which Advance_Lesson and Advance_Exercise then take for
    // the panel made here. That panel is new each time, so its trend starts empty.
    session.Keep_Cycles();
    replayFrame_ = Framebuffer(natural_.width, natural_.height, PICTURE_BACKGROUND);
    replayPanel_.emplace(panel_.Area());
    replayPanel_->Set_Read_Only(true, whose);
    benchStale_ = true;
    // Before the host's first Arrange there is no panel layout to arrange by; a full recomposition
    // is all that can be asked for then.
    if (arrangedOnce_) {
        Rearrange();
    } else {
        recomposeAll_ = true;
    }
}

void Workbench::Back_To_Live() {
    replayPanel_.reset();
    benchStale_ = true;
    if (arrangedOnce_) {
        Rearrange();
    } else {
        recomposeAll_ = true;
    }
}

void Workbench::Advance_Lesson(std::int64_t wallMs) {
    if (!replay_) return;
    replay_->Player().Advance(wallMs);
    const std::vector<Cycle_Sample> samples = replay_->Session().Take_Cycles();
    for (const Cycle_Sample& s : samples) replayPanel_->Add_Sample(s);
    if (!samples.empty()) benchStale_ = true;
}

std::optional<std::int64_t> Workbench::Lesson_Due_Ms() const {
    return replay_ ? replay_->Player().Next_Due_Ms() : std::nullopt;
}

Lesson_Status Workbench::Lesson_Now() const {
    return replay_ ? Lesson_Status_Of(replay_->Player(), replay_->Name()) : Lesson_Status{};
}

std::string Workbench::Run_Lesson(Lesson_Command command) {
    if (!replay_) return {};
    Lesson_Player& player = replay_->Player();
    switch (command) {
        case Lesson_Command::Play_Pause:
            if (player.Paused()) {
                player.Resume();
            } else {
                player.Pause();
            }
            return {};
        case Lesson_Command::Step:
            // Pausing comes first, so a refused step also leaves the lesson paused, and Space then
            // resumes it as the notice says.
            player.Pause();
            if (player.Step() == Lesson_Player::Step_Result::Refused) {
                return "N steps over waits of up to 24 hours; Space plays this one";
            }
            return {};
        case Lesson_Command::Faster: player.Faster(); return {};
        case Lesson_Command::Stop: End_Lesson(); return {};
        case Lesson_Command::Add_Caption:
        case Lesson_Command::None: return {};
    }
    return {};
}

void Workbench::End_Lesson() {
    if (!replay_) return;
    replay_.reset();
    lessonFiles_.reset();
    Back_To_Live();
}

// ---- exercises ---------------------------------------------------------------------------

void Workbench::Start_Exercise(const Lesson_File& file, std::int64_t epochSeconds) {
    auto files = std::make_unique<Memory_Files>();
    // Made whole before anything changes: a bad line leaves what ran before as it was.
    auto desk = std::make_unique<Exercise_Desk>(*files, EXERCISE_DIRECTORY, file, natural_, 0, epochSeconds);
    // Does nothing unless a lesson plays; an exercise already running is replaced by the lines
    // below, the desk again before its files.
    End_Lesson();
    exercise_.reset();
    exercise_ = std::move(desk);
    exerciseFiles_ = std::move(files);
    Show_Other(exercise_->Play().Session(), "exercise's");
}

Exercise_Event Workbench::Advance_Exercise(std::int64_t ms) {
    if (!exercise_) return {};
    const Exercise_Event e = exercise_->Advance(ms);
    const std::vector<Cycle_Sample> samples = exercise_->Play().Session().Take_Cycles();
    for (const Cycle_Sample& s : samples) replayPanel_->Add_Sample(s);
    if (!samples.empty()) benchStale_ = true;
    return e;
}

void Workbench::End_Exercise() {
    if (!exercise_) return;
    exercise_.reset();
    exerciseFiles_.reset();
    Back_To_Live();
}

}  // namespace m47::workbench
