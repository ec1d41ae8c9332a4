// m47qv-guide-data: what docs/reference.py builds the user guide from, as JSON on standard
// output: every screen of the screen table with its help, the ways between the screens
// that the engine takes (menus/screen_help.h), and where the panel's parts lie in a window
// of the runner's size, so that the guide's labelled picture of the panel points at them.
//
//   m47qv-guide-data DIR [WxH]
//
// DIR is an empty directory the instrument starts in (its files are written there at the
// end); WxH the client area (m47qv-script's default 1024x700).
#include <cstdio>
#include <string>

#include "menus/engine.h"
#include "menus/screen_help.h"
#include "panel/layout.h"
#include "panel/outputs.h"
#include "lesson/script_session.h"
#include "posix_files.h"

namespace {

using namespace m47;

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += std::string("\\") + c;
        else if (c == '\n') out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) out += ' ';
        else out += c;
    }
    return out + "\"";
}

// A display line is in the display's character set (Windows-1252; its upper half as used on
// the display, the degree and micro signs, is Latin-1's): as UTF-8.
std::string Utf8_Of_Display(const std::string& line) {
    std::string out;
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string Json(const Rect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "]";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || argv[1][0] != '/') {
        std::fprintf(stderr, "usage: m47qv-guide-data ABSOLUTE_DIR [WxH]\n");
        return 2;
    }
    int width = 1024, height = 700;
    if (argc == 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "m47qv-guide-data: bad size %s\n", argv[2]);
        return 2;
    }
    std::printf("{\n\"screens\": [\n");
    const std::vector<int> numbers = Screen_Numbers();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Screen_Help_Text* h = Find_Screen_Help(numbers[i]);
        std::printf("  {\"number\": %d, \"name\": %s, \"shows\": %s, \"keys\": %s, \"range\": %s}%s\n", numbers[i],
                    Json(h->name).c_str(), Json(h->shows).c_str(), Json(h->keys).c_str(), Json(h->range).c_str(),
                    i + 1 < numbers.size() ? "," : "");
    }
    std::printf("],\n\"routes\": [\n");
    const std::vector<Screen_Route>& routes = Screen_Routes();
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const Screen_Route& r = routes[i];
        std::printf("  {\"from\": %d, \"key\": %s, \"line\": %s, \"to\": %d}%s\n", r.from, Json(r.key).c_str(),
                    Json(Utf8_Of_Display(r.line)).c_str(), r.to, i + 1 < routes.size() ? "," : "");
    }
    Posix_File_System files;
    Script_Session session(files, argv[1], width, height, 1700000000);
    const Panel_State& panel = session.In().panel;
    const Panel_Layout& L = panel.layout;
    std::printf("],\n\"panel\": {\n");
    std::printf("  \"size\": [%d, %d],\n", width, height);
    std::printf("  \"panel\": %s,\n", Json(Rect{L.PanelLeft, L.PanelTop, L.PanelLeft + L.PanelWidth, L.PanelTop + L.PanelHeight}).c_str());
    std::printf("  \"display\": %s,\n",
                Json(Rect{L.DisplayLeft, L.DisplayTop, L.DisplayLeft + L.DisplayWidth, L.DisplayTop + L.DisplayHeight}).c_str());
    std::printf("  \"relays\": %s,\n", Json(Relay_Column_Rect(panel)).c_str());
    std::printf("  \"output1\": %s,\n", Json(Output_Box_Rect(panel, 1)).c_str());
    std::printf("  \"output2\": %s,\n", Json(Output_Box_Rect(panel, 2)).c_str());
    std::printf("  \"terminal\": %s,\n",
                Json(Rect{L.TerminalLeft, L.TerminalTop, L.TerminalLeft + panel.pictures.terminalWidth,
                          L.TerminalTop + panel.pictures.terminalHeight})
                    .c_str());
    const Key_Windows keys = Key_Window_Specs(L);
    std::printf("  \"keys\": [\n");
    for (int i = 0; i < 8; ++i) {
        std::printf("    {\"id\": %d, \"rect\": %s}%s\n", keys.keys[i].controlId, Json(keys.keys[i].rect).c_str(), i < 7 ? "," : "");
    }
    std::printf("  ]\n}\n}\n");
    session.Close();
    return 0;
}
