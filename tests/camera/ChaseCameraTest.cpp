// The chase view: where it settles, the short way round, the look requests, the viewpoint cycle and
// keeping clear of barriers and the ground.
#include <algorithm>
#include <cmath>
#include <string>

#include "camera/CameraRig.h"
#include "platform/input/Input.h"
#include "vehicle/InputManager.h"

using kv::Vector3;

namespace camtest {
namespace {

constexpr float kNearPlane = 0.25f;  // m: the camera's near plane must stay clear of the scenery

// Straight-line distance from a point to a box (0 inside it).
float DistanceToBox(const Vector3& p, const Vector3& centre, const Vector3& size) {
    Vector3 d = p - centre;
    // Along one axis, how far the point lies beyond the box's face, or 0 between the faces. For a
    // box centred at z -2.5 and 1 m deep, a point at z -1.7 gives 0.8 - 0.5 = 0.3. The three gaps
    // together form the vector to the nearest point of the box, which must be aligned with the
    // world axes.
    auto outside = [](float v, float half) { return std::max(std::fabs(v) - half, 0.0f); };
    Vector3 gap{outside(d.x, size.x * 0.5f), outside(d.y, size.y * 0.5f), outside(d.z, size.z * 0.5f)};
    return gap.magnitude();
}

// Brings an angle into -180 to 180. fmod keeps the sign and leaves less than a full turn, so one
// correction is enough: 340 becomes -20 and -340 becomes 20. Both 180 and -180 stay as they are,
// so the tests wrap a difference and compare it with 0 instead of comparing two wrapped headings.
float Wrap180(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// Key() sets the state of a named key in the input system, where it stays until set again, and
// Inputs() adds the InputManager that the look requests need. The tests looping over cases destroy
// their bike and camera after each one, so the next chase camera finds its own bike under the
// "Player" tag.
class ChaseView : public CameraRig {
protected:
    float CameraHeading() const { return chase->transform()->eulerAngles().y; }
    void Key(const char* name, bool down) { kv::Input::System()->SetKey(name, down); }
    void Inputs() { kv::GameObject::Create("InputManager")->AddComponent<InputManager>(); }
};

TEST_F(ChaseView, SettlesBehindAndAboveTheBikeFartherWithSpeed) {
    struct Case {
        float speed;  // m/s
        bool byVelocity;
        float distance;  // m behind
    };
    // Standing still gives 5 m and 20 m/s gives 6 m. The last case repeats 20 m/s with the
    // velocity rule off and must stay at 5 m, which ties the extra metre to that flag.
    for (const Case& c : {Case{0, true, 5.0f}, Case{20, true, 6.0f}, Case{20, false, 5.0f}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + (c.byVelocity ? "" : " fixed distance"));
        // A raised position and a 30 degree heading keep the bike's frame apart from the world
        // axes, so a camera placed along world z would fail the checks below.
        Bike({0, 2, 0}, 30.0f);
        Chase()->distanceBasedOnVelocity = c.byVelocity;
        body->SetVelocity(bike->transform()->forward() * c.speed);
        Seconds(6.0f);
        EXPECT_NEAR(chase->currentDistance, c.distance, 0.01f);
        Vector3 local = CameraInBikeFrame();
        EXPECT_NEAR(local.x, 0.0f, 0.01f);
        EXPECT_NEAR(local.y, chase->height, 0.01f);
        // Ahead of the bike is positive z in its frame, so a camera behind it has a negative z and
        // the sign is turned.
        EXPECT_NEAR(-local.z, c.distance, 0.02f);
        Vector3 toPivot =
            bike->transform()->position() + Vector3::up * chase->lookAtHeight - CameraPosition();
        EXPECT_GT(Vector3::Dot(chase->transform()->forward(), toPivot.normalized()), 0.9999f)
            << "looks at the bike";
        kv::DestroyImmediate(bike);
        kv::DestroyImmediate(chase->gameObject());
    }
}

TEST_F(ChaseView, StartsSettledBehindANewlyFoundBikeEvenWhileTheGameStandsStill) {
    Bike({10, 0, 10}, 90.0f);
    Chase();
    // With no game time passing, easing cannot carry the camera to its place. Finding it there
    // anyway shows that it is put straight behind the bike when it first finds it.
    kv::Time::SetTimeScale(0.0f);  // a help page holds the game
    Frames(3);
    kv::Time::SetTimeScale(1.0f);
    kv::Vector3 local = CameraInBikeFrame();
    EXPECT_NEAR(local.x, 0.0f, 0.01f);
    EXPECT_NEAR(local.y, chase->height, 0.01f);
    EXPECT_NEAR(-local.z, chase->distance, 0.01f);
}

TEST_F(ChaseView, TurnsTheShortWayRound) {
    struct Case {
        float from, to, way;  // degrees; way: the signed short turn
    };
    // The first two cases cross north in either direction, where subtracting raw headings would
    // give -340 and 340. The last two come close to a half turn without crossing it: 300 to 130 is
    // -170 the short way and 190 the long way.
    for (const Case& c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{90, 250, 160}, Case{300, 130, -170}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        float to = c.to;
        Bike({0, 0, 0}, c.from);
        Chase();
        Seconds(6.0f);
        // The turn is measured from a settled view; a leftover swing would spoil both the first
        // step and the sum.
        ASSERT_NEAR(Wrap180(CameraHeading() - c.from), 0.0f, 0.05f);
        bike->transform()->SetRotation(kv::Quaternion::Euler(0, to, 0));
        float before = CameraHeading();
        Frames(1);
        float step = Wrap180(CameraHeading() - before);
        // The product is positive when the first step has the same sign as the short way,
        // whichever direction that is.
        EXPECT_GT(step * c.way, 0.0f) << "first step " << step;
        float turned = step;
        for (int i = 0; i < 600; ++i) {
            float h = CameraHeading();
            Frames(1);
            // Adds up the signed change of each frame, because the final heading alone cannot tell
            // the two ways apart: from 350 to 10 the short way sums to 20 and the long way to
            // -340.
            turned += Wrap180(CameraHeading() - h);
        }
        EXPECT_NEAR(Wrap180(CameraHeading() - to), 0.0f, 0.05f);
        EXPECT_NEAR(turned, Wrap180(to - c.from), 0.1f) << "never the long way";
        kv::DestroyImmediate(bike);
        kv::DestroyImmediate(chase->gameObject());
    }
}

TEST_F(ChaseView, LookRequestsTurnTheViewAndRollingBackLooksBack) {
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        float backwardsSpeed;  // m/s
        float offset;          // degrees from the bike's heading
    };
    // The two rolling cases bracket the speed at which the view flips: 3 m/s backwards looks back,
    // 1 m/s does not. Holding both side keys counts as looking back and does not cancel out.
    const std::vector<Case> cases{
        {"look left", {"Q"}, 0, -90},
        {"look right", {"E"}, 0, 90},
        {"left and right together", {"Q", "E"}, 0, 180},
        {"look back key", {"C"}, 0, 180},
        {"rolling back at 3 m/s", {}, 3.0f, 180},
        {"rolling back at 1 m/s", {}, 1.0f, 0},
        {"nothing held", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs();
        Bike({0, 0, 0}, 40.0f);
        Chase();
        Seconds(1.0f);
        // Pressed after a second of normal following, so the view has to swing round from behind
        // the bike.
        for (const char* k : c.keys) Key(k, true);
        body->SetVelocity(bike->transform()->forward() * -c.backwardsSpeed);
        Seconds(0.5f);
        body->SetVelocity(bike->transform()->forward() * -c.backwardsSpeed);  // keep the speed, not the drift
        Seconds(5.0f);
        // The difference is wrapped because the camera's angle may be a full turn away from the
        // sum: looking left from 40 gives -50, which is the same heading as 310.
        EXPECT_NEAR(Wrap180(chase->currentRotationAngle - (40.0f + c.offset)), 0.0f, 0.5f);
        for (const char* k : c.keys) Key(k, false);
        // Runs a frame with the keys up while the InputManager still exists, before it is torn
        // down for the next case.
        Frames(1);
        kv::DestroyImmediate(bike);
        kv::DestroyImmediate(chase->gameObject());
        kv::DestroyImmediate(InputManager::instance->gameObject());
    }
}

TEST_F(ChaseView, CameraButtonCyclesTheViewpointsAndBackToTheChase) {
    Bike({0, 0, 0}, 0.0f);
    auto viewpoint = [&](const char* name, Vector3 at, CameraMode mode) {
        auto* go = kv::GameObject::Create(name, bike->transform());
        go->transform()->SetLocalPosition(at);
        go->AddComponent<ChildCameraPosition>()->mode = mode;
        return go->transform();
    };
    // Created first, so it takes index 0, and "Eyes" takes index 1. The step list below depends on
    // this order.
    kv::Transform* rigidView = viewpoint("Bonnet", {0, 1.2f, 0.8f}, CameraMode::Fixed);
    viewpoint("Eyes", {0, 1.4f, 0.2f}, CameraMode::FirstPerson);
    Chase();
    Frames(2);
    ASSERT_EQ(chase->fixedCamPosition.size(), 2u);

    struct Step {
        int index;
        CameraMode mode;
    };
    // The index runs -1, 0, 1, -1, 0: past the last viewpoint it returns to the chase, and the
    // fourth press shows that the round can start again. It also leaves the camera on the "Bonnet"
    // node for the position check after the loop.
    for (const Step& s : {Step{0, CameraMode::Fixed}, Step{1, CameraMode::FirstPerson},
                          Step{-1, CameraMode::Chase}, Step{0, CameraMode::Fixed}}) {
        chase->SwitchCameras();
        EXPECT_EQ(chase->index, s.index);
        EXPECT_EQ(chase->cameraMode, s.mode);
    }
    Frames(1);
    EXPECT_TRUE(CameraPosition() == rigidView->position()) << "the fixed view sits on its node";
}

TEST_F(ChaseView, ABikeWithoutViewpointsReturnsToTheChaseAtOnceUnlessTheSceneGivesSome) {
    Bike();
    Chase();
    Frames(2);
    // With an empty list the step to the first viewpoint is already past the end, so the index
    // falls straight back to -1.
    chase->SwitchCameras();
    EXPECT_EQ(chase->index, -1);
    EXPECT_EQ(chase->cameraMode, CameraMode::Chase);

    kv::DestroyImmediate(chase->gameObject());
    // A fresh camera gets its fallback list before its first frame, in time for when it collects
    // viewpoints. The bike still has none of its own, so this single entry is what fills the list.
    Chase()->defaultViewpoints = {{{0, 1.4f, 0.2f}, {}, CameraMode::FirstPerson}};
    Frames(2);
    ASSERT_EQ(chase->fixedCamPosition.size(), 1u);
    chase->SwitchCameras();
    EXPECT_EQ(chase->cameraMode, CameraMode::FirstPerson);
}

TEST_F(ChaseView, ReturningToTheChaseDuringAReplayHandsOverToTheCinematicCamera) {
    Race(RaceState::Replay);
    Bike();
    Chase();
    auto* cineGo = kv::GameObject::Create("Cinematic");
    auto* cine = cineGo->AddComponent<kv::Camera>();
    auto* go = kv::GameObject::Create("CameraManager");
    // Inactive until both camera fields are set, so the manager wakes knowing them. The grid
    // camera is left unset, as it plays no part here.
    go->SetActive(false);
    auto* manager = go->AddComponent<CameraManager>();
    manager->playerCamera = chase->GetComponent<kv::Camera>();
    manager->cinematicCamera = cine;
    go->SetActive(true);
    // Makes the player camera the active one and turns the cinematic one off, so the checks at the
    // end show a real switch.
    manager->ActivatePlayerCamera();
    Frames(1);
    chase->SwitchCameras();  // no viewpoints: straight back to the chase, and on to the cinematic view
    EXPECT_TRUE(cine->enabled());
    EXPECT_FALSE(manager->playerCamera->enabled());
}

// The scenery cases: a barrier right behind the bike, a barrier across the line of sight at an angle,
// the ground rising behind the bike, and a bridge deck overhead (which is not the ground).
TEST_F(ChaseView, NeverPassesThroughABarrierOrTheGround) {
    struct Case {
        const char* name;
        Vector3 centre, size;
        bool pulledIn;
    };
    // The walls' near faces are at z -2 and -4, in front of the 5 m resting place, so the view
    // must come in. The rising ground starts at z -4.6 with its top at y 1.7, under the camera,
    // and must be cleared without pulling in. The deck spans y 4.25 to 4.75 over both bike and
    // camera.
    const std::vector<Case> cases{
        {"wall 2 m behind", {0, 2, -2.5f}, {20, 4, 1}, true},
        {"wall 4 m behind", {0, 2, -4.5f}, {20, 4, 1}, true},
        {"rising ground behind", {0, -1.0f, -8.3f}, {20, 5.4f, 7.4f}, false},
        {"bridge deck overhead", {0, 4.5f, -2.0f}, {20, 0.5f, 12}, false},
        {"open road", {0, -0.5f, 0}, {40, 1, 40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wall(c.centre, c.size);
        Bike({0, 0, 0}, 0.0f);
        Chase();
        // Checked in each of the 360 frames, 6 seconds, so a brief pass through the scenery on the
        // way to the resting place fails too.
        for (int i = 0; i < 360; ++i) {
            Frames(1);
            Vector3 cam = CameraPosition();
            Vector3 pivot = bike->transform()->position() + Vector3::up * chase->lookAtHeight;
            kv::RaycastHit hit;
            // Triggers are ignored, and a hit that belongs to a rigidbody does not count, since
            // that is a vehicle and not scenery.
            bool blocked = kv::Physics::Linecast(pivot, cam, hit, kv::Physics::DefaultRaycastLayers,
                                                 kv::QueryTriggerInteraction::Ignore) &&
                           !hit.rigidbody();
            ASSERT_FALSE(blocked) << "frame " << i << ": a barrier between the bike and the camera";
            // The line check alone would miss a camera that has a clear view of the bike but sits
            // too close to a face beside, above or below it.
            ASSERT_GE(DistanceToBox(cam, c.centre, c.size), kNearPlane)
                << "frame " << i << " at " << cam.x << "," << cam.y << "," << cam.z
                << ": the camera is in the scenery or nearer to it than its near plane";
        }
        // Compares both ways: the walls must pull the view in by more than a centimetre, and the
        // other scenes must not.
        EXPECT_EQ(chase->clipPullIn() > 0.01f, c.pulledIn);
        // A deck mistaken for ground would lift the camera above y 4.75; it has to keep its normal
        // height underneath.
        if (std::string(c.name) == "bridge deck overhead") {
            EXPECT_NEAR(CameraInBikeFrame().y, chase->height, 0.02f) << "not lifted onto the deck";
        }
        for (kv::GameObject* go : {bike, chase->gameObject(), kv::GameObject::Find("Wall")})
            kv::DestroyImmediate(go);
        Frames(1);
    }
}

TEST_F(ChaseView, OtherRacersBetweenDoNotPullTheViewIn) {
    Bike({0, 0, 0}, 0.0f);
    auto* rival = kv::GameObject::Create("Rival");
    rival->transform()->SetPosition({0, 0, -3});
    // The rigidbody is what sets the rival apart from a Wall(). Its box covers z -3.5 to -2.5,
    // between the bike and the camera's place 5 m behind; being kinematic, it is not pushed out of
    // the way.
    rival->AddComponent<kv::Rigidbody>()->SetIsKinematic(true);
    rival->AddComponent<kv::BoxCollider>()->SetSize({1, 3, 1});
    Chase();
    Seconds(5.0f);
    EXPECT_NEAR(chase->clipPullIn(), 0.0f, 1e-4f);
    EXPECT_NEAR(-CameraInBikeFrame().z, 5.0f, 0.02f);
}

TEST_F(ChaseView, AWallThatIsGoneLetsTheViewEaseBackOutWithoutAJump) {
    kv::GameObject* wall = Wall({0, 2, -3.0f}, {20, 4, 1});
    Bike({0, 0, 0}, 0.0f);
    Chase();
    Seconds(3.0f);
    float tight = -CameraInBikeFrame().z;
    // The wall's near face is at z -2.5, so a view still resting near 5 m would be behind it. This
    // confirms that the camera was pulled in before the wall is removed.
    EXPECT_LT(tight, 2.8f);
    kv::DestroyImmediate(wall);
    float last = tight, largestStep = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        float d = -CameraInBikeFrame().z;
        // Keeps the largest outward move of a single frame. A snap from about 2.5 m back to 5 m
        // would show as 2.5 here, against a limit of 0.1 m, or 6 m/s at 60 frames a second.
        largestStep = std::max(largestStep, d - last);
        last = d;
    }
    EXPECT_NEAR(last, 5.0f, 0.05f);
    EXPECT_LT(largestStep, 0.1f) << "metres in one frame";
}

}  // namespace
}  // namespace camtest
