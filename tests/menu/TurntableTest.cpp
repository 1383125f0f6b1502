// The turntable: automatic turning, and a drag that starts on the bike turns it with the finger.
#include "menu/MenuRig.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace {

// Fixture in which the test decides what the pointer's ray meets. The replaced pickCollider reads
// the hit member at each call, so a test can change the target after the menu has been built.
class Turntable : public menutest::MenuRig {
protected:
    void StartMenu(bool autoRotate = true) {
        kv::World::BuildScope scope(*world);
        auto* cam = kv::GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<kv::Camera>();
        cam->transform()->SetPosition({0, 0, -5});
        Build([this, autoRotate](MenuManager& m) {
            m.fadeOnStart = false;
            m.autoRotateVehicles = autoRotate;
            m.pickCollider = [this](const kv::Ray&) { return hit; };
        });
    }
    kv::InputSystem* input() { return world->GetSubsystem<kv::InputSystem>(); }
    // Pointer in screen pixels, top-left origin (the screen is 1280 x 720).
    void Press(float x) {
        // The height stays at 360, the middle of the screen, so just the horizontal position takes
        // part in a drag.
        input()->SetMousePosition({x, 360});
        input()->SetMouseButton(0, true);
        Frames(1);
    }
    void Drag(float toX) {
        input()->SetMousePosition({toX, 360});
        Frames(1);
    }
    void Release(float x) {
        input()->SetMousePosition({x, 360});
        input()->SetMouseButton(0, false);
        Frames(1);
    }
    float Yaw() { return Bike(0)->transform()->localEulerAngles().y; }

    kv::GameObject* hit = nullptr;
};

TEST_F(Turntable, TheShownBikeTurnsByItself) {
    StartMenu();
    Frames(1);
    const float before = Yaw();
    Run(2.0f);
    // Two seconds at 5 degrees per second make 10 degrees; the tolerance leaves room for the frame
    // steps.
    EXPECT_NEAR(Yaw() - before, 10.0f, 0.2f) << "5 degrees per second";
}

TEST_F(Turntable, ADragOnTheBikeTurnsItAndTheReleaseSideSetsTheDirection) {
    struct Case {
        float releaseX;
        float dir;
    };
    // The release is compared with the screen's middle, 1280 / 2 = 640. Left of it gives 1, right
    // of it gives -1, and exactly 640 counts as right.
    for (const Case& c : {Case{300, 1.0f}, Case{900, -1.0f}, Case{640, -1.0f}}) {
        SCOPED_TRACE(c.releaseX);
        Fresh();
        StartMenu();
        Frames(1);
        hit = Bike(0)->transform()->GetChild(0)->gameObject();  // a child of the bike counts
        Press(500);
        EXPECT_FALSE(menu->autoRotateVehicles);
        EXPECT_TRUE(menu->raycastTarget);
        const float before = Yaw();
        Drag(470);  // 30 px to the left: +30 degrees
        EXPECT_NEAR(Yaw() - before, 30.0f, 0.01f);
        // With the finger held still, automatic turning would show up as extra yaw, so an
        // unchanged angle proves it is suspended during the drag.
        Drag(470);  // not moved this frame: no turn, no automatic turning
        EXPECT_NEAR(Yaw() - before, 30.0f, 0.01f);
        Release(c.releaseX);
        EXPECT_FLOAT_EQ(menu->rotateDir, c.dir);
        EXPECT_TRUE(menu->autoRotateVehicles);
        EXPECT_FALSE(menu->raycastTarget);
    }
}

TEST_F(Turntable, APressOffTheBikeResumesTurningAndAMissChangesNothing) {
    StartMenu();
    Frames(1);
    auto* floor = kv::GameObject::Create("Floor");
    // Both flags are set opposite to what a press on the floor leaves behind, so any change made
    // by the miss would be visible.
    menu->autoRotateVehicles = false;
    menu->raycastTarget = true;
    hit = nullptr;
    Press(500);
    EXPECT_FALSE(menu->autoRotateVehicles) << "a ray that hits nothing changes nothing";
    EXPECT_TRUE(menu->raycastTarget);
    Release(500);
    hit = floor;
    menu->autoRotateVehicles = false;
    Press(500);
    EXPECT_TRUE(menu->autoRotateVehicles);
    EXPECT_FALSE(menu->raycastTarget);
    const float before = Yaw();
    Drag(300);
    // A drag of 200 px would have turned the bike by 200 degrees; one frame of automatic turning
    // adds less than a tenth of a degree.
    EXPECT_LT(Yaw() - before, 1.0f) << "no drag started";
}

TEST_F(Turntable, WithAutomaticTurningOffADragStillTurnsAndNothingResumes) {
    StartMenu(false);
    Frames(1);
    const float start = Yaw();
    Run(1.0f);
    EXPECT_FLOAT_EQ(Yaw(), start);
    hit = Bike(0);
    Press(600);
    Drag(620);
    // 20 px to the right turn the bike by -20 degrees. Euler angles are read back as 0 to 360,
    // hence the added 360.
    EXPECT_NEAR(Yaw(), start - 20.0f + 360.0f, 0.01f);
    Release(100);
    // The release brings back the setting the menu started with, which is off here, though it
    // still records the direction.
    EXPECT_FALSE(menu->autoRotateVehicles);
    EXPECT_FLOAT_EQ(menu->rotateDir, 1.0f);
}

TEST_F(Turntable, WithoutDragOnlyTheAutomaticTurningRuns) {
    StartMenu();
    menu->rotateVehicleByDrag = false;
    Frames(1);
    // The ray would meet the bike, so the unchanged flags show that rotateVehicleByDrag alone
    // keeps the drag from starting.
    hit = Bike(0);
    Press(600);
    EXPECT_TRUE(menu->autoRotateVehicles);
    EXPECT_FALSE(menu->raycastTarget);
}

}  // namespace
