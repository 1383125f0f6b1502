#include "content/Painter.h"

#include <algorithm>
#include <cmath>

namespace content {

using kv::Color;
using kv::Vector2;

SdfBounds SdfBounds::Union(const SdfBounds& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace sdf {

namespace {
SdfBounds Around(Vector2 c, Vector2 half) {
    return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
}
}  // namespace

// Each shape's value outside its box is at least the distance to the box: circles, capsules and
// polygons are exact distances, a ring is farther out than its outer circle, and a rounded box's
// value is at least the distance to the box it is rounded within.
Sdf Circle(Vector2 c, float r) {
    float ar = std::fabs(r);
    return Sdf([=](Vector2 p) { return (p - c).magnitude() - r; }, Around(c, Vector2(ar, ar)));
}

Sdf Ring(Vector2 c, float r, float halfWidth) {
    float outer = std::fabs(r) + std::fabs(halfWidth);
    return Sdf([=](Vector2 p) { return std::fabs((p - c).magnitude() - r) - halfWidth; },
               Around(c, Vector2(outer, outer)));
}

Sdf Box(Vector2 c, Vector2 half, float radius) {
    SdfBounds b = radius >= 0.0f && half.x >= 0.0f && half.y >= 0.0f ? Around(c, half) : SdfBounds::Everywhere();
    return Sdf(
        [=](Vector2 p) {
            Vector2 d(std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius);
            Vector2 outside(std::max(d.x, 0.0f), std::max(d.y, 0.0f));
            return outside.magnitude() + std::min(std::max(d.x, d.y), 0.0f) - radius;
        },
        b);
}

Sdf Capsule(Vector2 a, Vector2 b, float r) {
    float ar = std::fabs(r);
    SdfBounds box{std::min(a.x, b.x) - ar, std::min(a.y, b.y) - ar, std::max(a.x, b.x) + ar,
                  std::max(a.y, b.y) + ar};
    return Sdf(
        [=](Vector2 p) {
            Vector2 pa = p - a, ba = b - a;
            float h = std::clamp(Vector2::Dot(pa, ba) / std::max(Vector2::Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
            return (pa - ba * h).magnitude() - r;
        },
        box);
}

Sdf Polygon(std::vector<Vector2> v) {
    SdfBounds box = SdfBounds::Everywhere();
    if (!v.empty()) {
        box = {v[0].x, v[0].y, v[0].x, v[0].y};
        for (Vector2 q : v) box = box.Union({q.x, q.y, q.x, q.y});
    }
    return Sdf(
        [v](Vector2 p) {
            float d = Vector2::Dot(p - v[0], p - v[0]);
            float s = 1.0f;
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                Vector2 e = v[j] - v[i], w = p - v[i];
                Vector2 b = w - e * std::clamp(Vector2::Dot(w, e) / std::max(Vector2::Dot(e, e), 1e-6f), 0.0f,
                                               1.0f);
                d = std::min(d, Vector2::Dot(b, b));
                bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
        },
        box);
}

// min(a, b) is at least the smaller distance to the two boxes, so at least the distance to the
// box around both; max(a, b) and max(a, -b) are at least a (or b), so a's box (or b's) holds.
Sdf Union(Sdf a, Sdf b) {
    SdfBounds box = a.bounds().Union(b.bounds());
    return Sdf([=](Vector2 p) { return std::min(a(p), b(p)); }, box);
}
Sdf Subtract(Sdf a, Sdf b) {
    SdfBounds box = a.bounds();
    return Sdf([=](Vector2 p) { return std::max(a(p), -b(p)); }, box);
}
Sdf Intersect(Sdf a, Sdf b) {
    SdfBounds box = b.bounds().area() < a.bounds().area() ? b.bounds() : a.bounds();
    return Sdf([=](Vector2 p) { return std::max(a(p), b(p)); }, box);
}
// The box of the turned box: distances do not change under a turn.
Sdf Rotate(Sdf s, Vector2 c, float degrees) {
    float r = -degrees * kv::Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    SdfBounds from = s.bounds(), box = SdfBounds::Everywhere();
    if (std::isfinite(from.area())) {
        bool first = true;
        for (Vector2 q : {Vector2(from.x0, from.y0), Vector2(from.x1, from.y0), Vector2(from.x0, from.y1),
                          Vector2(from.x1, from.y1)}) {
            // The shape's point q shows at c + R^-1 (q - c).
            Vector2 d = q - c;
            Vector2 t = c + Vector2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs);
            SdfBounds one{t.x, t.y, t.x, t.y};
            box = first ? one : box.Union(one);
            first = false;
        }
    }
    return Sdf(
        [=](Vector2 p) {
            Vector2 d = p - c;
            return s(c + Vector2(d.x * cs - d.y * sn, d.x * sn + d.y * cs));
        },
        box);
}
Sdf Offset(Sdf s, float grow) {
    SdfBounds box = grow > 0.0f ? s.bounds().Grown(grow) : s.bounds();
    return Sdf([=](Vector2 p) { return s(p) - grow; }, box);
}

}  // namespace sdf

Painter::Painter(int width, int height, Color background)
    : w_(std::max(1, width)), h_(std::max(1, height)), px_(static_cast<size_t>(w_) * h_, background) {}

void Painter::Clear(const Color& c) {
    std::fill(px_.begin(), px_.end(), c);
}

void Painter::Set(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<size_t>(y) * w_ + x] = c;
}

Color Painter::Get(int x, int y) const {
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    return px_[static_cast<size_t>(y) * w_ + x];
}

namespace {
// Straight-alpha "over".
Color Over(const Color& dst, const Color& src, float coverage) {
    float a = src.a * coverage;
    float outA = a + dst.a * (1.0f - a);
    if (outA <= 1e-6f) return Color(src.r, src.g, src.b, 0.0f);
    auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / outA; };
    return Color(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA);
}
}  // namespace

template <class F>
void Painter::ForTexels(const SdfBounds& b, float margin, F f) {
    // Texel x has its centre at x + 0.5; one texel more on each side covers rounding. Bounds that
    // are not numbers cover the whole canvas.
    auto first = [](float lo, int n) {
        float x = std::floor(lo - 0.5f) - 1.0f;
        if (!(x > 0.0f)) return 0;
        return x >= static_cast<float>(n) ? n : static_cast<int>(x);
    };
    auto last = [](float hi, int n) {
        float x = std::ceil(hi - 0.5f) + 1.0f;
        if (!(x < static_cast<float>(n - 1))) return n - 1;
        return x < 0.0f ? -1 : static_cast<int>(x);
    };
    int x0 = first(b.x0 - margin, w_), x1 = last(b.x1 + margin, w_);
    int y0 = first(b.y0 - margin, h_), y1 = last(b.y1 + margin, h_);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) f(x, y);
}

// Outside the soft edge (0.75 texels out) a fill leaves texels alone, a glow beyond its softness.
void Painter::Fill(const Sdf& shape, const std::function<Color(Vector2)>& shade) {
    ForTexels(shape.bounds(), 0.75f, [&](int x, int y) {
        Vector2 p(x + 0.5f, y + 0.5f);
        float d = shape(p);
        if (d >= 0.75f) return;
        float cover = std::clamp(0.5f - d / 1.5f, 0.0f, 1.0f);
        Color& dst = px_[static_cast<size_t>(y) * w_ + x];
        dst = Over(dst, shade(p), cover);
    });
}

void Painter::Fill(const Sdf& shape, const Color& c) {
    Fill(shape, [&](Vector2) { return c; });
}

void Painter::Glow(const Sdf& shape, const Color& c, float softness) {
    float reach = std::max(softness, 1e-3f);
    ForTexels(shape.bounds(), reach, [&](int x, int y) {
        float d = shape(Vector2(x + 0.5f, y + 0.5f));
        float t = std::clamp(1.0f - d / reach, 0.0f, 1.0f);
        if (t <= 0.0f) return;
        Color& dst = px_[static_cast<size_t>(y) * w_ + x];
        dst = Over(dst, c, t * t);
    });
}

void Painter::Map(const std::function<Color(Vector2, Color)>& f) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Color& c = px_[static_cast<size_t>(y) * w_ + x];
            c = f(Vector2(x + 0.5f, y + 0.5f), c);
        }
}

std::shared_ptr<kv::Texture2D> Painter::ToTexture(const std::string& name, bool mipmaps) const {
    auto t = std::make_shared<kv::Texture2D>(w_, h_, mipmaps);
    t->name = name;
    auto& dst = t->mutablePixels();
    for (size_t i = 0; i < px_.size(); ++i) dst[i] = px_[i].ToColor32();
    t->Apply();
    return t;
}

}  // namespace content
