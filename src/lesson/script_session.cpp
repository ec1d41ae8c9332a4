/*
 * Runs parsed commands one after another on a single instrument whose time moves only as the
 * script says. The constructor creates and paints the instrument, Run carries out a command, and
 * Close saves and ends it, at quit or when the caller asks. Cycles recorded while time advances
 * are drained through Write_Log, which feeds both the caller's kept samples and the open log.
 * Failures leave Run as exceptions; its false result means quit.
 */
#include "lesson/script_session.h"

#include <utility>

#include "raster/software_canvas.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/text.h"
#include "shell/training.h"

namespace m47 {

namespace {

// The display with its frame: the rectangle the panel draws the 16 characters in, and a
// margin of DISPLAY_MARGIN pixels round it.
Rect Display_Area(const Panel_Layout& l) {
    static constexpr int DISPLAY_MARGIN = 4;
    return Rect{l.DisplayLeft - DISPLAY_MARGIN, l.DisplayTop - DISPLAY_MARGIN,
                l.DisplayLeft + l.DisplayWidth + DISPLAY_MARGIN, l.DisplayTop + l.DisplayHeight + DISPLAY_MARGIN};
}

void Print(std::FILE* out, const std::string& line) {
    if (out != nullptr) std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

std::string Say_Line(const std::string& text) { return "say \"" + Printable(text) + "\""; }

Script_Session::Script_Session(File_System& files, std::string directory, int w, int h, std::int64_t epochSeconds)
    : host_(in_, std::move(directory), w, h, epochSeconds), files_(files) {
    // Painting follows creation at once because the host's key windows exist only after the first
    // paint; from then on a press draws the key down and up before its command.
    Instrument_Create(host_, in_, files_);
    Instrument_Paint(host_, in_, w, h);
}

void Script_Session::Advance_Ms(std::int64_t ms) {
    Instrument_Advance(host_, in_, ms);
    if (Instrument_Recording(in_)) Write_Log();
}

void Script_Session::Write_Log() {
    const std::vector<Cycle_Sample> samples = Instrument_Take_Cycles(in_);
    if (keepCycles_) {
        kept_.insert(kept_.end(), samples.begin(), samples.end());
        // Only the newest RECORDER_PENDING_MAX cycles stay; older ones fall off the front if the
        // caller does not take them in time.
        if (kept_.size() > RECORDER_PENDING_MAX) kept_.erase(kept_.begin(), kept_.end() - RECORDER_PENDING_MAX);
    }
    // The samples were kept above, so a failed write does not cost the caller its copy. The log is
    // dropped before the throw, so later cycles do not try it again.
    if (log_ && !log_->Write(samples)) {
        log_.reset();
        throw Script_Error{"cannot write the log"};
    }
}

void Script_Session::Keep_Cycles() {
    // The flag outlasts the script's log lines: "log off" sets recording to this value instead of
    // plainly to false.
    keepCycles_ = true;
    Instrument_Record_Cycles(in_, true);
}

std::vector<Cycle_Sample> Script_Session::Take_Cycles() { return std::exchange(kept_, {}); }

bool Script_Session::May_Write_File(const Script_Command& c) {
    // Skipping is tested first, so a replay passes over these lines even when it has no output,
    // where a plain run would throw.
    if (skipFileLines_) {
        ++skippedFileLines_;
        return false;
    }
    if (output_ == nullptr) {
        throw Script_Error{std::string(c.verb == Script_Verb::Png ? "png" : "log") +
                           " writes files only into a directory given with --out DIR"};
    }
    return true;
}

bool Script_Session::Run(const Script_Command& c, std::FILE* out) {
    switch (c.verb) {
        case Script_Verb::Press: host_.Click_Key(c.key); break;
        case Script_Verb::Tick:
            // Each second goes through Advance_Ms by itself, so the log is fed as time passes and
            // a failed write stops the run at that second, not after the whole count.
            for (std::int64_t i = 0; i < c.count; ++i) Advance_Ms(TIMER_SECOND_MS);
            break;
        case Script_Verb::Blink:
            for (std::int64_t i = 0; i < c.count; ++i) Advance_Ms(TIMER_BLINK_MS);
            break;
        case Script_Verb::Show: Print(out, Instrument_Show_Line(in_)); break;
        case Script_Verb::State: Print(out, Instrument_State_Line(in_)); break;
        case Script_Verb::Say: Print(out, Say_Line(c.text)); break;
        case Script_Verb::Png: {
            if (!May_Write_File(c)) break;
            const Framebuffer picture =
                c.displayOnly ? Crop(host_.Frame(), Display_Area(in_.panel.layout)) : host_.Frame();
            std::string why;
            if (!output_->Write_Picture(c.text, picture, why)) {
                throw Script_Error{"cannot write " + Quoted(c.text) + ": " + why};
            }
            break;
        }
        case Script_Verb::Quit: Close(); return false;
        case Script_Verb::Expect:
            // Script_Check_Failed derives from Script_Error, so a caller that tells the two apart
            // must catch it first. The inner braces fill that base.
            if (const auto failure = Check_Failure(in_, c.checks.front())) throw Script_Check_Failed{{*failure}};
            break;
        // An exercise's goals, hints and time: what an exercise (lesson/exercise.h) reads
        // from its file; a plain run passes over them.
        case Script_Verb::Goal:
        case Script_Verb::Hint:
        case Script_Verb::Limit: break;
        case Script_Verb::Process:
            if (!Instrument_Set_Process(in_, c.channel, c.quantity, c.value, c.rampSeconds)) {
                throw Script_Error{"bad value " + Quoted(std::to_string(c.value))};
            }
            break;
        case Script_Verb::Preset:
            if (!Instrument_Process_Preset(in_, c.channel, c.text)) throw Script_Error{"unknown preset " + Quoted(c.text)};
            break;
        case Script_Verb::Fault: (void)Instrument_Set_Fault(in_, c.channel, c.fault); break;
        case Script_Verb::Log:
            if (c.logOff) {
                // Cycles still pending belong to the log being closed, so they are written before
                // it is reset.
                Write_Log();
                log_.reset();
                Instrument_Record_Cycles(in_, keepCycles_);
            } else if (May_Write_File(c)) {
                // Draining first puts earlier cycles into the old log, if one is open, and keeps
                // them out of the new file.
                Write_Log();
                log_.reset();
                std::string why;
                log_ = output_->Start_Log(c.text, why);
                if (!log_) throw Script_Error{"cannot write " + Quoted(c.text) + ": " + why};
                Instrument_Record_Cycles(in_, true);
            }
            break;
    }
    // Flushed after each command, so what it printed is out before the next one starts.
    if (out != nullptr) std::fflush(out);
    return true;
}

void Script_Session::Close() {
    if (closed_) return;
    // Set before the work begins, so a Close after quit, or after one that threw midway, does
    // nothing.
    closed_ = true;
    Window_Placement placement;
    placement.normalPosition = Rect{0, 0, host_.Client_Width(), host_.Client_Height()};
    Instrument_Close(host_, in_, files_, placement, true);
    // The last cycles to the log; a write that fails now has nothing left to stop.
    const std::vector<Cycle_Sample> samples = Instrument_Take_Cycles(in_);
    if (log_) (void)log_->Write(samples);
    log_.reset();
}

}  // namespace m47
