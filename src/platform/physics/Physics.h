#pragma once
// The physics facade: gravity, named layers with their collision matrix, and ray casts against the
// current world's PhysicsWorld.
//
// Layers 0..30 are usable (bit 31 is kept for static geometry inside the engine). The matrix decides
// which layers of colliders that belong to rigid bodies meet each other; static colliders (no
// Rigidbody above them: roads, walls, checkpoints) meet every layer, so a racer moved to
// "IgnoreCollision" passes through the other racers but still rides on the track and still passes
// its triggers. Ray casts filter by the layer of the collider they hit, whatever it belongs to.
//
// Built-in layers: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI",
// 8 "IgnoreCollision". "IgnoreCollision" ignores "Default" and itself.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/math/Mathf.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace kv {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr int kLayerCount = 31;
    static constexpr int AllLayers = 0x7FFFFFFF;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = AllLayers & ~IgnoreRaycastLayer;
    static constexpr int kIgnoreCollisionLayer = 8;

    // Metres per second squared; (0, -9.81, 0) by default.
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // Whether ray casts hit triggers when a call says UseGlobal. False by default: triggers are
    // invisible zones, and a sensor ray should not stop at a checkpoint.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // First hit along the ray within maxDistance (metres) on the layers of layerMask. Colliders that
    // contain the origin are not hit. Sees the physics poses of the last step (plus colliders added
    // since). False without a PhysicsWorld.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Layer names. NameToLayer gives -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Names a layer (an empty name frees it); false for an index out of 0..30.
    static bool SetLayerName(int layer, const std::string& name);
    // Bit mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);

    // Collision matrix (symmetric).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Bits of the layers that `layer` meets.
    static int CollisionMask(int layer);
    // A layer index usable as a bit: out-of-range values read as 0 ("Default").
    static int ClampLayer(int layer);

    // Layer names, matrix, gravity and query settings back to the defaults above.
    static void ResetToDefaults();
    // Raised whenever the matrix changes, so worlds re-filter their objects.
    static unsigned settingsVersion();
};

}  // namespace kv
