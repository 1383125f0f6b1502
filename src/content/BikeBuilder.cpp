/*
 * Assembles a bike's geometry from reusable parts. The constructor derives the axles, steering
 * head, seat and swingarm pivot from the style, and the part methods then append shapes to one of
 * two mesh builders: body in model space, or bars in the steering frame, whose origin is the head
 * and whose front axle lies forkLength down the y axis. Slot sets the submesh and tint for the
 * shapes that follow, so a method calls it before adding geometry. WheelMesh uses none of this
 * state and returns a finished mesh of its own.
 */
#include "content/BikeBuilder.h"

#include <algorithm>
#include <cmath>

#include "content/BikeBuilderShapes.h"
#include "content/Palette.h"

namespace content {

using kv::Color;
using kv::Material;
using kv::Quaternion;
using kv::Vector2;
using kv::Vector3;

namespace {

// Bodywork shaping: panels thinner than this get a single fillet step, since more would not show.
constexpr float kThinPanelHalfWidth = 0.03f;  // m
// Edge radius of a rounded box against its smallest side.
constexpr float kBoxRounding = 0.3f;
// Smallest number of sides of a frame or exhaust tube, so bent tubes read as round.
constexpr int kMinTubeSides = 8;
// Segments around a tyre and its rim hoop, and points around the tyre's section.
constexpr int kWheelSegments = 28;
constexpr int kTyreSectionPoints = 10;
// Lip of the rim hoop outside the rim disc, and its width beyond the disc faces.
constexpr float kRimLip = 0.012f;       // m
constexpr float kRimOverhang = 0.008f;  // m

std::shared_ptr<Material> Lit(const char* name, const Color& c, float gloss) {
    auto m = std::make_shared<Material>(kv::Shader::Lit());
    m->name = name;
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

std::shared_ptr<Material> Glow(const char* name, const Color& c) {
    auto m = std::make_shared<Material>(kv::Shader::Unlit());
    m->name = name;
    m->SetColor(c);
    m->SetColor("_EmissionColor", c * 0.35f);
    return m;
}

}  // namespace

// The materials are made on the first call and the same objects are handed out from then on, so
// changing a property of one shows on every bike that uses it.
const BikeMaterials& SharedBikeMaterials() {
    static const BikeMaterials m = [] {
        BikeMaterials b;
        b.trim = Lit("bike trim", palette::kTrim, 0.35f);
        b.metal = Lit("bike metal", palette::kChrome, 0.9f);
        b.seat = Lit("bike seat", palette::kSeat, 0.12f);
        b.engine = Lit("bike engine", palette::kEngine, 0.55f);
        b.lens = Lit("bike tail lens", palette::kTailLens, 0.85f);
        b.glass = std::make_shared<Material>(kv::Shader::Transparent());
        b.glass->name = "bike screen";
        b.glass->SetColor(Color(0.16f, 0.22f, 0.30f, 0.55f));
        b.glass->SetFloat("_Glossiness", 0.95f);
        b.plastic = Lit("bike plastic", Color(0.93f, 0.93f, 0.93f), 0.45f);
        b.rubber = Lit("tyre", palette::kRubber, 0.05f);
        b.hub = Lit("hub", Color(0.55f, 0.57f, 0.6f), 0.8f);
        b.brakeGlow = Glow("brake light", palette::kBrakeGlow);
        b.headGlow = Glow("headlight", palette::kHeadlight);
        return b;
    }();
    return m;
}

// The builder keeps a reference to the style, not a copy, so the style must outlive it. f.s is set
// first because Z() reads it for the seat and pivot below.
BikeBuilder::BikeBuilder(const BikeStyle& st, float headHeight, float seatZ) : style(st) {
    f.s = st.wheelbase / 1.4f;
    f.rearAxle = {0.0f, st.rearRadius, -st.wheelbase * 0.5f};
    f.frontAxle = {0.0f, st.frontRadius, st.wheelbase * 0.5f};
    float rake = st.rake * kv::Mathf::Deg2Rad;
    // Unit vector up the steering axis, leaning towards the rear by the rake. Dividing the height
    // difference by cos(rake) gives the length along it: a head at 0.9 m over an axle at 0.3 m
    // with 25 degrees of rake needs a fork of 0.6 / 0.906, about 0.66 m.
    Vector3 up(0.0f, std::cos(rake), -std::sin(rake));
    f.forkLength = (headHeight - st.frontRadius) / std::cos(rake);
    f.head = f.frontAxle + up * f.forkLength;
    f.seat = {0.0f, st.seatHeight, Z(seatZ)};
    // The pivot sits 12 cm higher than the rear axle but not below 0.44 m: a rear radius of 0.30
    // would give 0.42 and is raised to 0.44.
    f.pivot = {0.0f, std::max(st.rearRadius + 0.12f, 0.44f), Z(-0.16f)};
}

void BikeBuilder::Slot(kv::MeshBuilder& b, BikeSlot slot, const Color& tint) {
    b.SetSubmesh(slot);
    b.SetColor(tint);
}

// The profile's x holds z and its y holds height. It is taken by value so the stretch to this
// wheelbase does not touch the caller's points; heights and halfWidth are not stretched.
void BikeBuilder::Extrude(BikeSlot slot, std::vector<Vector2> profile, float halfWidth, float top, float x,
                          const Color& tint) {
    for (auto& p : profile) p.x = Z(p.x);
    Slot(body, slot, tint);
    shapes::ExtrusionStyle look;
    if (halfWidth < kThinPanelHalfWidth) look.filletSteps = 1;
    body.PushTransform(Vector3(x, 0.0f, 0.0f));
    shapes::AddRoundedExtrusion(body, profile, halfWidth, top, look);
    body.PopTransform();
}

// Only the centre's z is stretched to the wheelbase; the size is used as given, so boxes keep
// their length on a longer bike.
void BikeBuilder::Box(BikeSlot slot, const Vector3& c, const Vector3& size, const Color& tint) {
    Slot(body, slot, tint);
    shapes::AddRoundedBox(body, Vector3(c.x, c.y, Z(c.z)), size,
                          std::min({size.x, size.y, size.z}) * kBoxRounding);
}

void BikeBuilder::Tube(BikeSlot slot, const std::vector<Vector3>& path, float radius, int sides) {
    Slot(body, slot);
    std::vector<Vector3> p = path;
    for (auto& v : p) v.z = Z(v.z);
    // A request below eight sides, including the default of six, is raised to eight.
    shapes::AddCurvedTube(body, p, radius, std::max(sides, kMinTubeSides));
}

void BikeBuilder::Swingarm(float width, float thickness, BikeSlot slot) {
    Slot(body, slot);
    for (float side : {-1.0f, 1.0f}) {
        // Both ends come from the frame and are already in this bike's scale, so passing them
        // through Z() would stretch them twice.
        Vector3 a = f.pivot + Vector3(side * width, 0, 0), b = f.rearAxle + Vector3(side * width, 0, 0);
        Vector3 d = b - a;
        // The box's z axis is laid along the arm, and its length gains one thickness, so it runs
        // half a thickness past the pivot and past the axle.
        body.PushTransform((a + b) * 0.5f, Quaternion::LookRotation(d));
        shapes::AddRoundedBox(body, Vector3::zero,
                              Vector3(thickness, thickness * 1.5f, d.magnitude() + thickness),
                              thickness * 0.45f);
        body.PopTransform();
    }
    // Axle and pivot cross tubes.
    body.PushTransform(f.pivot, Quaternion::Euler(0, 0, 90));
    // The quarter turn lays the cylinder's y axis across the bike. It starts 3 cm beyond one arm
    // and ends 3 cm beyond the other: a width of 0.1 gives a 0.26 m tube from -0.13 to 0.13.
    body.AddCylinder(Vector3(0, -width - 0.03f, 0), 0.035f, width * 2 + 0.06f, 10, true, true);
    body.PopTransform();
}

void BikeBuilder::Engine(const Vector3& c, const Vector3& size, bool vTwin) {
    Vector3 center(c.x, c.y, Z(c.z));
    Slot(body, kEngine);
    shapes::AddRoundedBox(body, center, size, std::min({size.x, size.y, size.z}) * kBoxRounding);
    Slot(body, kTrim);
    // Crankcase cover and sump.
    body.AddBox(center + Vector3(size.x * 0.5f, -size.y * 0.15f, 0),
                Vector3(0.04f, size.y * 0.5f, size.z * 0.5f));
    body.AddBox(center + Vector3(0, -size.y * 0.55f, 0),
                Vector3(size.x * 0.7f, size.y * 0.12f, size.z * 0.7f));
    if (!vTwin) {
        // Cooling fins across the cylinder block.
        Slot(body, kEngine, Color(0.85f, 0.85f, 0.85f));
        // The block's top is at 0.5 of its height above the centre, so the fins at 0.55, 0.64,
        // 0.73 and 0.82 form a stack above it.
        for (int i = 0; i < 4; ++i)
            body.AddBox(center + Vector3(0, size.y * (0.55f + 0.09f * i), -size.z * 0.05f),
                        Vector3(size.x * 0.95f, 0.025f, size.z * 0.7f));
        return;
    }
    // Two cylinders in a V with finned barrels.
    for (float tilt : {-28.0f, 28.0f}) {
        // The foot of a barrel shifts along z with the sign of its tilt, so the two lean away from
        // each other instead of crossing.
        Vector3 base = center + Vector3(0, size.y * 0.35f, tilt > 0 ? size.z * 0.18f : -size.z * 0.18f);
        body.PushTransform(base, Quaternion::Euler(tilt, 0, 0));
        Slot(body, kEngine);
        body.AddCylinder(Vector3::zero, 0.085f, 0.26f, 10);
        Slot(body, kMetal);
        // Fins start at 0.04 to 0.22 m up the 0.26 m barrel and stand 2 cm out from its 0.085 m
        // radius.
        for (int i = 0; i < 5; ++i) body.AddCylinder(Vector3(0, 0.04f + i * 0.045f, 0), 0.105f, 0.018f, 10);
        body.AddCylinder(Vector3(0, 0.26f, 0), 0.09f, 0.05f, 10);
        body.PopTransform();
    }
}

// The side argument, -1 or 1, decides left or right; the signs of from.x and tip.x are dropped, so
// one pair of points serves both sides. The returned tip carries that side and the stretched z,
// ready to use in model space.
Vector3 BikeBuilder::Exhaust(float side, const Vector3& from, const Vector3& tip, float mr, float ml,
                             bool chrome) {
    Vector3 a(side * std::fabs(from.x), from.y, Z(from.z));
    Vector3 t(side * std::fabs(tip.x), tip.y, Z(tip.z));
    Vector3 dir = (t - a);
    // Keeping 35% of the slope makes the muffler lie flatter than the straight line from engine to
    // tip. Its start is then measured back from the tip, so it ends exactly there whatever its
    // length, and the pipe takes up the difference.
    dir.y *= 0.35f;
    dir = dir.normalized();
    Vector3 start = t - dir * ml;
    Slot(body, chrome ? kMetal : kTrim);
    Vector3 mid = (a + start) * 0.5f + Vector3(0, -0.06f, 0);
    shapes::AddCurvedTube(body, {a, mid, start}, 0.03f, kMinTubeSides);
    // The profile's second coordinate is height along y, so turning y onto dir makes it the
    // distance from the muffler's start.
    body.PushTransform(start, Quaternion::FromToRotation(Vector3::up, dir));
    Slot(body, chrome ? kMetal : kTrim, chrome ? Color::white : Color(0.7f, 0.7f, 0.75f));
    body.AddLathe({{mr * 0.7f, 0.0f},
                   {mr * 0.92f, ml * 0.05f},
                   {mr, ml * 0.14f},
                   {mr, ml * 0.86f},
                   {mr * 0.94f, ml * 0.96f},
                   {mr * 0.82f, ml}},
                  14, true);
    Slot(body, kEngine, Color(0.25f, 0.25f, 0.25f));
    // The dark outlet begins 5 mm inside the end and is 2 cm long, so 1.5 cm shows beyond the
    // muffler.
    body.AddCylinder(Vector3(0, ml - 0.005f, 0), mr * 0.55f, 0.02f, 10);
    body.PopTransform();
    return t;
}

void BikeBuilder::Footpegs(float z, float y, float hw) {
    Slot(body, kMetal);
    for (float side : {-1.0f, 1.0f}) {
        // The peg is centred 5 cm outside the half width and is 10 cm long, so for hw = 0.15 it
        // spans 0.15 to 0.25 m from the middle.
        body.PushTransform(Vector3(side * (hw + 0.05f), y, Z(z)), Quaternion::Euler(0, 0, 90));
        body.AddCylinder(Vector3(0, -0.05f, 0), 0.014f, 0.1f, 6);
        body.PopTransform();
    }
}

void BikeBuilder::TailLight(const Vector3& at, const Vector3& size) {
    Slot(body, kLens);
    body.AddBox(Vector3(at.x, at.y, Z(at.z)), size);
}

void BikeBuilder::FrontFender(float gap, bool high) {
    float r = style.frontRadius + gap;
    // Left in degrees, because Quaternion::Euler takes degrees; the constructor converts its own
    // copy for the trigonometry.
    float rake = style.rake;
    Slot(bars, kPaint);
    // Moves to the front axle and turns by the rake to cancel the steering frame's lean, so arc
    // angle 0 is straight above the axle and positive angles run forward.
    bars.PushTransform(Vector3(0, -f.forkLength, 0), Quaternion::Euler(rake, 0, 0));
    std::vector<Vector3> l, rr;
    float from = high ? -20.0f : -40.0f, to = high ? 40.0f : 65.0f;
    float hw = style.frontWidth * 0.55f + 0.02f;
    for (int i = 0; i <= 8; ++i) {
        float a = (from + (to - from) * i / 8.0f) * kv::Mathf::Deg2Rad;
        Vector3 p(0, std::cos(a) * r, std::sin(a) * r);
        l.push_back(p + Vector3(-hw, 0, 0));
        rr.push_back(p + Vector3(hw, 0, 0));
    }
    // Texture coordinates in the plain part of the paint scheme.
    bars.AddStrip(l, rr, 0.25f, 0.1f, 0.4f);
    // The fender is a sheet without thickness. Adding it again with its edges swapped gives faces
    // the other way, so it is visible from above and from below.
    bars.AddStrip(rr, l, 0.25f, 0.1f, 0.4f);
    bars.PopTransform();
}

void BikeBuilder::RearHugger() {
    float r = style.rearRadius + 0.03f;
    Slot(body, kTrim);
    std::vector<Vector3> l, rr;
    float hw = style.rearWidth * 0.55f + 0.02f;
    for (int i = 0; i <= 6; ++i) {
        // Seven points from 10 degrees behind the top of the tyre to 50 degrees ahead of it, 10
        // degrees apart, in model space and so with no rake to undo.
        float a = (-10.0f + 60.0f * i / 6.0f) * kv::Mathf::Deg2Rad;
        Vector3 p = f.rearAxle + Vector3(0, std::cos(a) * r, std::sin(a) * r);
        l.push_back(p + Vector3(-hw, 0, 0));
        rr.push_back(p + Vector3(hw, 0, 0));
    }
    body.AddStrip(l, rr, 1.0f);
    body.AddStrip(rr, l, 1.0f);
}

// The legs hang from the head at the origin to the axle at -L. The lower tube covers the bottom
// 0.5 L and the upper runs from 0.45 L to 1.02 L, so they overlap and the top pokes slightly
// through the clamp. The usd flag swaps which of the two is the thicker tube and which is metal.
void BikeBuilder::Fork(float halfSpan, float radius, bool usd) {
    float L = f.forkLength;
    for (float side : {-1.0f, 1.0f}) {
        Vector3 bottom(side * halfSpan, -L, 0);
        Slot(bars, usd ? kTrim : kMetal);
        bars.AddCylinder(bottom + Vector3(0, L * 0.45f, 0), usd ? radius * 1.25f : radius, L * 0.57f, 12,
                         true, true);
        Slot(bars, usd ? kMetal : kTrim);
        bars.AddCylinder(bottom, usd ? radius : radius * 1.3f, L * 0.5f, 12, true, true);
    }
    // Triple clamps.
    Slot(bars, kTrim);
    bars.AddBox(Vector3(0, 0.0f, 0.01f), Vector3(halfSpan * 2 + radius * 3, 0.035f, 0.09f));
    bars.AddBox(Vector3(0, -0.16f, 0.01f), Vector3(halfSpan * 2 + radius * 3, 0.035f, 0.09f));
    // Axle.
    Slot(bars, kMetal);
    bars.PushTransform(Vector3(0, -L, 0), Quaternion::Euler(0, 0, 90));
    bars.AddCylinder(Vector3(0, -halfSpan - radius, 0), 0.018f, (halfSpan + radius) * 2, 6);
    bars.PopTransform();
}

// Both styles collect their bar ends in one list so that the grips are fitted by the same loop.
// For clip-ons a larger rise lowers the ends: 0.1 puts them at -0.04.
void BikeBuilder::Bars(float rise, float hw, float back, bool clipOns) {
    Slot(bars, kTrim);
    std::vector<Vector3> ends;
    if (clipOns) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 a(side * 0.09f, -0.05f, 0.0f), b(side * hw, -0.02f - rise * 0.2f, -back);
            shapes::AddCurvedTube(bars, {a, b}, 0.016f, kMinTubeSides);
            ends.push_back(b);
        }
    } else {
        bars.AddBox(Vector3(0, 0.05f, 0), Vector3(0.08f, 0.08f, 0.06f));
        for (float side : {-1.0f, 1.0f})
            shapes::AddCurvedTube(
                bars, {Vector3(side * 0.05f, 0.04f, 0), Vector3(side * 0.06f, rise * 0.62f, -back * 0.05f)},
                0.014f, kMinTubeSides);
        // The bar climbs from the middle to the grips: with a rise of 0.2 it passes 0.12 at the
        // centre, 0.15 at 45% of the half width and 0.2 at the ends. The risers above stop at 0.62
        // of the rise, where they meet it.
        Vector3 l(-hw, rise, -back), m1(-hw * 0.45f, rise * 0.75f, -back * 0.4f), c(0, rise * 0.6f, 0);
        shapes::AddCurvedTube(bars, {l, m1, c, Vector3(-m1.x, m1.y, m1.z), Vector3(hw, rise, -back)}, 0.014f,
                              kMinTubeSides);
        ends = {l, Vector3(hw, rise, -back)};
    }
    Slot(bars, kSeat);
    for (const Vector3& e : ends) {
        float side = e.x < 0 ? -1.0f : 1.0f;
        // The turn depends on the side so that the cylinder's y axis points outward at both ends;
        // the grip starts 1 cm inboard and reaches 11 cm past the bar's end.
        bars.PushTransform(e, Quaternion::Euler(0, 0, -side * 90.0f));
        bars.AddCylinder(Vector3(0, -0.01f, 0), 0.02f, 0.12f, 10, true, true);
        bars.PopTransform();
    }
}

void BikeBuilder::Mirrors(float rise, float hw) {
    for (float side : {-1.0f, 1.0f}) {
        Vector3 a(side * hw * 0.75f, rise, -0.02f), b(side * (hw + 0.06f), rise + 0.2f, 0.02f);
        Slot(bars, kTrim);
        shapes::AddCurvedTube(bars, {a, b}, 0.008f, 6);
        bars.AddBox(b + Vector3(side * 0.03f, 0.03f, 0), Vector3(0.12f, 0.07f, 0.025f));
        Slot(bars, kMetal);
        // The housing's rear face is 12.5 mm behind its centre, and the glass reaches 16.5 mm, so
        // it stands 4 mm proud and is not hidden inside the housing.
        bars.AddBox(b + Vector3(side * 0.03f, 0.03f, -0.014f), Vector3(0.1f, 0.055f, 0.005f));
    }
}

namespace {

// The tyre's section: a rounded oval, flatter at the tread, closed for the lathe.
std::vector<Vector2> TyreSection(float radius, float width, float tube) {
    std::vector<Vector2> section;
    float centre = radius - tube, half = width * 0.5f;
    for (int i = 0; i <= kTyreSectionPoints; ++i) {
        // The modulo makes the last angle exactly 0 again, so the final point equals the first bit
        // for bit and the lathe recognises the section as closed.
        float a = 2.0f * kv::Mathf::PI * static_cast<float>(i % kTyreSectionPoints) / kTyreSectionPoints;
        float c = std::cos(a), sn = std::sin(a);
        // Superellipse (exponent 2/3): square shoulders, rounded sidewalls.
        float x = half * std::copysign(std::pow(std::fabs(sn), 0.6f), sn);
        float r = centre + tube * std::copysign(std::pow(std::fabs(c), 0.6f), c);
        section.push_back({x, r});
    }
    return section;
}

}  // namespace

std::shared_ptr<kv::Mesh> BikeBuilder::WheelMesh(float radius, float width, bool knobby) {
    kv::MeshBuilder b(3);
    // Half the section's height, limited to 30% of the radius so a wide tyre on a small wheel
    // keeps room for the rim. Radius 0.3 and width 0.12 give 0.06, and the section spans radii
    // 0.18 to 0.3.
    float tube = std::min(width * 0.5f, radius * 0.3f);
    b.SetSubmesh(0);
    shapes::AddLatheX(b, TyreSection(radius, width, tube), kWheelSegments, 0.0f);
    if (knobby) {
        for (int i = 0; i < 28; ++i) {
            float a = 360.0f / 28.0f * i;
            b.PushTransform(Vector3::zero, Quaternion::Euler(a, 0, 0));
            // Knobs alternate sides, and as 28 is even the pattern also alternates where it meets
            // itself. Centred 4 mm below the tread and 2 cm high, they stand out 6 mm.
            b.AddBox(Vector3((i % 2 ? 0.3f : -0.3f) * tube, radius - 0.004f, 0),
                     Vector3(tube * 0.8f, 0.02f, 0.035f));
            b.PopTransform();
        }
    }
    // Rim discs carry the rim's pattern (the customisable texture) just inside the tyre; a rounded
    // hoop in the same material closes the gap to the bead and gives the rim a lip.
    float rimR = radius - tube * 1.75f, rimX = std::max(width * 0.28f, 0.02f);
    b.SetSubmesh(1);
    b.AddDiscX(Vector3(rimX, 0, 0), rimR, kWheelSegments, false);
    b.PushTransform(Vector3::zero, Quaternion::Euler(0, 180, 0));
    b.AddDiscX(Vector3(rimX, 0, 0), rimR, kWheelSegments, false);
    b.PopTransform();
    // For radius 0.3 and width 0.12 the disc's radius is 0.195 and the hoop runs from 0.189 to
    // 0.228. It thus overlaps the disc's edge inside and the tyre, which starts at 0.18, outside.
    float hx = rimX + kRimOverhang, inner = rimR - kRimLip * 0.5f, outer = radius - tube * 1.2f;
    shapes::AddLatheX(b,
                      {{-hx, inner},
                       {hx, inner},
                       {hx, outer},
                       {hx * 0.6f, outer + kRimLip * 0.3f},
                       {-hx * 0.6f, outer + kRimLip * 0.3f},
                       {-hx, outer},
                       {-hx, inner}},
                      kWheelSegments, outer / 0.96f);
    b.SetSubmesh(2);
    // This turn sends local +y to -x, which is why the brake disc's positive offset below puts it
    // on the left. The hub extends 3 cm past both rim discs.
    b.PushTransform(Vector3::zero, Quaternion::Euler(0, 0, 90));
    b.AddCylinder(Vector3(0, -rimX - 0.03f, 0), radius * 0.14f, rimX * 2 + 0.06f, 12, true, true);
    // Brake disc on the left.
    b.AddCylinder(Vector3(0, rimX + 0.006f, 0), radius * 0.62f, 0.008f, kWheelSegments);
    b.PopTransform();
    return b.Build("wheel");
}

}  // namespace content
