// The software canvas: a framebuffer and a Canvas that draws into it with the pixels GDI
// would give, so that the portable shells and the pixel tests see what the Win32 program
// shows. Also the pictures it blits (decoded from BMP files, the program's own built in)
// and a PNG writer for snapshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "boundary/canvas.h"

namespace m47 {

// A Color (0x00BBGGRR, as COLORREF) as a framebuffer pixel (0x00RRGGBB).
constexpr std::uint32_t Pixel_Of(Color c) {
    return (Red_Of(c) << 16) | (Green_Of(c) << 8) | Blue_Of(c);
}

// 32-bit pixels 0x00RRGGBB, row by row from the top.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Framebuffer() = default;
    Framebuffer(int w, int h, std::uint32_t fill);
    std::uint32_t At(int x, int y) const { return pixels[Index(x, y)]; }
    std::uint32_t& At(int x, int y) { return pixels[Index(x, y)]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// A picture decoded from a BMP file. A 1-bit file whose palette is black then white becomes
// a monochrome picture, as LoadBitmap makes a monochrome bitmap of it: its bits are kept and
// a blit expands them with the destination's colours. Every other file (1-bit with other
// colours, 4, 8 and 24 bits) becomes a colour picture.
struct Bitmap {
    int width = 0;
    int height = 0;
    bool monochrome = false;
    std::vector<std::uint32_t> pixels;  // colour pictures: 0x00RRGGBB, top row first
    std::vector<std::uint8_t> bits;     // monochrome pictures: 0 (black) or 1 (white), top row first
};

// Decodes a BMP file image (BITMAPFILEHEADER, BITMAPINFOHEADER or a later version of it,
// uncompressed, 1, 4, 8 or 24 bits per pixel, bottom-up or top-down). Returns false, leaving
// `out` unchanged, on anything malformed or unsupported; never reads outside the data.
bool Decode_Bmp(const std::uint8_t* data, std::size_t size, Bitmap& out);

// The pictures the panel draws (METER, 1101, ...), looked up by name or number.
class Picture_Store {
public:
    virtual ~Picture_Store() = default;
    virtual const Bitmap* Find(const Picture& picture) const = 0;
};

// A store of pictures under keys: a resource name ("METER", compared without regard to
// case, as resource names are) or a number written in decimal ("1101").
class Picture_List final : public Picture_Store {
public:
    // Adds a picture, replacing one with the same key.
    void Add(std::string key, Bitmap bitmap);
    const Bitmap* Find(const Picture& picture) const override;
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        bool numbered = false;  // the key is a number written in decimal...
        int number = 0;         // ...this one, so that a numbered lookup compares integers
        Bitmap bitmap;
    };
    std::vector<Entry> entries_;
};

// The pictures built into the program from res/bitmaps/<NAME>.bmp, decoded at the first
// call. Files that do not decode are left out; with none built in, every Find gives nullptr.
const Picture_Store& Embedded_Pictures();

// A device context on a framebuffer, with its origin at `origin` in the framebuffer (a key
// window's canvas has its origin at the key's top-left corner), clipped to the framebuffer.
// It starts in a device context's default state: the default font, black text, a white
// background, opaque background mode.
class Software_Canvas final : public Canvas {
public:
    Software_Canvas(Framebuffer& target, const Picture_Store& pictures, Point origin = {});

    // Restricts drawing further to a rectangle in canvas coordinates (a window's client area).
    void Clip_To(const Rect& rect);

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

    // The framebuffer rectangle that holds everything drawn since the canvas was made or
    // this was last called (empty when nothing was), so that a shell shows only what changed.
    Rect Take_Touched();

private:
    // Canvas-coordinate drawing, clipped to clip_ (framebuffer coordinates).
    void Put(int x, int y, std::uint32_t pixel);
    void Fill_Span(Rect rect, std::uint32_t pixel);  // rect in canvas coordinates, normalised
    void Thin_Line(int x0, int y0, int x1, int y1, std::uint32_t pixel);
    void Wide_Segment(int x0, int y0, int x1, int y1, int penWidth, std::uint32_t pixel);
    void Pen_Dot(int x, int y, int penWidth, std::uint32_t pixel);
    // Draws one line of characters with its cells' top-left corner at (x, y), within `bound`
    // (canvas coordinates); underlines the character at `underlined` unless it is npos.
    void Draw_Run(int x, int y, std::string_view text, const Rect& bound, std::size_t underlined);
    void Touch(const Rect& device);

    Framebuffer& target_;
    const Picture_Store& pictures_;
    Point origin_;
    Rect clip_;     // framebuffer coordinates
    Rect touched_;  // framebuffer coordinates, empty before the first drawing

    Font font_ = Font::Default;
    Color textColor_ = COLOR_BLACK;
    Color bkColor_ = COLOR_WHITE;
    Bk_Mode bkMode_ = Bk_Mode::Opaque;
};

// Grows `area` to the smallest rectangle holding it and `more`; empty rectangles add nothing.
void Add_Touched(Rect& area, const Rect& more);

// The device contexts a shell hands out on one framebuffer (its Acquire_Canvas and
// Release_Canvas): each starts in the default state, and their storage is reused, so that
// after the first few acquiring allocates nothing.
class Software_Canvas_Pool {
public:
    Software_Canvas_Pool(Framebuffer& target, const Picture_Store& pictures, Point origin = {})
        : target_(target), pictures_(pictures), origin_(origin) {}
    Software_Canvas* Acquire();
    // Takes back a canvas that Acquire gave; anything else is ignored.
    void Release(const Canvas* canvas);
    // The framebuffer rectangle that holds everything drawn through the pool's canvases,
    // those given back and those still out, since the last call (empty when nothing was).
    Rect Take_Touched();

private:
    Framebuffer& target_;
    const Picture_Store& pictures_;
    Point origin_;
    Rect released_;
    std::vector<std::unique_ptr<std::optional<Software_Canvas>>> slots_;
};

// Writes the framebuffer as an 8-bit RGB PNG file; false on failure (libpng then removes
// the file at path, whatever was there).
bool Write_Png(const Framebuffer& frame, const std::string& path);
// The same picture as the bytes of a PNG file, for a caller that writes them itself; empty
// on failure.
std::vector<std::uint8_t> Encode_Png(const Framebuffer& frame);

// The part of `frame` inside `area`, clipped to the frame (empty when nothing is inside).
Framebuffer Crop(const Framebuffer& frame, Rect area);

}  // namespace m47
