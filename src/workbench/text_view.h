// A text to read over the picture, in every host: a titled box of lines (UTF-8) in the
// middle of the picture, as many as fit, scrolled by the keys (Up, Down, PageUp, PageDown,
// Home, End) and the wheel; Escape, Enter or a press outside the box closes it. The
// instrument's settings by name (FILE > Show settings) are shown in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "boundary/canvas.h"
#include "boundary/types.h"
#include "workbench/input.h"

namespace m47::workbench {

class Text_View {
public:
    void Open(std::string title, std::vector<std::string> lines);
    void Close() { open_ = false; }
    bool Is_Open() const { return open_; }

    // The box in a picture of width x height, and how many lines it shows at once.
    static Rect Box(int width, int height);
    static int Rows(int height);

    void Draw(Canvas& dc, int width, int height) const;
    Input_Answer Key(std::string_view name, int height);
    Input_Answer Pointer(const Pointer_Input& input, int width, int height);

    // The first line shown (0-based), for a host's tests.
    int First() const { return first_; }

private:
    void Scroll_To(int first, int height);

    bool open_ = false;
    std::string title_;
    std::vector<std::string> lines_;
    int first_ = 0;
};

}  // namespace m47::workbench
