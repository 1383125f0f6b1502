// The decorations' rules that players see: the help hand's one showing, the lock's frames, the
// background scroll and the nitro hint of level 1.
#include <gtest/gtest.h>

#include <optional>

#include "decor/BackGroundManager.h"
#include "decor/HelpHand.h"
#include "decor/LockBreakAnim.h"
#include "decor/NiroChecker.h"
#include "decor/RotateObject.h"
#include "decor/env.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSettings.h"
#include "race/RaceSceneLinks.h"

namespace {

// Exercises single decoration behaviours in a bare engine world, with no scene loaded. The fixture
// builds a new world and empties the preferences for each test, so whatever a behaviour stores
// starts absent. Most tests configure a behaviour on an inactive object and then activate it,
// because waking already acts on the fields. They then read the result at once or after stepping
// fixed 1/60 s frames.
constexpr float kFrame = 1.0f / 60.0f;  // s

class Decor : public ::testing::Test {
protected:
    // Optional so that the world can be built after the links are reset and destroyed before they
    // are reset again.
    std::optional<kv::World> world;
    Decor() {
        CareerLink::Reset();
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
        kv::PlayerPrefs::DeleteAll();
    }
    // The world goes first, so objects being torn down still find the links their test set. The
    // reset then keeps a level function set here from reaching the next test.
    ~Decor() override {
        world.reset();
        CareerLink::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    // An inactive object to configure before its behaviour wakes.
    kv::GameObject* Inactive(const char* name) {
        kv::GameObject* go = kv::GameObject::Create(name);
        go->SetActive(false);
        return go;
    }
};

TEST_F(Decor, TheHelpHandShowsOnTheFirstVisitOnlyAndNeedsAHand) {
    // Each visit builds new objects with the same tutorialNum, so only the stored preference links
    // one visit to the next. The result is read straight after activation, without a frame in
    // between.
    auto visit = [this](bool withHand) {
        kv::GameObject* overlay = kv::GameObject::Create("BlackImage");
        overlay->SetActive(false);
        kv::GameObject* go = Inactive("HelpHand");
        kv::GameObject* hand = withHand ? kv::GameObject::Create("Hand", go->transform()) : nullptr;
        if (hand) hand->SetActive(false);
        auto* help = go->AddComponent<HelpHand>();
        help->tutorialNum = 2;
        help->BlackImage = overlay;
        go->SetActive(true);
        return std::pair{hand ? hand->activeSelf() : false, overlay->activeSelf()};
    };
    // The visit without a hand has to come first: had it written the key, the visit with a hand
    // below would show nothing.
    EXPECT_EQ(visit(false), std::pair(false, false)) << "no hand: nothing shown";
    EXPECT_FALSE(kv::PlayerPrefs::HasKey("showHelpHand2")) << "and the first visit is not used up";
    EXPECT_EQ(visit(true), std::pair(true, true));
    EXPECT_EQ(kv::PlayerPrefs::GetInt("showHelpHand2"), 1);
    EXPECT_EQ(visit(true), std::pair(false, false)) << "never again";
}

TEST_F(Decor, TheLockPlaysItsFramesOnceAndRestsOnTheBrokenLock) {
    kv::GameObject* go = Inactive("Lock");
    auto* image = go->AddComponent<kv::Image>();
    image->sprite = "lock";
    auto* anim = go->AddComponent<LockBreakAnim>();
    anim->thisImg = image;
    anim->brakeSprite = {"14", "15", "16"};
    // 0.1 s is six frames a picture: frame 2 falls in the first, frame 11 in the second, and frame
    // 71 is long past the last.
    anim->animspeed = 0.1f;
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(image->sprite, "14");
    Frames(9);
    EXPECT_EQ(image->sprite, "15");
    Frames(60);
    EXPECT_EQ(image->sprite, "16") << "it rests on the broken lock";
    // Switching off and on starts the behaviour again with "16" already on the image; a replay
    // would show "14" or "15" three frames later.
    go->SetActive(false);
    go->SetActive(true);
    Frames(3);
    EXPECT_EQ(image->sprite, "16") << "an already broken lock shows no frame change";
}

TEST_F(Decor, ALockWithoutFramesOrTimeStillLetsTheFramesRun) {
    for (std::vector<std::string> frames : {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
        SCOPED_TRACE(frames.size());
        kv::GameObject* go = Inactive("Lock");
        auto* image = go->AddComponent<kv::Image>();
        auto* anim = go->AddComponent<LockBreakAnim>();
        anim->thisImg = image;
        anim->brakeSprite = frames;
        anim->animspeed = 0.0f;  // a loop without "16" and no wait between frames
        go->SetActive(true);
        Frames(5);  // returns: the routine yields every pass
        EXPECT_EQ(image->sprite, frames.empty() ? "" : "b");
        kv::Destroy(go);
        Frames(1);
    }
}

TEST_F(Decor, TheBackgroundScrollsWithTheClockAndItsOffsetWraps) {
    kv::GameObject* go = kv::GameObject::Create("Background");
    auto* bg = go->AddComponent<BackGroundManager>();
    bg->rend = std::make_shared<kv::Material>();
    bg->scrollSpeed = 0.5f;
    // The expected offset is time times speed, modulo 1. At 1.5 s that is 0.75, not yet wrapped;
    // at 3 s it is 1.5, which wraps to 0.5.
    Frames(90);  // 1.5 s: 0.75 units
    EXPECT_NEAR(bg->offset, std::fmod(kv::Time::time() * 0.5f, 1.0f), 1e-4f);
    EXPECT_NEAR(bg->rend->mainTextureOffset().x, bg->offset, 1e-6f);
    Frames(90);  // past one whole repeat
    EXPECT_GE(bg->offset, 0.0f);
    EXPECT_LT(bg->offset, 1.0f);
    EXPECT_NEAR(bg->offset, std::fmod(kv::Time::time() * 0.5f, 1.0f), 1e-4f);
}

TEST_F(Decor, TheNitroHintStaysOnlyInLevelOne) {
    for (int level : {1, 2, 7}) {
        SCOPED_TRACE(level);
        // Set before the component is added: the object is already active, so the check runs on
        // adding and the result is read without stepping a frame.
        CareerLink::currentLevel = [level] { return level; };
        kv::GameObject* go = kv::GameObject::Create("NitroHint");
        go->AddComponent<NiroChecker>();
        EXPECT_EQ(go->activeSelf(), level == 1);
    }
}

}  // namespace

namespace {

TEST_F(Decor, TheSkyAlternatesNightThenDayAndAnOddSwitchIsOff) {
    auto night = std::make_shared<kv::Material>(), day = std::make_shared<kv::Material>();
    auto start = [&](int i) {
        kv::GameObject* go = Inactive("Sky");
        auto* sky = go->AddComponent<env>();
        sky->NightSkyBox = {night};
        sky->DaySkyBox = {day};
        sky->i = i;
        // Cleared before each start, so a null result means that the behaviour left the sky alone.
        kv::RenderSettings::SetSkybox(nullptr);
        go->SetActive(true);
        return kv::RenderSettings::skybox();
    };
    // The stored number carries the turn: absent gives night and stores 1, 1 gives day and stores
    // 2, and 2 gives night again. The start with i = 3 leaves the 2 untouched, so night still
    // follows it.
    EXPECT_EQ(start(0), night) << "a fresh installation starts at night";
    EXPECT_EQ(kv::PlayerPrefs::GetInt("Skybox"), 1);
    EXPECT_EQ(start(0), day);
    EXPECT_EQ(kv::PlayerPrefs::GetInt("Skybox"), 2);
    EXPECT_EQ(start(3), nullptr) << "odd i: the scene's own sky";
    EXPECT_EQ(kv::PlayerPrefs::GetInt("Skybox"), 2);
    EXPECT_EQ(start(0), night);
}

TEST_F(Decor, TheSpinWaitsItsDelayThenEasesTowardsItsTarget) {
    kv::GameObject* go = Inactive("Light");
    auto* spin = go->AddComponent<RotateObject>();
    spin->RotateOffset = {0, 90, 0};
    // Half a second is 30 frames, so frame 20 is still waiting and frame 40 is about ten frames
    // into the spin.
    spin->m_delay = 0.5f;
    go->SetActive(true);
    Frames(20);
    EXPECT_FALSE(spin->MakeRun);
    EXPECT_FLOAT_EQ(go->transform()->eulerAngles().y, 0.0f);
    Frames(20);
    ASSERT_TRUE(spin->MakeRun);
    EXPECT_GT(spin->RotateMulti.y, 0.0f);
    EXPECT_LT(spin->RotateMulti.y, 90.0f * 0.4f) << "slowly at first";
    Frames(600);
    EXPECT_NEAR(spin->RotateMulti.y, 90.0f, 0.5f) << "approaching 90 degrees a frame";
}

}  // namespace
