#pragma once
// A world with physics, a long flat road and one bike from the template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/IDriftScorer.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/Motorbike_Controller.h"

namespace kvtest {

class BikeTest : public ::testing::Test {
protected:
    kv::World world;
    kv::PhysicsWorld* physics = nullptr;
    Motorbike_Controller* bike = nullptr;

    void SetUp() override {
        kv::Physics::ResetToDefaults();
        BikeRaceLink::Reset();
        physics = world.AddSubsystem<kv::PhysicsWorld>();
    }
    void TearDown() override {
        BikeRaceLink::Reset();
        kv::Physics::ResetToDefaults();
    }

    // A road 100 m wide from z = -500 to z = 7500, its surface at y = 0.
    void Road(float width = 100) {
        auto* go = kv::GameObject::Create("Road");
        go->transform()->SetPosition({0, -1, 3500});
        go->AddComponent<kv::BoxCollider>()->SetSize({width, 2, 8000});
    }

    // A bike standing on the road (or at `at`), started and settled.
    Motorbike_Controller* Bike(kv::Vector3 at = {0, 0, 0}, bool ai = false, int settleSteps = 50) {
        bike = CreateMotorbike("Bike", MotorbikeTuning{});
        bike->transform()->SetPosition(at);
        bike->IsAi = ai;
        Steps(settleSteps);
        return bike;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kv::Time::kFixedStep);
    }
    float SpeedMs() const { return bike->rigid->velocity().magnitude(); }
};

inline bool Finite(float v) {
    return std::isfinite(v);
}
inline bool Finite(const kv::Vector3& v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
inline bool Finite(const kv::Quaternion& q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

}  // namespace kvtest
