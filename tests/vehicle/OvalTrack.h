#pragma once
// A small test track for the computer riders: a flat oval (two straights joined by two half circles,
// ridden anticlockwise seen from above) with barriers along both edges, and a racer record that
// follows a bike along it the way the race's progress tracker does: a target point ahead on the
// line, facing along the line further ahead, and the laps and lap times of the bike.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "vehicle/BrakeZone.h"
#include "vehicle/IRacerProgress.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/OpponentControl.h"

namespace ridertest {

// A closed line the test racers follow.
struct Route {
    virtual ~Route() = default;
    virtual float Length() const = 0;
    // Point and direction of the line at `s` metres from the start (wrapped).
    virtual kv::Vector3 PointAt(float s, kv::Vector3* dir = nullptr) const = 0;
    kv::Quaternion RotationAt(float s) const {
        kv::Vector3 d;
        PointAt(s, &d);
        return kv::Quaternion::LookRotation(d);
    }
};

struct Oval : Route {
    float straight = 900.0f;  // metres
    float radius = 120.0f;    // metres, of the centre line in the bends
    float halfWidth = 10.0f;  // metres from the centre line to a barrier
    // Brake zones as the tracks have them: from before each bend to its end, at this speed (mph).
    float bendSpeed = 100.0f;
    float brakeAhead = 150.0f;  // metres of straight before a bend inside its zone

    float Length() const override { return 2.0f * straight + 2.0f * kv::Mathf::PI * radius; }
    kv::Vector3 PointAt(float s, kv::Vector3* dir = nullptr) const override {
        s = kv::Mathf::Repeat(s, Length());
        float arc = kv::Mathf::PI * radius;
        kv::Vector3 p, d;
        if (s < straight) {
            p = {radius, 0, s}, d = {0, 0, 1};
        } else if ((s -= straight) < arc) {
            float a = s / radius;
            p = {radius * std::cos(a), 0, straight + radius * std::sin(a)},
            d = {-std::sin(a), 0, std::cos(a)};
        } else if ((s -= arc) < straight) {
            p = {-radius, 0, straight - s}, d = {0, 0, -1};
        } else {
            float a = (s - straight) / radius;
            p = {-radius * std::cos(a), 0, -radius * std::sin(a)}, d = {std::sin(a), 0, -std::cos(a)};
        }
        if (dir) *dir = d;
        return p;
    }
    // The ground, a barrier on each side in pieces of `piece` metres, and the brake zones.
    void Build(float piece = 8.0f, bool brakeZones = true) const {
        if (brakeZones) BrakeZones(piece);
        auto* ground = kv::GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -1, straight / 2});
        ground->AddComponent<kv::BoxCollider>()->SetSize({4 * radius + 100, 2, straight + 2 * radius + 100});
        for (float s = 0; s < Length(); s += piece) {
            kv::Vector3 d;
            kv::Vector3 c = PointAt(s + piece / 2, &d);
            kv::Vector3 right = kv::Vector3::Cross(kv::Vector3::up, d);
            for (float side : {-1.0f, 1.0f})
                Wall("Barrier", c + right * (side * (halfWidth + 0.5f)), d, piece + 0.6f);
        }
    }
    // Trigger boxes along the line from `brakeAhead` before each bend to its end.
    void BrakeZones(float piece) const {
        float arc = kv::Mathf::PI * radius;
        for (float bendStart : {straight, 2 * straight + arc}) {
            for (float s = bendStart - brakeAhead; s < bendStart + arc; s += piece) {
                kv::Vector3 d;
                kv::Vector3 c = PointAt(s + piece / 2, &d);
                auto* zone = kv::GameObject::Create("BrakeZone");
                zone->transform()->SetPosition(c + kv::Vector3{0, 1.5f, 0});
                zone->transform()->SetRotation(kv::Quaternion::LookRotation(d));
                auto* box = zone->AddComponent<kv::BoxCollider>();
                box->SetSize({2 * halfWidth, 3, piece + 0.6f});
                box->SetIsTrigger(true);
                zone->AddComponent<BrakeZone>()->targetSpeed = bendSpeed;
            }
        }
    }
    static kv::GameObject* Wall(const std::string& name, kv::Vector3 centre, kv::Vector3 along,
                                float length) {
        auto* go = kv::GameObject::Create(name);
        go->transform()->SetPosition(centre + kv::Vector3{0, 0.75f, 0});
        go->transform()->SetRotation(kv::Quaternion::LookRotation(along));
        go->AddComponent<kv::BoxCollider>()->SetSize({1.0f, 1.5f, length});
        return go;
    }
};

// The racer record of a test bike on a route.
class OvalRecord : public kv::Behaviour, public IRacerProgress {
public:
    static constexpr float kTargetAhead = 20.0f, kTargetPerSpeed = 0.1f;  // metres, s
    static constexpr float kFacingAhead = 20.0f, kFacingPerSpeed = 0.5f;
    static constexpr float kSearchBack = 10.0f, kSearchAhead = 40.0f, kSearchStep = 0.5f;  // metres

    const Route* route = nullptr;
    kv::Ref<kv::Transform> point;
    float progress = 0.0f;  // metres along the line, not wrapped
    float speed = 0.0f;     // m/s, smoothed
    bool finished = false, knocked = false, noRoute = false;
    std::vector<float> lapTimes;  // seconds

    void Start() override {
        point = kv::GameObject::Create("pt")->transform();
        last_ = transform()->position();
        lapStart_ = kv::Time::time();
        Follow();
    }
    void Update() override {
        float dt = kv::Time::deltaTime();
        if (dt <= 0.0f) return;
        kv::Vector3 here = transform()->position();
        speed += ((here - last_).magnitude() / dt - speed) * std::min(dt, 1.0f);
        last_ = here;
        float before = progress;
        progress = Nearest(here);
        if (std::floor(progress / route->Length()) > std::floor(before / route->Length())) {
            lapTimes.push_back(kv::Time::time() - lapStart_);
            lapStart_ = kv::Time::time();
        }
        Follow();
    }
    int laps() const { return static_cast<int>(lapTimes.size()); }

    kv::Transform* RouteTarget() const override { return noRoute ? nullptr : point.get(); }
    bool FinishedRace() const override { return finished; }
    bool KnockedOut() const override { return knocked; }

private:
    float Nearest(const kv::Vector3& p) const {
        float best = progress, bestD = 1e30f;
        for (float s = progress - kSearchBack; s <= progress + kSearchAhead; s += kSearchStep) {
            float d = (route->PointAt(s) - p).sqrMagnitude();
            if (d < bestD) bestD = d, best = s;
        }
        return std::max(best, progress - kSearchBack);
    }
    void Follow() {
        if (!point) return;
        point->SetPosition(route->PointAt(progress + kTargetAhead + kTargetPerSpeed * speed));
        point->SetRotation(route->RotationAt(progress + kFacingAhead + kFacingPerSpeed * speed));
    }
    kv::Vector3 last_;
    float lapStart_ = 0.0f;
};

// A bike at `s` metres along the oval, `lateral` metres right of the line, with its record and, when
// asked, a computer rider.
struct OvalRacer {
    Motorbike_Controller* bike = nullptr;
    OvalRecord* record = nullptr;
    OpponentControl* rider = nullptr;
};
inline OvalRacer SpawnOnOval(const Route& oval, const std::string& name, float s, float lateral = 0.0f,
                             bool withRider = true) {
    OvalRacer r;
    r.bike = CreateMotorbike(name, MotorbikeTuning{});
    kv::Vector3 d;
    kv::Vector3 p = oval.PointAt(s, &d);
    r.bike->transform()->SetPosition(p + kv::Vector3::Cross(kv::Vector3::up, d) * lateral);
    r.bike->transform()->SetRotation(kv::Quaternion::LookRotation(d));
    r.record = r.bike->gameObject()->AddComponent<OvalRecord>();
    r.record->route = &oval;
    r.record->progress = s;
    if (withRider) r.rider = r.bike->gameObject()->AddComponent<OpponentControl>();
    return r;
}

}  // namespace ridertest
