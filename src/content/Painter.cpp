#include "content/Painter.h"

#include <algorithm>
#include <cmath>

namespace content {

using kv::Color;
using kv::Vector2;

namespace sdf {

Sdf Circle(Vector2 c, float r) {
    return [=](Vector2 p) { return (p - c).magnitude() - r; };
}

Sdf Ring(Vector2 c, float r, float halfWidth) {
    return [=](Vector2 p) { return std::fabs((p - c).magnitude() - r) - halfWidth; };
}

Sdf Box(Vector2 c, Vector2 half, float radius) {
    return [=](Vector2 p) {
        Vector2 d(std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius);
        Vector2 outside(std::max(d.x, 0.0f), std::max(d.y, 0.0f));
        return outside.magnitude() + std::min(std::max(d.x, d.y), 0.0f) - radius;
    };
}

Sdf Capsule(Vector2 a, Vector2 b, float r) {
    return [=](Vector2 p) {
        Vector2 pa = p - a, ba = b - a;
        float h = std::clamp(Vector2::Dot(pa, ba) / std::max(Vector2::Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        return (pa - ba * h).magnitude() - r;
    };
}

Sdf Polygon(std::vector<Vector2> v) {
    return [v](Vector2 p) {
        float d = Vector2::Dot(p - v[0], p - v[0]);
        float s = 1.0f;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            Vector2 e = v[j] - v[i], w = p - v[i];
            Vector2 b =
                w - e * std::clamp(Vector2::Dot(w, e) / std::max(Vector2::Dot(e, e), 1e-6f), 0.0f, 1.0f);
            d = std::min(d, Vector2::Dot(b, b));
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::max(a(p), -b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}
Sdf Rotate(Sdf s, Vector2 c, float degrees) {
    float r = -degrees * kv::Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    return [=](Vector2 p) {
        Vector2 d = p - c;
        return s(c + Vector2(d.x * cs - d.y * sn, d.x * sn + d.y * cs));
    };
}
Sdf Offset(Sdf s, float grow) {
    return [=](Vector2 p) { return s(p) - grow; };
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

void Painter::Fill(const Sdf& shape, const std::function<Color(Vector2)>& shade) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Vector2 p(x + 0.5f, y + 0.5f);
            float d = shape(p);
            if (d >= 0.75f) continue;
            float cover = std::clamp(0.5f - d / 1.5f, 0.0f, 1.0f);
            Color& dst = px_[static_cast<size_t>(y) * w_ + x];
            dst = Over(dst, shade(p), cover);
        }
}

void Painter::Fill(const Sdf& shape, const Color& c) {
    Fill(shape, [&](Vector2) { return c; });
}

void Painter::Glow(const Sdf& shape, const Color& c, float softness) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float d = shape(Vector2(x + 0.5f, y + 0.5f));
            float t = std::clamp(1.0f - d / std::max(softness, 1e-3f), 0.0f, 1.0f);
            if (t <= 0.0f) continue;
            Color& dst = px_[static_cast<size_t>(y) * w_ + x];
            dst = Over(dst, c, t * t);
        }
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
