#pragma once
// Draws anti-aliased shapes into a generated texture by signed distance: the UI icons, rim
// patterns and paint schemes are all painted with it. Coordinates are texels with y up (row 0 at
// the bottom, as textures are stored); shapes blend over what is there.
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Texture2D.h"

namespace content {

// A box in texels around a shape. Outside it the shape's distance is at least the distance to the
// box, so a fill need not look at texels farther out than its soft edge.
struct SdfBounds {
    float x0, y0, x1, y1;
    static constexpr float kFar = std::numeric_limits<float>::infinity();
    static SdfBounds Everywhere() { return {-kFar, -kFar, kFar, kFar}; }
    SdfBounds Grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    SdfBounds Union(const SdfBounds& o) const;
    float area() const { return (x1 - x0) * (y1 - y0); }
};

// A distance field: negative inside, positive outside, in texels. The shapes of sdf:: know their
// bounds; a field made from any other function may reach anywhere.
class Sdf {
public:
    Sdf() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Sdf> &&
                                                std::is_invocable_r_v<float, const F&, kv::Vector2>>>
    Sdf(F f) : f_(std::move(f)) {}
    Sdf(std::function<float(kv::Vector2)> f, const SdfBounds& bounds) : f_(std::move(f)), bounds_(bounds) {}

    float operator()(kv::Vector2 p) const { return f_(p); }
    const SdfBounds& bounds() const { return bounds_; }

private:
    std::function<float(kv::Vector2)> f_;
    SdfBounds bounds_ = SdfBounds::Everywhere();
};

namespace sdf {
Sdf Circle(kv::Vector2 c, float r);
Sdf Ring(kv::Vector2 c, float r, float halfWidth);
Sdf Box(kv::Vector2 c, kv::Vector2 halfSize, float radius = 0.0f);
Sdf Capsule(kv::Vector2 a, kv::Vector2 b, float r);  // a stroke from a to b
Sdf Polygon(std::vector<kv::Vector2> points);        // any simple polygon
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);  // a without b
Sdf Intersect(Sdf a, Sdf b);
Sdf Rotate(Sdf s, kv::Vector2 center, float degrees);
Sdf Offset(Sdf s, float grow);  // positive grows the shape
}  // namespace sdf

class Painter {
public:
    Painter(int width, int height, kv::Color background = kv::Color::clear);
    int width() const { return w_; }
    int height() const { return h_; }

    // Blends colour over the shape's inside with a one-texel soft edge.
    void Fill(const Sdf& shape, const kv::Color& c);
    // Fill whose colour comes from a function of the texel position (gradients).
    void Fill(const Sdf& shape, const std::function<kv::Color(kv::Vector2)>& shade);
    // A soft shadow or glow: alpha falls off over `softness` texels outside the shape.
    void Glow(const Sdf& shape, const kv::Color& c, float softness);
    void Clear(const kv::Color& c);
    void Set(int x, int y, const kv::Color& c);
    kv::Color Get(int x, int y) const;
    // Modulates every texel: f(position, current) -> new.
    void Map(const std::function<kv::Color(kv::Vector2, kv::Color)>& f);

    std::shared_ptr<kv::Texture2D> ToTexture(const std::string& name, bool mipmaps = true) const;

private:
    // Calls f(x, y) for the texels whose centres lie in the bounds grown by `margin`.
    template <class F>
    void ForTexels(const SdfBounds& bounds, float margin, F f);
    int w_, h_;
    std::vector<kv::Color> px_;
};

}  // namespace content
