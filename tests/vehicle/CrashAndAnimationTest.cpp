// Crash sounds and the computer rider's animation choice.
#include "BikeFixture.h"

using namespace kv;

namespace {

// One call of the playSoundAt hook with its arguments kept, so a test can compare clip, place,
// volume and pitch after the crash.
struct PlayedSound {
    AudioClipPtr clip;
    Vector3 point;
    float volume, pitch;
};

// Swaps the sound hook for a recorder. Nothing is heard; a crash shows up as entries in played, in
// the order the bike asked for them.
class CrashSounds : public kvtest::BikeTest {
protected:
    std::vector<PlayedSound> played;
    void SetUp() override {
        BikeTest::SetUp();
        // The hook captures the fixture itself, so it may be called only while the fixture lives.
        BikeRaceLink::playSoundAt = [this](const AudioClipPtr& c, const Vector3& p, float v, float pitch) {
            played.push_back({c, p, v, pitch});
        };
    }
    static AudioClipPtr Clip(const char* name) {
        // 2205 zero samples at 22050 a second make a tenth of a second of silence. The tests
        // compare clips by pointer, so the content does not matter.
        return AudioClip::Create(name, 1, 22050, std::vector<float>(2205, 0.0f));
    }
    // Contact i lies at x = i, with y and z fixed, so a recorded sound can be matched to the
    // contact that caused it.
    static Collision Hit(float relativeSpeed, int contacts) {
        Collision c;
        c.relativeVelocity = Vector3(0, 0, -relativeSpeed);
        for (int i = 0; i < contacts; ++i) c.contacts.push_back({Vector3(float(i), 1, 2), Vector3::up, 0.0f});
        return c;
    }
};

// Sets up a computer rider's bike on a road and calls its Ride directly, so a choice depends on
// the state a test has just written.
class Animation : public kvtest::BikeTest {
protected:
    RiderAnimator* animator = nullptr;
    void SetUp() override {
        BikeTest::SetUp();
        Road();
        Bike({0, 0, 0}, true);
        animator = bike->MyANim;
    }
    // The choice Ride makes for the given state; the animation triggers fired by it.
    std::vector<std::string> Choose(float speed, float direction = 0.0f, float leanZ = 0.0f) {
        // The trigger list grows over the whole test. Remembering its length first lets the return
        // below hand back only what this call added.
        size_t before = animator->triggers.size();
        bike->currentSpeed = speed;
        bike->MovingDirection = direction;
        // leanZ is the quaternion's z component, the sine of half the lean angle, and must stay
        // within -1 to 1 or the root is NaN. With 0.2, w is about 0.98 and the lean about 23
        // degrees.
        bike->targetAngle = Quaternion(0, 0, leanZ, std::sqrt(1 - leanZ * leanZ));
        bike->Ride();
        return {animator->triggers.begin() + static_cast<long>(before), animator->triggers.end()};
    }
};

}  // namespace

TEST_F(CrashSounds, LoudnessFollowsTheBikesSpeedAboveFiveMetresPerSecondOfImpact) {
    Road();
    Bike();
    bike->crashSounds = {Clip("crash1"), Clip("crash2")};
    struct Case {
        float relative;  // m/s
        float speed;     // the bike's
        int contacts;
        size_t sounds;
        float volume;
    };
    // The threshold includes 5.0 itself. The volumes fit a straight line from 5 to 100, clamped at
    // both ends: (52.5 - 5) / 95 = 0.5. At speed 3 a sound is still played, only at volume 0.
    for (Case c : {Case{4.9f, 100, 2, 0, 0}, Case{5.0f, 100, 1, 1, 1.0f}, Case{30, 100, 3, 3, 1.0f},
                   Case{30, 52.5f, 1, 1, 0.5f}, Case{30, 3, 1, 1, 0.0f}, Case{30, 200, 1, 1, 1.0f}}) {
        played.clear();
        bike->currentSpeed = c.speed;
        bike->OnCollisionEnter(Hit(c.relative, c.contacts));
        ASSERT_EQ(played.size(), c.sounds) << c.relative << " " << c.speed;
        for (size_t i = 0; i < played.size(); ++i) {
            EXPECT_NEAR(played[i].volume, c.volume, 1e-5f);
            EXPECT_EQ(played[i].pitch, 1.0f);
            EXPECT_EQ(played[i].point, Vector3(float(i), 1, 2));  // at each contact
            // Either clip passes, because the test does not fix which one is picked.
            EXPECT_TRUE(played[i].clip == bike->crashSounds[0] || played[i].clip == bike->crashSounds[1]);
        }
    }
    // No sound manager or no clips: silence.
    played.clear();
    bike->crashSounds.clear();
    bike->OnCollisionEnter(Hit(30, 1));
    EXPECT_TRUE(played.empty());
}

TEST_F(CrashSounds, RidingIntoAWallAtSpeedPlaysAtFullVolume) {
    Road();
    auto* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 1, 120});
    // The box is 0.2 deep around z = 120, so its near face is at 119.9, where the contact is
    // expected below.
    wall->AddComponent<BoxCollider>()->SetSize({20, 2, 0.2f});
    Bike();
    bike->crashSounds = {Clip("crash")};
    bike->rigid->SetVelocity({0, 0, 45});  // about 100 mph
    bike->motorInput = 1.0f;
    // The bike needs about 2.7 s for 120 m at 45 m/s. The loop ends at the first sound, and its
    // limit only stops a bike that makes none.
    for (int i = 0; i < 250 && played.empty(); ++i) Steps(1);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].volume, 1.0f);
    EXPECT_NEAR(played[0].point.z, 119.9f, 0.2f);        // on the wall's face
    EXPECT_LT(bike->transform()->position().z, 120.0f);  // and it did not go through
}

TEST_F(Animation, StandingStillInARaceIsTheOneLegPoseAndNothingBetweenTheBands) {
    BikeRaceLink::racing = [] { return true; };
    EXPECT_EQ(Choose(0), std::vector<std::string>{"OneLegControlAnim"});
    EXPECT_EQ(animator->speed, 1.0f);
    EXPECT_EQ(bike->PlayingAnim, "OneLegControlAnim");
    // 0.7 is a marker. It survives the call at 2.5, so Ride wrote nothing there, and it goes back
    // to 1.0 at standstill although no trigger fires.
    animator->speed = 0.7f;
    EXPECT_TRUE(Choose(2.5f).empty());  // between the bands: no change at all
    EXPECT_EQ(animator->speed, 0.7f);
    EXPECT_TRUE(Choose(0).empty());  // already playing: only the speed is set again
    EXPECT_EQ(animator->speed, 1.0f);

    BikeRaceLink::racing = nullptr;  // on the grid, paused...
    // Without this the empty result could come from the pose already playing instead of from the
    // missing race hook.
    bike->PlayingAnim.clear();
    EXPECT_TRUE(Choose(1).empty());
}

TEST_F(Animation, FirstMatchingRuleChoosesTheTriggerAndSpeed) {
    struct Case {
        float speed, direction, leanZ;
        const char* trigger;  // nullptr: none fired
        float animSpeed;
    };
    // The row at speed 6 matches both backwards and leaning, and backwards wins. A negative leanZ
    // is a lean to the right, and 0.05 is too small to count as one. Where no trigger is expected,
    // the last number is not checked.
    for (Case c : {Case{3.5f, 0, 0, "startfromzeroAnim", 1.0f}, Case{20, 0, 0, "driveloopanim", 0.5f},
                   Case{20, 0, -0.2f, "leanrightAnim", 0.3f}, Case{20, 0, 0.2f, "leanleftAnim", 0.3f},
                   Case{6, -1, 0.2f, "BackWardAnim", 1.0f}, Case{0, -1, 0.3f, nullptr, 0},
                   Case{4.5f, 0, 0, nullptr, 0}, Case{20, 0, 0.05f, "driveloopanim", 0.5f}}) {
        // A trigger that is already playing is not fired again, so the last choice must be
        // forgotten before the next case.
        bike->PlayingAnim.clear();
        std::vector<std::string> fired = Choose(c.speed, c.direction, c.leanZ);
        if (!c.trigger) {
            EXPECT_TRUE(fired.empty()) << c.speed;
            continue;
        }
        ASSERT_EQ(fired.size(), 1u) << c.trigger;
        EXPECT_EQ(fired[0], c.trigger);
        EXPECT_EQ(animator->speed, c.animSpeed) << c.trigger;
    }
}
