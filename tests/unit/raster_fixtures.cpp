/*
 * Builds small BMP files in memory and turns framebuffers into coordinate sets or text that a test
 * can compare and print. A mask drawn in characters becomes palette indices, goes through the
 * general encoder, and can then be handed to the decoder under test. Drawn and expected pixels
 * both end up as sets of (x, y), so the order of drawing does not matter. No state is kept between
 * calls.
 */
#include "raster_fixtures.h"

#include <gtest/gtest.h>

namespace m47::test {

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// `values` must hold width * height entries and `height` must be positive, since the row order
// comes from `topDown`; neither is checked.
std::vector<std::uint8_t> Encode_Bmp(const Bmp_Image& image) {
    const int bpp = image.bitsPerPixel;
    // Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which
    // gives 16 bytes.
    const std::size_t stride = (static_cast<std::size_t>(image.width) * bpp + 31) / 32 * 4;
    const std::size_t paletteBytes = 4 * image.palette.size();
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + 40 + paletteBytes);
    const std::size_t imageBytes = stride * image.height;

    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(offset + imageBytes));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(image.width));
    // A negative height in the header marks a file whose first row is the top one.
    Put32(out, static_cast<std::uint32_t>(image.topDown ? -image.height : image.height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bpp));
    Put32(out, 0);  // BI_RGB
    Put32(out, static_cast<std::uint32_t>(imageBytes));
    Put32(out, 2835);
    Put32(out, 2835);
    // A nonzero `colorsUsed` lets the header claim a count other than the entries actually
    // written.
    Put32(out, image.colorsUsed != 0 ? image.colorsUsed : static_cast<std::uint32_t>(image.palette.size()));
    Put32(out, 0);
    for (std::uint32_t c : image.palette) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
        out.push_back(0);
    }
    for (int fileRow = 0; fileRow < image.height; ++fileRow) {
        // Bottom-up files start with the last row: with height 3, file row 0 takes y = 2.
        const int y = image.topDown ? fileRow : image.height - 1 - fileRow;
        // The zeros serve as padding, and the 1-bit and 4-bit cases need them because they OR
        // pixels into shared bytes.
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t v = image.values[static_cast<std::size_t>(y) * image.width + x];
            switch (bpp) {
                // The leftmost pixel is the highest bit: x = 9 goes to bit 6 of byte 1.
                case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1u) << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 0xFu) << (x % 2 == 0 ? 4 : 0)); break;
                case 8: row[x] = static_cast<std::uint8_t>(v); break;
                default:
                    row[3 * x] = static_cast<std::uint8_t>(v & 0xFF);
                    row[3 * x + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
                    row[3 * x + 2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
                    break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> Encode_Mask(const std::vector<std::string>& rows) {
    Bmp_Image image;
    image.height = static_cast<int>(rows.size());
    // The first row sets the width, so all rows must be equally long; the values run on without
    // row marks.
    image.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    image.bitsPerPixel = 1;
    image.palette = {0x000000, 0xFFFFFF};
    for (const std::string& row : rows) {
        for (char c : row) image.values.push_back(c == '#' ? 0u : 1u);
    }
    return Encode_Bmp(image);
}

Bitmap Decoded(const std::vector<std::uint8_t>& file) {
    Bitmap bitmap;
    // A failed EXPECT does not end the test, so the caller goes on with the bitmap as the decoder
    // left it.
    EXPECT_TRUE(Decode_Bmp(file.data(), file.size(), bitmap));
    return bitmap;
}

std::set<std::pair<int, int>> Pixels_Not(const Framebuffer& frame, std::uint32_t background) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.At(x, y) != background) out.emplace(x, y);
        }
    }
    return out;
}

std::string Picture_Of(const Framebuffer& frame, std::uint32_t background) {
    std::string s;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) s.push_back(frame.At(x, y) == background ? '.' : '#');
        s.push_back('\n');
    }
    return s;
}

std::set<std::pair<int, int>> Pixels_From_Rows(const std::vector<std::string>& rows, int x0, int y0) {
    std::set<std::pair<int, int>> out;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            // Rows may differ in length, and the offset is added to each position found.
            if (rows[y][x] == '#') out.emplace(x0 + static_cast<int>(x), y0 + static_cast<int>(y));
        }
    }
    return out;
}

}  // namespace m47::test
