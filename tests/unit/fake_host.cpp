/*
 * Turns drawing calls into lines of text that a test can compare, and puts a host's instrument
 * into a known starting state. Each drawing method formats its arguments through the small helpers
 * and appends one string to the canvas's calls, so the order of the strings is the order of
 * drawing. Text and blit entries also read the canvas's current font and colours when withStyle is
 * set, so the selections must be made before the call. A test normally starts the instrument
 * first, then presses keys and reads what was recorded.
 */
#include "fake_host.h"

#include <algorithm>
#include <cstdio>

#include "menus/engine.h"
#include "panel/layout.h"
#include "setup/unit_setup.h"

namespace m47::test {

namespace {
std::string Hex(Color c) {
    char b[16];
    std::snprintf(b, sizeof b, "#%02x%02x%02x", Red_Of(c), Green_Of(c), Blue_Of(c));
    return b;
}
// The last two numbers are the right and bottom edges, whereas blit entries record a width and
// height.
std::string R(const Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}
std::string Style(const Recording_Canvas& c) {
    if (!c.withStyle) return "";
    const char* font = c.font == Font::Large ? "large" : c.font == Font::Small ? "small" : "default";
    return std::string(" ") + font + " fg" + Hex(c.text) + " bk" + Hex(c.bk) +
           (c.mode == Bk_Mode::Opaque ? " opaque" : " transparent");
}
}  // namespace

void Recording_Canvas::Fill_Rect(const Rect& r, Color c) { calls.push_back("fill " + R(r) + " " + Hex(c)); }
void Recording_Canvas::Line(int x0, int y0, int x1, int y1, int w, Color c) {
    calls.push_back("line " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                    std::to_string(y1) + " w" + std::to_string(w) + " " + Hex(c));
}
void Recording_Canvas::Box(const Rect& r, Color fill, Color pen, int w) {
    calls.push_back("box " + R(r) + " " + Hex(fill) + " " + Hex(pen) + " w" + std::to_string(w));
}
void Recording_Canvas::Text_Out(int x, int y, std::string_view s) {
    calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " '" + std::string(s) + "'" + Style(*this));
}
void Recording_Canvas::Draw_Text(const Rect& r, std::string_view s) {
    calls.push_back("drawtext " + R(r) + " '" + std::string(s) + "'" + Style(*this));
}
bool Recording_Canvas::Picture_Size(const Picture& p, int& w, int& h) {
    // A picture without a name goes by its decimal id, so id 12 is listed in missingPictures as
    // "12".
    const std::string name = p.name ? p.name : std::to_string(p.id);
    if (std::find(missingPictures.begin(), missingPictures.end(), name) != missingPictures.end()) return false;
    if (name == "METER" || name == "METER_MASK") { w = 529; h = 280; return true; }
    // A prefix test: RELAY_MASK gets 35 x 51 just as RELAY does, while the METER names above must
    // match exactly.
    if (name.rfind("RELAY", 0) == 0) { w = 35; h = 51; return true; }
    if (name.rfind("TERMINAL", 0) == 0) { w = 128; h = 108; return true; }
    return false;
}
bool Recording_Canvas::Blit(const Picture& p, int x, int y, int w, int h, Rop rop) {
    const std::string name = p.name ? p.name : std::to_string(p.id);
    if (std::find(missingPictures.begin(), missingPictures.end(), name) != missingPictures.end()) return false;
    // Names unknown to Picture_Size are still recorded here; only missingPictures makes a blit
    // fail.
    calls.push_back("blit " + name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                    " " + std::to_string(h) + " rop" + std::to_string(static_cast<int>(rop)) +
                    (withStyle ? " fg" + Hex(text) + " bk" + Hex(bk) : std::string()));
    return true;
}

void Start_Fresh_Instrument(Fake_Host& host) {
    // Only the instrument is replaced. The clock, sleeps, message boxes and canvas settings carry
    // over, so a test reusing a host clears those itself.
    host.in = Instrument{};
    Instrument& in = host.in;
    Set_Unit_Defaults(in);
    in.panel.metrics.CharWidth = 19;
    in.panel.metrics.LineHeight = 19;
    in.panel.metrics.SmallCharWidth = 8;
    in.panel.metrics.SmallLineHeight = 8;
    in.panel.BorderHeight = 1;
    in.menus.MenuChoice = -1;
    Layout_Panel(host, in.panel, 1024, 700);
    in.shell.PanelDrawn = 1;
    // Comes last so that a test's recording starts empty, whatever the setup above drew.
    host.canvas.calls.clear();
}

void Press(Fake_Host& host, std::initializer_list<int> keys) {
    for (int k : keys) Handle_Panel_Key(host, host.in, k);
}

}  // namespace m47::test
