#include "desktop_host.h"

#include <SDL.h>
#include <ctime>
#include <utility>

#include "panel/pictures.h"
#include "shell/lifecycle.h"

namespace m47 {

namespace {
constexpr std::uint32_t WINDOW_BACKGROUND = 0x808080;  // the stock gray brush
}

Desktop_Host::Desktop_Host(Instrument& instrument, std::string executablePath, int w, int h)
    : in_(instrument),
      executablePath_(std::move(executablePath)),
      frame_(w, h + MENU_BAR_HEIGHT, WINDOW_BACKGROUND),
      canvases_(frame_, Embedded_Pictures(), Point{0, MENU_BAR_HEIGHT}) {}

void Desktop_Host::Sleep_Ms(int milliseconds) {
    if (onPause) onPause();
    SDL_Delay(static_cast<Uint32>(milliseconds));
}

std::int64_t Desktop_Host::Calendar_Seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

const Key_Window_Spec* Desktop_Host::Find(int controlId) const {
    for (const Key_Window_Spec& k : keys_) {
        if (k.controlId == controlId) return &k;
    }
    return nullptr;
}

Rect Desktop_Host::Key_Rect(int controlId) const {
    const Key_Window_Spec* k = Find(controlId);
    return k ? k->rect : Rect{};
}

int Desktop_Host::Key_At(Point p) const {
    for (const Key_Window_Spec& k : keys_) {
        if (p.x >= k.rect.left && p.x < k.rect.right && p.y >= k.rect.top && p.y < k.rect.bottom) return k.controlId;
    }
    return 0;
}

void Desktop_Host::Paint_Key(const Key_Window_Spec& key, const Draw_Item& item) {
    Software_Canvas dc(frame_, Embedded_Pictures(), Point{key.rect.left, key.rect.top + MENU_BAR_HEIGHT});
    Instrument_Draw_Key(*this, in_, dc, item);
    Add_Touched(dirty_, dc.Take_Touched());
}

void Desktop_Host::Draw_Key(int controlId, bool selected, Point windowPoint) {
    const Key_Window_Spec* key = Find(controlId);
    if (key == nullptr) return;
    pointer_ = windowPoint;
    Paint_Key(*key, Key_Window_Item(*key, selected, false));
}

void Desktop_Host::Update_Key_Window(int controlId) {
    if (const Key_Window_Spec* key = Find(controlId)) Paint_Key(*key, Key_Window_Item(*key, false, true));
}

Rect Desktop_Host::Take_Dirty() {
    Add_Touched(dirty_, canvases_.Take_Touched());
    return std::exchange(dirty_, Rect{});
}

Canvas* Desktop_Host::Acquire_Canvas() { return canvases_.Acquire(); }

void Desktop_Host::Release_Canvas(Canvas* canvas) { canvases_.Release(canvas); }

}  // namespace m47
