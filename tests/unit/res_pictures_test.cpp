// The committed pictures in res/: the sizes and depths the layout and the resource loaders
// expect, well-formed headers, and the few things about their content the program relies
// on (the green display window, the black terminal screen, keys that join the panel without
// a seam, each lit arrow inside its own triangle, the cursor's hot spot on the fingertip).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef M47_HAVE_RASTER
#include "raster/software_canvas.h"
#endif

namespace {

// Three steps up from this source file, through tests/unit and tests, reach the root that holds
// res. The path comes from __FILE__, so a relative name given to the compiler makes it depend on
// the working directory.
const std::filesystem::path RES_DIR =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "res";

constexpr std::uint32_t DISPLAY_GREEN = 0xB1E4B7;  // red 177, green 228, blue 183

// A file that cannot be opened gives an empty vector rather than an error, so callers must check
// the size before they read fields. Binary mode keeps line-end translation from altering the
// bytes.
std::vector<std::uint8_t> Read_File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian field without a bounds check; the caller has to know that the bytes exist.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// A BMP file read as the Win32 loader reads one; `problem` names the first defect found.
struct Bmp {
    // Empty after a successful Load. On a defect Load returns early and the palette or index may
    // still be empty, so tests check this before they look at pixels.
    std::string problem;
    std::size_t fileSize = 0;
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint8_t> index;     // top row first

    // No range check: x and y must lie inside the picture.
    int Index(int x, int y) const { return index[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t Rgb(int x, int y) const { return palette[Index(x, y)]; }
    // Works on the palette index, not the colour, and so depends on entry 0 being black. The mask
    // test checks that order.
    bool Opaque(int x, int y) const { return Index(x, y) == 0; }  // masks: black is opaque
};

// Weighted brightness from 0 to 255 with green counting most. The display green gives (177 * 3 +
// 228 * 6 + 183) / 10 = 208.
int Luminance(std::uint32_t c) { return static_cast<int>((((c >> 16) & 255) * 3 + ((c >> 8) & 255) * 6 + (c & 255)) / 10); }

// The rows of a bottom-up DIB of `height` rows starting at `at`.
std::vector<std::uint8_t> Unpack(const std::vector<std::uint8_t>& b, std::size_t at, int width, int height, int bits) {
    // Each row is padded to a multiple of four bytes. A row of 35 pixels at 4 bits has 140 bits,
    // which round up to five 32-bit words, or 20 bytes.
    const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32) * 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // The file stores the bottom row first, so output row 0 comes from the last stored row.
        const std::size_t row = at + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            const unsigned byte = b[row + static_cast<std::size_t>(bit / 8)];
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 1 starts at
            // bit 4 and is shifted by 8 - 4 - 4 = 0, giving the low half; at 8 bits the whole byte
            // is taken.
            out[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
        }
    }
    return out;
}

Bmp Load(const std::string& name) {
    Bmp bmp;
    const std::vector<std::uint8_t> b = Read_File(RES_DIR / "bitmaps" / (name + ".bmp"));
    bmp.fileSize = b.size();
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed fields read
    // below exist. Each failing check sets `problem` and returns the partly filled picture through
    // the comma operator.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return bmp.problem = "not a BMP file", bmp;
    if (U32(b, 2) != b.size()) return bmp.problem = "file size field differs from the file", bmp;
    if (U32(b, 14) != 40) return bmp.problem = "info header is not 40 bytes", bmp;
    bmp.width = static_cast<int>(U32(b, 18));
    bmp.height = static_cast<int>(U32(b, 22));
    bmp.bits = static_cast<int>(U16(b, 28));
    // The unsigned height field is converted to int, so a top-down picture, stored with a negative
    // height, is turned away here.
    if (bmp.width <= 0 || bmp.height <= 0) return bmp.problem = "not a bottom-up picture", bmp;
    if (U16(b, 26) != 1 || U32(b, 30) != 0) return bmp.problem = "planes or compression wrong", bmp;
    if (bmp.bits != 1 && bmp.bits != 4 && bmp.bits != 8) return bmp.problem = "not 1, 4 or 8 bits", bmp;
    // A colour count of zero stands for the full palette of the depth, such as 256 entries at 8
    // bits.
    const std::uint32_t colours = U32(b, 46) == 0 ? 1u << bmp.bits : U32(b, 46);
    if (colours > (1u << bmp.bits)) return bmp.problem = "more colours than the depth holds", bmp;
    const std::size_t offset = U32(b, 10);
    // No gap is allowed between palette and pixels: a full 8-bit palette puts the first pixel at
    // 54 + 4 * 256 = 1078.
    if (offset != 54 + 4 * colours) return bmp.problem = "pixels do not follow the palette", bmp;
    const std::size_t stride = static_cast<std::size_t>((bmp.width * bmp.bits + 31) / 32) * 4;
    // The size must match exactly, which the palette and pixel reads below rely on. A 35 x 51
    // picture at 4 bits with 16 colours needs 118 + 20 * 51 = 1138 bytes.
    if (offset + stride * static_cast<std::size_t>(bmp.height) != b.size())
        return bmp.problem = "pixel data size wrong", bmp;
    // Palette entries are stored as blue, green, red and an unused byte, and are turned round into
    // 0xRRGGBB.
    for (std::uint32_t i = 0; i < colours; ++i)
        bmp.palette.push_back((std::uint32_t{b[56 + 4 * i]} << 16) | (std::uint32_t{b[55 + 4 * i]} << 8) | b[54 + 4 * i]);
    bmp.index = Unpack(b, offset, bmp.width, bmp.height, bmp.bits);
    // A palette may be shorter than its depth allows, so a pixel can name an entry that does not
    // exist. Rgb would then read past the vector.
    for (const std::uint8_t i : bmp.index)
        if (i >= colours) return bmp.problem = "pixel outside the palette", bmp;
    return bmp;
}

struct Expected {
    const char* name;
    int width, height, bits;
};

// Shared by the size test and the software decoder's test, so a picture added here is checked by
// both.
const Expected PICTURES[] = {
    {"METER", 529, 280, 8},     {"METER_MASK", 529, 280, 1},  {"1101", 40, 64, 8},          {"1102", 40, 64, 8},
    {"1103", 40, 64, 8},        {"1104", 40, 64, 8},          {"1105", 40, 64, 8},          {"1106", 40, 64, 8},
    {"2101", 40, 64, 8},        {"2102", 40, 64, 8},          {"2103", 40, 64, 8},          {"2104", 40, 64, 8},
    {"2105", 40, 64, 8},        {"2106", 40, 64, 8},          {"1107", 122, 122, 8},        {"1108", 122, 122, 8},
    {"1109", 122, 122, 8},      {"1110", 122, 122, 8},        {"1111", 122, 122, 8},        {"1112", 80, 40, 8},
    {"2112", 80, 40, 8},        {"RELAY_ON", 35, 51, 4},      {"RELAY_OFF", 35, 51, 4},     {"RELAY_MASK", 35, 51, 1},
    {"TERMINAL", 128, 108, 8},  {"TERMINAL_MASK", 128, 108, 1},
};

TEST(ResPictures, EveryPictureHasItsSizeDepthAndAWellFormedFile) {
    for (const Expected& e : PICTURES) {
        SCOPED_TRACE(e.name);
        const Bmp bmp = Load(e.name);
        ASSERT_EQ(bmp.problem, "");
        EXPECT_EQ(bmp.width, e.width);
        EXPECT_EQ(bmp.height, e.height);
        EXPECT_EQ(bmp.bits, e.bits);
    }
}

TEST(ResPictures, MasksAreBlackWhereOpaqueAndShapedLikeTheirPictures) {
    struct Case {
        const char* mask;
        int insideX, insideY;  // a point of the picture's body
    };
    for (const Case c : {Case{"METER_MASK", 264, 140}, Case{"RELAY_MASK", 17, 16}, Case{"TERMINAL_MASK", 64, 45}}) {
        SCOPED_TRACE(c.mask);
        const Bmp m = Load(c.mask);
        ASSERT_EQ(m.problem, "");
        // Opaque tests for index 0, so these palette checks must hold before its answers mean
        // anything.
        ASSERT_EQ(m.palette.size(), 2u);
        EXPECT_EQ(m.palette[0], 0x000000u);
        EXPECT_EQ(m.palette[1], 0xFFFFFFu);
        EXPECT_TRUE(m.Opaque(c.insideX, c.insideY));
        // Every shape is rounded or narrower than its picture: the corners let the window show.
        EXPECT_FALSE(m.Opaque(0, 0));
        EXPECT_FALSE(m.Opaque(m.width - 1, 0));
        EXPECT_FALSE(m.Opaque(0, m.height - 1));
        EXPECT_FALSE(m.Opaque(m.width - 1, m.height - 1));
    }
    // The panel is opaque all along its edges away from the rounded corners.
    const Bmp m = Load("METER_MASK");
    // The outer probes stand 30 pixels in from either end: 498 is 528 - 30, and 249 in the next
    // loop is 279 - 30.
    for (const int x : {30, 264, 498}) EXPECT_TRUE(m.Opaque(x, 0) && m.Opaque(x, m.height - 1)) << x;
    for (const int y : {30, 140, 249}) EXPECT_TRUE(m.Opaque(0, y) && m.Opaque(m.width - 1, y)) << y;
}

TEST(ResPictures, DisplayWindowIsTheDisplayGreenInsideADarkBezel) {
    const Bmp panel = Load("METER");
    ASSERT_EQ(panel.problem, "");
    for (int y = 98; y < 136; ++y)
        for (int x = 52; x < 394; ++x) ASSERT_EQ(panel.Rgb(x, y), DISPLAY_GREEN) << x << "," << y;
    // One point just outside each side of the green area, which spans columns 52 to 393 and rows
    // 98 to 135. Together they fix its borders to the pixel.
    for (const auto& [x, y] : {std::pair{51, 117}, {394, 117}, {200, 97}, {200, 136}})
        EXPECT_LT(Luminance(panel.Rgb(x, y)), 50) << x << "," << y;
    // The display box the program paints covers columns 0..23 of rows 42..79 of the arrow
    // cluster; every cluster picture shows the same green there, so a redraw of the
    // cluster alone does not cut into the display.
    for (const char* name : {"1107", "1108", "1109", "1110", "1111"}) {
        // The cluster lies at (370, 56) in the panel, so its columns 0 to 23 and rows 42 to 79
        // fall on panel columns 370 to 393 and rows 98 to 135, the right end of the green window.
        const Bmp arrows = Load(name);
        ASSERT_EQ(arrows.problem, "") << name;
        for (int y = 42; y < 80; ++y)
            for (int x = 0; x < 24; ++x) ASSERT_EQ(arrows.Rgb(x, y), DISPLAY_GREEN) << name << " " << x << "," << y;
    }
}

struct Key {
    const char* rest;
    const char* down;
    int x, y;  // offset in the panel
};

// The arrow cluster is a single picture at rest with four lit versions, so 1107 appears four times
// at the same offset.
const Key KEYS[] = {
    {"1101", "2101", 52, 168},  {"1102", "2102", 104, 168}, {"1103", "2103", 156, 168}, {"1104", "2104", 208, 168},
    {"1105", "2105", 260, 168}, {"1106", "2106", 312, 168}, {"1112", "2112", 391, 190}, {"1107", "1108", 370, 56},
    {"1107", "1109", 370, 56},  {"1107", "1110", 370, 56},  {"1107", "1111", 370, 56},
};

TEST(ResPictures, KeysAtRestShowWhatThePanelShowsUnderThem) {
    const Bmp panel = Load("METER");
    ASSERT_EQ(panel.problem, "");
    for (const Key& k : KEYS) {
        SCOPED_TRACE(k.rest);
        const Bmp rest = Load(k.rest);
        ASSERT_EQ(rest.problem, "");
        // The match must be exact, palette order aside, since colours are compared and not
        // indices. The offsets in KEYS keep each key inside the 529 x 280 panel, which Rgb does
        // not check.
        for (int y = 0; y < rest.height; ++y)
            for (int x = 0; x < rest.width; ++x) ASSERT_EQ(rest.Rgb(x, y), panel.Rgb(k.x + x, k.y + y)) << x << "," << y;
    }
}

TEST(ResPictures, HeldDownKeysAreBrighterInsideAndUnchangedAtTheirEdges) {
    for (const Key& k : KEYS) {
        SCOPED_TRACE(k.down);
        const Bmp rest = Load(k.rest);
        const Bmp down = Load(k.down);
        ASSERT_EQ(down.problem, "");
        // Both pictures are walked with the size of the one at rest, so a differing size has to
        // stop the test first.
        ASSERT_EQ(down.width, rest.width);
        ASSERT_EQ(down.height, rest.height);
        int changed = 0;
        long gain = 0;
        for (int y = 0; y < rest.height; ++y)
            for (int x = 0; x < rest.width; ++x) {
                const bool edge = x == 0 || y == 0 || x == rest.width - 1 || y == rest.height - 1;
                if (edge) {
                    ASSERT_EQ(down.Rgb(x, y), rest.Rgb(x, y)) << x << "," << y;
                }
                if (down.Rgb(x, y) != rest.Rgb(x, y)) {
                    ++changed;
                    // Summed with its sign: pixels that get darker count against the brighter
                    // ones, and the average gain is what must exceed 20.
                    gain += Luminance(down.Rgb(x, y)) - Luminance(rest.Rgb(x, y));
                }
            }
        EXPECT_GT(changed, 150);
        // A failed EXPECT lets the test run on, so the divisor is kept at 1 or more for the case
        // that nothing changed.
        EXPECT_GT(gain / std::max(changed, 1), 20);
    }
}

// The triangle of the arrow cluster a point belongs to: 1 up, 2 right, 3 down, 4 left.
int Triangle(int dx, int dy) {
    // The two diagonals are tested one quadrant at a time around the centre (61, 61). Point (10,
    // 61) has the sum 71, below 122, and belongs to left. Points on a diagonal go to up in the
    // upper left quadrant, to right in the upper right one and to down in the lower two.
    if (dx < 61 && dy < 61) return dx < dy ? 4 : 1;
    if (dx < 61) return dx + dy < 122 ? 4 : 3;
    if (dy < 61) return dx + dy < 122 ? 1 : 2;
    return dy < dx ? 2 : 3;
}

TEST(ResPictures, EachLitArrowChangesOnlyItsOwnTriangle) {
    const Bmp rest = Load("1107");
    ASSERT_EQ(rest.problem, "");
    for (int arrow = 1; arrow <= 4; ++arrow) {
        SCOPED_TRACE(arrow);
        // Picture numbers run in the order of Triangle's results: 1108 is up, 1109 right, 1110
        // down and 1111 left.
        const Bmp down = Load(std::to_string(1107 + arrow));
        ASSERT_EQ(down.problem, "");
        int changed = 0;
        for (int y = 0; y < 122; ++y)
            for (int x = 0; x < 122; ++x)
                if (down.Rgb(x, y) != rest.Rgb(x, y)) {
                    ++changed;
                    ASSERT_EQ(Triangle(x, y), arrow) << x << "," << y;
                    // Nothing of the left arrow reaches the strip the display box covers.
                    ASSERT_GE(x, 26) << x << "," << y;
                }
        // Without a minimum, a lit picture identical to the one at rest would pass the loop above.
        EXPECT_GT(changed, 150);
    }
}

TEST(ResPictures, TerminalScreenIsBlackAndOpaqueWhereTheProgramWrites) {
    const Bmp terminal = Load("TERMINAL");
    const Bmp mask = Load("TERMINAL_MASK");
    ASSERT_EQ(terminal.problem, "");
    ASSERT_EQ(mask.problem, "");
    for (int y = 15; y < 78; ++y)
        for (int x = 15; x < 113; ++x) {
            ASSERT_EQ(terminal.Rgb(x, y), 0x000000u) << x << "," << y;
            ASSERT_TRUE(mask.Opaque(x, y)) << x << "," << y;
        }
}

TEST(ResPictures, LitLampIsYellowAndUnlitLampGrey) {
    const Bmp mask = Load("RELAY_MASK");
    // Averages (red + green) / 2 - blue over the opaque pixels of the glass. Pure yellow scores
    // 255 and any grey scores 0.
    auto yellowness = [&](const char* name) {
        const Bmp lamp = Load(name);
        EXPECT_EQ(lamp.problem, "") << name;
        // ASSERT macros need a function returning void, so the lambda leaves by hand before it
        // touches an unloaded picture. The L suffix keeps its return types alike, as deduction
        // requires.
        if (!lamp.problem.empty()) return 0L;
        long sum = 0, n = 0;
        // The glass: the upper part of the lamp.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < lamp.width; ++x)
                if (mask.Opaque(x, y)) {
                    const std::uint32_t c = lamp.Rgb(x, y);
                    // Both parts become signed before the subtraction; in unsigned arithmetic a
                    // bluish pixel would wrap to a huge value instead of going negative.
                    sum += static_cast<long>(((c >> 16) & 255) + ((c >> 8) & 255)) / 2 - static_cast<long>(c & 255);
                    ++n;
                }
        return n ? sum / n : 0L;
    };
    EXPECT_GT(yellowness("RELAY_ON"), 100);
    EXPECT_LT(yellowness("RELAY_OFF"), 20);
}

TEST(ResPictures, IconIs32x32In16ColoursWithItsMask) {
    const std::vector<std::uint8_t> b = Read_File(RES_DIR / "M47QV.ico");
    // 22 bytes of icon directory with one entry, the info header, 16 palette entries of 4 bytes,
    // 32 rows of 16 bytes for the colours and 32 rows of 4 bytes for the mask: 766 in all.
    ASSERT_GE(b.size(), 22u + 40 + 64 + 512 + 128);
    EXPECT_EQ(U16(b, 0), 0u);
    EXPECT_EQ(U16(b, 2), 1u);  // icon
    ASSERT_EQ(U16(b, 4), 1u);  // one image
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(b[8], 16);
    EXPECT_EQ(U16(b, 12), 4u);
    const std::size_t at = U32(b, 18);
    // The image must run exactly to the end of the file, with nothing after it.
    ASSERT_EQ(at + U32(b, 14), b.size());
    EXPECT_EQ(U32(b, at), 40u);
    EXPECT_EQ(U32(b, at + 4), 32u);
    EXPECT_EQ(U32(b, at + 8), 64u);  // colour plane and mask
    EXPECT_EQ(U16(b, at + 14), 4u);
    // The header's height of 64 covers both planes, so each is unpacked separately with 32 rows.
    // The mask follows the 512 bytes of colour.
    const std::vector<std::uint8_t> colour = Unpack(b, at + 40 + 64, 32, 32, 4);
    const std::vector<std::uint8_t> mask = Unpack(b, at + 40 + 64 + 512, 32, 32, 1);
    int transparent = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // A mask bit of 0 marks a pixel the icon paints; the rest let the background through.
        if (mask[i] == 0) continue;
        ++transparent;
        // Address of the pixel's palette entry; OR-ing its three colour bytes gives 0 for black
        // alone.
        const std::size_t p = at + 40 + 4 * colour[i];
        // Transparent pixels are black in the colour plane, or they would tint the desktop.
        ASSERT_EQ(b[p] | b[p + 1] | b[p + 2], 0) << i;
    }
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32 / 2);
}

TEST(ResPictures, CursorIsAMonochromeHandWithItsHotSpotOnTheFingertip) {
    const std::vector<std::uint8_t> b = Read_File(RES_DIR / "HAND.cur");
    ASSERT_GE(b.size(), 22u + 40 + 8 + 128 + 128);
    EXPECT_EQ(U16(b, 2), 2u);  // cursor
    ASSERT_EQ(U16(b, 4), 1u);
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    // A cursor's directory entry keeps the hot spot in the two fields where an icon has its planes
    // and bit depth, so offset 12 means something else here than in the icon test.
    EXPECT_EQ(U16(b, 10), 8u);  // hot spot x
    EXPECT_EQ(U16(b, 12), 4u);  // hot spot y
    const std::size_t at = U32(b, 18);
    ASSERT_EQ(at + U32(b, 14), b.size());
    EXPECT_EQ(U32(b, at + 8), 64u);
    EXPECT_EQ(U16(b, at + 14), 1u);
    // Two monochrome planes of 128 bytes follow the two-entry palette. The first is skipped,
    // because the AND mask in the second decides which pixels belong to the hand.
    const std::vector<std::uint8_t> andMask = Unpack(b, at + 40 + 8 + 128, 32, 32, 1);
    auto opaque = [&](int x, int y) { return andMask[static_cast<std::size_t>(y) * 32 + x] == 0; };
    // The same point as the hot spot read above; if the hot spot moves, this probe and the row
    // limit below must move with it.
    EXPECT_TRUE(opaque(8, 4));
    // Nothing above the hot spot: it is the topmost point of the hand.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_FALSE(opaque(x, y)) << x << "," << y;
}

#ifdef M47_HAVE_RASTER
// The portable build's own decoder reads every picture as the Win32 loader does.
TEST(ResPictures, SoftwareDecoderReadsEveryPicture) {
    for (const Expected& e : PICTURES) {
        SCOPED_TRACE(e.name);
        const std::vector<std::uint8_t> b = Read_File(RES_DIR / "bitmaps" / (std::string(e.name) + ".bmp"));
        m47::Bitmap bitmap;
        ASSERT_TRUE(m47::Decode_Bmp(b.data(), b.size(), bitmap));
        EXPECT_EQ(bitmap.width, e.width);
        EXPECT_EQ(bitmap.height, e.height);
        EXPECT_EQ(bitmap.monochrome, e.bits == 1);
        // Load reads the same file on its own, without the decoder, and so serves as the reference
        // for the pixels.
        const Bmp bmp = Load(e.name);
        // For the masks the comparison ends with size and the monochrome flag; the colour check
        // below is for the other pictures.
        if (bitmap.monochrome) continue;
        // Equal sizes are required first, because the loop indexes the decoder's pixels by the
        // reference picture's width and height.
        ASSERT_EQ(bitmap.pixels.size(), bmp.index.size());
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x)
                ASSERT_EQ(bitmap.pixels[static_cast<std::size_t>(y) * bmp.width + x], bmp.Rgb(x, y)) << x << "," << y;
    }
}
#endif

}  // namespace
