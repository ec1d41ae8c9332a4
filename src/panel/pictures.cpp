/*
 * Paints pictures through masks and draws the panel keys. For a pressed arrow cluster
 * Draw_Panel_Key turns the pointer position into one of four arrows with Arrow_Hit_Test, keeps it
 * in PressedArrowKey and picks the matching picture; the other keys have one picture per state.
 * Arrow_Point goes the other way, from an arrow key to a point on the cluster.
 */
#include "panel/pictures.h"

#include "panel/keys.h"
#include "panel/layout.h"

namespace m47 {

void Draw_Masked_Bitmap(Canvas& dc, int x, int y, const Picture& picture, const Picture& mask) {
    int w = 0;
    int h = 0;
    if (!dc.Picture_Size(picture, w, h)) return;
    Draw_Masked_Bitmap(dc, x, y, w, h, picture, mask);
}

void Draw_Masked_Bitmap(Canvas& dc, int x, int y, int w, int h, const Picture& picture, const Picture& mask) {
    // Without the picture the mask alone would leave a black shadow.
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (!dc.Picture_Size(picture, pictureWidth, pictureHeight)) return;
    const Color oldBk = dc.Set_Bk_Color(COLOR_WHITE);
    const Color oldText = dc.Set_Text_Color(COLOR_BLACK);
    // On four bits, with background 1100 and picture 1010, the first XOR gives 0110. A black mask,
    // 0000, then leads to 1010, the picture; a white one, 1111, leads back to 1100, the
    // background.
    dc.Blit(picture, x, y, w, h, Rop::SrcInvert);
    dc.Blit(mask, x, y, w, h, Rop::SrcAnd);
    dc.Blit(picture, x, y, w, h, Rop::SrcInvert);
    dc.Set_Text_Color(oldText);
    dc.Set_Bk_Color(oldBk);
}

Draw_Item Key_Window_Item(const Key_Window_Spec& key, bool selected, bool drawEntire) {
    Draw_Item item;
    item.controlId = key.controlId;
    item.selected = selected;
    item.drawEntire = drawEntire;
    item.selectChanged = !drawEntire;
    item.rect = Rect{0, 0, key.rect.Width(), key.rect.Height()};
    return item;
}

int Arrow_Hit_Test(int dx, int dy) {
    constexpr int H = ARROWS_HALF;
    constexpr int S = ARROWS_SIZE;
    const auto in = [](int v, int lo, int hi) { return v >= lo && v < hi; };
    // The diagonals cut the square into four triangles: 1 up, 2 right, 3 down, 4 left, which are
    // the distances from KEY_ARROWS to the arrow codes. (30, 10) gives 1, (100, 30) gives 2 and
    // the centre (61, 61) gives 3.
    if (in(dx, 0, H) && in(dy, 0, H)) return dx < dy ? 4 : 1;
    if (in(dx, 0, H) && in(dy, H, S)) return dx + dy < S ? 4 : 3;
    if (in(dx, H, S) && in(dy, 0, H)) return dx + dy < S ? 1 : 2;
    if (in(dx, H, S) && in(dy, H, S)) return dy < dx ? 2 : 3;
    return 0;
}

// Each point hits its own arrow in Arrow_Hit_Test: (61, 20) gives 1 because 81 is below 122.
// KEY_LEFT and any other code get the left point.
Point Arrow_Point(int arrowKey) {
    switch (arrowKey) {
        case KEY_UP: return {ARROWS_HALF, 20};
        case KEY_RIGHT: return {ARROWS_SIZE - 20, ARROWS_HALF};
        case KEY_DOWN: return {ARROWS_HALF, ARROWS_SIZE - 20};
        default: return {20, ARROWS_HALF};
    }
}

void Draw_Panel_Key(Host& window, Panel_State& panel, Canvas& dc, const Draw_Item& item) {
    if (!item.isButton || item.controlId < KEY_MEASURE || item.controlId > KEY_OK) return;

    int pictureId = 0;
    if (item.controlId >= KEY_ARROWS && item.controlId <= KEY_LEFT) {
        int k = 0;
        if (item.selected) {
            const Point p = window.Pointer_Screen_Position();
            const Rect& frame = panel.FrameRect;
            const int x = p.x - frame.left;
            const int y = p.y - window.Caption_Height() - window.Menu_Bar_Height() - frame.top;
            k = Arrow_Hit_Test(x - panel.layout.ArrowLeft, y - panel.layout.ArrowTop);
            // A miss keeps the last arrow and leaves k at 0, which selects the same picture as an
            // unpressed cluster.
            if (k != 0) panel.PressedArrowKey = KEY_ARROWS + k;
        }
        pictureId = KEY_ARROWS + k;
    } else {
        pictureId = item.controlId + (item.selected ? 1000 : 0);
    }

    const Picture picture = Picture::Numbered(pictureId);
    int w = 0;
    int h = 0;
    if (!dc.Picture_Size(picture, w, h)) return;
    if (item.drawEntire || item.selectChanged) {
        dc.Blit(picture, item.rect.left, item.rect.top, item.rect.Width(), item.rect.Height(), Rop::SrcCopy);
    }
}

}  // namespace m47
