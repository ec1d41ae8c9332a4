// Canvas: the device context the core draws through.
//
// A Canvas behaves like a Win32 device context: it holds a selected font, a text colour,
// a background colour and a background mode, and every drawing call uses them as GDI
// does. Setters return the previous value so that callers can restore it, exactly as
// they would with SelectObject, SetTextColor, SetBkColor and SetBkMode.
//
// The Win32 shell implements it with GDI calls on an HDC; the software canvas
// (src/raster) reproduces the same pixels in a framebuffer.
#pragma once

#include <string_view>

#include "boundary/types.h"

namespace m47 {

class Canvas {
public:
    virtual ~Canvas() = default;

    // Selects a font for Text_Out, Draw_Text and Get_Text_Metrics; returns the previous one.
    virtual Font Select_Font(Font font) = 0;
    // Sets the colour of text and of the 0-bits of a monochrome picture; returns the previous one.
    virtual Color Set_Text_Color(Color color) = 0;
    // Sets the background colour of opaque text and of the 1-bits of a monochrome picture;
    // returns the previous one.
    virtual Color Set_Bk_Color(Color color) = 0;
    // Sets whether text cells are filled with the background colour; returns the previous mode.
    virtual Bk_Mode Set_Bk_Mode(Bk_Mode mode) = 0;

    // Metrics of the selected font (GetTextMetrics).
    virtual Font_Metrics Get_Text_Metrics() = 0;

    // Fills the rectangle with a solid colour, right and bottom edges excluded (FillRect).
    virtual void Fill_Rect(const Rect& rect, Color color) = 0;
    // Draws a solid line with a pen of the given width from (x0, y0) towards (x1, y1),
    // the end point excluded (MoveToEx + LineTo).
    virtual void Line(int x0, int y0, int x1, int y1, int penWidth, Color color) = 0;
    // Fills the rectangle with fillColor and outlines it inside its edges with a solid pen
    // of the given width (Rectangle with a solid brush and pen selected).
    virtual void Box(const Rect& rect, Color fillColor, Color penColor, int penWidth) = 0;
    // Writes single-byte (Windows-1252) text with its cell's top-left corner at (x, y), in the
    // selected font, the text colour, and the background mode and colour (TextOutA).
    virtual void Text_Out(int x, int y, std::string_view text) = 0;
    // Writes text left-aligned at the top of the rectangle, clipped to it, no word breaking
    // (DrawTextA with no format flags).
    virtual void Draw_Text(const Rect& rect, std::string_view text) = 0;

    // The size of a picture; false when the picture does not exist.
    virtual bool Picture_Size(const Picture& picture, int& width, int& height) = 0;
    // Copies width x height pixels of a picture's top-left corner to (x, y) with a raster
    // operation (BitBlt from a memory device context holding the picture). A monochrome
    // picture is expanded as GDI does: 0-bits take the text colour, 1-bits the background
    // colour. Returns false (drawing nothing) when the picture does not exist.
    virtual bool Blit(const Picture& picture, int x, int y, int width, int height, Rop rop) = 0;
};

}  // namespace m47
