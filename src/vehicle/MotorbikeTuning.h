#pragma once
// The physical build of a bike: mass, centre of mass, wheel geometry, suspension travel and tyre
// friction. The riding forces (boost, brake push, torques) are the controller's own fields. Read from
// data/bikes_physics.json, where every value has a range (the table in MotorbikeTuning.cpp); a file
// that is missing, malformed or out of range stops the game at start with one sentence.
//
// Top speed: a race gives each bike its garage's top speed (maxSpeed in data/bikes.json, the garage's
// BikeMaxSpeed). defaultTopSpeed here is only for a bike no garage entry speaks for (BikeLab, tests,
// benchmarks); the race's value replaces it before the bike's first frame.
#include <filesystem>
#include <string>

#include "platform/math/Vector3.h"
#include "platform/physics/WheelTypes.h"

struct MotorbikeTuning {
    float mass = 800.0f;                            // kg, bike and rider: the riding forces are sized for it
    kv::Vector3 centerOfMass{0.0f, 0.45f, -0.05f};  // metres from the ground point between the wheels
    float wheelRadius = 0.31f;                      // metres
    float wheelBase = 1.42f;                        // metres between the axles
    float suspensionDistance = 0.2f;                // metres of travel
    float suspensionTarget = 0.5f;                  // rest point, 0 extended .. 1 compressed
    kv::WheelFrictionCurve forwardFriction{0.2f, 1.0f, 0.8f, 0.6f, 1.0f};
    kv::WheelFrictionCurve sidewaysFriction{0.25f, 1.0f, 0.6f, 0.75f, 1.0f};
    kv::Vector3 hullSize{0.44f, 0.62f, 2.0f};  // metres: the collision box of bike and rider
    float hullBottom = 0.34f;                  // metres above the ground at rest
    float slipstreamRayHeight = 0.7f;          // metres
    float defaultTopSpeed = 150.0f;            // the controller's unit; see above

    // Height of the wheel mounts above the ground point, from the radius, travel and rest point.
    float MountHeight() const { return wheelRadius + suspensionDistance * (1.0f - suspensionTarget); }

    // Reads the file into `out`. False, with one sentence naming the file and the value in error,
    // when it is missing, is not JSON, lacks a value, has one out of its range or a key it does not
    // know; `out` is left as it was.
    static bool Load(const std::filesystem::path& path, MotorbikeTuning& out, std::string* error);
    // The file's tuning, or the built-in one (logged) when the file is unusable: for scenes built
    // without the game's start-up checks (tests).
    static MotorbikeTuning LoadOrDefault(const std::filesystem::path& path);
    static std::filesystem::path DefaultPath();
};
