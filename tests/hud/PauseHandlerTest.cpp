// The race's pause panel: a fresh install's volume slider shows and keeps full volume, the
// steering toggles select without re-entering each other, a graphics level outside the presets is
// brought into them, and the reset writes the defaults.
#include <gtest/gtest.h>

#include <optional>

#include "menu/PauseHandler.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/QualitySettings.h"

namespace {

// Wires a PauseHandler to bare sliders, toggles and a dropdown in a headless world and checks what
// its calls leave in the preference store and on the widgets. The fixture's constructor installs
// the memory store before the world exists; Build then links the panel and runs one frame. After
// that a test acts on a widget or on the handler and reads both sides back. The store is reached
// through the static PlayerPrefs, so it has to stay installed until the world is gone.
constexpr float kFrame = 1.0f / 60.0f;

class PausePanel : public ::testing::Test {
protected:
    kv::PrefStore prefs;
    std::optional<kv::World> world;
    PauseHandler* pause = nullptr;
    int touchCalls = 0, tiltCalls = 0;

    PausePanel() {
        kv::PlayerPrefs::SetStore(&prefs);
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
    }
    // The world goes first, while the store is still installed, so a preference written during
    // shutdown still lands in `prefs`. Clearing the static `mee` keeps the next test from finding
    // a handler of a destroyed world.
    ~PausePanel() override {
        world.reset();
        PauseHandler::mee = nullptr;
        kv::PlayerPrefs::SetStore(nullptr);
    }
    template <class T>
    T* Widget(const char* name) {
        return kv::GameObject::Create(name)->AddComponent<T>();
    }
    void Build() {
        {
            // The scope closes before the first frame, so that frame already finds the widgets,
            // their ranges and the counting listeners in place.
            kv::World::BuildScope scope(*world);
            pause = kv::GameObject::Create("Pause")->AddComponent<PauseHandler>();
            pause->masterVolume = Widget<kv::Slider>("volume");
            pause->masterTouchSenstivity = Widget<kv::Slider>("touch");
            pause->masterTiltSenstivity = Widget<kv::Slider>("tilt");
            for (kv::Slider* s : {pause->masterVolume.get(), pause->masterTouchSenstivity.get(),
                                  pause->masterTiltSenstivity.get()}) {
                s->SetMinValue(0.0f);
                s->SetMaxValue(1.0f);
            }
            pause->mobileTouchSteer = Widget<kv::Toggle>("touchToggle");
            pause->mobileTiltSteer = Widget<kv::Toggle>("tiltToggle");
            pause->graphicLevel = Widget<kv::Dropdown>("graphics");
            // The counters see only changes that notify, which is how a test tells a tap from a
            // toggle set silently by the handler.
            pause->mobileTouchSteer->onValueChanged.AddListener([this](bool) { ++touchCalls; });
            pause->mobileTiltSteer->onValueChanged.AddListener([this](bool) { ++tiltCalls; });
        }
        world->Frame(kFrame);
    }
};

TEST_F(PausePanel, AFreshInstallKeepsFullVolume) {
    Build();
    EXPECT_FLOAT_EQ(pause->masterVolume->value(), 1.0f);
    // The fallback of -1 separates a key that was never written from a stored 0.
    EXPECT_FLOAT_EQ(kv::PlayerPrefs::GetFloat("MasterVolume", -1.0f), 1.0f) << "never a silent 0";
    pause->masterVolume->SetValue(0.4f);
    EXPECT_FLOAT_EQ(kv::PlayerPrefs::GetFloat("MasterVolume"), 0.4f);
}

TEST_F(PausePanel, TheSteeringTogglesSelectWithoutFiringEachOther) {
    Build();
    pause->mobileTouchSteer->SetIsOn(true);  // the player taps touch
    EXPECT_EQ(kv::PlayerPrefs::GetString("MobileControlType"), "Touch");
    EXPECT_TRUE(pause->mobileTouchSteer->isOn());
    EXPECT_FALSE(pause->mobileTiltSteer->isOn());
    EXPECT_EQ(tiltCalls, 0) << "the tilt toggle was set without notifying";
    pause->ToggleTiltControl(false);  // the argument is ignored
    EXPECT_EQ(kv::PlayerPrefs::GetString("MobileControlType"), "Tilt");
    EXPECT_TRUE(pause->mobileTiltSteer->isOn());
    EXPECT_EQ(touchCalls, 1) << "only the player's own tap";
    // Writing the key directly moves no toggle; CheckToggle has to bring the stored choice back to
    // the widgets.
    kv::PlayerPrefs::SetString("MobileControlType", "Touch");
    pause->CheckToggle();
    EXPECT_TRUE(pause->mobileTouchSteer->isOn());
    EXPECT_FALSE(pause->mobileTiltSteer->isOn());
}

TEST_F(PausePanel, AGraphicsLevelOutsideThePresetsIsClamped) {
    Build();
    const int last = kv::QualitySettings::levelCount() - 1;
    // One case lies below the range, one inside and one above. The middle one needs at least two
    // presets, since 1 must not exceed `last`.
    const std::pair<int, int> cases[] = {{-3, 0}, {1, 1}, {last + 5, last}};
    for (const auto& [asked, applied] : cases) {
        SCOPED_TRACE(asked);
        pause->SetGraphicsQuality(asked);
        EXPECT_EQ(kv::QualitySettings::GetQualityLevel(), applied);
        EXPECT_EQ(kv::PlayerPrefs::GetInt("GraphicLevel"), applied);
    }
}

TEST_F(PausePanel, ResetWritesTheDefaultsAndSelectsTilt) {
    Build();
    kv::PlayerPrefs::SetString("AutoAcceleration", "True");
    // Touch is selected first, so that tilt being on afterwards is a change the reset made.
    pause->ToggleTouchControl(true);
    pause->ResetSettings();
    EXPECT_FLOAT_EQ(kv::PlayerPrefs::GetFloat("MasterVolume"), 0.75f);
    EXPECT_FLOAT_EQ(pause->masterVolume->value(), 0.75f);
    EXPECT_FLOAT_EQ(kv::PlayerPrefs::GetFloat("masterTiltSenstivity"), 0.01f);
    EXPECT_FLOAT_EQ(kv::PlayerPrefs::GetFloat("masterTouchSenstivity"), 0.3f);
    EXPECT_EQ(kv::PlayerPrefs::GetString("MobileControlType"), "Tilt");
    EXPECT_TRUE(pause->mobileTiltSteer->isOn());
    EXPECT_EQ(kv::PlayerPrefs::GetString("AutoAcceleration"), "True") << "not reset";
}

}  // namespace
