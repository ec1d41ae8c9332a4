#include "presenter.h"

namespace m47 {

bool Presenter::Show(const Framebuffer& shown, Rect changed, int zoom) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return false;
    if (windowStale_) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 128, 128, 128));
        changed = Rect{0, 0, shown.width, shown.height};
    }
    // SDL only reads the pixels of a surface made from them.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(shown.pixels.data()), shown.width, shown.height,
                                           32, shown.width * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) return false;
    SDL_Rect from{changed.left, changed.top, changed.Width(), changed.Height()};
    SDL_Rect to{changed.left * zoom, changed.top * zoom, changed.Width() * zoom, changed.Height() * zoom};
    if (zoom == 1) {
        SDL_BlitSurface(source, &from, target, &to);
    } else {
        SDL_BlitScaled(source, &from, target, &to);
    }
    SDL_FreeSurface(source);
    if (windowStale_) {
        SDL_UpdateWindowSurface(window_);
        windowStale_ = false;
    } else if (to.w > 0 && to.h > 0) {
        SDL_UpdateWindowSurfaceRects(window_, &to, 1);
    }
    return true;
}

}  // namespace m47
