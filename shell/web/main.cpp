// m47qv in a web page: the instrument's panel drawn by the software canvas into a
// framebuffer at its natural size and shown in a <canvas> (index.html holds the page and
// its script); this file is the shell's side in WebAssembly, the calls the page makes.
//
// The page drives everything: it calls web_start once the module is loaded, hands over
// the pointer, the keyboard and its buttons, and sleeps between the wakes this side asks
// for (web_wake returns how long, from Instrument_Next_Due_Ms). Every call that can reach
// one of the instrument's pauses (the start-up lines, a locked key's message, a self-test)
// is made through Asyncify: the pause is an emscripten_sleep, during which the browser goes
// on drawing and the page queues what arrives, as the programs do while they block.
//
// Test mode (index.html?clock=virtual&epoch=SECONDS): the timers run only when the page's
// test hook says (m47.tick, m47.blink), and the calendar is the epoch plus the timers' and
// the pauses' time, as in m47qv-script; the pauses still last their real time.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framebuffer/damage.h"
#include "framebuffer/framebuffer_host.h"
#include "framebuffer/key_press.h"
#include "framebuffer/keyboard_map.h"
#include "panel/keys.h"
#include "raster/software_canvas.h"
#include "setup/unit_setup.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/text.h"
#include "framebuffer/shell_clocks.h"
#include "framebuffer/view.h"
#include "web_files.h"

namespace {

using namespace m47;

// The page's side of drawing and telling (index.html, window.M47Page).
EM_JS(void, js_put_image, (const std::uint8_t* rgba, int x, int y, int w, int h), {
    M47Page.putImage(HEAPU8.subarray(rgba, rgba + w * h * 4), x, y, w, h);
});
EM_JS(void, js_display_shown, (const char* line), { M47Page.displayShown(UTF8ToString(line)); });
EM_JS(void, js_message_box, (const char* text, const char* caption), {
    M47Page.messageBox(UTF8ToString(text), UTF8ToString(caption));
});

// The web page's Host: the framebuffer host with no menu bar (the page's own buttons lie
// beside the canvas), on the browser's clock or, in test mode, on a virtual calendar.
class Web_Host final : public Framebuffer_Host {
public:
    Web_Host(Instrument& instrument, Client_Size size, std::optional<std::int64_t> epoch)
        : Framebuffer_Host(instrument, size.width, size.height, 0) {
        if (epoch) calendar_.emplace(*epoch);
    }

    // Called before the instrument pauses, so that what it drew is on the page meanwhile.
    void (*onPause)() = nullptr;

    void Sleep_Ms(int milliseconds) override {
        if (onPause != nullptr) onPause();
        if (calendar_) calendar_->Pause(milliseconds);
        emscripten_sleep(static_cast<unsigned>(milliseconds > 0 ? milliseconds : 0));
    }
    std::int64_t Calendar_Seconds() override {
        if (calendar_) return calendar_->Seconds(Instrument_Timer_Ms(in_));
        return static_cast<std::int64_t>(std::time(nullptr));
    }
    void Send_Panel_Tick() override { Instrument_Panel_Tick(*this, in_); }
    void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind) override {
        // The page shows it beside the panel and goes on, as the timers go on under a box.
        js_message_box(std::string(text).c_str(), std::string(caption).c_str());
    }
    std::string Executable_Path() override { return "/m47qv/m47qv"; }

    bool Virtual_Clock() const { return calendar_.has_value(); }

private:
    std::optional<Virtual_Calendar> calendar_;
};

// The web page's names of the computer keys (KeyboardEvent.code) and how a key map calls them.
struct Web_Key {
    const char* code;
    const char* label;
    Computer_Key computerKey;
};
constexpr Web_Key WEB_KEYS[] = {
    {"F1", "F1", Computer_Key::F1},
    {"F2", "F2", Computer_Key::F2},
    {"F3", "F3", Computer_Key::F3},
    {"F4", "F4", Computer_Key::F4},
    {"F5", "F5", Computer_Key::F5},
    {"F6", "F6", Computer_Key::F6},
    {"ArrowUp", "\xE2\x86\x91", Computer_Key::Up},
    {"ArrowRight", "\xE2\x86\x92", Computer_Key::Right},
    {"ArrowDown", "\xE2\x86\x93", Computer_Key::Down},
    {"ArrowLeft", "\xE2\x86\x90", Computer_Key::Left},
    {"Enter", "Enter", Computer_Key::Enter},
    {"NumpadEnter", "keypad Enter", Computer_Key::Keypad_Enter},
};

const Web_Key* Find_Web_Key(std::string_view code) {
    for (const Web_Key& k : WEB_KEYS) {
        if (code == k.code) return &k;
    }
    return nullptr;
}

Client_Size Natural_Size() {
    Framebuffer probe(1, 1, 0);
    Software_Canvas probeCanvas(probe, Embedded_Pictures());
    return Instrument_Natural_Client_Size(probeCanvas);
}

class App {
public:
    App(Client_Size natural, std::optional<std::int64_t> epoch) : host_(in_, natural, epoch), press_(host_) {}

    void Start() {
        host_.Mark_Dirty();
        Instrument_Create(host_, in_, files_);
        Instrument_Paint(host_, in_, host_.Client_Width(), host_.Client_Height());
        Present();
        timers_.Start(Now_Ms());
    }

    // The real clock's wake: the ticks that fell due run; the time until the next wake, or
    // -1 on the virtual clock, which moves only when the test hook says.
    double Wake() {
        if (host_.Virtual_Clock()) {
            Present();
            return -1;
        }
        const std::uint64_t now = Now_Ms();
        timers_.Catch_Up(host_, in_, now);
        Present();
        return static_cast<double>(timers_.Wait_Ms(in_, Now_Ms()));
    }

    void Advance_Virtual(long periods, int periodMs) {
        if (!host_.Virtual_Clock()) return;
        for (long i = 0; i < periods; ++i) Instrument_Advance(host_, in_, periodMs);
        Present();
    }

    void Pointer(int kind, Point p, bool doubleClick) {
        switch (kind) {
            case 0: press_.Pointer_Down(p, doubleClick); break;
            case 1: press_.Pointer_Move(p); break;
            default:
                if (const int key = press_.Pointer_Up(p)) Instrument_Key_Command(host_, in_, key);
                break;
        }
        Present();
    }

    // A computer key down or up; false when it is none of the panel's (the page lets the
    // browser have it).
    bool Key(std::string_view code, bool down, bool repeat) {
        if (code == "F12" || code == "KeyH") {
            if (down && !repeat) Toggle_Hints();
            return true;
        }
        const Web_Key* k = Find_Web_Key(code);
        if (k == nullptr) return false;
        if (down) {
            if (!repeat) press_.Keyboard_Down(k->computerKey);
        } else if (const int window = press_.Keyboard_Up(k->computerKey)) {
            Instrument_Key_Command(host_, in_, window);
        }
        Present();
        return true;
    }

    void Save() { Instrument_Save(host_, in_, files_, Placement()); }
    void Close() { Instrument_Close(host_, in_, files_, Placement(), true); }

    // What changed since the last present, on the page: one rectangle around every change.
    void Present() {
        const std::vector<Rect> drawn = host_.Take_Dirty_Rects();
        const std::string line = Windows1252_To_Utf8(Instrument_Display_Text(in_));
        if (line != shownLine_) {
            shownLine_ = line;
            js_display_shown(line.c_str());
        }
        if (drawn.empty()) return;
        const Framebuffer* frame = &host_.Frame();
        if (hints_) {
            composed_ = host_.Frame();
            Software_Canvas dc(composed_, Embedded_Pictures());
            Draw_Key_Hints(dc, host_);
            frame = &composed_;
        }
        Rect changed;
        for (const Rect& r : Take_Changed_Rects(*frame, shown_, drawn)) Add_Touched(changed, r);
        if (changed.Width() <= 0 || changed.Height() <= 0) return;
        rgba_.resize(static_cast<std::size_t>(changed.Width()) * static_cast<std::size_t>(changed.Height()) * 4);
        std::uint8_t* out = rgba_.data();
        for (int y = changed.top; y < changed.bottom; ++y) {
            for (int x = changed.left; x < changed.right; ++x) {
                const std::uint32_t p = frame->At(x, y);  // 0x00RRGGBB
                *out++ = static_cast<std::uint8_t>(p >> 16);
                *out++ = static_cast<std::uint8_t>(p >> 8);
                *out++ = static_cast<std::uint8_t>(p);
                *out++ = 0xFF;
            }
        }
        js_put_image(rgba_.data(), changed.left, changed.top, changed.Width(), changed.Height());
    }

    const Instrument& Instrument_Of() const { return in_; }
    Web_Host& Host_Of() { return host_; }

private:
    static std::uint64_t Now_Ms() { return static_cast<std::uint64_t>(emscripten_get_now()); }

    void Toggle_Hints() {
        hints_ = !hints_;
        host_.Mark_Dirty();
    }

    Window_Placement Placement() const {
        Window_Placement placement;
        placement.showCommand = 1;
        placement.normalPosition = Rect{0, 0, host_.Client_Width(), host_.Client_Height()};
        return placement;
    }

    Instrument in_;
    Web_Host host_;
    Key_Press press_;
    Web_File_System files_;
    Real_Time_Timers timers_;
    Framebuffer shown_;     // what the <canvas> shows
    Framebuffer composed_;  // the framebuffer with the key hints over it
    std::vector<std::uint8_t> rgba_;
    std::string shownLine_;
    bool hints_ = false;
};

std::unique_ptr<App> app;
std::string answer;  // the text a call returns, until the next such call

// The configuration record the instrument holds, as its exit sequence writes it to
// M47SETUP.SET: the live record while it runs; after its exit sequence, the record it held
// then; none after a stop without one (the factory reset) or before the first start.
std::array<std::uint8_t, UNIT_SETUP_SIZE> heldRecord{};
bool recordHeld = false;

void Hold_Record() {
    if (!app) return;
    const auto bytes = Record_Bytes(app->Instrument_Of().setup.UnitSetup);
    std::copy(bytes.begin(), bytes.end(), heldRecord.begin());
    recordHeld = true;
}

void Present_Now() {
    if (app) app->Present();
}

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

}  // namespace

extern "C" {

// The panel's natural size, which the page gives its <canvas>.
EMSCRIPTEN_KEEPALIVE int web_frame_width() { return Natural_Size().width; }
EMSCRIPTEN_KEEPALIVE int web_frame_height() { return Natural_Size().height; }
// The record's size: how much of a loaded file the instrument reads.
EMSCRIPTEN_KEEPALIVE int web_setup_size() { return static_cast<int>(UNIT_SETUP_SIZE); }

// A fresh start (the files from storage, the start-up lines); epoch < 0: the real clock.
EMSCRIPTEN_KEEPALIVE void web_start(double epoch) {
    app.reset();
    const std::optional<std::int64_t> e =
        epoch < 0 ? std::nullopt : std::optional<std::int64_t>(static_cast<std::int64_t>(epoch));
    app = std::make_unique<App>(Natural_Size(), e);
    app->Host_Of().onPause = Present_Now;
    app->Start();
}

// The instrument switched off without its exit sequence (the factory reset clears the files).
EMSCRIPTEN_KEEPALIVE void web_stop() {
    app.reset();
    recordHeld = false;
}

EMSCRIPTEN_KEEPALIVE double web_wake() { return app ? app->Wake() : -1; }
EMSCRIPTEN_KEEPALIVE void web_tick(int seconds) {
    if (app) app->Advance_Virtual(seconds, TIMER_SECOND_MS);
}
EMSCRIPTEN_KEEPALIVE void web_blink(int periods) {
    if (app) app->Advance_Virtual(periods, TIMER_BLINK_MS);
}

// kind: 0 down, 1 move, 2 up; x, y in framebuffer pixels.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int x, int y, int doubleClick) {
    if (app) app->Pointer(kind, Point{x, y}, doubleClick != 0);
}
EMSCRIPTEN_KEEPALIVE int web_key(const char* code, int down, int repeat) {
    return app && app->Key(code, down != 0, repeat != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_save() {
    if (app) app->Save();
}
// The exit sequence; the instrument is off afterwards.
EMSCRIPTEN_KEEPALIVE void web_close() {
    if (app) app->Close();
    Hold_Record();
    app.reset();
}

// Download: the record's UNIT_SETUP_SIZE bytes as the instrument holds them (whether or not
// the storage took its last save), or null when it holds none.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_setup_record() {
    Hold_Record();
    return recordHeld ? heldRecord.data() : nullptr;
}

// Load, with the instrument off: a file's first bytes (up to the record's size) over the
// defaults, as Load_Unit_Setup reads M47SETUP.SET, stored whole as that file for the next
// start. Whole, because a stored entry of any other size reads as no file (web_files.h).
// 1 when stored, 0 when the storage refused it (full or switched off).
EMSCRIPTEN_KEEPALIVE int web_load_setup(const std::uint8_t* bytes, int size) {
    UnitSetupRecord record{};
    Set_Record_Defaults(record);
    const auto out = Record_Bytes(record);
    std::copy_n(bytes, std::clamp(size, 0, static_cast<int>(out.size())), out.begin());
    Web_File_System files;
    return files.Replace(SETUP_FILE_NAME, out) ? 1 : 0;
}

// ---- what the page and its test hook read ---------------------------------------------

EMSCRIPTEN_KEEPALIVE const char* web_display_line() {
    return Answer(app ? Windows1252_To_Utf8(Instrument_Display_Text(app->Instrument_Of())) : "");
}
EMSCRIPTEN_KEEPALIVE const char* web_show_line() { return Answer(app ? Instrument_Show_Line(app->Instrument_Of()) : ""); }
EMSCRIPTEN_KEEPALIVE const char* web_state_line() {
    return Answer(app ? Instrument_State_Line(app->Instrument_Of()) : "");
}
// "left top right bottom" of a key window, and "x y" of where a press of a panel key puts
// the pointer (inside its arrow for the arrow cluster), in framebuffer pixels.
EMSCRIPTEN_KEEPALIVE const char* web_key_rect(int controlId) {
    if (!app) return "";
    const Rect r = app->Host_Of().Key_Rect(controlId);
    return Answer(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                  std::to_string(r.bottom));
}
EMSCRIPTEN_KEEPALIVE const char* web_press_point(int key) {
    if (!app) return "";
    const Point p = app->Host_Of().Press_Point(key);
    return Answer(std::to_string(p.x) + " " + std::to_string(p.y));
}
// The key map: one line a computer key, "code<TAB>label<TAB>panel key" (code as
// KeyboardEvent.code names it).
EMSCRIPTEN_KEEPALIVE const char* web_key_map() {
    std::string map;
    for (const Web_Key& w : WEB_KEYS) {
        if (const Keyboard_Key* k = Find_Keyboard_Key(w.computerKey)) {
            map += std::string(w.code) + "\t" + w.label + "\t" + k->name + "\n";
        }
    }
    return Answer(map);
}
// The picture's size in a box of the page (device pixels): "width height wholeFactor", the
// desktop app's fitting (view.h), so that whole factors are kept where they fit.
EMSCRIPTEN_KEEPALIVE const char* web_fit(int boxWidth, int boxHeight) {
    const Client_Size n = Natural_Size();
    const Window_View v = Fit_View(n.width, n.height, boxWidth, boxHeight);
    return Answer(std::to_string(v.picture.Width()) + " " + std::to_string(v.picture.Height()) + " " +
                  std::to_string(v.wholeFactor));
}

}  // extern "C"
