// Shapes as signed distance functions and an RGB image they are painted into.
//
// A shape is a function giving, for a point, its signed distance to the shape's outline in
// pixels (negative inside) plus a conservative bounding box. Painting turns the distance at
// each pixel centre into a coverage (0.5 - distance, clamped), which gives crisp edges with
// one pixel of anti-aliasing and no dependence on any library.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace pic {

struct Vec {
    double x = 0;
    double y = 0;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double length(Vec a) { return std::sqrt(dot(a, a)); }

// Colour with components 0..1.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

inline Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double smoothstep(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape {
    std::function<double(Vec)> d;
    Box bounds;
    double operator()(Vec p) const { return d(p); }
};

// Axis-aligned rectangle [x0, x1) x [y0, y1) with rounded corners of radius r.
inline Shape rect(double x0, double y0, double x1, double y1, double r = 0) {
    const Vec c{(x0 + x1) / 2, (y0 + y1) / 2};
    const Vec half{(x1 - x0) / 2, (y1 - y0) / 2};
    return {[=](Vec p) {
                const double qx = std::fabs(p.x - c.x) - half.x + r;
                const double qy = std::fabs(p.y - c.y) - half.y + r;
                const double outside = length({std::max(qx, 0.0), std::max(qy, 0.0)});
                return outside + std::min(std::max(qx, qy), 0.0) - r;
            },
            {x0, y0, x1, y1}};
}

inline Shape circle(double cx, double cy, double r) {
    return {[=](Vec p) { return length(p - Vec{cx, cy}) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

// A stroke from a to b with round caps, of half width w.
inline Shape capsule(Vec a, Vec b, double w) {
    return {[=](Vec p) {
                const Vec pa = p - a;
                const Vec ba = b - a;
                const double len2 = dot(ba, ba);
                const double h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0, 1.0) : 0.0;
                return length(pa - ba * h) - w;
            },
            {std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w,
             std::max(a.y, b.y) + w}};
}

// A stroke of half width w along the arc of radius r around c from angle a0 to a1
// (radians, screen coordinates: 0 points right, pi/2 points down), with round caps.
inline Shape arc(Vec c, double r, double a0, double a1, double w) {
    if (a1 < a0) std::swap(a0, a1);
    const double mid = (a0 + a1) / 2;
    const double half = (a1 - a0) / 2;
    const Vec e0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    const Vec e1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    return {[=](Vec p) {
                const Vec q = p - c;
                double a = std::atan2(q.y, q.x) - mid;
                while (a > M_PI) a -= 2 * M_PI;
                while (a < -M_PI) a += 2 * M_PI;
                if (std::fabs(a) <= half) return std::fabs(length(q) - r) - w;
                return std::min(length(p - e0), length(p - e1)) - w;
            },
            {c.x - r - w, c.y - r - w, c.x + r + w, c.y + r + w}};
}

// A simple polygon (any winding), exact distance.
inline Shape polygon(std::vector<Vec> v) {
    Box b{v[0].x, v[0].y, v[0].x, v[0].y};
    for (const Vec& p : v) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return {[v](Vec p) {
                double d = dot(p - v[0], p - v[0]);
                double s = 1;
                for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                    const Vec e = v[j] - v[i];
                    const Vec w = p - v[i];
                    const Vec q = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
                    d = std::min(d, dot(q, q));
                    const bool c1 = p.y >= v[i].y;
                    const bool c2 = p.y < v[j].y;
                    const bool c3 = e.x * w.y > e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            b};
}

inline Box merge(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline Shape unite(Shape a, Shape b) {
    const Box bb = merge(a.bounds, b.bounds);
    return {[a = std::move(a), b = std::move(b)](Vec p) { return std::min(a(p), b(p)); }, bb};
}

inline Shape unite(std::vector<Shape> parts) {
    Box bb = parts.empty() ? Box{} : parts[0].bounds;
    for (const Shape& s : parts) bb = merge(bb, s.bounds);
    return {[parts = std::move(parts)](Vec p) {
                double d = 1e9;
                for (const Shape& s : parts) {
                    // Parts far from the point cannot be the nearest; skip their evaluation.
                    const Box& b = s.bounds;
                    const double gx = std::max({b.x0 - p.x, 0.0, p.x - b.x1});
                    const double gy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
                    if (gx > d || gy > d) continue;
                    d = std::min(d, s(p));
                }
                return d;
            },
            bb};
}

inline Shape intersect(Shape a, Shape b) {
    const Box bb{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
                 std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    return {[a = std::move(a), b = std::move(b)](Vec p) { return std::max(a(p), b(p)); }, bb};
}

inline Shape subtract(Shape a, Shape b) {
    const Box bb = a.bounds;
    return {[a = std::move(a), b = std::move(b)](Vec p) { return std::max(a(p), -b(p)); }, bb};
}

// The shape grown by r (shrunk for negative r).
inline Shape grow(Shape a, double r) {
    const Box bb{a.bounds.x0 - r, a.bounds.y0 - r, a.bounds.x1 + r, a.bounds.y1 + r};
    return {[a = std::move(a), r](Vec p) { return a(p) - r; }, bb};
}

// The outline of a shape as a line of half width w.
inline Shape outline(Shape a, double w) {
    const Box bb{a.bounds.x0 - w, a.bounds.y0 - w, a.bounds.x1 + w, a.bounds.y1 + w};
    return {[a = std::move(a), w](Vec p) { return std::fabs(a(p)) - w; }, bb};
}

inline Shape shift(Shape a, double dx, double dy) {
    const Box bb{a.bounds.x0 + dx, a.bounds.y0 + dy, a.bounds.x1 + dx, a.bounds.y1 + dy};
    return {[a = std::move(a), dx, dy](Vec p) { return a(p - Vec{dx, dy}); }, bb};
}

// Outward unit normal of a shape's outline near p (the distance gradient).
inline Vec normal(const Shape& s, Vec p) {
    const double e = 0.25;
    Vec g{s(p + Vec{e, 0}) - s(p - Vec{e, 0}), s(p + Vec{0, e}) - s(p - Vec{0, e})};
    const double len = length(g);
    return len > 1e-9 ? g * (1 / len) : Vec{0, 0};
}

// Direction towards the light: from the top left, a little more from above.
inline const Vec TO_LIGHT{-0.5547, -0.8321};

using Paint = std::function<Rgb(Vec)>;

inline Paint solid(Rgb c) {
    return [c](Vec) { return c; };
}

// A vertical gradient from c0 at y0 to c1 at y1.
inline Paint vertical(double y0, Rgb c0, double y1, Rgb c1) {
    return [=](Vec p) { return mix(c0, c1, clamp01((p.y - y0) / (y1 - y0))); };
}

class Image {
public:
    Image(int w, int h, Rgb fill) : width(w), height(h), px(static_cast<std::size_t>(w) * h, fill) {}

    int width;
    int height;
    std::vector<Rgb> px;

    Rgb& at(int x, int y) { return px[static_cast<std::size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }

    // Calls f(x, y, centre) for every pixel whose centre may lie within m of the box.
    template <typename F>
    void each(const Box& b, double m, F&& f) {
        const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - m)));
        const int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - m)));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(b.x1 + m)));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(b.y1 + m)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) f(x, y, Vec{x + 0.5, y + 0.5});
    }

    // Paints the shape with a paint, anti-aliased over one pixel.
    void fill(const Shape& s, const Paint& paint, double opacity = 1) {
        each(s.bounds, 1, [&](int x, int y, Vec p) {
            const double a = clamp01(0.5 - s(p)) * opacity;
            if (a > 0) at(x, y) = mix(at(x, y), paint(p), a);
        });
    }
    void fill(const Shape& s, Rgb c, double opacity = 1) { fill(s, solid(c), opacity); }

    // Light and shade along the inside of an outline, `depthPx` pixels deep: a raised edge
    // (sign +1) is bright where its outline faces the light, a recess wall (sign -1) dark.
    void bevel(const Shape& s, double depthPx, double strength, double sign) {
        each(s.bounds, 1, [&](int x, int y, Vec p) {
            const double d = s(p);
            if (d > 0.5 || d < -depthPx) return;
            const double cover = clamp01(0.5 - d);
            const double k = sign * dot(normal(s, p), TO_LIGHT);
            const double depth = 1 - smoothstep(0, depthPx, -d);
            const double a = clamp01(std::fabs(k) * strength * depth) * cover;
            at(x, y) = mix(at(x, y), k > 0 ? Rgb{1, 1, 1} : Rgb{0, 0, 0}, a);
        });
    }

    // A soft shadow or glow of the shape moved by (dx, dy), fading over `blur` pixels
    // outside its outline; only inside `clip` when one is given.
    void halo(const Shape& s, double dx, double dy, double blur, Rgb c, double strength,
              const Shape* clip = nullptr) {
        const Shape m = shift(s, dx, dy);
        each(m.bounds, blur + 1, [&](int x, int y, Vec p) {
            const double d = m(p);
            double a = strength * (1 - smoothstep(-blur * 0.5, blur, d));
            if (clip) a *= clamp01(0.5 - (*clip)(p));
            if (a > 0) at(x, y) = mix(at(x, y), c, clamp01(a));
        });
    }
};

}  // namespace pic
