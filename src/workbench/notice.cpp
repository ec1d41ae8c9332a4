/*
 * Keeps one line of text with its way of ending: a timed notice ends once the clock passed to
 * End_When_Due reaches untilMs_, a sticky one through Pointer or Key. Empty text_ stands for no
 * notice, so End clears it and the timing, drawing and expiry code test it first.
 */
#include "workbench/notice.h"

#include <algorithm>
#include <utility>

#include "shell/text.h"
#include "workbench/menu_bar.h"

namespace m47::workbench {

namespace {

constexpr int LETTER_WIDTH = 7;  // the default font's cell
constexpr int PAD = 8;
constexpr int TOP = MENU_BAR_HEIGHT + 8;
constexpr int HEIGHT = 22;
constexpr const char* DISMISS = "   [Esc: close]";

}  // namespace

void Notice::Show(std::string text, std::int64_t nowMs, std::int64_t ms) {
    text_ = std::move(text);
    sticky_ = false;
    untilMs_ = nowMs + ms;
}

void Notice::Show_Until_Dismissed(std::string text) {
    text_ = std::move(text);
    sticky_ = true;
    untilMs_ = 0;
}

void Notice::End() {
    text_.clear();
    sticky_ = false;
    untilMs_ = 0;
}

bool Notice::End_When_Due(std::int64_t nowMs) {
    // Due at the exact millisecond: shown at 1000 for 1500 ms, it ends at 2500, when Ms_Left gives
    // 0.
    if (text_.empty() || sticky_ || nowMs < untilMs_) return false;
    End();
    return true;
}

std::optional<std::int64_t> Notice::Ms_Left(std::int64_t nowMs) const {
    if (text_.empty() || sticky_) return std::nullopt;
    return std::max<std::int64_t>(untilMs_ - nowMs, 0);
}

std::string Notice::Drawn() const { return Utf8_To_Drawable(sticky_ ? text_ + DISMISS : text_); }

Rect Notice::Box(int frameWidth) const {
    // Measured on the drawn text, so a sticky notice's box has room for its hint. Six letters give
    // 6 * 7 + 16 = 58 pixels, which a frame of 800 centres at 371 to 429.
    const int width = static_cast<int>(Drawn().size()) * LETTER_WIDTH + 2 * PAD;
    const int left = std::max((frameWidth - width) / 2, 0);
    return Rect{left, TOP, left + width, TOP + HEIGHT};
}

Input_Answer Notice::Pointer(const Pointer_Input& input, int frameWidth) {
    if (!sticky_ || input.kind != Pointer_Kind::Down) return {};
    const Rect r = Box(frameWidth);
    const Point p = input.at;
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return {};
    End();
    return Input_Answer{true, true};
}

Input_Answer Notice::Key(std::string_view name) {
    if (!sticky_ || name != "Escape") return {};
    End();
    return Input_Answer{true, true};
}

void Notice::Draw(Canvas& dc, int frameWidth) const {
    if (text_.empty()) return;
    const Rect box = Box(frameWidth);
    dc.Box(box, COLOR_YELLOW, COLOR_BLACK, 1);
    dc.Select_Font(Font::Default);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Set_Text_Color(COLOR_BLACK);
    dc.Text_Out(box.left + PAD, box.top + 3, Drawn());
}

}  // namespace m47::workbench
