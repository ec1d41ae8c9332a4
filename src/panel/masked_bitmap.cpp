#include "panel/masked_bitmap.h"

namespace m47 {

bool Draw_Masked_Bitmap(Canvas& dc, int x, int y, const Picture& picture, const Picture& mask) {
    int width = 0;
    int height = 0;
    if (!dc.Picture_Size(picture, width, height)) return false;
    return Draw_Masked_Bitmap(dc, x, y, width, height, picture, mask);
}

bool Draw_Masked_Bitmap(Canvas& dc, int x, int y, int width, int height, const Picture& picture, const Picture& mask) {
    int w = 0;
    int h = 0;
    if (!dc.Picture_Size(picture, w, h) || !dc.Picture_Size(mask, w, h)) return false;

    // White background and black text colour expand the mask's bits to white and black.
    const Color oldBk = dc.Set_Bk_Color(COLOR_WHITE);
    const Color oldText = dc.Set_Text_Color(COLOR_BLACK);
    // XOR the picture in, AND the mask (black clears the opaque part, white keeps the
    // background), XOR the picture again: the opaque part is the picture, the rest as before.
    dc.Blit(picture, x, y, width, height, Rop::SrcInvert);
    dc.Blit(mask, x, y, width, height, Rop::SrcAnd);
    dc.Blit(picture, x, y, width, height, Rop::SrcInvert);
    dc.Set_Text_Color(oldText);
    dc.Set_Bk_Color(oldBk);
    return true;
}

}  // namespace m47
