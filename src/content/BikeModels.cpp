/*
 * Assembles motorcycles as trees of game objects from procedurally built meshes. The first request
 * for a bike runs the body builder for its kind, which adds panels to a BikeBuilder and leaves
 * lamp, brake light and exhaust positions in an Extras; the result is cached as a BikeShape under
 * the bike's index. Later requests reuse those meshes and create new objects with their own paint
 * and rim materials. Coordinates are metres with +y up and +z forward, and side profiles list (z,
 * y) points. Materials and the model node are made first, then steering, then lights, because
 * later steps attach to what earlier ones made.
 */
#include "content/BikeModels.h"

#include <cmath>
#include <memory>

#include "content/BikeBuilder.h"
#include "content/Palette.h"
#include "content/Textures.h"
#include "platform/render/MeshBuilder.h"

namespace content {

using kv::Color;
using kv::GameObject;
using kv::Quaternion;
using kv::Vector2;
using kv::Vector3;
using K = BikeKind;

namespace {

// What a body builder leaves for the assembly.
struct Extras {
    std::vector<Vector3> exhaustTips;  // Model space
    // Centre of the glow box shown under braking, in model space. The body builders overwrite it
    // and pass z through b.Z themselves, because MakeShape puts this value into a mesh without
    // going through the BikeBuilder.
    Vector3 brakeLight{0, 0.9f, -0.75f};
    // No body builder changes this, so the glow has the same size on every kind, whatever size the
    // tail light housing has.
    Vector3 brakeLightSize{0.12f, 0.04f, 0.02f};
    // Headlight: on the steering (round lamps) or on the body (fairing lamps).
    bool lampOnBars = false;
    // The space depends on lampOnBars: relative to the steering head when true, so y is near zero
    // or negative, and model space when false, so y is a height above ground and z needs b.Z.
    Vector3 lamp{0, 0.85f, 0.8f};
    Vector3 lampSize{0.14f, 0.06f, 0.02f};
    // Picks the shape in LampMesh: true draws a disc of lampRadius and ignores lampSize, false
    // draws a box of lampSize and ignores lampRadius.
    bool roundLamp = false;
    float lampRadius = 0.09f;
};

// Per-kind proportions handed to the BikeBuilder constructor before any bodywork is added. A
// negative seatZ lies behind the origin.
struct Layout {
    float headHeight;  // m, top of the steering axis
    float seatZ;       // m (1.4 m wheelbase)
};

// The panel coordinates in the body builders are literals drawn around these heights, so changing
// a number here moves the steering and seat but not the panels. Check the matching body builder
// whenever one changes.
Layout LayoutFor(K kind) {
    switch (kind) {
        case K::Sport:
            return {1.00f, -0.26f};
        case K::Superbike:
            return {1.00f, -0.24f};
        case K::Naked:
            return {1.04f, -0.22f};
        case K::Streetfighter:
            return {1.03f, -0.22f};
        case K::Cafe:
            return {1.00f, -0.25f};
        case K::Cruiser:
            return {0.98f, -0.30f};
        case K::Chopper:
            return {1.02f, -0.40f};
        case K::Bobber:
            return {0.96f, -0.28f};
        case K::Dirt:
            return {1.20f, -0.16f};
        case K::Supermoto:
            return {1.14f, -0.16f};
        case K::Adventure:
            return {1.18f, -0.20f};
        case K::Touring:
            return {1.08f, -0.22f};
        case K::Scooter:
            return {0.95f, -0.24f};
        case K::MaxiScooter:
            return {1.00f, -0.26f};
        case K::Electric:
            return {1.02f, -0.24f};
    }
    // Reached by a kind that has no case above; the numbers equal the Cafe layout.
    return {1.0f, -0.25f};
}

// ---------------------------------------------------------------- body types

void SportBody(BikeBuilder& b, Extras& x, bool superbike) {
    // The panel calls below overlap on purpose: the solids interpenetrate and hide each other's
    // open joints, so moving one can uncover a gap beside it.
    b.Engine({0, 0.44f, 0.06f}, {0.30f, 0.30f, 0.44f}, false);
    // Points are (z, y) pairs going round the outline, followed by the half width and the width
    // factor at the top: 0.22 makes the fairing 0.44 m wide, narrowing to about 0.34 m at its
    // upper edge.
    b.Swingarm(0.12f, 0.06f, kTrim);
    // Lower fairing over the engine, nose, tank, seat and the raised tail.
    b.Extrude(kPaint,
              {{0.40f, 0.30f},
               {0.42f, 0.60f},
               {0.56f, 0.78f},
               {0.50f, 0.95f},
               {0.30f, 0.92f},
               {0.18f, 0.64f},
               {-0.06f, 0.56f},
               {-0.08f, 0.34f},
               {0.12f, 0.25f}},
              0.22f, 0.78f);
    if (superbike) {
        b.Extrude(
            kPaint,
            {{0.44f, 0.64f}, {0.68f, 0.66f}, {0.90f, 0.76f}, {0.86f, 0.86f}, {0.62f, 1.02f}, {0.44f, 1.0f}},
            0.17f, 0.5f);
        // Winglets: the second look carries bigger, doubled ones and a belly pan.
        bool alt = b.style.variant == 1;
        // The winglets straddle x = 0.2, where the nose with its half width of 0.17 has already
        // ended, so they stick out at the sides. With alt a second, lower pair goes in 0.06 m
        // beneath.
        for (float side : {-1.0f, 1.0f}) {
            b.Box(kTrim, {side * 0.2f, 0.78f, 0.58f}, {alt ? 0.14f : 0.08f, 0.02f, 0.14f});
            if (alt) b.Box(kTrim, {side * 0.22f, 0.72f, 0.56f}, {0.12f, 0.02f, 0.12f});
        }
        if (alt)
            b.Extrude(kTrim, {{-0.04f, 0.26f}, {0.34f, 0.22f}, {0.36f, 0.3f}, {-0.06f, 0.34f}}, 0.16f, 1.0f);
        b.Extrude(kGlass, {{0.58f, 1.0f}, {0.82f, 0.88f}, {0.86f, 0.9f}, {0.64f, 1.1f}}, 0.11f, 0.6f);
    } else {
        b.Extrude(
            kPaint,
            {{0.44f, 0.66f}, {0.66f, 0.70f}, {0.86f, 0.80f}, {0.82f, 0.92f}, {0.60f, 1.02f}, {0.44f, 1.0f}},
            0.16f, 0.55f);
        b.Extrude(kGlass, {{0.58f, 1.0f}, {0.80f, 0.92f}, {0.84f, 0.94f}, {0.64f, 1.12f}}, 0.12f, 0.7f);
    }
    b.Extrude(
        kPaint,
        {{0.36f, 0.86f}, {0.30f, 1.05f}, {0.10f, 1.09f}, {-0.08f, 1.0f}, {-0.12f, 0.84f}, {0.05f, 0.78f}},
        0.17f, 0.6f);
    b.Extrude(kSeat, {{-0.06f, 0.80f}, {-0.10f, 0.87f}, {-0.42f, 0.87f}, {-0.46f, 0.80f}}, 0.13f, 0.85f);
    // Height of the tail's rear end: 0.97 on the sport, 1.0 on the superbike and 1.06 on its
    // second look. The outline's lower rear corner follows 0.07 m below, so the tail keeps its
    // thickness while the tip rises.
    float tailTip = superbike ? (b.style.variant == 1 ? 1.06f : 1.0f) : 0.97f;
    b.Extrude(kPaint,
              {{-0.08f, 0.78f},
               {-0.44f, 0.84f},
               {-0.80f, tailTip},
               {-0.82f, tailTip - 0.07f},
               {-0.60f, 0.78f},
               {-0.30f, 0.68f},
               {-0.08f, 0.66f}},
              0.14f, 0.55f);
    b.TailLight({0, 0.94f, -0.81f}, {0.12f, 0.035f, 0.03f});
    // TailLight takes the raw z but this one needs b.Z, since it is stored for a mesh made outside
    // the builder. Starting 0.015 m further back than the housing keeps the glow from being buried
    // in it.
    x.brakeLight = {0, 0.94f, b.Z(-0.825f)};
    x.lamp = {0, 0.80f, b.Z(0.85f)};
    x.lampSize = {0.18f, 0.04f, 0.03f};
    b.Footpegs(-0.22f, 0.42f, 0.16f);
    b.RearHugger();
    b.FrontFender(0.03f, false);
    b.Fork(0.09f, 0.028f, true);
    b.Bars(0.0f, 0.33f, 0.06f, true);
    // Exhaust returns the position of its outlet, and AddLightsAndPoints later places a nitro
    // flame there. Two or more exhausts in the style give a mirrored pair under the tail;
    // otherwise one larger silencer sits low on the +x side.
    if (b.style.exhausts >= 2) {
        for (float side : {-1.0f, 1.0f})
            x.exhaustTips.push_back(
                b.Exhaust(side, {0.08f, 0.3f, 0.1f}, {0.06f, 0.86f, -0.84f}, 0.045f, 0.22f, false));
    } else {
        x.exhaustTips.push_back(
            b.Exhaust(1.0f, {0.12f, 0.32f, 0.05f}, {0.17f, 0.62f, -0.64f}, 0.065f, 0.40f, false));
    }
}

// Serves both naked kinds. The fighter flag raises the tank and tail, swaps the round lamp for a
// box lamp and adds a flyscreen; the frame tubes, shrouds and engine are common, so edits to them
// affect both.
void NakedBody(BikeBuilder& b, Extras& x, bool fighter) {
    b.Engine({0, 0.46f, 0.06f}, {0.32f, 0.32f, 0.44f}, false);
    // Trellis frame in the accent colour of the trim.
    for (float side : {-1.0f, 1.0f}) {
        b.Tube(kTrim,
               {{side * 0.1f, 0.94f, 0.36f}, {side * 0.17f, 0.78f, 0.05f}, {side * 0.15f, 0.50f, -0.16f}},
               0.026f);
        b.Tube(kTrim,
               {{side * 0.1f, 0.86f, 0.34f}, {side * 0.17f, 0.55f, 0.15f}, {side * 0.15f, 0.50f, -0.16f}},
               0.022f);
        b.Tube(kTrim, {{side * 0.15f, 0.78f, 0.0f}, {side * 0.1f, 0.82f, -0.45f}}, 0.02f);
    }
    // The swingarm goes in the engine slot here, setting it apart from the trim-coloured frame
    // tubes above.
    b.Swingarm(0.12f, 0.06f, kEngine);
    // Radiator shrouds, sculpted tank, short seat and a stubby tail.
    for (float side : {-1.0f, 1.0f})
        b.Extrude(kPaint, {{0.28f, 0.56f}, {0.40f, 0.76f}, {0.36f, 0.92f}, {0.20f, 0.88f}, {0.12f, 0.62f}},
                  0.025f, 1.0f, side * 0.18f);
    b.Extrude(kPaint,
              {{0.38f, 0.88f},
               {0.32f, fighter ? 1.12f : 1.08f},
               {0.08f, 1.12f},
               {-0.10f, 1.0f},
               {-0.14f, 0.84f},
               {0.10f, 0.80f}},
              0.18f, 0.6f);
    b.Extrude(kSeat, {{-0.08f, 0.82f}, {-0.12f, 0.89f}, {-0.50f, 0.89f}, {-0.54f, 0.83f}}, 0.14f, 0.85f);
    b.Extrude(kPaint,
              {{-0.10f, 0.80f},
               {-0.52f, 0.86f},
               {-0.74f, fighter ? 0.98f : 0.92f},
               {-0.74f, 0.88f},
               {-0.50f, 0.76f},
               {-0.12f, 0.70f}},
              0.11f, 0.6f);
    b.TailLight({0, fighter ? 0.96f : 0.9f, -0.75f}, {0.1f, 0.03f, 0.03f});
    x.brakeLight = {0, fighter ? 0.96f : 0.9f, b.Z(-0.765f)};
    b.Footpegs(-0.2f, 0.44f, 0.16f);
    b.RearHugger();
    b.FrontFender(0.03f, false);
    b.Fork(0.09f, 0.028f, fighter);
    b.Bars(0.1f, 0.36f, 0.08f, false);
    x.lampOnBars = true;
    x.roundLamp = !fighter;
    // Relative to the steering head because lampOnBars is set, so no b.Z: the lamp sits 0.12 m
    // below the head and 0.14 m ahead of it, and turns with the bars.
    x.lamp = {0, -0.12f, 0.14f};
    // Takes effect on the fighter alone; the round lamp of the plain naked uses the default
    // lampRadius instead.
    x.lampSize = {0.16f, 0.09f, 0.05f};
    if (fighter) {
        // Flyscreen above the lamp; the second look has a tall one and air scoops on the tank.
        bool alt = b.style.variant == 1;
        // Slot chooses the material slot for shapes added straight to the mesh builder, so it has
        // to precede AddTaperedBox. Without it the screen would land in whichever slot the bars
        // used last.
        b.Slot(b.bars, kPaint);
        b.bars.AddTaperedBox({0, alt ? 0.04f : 0.0f, 0.16f}, {0.2f, alt ? 0.26f : 0.16f, 0.04f}, 0.6f, 1.0f);
        if (alt)
            for (float side : {-1.0f, 1.0f}) b.Box(kTrim, {side * 0.2f, 0.98f, 0.28f}, {0.05f, 0.1f, 0.16f});
    }
    if (b.style.exhausts >= 2) {
        for (float side : {-1.0f, 1.0f})
            x.exhaustTips.push_back(
                b.Exhaust(side, {0.1f, 0.3f, 0.12f}, {0.1f, 0.84f, -0.66f}, 0.05f, 0.3f, false));
    } else {
        x.exhaustTips.push_back(
            b.Exhaust(1.0f, {0.12f, 0.3f, 0.1f}, {0.2f, 0.46f, -0.44f}, 0.07f, 0.30f, false));
    }
}

// Reads neither the variant nor the exhaust count of the style, so every bike of this kind gets
// the same bodywork and a single exhaust.
void CafeBody(BikeBuilder& b, Extras& x) {
    b.Engine({0, 0.46f, 0.04f}, {0.26f, 0.34f, 0.40f}, false);
    for (float side : {-1.0f, 1.0f})
        b.Tube(kTrim,
               {{side * 0.06f, 0.96f, 0.36f}, {side * 0.1f, 0.86f, -0.05f}, {side * 0.1f, 0.84f, -0.55f}},
               0.022f);
    b.Swingarm(0.12f, 0.05f, kEngine);
    // Long flat tank, humped seat cowl.
    b.Extrude(
        kPaint,
        {{0.40f, 0.90f}, {0.32f, 1.04f}, {0.0f, 1.05f}, {-0.14f, 0.96f}, {-0.14f, 0.86f}, {0.2f, 0.84f}},
        0.16f, 0.75f);
    b.Extrude(kSeat, {{-0.12f, 0.86f}, {-0.16f, 0.9f}, {-0.46f, 0.9f}, {-0.48f, 0.86f}}, 0.12f, 0.9f);
    b.Extrude(kPaint, {{-0.44f, 0.86f}, {-0.50f, 0.98f}, {-0.70f, 0.96f}, {-0.74f, 0.86f}, {-0.6f, 0.8f}},
              0.12f, 0.7f);
    b.TailLight({0, 0.86f, -0.75f}, {0.08f, 0.05f, 0.03f});
    x.brakeLight = {0, 0.86f, b.Z(-0.765f)};
    b.Footpegs(-0.24f, 0.44f, 0.14f);
    b.FrontFender(0.04f, true);
    b.Fork(0.085f, 0.026f, false);
    b.Bars(0.0f, 0.32f, 0.1f, true);
    x.lampOnBars = true;
    x.roundLamp = true;
    x.lamp = {0, -0.1f, 0.16f};
    x.lampRadius = 0.1f;
    x.exhaustTips.push_back(b.Exhaust(1.0f, {0.12f, 0.32f, 0.2f}, {0.17f, 0.4f, -0.72f}, 0.05f, 0.42f, true));
}

// Shared by three kinds. The chopper has a slimmer, taller tank and no rear fender, the bobber has
// a shortened fender and a tail light further forward, and the plain cruiser takes the remaining
// branches.
void CruiserBody(BikeBuilder& b, Extras& x, K kind) {
    bool chopper = kind == K::Chopper, bobber = kind == K::Bobber;
    b.Engine({0, 0.38f, 0.02f}, {0.26f, 0.22f, 0.42f}, true);
    for (float side : {-1.0f, 1.0f}) {
        // The upper ends come from the frame, not from literals, because the three kinds have
        // different steering heights in LayoutFor (0.98, 1.02 and 0.96). Dividing head.z by b.f.s
        // puts it on the same footing as the unscaled z literals beside it.
        b.Tube(kMetal,
               {{side * 0.05f, b.f.head.y - 0.05f, b.f.head.z / b.f.s},
                {side * 0.12f, 0.3f, 0.25f},
                {side * 0.12f, 0.24f, -0.1f}},
               0.022f);
        b.Tube(kTrim,
               {{side * 0.06f, b.f.head.y - 0.02f, b.f.head.z / b.f.s},
                {side * 0.1f, 0.74f, -0.35f},
                {side * 0.12f, 0.36f, -0.7f}},
               0.024f);
    }
    b.Swingarm(0.14f, 0.05f, kTrim);
    float tankTop = chopper ? 0.96f : 0.92f;
    b.Extrude(kPaint,
              {{0.36f, 0.78f}, {0.28f, tankTop}, {0.0f, tankTop + 0.03f}, {-0.18f, 0.86f}, {-0.16f, 0.76f}},
              chopper ? 0.11f : 0.17f, 0.7f);
    // The seat follows the style's seat height, unlike the fixed seats of the other bodies. The
    // tail light and tank keep fixed heights, so a large change of seatHeight can part the seat
    // from them.
    float seatY = b.style.seatHeight;
    b.Extrude(
        kSeat,
        {{-0.14f, seatY - 0.04f}, {-0.2f, seatY + 0.03f}, {-0.46f, seatY + 0.06f}, {-0.5f, seatY - 0.02f}},
        0.17f, 0.85f);
    if (!chopper) {
        // Valanced rear fender (short on the bobber).
        b.Slot(b.body, kPaint);
        std::vector<Vector3> l, r;
        // Angle in degrees where the fender starts: 0 is straight behind the axle, 90 straight
        // above it. At -30 it begins below axle height, at 20 above it; both end at 110, a little
        // ahead of the top.
        float from = bobber ? 20.0f : -30.0f;
        // Nine points give eight segments, of 17.5 degrees on the cruiser (140 / 8) and 11.25 on
        // the bobber (90 / 8).
        for (int i = 0; i <= 8; ++i) {
            float a = (from + (110.0f - from) * i / 8.0f) * kv::Mathf::Deg2Rad;
            // Built from the real axle position and tyre radius with no b.Z scaling, so the arc
            // stays concentric with the wheel, 0.04 m clear of the tread, whatever the wheelbase.
            Vector3 p = b.f.rearAxle + Vector3(0, std::sin(a) * (b.style.rearRadius + 0.04f),
                                               -std::cos(a) * (b.style.rearRadius + 0.04f));
            // 0.6 of the tyre width to each side makes the fender 1.2 times as wide as the tyre.
            l.push_back(p + Vector3(-b.style.rearWidth * 0.6f, 0, 0));
            r.push_back(p + Vector3(b.style.rearWidth * 0.6f, 0, 0));
        }
        // The fender is a sheet without thickness. Adding it twice with the edges swapped reverses
        // the winding, so both the outer and the inner face are drawn.
        b.body.AddStrip(r, l, 0.25f, 0.1f, 0.4f);
        b.body.AddStrip(l, r, 0.25f, 0.1f, 0.4f);
    }
    b.TailLight({0, 0.64f, bobber ? -0.92f : -1.0f}, {0.1f, 0.04f, 0.04f});
    x.brakeLight = {0, 0.64f, b.Z(bobber ? -0.94f : -1.02f)};
    b.Footpegs(0.34f, 0.34f, 0.2f);
    b.FrontFender(0.04f, false);
    b.Fork(0.1f, 0.03f, false);
    if (chopper)
        b.Bars(0.34f, 0.34f, 0.14f, false);
    else
        b.Bars(0.22f, 0.42f, 0.26f, false);
    x.lampOnBars = true;
    x.roundLamp = true;
    x.lamp = {0, -0.08f, 0.2f};
    x.lampRadius = 0.12f;
    x.exhaustTips.push_back(b.Exhaust(1.0f, {0.12f, 0.34f, 0.16f}, {0.2f, 0.3f, -0.9f}, 0.05f, 0.5f, true));
    // The second pipe runs on the same side as the first, 0.12 m higher at both ends, so the two
    // nitro flames are stacked and not mirrored.
    if (b.style.exhausts >= 2)
        x.exhaustTips.push_back(
            b.Exhaust(1.0f, {0.12f, 0.46f, 0.0f}, {0.2f, 0.42f, -0.86f}, 0.05f, 0.5f, true));
}

// Within this function moto affects just the front fender, so the dirt and supermoto bodies are
// otherwise identical. The knobby tyres are decided in MakeShape, and wheel sizes come from the
// style.
void DirtBody(BikeBuilder& b, Extras& x, bool moto) {
    b.Engine({0, 0.48f, 0.08f}, {0.24f, 0.28f, 0.34f}, false);
    for (float side : {-1.0f, 1.0f})
        b.Tube(kMetal,
               {{side * 0.05f, 1.12f, 0.32f},
                {side * 0.1f, 0.6f, 0.26f},
                {side * 0.12f, 0.36f, 0.0f},
                {side * 0.12f, 0.56f, -0.16f}},
               0.022f);
    b.Swingarm(0.11f, 0.05f, kEngine);
    // Slim tank and shrouds, a long flat seat, side number boards and a high rear fender.
    b.Extrude(kPaint, {{0.30f, 0.84f}, {0.34f, 1.06f}, {0.14f, 1.08f}, {-0.02f, 1.0f}, {0.05f, 0.80f}}, 0.15f,
              0.6f);
    for (float side : {-1.0f, 1.0f})
        b.Extrude(kPaint, {{0.34f, 0.72f}, {0.42f, 0.98f}, {0.20f, 1.0f}, {0.08f, 0.76f}}, 0.02f, 1.0f,
                  side * 0.16f);
    b.Extrude(kSeat, {{0.16f, 1.02f}, {0.0f, 1.06f}, {-0.60f, 1.0f}, {-0.62f, 0.95f}, {0.02f, 0.98f}}, 0.11f,
              0.8f);
    b.Extrude(
        kPaint,
        {{-0.10f, 0.80f}, {-0.62f, 0.95f}, {-0.92f, 1.0f}, {-0.92f, 0.96f}, {-0.5f, 0.84f}, {-0.12f, 0.66f}},
        0.13f, 0.7f);
    // Centred at 0.145 with a half width of 0.015, the boards span x = 0.13 to 0.16 and so begin
    // exactly where the rear fender, with a half width of 0.13, ends.
    for (float side : {-1.0f, 1.0f})
        b.Extrude(kPlastic, {{-0.16f, 0.66f}, {-0.24f, 0.92f}, {-0.52f, 0.92f}, {-0.44f, 0.64f}}, 0.015f,
                  1.0f, side * 0.145f);
    b.TailLight({0, 0.96f, -0.9f}, {0.07f, 0.03f, 0.02f});
    x.brakeLight = {0, 0.96f, b.Z(-0.915f)};
    b.Footpegs(-0.08f, 0.44f, 0.14f);
    b.FrontFender(moto ? 0.04f : 0.14f, !moto);
    b.Fork(0.085f, 0.03f, true);
    b.Bars(0.12f, 0.40f, 0.06f, false);
    // Number plate ahead of the bars.
    b.Slot(b.bars, kPlastic);
    b.bars.AddTaperedBox({0, -0.1f, 0.1f}, {0.24f, 0.22f, 0.03f}, 0.8f, 1.0f);
    x.lampOnBars = true;
    x.lamp = {0, -0.14f, 0.12f};
    x.lampSize = {0.08f, 0.05f, 0.03f};
    if (b.style.variant == 1) {
        // Enduro kit: a lamp mask instead of the plate and guards over the grips.
        b.Slot(b.bars, kPaint);
        b.bars.AddTaperedBox({0, -0.06f, 0.12f}, {0.22f, 0.3f, 0.06f}, 0.6f, 0.8f);
        b.Slot(b.bars, kPlastic);
        for (float side : {-1.0f, 1.0f})
            b.bars.AddTaperedBox({side * 0.38f, 0.14f, 0.02f}, {0.08f, 0.1f, 0.16f}, 0.7f, 0.6f);
        // Replaces the position and size set above. The mask is centred at z = 0.12 and 0.06 deep,
        // so its front is at 0.15; a lamp left at 0.12 would be hidden inside it, while 0.155
        // brings it out through the front.
        x.lamp = {0, -0.08f, 0.155f};
        x.lampSize = {0.1f, 0.07f, 0.02f};
    }
    x.exhaustTips.push_back(
        b.Exhaust(1.0f, {0.1f, 0.56f, 0.2f}, {0.15f, 0.82f, -0.7f}, 0.055f, 0.36f, false));
}

// Touring gets a lower tank, a wider fairing, a taller screen and painted luggage; adventure gets
// metallic-grey luggage in the trim slot. Both carry panniers and a top case, and the exhausts are
// decided at the end.
void AdventureBody(BikeBuilder& b, Extras& x, bool touring) {
    b.Engine({0, 0.44f, 0.04f}, {0.34f, 0.32f, 0.44f}, false);
    b.Swingarm(0.13f, 0.06f, kEngine);
    // Bash plate, big tank, fairing with a tall screen, panniers and a top case.
    b.Box(kTrim, {0, 0.26f, 0.08f}, {0.26f, 0.05f, 0.42f}, Color(0.6f, 0.6f, 0.62f));
    float top = touring ? 1.06f : 1.12f;
    b.Extrude(
        kPaint,
        {{0.40f, 0.80f}, {0.36f, top}, {0.06f, top + 0.02f}, {-0.12f, 0.98f}, {-0.16f, 0.82f}, {0.1f, 0.74f}},
        0.2f, 0.62f);
    b.Extrude(kPaint,
              {{0.34f, 0.62f}, {0.58f, 0.74f}, {0.68f, 0.92f}, {0.58f, 1.12f}, {0.42f, 1.1f}, {0.30f, 0.86f}},
              touring ? 0.3f : 0.2f, 0.7f);
    b.Extrude(
        kGlass,
        {{0.56f, 1.1f}, {0.66f, 1.1f}, {0.62f, touring ? 1.42f : 1.36f}, {0.54f, touring ? 1.4f : 1.34f}},
        touring ? 0.24f : 0.16f, 0.8f);
    b.Extrude(kSeat, {{-0.10f, 0.86f}, {-0.14f, 0.93f}, {-0.62f, 0.95f}, {-0.66f, 0.88f}}, 0.16f, 0.85f);
    b.Extrude(kTrim, {{-0.12f, 0.84f}, {-0.66f, 0.86f}, {-0.8f, 0.9f}, {-0.8f, 0.82f}, {-0.2f, 0.7f}}, 0.12f,
              0.8f);
    for (float side : {-1.0f, 1.0f})
        b.Box(touring ? kPaint : kTrim, {side * 0.27f, 0.62f, -0.58f}, {0.16f, 0.3f, 0.46f},
              touring ? Color::white : Color(0.55f, 0.56f, 0.58f));
    b.Box(touring ? kPaint : kTrim, {0, 1.04f, -0.78f}, {0.38f, 0.26f, 0.34f},
          touring ? Color::white : Color(0.55f, 0.56f, 0.58f));
    b.TailLight({0, 0.86f, -0.82f}, {0.16f, 0.04f, 0.03f});
    x.brakeLight = {0, 0.86f, b.Z(-0.835f)};
    x.lamp = {0, 0.9f, b.Z(0.66f)};
    x.lampSize = {0.2f, 0.07f, 0.03f};
    b.Footpegs(-0.16f, 0.42f, 0.16f);
    b.FrontFender(touring ? 0.03f : 0.1f, !touring);
    b.Fork(0.095f, 0.03f, !touring);
    b.Bars(0.12f, 0.38f, 0.12f, false);
    b.Mirrors(0.12f, 0.34f);
    // Both branches are vectors of one type, so the conditional yields a single temporary that the
    // range-for keeps alive for the whole loop. Touring runs it twice for a mirrored pair,
    // adventure once for the +x side.
    for (float side : touring ? std::vector<float>{-1.0f, 1.0f} : std::vector<float>{1.0f})
        x.exhaustTips.push_back(
            b.Exhaust(side, {0.12f, 0.32f, 0.1f}, {0.2f, 0.58f, -0.7f}, 0.06f, 0.34f, touring));
}

// No swingarm or footpegs are added here: the rear body covers the wheel area and the floorboard
// takes the rider's feet. The maxi flag enlarges the panels and adds a windscreen.
void ScooterBody(BikeBuilder& b, Extras& x, bool maxi) {
    // Step-through body: leg shield, floorboard, and a rear body over the engine.
    b.Extrude(kPaint,
              {{0.34f, 0.30f},
               {0.44f, 0.40f},
               {0.50f, 0.76f},
               {0.44f, maxi ? 1.04f : 0.98f},
               {0.32f, 0.96f},
               {0.26f, 0.50f},
               {0.20f, 0.34f}},
              maxi ? 0.22f : 0.19f, 0.7f);
    b.Extrude(kTrim, {{0.26f, 0.26f}, {0.26f, 0.34f}, {-0.16f, 0.36f}, {-0.16f, 0.26f}}, 0.16f, 1.0f);
    b.Extrude(kPaint,
              {{-0.12f, 0.30f},
               {-0.16f, 0.60f},
               {-0.20f, 0.74f},
               {-0.70f, maxi ? 0.84f : 0.78f},
               {-0.80f, maxi ? 0.80f : 0.72f},
               {-0.76f, 0.52f},
               {-0.50f, 0.40f},
               {-0.30f, 0.26f}},
              maxi ? 0.2f : 0.18f, 0.75f);
    b.Extrude(kSeat, {{-0.16f, 0.74f}, {-0.22f, 0.81f}, {-0.64f, 0.86f}, {-0.70f, 0.81f}}, 0.15f, 0.85f);
    b.Engine({0.08f, 0.26f, -0.46f}, {0.16f, 0.16f, 0.30f}, false);
    if (maxi) b.Extrude(kGlass, {{0.42f, 1.02f}, {0.48f, 1.02f}, {0.40f, 1.34f}, {0.34f, 1.32f}}, 0.2f, 0.8f);
    b.TailLight({0, 0.74f, -0.80f}, {0.16f, 0.04f, 0.03f});
    x.brakeLight = {0, 0.74f, b.Z(-0.815f)};
    b.FrontFender(0.03f, false);
    b.Fork(0.07f, 0.026f, false);
    b.Bars(0.06f, 0.32f, 0.1f, false);
    b.Mirrors(0.06f, 0.28f);
    // Handlebar cowl carrying the lamp.
    b.Slot(b.bars, kPaint);
    b.bars.AddTaperedBox({0, 0.04f, 0.02f}, {0.3f, 0.1f, 0.16f}, 0.8f, 0.8f);
    x.lampOnBars = true;
    // The cowl is centred at z = 0.02 and 0.16 deep, so its front lies at 0.10. Centring the lamp
    // there leaves half of its 0.02 m depth outside.
    x.lamp = {0, 0.04f, 0.1f};
    x.lampSize = {0.14f, 0.05f, 0.02f};
    x.exhaustTips.push_back(
        b.Exhaust(1.0f, {0.1f, 0.22f, -0.3f}, {0.18f, 0.34f, -0.78f}, 0.05f, 0.24f, true));
}

void ElectricBody(BikeBuilder& b, Extras& x) {
    // Battery block, one sharp shell from nose to tail and light strips instead of exhausts.
    b.Box(kEngine, {0, 0.48f, 0.04f}, {0.28f, 0.34f, 0.56f});
    b.Swingarm(0.12f, 0.07f, kTrim);
    b.Extrude(kPaint,
              {{0.44f, 0.56f},
               {0.70f, 0.76f},
               {0.76f, 0.90f},
               {0.40f, 1.08f},
               {0.0f, 1.04f},
               {-0.30f, 0.88f},
               {-0.76f, 0.96f},
               {-0.80f, 0.88f},
               {-0.40f, 0.70f},
               {0.0f, 0.30f},
               {0.26f, 0.30f}},
              0.19f, 0.45f);
    b.Extrude(kSeat, {{-0.08f, 0.90f}, {-0.14f, 0.95f}, {-0.46f, 0.92f}, {-0.48f, 0.87f}}, 0.12f, 0.8f);
    // The strips are 0.01 m thick and centred at x = 0.2, spanning 0.195 to 0.205. That puts them
    // just outside the shell's half width of 0.19; widening the shell past 0.2 would swallow them.
    for (float side : {-1.0f, 1.0f})
        b.Extrude(kLens, {{0.1f, 0.62f}, {0.6f, 0.84f}, {0.62f, 0.86f}, {0.1f, 0.65f}}, 0.005f, 1.0f,
                  side * 0.2f, Color(0.4f, 1.0f, 1.0f));
    b.TailLight({0, 0.92f, -0.79f}, {0.16f, 0.02f, 0.03f});
    x.brakeLight = {0, 0.92f, b.Z(-0.805f)};
    x.lamp = {0, 0.86f, b.Z(0.76f)};
    x.lampSize = {0.2f, 0.02f, 0.03f};
    b.Footpegs(-0.2f, 0.42f, 0.16f);
    b.RearHugger();
    b.FrontFender(0.03f, false);
    b.Fork(0.09f, 0.028f, true);
    b.Bars(0.06f, 0.34f, 0.08f, false);
    // Nitro still flows out of two vents under the tail.
    x.exhaustTips.push_back({0.08f, 0.78f, b.Z(-0.8f)});
    // With no Exhaust call to return the outlets, the two points are written by hand and need b.Z
    // to match the scaled bodywork. Leaving them out would give this kind no nitro emitters at
    // all.
    x.exhaustTips.push_back({-0.08f, 0.78f, b.Z(-0.8f)});
}

// Runs once per cached shape. There is no default case: a kind missing here would get an empty
// body and keep the default Extras, so a new kind needs an entry both here and in LayoutFor.
void BuildBody(BikeBuilder& b, Extras& x) {
    switch (b.style.kind) {
        case K::Sport:
            SportBody(b, x, false);
            break;
        case K::Superbike:
            SportBody(b, x, true);
            break;
        case K::Naked:
            NakedBody(b, x, false);
            break;
        case K::Streetfighter:
            NakedBody(b, x, true);
            break;
        case K::Cafe:
            CafeBody(b, x);
            break;
        case K::Cruiser:
        case K::Chopper:
        case K::Bobber:
            CruiserBody(b, x, b.style.kind);
            break;
        case K::Dirt:
            DirtBody(b, x, false);
            break;
        case K::Supermoto:
            DirtBody(b, x, true);
            break;
        case K::Adventure:
            AdventureBody(b, x, false);
            break;
        case K::Touring:
            AdventureBody(b, x, true);
            break;
        case K::Scooter:
            ScooterBody(b, x, false);
            break;
        case K::MaxiScooter:
            ScooterBody(b, x, true);
            break;
        case K::Electric:
            ElectricBody(b, x);
            break;
    }
}

// Submesh i is drawn with material i, so this order must match the slot constants given to the
// builder: kPaint, kTrim, kMetal, kSeat, kEngine, kLens, kGlass, kPlastic. Only the paint belongs
// to one bike; changing one of the others changes every bike.
std::vector<std::shared_ptr<kv::Material>> BodyMaterials(const std::shared_ptr<kv::Material>& paint) {
    const BikeMaterials& m = SharedBikeMaterials();
    return {paint, m.trim, m.metal, m.seat, m.engine, m.lens, m.glass, m.plastic};
}

// Position and rotation are local to parent, which is dereferenced and so must not be null.
GameObject* Child(const char* name, GameObject* parent, const Vector3& pos = Vector3::zero,
                  const Quaternion& rot = Quaternion::identity) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalRotation(rot);
    return go;
}

// Bakes the lamp's offset into the vertices, so the Headlight object itself can stay at its
// parent's origin. Must run after the body builder has filled x.
std::shared_ptr<kv::Mesh> LampMesh(const Extras& x) {
    kv::MeshBuilder m;
    if (x.roundLamp) {
        // AddDiscX makes a disc around the x axis; the quarter turn about y brings that axis onto
        // z, along the bike.
        m.PushTransform(x.lamp, Quaternion::Euler(0, -90, 0));
        m.AddDiscX(Vector3::zero, x.lampRadius, 14, false);
        m.PopTransform();
    } else {
        m.AddBox(x.lamp, x.lampSize);
    }
    return m.Build("headlight");
}

}  // namespace

// The emitter starts silent twice over, with a zero rate and emission disabled, so a caller must
// both set a rate and enable it to see a flame.
kv::ParticleSystem* AddNitroFlame(GameObject* go) {
    auto* ps = go->AddComponent<kv::ParticleSystem>();
    ps->emissionRate = 0.0f;
    ps->SetEmissionEnabled(false);
    ps->startLifetime = {0.12f, 0.22f};
    ps->startSpeed = {3.5f, 5.5f};
    ps->startSize = {0.2f, 0.3f};
    // Particles shrink as they fade: 0.2 to 0.3 at birth becomes 0.07 to 0.105 at the end, while
    // the colour runs from blue to a transparent orange.
    ps->endSizeFactor = 0.35f;
    ps->startColor = Color(0.55f, 0.8f, 1.0f, 1.0f);
    ps->endColor = Color(1.0f, 0.35f, 0.05f, 0.0f);
    ps->shapeAngle = 6.0f;
    ps->shapeRadius = 0.02f;
    ps->blend = kv::ParticleBlend::Additive;
    ps->velocityStretch = 0.03f;
    ps->maxParticles = 60;
    // In world space, particles already emitted stay behind as the bike moves on, so the flame
    // trails off instead of being carried along rigidly.
    ps->simulationSpace = kv::ParticleSpace::World;
    return ps;
}

BikeParts BuildBikeModel(int bikeIndex, GameObject* parent) {
    return BuildBikeModel(bikeIndex, parent, BikeModelOptions{});
}

namespace {

// A bike's generated meshes and key points: built once per bike and shared by every copy, so the
// garage's eighteen bikes and a race's grid share one set of buffers per model.
struct BikeShape {
    // Copied out because the BikeBuilder is gone once MakeShape returns, while every later copy
    // still needs the head, axle, seat and fork length to place its objects.
    BikeFrame frame;
    Extras extras;
    std::shared_ptr<kv::Mesh> body, bars, frontWheel, rearWheel, lamp, brakeGlow;
};

// BuildBody has to come first: it fills the body and bars builders as well as the extras, and the
// frame, lamp and brake glow are read afterwards.
BikeShape MakeShape(const BikeStyle& style) {
    Layout layout = LayoutFor(style.kind);
    BikeBuilder b(style, layout.headHeight, layout.seatZ);
    BikeShape shape;
    BuildBody(b, shape.extras);
    shape.frame = b.f;
    shape.body = b.body.Build(style.name + " body");
    shape.bars = b.bars.Build(style.name + " steering");
    // Supermoto shares the dirt bodywork but is left out here, so it rolls on smooth tyres.
    bool knobby = style.kind == K::Dirt;
    shape.frontWheel = BikeBuilder::WheelMesh(style.frontRadius, style.frontWidth, knobby);
    shape.rearWheel = BikeBuilder::WheelMesh(style.rearRadius, style.rearWidth, knobby);
    shape.lamp = LampMesh(shape.extras);
    kv::MeshBuilder glow;
    // Grown by 0.01 m in width and height, from 0.12 x 0.04 to 0.13 x 0.05. The depth is kept, as
    // the box was already set back from the housing.
    glow.AddBox(shape.extras.brakeLight, shape.extras.brakeLightSize + Vector3(0.01f, 0.01f, 0.0f));
    shape.brakeGlow = glow.Build("brake light");
    return shape;
}

// Builds a shape on first use and keeps it until the program ends, so the returned reference stays
// valid. Filling a slot takes no lock, so calls must not overlap between threads.
const BikeShape& ShapeOf(int bikeIndex) {
    static std::vector<std::unique_ptr<BikeShape>> shapes(static_cast<size_t>(BikeModelCount()));
    int n = BikeModelCount();
    // Wraps any index into 0 to n - 1, negatives included, since % keeps the sign in C++: with n =
    // 18, -1 gives (-1 + 18) % 18 = 17. It needs n above zero.
    auto& slot = shapes[static_cast<size_t>(((bikeIndex % n) + n) % n)];
    // BikeStyleAt receives the unwrapped index, so it has to wrap the same way as the line above,
    // or a slot would be filled with another bike's shape.
    if (!slot) slot = std::make_unique<BikeShape>(MakeShape(BikeStyleAt(bikeIndex)));
    return *slot;
}

// Creates fresh materials for each bike, so repainting one leaves copies that share its meshes
// alone. A negative paint or rim option means the style's own choice; 0 is a real index.
void MakeMaterials(BikeParts& parts, const BikeStyle& style, const BikeModelOptions& options) {
    parts.bodyMaterial = std::make_shared<kv::Material>(kv::Shader::Lit());
    parts.bodyMaterial->name = style.name + " body";
    parts.bodyMaterial->SetMainTexture(PaintTexture(options.paint < 0 ? style.paint : options.paint));
    parts.bodyMaterial->SetFloat("_Glossiness", 0.75f);
    parts.rimMaterial = std::make_shared<kv::Material>(kv::Shader::Lit());
    parts.rimMaterial->name = style.name + " rims";
    parts.rimMaterial->SetMainTexture(RimTexture(options.rim < 0 ? style.rim : options.rim));
    parts.rimMaterial->SetFloat("_Glossiness", 0.6f);
}

// Places the steering parts so that turning one node about its local y axis turns them about the
// raked fork. Needs parts.model and both materials from MakeMaterials.
void AddSteeringAndWheels(BikeParts& parts, const BikeStyle& style, const BikeShape& shape,
                          const BikeModelOptions& options) {
    const BikeMaterials& shared = SharedBikeMaterials();
    float rake = style.rake;
    Quaternion raked = Quaternion::Euler(-rake, 0, 0);
    // With a separate head, the rake sits on that node, and the handlebars and front wheel are
    // siblings below it; the bars then start with no rotation of their own. Without it, the
    // handlebars carry the rake and the wheel hangs from them, so code that turns them must
    // combine its angle with the rake.
    if (options.steeringHead) {
        parts.steeringHead = Child("SteeringHead", parts.model, shape.frame.head, raked);
        parts.handlebars = Child("Handlebars", parts.steeringHead);
    } else {
        parts.handlebars = Child("Handlebars", parts.model, shape.frame.head, raked);
    }
    auto* barsRenderer = parts.handlebars->AddComponent<kv::MeshRenderer>();
    barsRenderer->SetSharedMesh(shape.bars);
    barsRenderer->SetSharedMaterials(BodyMaterials(parts.bodyMaterial));
    // The order has to match the submeshes of WheelMesh: tyre, rim, hub. The rim material is this
    // bike's own, and both wheels use it.
    std::vector<std::shared_ptr<kv::Material>> wheelMats = {shared.rubber, parts.rimMaterial, shared.hub};
    // The wheel sits down the tilted fork axis, and its opposite rotation cancels the rake so that
    // it stands upright. With a rake of 25 degrees and a 0.7 m fork, it ends up about 0.63 m below
    // and 0.30 m ahead of the head.
    parts.frontWheel = Child("FrontWheel", options.steeringHead ? parts.steeringHead : parts.handlebars,
                             Vector3(0, -shape.frame.forkLength, 0), Quaternion::Euler(rake, 0, 0));
    auto* fw = parts.frontWheel->AddComponent<kv::MeshRenderer>(shape.frontWheel, nullptr);
    fw->SetSharedMaterials(wheelMats);
    parts.rearWheel = Child("RearWheel", parts.model, shape.frame.rearAxle);
    auto* rw = parts.rearWheel->AddComponent<kv::MeshRenderer>(shape.rearWheel, nullptr);
    rw->SetSharedMaterials(wheelMats);
    parts.rimRenderers = {fw, rw};
}

void AddLightsAndPoints(BikeParts& parts, const BikeShape& shape) {
    const BikeMaterials& shared = SharedBikeMaterials();
    const Extras& x = shape.extras;
    // The parent must match the space x.lamp was written in, which is what lampOnBars records. The
    // handlebars must therefore already exist when this runs.
    parts.headlight = Child("Headlight", x.lampOnBars ? parts.handlebars : parts.model);
    parts.headlight->AddComponent<kv::MeshRenderer>(shape.lamp, shared.headGlow)->castShadows = false;

    parts.brakeLights = Child("BrakeLights", parts.model);
    parts.brakeLights->AddComponent<kv::MeshRenderer>(shape.brakeGlow, shared.brakeGlow)->castShadows = false;
    // Starts hidden; whoever handles braking switches the whole object on and off.
    parts.brakeLights->SetActive(false);

    parts.nitroGroup = Child("NitroGroup", parts.model);
    // The first two tips get an emitter, in the order the body builder pushed them. With a single
    // exhaust, nitroEmitters holds one entry, so callers should loop over it and not assume a
    // pair.
    for (size_t i = 0; i < x.exhaustTips.size() && i < 2; ++i) {
        Vector3 tip = x.exhaustTips[i];
        // The half turn about y points the flame to the rear, and the 8 degrees tilt it slightly
        // off the horizontal.
        GameObject* e =
            Child(i == 0 ? "Nitro0" : "Nitro1", parts.nitroGroup, tip, Quaternion::Euler(-8, 180, 0));
        parts.nitroEmitters.push_back(AddNitroFlame(e));
    }
    parts.seat = Child("Seat", parts.model, shape.frame.seat);
}

}  // namespace

// Makes a new set of objects on every call, while the meshes come from the shared cache and must
// not be edited through one bike.
BikeParts BuildBikeModel(int bikeIndex, GameObject* parent, const BikeModelOptions& options) {
    const BikeStyle& style = BikeStyleAt(bikeIndex);
    const BikeShape& shape = ShapeOf(bikeIndex);

    BikeParts parts;
    // A given parent becomes the root itself, with the Model node added beneath it and its name
    // left alone; with null, a new object named after the style is created.
    parts.root = parent ? parent : GameObject::Create(style.name);
    parts.posture = style.posture;
    parts.wheelbase = style.wheelbase;
    parts.frontWheelRadius = style.frontRadius;
    parts.rearWheelRadius = style.rearRadius;
    MakeMaterials(parts, style, options);

    parts.model = Child("Model", parts.root);
    // Stays at the model's origin because the body mesh is already in model space, as are the
    // brake light and the exhaust tips.
    parts.body = Child("Body", parts.model);
    parts.bodyRenderer = parts.body->AddComponent<kv::MeshRenderer>();
    parts.bodyRenderer->SetSharedMesh(shape.body);
    parts.bodyRenderer->SetSharedMaterials(BodyMaterials(parts.bodyMaterial));
    AddSteeringAndWheels(parts, style, shape, options);
    AddLightsAndPoints(parts, shape);
    return parts;
}

}  // namespace content
