#pragma once
// Axis-aligned 2D rectangle from a corner (x, y) and a size; UI space has y up.
#include "platform/math/Vector2.h"

namespace kv {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : Rect(position.x, position.y, size.x, size.y) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    // A negative width or height flips which side is the minimum.
    constexpr float xMin() const { return Mathf::Min(x, x + width); }
    constexpr float xMax() const { return Mathf::Max(x, x + width); }
    constexpr float yMin() const { return Mathf::Min(y, y + height); }
    constexpr float yMax() const { return Mathf::Max(y, y + height); }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    void SetPosition(const Vector2& p) { x = p.x, y = p.y; }
    void SetSize(const Vector2& s) { width = s.x, height = s.y; }
    void SetCenter(const Vector2& c) { x = c.x - width * 0.5f, y = c.y - height * 0.5f; }
    // Moving one edge keeps the opposite edge in place.
    void SetXMin(float v) {
        float r = x + width;
        x = v;
        width = r - v;
    }
    void SetXMax(float v) { width = v - x; }
    void SetYMin(float v) {
        float t = y + height;
        y = v;
        height = t - v;
    }
    void SetYMax(float v) { height = v - y; }

    // Minimum edges inclusive, maximum edges exclusive, so tiled rects never both claim a point.
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // Point in 0..1 across the rect for a point inside it.
    constexpr Vector2 NormalizedPosition(const Vector2& p) const {
        return {Mathf::InverseLerp(x, x + width, p.x), Mathf::InverseLerp(y, y + height, p.y)};
    }
    constexpr bool operator==(const Rect& o) const = default;
};

}  // namespace kv
