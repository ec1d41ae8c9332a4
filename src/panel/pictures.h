// Drawing a picture through its monochrome mask, and the panel keys.
#pragma once

#include "boundary/host.h"
#include "panel/layout.h"

namespace m47 {

// Draws the picture through its mask at (x, y) in the picture's own size: where the mask
// is black the picture replaces the background, where it is white the background stays.
void Draw_Masked_Bitmap(Canvas& dc, int x, int y, const Picture& picture, const Picture& mask);
// The same with the size given, for pictures whose size the layout has already read (the
// relay lamps). Draws nothing when the picture does not exist.
void Draw_Masked_Bitmap(Canvas& dc, int x, int y, int width, int height, const Picture& picture, const Picture& mask);

// What the shell knows about a key window that is to be drawn (a WM_DRAWITEM record).
struct Draw_Item {
    bool isButton = true;      // the item is a push button
    int controlId = 0;
    bool selected = false;     // held down
    bool drawEntire = false;   // the whole item is to be drawn
    bool selectChanged = false;
    Rect rect;                 // in the key window's own coordinates
};

// The draw-item record of a key window as a push button sends it: the whole key when it is
// drawn anew (drawEntire), else the change of its held-down state; the rectangle in the key
// window's own coordinates. For shells whose key windows are drawn without a window system.
Draw_Item Key_Window_Item(const Key_Window_Spec& key, bool selected, bool drawEntire);

// Which arrow a point of the cluster chooses, from its offset to the cluster's top-left:
// 1 up, 2 right, 3 down, 4 left, 0 outside the cluster.
int Arrow_Hit_Test(int dx, int dy);

// A point inside the given arrow's triangle of the cluster, from its top-left corner: where
// a keyboard or script press of that arrow puts the pointer for the hit test.
Point Arrow_Point(int arrowKey);

// Draws one key on the key window's canvas; for the arrow cluster held down, chooses the
// arrow from the pointer position and keeps it in PressedArrowKey.
void Draw_Panel_Key(Host& window, Panel_State& panel, Canvas& itemCanvas, const Draw_Item& item);

}  // namespace m47
