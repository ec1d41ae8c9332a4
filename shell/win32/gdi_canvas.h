// The Canvas on a Win32 device context: every call is the GDI call it stands for.
#pragma once

#include <windows.h>

#include <vector>

#include "boundary/canvas.h"

namespace m47::win32 {

// What the canvases share: where the pictures come from, the two fonts, and the three
// relay-lamp pictures that live from window creation to exit.
struct Gdi_Resources {
    HINSTANCE instance = nullptr;
    HFONT largeFont = nullptr;
    HFONT smallFont = nullptr;
    HBITMAP relayOn = nullptr;
    HBITMAP relayOff = nullptr;
    HBITMAP relayMask = nullptr;
};

// Loads a picture from the resources, by name or by number; nullptr when there is none.
HBITMAP Load_Picture(HINSTANCE instance, const Picture& picture);

class Gdi_Canvas final : public Canvas {
public:
    // Draws on dc. When it is destroyed the canvas puts back the font it found and releases
    // its memory device context and pictures; a dc taken with GetDC(window) is given back
    // with ReleaseDC when window is passed, otherwise the dc stays the caller's.
    Gdi_Canvas(HDC dc, const Gdi_Resources& resources, HWND releaseTo = nullptr);
    ~Gdi_Canvas() override;
    Gdi_Canvas(const Gdi_Canvas&) = delete;
    Gdi_Canvas& operator=(const Gdi_Canvas&) = delete;

    HDC Dc() const { return dc_; }

    Font Select_Font(Font font) override;
    Color Set_Text_Color(Color color) override;
    Color Set_Bk_Color(Color color) override;
    Bk_Mode Set_Bk_Mode(Bk_Mode mode) override;
    Font_Metrics Get_Text_Metrics() override;
    void Fill_Rect(const Rect& rect, Color color) override;
    void Line(int x0, int y0, int x1, int y1, int penWidth, Color color) override;
    void Box(const Rect& rect, Color fillColor, Color penColor, int penWidth) override;
    void Text_Out(int x, int y, std::string_view text) override;
    void Draw_Text(const Rect& rect, std::string_view text) override;
    bool Picture_Size(const Picture& picture, int& width, int& height) override;
    bool Blit(const Picture& picture, int x, int y, int width, int height, Rop rop) override;

private:
    // A picture loaded for this canvas, kept until the drawing ends.
    struct Loaded {
        const char* name;
        int id;
        HBITMAP bitmap;
        bool owned;  // false for the relay pictures, which outlive every canvas
    };
    HBITMAP Picture_Bitmap(const Picture& picture);
    HDC Memory_Dc();

    HDC dc_;
    HWND releaseTo_;
    const Gdi_Resources& resources_;
    Font font_ = Font::Default;
    HGDIOBJ originalFont_ = nullptr;  // the dc's own font, put back for Font::Default
    HDC memoryDc_ = nullptr;
    bool memoryDcFailed_ = false;
    std::vector<Loaded> loaded_;
};

}  // namespace m47::win32
