// The rider: each pose set answers every trigger the race code fires, and the poses do what their
// names say.
#include <gtest/gtest.h>

#include "content/RiderModel.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace kv;
using namespace content;

namespace {

// A path that finds nothing fails the expectation and gives zero, so the test goes on and later
// comparisons run against the origin instead of through a null pointer.
Vector3 Pos(const RiderParts& r, const std::string& path) {
    Transform* t = r.root->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->position() : Vector3::zero;
}

// After a trigger and enough time for its clip to settle.
void Settle(RiderParts& r, const std::string& trigger) {
    r.animator->SetTrigger(trigger);
    // Sixty steps of 1/60 s move the animator on by one second without running a world frame.
    for (int i = 0; i < 60; ++i) r.animator->Evaluate(1.0f / 60.0f);
}

}  // namespace

TEST(Rider, EveryPoseSetAnswersEveryTrigger) {
    for (RiderPosture posture :
         {RiderPosture::Sport, RiderPosture::Upright, RiderPosture::Cruiser, RiderPosture::Scooter}) {
        auto c = RiderController(posture);
        // This compares the two handles, not their contents: asking twice for one posture must
        // give one controller.
        EXPECT_EQ(RiderController(posture), c) << "shared";
        for (const std::string& t : RiderTriggers()) EXPECT_NE(c->StateForTrigger(t), nullptr) << t;
        EXPECT_EQ(c->defaultState, "driveloopanim");
    }
    EXPECT_EQ(RiderTriggers().size(), 9u);
}

TEST(Rider, PosesDoWhatTheirNamesSay) {
    World world;
    // The capture starts before the rider is built, so the count of warnings below covers both the
    // building and the first clip.
    Log::Capture log;
    RiderParts r = BuildRider(nullptr, RiderPosture::Sport);
    Settle(r, "driveloopanim");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "every bone of every clip exists";
    // The head of the riding pose is kept as the baseline for the upright check at the end of the
    // test.
    Vector3 head = Pos(r, "Hips/Torso/Head");
    EXPECT_GT(Pos(r, "Hips/Torso/ArmR/ForearmR").z, 0.2f) << "reaching forward to the bars";

    Settle(r, "actB");
    Vector3 handL = Pos(r, "Hips/Torso/ArmL/ForearmL"), handR = Pos(r, "Hips/Torso/ArmR/ForearmR");
    Vector3 headUp = Pos(r, "Hips/Torso/Head");
    EXPECT_GT(handL.y, headUp.y) << "both arms up";
    EXPECT_GT(handR.y, headUp.y);

    // Left is negative x and right is positive, so the two leans need opposite signs. Playing them
    // one after the other also shows that the second fully replaces the first.
    Settle(r, "leanleftAnim");
    EXPECT_LT(Pos(r, "Hips").x, -0.03f) << "hanging off to the left";
    Settle(r, "leanrightAnim");
    EXPECT_GT(Pos(r, "Hips").x, 0.03f);

    Settle(r, "OneLegControlAnim");
    EXPECT_LT(Pos(r, "Hips/LegL/ShinL").y, Pos(r, "Hips/LegR/ShinR").y - 0.1f) << "left foot down";
    EXPECT_GT(Pos(r, "Hips/Torso/Head").y, head.y) << "sitting up at a stop";
    EXPECT_EQ(r.animator->currentStateName(), "OneLegControlAnim");
}

TEST(Rider, SitsOnTheBikeSeat) {
    World world;
    BikeWithRider br = BuildBikeWithRider(3, nullptr);
    EXPECT_EQ(br.rider.root->transform()->parent(), br.bike.seat->transform());
    EXPECT_EQ(br.rider.root->transform()->position(), br.bike.seat->transform()->position());
    EXPECT_NE(br.rider.material->mainTexture(), nullptr);
}
