// Puts the picture on the screen: the framebuffer scaled to fit the window (view.h), and of
// it only what changed since the last present (damage.h), in several small rectangles.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "raster/software_canvas.h"
#include "framebuffer/view.h"

namespace m47 {

class Presenter {
public:
    // The framebuffer's top `barRows` rows (the menu bar) reach across the margins beside
    // the picture, their first and last pixels drawn out to the window's edges.
    Presenter(SDL_Window* window, int barRows) : window_(window), barRows_(barRows) {}
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The window changed size or was uncovered: the next Show draws it all, the margin too.
    void Mark_Stale() { stale_ = true; }
    bool Stale() const { return stale_; }

    // Shows what differs in `frame` from what the window shows, looking within `drawn` (the
    // parts drawn on since the last call); false when the window has no surface to show it on.
    bool Show(const Framebuffer& frame, const std::vector<Rect>& drawn);

    // The window rectangles the last Show sent to the screen.
    const std::vector<SDL_Rect>& Sent() const { return rects_; }

    // Where the picture lies in the window, as of the last Show.
    const Window_View& Current_View() const { return view_; }
    // The framebuffer pixel under a window point, or nothing in the margin.
    std::optional<Point> Frame_Point(Point window) const { return Window_To_Frame(view_, window); }

private:
    // The 32-bit surface the scaler draws into: the window's own when its pixels are 0x00RRGGBB
    // (or with alpha above them), else one of the window's size that is copied to it.
    SDL_Surface* Drawing_Surface(SDL_Surface* target, std::uint32_t& alpha);

    // The margin beside the bar's rows, when the whole window is drawn.
    void Draw_Bar_Margins(const Framebuffer& frame, std::uint32_t* pixels, int pitch, std::uint32_t alpha) const;

    SDL_Window* window_;
    int barRows_;
    Window_View view_;
    Scaler scaler_;
    Framebuffer shown_;               // what the window shows, unscaled
    SDL_Surface* staging_ = nullptr;  // made once for each window size, when needed at all
    std::vector<SDL_Rect> rects_;
    bool stale_ = true;
};

}  // namespace m47
