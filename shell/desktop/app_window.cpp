/*
 * Sizes and places the window, runs the menu's commands, keeps the notice and the boxes, and puts
 * the picture on the screen. Present_If_Changed gathers the rectangles drawn on and gives them to
 * Show, which presents the framebuffer as it is or has Compose_Frame make a copy to draw overlays
 * on. Opening or closing a box sets a field and marks the host dirty, so that the change appears
 * with the next present. A panelDirty_ seen while the panel is shown becomes panelStale_, which
 * lasts until the panel is really drawn.
 */
#include "app.h"

namespace m47::desktop {

Client_Size App::Window_Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Client_Size{w, h};
}

void App::Step_Size(int step) {
    const Client_Size now = Window_Size();
    const Client_Size wanted = Stepped_Window_Size(frameSize_, now, step, Largest_Client_Size(window_));
    // A step that changes nothing is dropped, since Resize_To would also restore a maximized
    // window and might move it.
    if (!Same_Size(wanted, now)) Resize_To(wanted);
}

// Keeps the window's centre where it was, then shifts the window as far as needed to lie in the
// display's usable area.
void App::Resize_To(Client_Size size) {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const Client_Size old = Window_Size();
    SDL_Rect usable{0, 0, 0, 0};
    // SDL gives a negative index on failure; the first display is used then.
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
    int top = 0, left = 0, bottom = 0, right = 0;
    // The positions are those of the client area, so the borders are taken off the usable area
    // below to keep the title bar on the screen. Borders that cannot be read count as zero.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const auto place = [](int at, int oldExtent, int extent, int low, int high) {
        // Half the growth goes to each side: a window at 300 growing from 800 to 1000 moves to 300
        // + (800 - 1000) / 2 = 200.
        const int wanted = at + (oldExtent - extent) / 2;
        // A window larger than the room starts at the low edge; std::clamp must not be called with
        // its upper bound below its lower one.
        return high - extent < low ? low : std::clamp(wanted, low, high - extent);
    };
    x = place(x, old.width, size.width, usable.x + left, usable.x + usable.w - right);
    y = place(y, old.height, size.height, usable.y + top, usable.y + usable.h - bottom);
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, x, y);
    // Makes the next Present_If_Changed show the picture even when nothing was drawn.
    presenter_.Mark_Stale();
}

void App::Remember_Size() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // These sizes come from the window's state and not from sizing it, so what was saved before
    // stays.
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    const Client_Size size = Window_Size();
    const bool fitted = Same_Size(size, Fitted_Window_Size(frameSize_, Largest_Client_Size(window_)));
    // A size equal to the fitted one is saved as none, so that the next start fits the window to
    // its display again.
    Save_Window_Size(fitted ? std::nullopt : std::optional<Client_Size>(size));
}

void App::Draw_Bar() {
    Software_Canvas dc(host_.Frame(), Embedded_Pictures());
    workbench::Menu_Bar::Draw_Bar(dc, host_.Frame().width);
}

void App::Run_Command(Menu_Command command) {
    switch (command) {
        case Menu_Command::Play_Lesson: Play_Chosen_Lesson(); break;
        case Menu_Command::Start_Exercise: Start_Chosen_Exercise(); break;
        case Menu_Command::Record_Lesson: Record_From_Menu(); break;
        case Menu_Command::Stop_Recording: Stop_Recording(); break;
        case Menu_Command::Quit: quit_ = true; break;
        case Menu_Command::Keys: Toggle_Hints(); break;
        case Menu_Command::Guide: Open_Guide(); break;
        case Menu_Command::About: Open_About(); break;
        case Menu_Command::This_Screen: Open_Screen_Help(); break;
        case Menu_Command::Process_Panel: Toggle_Process_Panel(); break;
        case Menu_Command::Log: Toggle_Log(); break;
        case Menu_Command::Open_Folder: Open_Files_Folder(); break;
        case Menu_Command::Save_Trend_Csv: Save_Trend(false); break;
        case Menu_Command::Save_Trend_Png: Save_Trend(true); break;
        case Menu_Command::Show_Settings: Show_Settings(); break;
        case Menu_Command::None: break;
    }
}

Menu_Context App::Menu_State() const {
    return Menu_Context{processShown_, log_.Is_Open(), recorder_.has_value(), Other_Instrument()};
}

void App::Toggle_Hints() {
    hints_ = !hints_;
    Trace("hints %s", hints_ ? "on" : "off");
    host_.Mark_Dirty();
}

void App::Show_Notice(const std::string& text, std::int64_t ms) {
    // UNTIL_DISMISSED is a mark and not a duration. Timed notices count on SDL's tick clock, the
    // same one End_Notice_When_Due reads.
    if (ms == UNTIL_DISMISSED) {
        notice_.Show_Until_Dismissed(text);
    } else {
        notice_.Show(text, static_cast<std::int64_t>(SDL_GetTicks64()), ms);
    }
    Trace("notice %s", Printable(text).c_str());
    host_.Mark_Dirty();
}

void App::Show_Failure(const std::string& text) {
    std::fprintf(stderr, "m47qv: %s\n", Printable(text).c_str());
    Show_Notice(text, UNTIL_DISMISSED);
}

void App::End_Notice_When_Due() {
    if (notice_.End_When_Due(static_cast<std::int64_t>(SDL_GetTicks64()))) host_.Mark_Dirty();
}

void App::Open_About() {
    about_ = true;
    host_.Mark_Dirty();
}

void App::Close_About() {
    about_ = false;
    host_.Mark_Dirty();
}

void App::Open_Screen_Help() {
    // While an exercise is worked, the help is for the display of its instrument and not of the
    // app's own.
    help_ = workbench::Help_For_Display(exercise_ ? exercise_->Play().Session().In() : in_);
    Trace("help %s", help_->title.c_str());
    host_.Mark_Dirty();
}

void App::Close_Screen_Help() {
    help_.reset();
    Trace("box closed");
    host_.Mark_Dirty();
}

void App::About_Click(Point p) {
    const Rect ok = About_Ok_Rect(host_.Frame());
    // The left and top edges belong to the button, the right and bottom ones do not; a click
    // elsewhere leaves the box open.
    if (p.x >= ok.left && p.x < ok.right && p.y >= ok.top && p.y < ok.bottom) Close_About();
}

void App::Present_If_Changed() {
    // Taken from the host even when a replay or an exercise is shown, whose own rectangles are
    // then added.
    std::vector<Rect> drawn = host_.Take_Dirty_Rects();
    if (replay_ || exercise_) {
        // The exercise's bar is drawn with its instrument's picture.
        const std::vector<Rect> replayed = replay_ ? replay_->Lesson().Draw_Into(replayFrame_, MENU_BAR_HEIGHT)
                                                   : exercise_->Desk().Draw_Into(replayFrame_);
        drawn.insert(drawn.end(), replayed.begin(), replayed.end());
    }
    if (processShown_ && panelDirty_) {
        drawn.push_back(Shown_Process_Panel().Area());
        panelStale_ = true;
    }
    // Cleared even when the panel is hidden; Toggle_Process_Panel sets it again, so a panel that
    // reappears is drawn with current data.
    panelDirty_ = false;
    // The signature stands for what the bar shows, so the bar's area is sent only when that
    // differs from the last one drawn.
    if (std::string bar = Lesson_Bar_Signature(); bar != drawnBar_) {
        drawnBar_ = std::move(bar);
        drawn.push_back(lessonBar_.Placed());
    }
    if (!drawn.empty() || presenter_.Stale()) Show(drawn);
}

void App::Show(const std::vector<Rect>& drawn) {
    const Framebuffer* shown = Other_Instrument() ? &replayFrame_ : &host_.Frame();
    // With nothing to lay over the picture, the framebuffer is presented directly and the copy is
    // saved.
    if (about_ || help_ || textView_.Is_Open() || hints_ || menu_.Is_Open() || notice_.Shown() || processShown_ || Other_Instrument() ||
        recorder_) {
        Compose_Frame(*shown);
        Software_Canvas dc(composed_, Embedded_Pictures());
        // The order of drawing is the order of stacking: hints lie lowest, an open menu covers the
        // notice, and the text view covers the boxes.
        if (hints_) Draw_Hints(dc, host_);
        lessonBar_.Draw(dc, Lesson_Now(), Recording_Now());
        notice_.Draw(dc, composed_.width);
        menu_.Draw_Open(dc, Menu_State());
        if (about_) Draw_About_Box(dc, composed_);
        if (help_) workbench::Draw_Screen_Help_Box(dc, composed_.width, composed_.height, *help_);
        textView_.Draw(dc, composed_.width, composed_.height);
        shown = &composed_;
    }
    // When the presenter reports nothing shown, the first frame is not yet counted and nothing is
    // traced.
    if (!presenter_.Show(*shown, drawn)) return;
    if (!presented_) {
        presented_ = true;
        Trace("first frame");
    }
    if (trace_ && !presenter_.Sent().empty()) {
        // Compares the pixels sent with the area drawn on. Overlapping drawn rectangles count
        // twice, so the second sum can exceed the area really touched.
        long pixels = 0;
        for (const SDL_Rect& r : presenter_.Sent()) pixels += static_cast<long>(r.w) * r.h;
        long looked = 0;
        for (const Rect& r : drawn) looked += static_cast<long>(r.Width()) * r.Height();
        Trace("sent %d rectangles %ld pixels, of %ld drawn on", static_cast<int>(presenter_.Sent().size()), pixels,
              looked);
    }
    const Window_View& view = presenter_.Current_View();
    if (!(view == tracedView_)) {
        tracedView_ = view;
        Trace("view %d %d %d %d in %d %d", view.picture.left, view.picture.top, view.picture.Width(),
              view.picture.Height(), view.windowWidth, view.windowHeight);
    }
}

// With the panel shown, composed_ has the size of frameSize_ and the given frame must fit in its
// left part; without it, composed_ is a plain copy.
void App::Compose_Frame(const Framebuffer& frame) {
    if (!processShown_) {
        composed_ = frame;
        return;
    }
    if (composed_.width != frameSize_.width || composed_.height != frameSize_.height) {
        composed_ = Framebuffer(frameSize_.width, frameSize_.height, Pixel_Of(MENU_BAR_COLOR));
    }
    // Copied row by row because the widths differ: with 800 and 1100 pixels, row 2 starts at 1600
    // in the frame and at 2200 in the composed picture.
    for (int y = 0; y < frame.height; ++y) {
        std::copy_n(&frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width)],
                    frame.width, &composed_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(composed_.width)]);
    }
    Software_Canvas dc(composed_, Embedded_Pictures());
    // composed_ is kept between presents, so the bar beyond the frame is painted again to remove
    // what an overlay left there.
    dc.Fill_Rect(Rect{frame.width, 0, composed_.width, MENU_BAR_HEIGHT}, MENU_BAR_COLOR);
    // The panel and its trend are drawn only when their data changed; between, each present
    // copies the picture of them kept from the last drawing.
    const Rect area = Shown_Process_Panel().Area();
    const bool fits = panelPicture_.width == area.Width() && panelPicture_.height == area.Height();
    if (panelStale_ || !fits) {
        Shown_Process_Panel().Draw(dc, Shown_Process());
        // Kept before Show draws its overlays, so that the picture holds the panel without a menu
        // or a box over it.
        panelPicture_ = Crop(composed_, area);
        panelStale_ = false;
        return;
    }
    // Rows and columns past the edge of the composed picture are cut off, so the copy stays inside
    // its pixels.
    for (int y = 0; y < panelPicture_.height && area.top + y < composed_.height; ++y) {
        std::copy_n(&panelPicture_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(panelPicture_.width)],
                    std::min(panelPicture_.width, composed_.width - area.left),
                    &composed_.pixels[static_cast<std::size_t>(area.top + y) * static_cast<std::size_t>(composed_.width) +
                                      static_cast<std::size_t>(area.left)]);
    }
}

void App::Raise() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void App::Trace_Display() {
    if (!trace_) return;
    const std::string line = Windows1252_To_Utf8(Instrument_Display_Text(in_));
    // Only a changed text is traced, so a display that is redrawn with the same text adds no line.
    if (line == lastTraced_) return;
    lastTraced_ = line;
    Trace("display \"%s\"", line.c_str());
}

}  // namespace m47::desktop
