// libFuzzer harness: a configuration file of any length, then any keys and ticks.
//
// Input: two bytes give L (little-endian, taken modulo 569), the next L bytes are
// M47SETUP.SET (fewer when the input ends first: a short file over the defaults), the rest
// are events, one byte each unless noted:
//
//   0x00..0x5F  a key: KEYS[byte % 16], the panel's codes and some without a meaning
//   0x60..0x6F  a key with any code: the next two bytes, little-endian
//   0x70..0xBF  a panel tick (WM_PANEL_TICK), the virtual clock 1 s on
//   0xC0..0xEF  a blink-timer tick (TIMER_BLINK), 100 ms on
//   0xF0..0xFE  N seconds, N = next byte + 1: a panel tick and ten blink ticks each
//   0xFF        a paint of the whole window
//
// The instrument starts as the programs start it (defaults, the file, the system file, the
// first paint) on a virtual clock with a canvas that hashes what is drawn. After every
// event: the display line is 16 characters and a terminator, the cursor and the blink field
// lie on the line, the current screen is one of the numbered screens, and saving, loading
// and saving again gives the same 568 bytes as the live record. The whole input runs twice
// and must give the same line, state and drawing after every event. Any breach aborts, and
// ASan, UBSan and the library's assertions stop any read outside a table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "boundary/files.h"
#include "boundary/host.h"
#include "shell/instrument.h"
#include "memory_files.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/service_password.h"
#include "panel/display.h"
#include "setup/unit_setup.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/cycle.h"

namespace {

using namespace m47;

constexpr std::int64_t EPOCH_SECONDS = 1700000000;
constexpr long MAX_SECONDS_PER_INPUT = 2000;

constexpr int KEYS[16] = {KEY_MEASURE, KEY_SETPOINT, KEY_RELAYS, KEY_OUTPUTS, KEY_CALIBRATE, KEY_MENUS,
                          KEY_UP,      KEY_RIGHT,    KEY_DOWN,   KEY_LEFT,    KEY_OK,        KEY_ARROWS,
                          KEY_ENTER,   0,            KEY_UP,     KEY_OK};

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "m47_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(condition, ...)                             \
    do {                                                       \
        if (!(condition)) Fail(#condition __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)

// FNV-1a over 64-bit words (the tail byte by byte): what two runs compare, not a
// protection.
struct Digest {
    std::uint64_t value = 1469598103934665603ull;
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            value = (value ^ word) * 1099511628211ull;
            value ^= value >> 29;
        }
        for (; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
};

// A device context that draws nothing and hashes every call, so that two runs of one input
// can be compared by what they drew.
class Hashing_Canvas final : public Canvas {
public:
    Digest* digest = nullptr;
    Font font = Font::Default;
    Color text = COLOR_BLACK, bk = COLOR_WHITE;
    Bk_Mode mode = Bk_Mode::Opaque;

    void Reset_Context() {
        font = Font::Default;
        text = COLOR_BLACK;
        bk = COLOR_WHITE;
        mode = Bk_Mode::Opaque;
    }
    Font Select_Font(Font f) override { std::swap(font, f); return f; }
    Color Set_Text_Color(Color c) override { std::swap(text, c); return c; }
    Color Set_Bk_Color(Color c) override { std::swap(bk, c); return c; }
    Bk_Mode Set_Bk_Mode(Bk_Mode m) override { std::swap(mode, m); return m; }
    Font_Metrics Get_Text_Metrics() override {
        if (font == Font::Large) return {19, 19, 0};
        if (font == Font::Small) return {8, 8, 0};
        return {7, 16, 0};
    }
    void Fill_Rect(const Rect& r, Color c) override { Call('F', &r, sizeof r, c); }
    void Line(int x0, int y0, int x1, int y1, int w, Color c) override {
        const int v[5] = {x0, y0, x1, y1, w};
        Call('L', v, sizeof v, c);
    }
    void Box(const Rect& r, Color fill, Color pen, int w) override {
        Call('B', &r, sizeof r, fill);
        digest->Add(pen);
        digest->Add(w);
    }
    void Text_Out(int x, int y, std::string_view s) override {
        const int v[2] = {x, y};
        Call('T', v, sizeof v, text);
        digest->Add(s.data(), s.size());
        digest->Add(font);
        digest->Add(mode);
    }
    void Draw_Text(const Rect& r, std::string_view s) override {
        Call('D', &r, sizeof r, text);
        digest->Add(s.data(), s.size());
    }
    bool Picture_Size(const Picture& p, int& w, int& h) override {
        const std::string name = p.name ? p.name : std::to_string(p.id);
        if (name == "METER" || name == "METER_MASK") { w = 529; h = 280; return true; }
        if (name.rfind("RELAY", 0) == 0) { w = 35; h = 51; return true; }
        if (name.rfind("TERMINAL", 0) == 0) { w = 128; h = 108; return true; }
        if (p.name == nullptr && p.id >= 1101 && p.id <= 2112) { w = 40; h = 64; return true; }
        return false;
    }
    bool Blit(const Picture& p, int x, int y, int w, int h, Rop rop) override {
        const int v[6] = {p.id, x, y, w, h, static_cast<int>(rop)};
        Call('P', v, sizeof v, 0);
        if (p.name) digest->Add(p.name, std::strlen(p.name));
        return true;
    }

private:
    void Call(char kind, const void* args, std::size_t n, Color c) {
        digest->Add(kind);
        digest->Add(args, n);
        digest->Add(c);
    }
};

class Fuzz_Host final : public Host {
public:
    Instrument in;
    Hashing_Canvas canvas;
    std::int64_t clockMs = 0;
    int messageBoxes = 0;
    int canvasesOut = 0;

    void Sleep_Ms(int ms) override {
        FUZZ_CHECK(ms >= 0 && ms <= 10000, std::to_string(ms));
        clockMs += ms;
    }
    std::int64_t Calendar_Seconds() override { return EPOCH_SECONDS + clockMs / 1000; }
    void Send_Panel_Tick() override { Instrument_Panel_Tick(*this, in); }
    void Message_Box(std::string_view, std::string_view, Message_Box_Kind) override { ++messageBoxes; }
    std::string Executable_Path() override { return "/m47/m47qv"; }
    void Create_Key_Window(const Key_Window_Spec&) override {}
    void Update_Key_Window(int) override {}
    Canvas* Acquire_Canvas() override {
        FUZZ_CHECK(canvasesOut == 0, "a second device context while one is out");
        ++canvasesOut;
        canvas.Reset_Context();
        return &canvas;
    }
    void Release_Canvas(Canvas*) override { --canvasesOut; }
    Point Pointer_Screen_Position() override { return {0, 0}; }
    int Caption_Height() override { return 19; }
    int Menu_Bar_Height() override { return 19; }
    int Border_Height() override { return 1; }
};

using test::Memory_Files;

// The numbered screens; a number outside them has no screen.
bool Is_Screen_Number(int s) {
    return (s >= 0 && s <= 27) || (s >= 30 && s <= 47) || (s >= 49 && s <= 52) || s == 99 || s == 300;
}

void Check_Display(const Instrument& in) {
    const Display_State& d = in.display;
    FUZZ_CHECK(d.DisplayLine[DISPLAY_COLUMNS] == 0);
    FUZZ_CHECK(std::memchr(d.DisplayLine.data(), 0, DISPLAY_COLUMNS) == nullptr,
               std::string(d.DisplayLine.data()));
    FUZZ_CHECK(d.CursorColumn >= 0 && d.CursorColumn <= DISPLAY_COLUMNS, std::to_string(d.CursorColumn));
    FUZZ_CHECK(d.BlinkLength >= 0, std::to_string(d.BlinkLength));
    FUZZ_CHECK(d.BlinkLength == 0 || d.CursorColumn + d.BlinkLength <= DISPLAY_COLUMNS + 1,
               std::to_string(d.CursorColumn) + "+" + std::to_string(d.BlinkLength));
    FUZZ_CHECK(d.TextShown == 0 || d.TextShown == 1);
}

void Check_Menus(const Instrument& in) {
    const Menu_State& m = in.menus;
    FUZZ_CHECK(m.InMenus == 0 || m.InMenus == 1);
    FUZZ_CHECK(Is_Screen_Number(m.CurrentScreen), std::to_string(m.CurrentScreen));
    FUZZ_CHECK(m.MenuIdleTicks <= MENU_IDLE_TICKS, std::to_string(m.MenuIdleTicks));
}

// Save, load and save again give the live record's 568 bytes both times. Runs on a copy of
// the instrument: loading resets the runtime state that goes with the defaults.
void Check_Save_Load_Save(Instrument& in, Memory_Files& files) {
    const Instrument kept = in;
    const auto live = Record_Bytes(in.setup.UnitSetup);
    const std::vector<std::uint8_t> before(live.begin(), live.end());
    const std::string path = Module_File_Path(in.shell, SETUP_FILE_NAME);
    FUZZ_CHECK(Save_Unit_Setup(in, files));
    const std::vector<std::uint8_t> first = files.files[path];
    FUZZ_CHECK(Load_Unit_Setup(in, files));
    FUZZ_CHECK(Save_Unit_Setup(in, files));
    FUZZ_CHECK(first.size() == UNIT_SETUP_SIZE && first == before, "save");
    FUZZ_CHECK(files.files[path] == first, "save, load, save");
    in = kept;
}

// What two runs of one input must agree on after each event.
std::uint64_t State_Digest(const Fuzz_Host& host, std::uint64_t drawn) {
    const Instrument& in = host.in;
    Digest d;
    d.Add(drawn);
    d.Add(in.display.DisplayLine.data(), in.display.DisplayLine.size());
    d.Add(in.display.CursorColumn);
    d.Add(in.display.BlinkLength);
    d.Add(in.display.TextShown);
    d.Add(in.display.BlinkCountdown);
    d.Add(in.display.BlinkHoldTicks);
    const Menu_State& m = in.menus;
    for (int v : {m.InMenus, m.CurrentScreen, m.MenuIdleTicks, m.PendingScreen, m.MenuChoice, m.EditField,
                  m.PasswordPosition}) {
        d.Add(v);
    }
    d.Add(m.PasswordEntry.data(), m.PasswordEntry.size());
    d.Add(Record_Bytes(in.setup.UnitSetup).data(), UNIT_SETUP_SIZE);
    d.Add(Record_Bytes(in.setup.SetupBackup).data(), UNIT_SETUP_SIZE);
    const Sim_State& s = in.sim;
    d.Add(s.MeasValue);
    d.Add(s.CycleCountdown);
    d.Add(s.AutoScrollTicks);
    d.Add(s.MeasAlarm);
    d.Add(s.SetpointActive);
    d.Add(s.RelayState);
    d.Add(s.OutputCurrent);
    d.Add(host.clockMs);
    d.Add(host.messageBoxes);
    return d.value;
}

struct Run_Result {
    std::vector<std::uint64_t> digests;
    std::vector<std::uint8_t> savedAtExit;
};

// The service password record the harness gives the instrument: the factory digits under a
// single iteration, so that an OK on the password screen costs microseconds. The check is
// the same code as with the default's count.
std::vector<std::uint8_t> Cheap_System_File() {
    const std::array<std::uint8_t, SERVICE_PASSWORD_SALT_SIZE> salt{};
    const Service_Password_Record r = Encode_Service_Password(Hash_Service_Password("73906", salt, 1));
    return std::vector<std::uint8_t>(r.begin(), r.end());
}

Run_Result Run(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> systemFile = Cheap_System_File();
    Run_Result result;
    Fuzz_Host host;
    Instrument& in = host.in;
    Digest drawn;
    host.canvas.digest = &drawn;
    Memory_Files files;

    std::size_t at = 0;
    std::size_t length = 0;
    if (size >= 2) {
        length = (static_cast<std::size_t>(data[0]) | (static_cast<std::size_t>(data[1]) << 8)) % (UNIT_SETUP_SIZE + 1);
        at = 2;
    }
    length = std::min(length, size - at);
    files.files["/m47/" + std::string(SETUP_FILE_NAME)].assign(data + at, data + at + length);
    files.files["/m47/" + std::string(SYSTEM_FILE_NAME)] = systemFile;
    at += length;

    Instrument_Create(host, in, files);
    Instrument_Paint(host, in, 1024, 700);
    Check_Display(in);
    Check_Menus(in);

    long seconds = 0;
    const auto second = [&] {
        host.clockMs += TIMER_SECOND_MS;
        Instrument_Panel_Tick(host, in);
        for (int i = 0; i < 10; ++i) {
            if (Blink_Timer_Tick(in)) Instrument_Blink_Tick(host, in);
        }
        ++seconds;
    };

    while (at < size) {
        const std::uint8_t op = data[at++];
        if (op < 0x60) {
            Instrument_Panel_Key(host, in, KEYS[op % 16]);
        } else if (op < 0x70) {
            int code = 0;
            if (at + 2 <= size) code = data[at] | (data[at + 1] << 8);
            at += 2;
            Instrument_Panel_Key(host, in, code);
        } else if (op < 0xC0) {
            if (seconds < MAX_SECONDS_PER_INPUT) {
                host.clockMs += TIMER_SECOND_MS;
                Instrument_Panel_Tick(host, in);
                ++seconds;
            }
        } else if (op < 0xF0) {
            host.clockMs += TIMER_BLINK_MS;
            if (Blink_Timer_Tick(in)) Instrument_Blink_Tick(host, in);
        } else if (op < 0xFF) {
            const long n = (at < size ? data[at] : 0) + 1;
            ++at;
            for (long i = 0; i < n && seconds < MAX_SECONDS_PER_INPUT; ++i) second();
        } else {
            Instrument_Paint(host, in, 1024, 700);
        }
        FUZZ_CHECK(host.canvasesOut == 0, "a device context was not released");
        Check_Display(in);
        Check_Menus(in);
        Check_Save_Load_Save(in, files);
        result.digests.push_back(State_Digest(host, drawn.value));
    }

    Instrument_Close(host, in, files, Window_Placement{}, true);
    result.savedAtExit = files.files["/m47/" + std::string(SETUP_FILE_NAME)];
    const auto live = Record_Bytes(in.setup.UnitSetup);
    FUZZ_CHECK(result.savedAtExit.size() == UNIT_SETUP_SIZE &&
                   std::equal(live.begin(), live.end(), result.savedAtExit.begin()),
               "the exit saves the live record");
    FUZZ_CHECK(host.messageBoxes == 0);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Run_Result first = Run(data, size);
    const Run_Result second = Run(data, size);
    FUZZ_CHECK(first.digests.size() == second.digests.size());
    for (std::size_t i = 0; i < first.digests.size(); ++i) {
        FUZZ_CHECK(first.digests[i] == second.digests[i], "the second run differs after event " + std::to_string(i));
    }
    FUZZ_CHECK(first.savedAtExit == second.savedAtExit, "the second run saves another record");
    return 0;
}
