/*
 * Stands in for the window system: the instrument paints into one in-memory frame, and its clock
 * is virtual. Key windows are kept as a list of specs, which clicks and redraws look up by control
 * id. A click paints the key and then sends its command straight to the instrument.
 */
#include "script_host.h"

#include <cstdio>

#include "panel/keys.h"
#include "panel/pictures.h"
#include "shell/lifecycle.h"

namespace m47 {

namespace {

// The window background: the stock gray brush.
constexpr std::uint32_t WINDOW_BACKGROUND = 0x808080;

}  // namespace

Script_Host::Script_Host(Instrument& instrument, std::string directory, int w, int h, std::int64_t epochSeconds)
    : in_(instrument),
      directory_(std::move(directory)),
      frame_(w, h, WINDOW_BACKGROUND),
      epochSeconds_(epochSeconds),
      canvases_(frame_, Embedded_Pictures()) {}

// The milliseconds are summed before the division, so part seconds carry: 600 paused and 500 run
// give 1 s, not 0.
std::int64_t Script_Host::Calendar_Seconds() { return epochSeconds_ + (pausedMs_ + Instrument_Timer_Ms(in_)) / 1000; }

void Script_Host::Send_Panel_Tick() { Instrument_Panel_Tick(*this, in_); }

// Prints and returns at once, so no script waits for an answer; stderr keeps the text out of the
// script's own output.
void Script_Host::Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind) {
    std::fprintf(stderr, "message box \"%.*s\" caption \"%.*s\"\n", static_cast<int>(text.size()), text.data(),
                 static_cast<int>(caption.size()), caption.data());
}

void Script_Host::Create_Key_Window(const Key_Window_Spec& spec) { keys_.push_back(spec); }

// With duplicate ids the first one created wins; null when there is none.
const Key_Window_Spec* Script_Host::Find_Key(int controlId) const {
    for (const Key_Window_Spec& k : keys_) {
        if (k.controlId == controlId) return &k;
    }
    return nullptr;
}

void Script_Host::Draw_Key(const Key_Window_Spec& key, bool selected) {
    Software_Canvas dc(frame_, Embedded_Pictures(), Point{key.rect.left, key.rect.top});
    Instrument_Draw_Key(*this, in_, dc, Key_Window_Item(key, selected, true));
}

// Paints the key released; an id without a window is ignored.
void Script_Host::Update_Key_Window(int controlId) {
    if (const Key_Window_Spec* key = Find_Key(controlId)) Draw_Key(*key, false);
}

void Script_Host::Click_Key(int key) {
    // The arrows share one window, so its id replaces the arrow's own.
    const int window = Is_Arrow_Key(key) ? KEY_ARROWS : key;
    const Key_Window_Spec* spec = Find_Key(window);
    if (spec == nullptr) {
        // Before the first paint there are no key windows; the command still arrives.
        Instrument_Panel_Key(*this, in_, key);
        return;
    }
    if (window == KEY_ARROWS) {
        const Point p = Arrow_Point(key);
        // Set before the command below, which carries only KEY_ARROWS: the point tells which arrow
        // was meant.
        pointer_ = Point{spec->rect.left + p.x, spec->rect.top + p.y};
    }
    Draw_Key(*spec, true);
    Draw_Key(*spec, false);
    Instrument_Key_Command(*this, in_, window);
}

Canvas* Script_Host::Acquire_Canvas() { return canvases_.Acquire(); }

void Script_Host::Release_Canvas(Canvas* canvas) { canvases_.Release(canvas); }

}  // namespace m47
