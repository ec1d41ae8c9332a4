/*
 * Carries out drawing calls on one device context and tracks what has to be undone afterwards.
 * Text uses the font chosen through Select_Font, while Blit gets a bitmap from Picture_Bitmap,
 * selects it into the memory dc and copies from there. Shapes create their pen or brush for one
 * call and delete it again. The destructor restores the font, but colours and background mode stay
 * as set, so a caller that needs the old ones must keep the returned values.
 */
#include "gdi_canvas.h"

#include <cstring>
#include <string>

#include "trace.h"

namespace m47::win32 {

namespace {

bool Same_Picture(const Picture& p, const char* name, int id) {
    // A name on either side decides: a named picture never matches an unnamed one, even with equal
    // ids. Numbers are compared only when both names are null.
    if (p.name != nullptr || name != nullptr) {
        return p.name != nullptr && name != nullptr && std::strcmp(p.name, name) == 0;
    }
    return p.id == id;
}

DWORD Raster_Operation(Rop rop) {
    switch (rop) {
        case Rop::SrcInvert: return SRCINVERT;
        case Rop::SrcAnd: return SRCAND;
        case Rop::SrcCopy: break;
    }
    return SRCCOPY;
}

[[maybe_unused]] char Font_Tag(Font f) {
    switch (f) {
        case Font::Large: return 'L';
        case Font::Small: return 'S';
        case Font::Default: break;
    }
    return 'D';
}

}  // namespace

HBITMAP Load_Picture(HINSTANCE instance, const Picture& picture) {
    if (picture.name != nullptr) return LoadBitmapA(instance, picture.name);
    return LoadBitmapA(instance, MAKEINTRESOURCEA(picture.id));
}

// The resources are held by reference, so they must outlive the canvas.
Gdi_Canvas::Gdi_Canvas(HDC dc, const Gdi_Resources& resources, HWND releaseTo)
    : dc_(dc), releaseTo_(releaseTo), resources_(resources) {}

Gdi_Canvas::~Gdi_Canvas() {
    // The order matters: the font goes back while the dc is still held, the memory dc goes before
    // the bitmaps it has worked with, and the dc itself is released last.
    if (font_ != Font::Default && originalFont_ != nullptr) SelectObject(dc_, originalFont_);
    if (memoryDc_ != nullptr) DeleteDC(memoryDc_);
    for (const Loaded& l : loaded_) {
        if (l.owned && l.bitmap != nullptr) DeleteObject(l.bitmap);
    }
    if (releaseTo_ != nullptr) ReleaseDC(releaseTo_, dc_);
}

Font Gdi_Canvas::Select_Font(Font font) {
    const Font previous = font_;
    if (font == font_) return previous;
    if (font == Font::Default) {
        // The dc's own font: put back what the first selection replaced.
        if (originalFont_ != nullptr) SelectObject(dc_, originalFont_);
    } else {
        const HFONT handle = (font == Font::Large) ? resources_.largeFont : resources_.smallFont;
        const HGDIOBJ replaced = SelectObject(dc_, handle);
        // Only the step away from Default saves the replaced font. In Default, Large, Small the
        // second selection replaces largeFont; saving that would lose the dc's own font.
        if (previous == Font::Default) originalFont_ = replaced;
    }
    font_ = font;
    return previous;
}

Color Gdi_Canvas::Set_Text_Color(Color color) { return SetTextColor(dc_, color); }

Color Gdi_Canvas::Set_Bk_Color(Color color) { return SetBkColor(dc_, color); }

Bk_Mode Gdi_Canvas::Set_Bk_Mode(Bk_Mode mode) {
    const int previous = SetBkMode(dc_, mode == Bk_Mode::Transparent ? TRANSPARENT : OPAQUE);
    return previous == TRANSPARENT ? Bk_Mode::Transparent : Bk_Mode::Opaque;
}

Font_Metrics Gdi_Canvas::Get_Text_Metrics() {
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(dc_, &tm)) return Font_Metrics{};
    return Font_Metrics{static_cast<int>(tm.tmAveCharWidth), static_cast<int>(tm.tmHeight),
                        static_cast<int>(tm.tmExternalLeading)};
}

void Gdi_Canvas::Fill_Rect(const Rect& rect, Color color) {
    const HBRUSH brush = CreateSolidBrush(color);
    if (brush == nullptr) return;
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    // FillRect leaves out the right and bottom edges: a rectangle from 0,0 to 10,10 fills pixels 0
    // to 9 each way.
    FillRect(dc_, &r, brush);
    DeleteObject(brush);
}

void Gdi_Canvas::Line(int x0, int y0, int x1, int y1, int penWidth, Color color) {
    const HPEN pen = CreatePen(PS_SOLID, penWidth, color);
    if (pen == nullptr) return;
    const HGDIOBJ oldPen = SelectObject(dc_, pen);
    MoveToEx(dc_, x0, y0, nullptr);
    // LineTo stops short of its end point: with a one-pixel pen, 0,0 to 5,0 colours x 0 to 4.
    LineTo(dc_, x1, y1);
    // A pen must not be deleted while a dc has it selected, so the old one goes back first.
    SelectObject(dc_, oldPen);
    DeleteObject(pen);
}

void Gdi_Canvas::Box(const Rect& rect, Color fillColor, Color penColor, int penWidth) {
    const HBRUSH brush = CreateSolidBrush(fillColor);
    const HPEN pen = CreatePen(PS_SOLID, penWidth, penColor);
    // Drawing needs both objects; if one could not be created nothing is drawn, and the other is
    // still deleted below.
    if (brush != nullptr && pen != nullptr) {
        const HGDIOBJ oldBrush = SelectObject(dc_, brush);
        const HGDIOBJ oldPen = SelectObject(dc_, pen);
        Rectangle(dc_, rect.left, rect.top, rect.right, rect.bottom);
        SelectObject(dc_, oldPen);
        SelectObject(dc_, oldBrush);
    }
    if (pen != nullptr) DeleteObject(pen);
    if (brush != nullptr) DeleteObject(brush);
}

void Gdi_Canvas::Text_Out(int x, int y, std::string_view text) {
    M47_TRACE_LINE("text %c %d %d |%.*s|", Font_Tag(font_), x, y, static_cast<int>(text.size()), text.data());
    TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
}

void Gdi_Canvas::Draw_Text(const Rect& rect, std::string_view text) {
    M47_TRACE_LINE("drawtext %c %d %d |%.*s|", Font_Tag(font_), rect.left, rect.top, static_cast<int>(text.size()),
                   text.data());
    RECT r{rect.left, rect.top, rect.right, rect.bottom};
    // Format 0 aligns left and top, clips to the rectangle, honours line breaks and treats "&" as
    // an underline prefix.
    DrawTextA(dc_, text.data(), static_cast<int>(text.size()), &r, 0);
}

HBITMAP Gdi_Canvas::Picture_Bitmap(const Picture& picture) {
    // The relay pictures were loaded once at window creation; one that failed then stays
    // undrawn.
    if (Same_Picture(picture, "RELAY_ON", 0)) return resources_.relayOn;
    if (Same_Picture(picture, "RELAY_OFF", 0)) return resources_.relayOff;
    if (Same_Picture(picture, "RELAY_MASK", 0)) return resources_.relayMask;
    for (const Loaded& l : loaded_) {
        if (Same_Picture(picture, l.name, l.id)) return l.bitmap;
    }
    const HBITMAP bitmap = Load_Picture(resources_.instance, picture);
    // The name is kept as a pointer, so its text must stay valid as long as the canvas. A failed
    // load is not recorded and is tried again at the next use.
    if (bitmap != nullptr) loaded_.push_back(Loaded{picture.name, picture.id, bitmap, true});
    return bitmap;
}

HDC Gdi_Canvas::Memory_Dc() {
    if (memoryDc_ == nullptr && !memoryDcFailed_) {
        memoryDc_ = CreateCompatibleDC(dc_);
        // Remembering the failure limits creation to one attempt per canvas; later calls return
        // null at once.
        memoryDcFailed_ = (memoryDc_ == nullptr);
    }
    return memoryDc_;
}

// On false, width and height keep the caller's values.
bool Gdi_Canvas::Picture_Size(const Picture& picture, int& width, int& height) {
    const HBITMAP bitmap = Picture_Bitmap(picture);
    if (bitmap == nullptr) return false;
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) == 0) return false;
    width = static_cast<int>(info.bmWidth);
    height = static_cast<int>(info.bmHeight);
    return true;
}

bool Gdi_Canvas::Blit(const Picture& picture, int x, int y, int width, int height, Rop rop) {
    const HBITMAP bitmap = Picture_Bitmap(picture);
    if (bitmap == nullptr) return false;
    const HDC memory = Memory_Dc();
    if (memory == nullptr) return false;
    if (rop == Rop::SrcCopy) {
        M47_TRACE_LINE("blit %s %d %d %d %d copy",
                       picture.name != nullptr ? picture.name : std::to_string(picture.id).c_str(), x, y, width, height);
    }
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    // Copying starts at the picture's top left corner without scaling, so a smaller width or
    // height crops the right or bottom.
    BitBlt(dc_, x, y, width, height, memory, 0, 0, Raster_Operation(rop));
    // A bitmap can be selected into only one dc at a time, so it is taken out at once; the relay
    // bitmaps are shared with other canvases.
    SelectObject(memory, previous);
    return true;
}

}  // namespace m47::win32
