// The notice a host shows under the menu bar: a short line ("Copied", "CSV log started:
// ~/.local/share/m47qv/m47qv-log-....csv") for a while, or a failure's line that stays until
// it is dismissed (Esc, or a press on it), so that it is read. The texts are UTF-8; they are
// drawn in the fonts' code page with control characters as '?', since a notice may quote a
// file someone else wrote. Time is the host's clock in milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boundary/canvas.h"
#include "boundary/types.h"
#include "workbench/input.h"

namespace m47::workbench {

inline constexpr std::int64_t NOTICE_MS = 1500;        // "Copied"
inline constexpr std::int64_t LONG_NOTICE_MS = 10000;  // a notice with a path to read

class Notice {
public:
    // A notice for `ms` from `nowMs`.
    void Show(std::string text, std::int64_t nowMs, std::int64_t ms = NOTICE_MS);
    // A failure's: until dismissed.
    void Show_Until_Dismissed(std::string text);
    void End();

    bool Shown() const { return !text_.empty(); }
    bool Sticky() const { return sticky_; }
    const std::string& Text() const { return text_; }
    // Ends a notice whose time is up; true when it ended.
    bool End_When_Due(std::int64_t nowMs);
    // The host's clock time until the notice ends by itself; nothing without one.
    std::optional<std::int64_t> Ms_Left(std::int64_t nowMs) const;

    // A press on a failure's notice, or Esc while one is shown, dismisses it.
    Input_Answer Pointer(const Pointer_Input& input, int frameWidth);
    Input_Answer Key(std::string_view name);

    // The box centred under the menu bar of a picture `frameWidth` wide, and its drawing.
    Rect Box(int frameWidth) const;
    void Draw(Canvas& dc, int frameWidth) const;

private:
    std::string Drawn() const;

    std::string text_;
    bool sticky_ = false;
    std::int64_t untilMs_ = 0;
};

}  // namespace m47::workbench
