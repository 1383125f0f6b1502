// How tweens end: destroyed targets, scene switches, inactive objects, stops from inside callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "TweenTestSupport.h"

namespace kvtest {
namespace {

using kv::EaseType;
using kv::GameObject;
using kv::Tween;
using kv::TweenArgs;

// Checks what ends, pauses or spares a tween by stepping a world frame by frame and watching
// values, callbacks and Tween::Count. The shared fixture supplies the world, the target box,
// Frames to advance time and RecordValue to log a value tween. Tweens move only while a test runs
// frames, so the expected counts are exact. They rest on 60 frames to the second and on a tween
// lasting one second unless Time says otherwise.
TEST_F(TweenTest, TweensOfADestroyedObjectAreDroppedSilently) {
    std::vector<float> values;
    int completed = 0;
    Tween::MoveTo(box, {1.0f, 1.0f, 1.0f}, TweenArgs().OnComplete([&] { ++completed; }));
    RecordValue(0.0f, 1.0f, TweenArgs().OnComplete([&] { ++completed; }), values);
    auto* swatchHolder = GameObject::Create("Holder");
    auto* swatch = swatchHolder->AddComponent<Swatch>();
    // Two seconds are 120 frames and the test runs only 91, so this tween can vanish only because
    // its component was destroyed.
    Tween::ColorTo(swatch, kv::Color::red, TweenArgs().Time(2.0f));
    Frames(10);
    EXPECT_EQ(Tween::Count(), 3);

    kv::Destroy(box);
    kv::Destroy(swatch);  // the component only: its object lives on
    Frames(1);            // destroys happen at the end of this frame
    // Taken after the frame that carries out the destroys, since the value tween may still step
    // during it.
    size_t seen = values.size();
    // Takes the one-second tweens well past their normal end, where a completion would have shown.
    Frames(80);
    EXPECT_EQ(values.size(), seen);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tween::Count(), 0);
    EXPECT_TRUE(swatchHolder->GetComponent<Swatch>() == nullptr);
}

TEST_F(TweenTest, StopLeavesTheValueWhereItIsAndSkipsCompletion) {
    int completed = 0;
    auto h = Tween::MoveTo(box, {6.0f, 0.0f, 0.0f}, TweenArgs().Ease(EaseType::linear).Name("slide"));
    Tween::ScaleTo(box, {2.0f, 2.0f, 2.0f}, TweenArgs().OnComplete([&] { ++completed; }));
    auto other = GameObject::Create("Other");
    Tween::MoveTo(other, {1.0f, 0.0f, 0.0f}, TweenArgs().Name("slide"));
    Frames(30);
    EXPECT_TRUE(Tween::IsRunning(h));

    // The name is matched across objects: both slides stop, on the box and on the other object,
    // and only the scale tween is left.
    Tween::StopByName("slide");
    EXPECT_FALSE(Tween::IsRunning(h));
    EXPECT_EQ(Tween::Count(), 1);
    float x = box->transform()->position().x;
    // Stopping by object takes the remaining scale tween, whose completion callback must not run
    // either.
    Tween::Stop(box);
    Frames(60);
    EXPECT_EQ(box->transform()->position().x, x);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, CallbacksMayStopTheirOwnTweenAndOthers) {
    std::vector<float> mine, victim;
    int completed = 0;
    kv::TweenHandle self, other;
    other = RecordValue(0.0f, 1.0f, TweenArgs(), victim);
    TweenArgs args = TweenArgs().OnComplete([&] { ++completed; });
    // The callback holds self by reference because the handle is only assigned once ValueTo
    // returns, after this function has been stored.
    args.onUpdate = [&](float v) {
        mine.push_back(v);
        if (mine.size() == 2) Tween::Stop(other);  // a tween stepped earlier in the same frame
        if (mine.size() == 3) Tween::Stop(self);
    };
    self = Tween::ValueTo(box, 0.0f, 1.0f, args);
    Frames(60);
    EXPECT_EQ(mine.size(), 3u);
    // The victim was started first and so steps first: it has already taken its second step when
    // the other tween stops it in that frame.
    EXPECT_EQ(victim.size(), 2u);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, CallbacksMayDestroyTheTargetMidUpdate) {
    int updates = 0;
    Tween::MoveTo(box, {1.0f, 0.0f, 0.0f}, TweenArgs().OnUpdate([&] {
        // Removes the target in the middle of the tween's own step, without waiting for the end of
        // the frame, so the fifth update must be the last.
        if (++updates == 5) kv::DestroyImmediate(box);
    }));
    Frames(60);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(Tween::Count(), 0);
}

// The fill hint: a first tween fills, and its completion starts the drain after a delay.
TEST_F(TweenTest, CompletionMayStartTheNextTween) {
    std::vector<std::pair<int, float>> fill;  // frame, value
    int frame = 0;
    bool hidden = false;
    auto record = [&](float v) { fill.emplace_back(frame, v); };
    // Only a description until ValueTo receives it. The completion of the first tween refers to
    // it, so it has to stay alive until the fill is done.
    TweenArgs drain = TweenArgs().Delay(1.0f).Time(0.5f).OnUpdate(record).OnComplete([&] { hidden = true; });
    TweenArgs first =
        TweenArgs().Time(0.5f).OnUpdate(record).OnComplete([&] { Tween::ValueTo(box, 0.92f, 0.0f, drain); });
    Tween::ValueTo(box, 0.1f, 1.0f, first);
    // The loop variable is the one that record reads, so each value is stamped with its frame.
    // Counting from 1 makes frame 30 the 0.5 s mark.
    for (frame = 1; frame <= 130; ++frame) world.Frame(kFrame);

    ASSERT_EQ(fill.size(), 61u);  // 30 to fill, 31 to drain (one at the drain's start)
    EXPECT_EQ(fill[29], std::make_pair(30, 1.0f));
    // The fill ends in frame 30, the delay adds 60 frames, and the drain's 30 steps then run to
    // frame 120.
    EXPECT_EQ(fill[30].first, 90);  // filled at 0.5 s, drains from 1.5 s
    EXPECT_NEAR(fill[30].second, 0.92f, 1e-4f);
    EXPECT_EQ(fill[60], std::make_pair(120, 0.0f));  // gone at 2.0 s
    EXPECT_TRUE(hidden);
}

TEST_F(TweenTest, TweensOfInactiveObjectsWait) {
    box->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    Tween::MoveTo(box, {6.0f, 0.0f, 0.0f}, TweenArgs().Ease(EaseType::linear));
    Frames(15);
    box->SetActive(false);
    // Long enough to finish the tween if it were still running; instead it keeps the 1.5 it
    // reached after 15 of 60 frames.
    Frames(100);
    EXPECT_NEAR(box->transform()->position().x, 1.5f, 1e-4f);
    box->SetActive(true);
    // 15 + 44 = 59 active frames, one short of the end, so the next frame must land exactly on 6.
    Frames(44);
    EXPECT_LT(box->transform()->position().x, 6.0f);
    Frames(1);
    EXPECT_EQ(box->transform()->position().x, 6.0f);
}

TEST_F(TweenTest, SceneUnloadDropsItsTweensAndKeepsThoseOfPersistentObjects) {
    int sceneCompleted = 0, keptCompleted = 0;
    world.RegisterScene("Menu", 0, [&](kv::Scene&) {
        GameObject* panel = GameObject::Create("Panel");
        Tween::ScaleTo(panel, {2.0f, 2.0f, 2.0f}, TweenArgs().OnComplete([&] { ++sceneCompleted; }));
        // This tween has no target that could be destroyed, so it must be dropped because it was
        // started while the scene was being built.
        Tween::ValueTo(nullptr, 0.0f, 1.0f, TweenArgs().OnComplete([&] { ++sceneCompleted; }));
    });
    world.RegisterScene("Race", 1, nullptr);
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    GameObject* music = GameObject::Create("Music");
    kv::DontDestroyOnLoad(music);
    Tween::MoveTo(music, {1.0f, 0.0f, 0.0f}, TweenArgs().OnComplete([&] { ++keptCompleted; }));
    Frames(10);
    EXPECT_EQ(Tween::Count(), 3);

    ASSERT_TRUE(world.LoadSceneNow("Race"));
    // No frame has run since the load, so the old scene's two tweens are gone as soon as
    // LoadSceneNow returns.
    EXPECT_EQ(Tween::Count(), 1);
    // With the 10 frames before the switch this makes 70, enough for the kept tween to finish, and
    // to do so once.
    Frames(60);
    EXPECT_EQ(sceneCompleted, 0);
    EXPECT_EQ(keptCompleted, 1);
}

}  // namespace
}  // namespace kvtest
