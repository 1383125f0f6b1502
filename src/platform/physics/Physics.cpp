/*
 * Holds one process-wide set of physics settings and forwards ray casts to the current
 * PhysicsWorld. The settings sit in a single object reached through S(), so they do not depend on
 * any world existing. Each ray-cast form ends in the overload that fills a RaycastHit, where the
 * trigger rule is resolved.
 */
#include "platform/physics/Physics.h"

#include <array>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace kv {

namespace {

struct Settings {
    std::array<std::string, Physics::kLayerCount> names;
    std::array<int, Physics::kLayerCount> masks{};  // bit j of masks[i]: layer i meets layer j
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = false;
    unsigned version = 1;

    Settings() { Reset(); }
    void Reset() {
        names.fill(std::string());
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        names[Physics::kIgnoreCollisionLayer] = "IgnoreCollision";
        // Must precede the SetIgnore calls, which clear single bits from these full masks.
        masks.fill(Physics::AllLayers);
        SetIgnore(Physics::kIgnoreCollisionLayer, 0, true);
        SetIgnore(Physics::kIgnoreCollisionLayer, Physics::kIgnoreCollisionLayer, true);
        gravity = Vector3(0.0f, -9.81f, 0.0f);
        queriesHitTriggers = false;
        // Counts on instead of returning to 1, so anyone comparing an earlier number notices the
        // reset.
        ++version;
    }
    // Writes both sides to keep the matrix symmetric: ignoring 8 and 0 clears bit 0 of masks[8]
    // and bit 8 of masks[0]. Both indices must already be valid.
    void SetIgnore(int a, int b, bool ignore) {
        if (ignore) {
            masks[a] &= ~(1 << b);
            masks[b] &= ~(1 << a);
        } else {
            masks[a] |= 1 << b;
            masks[b] |= 1 << a;
        }
    }
};

Settings& S() {
    // Built on first use, so static initialisers in other sources find it ready.
    static Settings s;
    return s;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Physics::kLayerCount;
}

}  // namespace

Vector3 Physics::gravity() {
    return S().gravity;
}

void Physics::SetGravity(const Vector3& g) {
    // One NaN or infinite component rejects the whole vector and keeps the old gravity.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) return;
    S().gravity = g;
}

bool Physics::queriesHitTriggers() {
    return S().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    S().queriesHitTriggers = hit;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the world check, so a call without a world leaves no stale hit behind.
    hit = RaycastHit{};
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return false;
    // Ignore and Collide override the global flag; only UseGlobal reads it, at the time of the
    // call.
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
    return world->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    float length = d.magnitude();
    // Coinciding points give no direction, and the division below would fail.
    if (length <= 0.0f) {
        hit = RaycastHit{};
        return false;
    }
    // The segment's length becomes the range, so nothing beyond end counts: (0, 0, 0) to (0, 0, 5)
    // casts 5 metres along z.
    return Raycast(start, d / length, hit, length, layerMask, triggers);
}

int Physics::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first free
    // layer.
    if (name.empty()) return -1;
    // If two layers share a name, the lower index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (S().names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Physics::LayerToName(int layer) {
    return ValidLayer(layer) ? S().names[static_cast<size_t>(layer)] : std::string();
}

bool Physics::SetLayerName(int layer, const std::string& name) {
    if (!ValidLayer(layer)) return false;
    S().names[static_cast<size_t>(layer)] = name;
    return true;
}

int Physics::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        // The -1 of an unknown name must not reach the shift. "Water" and "UI" give 16 | 32 = 48.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    S().SetIgnore(layerA, layerB, ignore);
    // Raised even if the matrix ends up the same; rejected layers return before this.
    ++S().version;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // Invalid layers count as not ignored.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (S().masks[static_cast<size_t>(layerA)] & (1 << layerB)) == 0;
}

int Physics::CollisionMask(int layer) {
    // An out-of-range layer gets the mask of layer 0.
    return S().masks[static_cast<size_t>(ClampLayer(layer))];
}

int Physics::ClampLayer(int layer) {
    // Falls back to 0, not to the nearest valid index: 40 becomes 0, not 30.
    return ValidLayer(layer) ? layer : 0;
}

void Physics::ResetToDefaults() {
    S().Reset();
}

unsigned Physics::settingsVersion() {
    return S().version;
}

}  // namespace kv
