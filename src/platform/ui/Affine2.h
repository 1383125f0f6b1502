#pragma once
// 2-D affine map used by the UI layout: canvas units, y up. The linear part is the projection of an
// object's rotation and scale onto the canvas plane.
#include "platform/math/Vector2.h"

namespace kv {

struct Affine2 {
    // | a c tx |
    // | b d ty |
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Affine2 Translate(const Vector2& t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    // Columns are where the local x and y unit vectors land.
    static constexpr Affine2 FromColumns(const Vector2& xAxis, const Vector2& yAxis, const Vector2& t) {
        return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, t.x, t.y};
    }

    // (this * o)(p) == this(o(p))
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vector2 MultiplyPoint(const Vector2& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    constexpr Vector2 MultiplyVector(const Vector2& v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    constexpr float Determinant() const { return a * d - b * c; }

    // False for a map that collapses the plane (a zero scale), which then hits nothing.
    bool Inverse(Affine2& out) const {
        float det = Determinant();
        if (det > -1e-12f && det < 1e-12f) return false;
        float inv = 1.0f / det;
        out.a = d * inv;
        out.b = -b * inv;
        out.c = -c * inv;
        out.d = a * inv;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
};

}  // namespace kv
