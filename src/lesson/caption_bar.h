// The caption bar of a lesson: under the instrument's panel, the current say text (up to
// two lines) and a status line, drawn by the software canvas. The desktop app's replay and
// the runner's frames for the guide draw the same bar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boundary/types.h"
#include "panel/layout.h"
#include "raster/software_canvas.h"

namespace m47 {

// The caption a lesson shows: the text of its last say, until the next say or, when the say
// gives seconds, for that long on the instrument's clock (Timer_State::nowMs).
class Lesson_Caption {
public:
    void Say(const std::string& text, std::int64_t seconds, std::int64_t nowMs) {
        text_ = text;
        endMs_ = seconds > 0 ? std::optional<std::int64_t>(nowMs + seconds * 1000) : std::nullopt;
    }
    // The clock has reached nowMs: a caption whose seconds have passed ends.
    void At(std::int64_t nowMs) {
        if (endMs_ && nowMs >= *endMs_) {
            text_.clear();
            endMs_.reset();
        }
    }
    const std::string& Text() const { return text_; }
    // The instrument's time until the caption ends; nothing when it stays until the next say.
    std::optional<std::int64_t> Ms_Left(std::int64_t nowMs) const {
        return endMs_ ? std::optional<std::int64_t>(*endMs_ - nowMs) : std::nullopt;
    }

private:
    std::string text_;
    std::optional<std::int64_t> endMs_;
};

// The bar's rectangle in client coordinates: the panel's width, just below it.
Rect Caption_Bar_Rect(const Panel_Layout& layout);

// Draws the bar into `frame`, whose client area starts `top` rows down. The texts are UTF-8.
void Draw_Caption_Bar(Framebuffer& frame, const Panel_Layout& layout, int top, std::string_view caption,
                      std::string_view status);

}  // namespace m47
