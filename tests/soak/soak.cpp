// Soak run: 24 hours of virtual time, keys pressed at random every few seconds.
//
//   m47_soak [--hours H] [--seed S]
//
// The instrument starts as the programs start it (defaults, files in memory, the first
// paint) on a virtual clock; every second is a panel tick and ten blink-timer ticks. Keys
// (every panel key, and codes without a meaning) come in bursts 1 to 8 seconds apart, so
// the menus are entered, edited, left and timed out over and over. The last ten minutes of
// every hour are quiet. Checked throughout:
//   - the heap in use is flat: sampled at the end of every hour from the second on, it
//     stays within a small band of the first sample (no growth from hour to hour);
//   - the countdowns stay in their ranges after every event, the menus never stay open
//     longer than the 241 ticks of the time-out, and in every quiet window, once the menus
//     are closed, the measurement cycle runs exactly every third tick (no drift);
//   - the display line is 16 characters after every event, and at the end the exit saves
//     the live record.
// Prints a summary; exits 1 on the first breach, with what and when.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "boundary/files.h"
#include "boundary/host.h"
#include "shell/instrument.h"
#include "memory_files.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "panel/display.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/cycle.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace m47;

std::size_t Heap_In_Use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

class Null_Canvas final : public Canvas {
public:
    Font font = Font::Default;
    Font Select_Font(Font f) override { std::swap(font, f); return f; }
    Color Set_Text_Color(Color c) override { return c; }
    Color Set_Bk_Color(Color c) override { return c; }
    Bk_Mode Set_Bk_Mode(Bk_Mode m) override { return m; }
    Font_Metrics Get_Text_Metrics() override {
        if (font == Font::Large) return {19, 19, 0};
        if (font == Font::Small) return {8, 8, 0};
        return {7, 16, 0};
    }
    void Fill_Rect(const Rect&, Color) override {}
    void Line(int, int, int, int, int, Color) override {}
    void Box(const Rect&, Color, Color, int) override {}
    void Text_Out(int, int, std::string_view) override {}
    void Draw_Text(const Rect&, std::string_view) override {}
    bool Picture_Size(const Picture& p, int& w, int& h) override {
        const std::string name = p.name ? p.name : "";
        if (name == "METER" || name == "METER_MASK") { w = 529; h = 280; return true; }
        if (name.rfind("RELAY", 0) == 0) { w = 35; h = 51; return true; }
        if (name.rfind("TERMINAL", 0) == 0) { w = 128; h = 108; return true; }
        return false;
    }
    bool Blit(const Picture&, int, int, int, int, Rop) override { return true; }
};

class Soak_Host final : public Host {
public:
    Instrument in;
    Null_Canvas canvas;
    std::int64_t clockMs = 0;
    int messageBoxes = 0;
    void Sleep_Ms(int ms) override { clockMs += ms; }
    std::int64_t Calendar_Seconds() override { return 1700000000 + clockMs / 1000; }
    void Send_Panel_Tick() override { Instrument_Panel_Tick(*this, in); }
    void Message_Box(std::string_view, std::string_view, Message_Box_Kind) override { ++messageBoxes; }
    std::string Executable_Path() override { return "/m47/m47qv"; }
    void Create_Key_Window(const Key_Window_Spec&) override {}
    void Update_Key_Window(int) override {}
    Canvas* Acquire_Canvas() override { return &canvas; }
    void Release_Canvas(Canvas*) override {}
    Point Pointer_Screen_Position() override { return {0, 0}; }
    int Caption_Height() override { return 19; }
    int Menu_Bar_Height() override { return 19; }
    int Border_Height() override { return 1; }
};

using test::Memory_Files;

long g_second = 0;

[[noreturn]] void Breach(const std::string& what) {
    std::fprintf(stderr, "m47_soak: at %ld s (%02ld:%02ld:%02ld): %s\n", g_second, g_second / 3600, g_second / 60 % 60,
                 g_second % 60, what.c_str());
    std::exit(1);
}

void Check_State(const Instrument& in, const char* after) {
    const Display_State& d = in.display;
    if (d.DisplayLine[DISPLAY_COLUMNS] != 0 || std::memchr(d.DisplayLine.data(), 0, DISPLAY_COLUMNS) != nullptr) {
        Breach(std::string("the display line is not 16 characters after ") + after);
    }
    if (d.CursorColumn < 0 || d.CursorColumn > DISPLAY_COLUMNS) Breach(std::string("cursor column after ") + after);
    if (d.BlinkCountdown < -1 || d.BlinkCountdown > 10) {
        Breach("BlinkCountdown " + std::to_string(d.BlinkCountdown) + " after " + after);
    }
    if (d.BlinkHoldTicks < 0 || d.BlinkHoldTicks > 3) Breach("BlinkHoldTicks " + std::to_string(d.BlinkHoldTicks));
    if (in.sim.CycleCountdown < -1 || in.sim.CycleCountdown > 3) {
        Breach("CycleCountdown " + std::to_string(in.sim.CycleCountdown) + " after " + after);
    }
    if (in.sim.AutoScrollTicks < 0 || in.sim.AutoScrollTicks > 5) {
        Breach("AutoScrollTicks " + std::to_string(in.sim.AutoScrollTicks));
    }
    if (in.menus.MenuIdleTicks > MENU_IDLE_TICKS) Breach("MenuIdleTicks " + std::to_string(in.menus.MenuIdleTicks));
}

constexpr int KEYS[] = {KEY_MEASURE, KEY_SETPOINT, KEY_RELAYS, KEY_OUTPUTS, KEY_CALIBRATE, KEY_MENUS, KEY_UP,
                        KEY_RIGHT,   KEY_DOWN,     KEY_LEFT,   KEY_OK,      KEY_UP,        KEY_DOWN, KEY_OK,
                        KEY_OK,      KEY_RIGHT,    KEY_ARROWS, 0,           KEY_ENTER};

}  // namespace

int main(int argc, char** argv) {
    long hours = 24;
    unsigned seed = 47;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--hours") hours = std::strtol(argv[i + 1], nullptr, 10);
        else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    if (hours < 2) hours = 2;

    Soak_Host host;
    Instrument& in = host.in;
    Memory_Files files;
    Instrument_Create(host, in, files);
    Instrument_Paint(host, in, 1024, 700);
    std::mt19937 random(seed);

    long keysPressed = 0, cycles = 0, menuEntries = 0, timeOuts = 0, quietWindows = 0;
    long ticksInMenus = 0, longestInMenus = 0;
    std::size_t heapFirst = 0, heapLow = SIZE_MAX, heapHigh = 0;
    long nextKeyAt = 1;
    // The quiet window's check: after the menus are closed and ten ticks have settled, the
    // cycle runs on every third tick, for 300 ticks.
    long quietClosedAt = -1, quietCycles = 0, lastCycleAt = -1;

    for (g_second = 1; g_second <= hours * 3600; ++g_second) {
        const long inHour = (g_second - 1) % 3600;
        const bool quiet = inHour >= 3000;
        if (!quiet && g_second >= nextKeyAt) {
            const int burst = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < burst; ++k) {
                const int wasInMenus = in.menus.InMenus;
                Instrument_Panel_Key(host, in, KEYS[random() % std::size(KEYS)]);
                ++keysPressed;
                if (wasInMenus == 0 && in.menus.InMenus != 0) {
                    ++menuEntries;
                    ticksInMenus = 0;
                }
                Check_State(in, "a key");
            }
            nextKeyAt = g_second + 1 + static_cast<long>(random() % 8);
        }

        // One second: the panel tick, then ten blink-timer ticks.
        host.clockMs += 1000;
        const int wasInMenus = in.menus.InMenus;
        Instrument_Panel_Tick(host, in);
        const bool ran = in.sim.CycleCountdown == 3;
        if (ran) ++cycles;
        if (wasInMenus != 0 && in.menus.InMenus == 0 && in.menus.MenuIdleTicks < 0) ++timeOuts;
        Check_State(in, "a panel tick");
        for (int b = 0; b < 10; ++b) {
            if (Blink_Timer_Tick(in)) Instrument_Blink_Tick(host, in);
            Check_State(in, "a blink tick");
        }

        if (in.menus.InMenus != 0) {
            ++ticksInMenus;
            if (ticksInMenus > MENU_IDLE_TICKS + 1) Breach("the menus stayed open past the time-out");
            longestInMenus = std::max(longestInMenus, ticksInMenus);
        }

        if (quiet) {
            if (in.menus.InMenus == 0 && quietClosedAt < 0) quietClosedAt = g_second;
            const long since = quietClosedAt < 0 ? -1 : g_second - quietClosedAt;
            if (since >= 10 && since < 310) {
                if (ran) {
                    if (lastCycleAt >= 0 && g_second - lastCycleAt != 3) {
                        Breach("in a quiet window the cycle ran " + std::to_string(g_second - lastCycleAt) +
                               " ticks after the one before");
                    }
                    lastCycleAt = g_second;
                    ++quietCycles;
                }
            } else if (since == 310) {
                if (quietCycles != 100) Breach(std::to_string(quietCycles) + " cycles in a quiet window of 300 ticks");
                ++quietWindows;
            }
        }

        if (inHour == 3599) {
            if (quietClosedAt < 0 || g_second - quietClosedAt < 310) Breach("the quiet window did not complete");
            quietClosedAt = -1;
            quietCycles = 0;
            lastCycleAt = -1;
            const std::size_t heap = Heap_In_Use();
            if (g_second / 3600 >= 2) {
                if (heapFirst == 0) heapFirst = heap;
                heapLow = std::min(heapLow, heap);
                heapHigh = std::max(heapHigh, heap);
                // A leak of a few bytes per second would pass one hour and fail over a day;
                // the band allows for the allocator's own bookkeeping.
                if (heapHigh - heapLow > 16384) {
                    Breach("the heap in use grew from " + std::to_string(heapLow) + " to " + std::to_string(heapHigh) +
                           " bytes");
                }
            }
        }
    }

    const Window_Placement placement;
    Instrument_Close(host, in, files, placement, true);
    const auto live = Record_Bytes(in.setup.UnitSetup);
    const std::vector<std::uint8_t>& saved = files.files["/m47/" + std::string(SETUP_FILE_NAME)];
    if (saved.size() != UNIT_SETUP_SIZE || !std::equal(live.begin(), live.end(), saved.begin())) {
        Breach("the exit did not save the live record");
    }
    if (host.messageBoxes != 0) Breach("a message box");
    std::printf("m47_soak: %ld h virtual, %ld keys, %ld menu entries, %ld time-outs, %ld cycles, %ld quiet windows "
                "exact, longest in the menus %ld ticks, heap %zu..%zu bytes (first hourly sample %zu)\n",
                hours, keysPressed, menuEntries, timeOuts, cycles, quietWindows, longestInMenus, heapLow, heapHigh,
                heapFirst);
    return 0;
}
