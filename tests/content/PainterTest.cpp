// The painter visits only the texels a shape can reach: its shapes' bounds hold (outside them the
// distance is at least the distance to the box), and filling within them paints exactly what
// filling every texel does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Painter.h"
#include "platform/core/Random.h"

using namespace kv;
using namespace content;
namespace s = content::sdf;

namespace {

// Proves that the painter may skip texels outside a shape's bounds without changing the picture.
// Shapes supplies labelled distance fields, from single circles to nested combinations, for the
// first two tests. The first samples points outside each box and checks that the field is at least
// as far away as the box. The second paints each shape with its bounds and again through
// Unbounded, then compares the pixels. The last counts calls of the distance function, so a
// painter that visits too many texels fails even when its picture is right.
struct Shape {
    std::string what;
    Sdf sdf;
};

std::vector<Shape> Shapes() {
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, alternating between radius 22 and 9 around (40, 30), make
        // a star of five points. The first corner, at 90 degrees, lands on (40, 52).
        float a = (90.0f + 36.0f * i) * Mathf::Deg2Rad, r = i % 2 ? 9.0f : 22.0f;
        star.push_back(Vector2(40 + std::cos(a) * r, 30 + std::sin(a) * r));
    }
    return {
        {"circle", s::Circle({20, 20}, 9.5f)},
        {"circle off the canvas", s::Circle({-6, 30}, 10)},
        {"circle, negative radius", s::Circle({30, 30}, -0.4f)},
        {"tiny circle", s::Circle({33.3f, 12.7f}, 0.3f)},
        {"ring", s::Ring({32, 32}, 20, 3)},
        {"ring, negative radius", s::Ring({32, 32}, -6, 2)},
        {"box", s::Box({30, 24}, {12, 7})},
        {"rounded box", s::Box({30, 24}, {12, 7}, 5)},
        {"box rounder than it is wide", s::Box({30, 24}, {3, 7}, 6)},
        {"box between texels", s::Box({30.25f, 24.5f}, {1.6f, 2.0f})},
        {"capsule", s::Capsule({8, 50}, {56, 10}, 4)},
        {"capsule, no length", s::Capsule({20, 20}, {20, 20}, 6)},
        {"triangle", s::Polygon({{10, 10}, {54, 14}, {30, 58}})},
        {"star", s::Polygon(star)},
        {"union", s::Union(s::Circle({14, 14}, 8), s::Box({48, 44}, {6, 10}, 2))},
        {"subtract", s::Subtract(s::Box({32, 32}, {20, 20}, 6), s::Circle({32, 32}, 9))},
        {"intersect", s::Intersect(s::Circle({24, 32}, 18), s::Box({44, 32}, {16, 8}))},
        {"intersect, small first", s::Intersect(s::Box({44, 32}, {4, 4}), s::Circle({24, 32}, 30))},
        {"rotated box", s::Rotate(s::Box({32, 40}, {18, 4}, 2), {32, 32}, 33)},
        {"rotated about a far point", s::Rotate(s::Capsule({10, 10}, {20, 12}, 3), {64, 0}, -70)},
        {"grown", s::Offset(s::Polygon({{20, 20}, {44, 22}, {30, 40}}), 5)},
        {"shrunk", s::Offset(s::Box({32, 32}, {14, 14}), -4)},
        {"nested",
         s::Rotate(s::Offset(s::Union(s::Capsule({20, 20}, {40, 30}, 3),
                                      s::Subtract(s::Ring({40, 40}, 12, 2), s::Box({46, 40}, {6, 20}))),
                             2),
                   {32, 32}, 140)},
        {"any function", Sdf([](Vector2 p) { return std::sin(p.x * 0.3f) * 3.0f + (p.y - 32.0f) * 0.2f; })},
    };
}

// Zero inside the box and on its edge. Beside one side only that axis counts, and past a corner
// both do: for a box from 0 to 10 on both axes, the point (13, 14) is 3 and 4 away, so 5.
float DistanceToBox(Vector2 p, const SdfBounds& b) {
    float dx = std::max({b.x0 - p.x, 0.0f, p.x - b.x1}), dy = std::max({b.y0 - p.y, 0.0f, p.y - b.y1});
    return std::sqrt(dx * dx + dy * dy);
}

// The same field, known to reach anywhere: the painter then visits every texel.
Sdf Unbounded(const Sdf& shape) {
    // Only the function is handed over, so the shape's bounds stay behind. The lambda holds its
    // own copy of the shape and does not depend on the argument's lifetime.
    return Sdf([shape](Vector2 p) { return shape(p); });
}

std::vector<Color32> Pixels(const Painter& p) {
    return p.ToTexture("t", false)->pixels();
}

TEST(Painter, ShapesAreNeverNearerThanTheirBounds) {
    // A fixed seed, so a failing point comes up again on the next run.
    RandomStream rnd(5);
    for (const Shape& shape : Shapes()) {
        const SdfBounds& b = shape.sdf.bounds();
        int checked = 0;
        for (int i = 0; i < 4000; ++i) {
            // Covers the 64-texel canvas and 40 units beyond it on each side.
            Vector2 p(rnd.Range(-40.0f, 104.0f), rnd.Range(-40.0f, 104.0f));
            float away = DistanceToBox(p, b);
            // Inside the box the bounds promise nothing about the distance, so those points are
            // skipped.
            if (away <= 0.0f) continue;
            ++checked;
            ASSERT_GE(shape.sdf(p), away - 1e-3f) << shape.what << " at " << p.x << ", " << p.y;
        }
        // A shape that reaches everywhere has no outside to sample, so its count stays 0. A finite
        // box must have had at least one point checked, or the loop proved nothing.
        if (std::isfinite(b.area())) {
            EXPECT_GT(checked, 0) << shape.what;
        }
    }
}

TEST(Painter, FillsAndGlowsWithinBoundsPaintWhatFillingEverywhereDoes) {
    for (const Shape& shape : Shapes()) {
        for (int kind = 0; kind < 3; ++kind) {
            // Both canvases start with the same half-transparent colour, so blending over existing
            // alpha is compared as well.
            Painter bounded(64, 64, Color(0.1f, 0.2f, 0.3f, 0.5f)),
                everywhere(64, 64, Color(0.1f, 0.2f, 0.3f, 0.5f));
            for (auto [p, sdf] : {std::pair<Painter*, Sdf>{&bounded, shape.sdf},
                                  std::pair<Painter*, Sdf>{&everywhere, Unbounded(shape.sdf)}}) {
                if (kind == 0) p->Fill(sdf, Color(1.0f, 0.5f, 0.25f, 0.8f));
                // The colour depends on the position, so a texel that hands the wrong coordinates
                // to the colour function shows up, which a flat fill would hide.
                if (kind == 1) p->Fill(sdf, [](Vector2 q) { return Color(q.x / 64, q.y / 64, 0.5f, 1.0f); });
                if (kind == 2) p->Glow(sdf, Color(0.0f, 0.0f, 0.0f, 0.7f), 9.0f);
            }
            // The comparison is exact. A soft edge or a glow cut off slightly early differs by
            // only a few levels, and a tolerance could hide that.
            EXPECT_TRUE(Pixels(bounded) == Pixels(everywhere))
                << shape.what << ", " << (kind == 2 ? "glow" : "fill");
        }
    }
}

TEST(Painter, VisitsOnlyTheTexelsAShapeCanReach) {
    struct Case {
        const char* what;
        SdfBounds bounds;
        int fillMost, glowMost;  // evaluations at most
    };
    // A 3x3-texel box: its texels and the soft edge (or the glow's softness of 4), and a texel of
    // slack around them.
    const Case cases[] = {{"small box", {20, 20, 23, 23}, 9 * 9, 15 * 15},
                          {"off the canvas", {100, 100, 110, 110}, 0, 0},
                          {"everywhere", SdfBounds::Everywhere(), 64 * 64, 64 * 64}};
    // The box from 20 to 23 is 3 texels wide. A fill may add 3 on each side, giving 9, and a glow
    // of softness 4 may add 6, giving 15. The box at 100 stays off the 64-texel canvas even when
    // grown, so not one call is allowed there.
    for (const Case& c : cases) {
        int calls = 0;
        Sdf counted(
            [&calls](Vector2) {
                ++calls;
                // A constant distance of 5 keeps every texel beyond the soft edge and beyond the
                // glow's 4, so the test is only about how often the field is asked.
                return 5.0f;
            },
            c.bounds);
        Painter p(64, 64);
        p.Fill(counted, Color::white);
        EXPECT_LE(calls, c.fillMost) << c.what;
        // Fill and Glow share the counter, so it starts again from zero for the glow.
        calls = 0;
        p.Glow(counted, Color::white, 4.0f);
        EXPECT_LE(calls, c.glowMost) << c.what;
    }
}

}  // namespace
