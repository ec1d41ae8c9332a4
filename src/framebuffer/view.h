// The picture in the window: the framebuffer (the client area at the panel's natural size,
// below the desktop app's menu bar) scaled to fit the window, centred, its aspect kept;
// where a window point falls in the framebuffer; and the scaling itself.
//
// Plain C++ on the framebuffer, without SDL or a POSIX call: the desktop app shows its
// picture with it, the web page fits its canvas with Fit_View, and the unit tests check it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "boundary/types.h"
#include "raster/software_canvas.h"

namespace m47 {

// Where the framebuffer's picture lies in a window.
struct Window_View {
    int frameWidth = 0;   // the framebuffer's size
    int frameHeight = 0;
    int windowWidth = 0;  // the window's client area
    int windowHeight = 0;
    Rect picture;         // the picture, in window pixels; the rest is margin
    int wholeFactor = 0;  // the picture is the framebuffer times this, or 0 when it is scaled smoothly

    bool operator==(const Window_View& o) const {
        return frameWidth == o.frameWidth && frameHeight == o.frameHeight && windowWidth == o.windowWidth &&
               windowHeight == o.windowHeight && picture.left == o.picture.left && picture.top == o.picture.top &&
               picture.right == o.picture.right && picture.bottom == o.picture.bottom && wholeFactor == o.wholeFactor;
    }
};

// A whole factor is kept while the window is at most this much larger than it needs: a
// window a few pixels off a whole multiple (a window manager's rounding, a drag that ends
// near one) shows crisp pixels with a slim margin instead of a smooth picture.
inline constexpr double WHOLE_FACTOR_SLACK = 0.02;

// The largest picture of the framebuffer's aspect that fits the window, centred: the
// framebuffer times a whole factor when that fills the window to within WHOLE_FACTOR_SLACK,
// else scaled to touch two opposite edges.
Window_View Fit_View(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

// The framebuffer pixel a window pixel shows (the one under its centre), or nothing in the
// margin.
std::optional<Point> Window_To_Frame(const Window_View& view, Point window);

// The window pixels whose colour depends on a framebuffer rectangle, within the picture:
// what is to be drawn again when that rectangle changed.
Rect Frame_To_Window(const Window_View& view, const Rect& frame);

// Draws the picture into a window buffer of 0x00RRGGBB pixels (`pitch` pixels a row), for
// the window rectangle `area` (clipped to the picture). Each window pixel is the average of
// the framebuffer pixels its square covers, weighted by how much of it each covers: at a
// whole factor every window pixel lies inside one framebuffer pixel, so that is exactly
// the nearest pixel; at another scale only the window pixels on an edge between two
// framebuffer pixels mix them, so one-pixel strokes stay one pixel sharp.
class Scaler {
public:
    void Set_View(const Window_View& view);
    void Draw(const Framebuffer& frame, const Rect& area, std::uint32_t* pixels, int pitch,
              std::uint32_t alpha = 0) const;

private:
    // For each window column (or row) of the picture: its first framebuffer column and the
    // weights, in 1/256, of it and the ones after it.
    struct Axis {
        std::vector<int> first;
        std::vector<int> offset;  // into weights; offset[i + 1] - offset[i] taps
        std::vector<std::uint16_t> weights;
    };
    static Axis Make_Axis(int frameSize, int pictureSize);

    Window_View view_;
    Axis columns_;
    Axis rows_;
};

}  // namespace m47
