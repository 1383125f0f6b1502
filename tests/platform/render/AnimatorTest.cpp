// The animator: triggers switch states with a cross-fade, the playback speed scales time, clips
// that end hand over to their next state, unknown triggers are ignored once logged, and copies
// animate their own bones.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"

using namespace kv;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public ::testing::Test {
protected:
    // Builds three states and a Rider/Body/Arm hierarchy. "rest" holds the arm at 0 degrees,
    // "swing" takes it to 90 and back in a 2 s loop, and "raise" runs once for 0.5 s and then
    // leads to "swing". The clips name only "Arm", although that bone sits two levels below the
    // object with the animator.
    AnimatorTest() {
        auto c = std::make_shared<AnimatorController>();
        auto rest = std::make_shared<AnimationClip>();
        rest->name = "rest";
        rest->AddRotationKey("Arm", 0.0f, {0, 0, 0});
        auto swing = std::make_shared<AnimationClip>();
        swing->name = "swing";
        swing->length = 2.0f;
        swing->AddRotationKey("Arm", 0.0f, {0, 0, 0});
        // The peak at 1 s gives the tests easy numbers: 0.5 s into the clip the arm is at 45
        // degrees.
        swing->AddRotationKey("Arm", 1.0f, {90, 0, 0});
        swing->AddRotationKey("Arm", 2.0f, {0, 0, 0});
        auto raise = std::make_shared<AnimationClip>();
        raise->name = "raise";
        raise->loop = false;
        raise->length = 0.5f;
        raise->AddKey("Arm", 0.0f, {0, 0, 0}, {0, 1, 0});
        raise->AddKey("Arm", 0.5f, {0, 0, 60}, {0, 2, 0});
        c->AddState("rest", rest);
        c->AddState("swing", swing);
        c->AddState("raise", raise).next = "swing";
        c->AddTrigger("Swing", "swing");
        c->AddTrigger("Raise", "raise");
        controller = c;

        GameObject* rider = GameObject::Create("Rider");
        GameObject* body = GameObject::Create("Body", rider->transform());
        arm = GameObject::Create("Arm", body->transform())->transform();
        arm->SetLocalPosition({0, 1, 0});
        animator = rider->AddComponent<Animator>();
        animator->controller = controller;
    }
    // Maps the angle to -180..180, so a slight backward tilt reads as -10 instead of 350 and
    // comparisons around zero work.
    float ArmPitch() const {
        float x = arm->localEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }

    // Built before the constructor body runs, so it already exists when the game objects are
    // created. The raw pointers below only refer to those objects and do not own them.
    World world;
    std::shared_ptr<AnimatorController> controller;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, TriggerCrossFadesIntoItsStateAndSpeedScalesTime) {
    animator->Evaluate(kFrame);
    EXPECT_EQ(animator->currentStateName(), "rest") << "the first state is the default";
    animator->SetTrigger("Swing");
    animator->Evaluate(0.1f);
    EXPECT_EQ(animator->currentStateName(), "swing");
    EXPECT_TRUE(animator->IsInTransition());
    animator->Evaluate(0.4f);  // 0.5 s in: fade over, half way up the swing
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(ArmPitch(), 45.0f, 3.0f);
    animator->SetSpeed(0.5f);
    // Clip time goes from 0.5 to 0.5 + 1.0 * 0.5 = 1.0 s, the 90 degree key.
    animator->Evaluate(1.0f);  // half speed: only 0.5 s of clip time more
    EXPECT_NEAR(ArmPitch(), 90.0f, 1.0f);
    animator->SetSpeed(1.0f);
    // At full speed clip time reaches 3.0 s, which wraps by the 2 s length to 1.0 s and so to the
    // peak again.
    animator->Evaluate(2.0f);  // a whole loop later, back to the same pose
    EXPECT_NEAR(ArmPitch(), 90.0f, 1.0f);
    EXPECT_EQ(animator->triggersFired(), 1);
}

TEST_F(AnimatorTest, AFinishedClipHandsOverToItsNextState) {
    animator->SetTrigger("Raise");
    animator->Evaluate(0.25f);
    EXPECT_EQ(animator->currentStateName(), "raise");
    // 0.25 + 0.3 = 0.55 s is past the 0.5 s length, so the state changes without a trigger. That
    // is why lastTrigger still says "Raise" afterwards.
    animator->Evaluate(0.3f);
    EXPECT_EQ(animator->currentStateName(), "swing") << "raise does not loop and names swing next";
    EXPECT_EQ(animator->lastTrigger(), "Raise");
}

TEST_F(AnimatorTest, PositionKeysMoveTheBoneAndUnknownTriggersAreLoggedOnce) {
    // Play poses the bone at once, with no Evaluate in between. The start position given lands on
    // the last key, where y is 2.
    animator->Play("raise", 1.0f);
    EXPECT_NEAR(arm->localPosition().y, 2.0f, 1e-3f);
    Log::Capture log;
    // Two calls in one frame and one in a later frame cover both kinds of repeat, and a single
    // warning is expected for all three.
    animator->SetTrigger("Dance");
    animator->SetTrigger("Dance");
    animator->Evaluate(kFrame);
    animator->SetTrigger("Dance");
    animator->Evaluate(kFrame);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Dance"), 1);
    EXPECT_EQ(animator->currentStateName(), "swing") << "the raise ended; Dance changed nothing";
}

TEST_F(AnimatorTest, RunsOnTheGameClockAndCopiesAnimateTheirOwnBones) {
    animator->SetTrigger("Swing");
    // Nothing calls Evaluate here, so the world's own frames have to drive the animator. Half a
    // second of swing is about 45 degrees, and the limit of 30 leaves room for the fade and frame
    // rounding.
    world.RunFor(0.5f, kFrame);
    float before = ArmPitch();
    EXPECT_GT(before, 30.0f);
    GameObject* copy = Instantiate(animator->gameObject());
    Transform* copyArm = copy->transform()->Find("Body/Arm");
    ASSERT_NE(copyArm, nullptr);
    Time::SetTimeScale(0.0f);
    world.RunFor(0.5f, kFrame);
    EXPECT_NEAR(ArmPitch(), before, 0.5f) << "frozen while the game is paused";
    // The time scale is global, so it has to go back to 1 for the steps below and for the tests
    // that follow.
    Time::SetTimeScale(1.0f);
    // Only the copy goes to "rest". With shared bones, the two animators would fight over one arm.
    // The original moves on from about 0.5 to 0.7 s, still before the peak at 1 s, so its angle
    // must have grown.
    copy->GetComponent<Animator>()->Play("rest");
    world.RunFor(0.2f, kFrame);
    EXPECT_NEAR(copyArm->localEulerAngles().x, 0.0f, 0.5f);
    EXPECT_GT(ArmPitch(), before) << "the original keeps swinging";
}
