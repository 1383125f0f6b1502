#pragma once
// Part builders shared by the bike models (internal to the art kit): wheels, forks, frames,
// exhausts and the material slots of a bike's body mesh.
#include <memory>
#include <vector>

#include "content/BikeStyles.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"

namespace content {

// Submeshes of a bike body mesh, each drawn with its own material.
enum BikeSlot { kPaint, kTrim, kMetal, kSeat, kEngine, kLens, kGlass, kPlastic, kSlotCount };

struct BikeMaterials {
    std::shared_ptr<kv::Material> trim, metal, seat, engine, lens, glass, plastic, rubber, hub, brakeGlow,
        headGlow;
};
// Shared by every bike.
const BikeMaterials& SharedBikeMaterials();

// Where the key points of a bike are, from its style.
struct BikeFrame {
    kv::Vector3 rearAxle, frontAxle;
    kv::Vector3 head;   // top of the steering axis
    float forkLength;   // m, head to front axle along the steering axis
    kv::Vector3 seat;   // rider hip point
    kv::Vector3 pivot;  // swingarm pivot
    float s = 1.0f;     // length scale against a 1.4 m wheelbase
};

class BikeBuilder {
public:
    BikeBuilder(const BikeStyle& style, float headHeight, float seatZ);

    const BikeStyle& style;
    BikeFrame f;
    kv::MeshBuilder body{kSlotCount};
    kv::MeshBuilder bars{kSlotCount};  // in the handlebars' frame: y along the steering axis

    // z positions are given for a 1.4 m wheelbase and stretched to this bike.
    float Z(float z) const { return z * f.s; }
    void Slot(kv::MeshBuilder& b, BikeSlot slot, const kv::Color& tint = kv::Color::white);

    // Body pieces (Model space).
    void Extrude(BikeSlot slot, std::vector<kv::Vector2> profileZY, float halfWidth, float top = 1.0f,
                 float x = 0.0f, const kv::Color& tint = kv::Color::white);
    void Box(BikeSlot slot, const kv::Vector3& center, const kv::Vector3& size,
             const kv::Color& tint = kv::Color::white);
    void Tube(BikeSlot slot, const std::vector<kv::Vector3>& path, float radius, int sides = 6);
    void Swingarm(float width, float thickness, BikeSlot slot);
    void Engine(const kv::Vector3& center, const kv::Vector3& size, bool vTwin);
    // Pipe from the engine to a muffler ending at tip; returns the tip for the nitro emitter.
    kv::Vector3 Exhaust(float side, const kv::Vector3& from, const kv::Vector3& tip, float mufflerRadius,
                        float mufflerLength, bool chrome);
    void Footpegs(float z, float y, float halfWidth);
    void TailLight(const kv::Vector3& at, const kv::Vector3& size);
    void FrontFender(float gap, bool high);
    void RearHugger();

    // Steering pieces (handlebars' frame).
    void Fork(float halfSpan, float radius, bool usd);
    void Bars(float rise, float halfWidth, float back, bool clipOns);
    void Mirrors(float rise, float halfWidth);

    // A wheel: tyre (submesh 0), rim discs (1), hub and brake disc (2).
    static std::shared_ptr<kv::Mesh> WheelMesh(float radius, float width, bool knobby);
};

}  // namespace content
