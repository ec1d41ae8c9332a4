// m47_pictures: draws every picture of the program and writes them as BMP, ICO and CUR files.
//
//   m47_pictures [OUTPUT_DIR]     (default: the current directory)
//
// Writes OUTPUT_DIR/bitmaps/*.bmp, OUTPUT_DIR/M47QV.ico and OUTPUT_DIR/HAND.cur. The output
// depends on nothing but this program, so running it again gives the same bytes.
//
// Lighting is the same everywhere: light from the top left, raised edges bright there and
// dark at the bottom right, recess walls the other way round.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "fonts.h"
#include "raster.h"

namespace pic {

namespace {

// ---------------------------------------------------------------------------------------
// Geometry the program relies on (offsets inside the panel picture).

constexpr int PANEL_W = 529;
constexpr int PANEL_H = 280;
constexpr int DISPLAY_X = 52, DISPLAY_Y = 98, DISPLAY_W = 342, DISPLAY_H = 38;
constexpr int FKEY_X0 = 52, FKEY_STEP = 52, FKEY_Y = 168, FKEY_W = 40, FKEY_H = 64;
constexpr int ARROWS_X = 370, ARROWS_Y = 56, ARROWS_SIZE = 122;
constexpr int OK_X = 391, OK_Y = 190, OK_W = 80, OK_H = 40;

// Colours the program paints itself, kept exactly in the palettes.
const Rgb8 DISPLAY_GREEN8{177, 228, 183};
const Rgb8 WINDOW_GRAY8{128, 128, 128};  // the stock gray brush behind the masked pictures
const Rgb8 BLACK8{0, 0, 0};
const Rgb8 WHITE8{255, 255, 255};

Rgb To_Rgb(Rgb8 c) { return rgb(c.r, c.g, c.b); }

const Rgb WINDOW_GRAY = To_Rgb(WINDOW_GRAY8);
const Rgb DISPLAY_GREEN = To_Rgb(DISPLAY_GREEN8);

// ---------------------------------------------------------------------------------------
// Materials.

struct Vec3 {
    double x, y, z;
};
Vec3 Normalise(Vec3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
const Vec3 LIGHT = Normalise({-0.42, -0.62, 0.66});
const Vec3 HALFWAY = Normalise({LIGHT.x, LIGHT.y, LIGHT.z + 1});

// Lit colour of a surface with the given slope (x, y components of its tilt).
Rgb Shade(Rgb base, Vec slope, double gloss) {
    const Vec3 n = Normalise({slope.x, slope.y, 1});
    const double diffuse = std::max(0.0, n.x * LIGHT.x + n.y * LIGHT.y + n.z * LIGHT.z);
    const double shine = std::pow(std::max(0.0, n.x * HALFWAY.x + n.y * HALFWAY.y + n.z * HALFWAY.z), 24);
    const Rgb lit = scale(base, 0.38 + 0.72 * diffuse);
    return mix(lit, Rgb{1, 1, 1}, clamp01(shine * gloss));
}

// A round key cap: a dome, or a dish when pressed in.
Paint Dome(Vec c, double r, Rgb base, bool dish) {
    return [=](Vec p) {
        const Vec q = (p - c) * (1 / r);
        const double r2 = std::min(1.0, dot(q, q));
        const double rim = smoothstep(0.55, 1.0, std::sqrt(r2));
        Vec slope = q * (dish ? -0.35 : 0.55 + 0.9 * rim);
        if (dish) slope = slope + q * (1.6 * rim);  // the rim still rolls off outwards
        return Shade(base, slope, dish ? 0.25 : 0.55);
    };
}

// A cap of any shape: flat on top, rolling off over `edge` pixels at its outline; a pressed
// cap is dished towards its middle instead of flat.
Paint Pillow(const Shape& s, Rgb base, double edge, bool dish) {
    const Vec centre{(s.bounds.x0 + s.bounds.x1) / 2, (s.bounds.y0 + s.bounds.y1) / 2};
    const double extent = std::max(s.bounds.x1 - s.bounds.x0, s.bounds.y1 - s.bounds.y0) / 2;
    return [=](Vec p) {
        const double d = s(p);
        const double roll = 1 - smoothstep(0, edge, -d);
        Vec slope = normal(s, p) * (1.4 * roll);
        if (dish) slope = slope * 0.8 + (p - centre) * (-0.45 / extent);
        return Shade(base, slope, dish ? 0.2 : 0.45);
    };
}

// ---------------------------------------------------------------------------------------
// The panel.

const Rgb CASE_TOP = rgb(74, 124, 204);
const Rgb CASE_BOTTOM = rgb(36, 72, 146);
const Rgb FACE_TOP = rgb(32, 64, 132);
const Rgb FACE_BOTTOM = rgb(22, 46, 102);
const Rgb WELL = rgb(12, 22, 44);
const Rgb LABEL = rgb(232, 238, 248);
const Rgb SUBTITLE = rgb(150, 176, 222);
const Rgb RULE_GREEN = rgb(64, 186, 96);
const Rgb KEY_GREY = rgb(200, 206, 214);
const Rgb KEY_LIT = rgb(214, 255, 206);
const Rgb GLOW_GREEN = rgb(96, 236, 128);
const Rgb INK = rgb(52, 58, 70);

struct Panel_State {
    int functionKey = 0;  // 1..6 held down, 0 none
    int arrow = 0;        // 1 up, 2 right, 3 down, 4 left, 0 none
    bool ok = false;
};

Shape Case_Shape() { return rect(0, 0, PANEL_W, PANEL_H, 22); }

void Draw_Case(Image& img) {
    const Shape body = Case_Shape();
    img.fill(body, vertical(0, CASE_TOP, PANEL_H, CASE_BOTTOM));
    img.bevel(body, 5, 0.55, +1);
    const Shape face = rect(10, 10, PANEL_W - 10, PANEL_H - 10, 14);
    img.halo(face, 0, 0, 1.5, rgb(10, 20, 44), 0.6);
    img.fill(face, vertical(10, FACE_TOP, PANEL_H - 10, FACE_BOTTOM));
    img.bevel(face, 3, 0.7, -1);
}

void Draw_Brand(Image& img) {
    const double cap = 19, w = 1.45, base = 41;
    const Shape brand = Brand_Text("Velmoran", 30, base, cap, w);
    const double modelWidth = Brand_Text_Width("M47QV", cap, w);
    const Shape model = Brand_Text("M47QV", PANEL_W - 30 - modelWidth, base, cap, w);
    for (const Shape* s : {&brand, &model}) {
        img.halo(*s, 0.8, 1.0, 1.2, rgb(6, 14, 34), 0.55);
        img.fill(*s, LABEL);
    }
    const Shape rule = rect(30, 48, PANEL_W - 30, 51);
    img.halo(rule, 0.8, 1.0, 1.2, rgb(6, 14, 34), 0.5);
    img.fill(rule, vertical(48, rgb(120, 226, 140), 51, RULE_GREEN));
    Draw_Text(img, Font_5x7(), "TWO-CHANNEL CONDUCTIVITY ANALYZER", 30, 58, SUBTITLE);
}

void Draw_Display(Image& img) {
    const Shape surround = rect(DISPLAY_X - 5, DISPLAY_Y - 5, DISPLAY_X + DISPLAY_W + 5, DISPLAY_Y + DISPLAY_H + 5, 4);
    img.fill(surround, rgb(18, 36, 78));
    img.bevel(surround, 3, 0.8, -1);
    const Shape bezel = rect(DISPLAY_X - 3, DISPLAY_Y - 3, DISPLAY_X + DISPLAY_W + 3, DISPLAY_Y + DISPLAY_H + 3, 2);
    img.fill(bezel, vertical(DISPLAY_Y - 3, rgb(10, 12, 16), DISPLAY_Y + DISPLAY_H + 3, rgb(28, 32, 38)));
    // The window the program fills with its display green; drawn in the same green so that
    // a key picture redrawn over part of it looks the same.
    img.fill(rect(DISPLAY_X, DISPLAY_Y, DISPLAY_X + DISPLAY_W, DISPLAY_Y + DISPLAY_H), DISPLAY_GREEN);
}

// Recessed ring, key cap and, when held down, its light.
void Draw_Round_Key(Image& img, Vec c, bool down) {
    const double r = 13;
    const Shape well = circle(c.x, c.y, r + 3.5);
    img.fill(well, WELL);
    img.bevel(well, 2.5, 0.9, -1);
    if (down) {
        img.halo(circle(c.x, c.y, r), 0, 0, 3.5, GLOW_GREEN, 0.9);
        const Vec k = c + Vec{0.6, 0.8};
        img.fill(circle(k.x, k.y, r - 0.3), Dome(k, r - 0.3, KEY_LIT, true));
    } else {
        img.halo(circle(c.x, c.y, r), 1.2, 1.6, 2.0, rgb(0, 0, 0), 0.7);
        img.fill(circle(c.x, c.y, r), Dome(c, r, KEY_GREY, false));
    }
}

void Draw_Function_Key(Image& img, int k, bool down) {
    static const char* const labels[6][2] = {{"MEASURE", "MODE"}, {nullptr, "SETPOINT"}, {nullptr, "RELAYS"},
                                             {nullptr, "OUTPUTS"}, {nullptr, "CALIBRATE"}, {nullptr, "MENUS"}};
    const double x = FKEY_X0 + FKEY_STEP * (k - 1);
    const double cx = x + FKEY_W / 2.0;
    if (labels[k - 1][0]) Draw_Text_Centred(img, Font_3x5(), labels[k - 1][0], cx, FKEY_Y + 9, LABEL);
    Draw_Text_Centred(img, Font_3x5(), labels[k - 1][1], cx, FKEY_Y + 16, LABEL);
    Draw_Round_Key(img, {cx, FKEY_Y + 42.0}, down);
}

// Which arrow a pixel of the cluster belongs to (1 up, 2 right, 3 down, 4 left), by the
// program's hit test: the diagonals split the cluster, pixels on them go up in the top-left
// quarter, right in the top-right one and down in the lower ones.
int Arrow_Of(int dx, int dy) {
    if (dx < 61 && dy < 61) return dx < dy ? 4 : 1;
    if (dx < 61) return dx + dy < 122 ? 4 : 3;
    if (dy < 61) return dx + dy < 122 ? 1 : 2;
    return dy < dx ? 2 : 3;
}

// The pixels of one arrow's triangle, as a hard-edged shape in panel coordinates.
Shape Arrow_Triangle(int arrow) {
    return {[arrow](Vec p) {
                const int dx = static_cast<int>(std::floor(p.x)) - ARROWS_X;
                const int dy = static_cast<int>(std::floor(p.y)) - ARROWS_Y;
                const bool inside = dx >= 0 && dy >= 0 && dx < ARROWS_SIZE && dy < ARROWS_SIZE && Arrow_Of(dx, dy) == arrow;
                return inside ? -1.0 : 1.0;
            },
            {ARROWS_X, ARROWS_Y, ARROWS_X + ARROWS_SIZE, ARROWS_Y + ARROWS_SIZE}};
}

// The four arrow keys in a diamond, split along the picture's diagonals.
void Draw_Arrows(Image& img, int down) {
    const Vec c{ARROWS_X + ARROWS_SIZE / 2.0, ARROWS_Y + ARROWS_SIZE / 2.0};
    const double rw = 31;  // half diagonal of the well
    auto diamond = [&](Vec m, double half, double round) {
        const double h = half - round * std::sqrt(2.0);
        return grow(polygon({{m.x, m.y - h}, {m.x + h, m.y}, {m.x, m.y + h}, {m.x - h, m.y}}), round);
    };
    const Shape well = diamond(c, rw, 3);
    img.fill(well, WELL);
    img.bevel(well, 2.5, 0.9, -1);
    const Vec dirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int k = 1; k <= 4; ++k) {
        const Vec dir = dirs[k - 1];
        const Vec side{-dir.y, dir.x};
        const bool isDown = k == down;
        const double half = (rw - 2) / 2;
        Vec m = c + dir * (half + 1.2);
        if (isDown) m = m + Vec{0.6, 0.8};
        const Shape key = diamond(m, half - 0.9, 2.2);
        // Light and shadow of a key stay inside its own triangle of the picture, so that
        // pressing one arrow changes nothing of the others.
        const Shape triangle = Arrow_Triangle(k);
        if (isDown) {
            img.halo(key, 0, 0, 3, GLOW_GREEN, 0.9, &triangle);
            img.fill(key, Pillow(key, KEY_LIT, 3, true));
        } else {
            img.halo(key, 1.0, 1.4, 1.8, rgb(0, 0, 0), 0.7, &triangle);
            img.fill(key, Pillow(key, KEY_GREY, 3, false));
        }
        // The arrow head pointing outwards.
        const Vec tip = m + dir * 5.5;
        const Vec b = m - dir * 2.5;
        const Shape arrow = polygon({tip, b + side * 5, b - side * 5});
        img.fill(arrow, isDown ? rgb(30, 110, 50) : INK);
    }
}

void Draw_Ok_Key(Image& img, bool down) {
    const Shape well = rect(OK_X + 7, OK_Y + 6, OK_X + OK_W - 7, OK_Y + OK_H - 6, 7);
    img.fill(well, WELL);
    img.bevel(well, 2.5, 0.9, -1);
    const double off = down ? 1 : 0;
    const Shape cap = rect(OK_X + 10 + off, OK_Y + 9 + off, OK_X + OK_W - 10 + off, OK_Y + OK_H - 9 + off, 5);
    if (down) {
        img.halo(cap, 0, 0, 3, GLOW_GREEN, 0.9);
        img.fill(cap, Pillow(cap, KEY_LIT, 3.5, true));
    } else {
        img.halo(cap, 1.0, 1.4, 1.8, rgb(0, 0, 0), 0.7);
        img.fill(cap, Pillow(cap, KEY_GREY, 3.5, false));
    }
    Draw_Text_Centred(img, Font_5x7(), "OK/NEXT", OK_X + OK_W / 2.0 + off, OK_Y + 17 + static_cast<int>(off),
                      down ? rgb(30, 110, 50) : INK);
}

Image Draw_Panel(const Panel_State& state) {
    Image img(PANEL_W, PANEL_H, WINDOW_GRAY);
    Draw_Case(img);
    Draw_Brand(img);
    Draw_Display(img);
    // A printed frame grouping the function keys.
    img.fill(outline(rect(44, 163, 360, 238, 7), 0.5), rgb(84, 122, 190));
    for (int k = 1; k <= 6; ++k) Draw_Function_Key(img, k, state.functionKey == k);
    Draw_Arrows(img, state.arrow);
    Draw_Ok_Key(img, state.ok);
    return img;
}

Image Crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h, {});
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.at(i, j) = src.at(x + i, y + j);
    return out;
}

// Opaque where the shape covers at least a quarter of the pixel.
std::vector<bool> Coverage_Mask(const Shape& s, int w, int h) {
    std::vector<bool> m;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.push_back(0.5 - s({x + 0.5, y + 0.5}) >= 0.25);
    return m;
}

// Pixels outside the mask take the window colour, as the masked drawing shows them.
void Apply_Mask(Image& img, const std::vector<bool>& opaque) {
    for (std::size_t i = 0; i < img.px.size(); ++i)
        if (!opaque[i]) img.px[i] = WINDOW_GRAY;
}

// ---------------------------------------------------------------------------------------
// Relay lamp: a glass bulb on a screw base, lit yellow or unlit grey. Both share one outline.

constexpr int LAMP_W = 35, LAMP_H = 51;

Shape Lamp_Glass() {
    return unite(circle(17.5, 16.5, 15.5), polygon({{9.5, 25}, {25.5, 25}, {23.5, 34}, {11.5, 34}}));
}
Shape Lamp_Base() {
    return unite(rect(11, 33, 24, 45, 1.5), polygon({{12.5, 44}, {22.5, 44}, {20, 49.5}, {15, 49.5}}));
}
Shape Lamp_Shape() { return unite(Lamp_Glass(), grow(Lamp_Base(), 0.5)); }

Image Draw_Lamp(bool lit) {
    Image img(LAMP_W, LAMP_H, WINDOW_GRAY);
    // Screw base: brass-grey metal with thread bands, a dark insulator and the contact.
    const Shape base = Lamp_Base();
    img.fill(base, [](Vec p) {
        const double band = 0.5 + 0.5 * std::cos((p.y - 0.35 * (p.x - 17.5)) * 2 * M_PI / 3.0);
        const double across = clamp01((p.x - 11) / 13);
        const Rgb metal = mix(rgb(226, 226, 220), rgb(112, 112, 108), smoothstep(0.15, 1.0, across));
        return mix(metal, scale(metal, 0.55), band * 0.8);
    });
    img.fill(polygon({{12.5, 44.5}, {22.5, 44.5}, {20.5, 48}, {14.5, 48}}), rgb(40, 36, 34));
    img.fill(rect(15.5, 47.5, 19.5, 50.5, 1.5), rgb(150, 150, 146));
    // Glass.
    const Shape glass = Lamp_Glass();
    const Vec hot{17.5, 15};
    if (lit) {
        img.fill(glass, [hot](Vec p) {
            const double r = length(p - hot) / 17;
            if (r < 0.35) return mix(rgb(255, 255, 236), rgb(255, 246, 150), r / 0.35);
            if (r < 0.75) return mix(rgb(255, 246, 150), rgb(255, 214, 40), (r - 0.35) / 0.4);
            return mix(rgb(255, 214, 40), rgb(226, 150, 16), clamp01((r - 0.75) / 0.35));
        });
    } else {
        img.fill(glass, [hot](Vec p) {
            const double r = length(p - hot) / 17;
            return mix(rgb(206, 208, 212), rgb(126, 130, 138), clamp01(r));
        });
    }
    img.bevel(glass, 2, lit ? 0.25 : 0.4, +1);
    // Filament on two supports.
    const Rgb wire = lit ? rgb(255, 255, 250) : rgb(90, 92, 98);
    img.fill(capsule({14, 31}, {14.5, 17}, 0.45), lit ? rgb(200, 140, 40) : rgb(110, 112, 118));
    img.fill(capsule({21, 31}, {20.5, 17}, 0.45), lit ? rgb(200, 140, 40) : rgb(110, 112, 118));
    std::vector<Shape> coil;
    for (int i = 0; i < 6; ++i) {
        const double x0 = 14.5 + i, x1 = 15.5 + i;
        coil.push_back(capsule({x0, i % 2 ? 15.0 : 18.0}, {x1, i % 2 ? 18.0 : 15.0}, lit ? 0.6 : 0.45));
    }
    if (lit) img.halo(unite(coil), 0, 0, 3, rgb(255, 255, 255), 0.8);
    img.fill(unite(coil), wire);
    // Reflection of the room on the glass.
    img.fill(intersect(circle(11.5, 10, 5), subtract(circle(17.5, 16.5, 12.5), circle(19, 18, 11.5))),
             rgb(255, 255, 255), 0.85);
    return img;
}

// ---------------------------------------------------------------------------------------
// Terminal: a small monitor whose black screen holds the text rectangle (15, 15)-(113, 78).

constexpr int TERM_W = 128, TERM_H = 108;

Shape Terminal_Case() { return rect(2, 1, 126, 91, 7); }
Shape Terminal_Neck() { return polygon({{52, 88}, {76, 88}, {82, 99}, {46, 99}}); }
Shape Terminal_Foot() { return rect(26, 97, 102, 107, 4.5); }
Shape Terminal_Shape() { return unite({Terminal_Case(), Terminal_Neck(), Terminal_Foot()}); }

Image Draw_Terminal() {
    Image img(TERM_W, TERM_H, WINDOW_GRAY);
    const Rgb shell0 = rgb(222, 216, 198), shell1 = rgb(170, 164, 146);
    // Stand first, the case over it.
    const Shape neck = Terminal_Neck();
    img.fill(neck, vertical(88, rgb(112, 108, 96), 99, rgb(160, 155, 140)));
    img.bevel(neck, 1.5, 0.5, +1);
    const Shape foot = Terminal_Foot();
    img.halo(foot, 0, -1, 1.5, rgb(40, 38, 34), 0.4);
    img.fill(foot, vertical(97, shell0, 107, shell1));
    img.bevel(foot, 2, 0.6, +1);
    const Shape body = Terminal_Case();
    img.fill(body, vertical(1, shell0, 91, shell1));
    img.bevel(body, 3, 0.6, +1);
    const Shape bezel = rect(9, 8, 119, 85, 5);
    img.fill(bezel, vertical(8, rgb(96, 92, 82), 85, rgb(132, 127, 114)));
    img.bevel(bezel, 2.5, 0.7, -1);
    // The screen: black, so the program's black text background joins it without a seam.
    img.fill(rect(12, 11, 116, 82, 4), rgb(0, 0, 0));
    // Power lamp and two buttons on the chin.
    img.fill(circle(112, 88, 1.6), rgb(70, 220, 90));
    for (const double x : {94.0, 101.0}) {
        const Shape b = rect(x, 86.5, x + 4, 89.5, 1);
        img.fill(b, rgb(150, 145, 130));
        img.bevel(b, 1, 0.6, +1);
    }
    return img;
}

// ---------------------------------------------------------------------------------------
// Icon: the instrument in small, 32 x 32.

Shape Icon_Shape() { return rect(0.5, 3.5, 31.5, 28.5, 4); }

Image Draw_Icon() {
    Image img(32, 32, rgb(0, 0, 0));
    const Shape body = Icon_Shape();
    img.fill(body, rgb(16, 32, 80));
    img.fill(grow(body, -1), vertical(4, CASE_TOP, 28, CASE_BOTTOM));
    img.fill(rect(3, 7, 22, 16, 1), rgb(8, 10, 16));
    img.fill(rect(4, 8, 21, 15), DISPLAY_GREEN);
    img.fill(rect(5, 10, 14, 13), rgb(30, 70, 40));  // a reading on the display
    img.fill(polygon({{26.5, 7.5}, {30.5, 11.5}, {26.5, 15.5}, {22.5, 11.5}}), KEY_GREY);
    for (int k = 0; k < 4; ++k) img.fill(rect(4 + 5 * k, 21, 7 + 5 * k, 24), KEY_GREY);
    img.fill(rect(23, 21, 30, 24), KEY_GREY);
    img.fill(rect(3, 5, 29, 6), RULE_GREEN);
    return img;
}

// ---------------------------------------------------------------------------------------
// Cursor: a pointing hand, the tip of the index finger at (8, 4).

const std::vector<const char*> HAND = {
    "",
    "",
    "",
    "",
    "        ##",
    "       #oo#",
    "      #oooo#",
    "      #oooo#",
    "      #oooo#",
    "      #oooo#",
    "      #oooo#",
    "      #oooo####",
    "      #oooo#ooo####",
    "      #oooo#ooo#ooo#",
    "      #oooo#ooo#ooo###",
    "      #oooo#ooo#ooo#oo#",
    "   ####ooooooooooooooo#",
    "  #ooooooooooooooooooo#",
    "  #oooo#oooooooooooooo#",
    "   #oooo#ooooooooooooo#",
    "    #ooooooooooooooooo#",
    "     #oooooooooooooooo#",
    "      #ooooooooooooooo#",
    "      #oooooooooooooo#",
    "       #ooooooooooooo#",
    "       #ooooooooooooo#",
    "       ###############",
    "",
    "",
    "",
    "",
    "",
};

struct Output {
    std::filesystem::path dir;
    bool ok = true;
    void Bmp(const std::string& name, const Indexed& p) {
        const std::string path = (dir / "bitmaps" / (name + ".bmp")).string();
        if (!Write_Bmp(path, p)) {
            std::fprintf(stderr, "m47_pictures: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
};

}  // namespace

int Run(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir / "bitmaps", ec);
    Output out{dir};

    // The panel and every key picture, cut from panels drawn with that key held down.
    std::vector<std::pair<std::string, Image>> eight;
    const std::vector<bool> panelMask = Coverage_Mask(Case_Shape(), PANEL_W, PANEL_H);
    Image panel = Draw_Panel({});
    Apply_Mask(panel, panelMask);
    for (int k = 1; k <= 6; ++k) {
        const int x = FKEY_X0 + FKEY_STEP * (k - 1);
        eight.emplace_back(std::to_string(1100 + k), Crop(panel, x, FKEY_Y, FKEY_W, FKEY_H));
        Panel_State s;
        s.functionKey = k;
        eight.emplace_back(std::to_string(2100 + k), Crop(Draw_Panel(s), x, FKEY_Y, FKEY_W, FKEY_H));
    }
    eight.emplace_back("1107", Crop(panel, ARROWS_X, ARROWS_Y, ARROWS_SIZE, ARROWS_SIZE));
    for (int a = 1; a <= 4; ++a) {
        Panel_State s;
        s.arrow = a;
        eight.emplace_back(std::to_string(1107 + a), Crop(Draw_Panel(s), ARROWS_X, ARROWS_Y, ARROWS_SIZE, ARROWS_SIZE));
    }
    eight.emplace_back("1112", Crop(panel, OK_X, OK_Y, OK_W, OK_H));
    {
        Panel_State s;
        s.ok = true;
        eight.emplace_back("2112", Crop(Draw_Panel(s), OK_X, OK_Y, OK_W, OK_H));
    }
    eight.emplace_back("METER", std::move(panel));
    const std::vector<bool> terminalMask = Coverage_Mask(Terminal_Shape(), TERM_W, TERM_H);
    {
        Image terminal = Draw_Terminal();
        Apply_Mask(terminal, terminalMask);
        eight.emplace_back("TERMINAL", std::move(terminal));
    }

    std::vector<const Image*> all;
    for (const auto& [name, img] : eight) all.push_back(&img);
    const std::vector<Rgb8> palette = Build_Palette(all, 256, {BLACK8, WHITE8, WINDOW_GRAY8, DISPLAY_GREEN8});
    for (const auto& [name, img] : eight) out.Bmp(name, Quantize(img, palette, 8));
    out.Bmp("METER_MASK", Mask(PANEL_W, PANEL_H, panelMask));
    out.Bmp("TERMINAL_MASK", Mask(TERM_W, TERM_H, terminalMask));

    const std::vector<bool> lampMask = Coverage_Mask(Lamp_Shape(), LAMP_W, LAMP_H);
    for (const bool lit : {true, false}) {
        Image lamp = Draw_Lamp(lit);
        Apply_Mask(lamp, lampMask);
        out.Bmp(lit ? "RELAY_ON" : "RELAY_OFF", Quantize(lamp, Build_Palette({&lamp}, 16, {WINDOW_GRAY8}), 4));
    }
    out.Bmp("RELAY_MASK", Mask(LAMP_W, LAMP_H, lampMask));

    const std::vector<bool> icon = Coverage_Mask(Icon_Shape(), 32, 32);
    const Image iconImage = Draw_Icon();
    const std::string iconPath = (dir / "M47QV.ico").string();
    if (!Write_Icon(iconPath, Quantize(iconImage, Build_Palette({&iconImage}, 16, {BLACK8, DISPLAY_GREEN8}), 4), icon)) {
        std::fprintf(stderr, "m47_pictures: cannot write %s\n", iconPath.c_str());
        out.ok = false;
    }
    const std::string cursorPath = (dir / "HAND.cur").string();
    if (!Write_Cursor(cursorPath, HAND, 8, 4)) {
        std::fprintf(stderr, "m47_pictures: cannot write %s\n", cursorPath.c_str());
        out.ok = false;
    }
    return out.ok ? 0 : 1;
}

}  // namespace pic

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: m47_pictures [OUTPUT_DIR]\n");
        return 2;
    }
    return pic::Run(argc == 2 ? argv[1] : ".");
}
