/*
 * Chooses window sizes from the framebuffer's size, the current size and the largest client area
 * allowed. Whole multiples of the framebuffer come first, and the aspect fit stands in where a
 * multiple does not fit. The functions keep no state, and a frame without a positive size gives
 * back an input unchanged, which also keeps the divisions from a zero divisor.
 */
#include "window_size.h"

#include <algorithm>

#include "framebuffer/view.h"

namespace m47 {

namespace {

Client_Size Times(Client_Size frame, int factor) { return Client_Size{frame.width * factor, frame.height * factor}; }

bool Same(Client_Size a, Client_Size b) { return a.width == b.width && a.height == b.height; }

}  // namespace

Client_Size Aspect_Fit(Client_Size frame, Client_Size largest) {
    if (frame.width <= 0 || frame.height <= 0 || largest.width <= 0 || largest.height <= 0) return frame;
    const long long fw = frame.width, fh = frame.height;
    // Compares the aspects by cross-multiplying in long long, without rounding or int overflow.
    // For a frame of 320 by 240 in 1000 by 600, 240000 exceeds 192000, so the height limits and
    // the result is 800 by 600.
    if (largest.width * fh <= largest.height * fw) {
        return Client_Size{largest.width, std::max(1, static_cast<int>(largest.width * fh / fw))};
    }
    return Client_Size{std::max(1, static_cast<int>(largest.height * fw / fh)), largest.height};
}

Client_Size Fitted_Window_Size(Client_Size frame, Client_Size largest) {
    if (frame.width <= 0 || frame.height <= 0) return frame;
    // Integer division rounds down: 320 by 240 in 1000 by 600 gives 3 and 2, so the factor is 2. A
    // frame larger than the area in either direction gives 0 and takes the aspect fit.
    const int whole = std::min(largest.width / frame.width, largest.height / frame.height);
    return whole >= 1 ? Times(frame, whole) : Aspect_Fit(frame, largest);
}

Client_Size Stepped_Window_Size(Client_Size frame, Client_Size current, int step, Client_Size largest) {
    if (frame.width <= 0 || frame.height <= 0 || step == 0) return current;
    const Window_View view = Fit_View(frame.width, frame.height, current.width, current.height);
    // The whole factor shown, or the one just below the smooth scale shown.
    const int shown = view.wholeFactor > 0 ? view.wholeFactor : view.picture.Width() / frame.width;
    const bool whole = view.wholeFactor > 0;
    Client_Size wanted;
    if (step > 0) {
        wanted = Times(frame, shown + 1);
        if (!Fits_Within(wanted, largest)) wanted = Aspect_Fit(frame, largest);
        // No step up from a picture as large as the screen allows.
        if (wanted.width <= view.picture.Width() || wanted.height <= view.picture.Height()) return current;
    } else {
        // From factor 3 the step goes to 2; from a smooth scale of 2.5, shown is already 2 and is
        // itself the step down.
        const int factor = whole ? shown - 1 : shown;
        if (factor < 1) return current;
        wanted = Times(frame, factor);
        if (!Fits_Within(wanted, largest)) wanted = Aspect_Fit(frame, largest);
    }
    return Same(wanted, current) ? current : wanted;
}

bool Fits_Within(Client_Size size, Client_Size largest) {
    return size.width >= 1 && size.height >= 1 && size.width <= largest.width && size.height <= largest.height;
}

}  // namespace m47
