/*
 * Turns rendered images into palettes, palette indices and the bytes of BMP, ICO and CUR files.
 * Build_Palette condenses the colours of a set of images, Quantize maps an image onto such a
 * palette, and the writers pack the indices at the bit depth of the format. Each writer assembles
 * the whole file in memory, low byte first, and passes it to Save at the end, so sizes and offsets
 * are worked out before the pixels are appended. No state is kept between calls.
 */
#include "files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace pic {

namespace {

// Packs a colour as 0xRRGGBB, so {1, 2, 3} becomes 0x010203. A std::map on these keys runs in
// order of red, then green, then blue, which fixes the starting order of the entries in
// Build_Palette.
std::uint32_t Key(Rgb8 c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }
Rgb8 From_Key(std::uint32_t k) {
    return {static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)};
}

// Squared distance, weighted for the eye's sensitivity to green, then red, then blue.
long Distance(Rgb8 a, Rgb8 b) {
    // The differences are signed, since either colour may have the larger channel. The largest
    // result, black against white, is 9 * 255 * 255 = 585225, which fits a 32-bit long.
    const long dr = long{a.r} - b.r;
    const long dg = long{a.g} - b.g;
    const long db = long{a.b} - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Needs at least one palette colour, because entry 0 is read before the loop. The strict
// comparison leaves a tie with the lower index, so a fixed colour, placed first by Build_Palette,
// wins over a free one at the same distance.
std::size_t Nearest(const std::vector<Rgb8>& palette, Rgb8 c) {
    std::size_t best = 0;
    long bestD = Distance(palette[0], c);
    for (std::size_t i = 1; i < palette.size(); ++i) {
        const long d = Distance(palette[i], c);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// A distinct colour and the number of pixels that have it over all the images.
struct Entry {
    Rgb8 c;
    long count;
};

int Channel(Rgb8 c, int ch) { return ch == 0 ? c.r : ch == 1 ? c.g : c.b; }

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Bytes in a row, rounded up to whole 32-bit words. Ten pixels of 4 bits are 40 bits: (40 + 31) /
// 32 = 2 words, so 8 bytes.
int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// BITMAPINFOHEADER with `rows` rows (twice the height for icons and cursors).
void Info_Header(std::vector<std::uint8_t>& out, int width, int rows, int bits, std::uint32_t imageSize,
                 std::uint32_t colours, bool resolution) {
    // The header starts with its own length, the same 40 that Write_Bmp counts in its pixel
    // offset. A positive row count tells readers that the rows run from the bottom up, as Pixels
    // writes them.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(rows));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, resolution ? 2835 : 0);  // 72 dots per inch
    Put32(out, resolution ? 2835 : 0);
    // Zero, as the icon and cursor writers pass it, stands for the full palette of the bit depth.
    Put32(out, colours);
    Put32(out, 0);
}

// Writes exactly `entries` colours, filled up with black when the palette is shorter, because the
// pixels are expected right after a table of that size. Each entry is blue, green, red and a zero
// byte.
void Palette(std::vector<std::uint8_t>& out, const std::vector<Rgb8>& palette, std::size_t entries) {
    for (std::size_t i = 0; i < entries; ++i) {
        const Rgb8 c = i < palette.size() ? palette[i] : Rgb8{};
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

// Bottom-up rows of packed indices.
void Pixels(std::vector<std::uint8_t>& out, int width, int height, int bits,
            const std::vector<std::uint8_t>& index) {
    const int stride = Stride(width, bits);
    for (int y = height - 1; y >= 0; --y) {
        // The row must start zeroed: the loop only ORs bits in, and the bytes after the last pixel
        // are the padding.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < width; ++x) {
            const unsigned v = index[static_cast<std::size_t>(y) * width + x];
            const int bit = x * bits;
            // The leftmost pixel takes the highest bits of a byte. At 4 bits pixel 0 is shifted by
            // 4 and pixel 1 by 0; at 1 bit pixel 10 lands in byte 1 with a shift of 8 - 1 - 2 = 5.
            // An index that needs more than `bits` bits could spill into a neighbour.
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed after a short write too. Its result counts
    // because buffered bytes may not be written until then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

Rgb8 To_Rgb8(Rgb c) {
    auto q = [](double v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); };
    return {q(c.r), q(c.g), q(c.b)};
}

// Works on distinct colours weighted by their pixel counts, so a large flat area costs a single
// entry. If the images hold nothing but fixed colours, the result is just `fixed`.
std::vector<Rgb8> Build_Palette(const std::vector<const Image*>& images, std::size_t size,
                                const std::vector<Rgb8>& fixed) {
    std::map<std::uint32_t, long> histogram;
    for (const Image* image : images)
        for (const Rgb& c : image->px) ++histogram[Key(To_Rgb8(c))];
    std::vector<Entry> entries;
    // Fixed colours already have their slots; left in, they would draw free slots towards
    // themselves.
    for (const auto& [k, n] : histogram)
        if (std::find(fixed.begin(), fixed.end(), From_Key(k)) == fixed.end()) entries.push_back({From_Key(k), n});

    // Median cut: split the box with the most pixels times extent until there are enough.
    struct Range {
        std::size_t begin, end;
    };
    // The boxes are half-open ranges that cover `entries` without overlapping, so sorting inside
    // one leaves the others as they were.
    std::vector<Range> boxes;
    if (!entries.empty()) boxes.push_back({0, entries.size()});
    // The subtraction is unsigned, so there must be fewer fixed colours than `size`.
    const std::size_t wanted = size - fixed.size();
    // Returns the widest channel spread in a box and sets `channel` to that channel. Starting at
    // -1 sets it even for a spread of 0, and a tie stays with the earlier channel.
    auto extent = [&](const Range& r, int& channel) {
        int best = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (std::size_t i = r.begin; i < r.end; ++i) {
                lo = std::min(lo, Channel(entries[i].c, ch));
                hi = std::max(hi, Channel(entries[i].c, ch));
            }
            if (hi - lo > best) {
                best = hi - lo;
                channel = ch;
            }
        }
        return best;
    };
    while (boxes.size() < wanted) {
        // The value boxes.size() means that no box can be split. The loop then ends early and the
        // palette comes out shorter than `size`.
        std::size_t pick = boxes.size();
        double pickScore = 0;
        int pickChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2) continue;
            int ch = 0;
            const int e = extent(boxes[b], ch);
            long n = 0;
            for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i) n += entries[i].count;
            // The square root weakens the pixel count against the colour spread: 10000 pixels with
            // a spread of 20 score 2000, while 100 pixels with a spread of 210 score 2100 and are
            // split first.
            const double score = std::sqrt(static_cast<double>(n)) * e;
            if (e > 0 && score > pickScore) {
                pickScore = score;
                pick = b;
                pickChannel = ch;
            }
        }
        if (pick == boxes.size()) break;
        Range r = boxes[pick];
        // A stable sort keeps colours with equal channel values in their earlier order, so the cut
        // does not depend on the library's sort.
        std::stable_sort(entries.begin() + static_cast<long>(r.begin), entries.begin() + static_cast<long>(r.end),
                         [&](const Entry& a, const Entry& b) {
                             return Channel(a.c, pickChannel) < Channel(b.c, pickChannel);
                         });
        long total = 0;
        for (std::size_t i = r.begin; i < r.end; ++i) total += entries[i].count;
        long run = 0;
        std::size_t cut = r.begin + 1;
        // Cuts after the entry where the running count reaches half the total. Counts 5, 1, 1, 1
        // cut after the first entry, and 1, 1, 1, 5 after the third. Stopping before the last
        // entry keeps both halves non-empty.
        for (std::size_t i = r.begin; i < r.end - 1; ++i) {
            run += entries[i].count;
            cut = i + 1;
            if (2 * run >= total) break;
        }
        boxes[pick] = {r.begin, cut};
        boxes.push_back({cut, r.end});
    }

    std::vector<Rgb8> palette = fixed;
    for (const Range& r : boxes) {
        double sr = 0, sg = 0, sb = 0, n = 0;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            const double w = static_cast<double>(entries[i].count);
            sr += entries[i].c.r * w;
            sg += entries[i].c.g * w;
            sb += entries[i].c.b * w;
            n += w;
        }
        // Each box has at least one entry with a count of at least 1, so n is not zero. Three
        // pixels at 10 and one at 20 average 12.5, stored as 13.
        palette.push_back({static_cast<std::uint8_t>(std::lround(sr / n)), static_cast<std::uint8_t>(std::lround(sg / n)),
                           static_cast<std::uint8_t>(std::lround(sb / n))});
    }

    // K-means rounds on the free colours.
    for (int round = 0; round < 6; ++round) {
        // Weighted channel sums and the total weight per palette colour. The fixed colours take
        // part in the assignment, so entries nearest to them do not pull on the free ones.
        std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (const Entry& e : entries) {
            const std::size_t i = Nearest(palette, e.c);
            const double w = static_cast<double>(e.count);
            sums[i][0] += e.c.r * w;
            sums[i][1] += e.c.g * w;
            sums[i][2] += e.c.b * w;
            sums[i][3] += w;
        }
        // Starting after the fixed colours keeps them exact. A free colour that attracted no entry
        // stays as it is, which also avoids dividing by zero.
        for (std::size_t i = fixed.size(); i < palette.size(); ++i)
            if (sums[i][3] > 0)
                palette[i] = {static_cast<std::uint8_t>(std::lround(sums[i][0] / sums[i][3])),
                              static_cast<std::uint8_t>(std::lround(sums[i][1] / sums[i][3])),
                              static_cast<std::uint8_t>(std::lround(sums[i][2] / sums[i][3]))};
    }
    return palette;
}

// The palette must not have more colours than `bits` can index, since Pixels packs the indices
// unchecked. The cache runs the palette search once per distinct colour.
Indexed Quantize(const Image& image, const std::vector<Rgb8>& palette, int bits) {
    Indexed out{image.width, image.height, bits, palette, {}};
    std::map<std::uint32_t, std::uint8_t> cache;
    out.index.reserve(image.px.size());
    for (const Rgb& c : image.px) {
        const Rgb8 c8 = To_Rgb8(c);
        auto [it, inserted] = cache.try_emplace(Key(c8), 0);
        if (inserted) it->second = static_cast<std::uint8_t>(Nearest(palette, c8));
        out.index.push_back(it->second);
    }
    return out;
}

Indexed Mask(int width, int height, const std::vector<bool>& opaque) {
    Indexed out{width, height, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (const bool o : opaque) out.index.push_back(o ? 0 : 1);
    return out;
}

bool Write_Bmp(const std::string& path, const Indexed& p) {
    const std::uint32_t colours = 1u << p.bits;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(Stride(p.width, p.bits) * p.height);
    // File header, info header and four bytes per palette entry: 14 + 40 + 64 = 118 for 4 bits.
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Info_Header(out, p.width, p.height, p.bits, imageSize, colours, true);
    Palette(out, p.palette, colours);
    Pixels(out, p.width, p.height, p.bits, p.index);
    return Save(path, out);
}

// The image is written at 4 bits whatever p.bits says, so the indices must be below 16. `opaque`
// needs an element for each pixel, in the same order as the indices.
bool Write_Icon(const std::string& path, const Indexed& p, const std::vector<bool>& opaque) {
    const std::uint32_t xorSize = static_cast<std::uint32_t>(Stride(p.width, 4) * p.height);
    const std::uint32_t andSize = static_cast<std::uint32_t>(Stride(p.width, 1) * p.height);
    std::vector<std::uint8_t> image;
    // The height is doubled because the colour plane and the AND mask count as one stacked
    // picture.
    Info_Header(image, p.width, 2 * p.height, 4, xorSize + andSize, 0, false);
    Palette(image, p.palette, 16);
    // Transparent pixels are black in the colour plane, so that the AND-then-XOR drawing of
    // an icon leaves the screen unchanged there.
    Indexed colour = p;
    // The screen is left fully unchanged only if this entry is pure black, so the palette should
    // contain it.
    const std::size_t black = Nearest(p.palette, {0, 0, 0});
    for (std::size_t i = 0; i < colour.index.size(); ++i)
        if (!opaque[i]) colour.index[i] = static_cast<std::uint8_t>(black);
    Pixels(image, p.width, p.height, 4, colour.index);
    std::vector<std::uint8_t> andBits;
    for (const bool o : opaque) andBits.push_back(o ? 0 : 1);
    Pixels(image, p.width, p.height, 1, andBits);

    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // icon
    Put16(out, 1);  // one image
    out.push_back(static_cast<std::uint8_t>(p.width));
    out.push_back(static_cast<std::uint8_t>(p.height));
    out.push_back(16);  // colours
    out.push_back(0);
    Put16(out, 1);  // planes
    Put16(out, 4);  // bits per pixel
    Put32(out, static_cast<std::uint32_t>(image.size()));
    // The image follows the 6-byte directory header and its single 16-byte entry.
    Put32(out, 6 + 16);
    out.insert(out.end(), image.begin(), image.end());
    return Save(path, out);
}

// The cursor is square, with the number of rows as its side. A shorter string is filled up with
// transparent pixels and a longer one is cut.
bool Write_Cursor(const std::string& path, const std::vector<const char*>& rows, int hotX, int hotY) {
    const int size = static_cast<int>(rows.size());
    std::vector<std::uint8_t> xorBits, andBits;
    for (const char* row : rows)
        for (int x = 0; x < size; ++x) {
            const char c = x < static_cast<int>(std::strlen(row)) ? row[x] : ' ';
            // AND 0 / XOR 0 black, AND 0 / XOR 1 white, AND 1 / XOR 0 transparent, AND 1 / XOR 1 inverted.
            andBits.push_back(c == ' ' || c == '~' ? 1 : 0);
            xorBits.push_back(c == 'o' || c == '~' ? 1 : 0);
        }
    const std::uint32_t planeSize = static_cast<std::uint32_t>(Stride(size, 1) * size);
    std::vector<std::uint8_t> image;
    Info_Header(image, size, 2 * size, 1, 2 * planeSize, 0, false);
    Palette(image, {{0, 0, 0}, {255, 255, 255}}, 2);
    // The XOR plane must come before the AND plane, as in an icon.
    Pixels(image, size, size, 1, xorBits);
    Pixels(image, size, size, 1, andBits);

    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 2);  // cursor
    Put16(out, 1);
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(2);  // colours
    out.push_back(0);
    // In a cursor the hot spot takes the two fields that hold planes and bits per pixel in an
    // icon.
    Put16(out, static_cast<unsigned>(hotX));
    Put16(out, static_cast<unsigned>(hotY));
    Put32(out, static_cast<std::uint32_t>(image.size()));
    Put32(out, 6 + 16);
    out.insert(out.end(), image.begin(), image.end());
    return Save(path, out);
}

}  // namespace pic
