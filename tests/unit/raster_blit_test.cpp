// Picture blits: the raster operations, the expansion of monochrome pictures with the
// canvas's colours, the masked drawing the panel relies on, and the picture stores.
#include <gtest/gtest.h>

#include "raster/embedded_files.h"
#include "raster/software_canvas.h"
#include "raster_fixtures.h"

namespace m47 {
namespace {

using test::Bmp_Image;

// A 4 x 3 colour picture with a different colour in every pixel.
Bitmap Colour_Picture() {
    Bmp_Image image;
    image.width = 4;
    image.height = 3;
    for (std::uint32_t i = 0; i < 12; ++i) image.values.push_back(0x0F1E2Du * (i + 1) & 0xFFFFFFu);
    return test::Decoded(test::Encode_Bmp(image));
}

// Its mask: black (opaque) on a diamond-ish shape, white around it.
const std::vector<std::string> MASK_ROWS = {".##.", "####", "#..#"};

// A background with a different colour in every pixel, so that any pixel changed by
// mistake shows.
Framebuffer Patterned_Frame(int w, int h) {
    Framebuffer frame(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) frame.At(x, y) = (static_cast<std::uint32_t>(x * 40 + 7) << 16) | (static_cast<std::uint32_t>(y * 50 + 3) << 8) | 0x5Au;
    }
    return frame;
}

Picture_List Fixture_Pictures() {
    Picture_List pictures;
    pictures.Add("RELAY_ON", Colour_Picture());
    pictures.Add("RELAY_MASK", test::Decoded(test::Encode_Mask(MASK_ROWS)));
    return pictures;
}

TEST(RasterBlit, RasterOperationsWorkPerChannel) {
    Picture_List pictures;
    Bmp_Image image;
    image.width = 1;
    image.height = 1;
    image.values = {0xF0A05A};
    pictures.Add("P", test::Decoded(test::Encode_Bmp(image)));
    struct Case {
        Rop rop;
        std::uint32_t expected;
    };
    for (const Case& c : {Case{Rop::SrcCopy, 0xF0A05Au}, Case{Rop::SrcInvert, 0xF0A05Au ^ 0x3C0FFFu},
                          Case{Rop::SrcAnd, 0xF0A05Au & 0x3C0FFFu}}) {
        Framebuffer frame(1, 1, 0x3C0FFF);
        Software_Canvas canvas(frame, pictures);
        ASSERT_TRUE(canvas.Blit(Picture::Named("P"), 0, 0, 1, 1, c.rop));
        EXPECT_EQ(frame.At(0, 0), c.expected) << static_cast<int>(c.rop);
    }
}

// The panel's way of drawing a picture through its mask: with the background colour white
// and the text colour black, the picture with SRCINVERT, the mask with SRCAND, the picture
// with SRCINVERT again.
TEST(RasterBlit, MaskTrickGivesThePictureWhereTheMaskIsBlackAndKeepsTheBackgroundElsewhere) {
    const Picture_List pictures = Fixture_Pictures();
    const Bitmap& picture = *pictures.Find(PIC_RELAY_ON);
    for (const Point at : {Point{2, 1}, Point{-1, -1}, Point{4, 3}}) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y);
        const Framebuffer before = Patterned_Frame(7, 5);
        Framebuffer frame = before;
        Software_Canvas canvas(frame, pictures);
        canvas.Set_Bk_Color(COLOR_WHITE);
        canvas.Set_Text_Color(COLOR_BLACK);
        ASSERT_TRUE(canvas.Blit(PIC_RELAY_ON, at.x, at.y, 4, 3, Rop::SrcInvert));
        ASSERT_TRUE(canvas.Blit(PIC_RELAY_MASK, at.x, at.y, 4, 3, Rop::SrcAnd));
        ASSERT_TRUE(canvas.Blit(PIC_RELAY_ON, at.x, at.y, 4, 3, Rop::SrcInvert));
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                const int px = x - at.x;
                const int py = y - at.y;
                const bool onPicture = px >= 0 && px < 4 && py >= 0 && py < 3;
                const bool opaque = onPicture && MASK_ROWS[py][px] == '#';
                const std::uint32_t want = opaque ? picture.pixels[py * 4 + px] : before.At(x, y);
                ASSERT_EQ(frame.At(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST(RasterBlit, MonochromePictureTakesTextColourForZeroAndBackgroundForOne) {
    const Picture_List pictures = Fixture_Pictures();
    Framebuffer frame(4, 3, 0x123456);
    Software_Canvas canvas(frame, pictures);
    canvas.Set_Text_Color(Rgb(200, 10, 20));
    canvas.Set_Bk_Color(Rgb(5, 150, 250));
    ASSERT_TRUE(canvas.Blit(PIC_RELAY_MASK, 0, 0, 4, 3, Rop::SrcCopy));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(frame.At(x, y), MASK_ROWS[y][x] == '#' ? 0xC80A14u : 0x0596FAu) << x << "," << y;
        }
    }
    // With SRCAND the expanded colours combine with what is there.
    Framebuffer anded(4, 3, 0x0F0F0F);
    Software_Canvas c2(anded, pictures);
    c2.Set_Text_Color(Rgb(0xFF, 0x00, 0xF0));
    c2.Set_Bk_Color(Rgb(0x33, 0x33, 0x33));
    ASSERT_TRUE(c2.Blit(PIC_RELAY_MASK, 0, 0, 4, 3, Rop::SrcAnd));
    EXPECT_EQ(anded.At(1, 0), 0x0F0000u);  // '#': the text colour
    EXPECT_EQ(anded.At(0, 0), 0x030303u);  // '.': the background colour
}

TEST(RasterBlit, CopiesOnlyThePartOnThePictureAndClipsToTheFrame) {
    const Picture_List pictures = Fixture_Pictures();
    const Bitmap& picture = *pictures.Find(PIC_RELAY_ON);
    Framebuffer frame(6, 6, 0);
    Software_Canvas canvas(frame, pictures, {1, 1});
    // Larger than the picture: only its 4 x 3 pixels are drawn. Narrower: only 2 columns.
    ASSERT_TRUE(canvas.Blit(PIC_RELAY_ON, 0, 0, 10, 10, Rop::SrcCopy));
    ASSERT_TRUE(canvas.Blit(PIC_RELAY_ON, 3, 3, 2, 1, Rop::SrcCopy));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            std::uint32_t want = 0;
            if (x >= 1 && x < 5 && y >= 1 && y < 4) want = picture.pixels[(y - 1) * 4 + (x - 1)];
            if (x >= 4 && x < 6 && y == 4) want = picture.pixels[x - 4];
            ASSERT_EQ(frame.At(x, y), want) << x << "," << y;
        }
    }
    int w = 0;
    int h = 0;
    EXPECT_TRUE(canvas.Picture_Size(PIC_RELAY_ON, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
}

TEST(RasterBlit, MissingPictureDrawsNothingAndReportsIt) {
    const Picture_List pictures = Fixture_Pictures();
    Framebuffer frame(4, 4, 0x777777);
    Software_Canvas canvas(frame, pictures);
    int w = -1;
    int h = -1;
    EXPECT_FALSE(canvas.Picture_Size(PIC_METER, w, h));
    EXPECT_EQ(w, -1);
    EXPECT_FALSE(canvas.Blit(PIC_METER, 0, 0, 4, 4, Rop::SrcCopy));
    EXPECT_FALSE(canvas.Blit(Picture::Numbered(1101), 0, 0, 4, 4, Rop::SrcCopy));
    EXPECT_TRUE(test::Pixels_Not(frame, 0x777777).empty());
}

TEST(RasterPictures, FoundByNameWithoutRegardToCaseOrByNumber) {
    Picture_List pictures;
    Bitmap one;
    one.width = 1;
    Bitmap two;
    two.width = 2;
    Bitmap three;
    three.width = 3;
    pictures.Add("METER", one);
    pictures.Add("1101", two);
    pictures.Add("relay_off", three);
    EXPECT_EQ(pictures.Find(PIC_METER), pictures.Find(Picture::Named("meter")));
    ASSERT_NE(pictures.Find(PIC_METER), nullptr);
    EXPECT_EQ(pictures.Find(PIC_METER)->width, 1);
    ASSERT_NE(pictures.Find(Picture::Numbered(1101)), nullptr);
    EXPECT_EQ(pictures.Find(Picture::Numbered(1101))->width, 2);
    ASSERT_NE(pictures.Find(PIC_RELAY_OFF), nullptr);
    EXPECT_EQ(pictures.Find(PIC_RELAY_OFF)->width, 3);
    EXPECT_EQ(pictures.Find(Picture::Numbered(110)), nullptr);
    EXPECT_EQ(pictures.Find(Picture::Named("METE")), nullptr);
    EXPECT_EQ(pictures.Find(Picture::Named("METER_MASK")), nullptr);
    // A number is found under its decimal text only, not under the same value written otherwise.
    pictures.Add("0042", one);
    EXPECT_EQ(pictures.Find(Picture::Numbered(42)), nullptr);
    EXPECT_NE(pictures.Find(Picture::Named("0042")), nullptr);

    Bitmap replacement;
    replacement.width = 9;
    pictures.Add("Meter", replacement);
    EXPECT_EQ(pictures.Size(), 4u);
    EXPECT_EQ(pictures.Find(PIC_METER)->width, 9);
}

// Whatever res/bitmaps holds at build time is built in and found under its file name; a
// name that is not there gives nullptr (also when the folder is empty).
TEST(RasterPictures, EmbeddedPicturesAreFoundUnderTheirFileNames) {
    const Picture_Store& store = Embedded_Pictures();
    EXPECT_EQ(&store, &Embedded_Pictures());
    EXPECT_EQ(store.Find(Picture::Named("NO_SUCH_PICTURE")), nullptr);
    EXPECT_EQ(store.Find(Picture::Numbered(987654)), nullptr);
    for (const Embedded_File* const* file = EMBEDDED_PICTURE_FILES; *file != nullptr; ++file) {
        SCOPED_TRACE((*file)->name);
        Bitmap decoded;
        ASSERT_TRUE(Decode_Bmp((*file)->data, (*file)->size, decoded));
        const Bitmap* found = store.Find(Picture::Named((*file)->name));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->width, decoded.width);
        EXPECT_EQ(found->height, decoded.height);
        EXPECT_EQ(found->pixels, decoded.pixels);
        EXPECT_EQ(found->bits, decoded.bits);
    }
}

}  // namespace
}  // namespace m47
