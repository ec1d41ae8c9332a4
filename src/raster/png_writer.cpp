// Writing a framebuffer as a PNG file, for snapshots and for looking at test output.
#include <png.h>

#include <algorithm>

#include "raster/software_canvas.h"

namespace m47 {

namespace {

// Unpacks each 0xRRGGBB pixel into three bytes, red first: 0x3366CC becomes 51, 102, 204. The rows
// follow each other without padding.
std::vector<png_byte> Rgb_Bytes(const Framebuffer& frame) {
    std::vector<png_byte> rgb;
    rgb.reserve(frame.pixels.size() * 3);
    for (const std::uint32_t p : frame.pixels) {
        rgb.push_back(static_cast<png_byte>((p >> 16) & 0xFFu));
        rgb.push_back(static_cast<png_byte>((p >> 8) & 0xFFu));
        rgb.push_back(static_cast<png_byte>(p & 0xFFu));
    }
    return rgb;
}

// The zeroed structure matters: libpng expects its opaque pointer to be null and the version set
// before a write.
png_image Rgb_Image(const Framebuffer& frame) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    return image;
}

}  // namespace

// The row stride of 0 tells libpng that rows are tightly packed, so frame.pixels must hold at
// least width times height pixels.
bool Write_Png(const Framebuffer& frame, const std::string& path) {
    if (frame.width <= 0 || frame.height <= 0) return false;
    const std::vector<png_byte> rgb = Rgb_Bytes(frame);
    png_image image = Rgb_Image(frame);
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

// An empty vector stands for failure, including a frame without area.
std::vector<std::uint8_t> Encode_Png(const Framebuffer& frame) {
    if (frame.width <= 0 || frame.height <= 0) return {};
    const std::vector<png_byte> rgb = Rgb_Bytes(frame);
    png_image image = Rgb_Image(frame);
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing out and only stores the needed byte count in size.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0 || size == 0) {
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    const int ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    if (ok == 0) return {};
    // The second call sets size to the bytes really written, so the vector is cut to that.
    bytes.resize(size);
    return bytes;
}

}  // namespace m47
