/*
 * Turns the firmware's current screen into a title and wrapped lines, then paints them as a box
 * centred over the picture. Help_For_Display reads the firmware state and does the first wrap;
 * Draw_Screen_Help_Box works from the resulting Screen_Help_Box alone and wraps again what is
 * still too long for the measured font. Nothing is kept between calls.
 */
#include "workbench/screen_help_box.h"

#include <algorithm>

#include "menus/screen_help.h"
#include "shell/text.h"

namespace m47::workbench {

namespace {

constexpr std::uint32_t FACE_COLOR = 0xC8D0D4;
constexpr std::size_t COLUMNS = HELP_COLUMNS;
constexpr int LETTER = 7;  // the default font's cell
constexpr std::size_t MOST_LINES = 24;
constexpr int LINE_HEIGHT = 15;

const char* const PAGES_HELP =
    "Shows: the measurement pages, a new reading every three seconds.\n"
    "  UP, DOWN: the next or previous page (A and B, a and b, A and a, B and b)\n"
    "  a function key: opens its screens; ? on a screen tells what it does\n"
    "  MENUS: the Menus list of every other setting";

}  // namespace

std::size_t Help_Columns(int width) {
    // The 8 is the room Draw_Screen_Help_Box leaves beside the box, the 2 its blank columns: a
    // width of 420 gives 412 / 7 - 2 = 56. The max with 0 must come before the cast, since a
    // negative count would become a huge unsigned one and clamp to 64 instead of 16.
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::max((width - 8) / LETTER - 2, 0)), 16, COLUMNS);
}

Screen_Help_Box Help_For_Display(const Firmware& fw, std::size_t columns) {
    const bool inMenus = fw.menus.InMenus != 0;
    const std::string text = inMenus ? Screen_Help(fw.menus.CurrentScreen) : std::string("Measurement pages\n") + PAGES_HELP;
    Screen_Help_Box box;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            box.title = line;
            first = false;
            continue;
        }
        // A key's line is indented, and so are the lines it wraps to.
        const std::size_t words = line.find_first_not_of(' ');
        if (words == std::string::npos) continue;
        const bool indented = words > 0;
        // An indented line wraps four columns narrower, which leaves room for the indent put back
        // on each part. So `columns` must be above 4; Help_Columns gives at least 16.
        for (const std::string& part : Wrap_Words(line.substr(words), columns - (indented ? 4 : 0), MOST_LINES)) {
            if (box.lines.size() < MOST_LINES) box.lines.push_back((indented ? "    " : "") + part);
        }
    }
    return box;
}

void Draw_Screen_Help_Box(Canvas& dc, int width, int height, const Screen_Help_Box& help) {
    dc.Select_Font(Font::Default);
    const int charWidth = std::max(1, dc.Get_Text_Metrics().averageCharWidth);
    const int w = std::min(width - 8, static_cast<int>(COLUMNS + 2) * charWidth);
    // A picture narrower than the box's columns (a window of the panel's width) gets its
    // lines wrapped again to the room there is, each keeping its indent.
    const std::size_t room = static_cast<std::size_t>(std::max(w / charWidth - 2, 8));
    std::vector<std::string> lines;
    for (const std::string& line : help.lines) {
        if (line.size() <= room) {
            lines.push_back(line);
            continue;
        }
        const std::size_t words = std::min(line.find_first_not_of(' '), line.size());
        const std::string indent(words, ' ');
        // Lines from Help_For_Display are indented by at most 4 and `room` is at least 8, so 4
        // columns or more remain.
        for (const std::string& part : Wrap_Words(line.substr(words), room - words, MOST_LINES)) {
            lines.push_back(indent + part);
        }
    }
    // Five lines ask for 30 + 15 * 6 = 120 pixels. A low picture caps the height, and the loop
    // below then leaves out the lines that no longer fit whole.
    const int h = std::min(height - 8, 30 + LINE_HEIGHT * static_cast<int>(lines.size() + 1));
    const int x = (width - w) / 2, y = (height - h) / 2;
    const Rect r{x, y, x + w, y + h};
    dc.Box(r, FACE_COLOR, COLOR_BLACK, 1);
    dc.Fill_Rect(Rect{r.left + 1, r.top + 1, r.right - 1, r.top + 20}, Rgb(0, 0, 128));
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Set_Text_Color(COLOR_WHITE);
    dc.Text_Out(r.left + 6, r.top + 2, Utf8_To_Drawable(help.title));
    dc.Set_Text_Color(COLOR_BLACK);
    int line = r.top + 26;
    for (const std::string& text : lines) {
        if (line + LINE_HEIGHT > r.bottom) break;
        dc.Text_Out(r.left + charWidth, line, Utf8_To_Drawable(text));
        line += LINE_HEIGHT;
    }
}

}  // namespace m47::workbench
