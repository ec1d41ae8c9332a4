/*
 * Keeps one text and the index of its first visible line, and draws the window of lines that
 * starts there. Box and Rows derive the geometry afresh from the picture's size on each call, so
 * Key and Pointer need the same size that Draw gets. Scrolling goes through Scroll_To, which keeps
 * the index in range. While open, the view takes every key and pointer input; closed, it takes
 * none.
 */
#include "workbench/text_view.h"

#include <algorithm>
#include <cstdio>

#include "shell/text.h"

namespace m47::workbench {

namespace {

constexpr Color FACE = Rgb(0xD4, 0xD0, 0xC8);
constexpr Color TITLE_BACK = Rgb(0, 0, 128);
constexpr int LETTER = 7;  // the default font's cell
constexpr int LINE_HEIGHT = 15;
constexpr int TITLE_HEIGHT = 20;
constexpr int MARGIN = 8;
constexpr int COLUMNS = 100;  // the widest line the box is made for
constexpr int WHEEL_LINES = 3;

}  // namespace

void Text_View::Open(std::string title, std::vector<std::string> lines) {
    open_ = true;
    title_ = std::move(title);
    lines_ = std::move(lines);
    // An offset left from a longer text could lie past the end of this one.
    first_ = 0;
}

Rect Text_View::Box(int width, int height) {
    const int w = std::min(width - 2 * MARGIN, COLUMNS * LETTER + 2 * LETTER);
    const int h = height - 2 * MARGIN;
    const int x = (width - w) / 2, y = MARGIN;
    return Rect{x, y, x + w, y + h};
}

int Text_View::Rows(int height) {
    // Only the height counts here, so any width will do.
    const Rect r = Box(1, height);
    // Takes off the title, a gap of 4 above and below, and the status line: a height of 400 gives
    // (384 - 20 - 8 - 15) / 15 = 22 rows.
    return std::max(1, (r.Height() - TITLE_HEIGHT - 2 * 4 - LINE_HEIGHT) / LINE_HEIGHT);
}

void Text_View::Scroll_To(int first, int height) {
    // With 100 lines and 22 rows the last start is 78, so End, which asks for 100, shows a full
    // last page. A text shorter than the box stays at 0.
    const int most = std::max(0, static_cast<int>(lines_.size()) - Rows(height));
    first_ = std::clamp(first, 0, most);
}

void Text_View::Draw(Canvas& dc, int width, int height) const {
    if (!open_) return;
    const Rect r = Box(width, height);
    dc.Select_Font(Font::Default);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Box(r, FACE, COLOR_BLACK, 1);
    dc.Fill_Rect(Rect{r.left + 1, r.top + 1, r.right - 1, r.top + TITLE_HEIGHT}, TITLE_BACK);
    dc.Set_Text_Color(COLOR_WHITE);
    dc.Text_Out(r.left + 6, r.top + 2, Utf8_To_Drawable(title_));
    dc.Set_Text_Color(COLOR_BLACK);
    const int rows = Rows(height);
    // At least 1, so that `room - 1` below can't wrap round; the full box gives (714 - 14) / 7 =
    // 100.
    const std::size_t room = static_cast<std::size_t>(std::max(r.Width() - 2 * LETTER, LETTER) / LETTER);
    int y = r.top + TITLE_HEIGHT + 4;
    for (int i = first_; i < std::min(first_ + rows, static_cast<int>(lines_.size())); ++i) {
        std::string text = Utf8_To_Drawable(lines_[static_cast<std::size_t>(i)]);
        if (text.size() > room) text = text.substr(0, room - 1) + "~";
        dc.Text_Out(r.left + LETTER, y, text);
        y += LINE_HEIGHT;
    }
    char status[96];
    std::snprintf(status, sizeof status, "lines %d-%d of %d   Up, Down, PgUp, PgDn, Home, End; Esc closes",
                  lines_.empty() ? 0 : first_ + 1, std::min(first_ + rows, static_cast<int>(lines_.size())),
                  static_cast<int>(lines_.size()));
    dc.Set_Text_Color(Rgb(80, 80, 80));
    dc.Text_Out(r.left + LETTER, r.bottom - 4 - LINE_HEIGHT, status);
    dc.Set_Text_Color(COLOR_BLACK);
}

Input_Answer Text_View::Key(std::string_view name, int height) {
    if (!open_) return {};
    const int rows = Rows(height);
    const int before = first_;
    if (name == "Escape" || name == "Enter") {
        open_ = false;
        return {true, true};
    }
    if (name == "Up") Scroll_To(first_ - 1, height);
    if (name == "Down") Scroll_To(first_ + 1, height);
    if (name == "PageUp") Scroll_To(first_ - rows, height);
    if (name == "PageDown") Scroll_To(first_ + rows, height);
    if (name == "Home") Scroll_To(0, height);
    if (name == "End") Scroll_To(static_cast<int>(lines_.size()), height);
    return {true, first_ != before};  // every key is the view's while it is open
}

Input_Answer Text_View::Pointer(const Pointer_Input& input, int width, int height) {
    if (!open_) return {};
    if (input.kind == Pointer_Kind::Wheel) {
        const int before = first_;
        Scroll_To(first_ - input.wheelSteps * WHEEL_LINES, height);
        return {true, first_ != before};
    }
    // The closing press counts as taken, so the host can keep it from what lies under the box.
    if (input.kind == Pointer_Kind::Down && !Box(width, height).Contains(input.at)) {
        open_ = false;
        return {true, true};
    }
    return {true, false};
}

}  // namespace m47::workbench
