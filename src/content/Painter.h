#pragma once
// Draws anti-aliased shapes into a generated texture by signed distance: the UI icons, rim
// patterns and paint schemes are all painted with it. Coordinates are texels with y up (row 0 at
// the bottom, as textures are stored); shapes blend over what is there.
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture2D.h"

namespace content {

// A distance field: negative inside, positive outside, in texels.
using Sdf = std::function<float(kv::Vector2)>;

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
    int w_, h_;
    std::vector<kv::Color> px_;
};

}  // namespace content
