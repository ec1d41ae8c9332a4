// A Host for unit tests: the instrument it runs, a virtual clock, a canvas that records
// what is drawn, and a panel tick that runs the measurement cycle as the programs do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "boundary/host.h"
#include "shell/instrument.h"
#include "shell/lifecycle.h"

namespace m47::test {

// One drawing call, as text: "fill 10 20 30 40 #b1e4b7", "text 5 6 'abc'", ...
// With withStyle set, text calls also name the font, colours and background mode in force,
// "text 5 6 'abc' small fg#ffffff bk#000000 opaque", and blits the colours that expand a
// monochrome picture, "blit RELAY_MASK 1 2 35 51 rop2 fg#000000 bk#ffffff".
class Recording_Canvas final : public Canvas {
public:
    std::vector<std::string> calls;
    bool withStyle = false;
    std::vector<std::string> missingPictures;  // names whose size and blit fail
    Font font = Font::Default;
    Color text = COLOR_BLACK;
    Color bk = COLOR_WHITE;
    Bk_Mode mode = Bk_Mode::Opaque;
    Font_Metrics large{19, 19, 0};
    Font_Metrics small{8, 8, 0};
    Font_Metrics standard{7, 16, 0};

    Font Select_Font(Font f) override { std::swap(font, f); return f; }
    Color Set_Text_Color(Color c) override { std::swap(text, c); return c; }
    Color Set_Bk_Color(Color c) override { std::swap(bk, c); return c; }
    Bk_Mode Set_Bk_Mode(Bk_Mode m) override { std::swap(mode, m); return m; }
    Font_Metrics Get_Text_Metrics() override {
        return font == Font::Large ? large : font == Font::Small ? small : standard;
    }
    void Fill_Rect(const Rect& r, Color c) override;
    void Line(int x0, int y0, int x1, int y1, int w, Color c) override;
    void Box(const Rect& r, Color fill, Color pen, int w) override;
    void Text_Out(int x, int y, std::string_view s) override;
    void Draw_Text(const Rect& r, std::string_view s) override;
    bool Picture_Size(const Picture& p, int& w, int& h) override;
    bool Blit(const Picture& p, int x, int y, int w, int h, Rop rop) override;
};

class Fake_Host final : public Host {
public:
    Instrument in;  // the instrument this window belongs to
    Recording_Canvas canvas;
    std::int64_t clockMs = 1'700'000'000'000;
    std::vector<int> sleeps;
    std::vector<std::string> linesAtSleep;  // the display line when each sleep began
    std::vector<Key_Window_Spec> keyWindows;
    std::vector<int> keyUpdates;
    std::vector<std::string> messageBoxes;
    int panelTicksSent = 0;
    bool noCanvas = false;  // Acquire_Canvas fails, as GetDC can

    void Sleep_Ms(int ms) override {
        sleeps.push_back(ms);
        linesAtSleep.emplace_back(Display_Text(in.display));
        clockMs += ms;
    }
    std::int64_t Calendar_Seconds() override { return clockMs / 1000; }
    void Send_Panel_Tick() override { ++panelTicksSent; Instrument_Panel_Tick(*this, in); }
    void Message_Box(std::string_view text, std::string_view, Message_Box_Kind) override {
        messageBoxes.emplace_back(text);
    }
    std::string Executable_Path() override { return "/opt/m47/m47qv"; }
    void Create_Key_Window(const Key_Window_Spec& s) override { keyWindows.push_back(s); }
    void Update_Key_Window(int id) override { keyUpdates.push_back(id); }
    Canvas* Acquire_Canvas() override {
        if (noCanvas) return nullptr;
        canvas.font = Font::Default;
        canvas.text = COLOR_BLACK;
        canvas.bk = COLOR_WHITE;
        canvas.mode = Bk_Mode::Opaque;
        return &canvas;
    }
    void Release_Canvas(Canvas*) override {}
    Point Pointer_Screen_Position() override { return pointer; }
    int Caption_Height() override { return 19; }
    int Menu_Bar_Height() override { return 19; }
    int Border_Height() override { return 1; }

    Point pointer;
};

// The host's instrument made fresh, with the defaults loaded and the fonts' metrics and the
// layout of a 1024 x 700 client area in place, the way the program is after its first paint.
void Start_Fresh_Instrument(Fake_Host& host);

// Presses the keys in order.
void Press(Fake_Host& host, std::initializer_list<int> keys);

}  // namespace m47::test
