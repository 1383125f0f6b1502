/*
 * Draws the UI sprites from signed distance shapes and hands them to kv::SpriteLibrary by name.
 * Entries builds a table of names, sizes, 9-slice borders and paint functions, and PaintEntry
 * turns one row into a texture by running its function on a fresh Painter. RegisterUiSprites
 * stores that step as a closure for each row, while PaintUiSprite runs it at once for a given
 * name. Coordinates are in units of the entry's own width and height, with y growing upwards.
 * Later fills land on top of earlier ones, so the order of paint calls matters.
 */
#include "content/UiSprites.h"

#include <cmath>
#include <functional>
#include <utility>

#include "content/Painter.h"
#include "content/Palette.h"
#include "content/ThemePictures.h"
#include "platform/render/SpriteLibrary.h"

namespace content {

using kv::Color;
using kv::Vector2;
using kv::Vector4;
namespace s = sdf;

namespace {

constexpr float kDeg = kv::Mathf::Deg2Rad;
const Color kWhite = Color::white;

// Angles start at the +x axis and, with y pointing up, turn counter-clockwise: 90 degrees is
// straight above c.
Vector2 Polar(Vector2 c, float r, float degrees) {
    return c + Vector2(std::cos(degrees * kDeg), std::sin(degrees * kDeg)) * r;
}

// Scales the colour and leaves alpha alone. Nothing is clamped here, and k may exceed 1: the medal
// face goes up to 1.15.
Color Shade(const Color& c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

// A ring segment from a0 to a1 degrees (counter-clockwise).
Sdf Arc(Vector2 c, float r, float w, float a0, float a1) {
    Sdf ring = s::Ring(c, r, w);
    // Storing the segment as a middle and a half-width lets a range run past 360 degrees. For 110
    // to 400, mid is 255 and half is 145.
    float mid = (a0 + a1) * 0.5f, half = (a1 - a0) * 0.5f;
    // Never nearer than the ring, so the ring's bounds hold.
    return Sdf(
        [=](Vector2 p) {
            Vector2 d = p - c;
            float a = std::atan2(d.y, d.x) / kDeg;
            // remainder folds the difference into -180..180, so the range atan2 returns doesn't
            // matter. With mid 255, a point at 30 degrees gives -225, folded to 135, which is
            // inside a half-width of 145.
            float delta = std::fabs(std::remainder(a - mid, 360.0f));
            // Turns the angle beyond the segment's end into a length, so that it compares with the
            // ring's distance; negative means within the range. The floor of 1 keeps the value
            // from collapsing to zero at the centre.
            float angular = (delta - half) * kDeg * std::max(d.magnitude(), 1.0f);
            // The larger of two distances is an intersection: a point has to lie in the ring and
            // in the angle range.
            return std::max(ring(p), angular);
        },
        ring.bounds());
}

// One row of the sprite table. w and h size the Painter, and the coordinates inside paint are
// written for exactly that size, so changing them means redrawing the shape. border holds the
// 9-slice margins in the same units. name is a plain pointer that the row doesn't own, so it must
// point at text that outlives the row, as the header's constants do.
struct Entry {
    const char* name;
    int w, h;
    Vector4 border;
    std::function<void(Painter&)> paint;
};

void Button(Painter& p) {
    // Lip below, shaded face above, a soft highlight along the top edge.
    p.Fill(s::Box({64, 64}, {62, 62}, 40), Color(0.70f, 0.70f, 0.72f));
    // The base spans y 2 to 126 and the face y 10 to 126, so 8 units of the base stay visible as
    // the lip. Brightness rises with height, from about 0.89 at y 10 to just under 1 at y 126.
    p.Fill(s::Box({64, 68}, {62, 58}, 38), [](Vector2 q) {
        float k = 0.88f + 0.12f * (q.y / 128.0f);
        return Color(k, k, k);
    });
    // The band starts at y 110 and the inset box ends at y 120, so what remains is a strip 10
    // units high that follows the box's rounded corners.
    p.Fill(s::Intersect(s::Box({64, 68}, {56, 52}, 34), s::Box({64, 118}, {64, 8})), Color(1, 1, 1, 0.35f));
}

// Shared by the plain lock icon and the lock badge, so an edit here changes both.
Sdf LockShape() {
    Sdf body = s::Subtract(s::Box({64, 46}, {36, 30}, 10),
                           s::Union(s::Circle({64, 52}, 8), s::Box({64, 40}, {4, 10})));
    // The clipping box starts at y 76, where the body ends, and cuts away the lower part of the
    // ring. The two small boxes below sit at x 42 and 86 (64 minus and plus the radius 22) and
    // span y 74 to 86, which ties the arch to the body.
    Sdf shackle = s::Intersect(s::Ring({64, 80}, 22, 8), s::Box({64, 102}, {40, 26}));
    return s::Union(body, s::Union(shackle, s::Union(s::Box({42, 80}, {8, 6}), s::Box({86, 80}, {8, 6}))));
}

Sdf Gear() {
    Sdf g = s::Circle({64, 64}, 36);
    // Before it is turned, a tooth starts at y 92, inside the disc's edge at y 100, so the union
    // leaves no gap. Eight steps of 45 degrees close the circle.
    for (int i = 0; i < 8; ++i)
        g = s::Union(g, s::Rotate(s::Box({64, 104}, {10, 12}, 3), {64, 64}, 45.0f * i));
    return s::Subtract(g, s::Circle({64, 64}, 15));
}

// Ten corners, 36 degrees apart, alternate between the outer and inner radius. Starting at 90
// degrees points the first tip upwards; i = 1 is then an inner corner at 126 degrees.
Sdf Star(Vector2 c, float outer, float inner) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) pts.push_back(Polar(c, i % 2 ? inner : outer, 90.0f + 36.0f * i));
    return s::Polygon(pts);
}

// The ribbons are painted first so that the disc, which reaches up to y 92, covers their lower
// ends at y 66.
void Medal(Painter& p, const Color& metal) {
    p.Fill(s::Polygon({{30, 128}, {58, 128}, {76, 66}, {50, 66}}), Color(0.10f, 0.35f, 0.85f));
    p.Fill(s::Polygon({{98, 128}, {70, 128}, {52, 66}, {78, 66}}), Color(0.85f, 0.12f, 0.15f));
    p.Fill(s::Circle({64, 48}, 44), Shade(metal, 0.7f));
    // The face spans y 10 to 86, which is where the 10 and 76 come from: the factor runs from 0.9
    // at the bottom to 1.15 at the top. Move or resize the circle and they must follow.
    p.Fill(s::Circle({64, 48}, 38),
           [&](Vector2 q) { return Shade(metal, 0.9f + 0.25f * (q.y - 10) / 76.0f); });
    p.Fill(Star({64, 48}, 24, 10), Shade(metal, 0.72f));
}

void Coin(Painter& p) {
    Color gold = palette::kGold;
    p.Fill(s::Circle({64, 64}, 60), Shade(gold, 0.7f));
    p.Fill(s::Circle({64, 66}, 56), Shade(gold, 0.85f));
    // Same scheme as the medal, here with a face from y 22 to 110 and a factor from 0.95 to 1.10.
    // The function refers to the local gold, so it is valid only while Coin runs.
    p.Fill(s::Circle({64, 66}, 44),
           [&](Vector2 q) { return Shade(gold, 0.95f + 0.15f * (q.y - 22) / 88.0f); });
    p.Fill(Star({64, 66}, 30, 13), Shade(gold, 0.68f));
    // The box's upper left corner lies outside the disc of radius 54, so the intersection trims
    // the glint to the coin's curve.
    p.Fill(s::Intersect(s::Circle({64, 66}, 54), s::Box({40, 96}, {10, 24}, 8)), Color(1, 1, 1, 0.25f));
}

// Builds the table without painting anything: pixels appear when PaintEntry calls a row's
// function. The vector is returned by value, so a caller may move rows out of it, as
// RegisterUiSprites does.
std::vector<Entry> Entries() {
    const Vector4 none;
    std::vector<Entry> e;
    // A border has to be wider than the corner it protects. Here the corner ends at 2 + 40 = 42,
    // inside the margin of 48, so the stretched middle has straight edges.
    e.push_back({sprites::kButton, 128, 128, {48, 48, 48, 48}, Button});
    e.push_back({sprites::kButtonFlat, 128, 128, {48, 48, 48, 48}, [](Painter& p) {
                     p.Fill(s::Box({64, 64}, {62, 62}, 40), kWhite);
                 }});
    e.push_back({sprites::kPanel, 128, 128, {40, 40, 40, 40}, [](Painter& p) {
                     p.Fill(s::Box({64, 64}, {62, 62}, 32), kWhite);
                 }});
    e.push_back(
        {sprites::kPanelOutline, 128, 128, {40, 40, 40, 40}, [](Painter& p) {
             // The inner box is 7 units smaller on each side, which is the frame's width. Its
             // corner ends at 9 + 26 = 35, still within the margin of 40.
             p.Fill(s::Subtract(s::Box({64, 64}, {62, 62}, 32), s::Box({64, 64}, {55, 55}, 26)), kWhite);
         }});
    // The ends are half-circles (radius 30 for a half-height of 30), so margins of 31 leave just 2
    // of the 64 rows to stretch. The bar below does the same with 15 of 32.
    e.push_back({sprites::kPill, 128, 64, {40, 31, 40, 31}, [](Painter& p) {
                     p.Fill(s::Box({64, 32}, {62, 30}, 30), kWhite);
                 }});
    e.push_back({sprites::kBar, 64, 32, {16, 15, 16, 15}, [](Painter& p) {
                     p.Fill(s::Box({32, 16}, {31, 14}, 14), kWhite);
                 }});
    e.push_back({sprites::kShadow, 128, 128, {60, 60, 60, 60}, [](Painter& p) {
                     // 34 + 28 = 62, the half-size of the solid shapes above; enlarging either
                     // number eats into the 2 units left at the edge.
                     p.Glow(s::Box({64, 64}, {34, 34}, 24), Color(0, 0, 0, 0.75f), 28);
                 }});
    e.push_back({sprites::kDropdownList, 96, 96, {32, 32, 32, 32}, [](Painter& p) {
                     // This rim has the same RGB as theme::kPanelStroke but is not linked to it.
                     // Half-size and corner radius both drop by 3 for the second fill, which keeps
                     // the rim even around the corners.
                     p.Fill(s::Box({48, 48}, {46, 46}, 24), Color(0.30f, 0.40f, 0.65f));
                     p.Fill(s::Box({48, 48}, {43, 43}, 21), Color(0.09f, 0.11f, 0.20f, 0.98f));
                 }});
    e.push_back({sprites::kCircle, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Circle({64, 64}, 62), kWhite);
                 }});
    e.push_back({sprites::kRing, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Ring({64, 64}, 56, 6), kWhite);
                 }});
    e.push_back({sprites::kGlow, 128, 128, none, [](Painter& p) {
                     p.Glow(s::Circle({64, 64}, 4), Color(1, 1, 1, 1), 58);
                 }});
    e.push_back({sprites::kGradient, 8, 128, none, [](Painter& p) {
                     // Alpha depends on height alone, so 8 columns are enough. The colour passed
                     // in is ignored.
                     p.Map([](Vector2 q, Color) { return Color(1, 1, 1, 1.0f - q.y / 128.0f); });
                 }});
    e.push_back({sprites::kSpeedometer, 256, 256, none, [](Painter& p) {
                     Vector2 c(128, 128);
                     p.Fill(s::Circle(c, 124), Color(0.03f, 0.04f, 0.10f, 0.72f));
                     p.Fill(s::Ring(c, 121, 3), Color(1, 1, 1, 0.9f));
                     // The track sweeps 240 degrees, from 220 at the lower left over the top to
                     // -20 at the lower right. The kBrakeGlow arc is painted afterwards on the
                     // same radius and covers the last 40 degrees.
                     p.Fill(Arc(c, 104, 5, -20, 220), Color(1, 1, 1, 0.85f));
                     p.Fill(Arc(c, 104, 5, -20, 20), palette::kBrakeGlow);
                     for (int i = 0; i <= 12; ++i) {
                         // Thirteen ticks, 20 degrees apart: i = 0 is at 220 and i = 12 at -20.
                         // Even ones are longer and thicker. The test a < 25 picks the ticks at
                         // 20, 0 and -20, matching the coloured end of the track.
                         float a = 220.0f - 20.0f * i;
                         bool major = i % 2 == 0;
                         p.Fill(
                             s::Capsule(Polar(c, major ? 80 : 88, a), Polar(c, 98, a), major ? 3.5f : 2.0f),
                             a < 25 ? palette::kBrakeGlow : kWhite);
                     }
                     p.Fill(s::Circle(c, 14), Color(0.9f, 0.9f, 0.95f));
                 }});
    e.push_back({sprites::kNeedle, 32, 128, none, [](Painter& p) {
                     p.Fill(s::Polygon({{10, 8}, {22, 8}, {17, 126}, {15, 126}}), Color(1.0f, 0.2f, 0.1f));
                     // Painted last so that the hub hides the needle's blunt base at y 8.
                     p.Fill(s::Circle({16, 12}, 10), Color(0.95f, 0.95f, 0.98f));
                 }});
    e.push_back({sprites::kMinimapFrame, 256, 256, none, [](Painter& p) {
                     // The glow goes first so that the white ring stays crisp on top of its dark
                     // halo.
                     p.Glow(s::Ring({128, 128}, 118, 4), Color(0, 0, 0, 0.5f), 8);
                     p.Fill(s::Ring({128, 128}, 118, 5), kWhite);
                 }});
    // Icons.
    e.push_back({sprites::kArrowRight, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Union(s::Capsule({50, 24}, {88, 64}, 12), s::Capsule({88, 64}, {50, 104}, 12)),
                            kWhite);
                 }});
    e.push_back({sprites::kArrowLeft, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Union(s::Capsule({78, 24}, {40, 64}, 12), s::Capsule({40, 64}, {78, 104}, 12)),
                            kWhite);
                 }});
    e.push_back({sprites::kArrowUp, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Union(s::Capsule({24, 50}, {64, 88}, 12), s::Capsule({64, 88}, {104, 50}, 12)),
                            kWhite);
                 }});
    e.push_back({sprites::kArrowDown, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Union(s::Capsule({24, 78}, {64, 40}, 12), s::Capsule({64, 40}, {104, 78}, 12)),
                            kWhite);
                 }});
    e.push_back({sprites::kLock, 128, 128, none, [](Painter& p) { p.Fill(LockShape(), kWhite); }});
    e.push_back(
        {sprites::kCart, 128, 128, none, [](Painter& p) {
             Sdf basket = s::Polygon({{30, 48}, {104, 48}, {114, 92}, {26, 92}});
             basket = s::Subtract(basket, s::Box({70, 70}, {30, 12}, 3));
             Sdf handle = s::Union(s::Capsule({26, 92}, {14, 108}, 6), s::Capsule({14, 108}, {4, 108}, 6));
             Sdf wheels = s::Union(s::Circle({42, 30}, 10), s::Circle({94, 30}, 10));
             p.Fill(s::Union(basket, s::Union(handle, wheels)), kWhite);
         }});
    e.push_back({sprites::kSettings, 128, 128, none, [](Painter& p) { p.Fill(Gear(), kWhite); }});
    e.push_back({sprites::kHome, 128, 128, none, [](Painter& p) {
                     Sdf roof = s::Offset(s::Polygon({{18, 66}, {64, 106}, {110, 66}}), 4);
                     // The door starts at y 14, below the wall's lower edge at 16, so the opening
                     // runs out through the bottom.
                     Sdf body = s::Subtract(s::Box({64, 44}, {32, 28}, 4), s::Box({64, 30}, {10, 16}, 3));
                     p.Fill(s::Union(roof, body), kWhite);
                 }});
    e.push_back({sprites::kPause, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Union(s::Box({44, 64}, {12, 40}, 6), s::Box({84, 64}, {12, 40}, 6)), kWhite);
                 }});
    e.push_back({sprites::kPlay, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Offset(s::Polygon({{42, 26}, {42, 102}, {102, 64}}), 5), kWhite);
                 }});
    // Shared by the two sound icons. They capture it by copy because this local is gone by the
    // time their paint functions run.
    auto speaker = [](Painter& p) {
        p.Fill(s::Union(s::Box({30, 64}, {12, 16}, 3), s::Polygon({{34, 80}, {66, 104}, {66, 24}, {34, 48}})),
               kWhite);
    };
    e.push_back({sprites::kSoundOn, 128, 128, none, [=](Painter& p) {
                     speaker(p);
                     // Both waves are centred on the cone's right edge at x 66, so they spread
                     // from its mouth.
                     p.Fill(s::Union(Arc({66, 64}, 20, 5, -50, 50), Arc({66, 64}, 40, 5, -50, 50)), kWhite);
                 }});
    e.push_back(
        {sprites::kSoundOff, 128, 128, none, [=](Painter& p) {
             speaker(p);
             p.Fill(s::Union(s::Capsule({82, 44}, {114, 84}, 6), s::Capsule({82, 84}, {114, 44}, 6)), kWhite);
         }});
    e.push_back(
        {sprites::kNitro, 128, 128, none, [](Painter& p) {
             Sdf outer = s::Union(s::Circle({64, 44}, 34),
                                  s::Polygon({{32, 50}, {56, 122}, {70, 88}, {86, 108}, {96, 50}}));
             Sdf inner = s::Union(s::Circle({64, 38}, 14), s::Polygon({{50, 40}, {64, 80}, {78, 40}}));
             p.Fill(s::Subtract(outer, inner), kWhite);
         }});
    e.push_back(
        {sprites::kClose, 128, 128, none, [](Painter& p) {
             p.Fill(s::Union(s::Capsule({32, 32}, {96, 96}, 11), s::Capsule({32, 96}, {96, 32}, 11)), kWhite);
         }});
    e.push_back({sprites::kCheck, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Union(s::Capsule({24, 66}, {52, 36}, 11), s::Capsule({52, 36}, {106, 94}, 11)),
                            kWhite);
                 }});
    e.push_back({sprites::kStar, 128, 128, none, [](Painter& p) {
                     p.Fill(s::Offset(Star({64, 62}, 56, 24), 2), kWhite);
                 }});
    e.push_back({sprites::kRestart, 128, 128, none, [](Painter& p) {
                     // Sweeps 290 degrees and leaves a gap from 40 to 110. The arrowhead below
                     // sits at the 110 end and points left, along the counter-clockwise direction.
                     p.Fill(Arc({64, 64}, 38, 9, 110, 400), kWhite);
                     p.Fill(s::Polygon({{52, 120}, {52, 84}, {22, 102}}), kWhite);
                 }});
    e.push_back({sprites::kTrophy, 128, 128, none, [](Painter& p) {
                     Sdf cup = s::Intersect(s::Circle({64, 84}, 38), s::Box({64, 90}, {38, 30}));
                     Sdf handles = s::Union(s::Ring({26, 90}, 14, 5), s::Ring({102, 90}, 14, 5));
                     Sdf stem = s::Union(s::Box({64, 40}, {8, 14}), s::Box({64, 20}, {28, 8}, 3));
                     p.Fill(s::Union(cup, s::Union(handles, stem)), kWhite);
                 }});
    e.push_back(
        {sprites::kFlag, 128, 128, none, [](Painter& p) {
             p.Fill(s::Capsule({26, 10}, {26, 118}, 6), kWhite);
             Sdf cloth = s::Polygon({{30, 114}, {110, 110}, {106, 62}, {30, 66}});
             // Cells are 20 by 24, twice the box's half-sizes, so neighbours meet exactly. Cutting
             // those where i + j is even removes 4 of the 8. The pole is a separate fill, so the
             // cuts can't reach it.
             for (int i = 0; i < 4; ++i)
                 for (int j = 0; j < 2; ++j)
                     if ((i + j) % 2 == 0)
                         cloth = s::Subtract(cloth, s::Box({40.0f + i * 20, 76.0f + j * 24}, {10, 12}));
             p.Fill(cloth, kWhite);
         }});
    e.push_back({sprites::kVideo, 128, 128, none, [](Painter& p) {
                     Sdf screen = s::Subtract(s::Box({56, 64}, {42, 32}, 10),
                                              s::Polygon({{44, 48}, {44, 80}, {70, 64}}));
                     p.Fill(s::Union(screen, s::Polygon({{96, 64}, {122, 86}, {122, 42}})), kWhite);
                 }});
    e.push_back(
        {sprites::kHand, 128, 128, none, [](Painter& p) {
             Sdf finger = s::Capsule({52, 110}, {52, 56}, 11);
             Sdf palm = s::Box({68, 40}, {30, 28}, 14);
             Sdf knuckles = s::Union(s::Capsule({74, 70}, {74, 56}, 10), s::Capsule({94, 64}, {94, 50}, 9));
             p.Fill(s::Union(finger, s::Union(palm, knuckles)), kWhite);
         }});
    e.push_back({sprites::kTilt, 128, 128, none, [](Painter& p) {
                     // The screen is cut out before the rotation so that it turns with the phone's
                     // body.
                     Sdf phone =
                         s::Rotate(s::Subtract(s::Box({64, 64}, {22, 40}, 8), s::Box({64, 66}, {16, 30}, 3)),
                                   {64, 64}, -25);
                     p.Fill(phone, kWhite);
                     p.Fill(s::Union(Arc({64, 64}, 54, 4, 20, 60), Arc({64, 64}, 54, 4, 200, 240)), kWhite);
                 }});
    e.push_back({sprites::kGas, 128, 128, none, [](Painter& p) {
                     Sdf pedal = s::Box({64, 64}, {30, 52}, 12);
                     // Slots at y 34, 54, 74 and 94 are centred as a group on the pedal's middle
                     // at 64; the brake's three at 46, 64 and 82 are too.
                     for (int i = 0; i < 4; ++i)
                         pedal = s::Subtract(pedal, s::Box({64, 34.0f + i * 20}, {20, 4}, 2));
                     p.Fill(pedal, kWhite);
                 }});
    e.push_back({sprites::kBrake, 128, 128, none, [](Painter& p) {
                     Sdf pedal = s::Box({64, 64}, {48, 34}, 12);
                     for (int i = 0; i < 3; ++i)
                         pedal = s::Subtract(pedal, s::Box({64, 46.0f + i * 18}, {36, 4}, 2));
                     p.Fill(pedal, kWhite);
                 }});
    // Coloured.
    e.push_back({sprites::kCoin, 128, 128, none, Coin});
    e.push_back({sprites::kMedalGold, 128, 128, none, [](Painter& p) { Medal(p, palette::kGold); }});
    e.push_back({sprites::kMedalSilver, 128, 128, none, [](Painter& p) { Medal(p, palette::kSilver); }});
    e.push_back({sprites::kMedalBronze, 128, 128, none, [](Painter& p) { Medal(p, palette::kBronze); }});
    e.push_back(
        {sprites::kLockBadge, 128, 128, none, [](Painter& p) {
             p.Fill(s::Circle({64, 64}, 62), Color(0.06f, 0.07f, 0.12f, 0.92f));
             p.Fill(s::Ring({64, 64}, 58, 3), palette::kGold);
             // The padlock, shrunk to sit inside the badge.
             Sdf lock = LockShape();
             // Scaling the sample point up by 1.45 shrinks the picture to about 69 percent, with
             // (64, 60) in the badge showing the padlock's (64, 64). Dividing the result by 1.45
             // turns it back into a distance in badge units; without that the edge would be judged
             // at the wrong scale.
             p.Fill([=](Vector2 q) { return lock((q - Vector2(64, 60)) * 1.45f + Vector2(64, 64)) / 1.45f; },
                    palette::kGold);
         }});
    return e;
}

std::shared_ptr<kv::Texture2D> PaintEntry(const Entry& e) {
    Painter p(e.w, e.h);
    e.paint(p);
    auto tex = p.ToTexture(std::string("ui ") + e.name, false);
    // With a repeating texture, filtering at an edge would mix in the opposite one, such as the
    // gradient's clear top into its opaque bottom.
    tex->wrapMode = kv::TextureWrapMode::Clamp;
    return tex;
}

// Names the scene builders use for the same rounded shapes.
constexpr std::pair<const char*, const char*> kAliases[] = {{sprites::kPanelRounded, sprites::kPanel},
                                                            {sprites::kButtonRounded, sprites::kButton},
                                                            {sprites::kBarRounded, sprites::kBar}};

}  // namespace

// Each closure owns its row, so it stays usable after the temporary table is gone.
void RegisterUiSprites() {
    for (Entry& e : Entries()) {
        // Name and border are copied out first because the call below moves e into the closure,
        // and the order in which arguments are evaluated isn't fixed.
        std::string name = e.name;
        Vector4 border = e.border;
        kv::SpriteLibrary::RegisterPainted(
            name, [e = std::move(e)] { return PaintEntry(e); }, border);
    }
    for (auto [alias, name] : kAliases) kv::SpriteLibrary::RegisterAlias(alias, name);
    RegisterThemePictures();
}

// Resolves an alias by one step, then searches the rows in order, so the first match wins. The
// table is rebuilt on each call, which costs closures but no painting.
std::shared_ptr<kv::Texture2D> PaintUiSprite(const std::string& name) {
    std::string own = name;
    for (auto [alias, original] : kAliases)
        if (name == alias) own = original;
    for (const Entry& e : Entries())
        if (own == e.name) return PaintEntry(e);
    // Reached when no row matches. The aliases in kAliases all lead to rows, so none of them gets
    // here.
    return PaintThemePicture(name);
}

// Rows come first, then aliases, then theme pictures. Painting the whole list therefore paints the
// three aliased shapes twice.
std::vector<std::string> UiSpriteNames() {
    std::vector<std::string> out;
    for (const Entry& e : Entries()) out.push_back(e.name);
    for (auto [alias, name] : kAliases) out.push_back(alias);
    for (const std::string& n : ThemePictureNames()) out.push_back(n);
    return out;
}

}  // namespace content
