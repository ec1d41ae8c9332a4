#include "lesson/script_host.h"

#include <cstdio>
#include <utility>

#include "panel/keys.h"
#include "shell/lifecycle.h"

namespace m47 {

Script_Host::Script_Host(Instrument& instrument, std::string directory, int w, int h, std::int64_t epochSeconds)
    : Framebuffer_Host(instrument, w, h, 0), directory_(std::move(directory)), calendar_(epochSeconds) {
    // A run looks at its picture only for a png or a lesson's frame: until then the drawing
    // waits, and what a later drawing covers is never drawn.
    Defer_Drawing(true);
}

void Script_Host::Sleep_Ms(int milliseconds) { calendar_.Pause(milliseconds); }

std::int64_t Script_Host::Calendar_Seconds() { return calendar_.Seconds(Instrument_Timer_Ms(in_)); }

void Script_Host::Send_Panel_Tick() { Instrument_Panel_Tick(*this, in_); }

void Script_Host::Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind) {
    std::fprintf(stderr, "message box \"%.*s\" caption \"%.*s\"\n", static_cast<int>(text.size()), text.data(),
                 static_cast<int>(caption.size()), caption.data());
}

namespace {

bool Is_Panel_Key(int key) { return key == KEY_ARROWS || Is_Arrow_Key(key) || Is_Function_Key(key) || key == KEY_OK; }

}  // namespace

void Script_Host::Press_Down(int key) {
    const int window = Key_Window_Of(key);
    if (Is_Panel_Key(key) && Has_Key(window)) Draw_Key(window, true, Press_Point(key));
}

void Script_Host::Press_Up(int key) {
    const int window = Key_Window_Of(key);
    if (!Is_Panel_Key(key) || !Has_Key(window)) {
        // Before the first paint there are no key windows; the command still arrives.
        Instrument_Panel_Key(*this, in_, key);
        return;
    }
    Draw_Key(window, false, Press_Point(key));
    Instrument_Key_Command(*this, in_, window);
}

}  // namespace m47
