// Plain value types shared by the core and the shells: colours, rectangles, fonts,
// raster operations and picture names. Nothing here depends on a platform.
#pragma once

#include <cstdint>

namespace m47 {

// A colour as a Win32 COLORREF holds it: 0x00BBGGRR.
using Color = std::uint32_t;

constexpr Color Rgb(unsigned r, unsigned g, unsigned b) {
    return static_cast<Color>((r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16));
}
constexpr unsigned Red_Of(Color c) { return c & 0xFFu; }
constexpr unsigned Green_Of(Color c) { return (c >> 8) & 0xFFu; }
constexpr unsigned Blue_Of(Color c) { return (c >> 16) & 0xFFu; }

inline constexpr Color COLOR_BLACK = Rgb(0, 0, 0);
inline constexpr Color COLOR_WHITE = Rgb(255, 255, 255);
inline constexpr Color COLOR_RED = Rgb(255, 0, 0);
inline constexpr Color COLOR_BLUE = Rgb(0, 0, 255);
inline constexpr Color COLOR_YELLOW = Rgb(255, 255, 0);
inline constexpr Color DISPLAY_GREEN = Rgb(177, 228, 183);

struct Point {
    int x = 0;
    int y = 0;
};

// A rectangle as GDI uses it: left and top included, right and bottom excluded.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    // Whether a point lies inside: the left and top edges are, the right and bottom not.
    constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Whether the two share a pixel.
    constexpr bool Overlaps(const Rect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// The three fonts the instrument draws with.
enum class Font {
    Default,  // the window's own device-context font (the terminal text)
    Large,    // LargeFont: the simulated display
    Small,    // SmallFont: relay captions and output meters
};

// Text metrics as GDI reports them for the selected font.
struct Font_Metrics {
    int averageCharWidth = 0;
    int height = 0;
    int externalLeading = 0;
};

enum class Bk_Mode { Transparent, Opaque };

// Raster operations of a picture blit.
enum class Rop {
    SrcCopy,    // destination := source
    SrcInvert,  // destination := source XOR destination
    SrcAnd,     // destination := source AND destination
};

// A picture resource, named either by text ("METER") or by number (1101).
struct Picture {
    const char* name = nullptr;  // non-null for a named resource
    int id = 0;                  // used when name is null

    static constexpr Picture Named(const char* n) { return Picture{n, 0}; }
    static constexpr Picture Numbered(int i) { return Picture{nullptr, i}; }
};

inline constexpr Picture PIC_METER = Picture::Named("METER");
inline constexpr Picture PIC_METER_MASK = Picture::Named("METER_MASK");
inline constexpr Picture PIC_RELAY_ON = Picture::Named("RELAY_ON");
inline constexpr Picture PIC_RELAY_OFF = Picture::Named("RELAY_OFF");
inline constexpr Picture PIC_RELAY_MASK = Picture::Named("RELAY_MASK");
inline constexpr Picture PIC_TERMINAL = Picture::Named("TERMINAL");
inline constexpr Picture PIC_TERMINAL_MASK = Picture::Named("TERMINAL_MASK");

}  // namespace m47
