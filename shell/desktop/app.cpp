/*
 * Drives the desktop window: SDL events and elapsed time go to the live instrument, a lesson's
 * replay or an exercise, and the picture is presented again when something changed. Start chooses
 * which of the three begins, and Run then repeats timers, presenting and a bounded wait until the
 * user quits, leaving through Close. While replay_ or exercise_ is set, key presses and timer
 * ticks go there instead of to the live instrument. Input handlers mostly mark host_ or
 * panelDirty_ and leave the drawing to Present_If_Changed in the loop. liveStarted_ stays false
 * until Start_Instrument and guards the live timers and the instrument's closing.
 */
#include "app.h"

namespace m47::desktop {

// The Process panel lies to the right of the picture and below the menu bar: with a natural size
// of 800 by 600 its rectangle runs from x = 800 and from y = MENU_BAR_HEIGHT to MENU_BAR_HEIGHT +
// 600. The callbacks set in the body capture this, so the App must stay at its address as long as
// host_ can call them.
App::App(SDL_Window* window, Client_Size natural, const std::string& filesDirectory, std::string guide, Lesson_Options lessons)
    : window_(window), lessons_(std::move(lessons)), host_(in_, Instrument_Program_Path(filesDirectory), natural.width, natural.height), presenter_(window, MENU_BAR_HEIGHT), press_(host_), natural_(natural), frameSize_(Frame_Size(natural)), process_(Rect{natural.width, MENU_BAR_HEIGHT, natural.width + workbench::PROCESS_PANEL_WIDTH, MENU_BAR_HEIGHT + natural.height}), guide_(std::move(guide)) {
    // The variable's presence alone counts, so M47QV_TRACE=0 sets the flag as well.
    trace_ = std::getenv("M47QV_TRACE") != nullptr;
    Trace("files %s", filesDirectory.c_str());
    Trace("guide %s", guide_.c_str());
    host_.onPanelTick = [this] { Instrument_Panel_Tick(host_, in_); };
    host_.onPause = [this] { Present_If_Changed(); };
    host_.onMessageBox = [this](std::string_view text, std::string_view caption) {
        // A string_view need not end in a null character, so both texts are copied into strings,
        // which live until the call returns.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, std::string(caption).c_str(), std::string(text).c_str(),
                                 window_);
    };
}

// A remembered size is taken if it still fits the largest client size, for example after a move to
// a smaller screen; otherwise the frame is fitted anew.
void App::Open_At_Start_Size(std::optional<Client_Size> remembered) {
    const Client_Size largest = Largest_Client_Size(window_);
    const Client_Size wanted =
        remembered && Fits_Within(*remembered, largest) ? *remembered : Fitted_Window_Size(frameSize_, largest);
    if (!Same_Size(wanted, Window_Size())) Resize_To(wanted);
}

// A lesson to play wins over an exercise, and either leaves the live instrument unstarted. False
// means that the replay or the exercise could not begin. The live path returns true even when its
// recording fails to start; such a failure shows in Exit_Status through recordingFailed_.
bool App::Start() {
    startEpoch_ = static_cast<std::int64_t>(std::time(nullptr));
    if (!lessons_.play.empty()) {
        Draw_Bar();
        host_.Mark_Dirty();
        if (!Start_Replay(lessons_.play, lessons_.epoch)) return false;
        // The speed is set after Start_Replay has succeeded, because replay_ is dereferenced here.
        replay_->Player().Set_Speed(lessons_.speed);
        return true;
    }
    if (!lessons_.exercise.empty()) {
        Draw_Bar();
        host_.Mark_Dirty();
        return Start_Exercise(lessons_.exercise);
    }
    Start_Instrument();
    if (!lessons_.record.empty()) Start_Recording(lessons_.record, "from the instrument's start");
    return true;
}

void App::Start_Instrument() {
    liveStarted_ = true;
    Draw_Bar();
    host_.Mark_Dirty();
    // Every pause of the instrument shows what it drew first (the start-up lines).
    Instrument_Create(host_, in_, files_);
    // The trend records from the start, whether or not the panel is shown.
    Instrument_Record_Cycles(in_, true);
    Trace("client %d %d", host_.Client_Width(), host_.Client_Height());
    Instrument_Paint(host_, in_, host_.Client_Width(), host_.Client_Height());
    Present_If_Changed();
    // The clock is read last, after creation with its pauses and the first paint, so the time
    // these took lies before the timers' start.
    timers_.Start(SDL_GetTicks64());
}

// Close comes before Exit_Status at both exits, because closing still stops a recording and saves
// an exercise's result.
int App::Run() {
    for (;;) {
        Run_Timers();
        if (quit_) {
            Close();
            return Exit_Status();
        }
        if (instance_ && instance_->Raise_Requested()) Raise();
        // A notice that has run out is ended before presenting, so its removal is shown in the
        // same pass.
        End_Notice_When_Due();
        Present_If_Changed();
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, Wait_Ms())) {
            // The ticks that fell due while the loop slept come first, in their order.
            Run_Timers();
            // The wait has already filled e, so it is handled before the queue is polled. The
            // whole queue is emptied before the next regular present, and a burst of mouse moves
            // does not cost one present per event.
            do {
                if (!Handle(e) || quit_) {
                    Close();
                    return Exit_Status();
                }
            } while (SDL_PollEvent(&e));
        }
    }
}

// A failed recording counts if one was asked for at the start, a failed lesson if the live
// instrument never ran. A lesson that fails after the live instrument has started therefore does
// not by itself give 1.
int App::Exit_Status() const {
    return ((recordingFailed_ && !lessons_.record.empty()) || (lessonFailed_ && !liveStarted_)) ? 1 : 0;
}

void App::Run_Timers() {
    if (replay_) {
        Run_Replay();
        return;
    }
    if (exercise_) {
        Run_Exercise();
        return;
    }
    if (!liveStarted_) return;
    if (timers_.Catch_Up(host_, in_, SDL_GetTicks64())) {
        Take_Cycles();
        Trace_Display();
        // A ramp moves the panel's values between the cycles.
        if (processShown_ && Process_Ramping(Instrument_Process(in_))) panelDirty_ = true;
    }
}

// Called after ticks, after a key command and after the instrument's closing, so that cycles run
// in any of these reach the trend and the open log.
void App::Take_Cycles() {
    const std::vector<Cycle_Sample> samples = Instrument_Take_Cycles(in_);
    if (samples.empty()) return;
    for (const Cycle_Sample& sample : samples) process_.Add_Sample(sample);
    if (log_.Is_Open() && !log_.Write(samples)) {
        Trace("log failed");
        Show_Failure("The CSV log cannot be written");
    }
    if (processShown_) panelDirty_ = true;
}

Uint32 App::Wait_Ms() const {
    const Uint64 now = SDL_GetTicks64();
    // The horizon is the default wait, kept when nothing is running or an exercise has nothing
    // due.
    Uint64 wait = SCHEDULER_HORIZON_MS;
    if (replay_) {
        // A paused or ended replay waits for the user alone.
        const auto next = replay_->Player().Next_Due_Ms();
        const Uint64 due = replayClock_ + static_cast<Uint64>(next.value_or(SCHEDULER_HORIZON_MS));
        // The comparison keeps the unsigned subtraction from wrapping. With the clock at 10000 and
        // the next step due after 250, now = 10100 gives 150, and now = 10300 gives 0.
        wait = due > now ? due - now : 0;
    } else if (exercise_) {
        // An ended exercise stands still for its result to be read.
        if (const auto next = exercise_->Desk().Due_Ms()) {
            const Uint64 due = exerciseClock_ + static_cast<Uint64>(*next);
            wait = due > now ? due - now : 0;
        }
    } else if (liveStarted_) {
        wait = timers_.Wait_Ms(in_, now);
    }
    // A notice can shorten the wait but never lengthen it, so the loop wakes in time to end it.
    if (const auto left = notice_.Ms_Left(static_cast<std::int64_t>(now))) wait = std::min<Uint64>(wait, *left);
    return static_cast<Uint32>(wait);
}

// False ends the loop at once; Ctrl+Q gets there through quit_ instead, which Run tests after each
// event.
bool App::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Instrument_Moved_Or_Sized(host_, in_);
            }
            // A size change appears in both tests: the instrument is told of it, and the presenter
            // must also show the picture again although its content may be the same.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                presenter_.Mark_Stale();
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) Mouse_Down(Window_Point(e.button.x, e.button.y), e.button.clicks);
            return true;
        case SDL_MOUSEMOTION:
            Mouse_Move(Window_Point(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) Mouse_Up(Window_Point(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // SDL reports a flipped wheel with the opposite sign, so negating it gives one
            // direction for both settings.
            Mouse_Wheel(Window_Point(x, y), e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            return true;
        }
        case SDL_TEXTINPUT:
            (void)lessonBar_.Type(e.text.text);
            return true;
        case SDL_KEYDOWN: Key_Down(e.key); return true;
        case SDL_KEYUP: Key_Up(e.key); return true;
        default: return true;
    }
}

// The order is that of precedence: text view, About box, help, notice, menu, then exercise or
// lesson bar, Process panel and keys. Whatever takes the press returns, so one click never acts on
// two of them.
void App::Mouse_Down(Point p, int clicks) {
    if (textView_.Is_Open()) {
        if (textView_.Pointer({workbench::Pointer_Kind::Down, p}, composed_.width, composed_.height).redraw) host_.Mark_Dirty();
        return;
    }
    if (about_) {
        About_Click(p);
        return;
    }
    if (help_) {
        Close_Screen_Help();
        return;
    }
    if (notice_.Pointer({workbench::Pointer_Kind::Down, p}, composed_.width).taken) {
        host_.Mark_Dirty();
        return;
    }
    const workbench::Menu_Answer menu = menu_.Pointer({workbench::Pointer_Kind::Down, p}, Menu_State());
    if (menu.redraw) host_.Mark_Dirty();
    if (menu.taken) {
        Run_Command(menu.command);
        return;
    }
    if (exercise_) {
        // The Process panel shows the exercise's process read-only: its trend takes the
        // pointer; the rest goes to the exercise.
        if (Process_Pointer(workbench::Pointer_Kind::Down, p)) return;
        // SDL counts quick clicks in a row, so the even ones are the second of a pair: 1 and 3 are
        // single, 2 and 4 double.
        Exercise_Event(exercise_->Desk().Pointer({workbench::Pointer_Kind::Down, p}, clicks % 2 == 0));
        return;
    }
    if (replay_ || recorder_) {
        const workbench::Lesson_Answer a = lessonBar_.Pointer({workbench::Pointer_Kind::Down, p}, Lesson_Now(), Recording_Now());
        if (a.taken) {
            Run_Lesson_Command(a);
            return;
        }
    }
    // The Process panel takes a press on it; its trend one inside it (its buttons, a
    // drag), also during a replay. A press elsewhere takes the keys back from both.
    if (Process_Pointer(workbench::Pointer_Kind::Down, p)) return;
    if (replay_) return;  // a replay's keys are the lesson's
    // A second click soon after the first is a double click, which the keys ignore.
    press_.Pointer_Down(p, clicks % 2 == 0);
}

// Unlike a press, a move goes to both the Process panel and the keys, so each can follow a press
// that began on it.
void App::Mouse_Move(Point p) {
    if (menu_.Is_Open()) {
        if (menu_.Pointer({workbench::Pointer_Kind::Move, p}, Menu_State()).redraw) host_.Mark_Dirty();
        return;
    }
    if (exercise_) {
        (void)Process_Pointer(workbench::Pointer_Kind::Move, p);
        (void)exercise_->Desk().Pointer({workbench::Pointer_Kind::Move, p});
        return;
    }
    (void)Process_Pointer(workbench::Pointer_Kind::Move, p);
    press_.Pointer_Move(p);
}

void App::Mouse_Up(Point p) {
    if (exercise_) {
        (void)Process_Pointer(workbench::Pointer_Kind::Up, p);
        Exercise_Event(exercise_->Desk().Pointer({workbench::Pointer_Kind::Up, p}));
        return;
    }
    (void)Process_Pointer(workbench::Pointer_Kind::Up, p);
    // The command is given on release; a result of 0 means that no key was completed.
    if (const int key = press_.Pointer_Up(p)) Key_Command(key);
}

// Returns false while the panel is hidden, so the caller passes the pointer on. The focus is
// copied beforehand because a press outside the panel can change it without being taken, and that
// is traced too.
bool App::Process_Pointer(workbench::Pointer_Kind kind, Point p, int wheelSteps) {
    if (!processShown_) return false;
    workbench::Process_Panel& panel = Shown_Process_Panel();
    const std::string focus = panel.Focused_Name();
    const workbench::Panel_Answer a = panel.Pointer({kind, p, wheelSteps}, Shown_Process());
    if (a.redraw) panelDirty_ = true;
    // Actions are applied for the live instrument alone; another instrument's panel still scrolls
    // and redraws.
    if (kind == workbench::Pointer_Kind::Down && !Other_Instrument()) {
        Apply(a.action);
        if (a.taken || panel.Focused_Name() != focus) Trace("focus %s", panel.Focused_Name().c_str());
    }
    return a.taken;
}

void App::Key_Command(int key) {
    // The arrow is looked up before the command runs. The trace and the recorder get that
    // particular arrow, while the instrument is given the original key.
    const int given = key == KEY_ARROWS ? Instrument_Pressed_Arrow(in_) : key;
    Trace("key %d", given);
    Instrument_Key_Command(host_, in_, key);
    if (recorder_) recorder_->Press(given, in_.timers.periodsRun);
    Take_Cycles();
    Trace_Display();
}

// Ctrl+Q comes first and so works under any box. The open boxes follow, then the caption's field,
// which must precede the letter shortcuts or typing an h would toggle the hints.
void App::Key_Down(const SDL_KeyboardEvent& k) {
    const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    const SDL_Keycode sym = k.keysym.sym;
    if (ctrl && sym == SDLK_q) {
        quit_ = true;
        return;
    }
    if (about_) {
        if (sym == SDLK_ESCAPE || sym == SDLK_RETURN || sym == SDLK_KP_ENTER) Close_About();
        return;
    }
    if (textView_.Is_Open()) {
        if (textView_.Key(Scroll_Key_Name(sym), composed_.height).redraw) host_.Mark_Dirty();
        Trace("settings at line %d%s", textView_.First() + 1, textView_.Is_Open() ? "" : " closed");
        return;
    }
    if (help_) {
        // Auto-repeat is ignored, or holding the key that opened the help would close it again.
        if (k.repeat == 0) Close_Screen_Help();
        return;
    }
    if (menu_.Is_Open()) {
        if (menu_.Key(sym == SDLK_ESCAPE ? "Escape" : "").redraw) host_.Mark_Dirty();
        return;
    }
    if (lessonBar_.Editing()) {
        // The caption's field takes every key but Ctrl+Q; its text comes as text input.
        const char* name = sym == SDLK_RETURN || sym == SDLK_KP_ENTER ? "Enter" : sym == SDLK_ESCAPE ? "Escape"
                           : sym == SDLK_BACKSPACE ? "Backspace" : "";
        Run_Lesson_Command(lessonBar_.Key(name, Lesson_Now()));
        return;
    }
    // An Esc that the notice takes goes no further, so it does not also stop a running exercise.
    if (sym == SDLK_ESCAPE && notice_.Key("Escape").taken) {
        host_.Mark_Dirty();
        return;
    }
    if (ctrl && sym == SDLK_c && exercise_) {
        // The text comes from the exercise's own instrument, not in_, and is converted because
        // SDL's clipboard expects UTF-8.
        SDL_SetClipboardText(Windows1252_To_Utf8(Instrument_Display_Text(exercise_->Play().Session().In())).c_str());
        Show_Notice("Copied");
        return;
    }
    if (exercise_) {
        // The panel's keys go to the exercise's instrument; Esc stops the exercise.
        if (ctrl && Size_Key(sym)) return;
        if (sym == SDLK_ESCAPE) {
            Exercise_Event(exercise_->Desk().Run(workbench::Exercise_Command::Stop));
            return;
        }
        if (k.repeat != 0) return;
        if (sym == SDLK_F9) {
            Toggle_Process_Panel();  // the exercise's process, read-only
        } else if (sym == SDLK_QUESTION || (sym == SDLK_SLASH && (k.keysym.mod & KMOD_SHIFT) != 0)) {
            Open_Screen_Help();
        } else if (const Keyboard_Key* kk = Find_Keyboard_Key(sym)) {
            (void)exercise_->Desk().Keyboard_Down(kk->computerKey);
        }
        return;
    }
    if (processShown_ && Process_Key(k)) return;
    if (ctrl && Size_Key(sym)) return;  // a replay's window is sized alike
    if (replay_) {
        // The Process panel and the trend show the lesson's instrument, read-only.
        if (sym == SDLK_F9) {
            if (k.repeat == 0) Toggle_Process_Panel();
            return;
        }
        Replay_Key(sym, k.repeat != 0);
        return;
    }
    if (sym == SDLK_F9) {
        if (k.repeat == 0) Toggle_Process_Panel();
        return;
    }
    if (sym == SDLK_QUESTION || (sym == SDLK_SLASH && (k.keysym.mod & KMOD_SHIFT) != 0)) {
        if (k.repeat == 0) Open_Screen_Help();
        return;
    }
    if (ctrl && sym == SDLK_l) {
        if (k.repeat == 0) Toggle_Log();
        return;
    }
    if (ctrl && sym == SDLK_c) {
        SDL_SetClipboardText(Windows1252_To_Utf8(Instrument_Display_Text(in_)).c_str());
        Show_Notice("Copied");
        return;
    }
    if (sym == SDLK_F12 || sym == SDLK_h) {
        if (k.repeat == 0) Toggle_Hints();
        return;
    }
    // A held key counts as one press until Key_Up; the size keys above are tested earlier and so
    // do repeat.
    if (k.repeat != 0) return;
    if (const Keyboard_Key* kk = Find_Keyboard_Key(k.keysym.sym)) press_.Keyboard_Down(kk->computerKey);
}

// Both test and action: true means the key was a size key and has been carried out. Callers check
// Ctrl first, so a plain 0 or minus resizes nothing. The equals key counts as plus because many
// keyboards have plus on it with Shift.
bool App::Size_Key(SDL_Keycode sym) {
    if (sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS) {
        Step_Size(+1);
    } else if (sym == SDLK_MINUS || sym == SDLK_KP_MINUS) {
        Step_Size(-1);
    } else if (sym == SDLK_0 || sym == SDLK_KP_0) {
        Resize_To(Fitted_Window_Size(frameSize_, Largest_Client_Size(window_)));
    } else {
        return false;
    }
    return true;
}

// Releases skip the tests for open boxes made in Key_Down, so a key held while a box opens is
// still let go.
void App::Key_Up(const SDL_KeyboardEvent& k) {
    const Keyboard_Key* kk = Find_Keyboard_Key(k.keysym.sym);
    if (kk == nullptr) return;
    if (exercise_) {
        Exercise_Event(exercise_->Desk().Keyboard_Up(kk->computerKey));
        return;
    }
    if (const int window = press_.Keyboard_Up(kk->computerKey)) Key_Command(window);
}

// The exercise's result is saved before reset destroys it, and the window's size is remembered in
// every kind of run. The log closes last, after Take_Cycles has fetched what Instrument_Close
// left.
void App::Close() {
    Stop_Recording();
    if (exercise_) Save_Exercise_Result();
    exercise_.reset();
    replay_.reset();
    Remember_Size();
    if (!liveStarted_) return;  // a --play run leaves the instrument's files alone
    Window_Placement placement;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    placement.showCommand = (flags & SDL_WINDOW_MINIMIZED) ? 2 : (flags & SDL_WINDOW_MAXIMIZED) ? 3 : 1;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    // The rectangle holds edges, not sizes: a window at 100, 50 of 640 by 480 gives 100, 50, 740,
    // 530.
    placement.normalPosition = Rect{x, y, x + w, y + h};
    Instrument_Close(host_, in_, files_, placement, true);
    Take_Cycles();
    log_.Close();
    Trace("closed");
}

}  // namespace m47::desktop
