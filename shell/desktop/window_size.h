// The window's size: at start, on Ctrl+plus, Ctrl+minus and Ctrl+0, and whether a
// remembered size may be restored. Sizes are of the window's client area; `largest` is the
// largest client area the screen's usable area holds with the window's frame around it.
//
// Plain C++, without SDL, so that the unit tests check it.
#pragma once

#include "panel/layout.h"

namespace m47 {

// The largest size of the framebuffer's aspect that fits `largest`.
Client_Size Aspect_Fit(Client_Size frame, Client_Size largest);

// The size the window opens at and Ctrl+0 returns to: the framebuffer times the largest
// whole factor that fits; on a screen too small even for the framebuffer itself, the
// largest size of its aspect that fits.
Client_Size Fitted_Window_Size(Client_Size frame, Client_Size largest);

// Ctrl+plus (step +1) and Ctrl+minus (step -1): the next whole multiple of the framebuffer
// above or below the picture the window shows now, never smaller than the framebuffer
// itself and never beyond `largest`: where the next multiple up does not fit, the largest
// size of the framebuffer's aspect that does, unless the window shows that already. Gives
// `current` when there is no step to take.
Client_Size Stepped_Window_Size(Client_Size frame, Client_Size current, int step, Client_Size largest);

// Whether a size fits within `largest`: a remembered size that does not is not restored.
bool Fits_Within(Client_Size size, Client_Size largest);

}  // namespace m47
