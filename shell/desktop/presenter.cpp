/*
 * Scales the framebuffer into the window's surface and sends either the whole window or just the
 * parts that changed. Show fits the view, asks Drawing_Surface where to draw, draws, copies a
 * separate surface across if one was used, then updates the window. stale_ picks the full path,
 * and shown_ holds the frame that the next partial draw is compared with.
 */
#include "presenter.h"

#include <algorithm>

#include "framebuffer/damage.h"

namespace m47 {

namespace {

constexpr std::uint32_t MARGIN_COLOR = 0x808080;  // the window's gray, as beside the panel

}  // namespace

Presenter::~Presenter() {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

SDL_Surface* Presenter::Drawing_Surface(SDL_Surface* target, std::uint32_t& alpha) {
    alpha = 0;
    if (target->format->format == SDL_PIXELFORMAT_RGB888) return target;
    if (target->format->format == SDL_PIXELFORMAT_ARGB8888) {
        alpha = 0xFF000000u;
        return target;
    }
    if (staging_ == nullptr || staging_->w != target->w || staging_->h != target->h) {
        if (staging_ != nullptr) SDL_FreeSurface(staging_);
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_RGB888);
        // A new surface holds none of the picture yet, so a partial draw would leave gaps; the
        // whole window is drawn instead.
        stale_ = true;
    }
    return staging_;
}

void Presenter::Draw_Bar_Margins(const Framebuffer& frame, std::uint32_t* pixels, int pitch,
                                 std::uint32_t alpha) const {
    const Rect& r = view_.picture;
    if (r.Width() <= 0) return;
    const Rect bar = Frame_To_Window(view_, Rect{0, 0, frame.width, barRows_});
    // The rows that show only the bar: the last one may mix it with the row below.
    for (int y = bar.top; y < bar.bottom; ++y) {
        // Going back from window to frame finds the frame row whose end pixels fill this window
        // row; one that maps below the bar stays gray.
        const auto f = Window_To_Frame(view_, Point{r.left, y});
        if (!f || f->y >= barRows_) continue;
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        std::fill(row, row + r.left, frame.At(0, f->y) | alpha);
        std::fill(row + r.right, row + view_.windowWidth, frame.At(frame.width - 1, f->y) | alpha);
    }
}

bool Presenter::Show(const Framebuffer& frame, const std::vector<Rect>& drawn) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return false;
    const Window_View view = Fit_View(frame.width, frame.height, target->w, target->h);
    if (!(view == view_)) {
        view_ = view;
        scaler_.Set_View(view_);
        stale_ = true;
    }
    std::uint32_t alpha = 0;
    SDL_Surface* surface = Drawing_Surface(target, alpha);
    if (surface == nullptr) return false;

    rects_.clear();
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    // SDL gives the pitch in bytes, but the drawing steps by 32-bit pixels: 3200 becomes 800.
    const int pitch = surface->pitch / 4;
    if (stale_) {
        SDL_FillRect(surface, nullptr, MARGIN_COLOR | alpha);
        scaler_.Draw(frame, view_.picture, pixels, pitch, alpha);
        Draw_Bar_Margins(frame, pixels, pitch, alpha);
        shown_ = frame;
        rects_.push_back(SDL_Rect{0, 0, target->w, target->h});
    } else {
        for (const Rect& changed : Take_Changed_Rects(frame, shown_, drawn)) {
            const Rect w = Frame_To_Window(view_, changed);
            if (w.Width() <= 0 || w.Height() <= 0) continue;
            scaler_.Draw(frame, w, pixels, pitch, alpha);
            rects_.push_back(SDL_Rect{w.left, w.top, w.Width(), w.Height()});
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    if (surface != target) {
        for (const SDL_Rect& r : rects_) {
            // SDL_BlitSurface writes the clipped rectangle back into its last argument; the copy
            // keeps rects_ intact for the update below and for Sent.
            SDL_Rect to = r;
            SDL_BlitSurface(surface, &r, target, &to);
        }
    }
    if (stale_) {
        SDL_UpdateWindowSurface(window_);
        // Cleared once the full picture has been sent: a full draw that returned early leaves it
        // set, so the next call draws everything again.
        stale_ = false;
    } else if (!rects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
    return true;
}

}  // namespace m47
