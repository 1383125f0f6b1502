#pragma once
// A headless world with physics and no gravity, a stand-in bike tagged "Player" (a free body the
// tests place or push) and the race cameras, plus a race manager that never wakes (only its state is
// read). Statics back at their initial values around each test.
#include <gtest/gtest.h>

#include <optional>

#include "camera/CameraManager.h"
#include "camera/ChildCameraPosition.h"
#include "camera/CinematicCamera.h"
#include "camera/PlayerCamera.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "race/Levelmanager.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"

namespace camtest {

constexpr float kFrame = 1.0f / 60.0f;  // s

class CameraRig : public ::testing::Test {
protected:
    std::optional<kv::World> world;
    kv::GameObject* bike = nullptr;
    kv::Rigidbody* body = nullptr;
    PlayerCamera* chase = nullptr;

    CameraRig() {
        ResetStatics();
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
        kv::Physics::SetGravity(kv::Vector3::zero);
    }
    ~CameraRig() override {
        world.reset();
        ResetStatics();
    }
    static void ResetStatics() {
        CameraManager::instance = nullptr;
        RaceManager::instance = nullptr;
        Levelmanager::mee = nullptr;
        RaceSceneLinks::Reset();
        CareerLink::Reset();
        kv::Physics::ResetToDefaults();
    }

    // The bike: a free body 1 m long tagged "Player", its origin on the ground.
    kv::GameObject* Bike(kv::Vector3 at = {0, 0, 0}, float heading = 0.0f) {
        bike = kv::GameObject::Create("Bike");
        bike->tag = "Player";
        bike->transform()->SetPositionAndRotation(at, kv::Quaternion::Euler(0, heading, 0));
        body = bike->AddComponent<kv::Rigidbody>();
        body->SetUseGravity(false);
        body->SetInterpolation(kv::RigidbodyInterpolation::Interpolate);
        auto* hull = kv::GameObject::Create("Hull", bike->transform());
        hull->transform()->SetLocalPosition({0, 0.6f, 0});
        hull->AddComponent<kv::BoxCollider>()->SetSize({0.6f, 1.2f, 2.0f});
        return bike;
    }
    PlayerCamera* Chase() {
        auto* go = kv::GameObject::Create("PlayerCamera");
        go->AddComponent<kv::Camera>();
        chase = go->AddComponent<PlayerCamera>();
        return chase;
    }
    // A race manager whose object never becomes active: the cameras only read its state.
    RaceManager* Race(RaceState state) {
        auto* go = kv::GameObject::Create("RaceManager");
        go->SetActive(false);
        RaceManager* race = go->AddComponent<RaceManager>();
        race->_raceState = state;
        RaceManager::instance = race;
        return race;
    }
    kv::GameObject* Wall(kv::Vector3 centre, kv::Vector3 size) {
        auto* go = kv::GameObject::Create("Wall");
        go->transform()->SetPosition(centre);
        go->AddComponent<kv::BoxCollider>()->SetSize(size);
        return go;
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world->Frame(dt);
    }
    void Seconds(float s, float dt = kFrame) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

    kv::Vector3 CameraPosition() const { return chase->transform()->position(); }
    // The camera's place in the bike's heading frame: x right, y up, z ahead of the bike.
    kv::Vector3 CameraInBikeFrame() const {
        kv::Quaternion heading = kv::Quaternion::Euler(0, bike->transform()->eulerAngles().y, 0);
        return kv::Quaternion::Inverse(heading) * (CameraPosition() - bike->transform()->position());
    }
};

}  // namespace camtest
