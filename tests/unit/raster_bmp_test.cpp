// Decoding BMP files: every depth the pictures use, both row orders, row padding, and
// files that are malformed.
#include <gtest/gtest.h>

#include <cstring>

#include "raster/software_canvas.h"
#include "raster_fixtures.h"

namespace m47 {
namespace {

using test::Bmp_Image;
using test::Encode_Bmp;

// A deterministic pattern of values below `limit`, different in every row and column.
std::vector<std::uint32_t> Pattern(int width, int height, std::uint32_t limit, std::uint32_t seed) {
    // Row (x, y) order here is the order `values` needs: top row first, left to right.
    std::vector<std::uint32_t> v;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The arithmetic is unsigned, so it wraps instead of overflowing; `limit` must not be
            // 0. With limit 16 and seed 5 the first row starts 5, 12, 3.
            v.push_back((static_cast<std::uint32_t>(x * 7 + y * 13) * 2654435761u + seed) % limit);
        }
    }
    return v;
}

// The step between entries is odd and the sum is cut to 24 bits, so the entries of one palette all
// differ and a wrong index shows as a wrong colour. Palette(2) gives 0x102030 and 0x4A7F47, which
// is why the one-bit cases decode as colour.
std::vector<std::uint32_t> Palette(std::size_t n) {
    std::vector<std::uint32_t> p;
    for (std::size_t i = 0; i < n; ++i) p.push_back(static_cast<std::uint32_t>((i * 0x3A5F17u + 0x102030u) & 0xFFFFFFu));
    return p;
}

struct Depth_Case {
    int bitsPerPixel;
    int width;  // odd widths leave padding at the end of every row
    int height;
    bool topDown;
};

// Each case is encoded and decoded again. The values are top row first whatever the file's row
// order, so both orders must give back the same sequence.
TEST(RasterBmp, DecodesEveryDepthInBothRowOrders) {
    const Depth_Case cases[] = {
        {24, 5, 3, false}, {24, 1, 4, true}, {24, 4, 2, false},
        {8, 7, 3, false},  {8, 3, 5, true},  {8, 4, 1, false},
        {4, 9, 3, false},  {4, 2, 4, true},  {4, 1, 1, false},
        {1, 13, 3, false}, {1, 33, 2, true}, {1, 8, 2, false},
    };
    for (const Depth_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bits, " << c.width << " x " << c.height
                                        << (c.topDown ? " top-down" : " bottom-up"));
        Bmp_Image image;
        image.width = c.width;
        image.height = c.height;
        image.bitsPerPixel = c.bitsPerPixel;
        image.topDown = c.topDown;
        if (c.bitsPerPixel == 24) {
            image.values = Pattern(c.width, c.height, 0x1000000u, 99);
        } else {
            // A full palette of 2, 16 or 256 entries, so that no index in the pattern lies past
            // its end.
            image.palette = Palette(std::size_t{1} << c.bitsPerPixel);
            image.values = Pattern(c.width, c.height, static_cast<std::uint32_t>(image.palette.size()), 5);
        }
        const std::vector<std::uint8_t> file = Encode_Bmp(image);
        Bitmap bitmap;
        ASSERT_TRUE(Decode_Bmp(file.data(), file.size(), bitmap));
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_FALSE(bitmap.monochrome);  // the palette is not black and white
        // A mismatch must stop the test here, because the loop indexes `pixels` by the size of
        // `values`.
        ASSERT_EQ(bitmap.pixels.size(), image.values.size());
        for (std::size_t i = 0; i < image.values.size(); ++i) {
            const std::uint32_t want = c.bitsPerPixel == 24 ? image.values[i] : image.palette[image.values[i]];
            ASSERT_EQ(bitmap.pixels[i], want) << "pixel " << i % c.width << "," << i / c.width;
        }
    }
}

TEST(RasterBmp, OneBitBlackThenWhiteIsMonochromeAnyOtherPaletteIsColour) {
    // Nine columns need a second byte in each row, so the last pixel checks the step from one byte
    // to the next.
    const std::vector<std::string> rows = {"#..#.##.#", "..#######"};
    const Bitmap mask = test::Decoded(test::Encode_Mask(rows));
    ASSERT_TRUE(mask.monochrome);
    ASSERT_EQ(mask.bits.size(), 18u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 9; ++x) EXPECT_EQ(mask.bits[y * 9 + x], rows[y][x] == '#' ? 0 : 1) << x << "," << y;
    }

    // White then black, or any two colours: a colour picture showing its palette.
    for (const std::vector<std::uint32_t>& palette :
         {std::vector<std::uint32_t>{0xFFFFFF, 0x000000}, std::vector<std::uint32_t>{0xFF0000, 0x0000FF}}) {
        Bmp_Image image;
        image.width = 3;
        image.height = 1;
        image.bitsPerPixel = 1;
        image.palette = palette;
        image.values = {0, 1, 0};
        const Bitmap colour = test::Decoded(Encode_Bmp(image));
        EXPECT_FALSE(colour.monochrome);
        EXPECT_EQ(colour.pixels, (std::vector<std::uint32_t>{palette[0], palette[1], palette[0]}));
    }
}

TEST(RasterBmp, ShortPaletteShowsBlackForIndicesBeyondIt) {
    Bmp_Image image;
    image.width = 3;
    image.height = 1;
    image.bitsPerPixel = 8;
    image.palette = {0x112233, 0x445566};
    // Index 200 fits 8 bits but lies past the two entries written.
    image.values = {1, 0, 200};
    const Bitmap bitmap = test::Decoded(Encode_Bmp(image));
    EXPECT_EQ(bitmap.pixels, (std::vector<std::uint32_t>{0x445566, 0x112233, 0x000000}));
}

TEST(RasterBmp, AcceptsALongerInfoHeader) {
    Bmp_Image image;
    image.width = 2;
    image.height = 2;
    image.values = {0x010203, 0x040506, 0x070809, 0x0A0B0C};
    std::vector<std::uint8_t> file = Encode_Bmp(image);
    // Grow the 40-byte header to the 124 bytes of a BITMAPV5HEADER.
    file.insert(file.begin() + 54, 84, 0);
    // Both fields are little-endian and their new values fit the low byte: 124, and 54 + 84 = 138.
    // The zeros went in at 54, where the pixels began because this image has no palette, so the
    // pixel offset has to move with them.
    file[14] = 124;
    file[10] = static_cast<std::uint8_t>(file[10] + 84);
    EXPECT_EQ(test::Decoded(file).pixels, image.values);
}

// Overwrites four bytes in place, low byte first; `at + 4` must not pass the end of the vector.
void Put32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

TEST(RasterBmp, RejectsMalformedFilesAndLeavesTheOutputAlone) {
    Bmp_Image image;
    image.width = 5;
    image.height = 3;
    image.bitsPerPixel = 4;
    image.palette = Palette(16);
    image.values = Pattern(5, 3, 16, 1);
    // This file has 130 bytes: 54 of headers, 64 of palette, then three rows of 4 bytes from
    // offset 118.
    const std::vector<std::uint8_t> good = Encode_Bmp(image);

    struct Fault {
        const char* name;
        void (*spoil)(std::vector<std::uint8_t>&);
    };
    // Offsets used: pixel offset 10, header size 14, width 18, height 22, planes 26, depth 28,
    // compression 30, colours used 46. A height of 4 needs 118 + 16 = 134 bytes, more than the 130
    // there are. A width of 0x40000000 at 4 bits makes 2^32 bits, which is 0 in 32-bit arithmetic.
    const Fault faults[] = {
        {"magic", [](std::vector<std::uint8_t>& f) { f[0] = 'X'; }},
        {"core header", [](std::vector<std::uint8_t>& f) { Put32(f, 14, 12); }},
        {"header past the end", [](std::vector<std::uint8_t>& f) { Put32(f, 14, 0x7FFFFFFF); }},
        {"zero width", [](std::vector<std::uint8_t>& f) { Put32(f, 18, 0); }},
        {"negative width", [](std::vector<std::uint8_t>& f) { Put32(f, 18, 0xFFFFFFFB); }},
        {"zero height", [](std::vector<std::uint8_t>& f) { Put32(f, 22, 0); }},
        {"most negative height", [](std::vector<std::uint8_t>& f) { Put32(f, 22, 0x80000000u); }},
        {"huge width", [](std::vector<std::uint8_t>& f) { Put32(f, 18, 0x40000000u); }},
        {"rows past the end", [](std::vector<std::uint8_t>& f) { Put32(f, 22, 4); }},
        {"two planes", [](std::vector<std::uint8_t>& f) { f[26] = 2; }},
        {"16 bits", [](std::vector<std::uint8_t>& f) { f[28] = 16; }},
        {"32 bits", [](std::vector<std::uint8_t>& f) { f[28] = 32; }},
        {"2 bits", [](std::vector<std::uint8_t>& f) { f[28] = 2; }},
        {"run-length compressed", [](std::vector<std::uint8_t>& f) { Put32(f, 30, 2); }},
        {"more colours than the depth has", [](std::vector<std::uint8_t>& f) { Put32(f, 46, 17); }},
        {"palette over the pixels", [](std::vector<std::uint8_t>& f) { Put32(f, 10, 60); }},
        {"pixels past the end", [](std::vector<std::uint8_t>& f) { Put32(f, 10, 0xFFFFFFF0u); }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        std::vector<std::uint8_t> file = good;
        fault.spoil(file);
        Bitmap out;
        // A width the file does not have, so that a decoder writing it before refusing the file is
        // noticed.
        out.width = 77;
        EXPECT_FALSE(Decode_Bmp(file.data(), file.size(), out));
        EXPECT_EQ(out.width, 77);
    }

    // Every shortened copy of a good file is refused, and none is read past its end (the
    // copy lives in its own allocation, so a sanitizer build would catch an overread).
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The last byte of the good file is row padding, so even the 129-byte copy, which still
        // has all its pixels, must be refused.
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        Bitmap out;
        ASSERT_FALSE(Decode_Bmp(cut.data(), cut.size(), out)) << "length " << n;
    }
    Bitmap out;
    EXPECT_FALSE(Decode_Bmp(nullptr, 0, out));
    // The unspoiled file decodes, so the refusals above come from the faults and the cuts.
    EXPECT_TRUE(Decode_Bmp(good.data(), good.size(), out));
}

}  // namespace
}  // namespace m47
