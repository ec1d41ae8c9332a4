// Writing a framebuffer as a PNG file, for snapshots and for looking at test output.
#include <png.h>

#include <algorithm>

#include "raster/software_canvas.h"

namespace m47 {

// Flattens the frame to packed RGB bytes in memory, then has libpng's simplified API write them in
// one call; a frame without area gives false before the path is touched.
bool Write_Png(const Framebuffer& frame, const std::string& path) {
    if (frame.width <= 0 || frame.height <= 0) return false;
    std::vector<png_byte> rgb;
    rgb.reserve(frame.pixels.size() * 3);
    for (const std::uint32_t p : frame.pixels) {
        // Red goes first, as PNG_FORMAT_RGB expects: 0x112233 becomes the bytes 11, 22, 33.
        rgb.push_back(static_cast<png_byte>((p >> 16) & 0xFFu));
        rgb.push_back(static_cast<png_byte>((p >> 8) & 0xFFu));
        rgb.push_back(static_cast<png_byte>(p & 0xFFu));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    // Row stride 0 means rows without padding, so rgb must hold exactly width * height * 3 bytes.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

Framebuffer Crop(const Framebuffer& frame, Rect area) {
    // The area is cut to the frame: columns -5 to 10 of an 8-wide frame give 0 to 8.
    const int left = std::max(area.left, 0), top = std::max(area.top, 0);
    const int right = std::min(area.right, frame.width), bottom = std::min(area.bottom, frame.height);
    if (right <= left || bottom <= top) return {};
    Framebuffer part(right - left, bottom - top, 0);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) part.At(x - left, y - top) = frame.At(x, y);
    }
    return part;
}

}  // namespace m47
