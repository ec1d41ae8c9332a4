// PNG snapshots of the software canvas. The sample scene (the three fonts, boxes, a masked
// picture) is written to the test's temporary directory, where it can also be looked at.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "raster/software_canvas.h"
#include "raster_fixtures.h"

namespace m47 {
namespace {

bool Read_Png(const std::string& path, Framebuffer& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return false;
    out = Framebuffer(static_cast<int>(image.width), static_cast<int>(image.height), 0);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        out.pixels[i] = (static_cast<std::uint32_t>(rgb[3 * i]) << 16) | (static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
    }
    return true;
}

// Something like the panel's own drawing: the display with an underline cursor, relay
// captions, an output meter, terminal lines, and a lamp drawn through its mask.
Framebuffer Sample_Scene() {
    Picture_List pictures;
    test::Bmp_Image lamp;
    lamp.width = 12;
    lamp.height = 12;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) lamp.values.push_back((x + y) % 4 < 2 ? 0xFFE000u : 0xC08000u);
    }
    pictures.Add("RELAY_ON", test::Decoded(test::Encode_Bmp(lamp)));
    std::vector<std::string> mask;
    for (int y = 0; y < 12; ++y) {
        std::string row;
        for (int x = 0; x < 12; ++x) row.push_back((2 * x - 11) * (2 * x - 11) + (2 * y - 11) * (2 * y - 11) <= 121 ? '#' : '.');
        mask.push_back(row);
    }
    pictures.Add("RELAY_MASK", test::Decoded(test::Encode_Mask(mask)));

    Framebuffer frame(440, 230, 0xC0C0C0);
    Software_Canvas c(frame, pictures);
    // The display: 18 large cells wide, two lines high, text half a line down.
    const Rect display{10, 10, 10 + 18 * 19, 10 + 2 * 19};
    c.Fill_Rect(display, DISPLAY_GREEN);
    c.Select_Font(Font::Large);
    c.Set_Bk_Mode(Bk_Mode::Transparent);
    c.Text_Out(display.left, display.top + 9, "A 12.34\xB5S 24.9\xB0");
    const int yu = display.top + 9 + 19 + 2;
    c.Line(display.left + 4 * 19, yu, display.left + 5 * 19, yu, 2, COLOR_BLACK);

    c.Fill_Rect({10, 55, 430, 120}, COLOR_WHITE);
    c.Text_Out(12, 58, "SP1 on signal: A");
    c.Select_Font(Font::Small);
    c.Set_Text_Color(COLOR_BLUE);
    c.Text_Out(12, 82, "Relay #1  Relay #2  gjpqy \xB0""C \xB5S \xE9\xFC\xDF");
    c.Set_Bk_Color(COLOR_WHITE);
    c.Set_Text_Color(COLOR_BLACK);
    c.Blit(Picture::Named("RELAY_ON"), 20, 95, 12, 12, Rop::SrcInvert);
    c.Blit(Picture::Named("RELAY_MASK"), 20, 95, 12, 12, Rop::SrcAnd);
    c.Blit(Picture::Named("RELAY_ON"), 20, 95, 12, 12, Rop::SrcInvert);

    // An output meter: a black box with a yellow outline, white caption, red value.
    c.Box({10, 130, 10 + 10 * 8, 130 + 3 * 8}, COLOR_BLACK, COLOR_YELLOW, 1);
    c.Set_Bk_Mode(Bk_Mode::Opaque);
    c.Set_Bk_Color(COLOR_BLACK);
    c.Set_Text_Color(COLOR_WHITE);
    c.Text_Out(14, 134, "Ouput #1");
    c.Set_Text_Color(COLOR_RED);
    c.Text_Out(14, 142, "12.500 mA");
    c.Box({100, 130, 180, 154}, COLOR_BLUE, COLOR_RED, 2);

    // The terminal: default font, white on black, clipped to its text area.
    const Rect terminal{200, 125, 200 + 98, 125 + 63};
    c.Fill_Rect(terminal, COLOR_BLACK);
    c.Select_Font(Font::Default);
    c.Set_Text_Color(COLOR_WHITE);
    Rect line = terminal;
    for (const char* s : {"A 12.34\xB5S  ", "a>24.94\xB0""C  ", "B 1.234MW  ", "b 25.00\xB0""C  and more"}) {
        c.Draw_Text(line, s);
        line.top += 16;
    }
    c.Select_Font(Font::Default);
    c.Set_Bk_Mode(Bk_Mode::Transparent);
    c.Set_Text_Color(COLOR_BLACK);
    c.Text_Out(10, 200, "Default font: 0123456789 ABCDEFG abcdefg \xB0\xB5\xC4\xD6\xDC\xE4\xF6\xFC");
    return frame;
}

TEST(RasterPng, WritesAnRgbFileThatReadsBackPixelForPixel) {
    const Framebuffer scene = Sample_Scene();
    const std::string path = testing::TempDir() + "m47_raster_sample.png";
    ASSERT_TRUE(Write_Png(scene, path));
    Framebuffer back;
    ASSERT_TRUE(Read_Png(path, back));
    EXPECT_EQ(back.width, scene.width);
    EXPECT_EQ(back.height, scene.height);
    EXPECT_EQ(back.pixels, scene.pixels);
}

TEST(RasterPng, FailsOnAnEmptyFrameOrAnUnwritablePath) {
    EXPECT_FALSE(Write_Png(Framebuffer(), testing::TempDir() + "m47_raster_empty.png"));
    EXPECT_FALSE(Write_Png(Framebuffer(2, 2, 0), testing::TempDir() + "no/such/dir/x.png"));
}

}  // namespace
}  // namespace m47
