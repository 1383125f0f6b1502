/*
 * Paints three scene pictures and a grey gradient in code. A table pairs each name with a canvas
 * size and a painter function; PaintPicture runs that function on a fresh canvas, gives cards a
 * darker rim and rounded corners, and turns the result into a texture. Scenes are painted back to
 * front with y growing upwards, so the order of the fills decides what hides what. Random details
 * come from fixed seeds, so a repaint gives the same picture.
 */
#include "content/ThemePictures.h"

#include <algorithm>
#include <cmath>

#include "content/Painter.h"
#include "content/Palette.h"
#include "platform/core/Random.h"
#include "platform/render/SpriteLibrary.h"

namespace content {

using kv::Color;
using kv::Vector2;
namespace s = sdf;

namespace {

constexpr int kW = 256, kH = 160;

// Everything at or below horizonY gets the plain horizon colour. The 0.7 power brings the top
// colour in early: halfway up the sky t is 0.5, but the mix is already about 0.62.
void Sky(Painter& p, const Color& top, const Color& horizon, float horizonY) {
    p.Map([&](Vector2 q, Color) {
        float t = std::clamp((q.y - horizonY) / (kH - horizonY), 0.0f, 1.0f);
        return Color::Lerp(horizon, top, std::pow(t, 0.7f));
    });
}

// A road sweeping from the lower left to the horizon, with kerbs.
void Road(Painter& p, float horizonY) {
    auto band = [&](float grow) {
        return s::Offset(s::Polygon({{-20, -10}, {70, -10}, {150, horizonY - 8}, {128, horizonY - 8}}), grow);
    };
    // The grown band is laid first and the asphalt then covers all but its 6 pixel rim, which
    // stays as the kerb. Stripes are 5 pixels high: y = 7 gives 1, red; y = 12 gives 2, white.
    p.Fill(band(6), [](Vector2 q) {
        return (static_cast<int>(q.y / 5) % 2) ? Color(0.9f, 0.1f, 0.1f) : Color(0.95f, 0.95f, 0.95f);
    });
    p.Fill(band(0), Color(0.28f, 0.29f, 0.33f));
    p.Fill(s::Capsule({30, -4}, {139, horizonY - 10}, 0.8f), Color(1, 1, 1, 0.7f));
}

void Stadium(Painter& p) {
    const float hy = 70;
    Sky(p, {0.22f, 0.12f, 0.42f}, {1.0f, 0.52f, 0.22f}, hy);
    p.Glow(s::Circle({190, 84}, 10), Color(1.0f, 0.85f, 0.5f, 0.9f), 26);
    // Grandstand with a roof and a crowd, floodlights behind.
    for (float x : {30.0f, 226.0f}) {
        p.Fill(s::Box({x, 110}, {2.5f, 40}), Color(0.15f, 0.12f, 0.22f));
        p.Fill(s::Box({x, 150}, {12, 6}, 2), Color(1.0f, 0.96f, 0.8f));
        p.Glow(s::Box({x, 150}, {12, 6}, 2), Color(1.0f, 0.9f, 0.6f, 0.6f), 14);
    }
    // Painted after the floodlights so that the stand hides the feet of their masts, which start
    // at y = 70.
    p.Fill(s::Polygon({{0, hy}, {256, hy}, {256, 112}, {0, 104}}), Color(0.16f, 0.14f, 0.26f));
    p.Fill(s::Polygon({{-4, 112}, {260, 118}, {260, 124}, {-4, 116}}), Color(0.10f, 0.45f, 0.95f));
    kv::RandomStream rnd(3);
    for (int i = 0; i < 120; ++i) {
        // Heads stay between y = 74 and 100, below the stand's top edge, which climbs from 104 on
        // the left to 112 on the right.
        float x = rnd.Range(0.0f, 256.0f), y = rnd.Range(hy + 4.0f, 100.0f);
        p.Fill(s::Circle({x, y}, 1.4f), Color::HSVToRGB(rnd.Value(), 0.6f, 0.95f));
    }
    // Box takes a centre and half sizes, so this fills from y = 0 up to hy.
    p.Fill(s::Box({128, hy * 0.5f}, {140, hy * 0.5f}), [](Vector2 q) {
        float k = (static_cast<int>(q.y / 9) % 2) ? 1.0f : 0.9f;
        return Color(0.24f * k, 0.56f * k, 0.22f * k);
    });
    Road(p, hy);
}

void Beach(Painter& p) {
    const float hy = 78;
    Sky(p, {0.10f, 0.45f, 0.92f}, {0.75f, 0.90f, 1.0f}, hy);
    p.Fill(s::Circle({196, 128}, 14), Color(1.0f, 0.97f, 0.78f));
    p.Glow(s::Circle({196, 128}, 14), Color(1.0f, 0.95f, 0.6f, 0.6f), 24);
    for (Vector2 c : {Vector2(50, 136), Vector2(70, 134), Vector2(150, 142)})
        p.Fill(s::Circle(c, 9), Color(1, 1, 1, 0.85f));
    p.Fill(s::Box({128, hy - 6}, {140, 8}),
           [](Vector2 q) { return Color(0.0f, 0.5f + 0.1f * std::sin(q.x * 0.3f), 0.75f); });
    // The sand ends at y = 64, exactly where the sea's lower edge lies and where the road is told
    // its horizon is; move the three together.
    p.Fill(s::Box({128, (hy - 14) * 0.5f}, {140, (hy - 14) * 0.5f}), Color(0.96f, 0.84f, 0.58f));
    // Palms leaning over the sand.
    for (float x : {200.0f, 232.0f}) {
        Vector2 base(x, 20), top(x - 14, 92);
        p.Fill(s::Capsule(base, top, 3.2f), Color(0.45f, 0.30f, 0.18f));
        for (int i = 0; i < 6; ++i) {
            // Six fronds, 60 degrees apart. The extra -6 makes them droop: the first, at 200
            // degrees, ends about 24 left of and 10 below the crown.
            float a = (200.0f + 60.0f * i) * kv::Mathf::Deg2Rad;
            Vector2 tip = top + Vector2(std::cos(a) * 26, std::sin(a) * 12 - 6);
            p.Fill(s::Capsule(top, tip, 3.0f), Color(0.12f, 0.55f, 0.22f));
        }
    }
    Road(p, hy - 14);
}

void City(Painter& p) {
    const float hy = 64;
    Sky(p, {0.03f, 0.03f, 0.14f}, {0.45f, 0.18f, 0.50f}, hy);
    // Stars, towers and windows share one stream, so adding or removing a single draw changes
    // everything painted after it.
    kv::RandomStream rnd(11);
    for (int i = 0; i < 40; ++i)
        p.Fill(s::Circle({rnd.Range(0.0f, 256.0f), rnd.Range(110.0f, 160.0f)}, 0.7f), Color(1, 1, 1, 0.8f));
    float x = 0;
    while (x < 256) {
        float w = rnd.Range(16.0f, 30.0f), h = rnd.Range(40.0f, 96.0f);
        // A tower stands from y = 54 to 54 + h, its foot level with the ground painted below.
        // Taking 1 off the half width leaves a 2 pixel gap between neighbours.
        p.Fill(s::Box({x + w * 0.5f, hy + h * 0.5f - 10}, {w * 0.5f - 1, h * 0.5f}),
               Color(0.08f, 0.08f, 0.18f));
        for (float wy = hy - 4; wy < hy + h - 14; wy += 7)
            for (float wx = x + 4; wx < x + w - 4; wx += 6)
                if (rnd.Value() < 0.5f) p.Fill(s::Box({wx, wy}, {1.6f, 2.0f}), Color(1.0f, 0.82f, 0.45f));
        x += w;
    }
    p.Fill(s::Box({128, (hy - 10) * 0.5f}, {140, (hy - 10) * 0.5f}), Color(0.10f, 0.10f, 0.16f));
    for (float lx : {30.0f, 110.0f, 190.0f})
        p.Glow(s::Circle({lx, 40}, 3), Color(1.0f, 0.8f, 0.5f, 0.8f), 18);
    Road(p, hy - 10);
}

void Backdrop(Painter& p) {
    p.Map([&](Vector2 q, Color) {
        float t = q.y / p.height();
        // A bell curve across the width, strongest in the middle and growing with height. At the
        // centre, halfway up, it adds 0.0625 to a base of 0.725.
        float glow = std::exp(-std::pow((q.x / p.width() - 0.5f) * 2.2f, 2.0f)) * std::pow(t, 2.0f) * 0.25f;
        float k = 0.45f + 0.55f * t + glow;
        return Color(k, k, k);
    });
}

// One row of the picture table. A card must be kW by kH, because its edge shading is computed from
// those constants and not from w and h.
struct Picture {
    const char* name;
    int w, h;
    void (*paint)(Painter&);
    bool card;  // darkened towards the edges
};

constexpr Picture kPictures[] = {{"level_stadium", kW, kH, Stadium, true},
                                 {"level_beach", kW, kH, Beach, true},
                                 {"level_city", kW, kH, City, true},
                                 {"backdrop_gradient", 32, 256, Backdrop, false}};

std::shared_ptr<kv::Texture2D> PaintPicture(const Picture& pic) {
    Painter p(pic.w, pic.h);
    pic.paint(p);
    if (pic.card) {
        // Soft dark edge so the picture reads as a card, and corners rounded like the level card's
        // frame (radius 30 inside a 2 unit margin) on the 264x440 card the picture is stretched over.
        constexpr float kCardW = 264.0f, kCardH = 440.0f, kRadius = 30.0f, kMargin = 2.0f;
        p.Map([&](Vector2 q, Color c) {
            // Distance to the nearest picture edge; the shade rises from 0.75 at the edge to 1 at
            // 10 pixels in, so e = 4 gives 0.85.
            float e = std::min({q.x, q.y, kW - q.x, kH - q.y});
            float k = 0.75f + 0.25f * std::clamp(e / 10.0f, 0.0f, 1.0f);
            // The stretch is uneven, about 1.03 across and 2.75 up, so the corner is measured in
            // card units; a circle drawn in picture pixels would come out as a tall ellipse.
            Vector2 card(q.x * kCardW / kW, q.y * kCardH / kH);
            float corner = s::Box({kCardW * 0.5f, kCardH * 0.5f},
                                  {kCardW * 0.5f - kMargin, kCardH * 0.5f - kMargin}, kRadius)(card);
            // The signed distance is negative inside the frame, so alpha fades from 1 to 0 over
            // one card unit centred on the outline.
            float alpha = std::clamp(0.5f - corner, 0.0f, 1.0f);
            return Color(c.r * k, c.g * k, c.b * k, alpha);
        });
    }
    auto tex = p.ToTexture(pic.name, false);
    // Keeps filtering at one edge from blending in pixels of the opposite edge.
    tex->wrapMode = kv::TextureWrapMode::Clamp;
    return tex;
}

}  // namespace

void RegisterThemePictures() {
    // The lambda keeps a reference to the table row, which is valid because kPictures lives as
    // long as the program; a loop over copies would leave it dangling.
    for (const Picture& pic : kPictures)
        kv::SpriteLibrary::RegisterPainted(pic.name, [&pic] { return PaintPicture(pic); });
}

std::shared_ptr<kv::Texture2D> PaintThemePicture(const std::string& name) {
    for (const Picture& pic : kPictures)
        if (name == pic.name) return PaintPicture(pic);
    return nullptr;
}

std::vector<std::string> ThemePictureNames() {
    std::vector<std::string> out;
    for (const Picture& pic : kPictures) out.push_back(pic.name);
    return out;
}

}  // namespace content
