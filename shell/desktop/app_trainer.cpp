/*
 * Carries out what the trainer asks for: changes to the process the instrument measures, the CSV
 * log, the guide and the saved trend. A key goes to the shown Process panel, whose answer carries
 * an action; Apply sets that action on the instrument and passes it to the recorder when it was
 * accepted. The log and the trend are written to the executable's folder under a name with the UTC
 * time. Outcomes go to the trace and mostly to a notice too, and panelDirty_ asks the next present
 * to draw the panel again.
 */
#include "app.h"
#include "workbench/workbench.h"

namespace m47::desktop {

// Only the frame's width changes, by the panel's width, and the window keeps its whole-number
// scale. With an old frame 800 wide in a window 1700 wide the factor is 1700 / 800 = 2, so the new
// frame is shown at twice its size.
void App::Toggle_Process_Panel() {
    const Client_Size old = frameSize_;
    processShown_ = !processShown_;
    frameSize_ = Client_Size{natural_.width + (processShown_ ? workbench::PROCESS_PANEL_WIDTH : 0), old.height};
    Trace("frame %d %d", frameSize_.width, frameSize_.height);
    const Client_Size now = Window_Size();
    // The window still has its old size here, so it is measured against the old frame. A window
    // smaller than the frame divides to 0, which is raised to 1.
    const int factor = std::max(1, now.width / std::max(old.width, 1));
    const Client_Size wanted{frameSize_.width * factor, frameSize_.height * factor};
    const Client_Size largest = Largest_Client_Size(window_);
    Resize_To(Fits_Within(wanted, largest) ? wanted : Fitted_Window_Size(frameSize_, largest));
    panelDirty_ = true;
    host_.Mark_Dirty();
}

// Tells the caller whether the panel took the key. Editing and movement keys go to the panel by
// name, the characters of a number as text; a key that is neither is not passed on.
bool App::Process_Key(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const bool shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    const char* name = nullptr;
    switch (sym) {
        case SDLK_TAB: name = shift ? "Shift+Tab" : "Tab"; break;
        case SDLK_LEFT: name = shift ? "Shift+Left" : "Left"; break;
        case SDLK_RIGHT: name = shift ? "Shift+Right" : "Right"; break;
        case SDLK_HOME: name = shift ? "Shift+Home" : "Home"; break;
        case SDLK_END: name = shift ? "Shift+End" : "End"; break;
        case SDLK_PAGEUP: name = "PageUp"; break;
        case SDLK_PAGEDOWN: name = "PageDown"; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: name = "Enter"; break;
        case SDLK_SPACE: name = "Space"; break;
        case SDLK_BACKSPACE: name = "Backspace"; break;
        case SDLK_DELETE: name = "Delete"; break;
        case SDLK_ESCAPE: name = "Escape"; break;
        // A plain A leaves the name null and matches no character below, so it does not reach the
        // panel.
        case SDLK_a: name = ctrl ? "Ctrl+A" : nullptr; break;
        default: break;
    }
    workbench::Process_Panel& panel = Shown_Process_Panel();
    workbench::Panel_Answer a;
    if (name != nullptr) {
        a = panel.Key(name, Shown_Process());
    } else if (!ctrl) {
        // The characters of a number, from the main keys and the keypad.
        char c = 0;
        if (sym >= SDLK_0 && sym <= SDLK_9) c = static_cast<char>('0' + (sym - SDLK_0));
        // SDL numbers the keypad keys 1 to 9 in a row with 0 after them, so 0 needs a test of its
        // own; on the main keys 0 comes first.
        if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) c = static_cast<char>('1' + (sym - SDLK_KP_1));
        if (sym == SDLK_KP_0) c = '0';
        if (sym == SDLK_PERIOD || sym == SDLK_KP_PERIOD) c = '.';
        if (sym == SDLK_e) c = 'e';
        if (sym == SDLK_MINUS || sym == SDLK_KP_MINUS) c = '-';
        // The key symbol does not reflect Shift, so a plus typed as Shift and the equals key
        // arrives as equals.
        if (sym == SDLK_PLUS || sym == SDLK_KP_PLUS || (sym == SDLK_EQUALS && shift)) c = '+';
        if (c != 0) a = panel.Text(std::string(1, c), Shown_Process());
    }
    if (a.redraw) panelDirty_ = true;
    // During a replay the panel may still redraw, but its action is dropped, so a key cannot alter
    // the instrument; the key still counts as taken.
    if (a.taken && !replay_) {
        Apply(a.action);
        Trace("focus %s", panel.Focused_Name().c_str());
    }
    return a.taken;
}

// None, Span and Refused return early and so are not recorded. The other kinds change the
// instrument, which may refuse them through ok.
void App::Apply(const workbench::Panel_Action& a) {
    using workbench::Panel_Action_Kind;
    bool ok = true;
    switch (a.kind) {
        case Panel_Action_Kind::None: return;
        case Panel_Action_Kind::Span: panelDirty_ = true; return;
        case Panel_Action_Kind::Refused:
            Trace("process refused: %s", a.reason.c_str());
            Show_Notice(a.reason);
            panelDirty_ = true;
            return;
        case Panel_Action_Kind::Resistivity:
        case Panel_Action_Kind::Conductivity:
        case Panel_Action_Kind::Temperature: {
            // The quantity comes from the same conversion the recorder uses below, so what is set
            // and what is recorded agree.
            const Script_Command c = Script_Command_Of(a);
            ok = Instrument_Set_Process(in_, a.channel, c.quantity, a.value, a.rampSeconds);
            Trace("process %c %s %g ramp %g %s", 'A' + a.channel, std::string(Process_Quantity_Number(c.quantity).name).c_str(),
                  a.value, a.rampSeconds, ok ? "ok" : "refused");
            break;
        }
        case Panel_Action_Kind::Preset:
            ok = Instrument_Process_Preset(in_, a.channel, a.preset);
            Trace("process %c preset %s", 'A' + a.channel, a.preset.c_str());
            break;
        case Panel_Action_Kind::Fault:
            ok = Instrument_Set_Fault(in_, a.channel, a.fault);
            Trace("fault %c %s", 'A' + a.channel, std::string(Process_Fault_Name(a.fault)).c_str());
            break;
    }
    if (!ok) Show_Notice("Out of range");
    // Only a command the instrument accepted is recorded, stamped with the count of periods run so
    // far.
    if (ok && recorder_) recorder_->Command(Script_Command_Of(a), in_.timers.periodsRun);
    panelDirty_ = true;
}

Script_Command App::Script_Command_Of(const workbench::Panel_Action& a) { return workbench::Script_Command_Of(a); }

void App::Toggle_Log() {
    if (log_.Is_Open()) {
        // Taken while the log is still open, so that cycles waiting until now can reach the file.
        Take_Cycles();
        Trace("log stopped %s", log_.Path().c_str());
        // Copied before the close, because the notice needs the path afterwards.
        const std::string path = log_.Path();
        log_.Close();
        Show_Notice("CSV log stopped: " + Shown_Path(path), LONG_NOTICE_MS);
        return;
    }
    const std::string exe = host_.Executable_Path();
    // The + 1 keeps the slash: "/opt/x/app" gives "/opt/x/". With no slash, npos + 1 wraps to 0
    // and the file goes to the current directory.
    const std::string path = exe.substr(0, exe.rfind('/') + 1) + "m47qv-log-" + Utc_Now_For_File_Name() + ".csv";
    // Cycles before the start are the trend's only.
    Take_Cycles();
    if (!log_.Open(path)) {
        Trace("log failed %s", path.c_str());
        Show_Failure("The CSV log cannot be written: " + Shown_Path(path));
        return;
    }
    Trace("log started %s", path.c_str());
    Show_Notice("CSV log started: " + Shown_Path(path), LONG_NOTICE_MS);
}

void App::Open_Guide() {
    struct stat status;
    // Checked first, so that a missing guide gets its own message; a directory of that name counts
    // as missing too.
    if (::stat(guide_.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        Trace("guide missing %s", guide_.c_str());
        Show_Notice("No user guide at " + guide_, LONG_NOTICE_MS);
        return;
    }
    switch (Open_Document(guide_)) {
        case Open_Result::Opened: Trace("guide opened %s", guide_.c_str()); break;
        // Both failures show the path, so that the user can open the guide by hand; only the trace
        // tells them apart.
        case Open_Result::No_Opener:
            Trace("guide without xdg-open %s", guide_.c_str());
            Show_Notice("User guide: " + guide_, LONG_NOTICE_MS);
            break;
        case Open_Result::Failed:
            Trace("guide not opened %s", guide_.c_str());
            Show_Notice("User guide: " + guide_, LONG_NOTICE_MS);
            break;
    }
}

void App::Open_Files_Folder() {
    const std::string exe = host_.Executable_Path();
    const std::string folder = exe.substr(0, exe.rfind('/'));
    if (Open_Document(folder) == Open_Result::Opened) {
        Trace("folder opened %s", folder.c_str());
        return;
    }
    Trace("folder not opened %s", folder.c_str());
    Show_Notice("Files folder: " + Shown_Path(folder), LONG_NOTICE_MS);
}

void App::Save_Trend(bool picture) {
    const workbench::Trend& trend = Shown_Process_Panel().Trend();
    std::vector<std::uint8_t> bytes;
    if (picture) {
        const Rect area = trend.Area();
        // The trend is drawn anew at twice its size on the panel: an area of 300 by 120 gives a
        // picture of 600 by 240. An empty area still gives 2 by 2 pixels.
        Framebuffer frame(2 * std::max(area.Width(), 1), 2 * std::max(area.Height(), 1), 0);
        Software_Canvas dc(frame, Embedded_Pictures());
        trend.Draw(dc, Rect{0, 0, frame.width, frame.height});
        bytes = Encode_Png(frame);
    } else {
        const std::string text = trend.Csv();
        bytes.assign(text.begin(), text.end());
    }
    const std::string exe = host_.Executable_Path();
    const std::string path = exe.substr(0, exe.rfind('/') + 1) + "m47qv-trend-" + Utc_Now_For_File_Name() +
                             (picture ? ".png" : ".csv");
    // Empty bytes end the test below before the write is tried, so this text then stands as the
    // reason; otherwise the write is handed the string for its own.
    std::string why = "the picture cannot be encoded";
    if (bytes.empty() || !Write_Regular_File(path, bytes, why)) {
        Trace("trend not saved %s", path.c_str());
        Show_Failure("The trend was not saved: " + Shown_Path(path) + ": " + why);
        return;
    }
    Trace("trend saved %s", path.c_str());
    Show_Notice("Trend saved: " + Shown_Path(path), LONG_NOTICE_MS);
}

}  // namespace m47::desktop
