// What tweens drive: axes, local space, rotations, colours, and which tween wins on one target.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/core/Log.h"

namespace kvtest {
namespace {

using kv::Color;
using kv::EaseType;
using kv::GameObject;
using kv::Tween;
using kv::TweenArgs;
using kv::TweenAxes;
using kv::Vector3;

// Euler angles read back in 0..360; this puts a heading near 0 next to 0.
float Signed(float degrees) {
    // 350 becomes -10, so a result just under 360 compares as close to 0. Exactly 180 stays
    // positive.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

// The tween may write only the axes it was given, in local space, because other code owns x and z
// of the same transform.
TEST_F(TweenTest, SingleAxisLocalMoveLeavesTheOtherAxesToOthers) {
    GameObject* child = GameObject::Create("Child", box->transform());
    // The parent is offset so that local and world space differ: taken as a world height, 1000
    // would give the child a local y of 950.
    box->transform()->SetPosition({100.0f, 50.0f, 0.0f});
    child->transform()->SetLocalPosition({3.0f, 4.0f, 5.0f});
    Tween::MoveFrom(child, {0.0f, 1000.0f, 0.0f}, TweenArgs().Axes(TweenAxes::y).Local());
    EXPECT_EQ(child->transform()->localPosition().y, 1000.0f);
    EXPECT_EQ(child->transform()->localPosition().x, 3.0f);
    Frames(30);
    // Halfway through, another writer changes x and passes the tweened y through unchanged. A
    // tween that wrote its whole start vector would put x back to 3 on the next frame.
    child->transform()->SetLocalPosition({-7.0f, child->transform()->localPosition().y, 5.0f});
    Frames(30);
    Vector3 p = child->transform()->localPosition();
    EXPECT_EQ(p.x, -7.0f);  // not pulled back by the y tween
    EXPECT_EQ(p.y, 4.0f);
    EXPECT_EQ(p.z, 5.0f);
}

// The parent's offset and scale make the world target differ from the local value that has to be
// stored.
TEST_F(TweenTest, WorldMoveOfAChildReachesTheWorldTarget) {
    GameObject* child = GameObject::Create("Child", box->transform());
    box->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    box->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    Tween::MoveTo(child, {0.0f, -0.74f, 0.0f}, TweenArgs().Axes(TweenAxes::y).Ease(EaseType::easeOutBack));
    Frames(60);
    EXPECT_NEAR(child->transform()->position().y, -0.74f, 1e-5f);
    EXPECT_NEAR(child->transform()->position().x, 10.0f, 1e-5f);
    // The parent sits at y 0 with scale 2, so a world height of -0.74 is stored as -0.74 / 2 =
    // -0.37.
    EXPECT_NEAR(child->transform()->localPosition().y, -0.37f, 1e-5f);
}

// A "to" rotation picks the nearer direction, while a "by" rotation keeps the full angle, even
// beyond one turn.
TEST_F(TweenTest, RotateToTurnsTheShortWayAndRotateByAddsWholeTurns) {
    box->transform()->SetEulerAngles({0.0f, 350.0f, 0.0f});
    Tween::RotateTo(box, {0.0f, 10.0f, 0.0f}, TweenArgs().Ease(EaseType::linear));
    Frames(30);
    EXPECT_NEAR(Signed(box->transform()->eulerAngles().y), 0.0f, 1e-2f);  // through 0, not back past 180
    Frames(30);
    EXPECT_NEAR(box->transform()->eulerAngles().y, 10.0f, 1e-3f);

    std::vector<float> headings;
    GameObject* wheel = GameObject::Create("Wheel");
    // 720 degrees over 60 frames is 12 per frame, so index 14, the 15th update, reads 15 * 12 =
    // 180. Taking the short way would give no turn at all.
    Tween::RotateBy(wheel, {0.0f, 0.0f, 720.0f}, TweenArgs().Ease(EaseType::linear).OnUpdate([&] {
        headings.push_back(wheel->transform()->eulerAngles().z);
    }));
    Frames(60);
    // An assertion that stops the test, since the lines below index into the vector.
    ASSERT_EQ(headings.size(), 60u);
    EXPECT_NEAR(headings[14], 180.0f, 1e-2f);  // a quarter of two turns
    EXPECT_NEAR(Signed(headings.back()), 0.0f, 1e-2f);
}

// The fade is given the object and finds the colour target on it; the next tween is given the
// component itself.
TEST_F(TweenTest, ColourTweensDriveTheTargetAndFadeTouchesOnlyAlpha) {
    auto* swatch = box->AddComponent<Swatch>();
    swatch->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    Tween::FadeTo(box, 0.0f, TweenArgs().Time(0.5f));
    Frames(15);
    EXPECT_GT(swatch->color.a, 0.0f);
    EXPECT_LT(swatch->color.a, 1.0f);
    Frames(15);
    EXPECT_EQ(swatch->color.a, 0.0f);
    EXPECT_EQ(swatch->color.g, 0.4f);

    // Starts from the colour the fade left behind: red runs from 0.2 to 1, so halfway is 0.6, and
    // alpha climbs from 0 to 0.25.
    Tween::ColorTo(swatch, Color(1.0f, 0.0f, 0.5f, 0.25f), TweenArgs().Ease(EaseType::linear));
    Frames(30);
    EXPECT_NEAR(swatch->color.r, 0.6f, 1e-4f);
    Frames(30);
    EXPECT_EQ(swatch->color.r, 1.0f);
    EXPECT_EQ(swatch->color.b, 0.5f);
    EXPECT_EQ(swatch->color.a, 0.25f);

    // This form writes to no component. It hands each colour to the callback, which refers to this
    // local, so the local must outlive the tween.
    Color seen;
    Tween::ColorTo(
        box, Color::black, Color::white, [&](const Color& c) { seen = c; }, TweenArgs().Time(0.5f));
    Frames(30);
    EXPECT_EQ(seen.r, 1.0f);
    EXPECT_EQ(seen.a, 1.0f);
}

// Tweens contend only within one kind, and the older one is stopped when the newer one begins, not
// when it is requested.
TEST_F(TweenTest, TheNewestTweenOfAKindWinsWhenItBegins) {
    box->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    Tween::MoveTo(box, {0.0f, 10.0f, 0.0f}, TweenArgs().Ease(EaseType::linear));
    Tween::ScaleTo(box, {3.0f, 3.0f, 3.0f}, TweenArgs().Time(3.0f));
    Tween::ScaleBy(box, {2.0f, 2.0f, 2.0f},
                   TweenArgs().Time(3.0f).Delay(0.25f));  // "by" does not contend with "to"
    Frames(30);
    // Requested at frame 30 with a 15 frame delay, so it begins at frame 45, while the first move
    // would run until frame 60.
    auto sink = Tween::MoveTo(box, {0.0f, -15.0f, 0.0f}, TweenArgs().Time(0.5f).Delay(0.25f));
    Frames(10);
    EXPECT_EQ(Tween::Count(), 4);  // the new one waits: the old move is still running
    Frames(5);
    EXPECT_EQ(Tween::Count(), 3);  // it began and stopped the old move
    Frames(30);
    EXPECT_EQ(box->transform()->position().y, -15.0f);
    EXPECT_FALSE(Tween::IsRunning(sink));
    // The new move ended at frame 75. Both scale tweens are left, as they need 180 and 195 frames.
    EXPECT_EQ(Tween::Count(), 2);
}

TEST_F(TweenTest, BadRequestsAreLoggedAndFallBack) {
    kv::Log::Capture log;
    EXPECT_FALSE(Tween::MoveTo(nullptr, Vector3::one));
    EXPECT_FALSE(Tween::FadeTo(box, 0.5f));  // nothing on it to colour
    EXPECT_EQ(log.Count(kv::LogLevel::Warning), 2);

    // An unknown name is logged and leaves the ease chosen before it in place.
    TweenArgs args = TweenArgs().EaseByName("easeOutBack").EaseByName("easeOutBackk");
    EXPECT_EQ(args.ease, EaseType::easeOutBack);
    EXPECT_TRUE(log.Contains("easeOutBackk"));

    std::vector<float> values;
    // A negative time and a NaN delay both act as zero, so the one update arrives inside this
    // call, before any frame runs.
    RecordValue(0.0f, 1.0f, TweenArgs{.time = -1.0f, .delay = std::nanf("")}, values);
    EXPECT_EQ(values, std::vector<float>{1.0f});  // no time to wait: done at once
    EXPECT_EQ(Tween::Count(), 0);
}

}  // namespace
}  // namespace kvtest

namespace {

// Uses no fixture, because TweenTest adds the tween system itself and would hide the adding on
// first use.
TEST(TweenFacade, AddsTheSystemOnFirstUseAndRefusesWithoutAWorld) {
    {
        kv::Log::Capture log;
        EXPECT_FALSE(kv::Tween::ValueTo(nullptr, 0.0f, 1.0f, {}));
        EXPECT_TRUE(log.Contains("no world"));
    }
    // Create is not told which world to use, so the world has to exist before the object.
    kv::World world;
    kv::GameObject* go = kv::GameObject::Create("Go");
    kv::Tween::MoveTo(go, {2.0f, 0.0f, 0.0f});
    // Nothing here added the system explicitly; the MoveTo call above did.
    ASSERT_NE(world.GetSubsystem<kv::TweenSystem>(), nullptr);
    world.RunFor(1.0f);
    EXPECT_EQ(go->transform()->position().x, 2.0f);
}

}  // namespace
