// The settings panel: first-run defaults and the graphics level by device, the reset rules, and
// the widgets storing their values.
#include "menu/MenuRig.h"
#include "platform/render/QualitySettings.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;

namespace {

// Checks how start-up, the reset and the widgets keep the stored preferences, the quality level in
// force and the settings panel in step. Device facts and stored values go in before StartMenu,
// because start-up reads them to pick defaults and fill the widgets. Afterwards a test calls the
// menu or moves a widget and compares both sides.
class Settings : public menutest::MenuRig {
protected:
    void StartMenu() {
        // With fades off there is no opening fade to wait for; one frame is enough for start-up.
        Build([](MenuManager& m) { m.fadeOnStart = false; });
        Frames(1);
    }
};

TEST_F(Settings, FirstRunWritesTheDefaultsAndTheWidgetsShowThem) {
    // Must outlive StartMenu, which picks the graphics level from these facts: four cpus and a
    // model without "samsung" give level 3.
    DeviceInfoSource::Scoped device({4, "pixel 7", 8000});
    StartMenu();
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Tilt");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kAAmasterTiltSenstivity), "aa");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity), 0.01f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterTouchSenstivity), 0.3f);
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::kCurrency));
    EXPECT_FLOAT_EQ(menu->masterTiltSenstivity->value(), 0.01f);
    EXPECT_FLOAT_EQ(menu->masterTouchSenstivity->value(), 0.3f);
    EXPECT_TRUE(menu->mobileTiltSteer->isOn());
    EXPECT_FALSE(menu->mobileTouchSteer->isOn());
    EXPECT_FALSE(menu->mobileAutoAcceleration->isOn()) << "absent reads as off";
    EXPECT_EQ(menu->playerName->text(), "Rider") << "no stored name: the field keeps its text";
    // The fallback of -1 tells a missing key from a stored level 0.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kGraphicLevel, -1), 3);
    EXPECT_EQ(kv::QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(menu->graphicLevel->value(), 3);
}

TEST_F(Settings, GraphicsLevelByDeviceOnFirstRunAndAfterAReset) {
    struct Case {
        int cpus;
        const char* model;
        int memoryMB;
        int firstRun, reset;
    };
    // On the first run 1, 2 and 3 cpus give levels 0, 1 and 2, and 8 give 3, or 2 on a "samsung"
    // model; memory plays no part. A reset gives "samsung" models with more than 1000 MB level 1
    // and otherwise goes by cpus alone, so 1001 MB gives 1 while 1000 MB with 8 cpus gives 3. The
    // match is case-sensitive: "Samsung" counts as another make.
    const Case cases[] = {
        {8, "samsung SM-G991B", 3000, 2, 1},
        {8, "samsung SM-G991B", 1000, 2, 3},
        {3, "pixel 3a", 2000, 2, 2},
        {3, "samsung SM-A105", 1001, 2, 1},
        {2, "pixel", 4000, 1, 1},
        {1, "samsung SM-J1", 4000, 0, 1},
        {1, "pixel", 512, 0, 0},
        {8, "Samsung SM-G991B", 3000, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ", " + std::to_string(c.cpus) + " cpus, " +
                     std::to_string(c.memoryMB) + " MB");
        FreshInstall();
        DeviceInfoSource::Scoped device({c.cpus, c.model, c.memoryMB});
        StartMenu();
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kGraphicLevel, -1), c.firstRun);
        EXPECT_EQ(kv::QualitySettings::GetQualityLevel(), c.firstRun);
        // The reset works the level out afresh by its own rule instead of restoring the first-run
        // value, so the two columns can differ on one device.
        menu->ResetSettings();
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kGraphicLevel, -1), c.reset);
        EXPECT_EQ(kv::QualitySettings::GetQualityLevel(), c.reset);
        EXPECT_EQ(menu->graphicLevel->value(), c.reset);
    }
}

TEST_F(Settings, TheStoredLevelIsAppliedOncePerRun) {
    PlayerPrefs::SetInt(Keys::kGraphicLevel, 1);
    StartMenu();
    EXPECT_EQ(kv::QualitySettings::GetQualityLevel(), 1);
    // Makes the level in force differ from the stored 1, so a second start that applied the
    // preference again would be noticed.
    kv::QualitySettings::SetQualityLevel(2);
    Fresh();
    // Has to be set before start-up, which applies the stored level only when this count says the
    // run is new.
    MenuManager::Mcount = 1;  // the same run of the app, back from a race
    StartMenu();
    EXPECT_EQ(kv::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(menu->graphicLevel->value(), 2) << "the drop-down shows the level in force";
}

TEST_F(Settings, ResetLeavesAutoAccelerationAndTheNameAndSelectsTilt) {
    PlayerPrefs::SetString(Keys::kAutoAcceleration, "True");
    PlayerPrefs::SetString(Keys::kPlayerName, "Ace");
    PlayerPrefs::SetString(Keys::kMobileControlType, "Touch");
    // Marks the defaults as already written. Without it start-up would count as a first run and
    // replace the stored 0.5 with 0.01.
    PlayerPrefs::SetString(Keys::kAAmasterTiltSenstivity, "aa");
    PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, 0.5f);
    StartMenu();
    EXPECT_EQ(menu->playerName->text(), "Ace");
    EXPECT_TRUE(menu->mobileAutoAcceleration->isOn());
    EXPECT_TRUE(menu->mobileTouchSteer->isOn());
    EXPECT_FLOAT_EQ(menu->masterTiltSenstivity->value(), 0.5f);
    // Preferences and widgets must change together: the tilt value goes from 0.5 to 0.01 in both,
    // and the steering pair flips from touch to tilt.
    menu->ResetSettings();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterVolume), 0.75f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity), 0.01f);
    EXPECT_FLOAT_EQ(menu->masterTiltSenstivity->value(), 0.01f);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Tilt");
    EXPECT_TRUE(menu->mobileTiltSteer->isOn());
    EXPECT_FALSE(menu->mobileTouchSteer->isOn());
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kAutoAcceleration), "True");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kPlayerName), "Ace");
}

TEST_F(Settings, WidgetsStoreTheirValuesAtOnce) {
    StartMenu();
    // Setting a widget's value notifies its listener, which stores it; there is no separate save
    // step.
    menu->masterTouchSenstivity->SetValue(0.8f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterTouchSenstivity), 0.8f);
    menu->masterTiltSenstivity->SetValue(0.05f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity), 0.05f);
    menu->mobileAutoAcceleration->SetIsOn(true);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kAutoAcceleration), "True");
    menu->mobileAutoAcceleration->SetIsOn(false);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kAutoAcceleration), "False");
    menu->playerName->SimulateTyping("");
    EXPECT_TRUE(PlayerPrefs::HasKey(Keys::kPlayerName)) << "an empty name is stored too";
    // The fallback "x" would come back if the key were missing, so an empty result proves that the
    // empty name was stored.
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kPlayerName, "x"), "");
    // The drop-down does two things: it stores the level and puts it in force.
    menu->graphicLevel->SetValue(0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kGraphicLevel), 0);
    EXPECT_EQ(kv::QualitySettings::GetQualityLevel(), 0);
}

TEST_F(Settings, SteeringTogglesActAsAPairWhateverTheArgument) {
    StartMenu();
    // Passing false still selects touch. Were the argument obeyed, the first-run choice of tilt
    // would remain.
    menu->ToggleTouchControl(false);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Touch");
    EXPECT_TRUE(menu->mobileTouchSteer->isOn());
    EXPECT_FALSE(menu->mobileTiltSteer->isOn());
    menu->ToggleTiltControl(false);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Tilt");
    EXPECT_TRUE(menu->mobileTiltSteer->isOn());
    EXPECT_FALSE(menu->mobileTouchSteer->isOn());
}

TEST(DeviceFacts, TheSystemsUnlessATestPutsItsOwnInPlace) {
    // A copy, so it keeps the real values while the fake is in place.
    const DeviceInfo system = DeviceInfoSource::Get();
    // Only lower bounds are checked, since the real values depend on the machine running the test.
    EXPECT_GE(system.processorCount, 1);
    EXPECT_GT(system.systemMemoryMB, 0);
    EXPECT_FALSE(system.deviceModel.empty());
    {
        // The inner block ends the fake's lifetime, which puts the system's facts back for the
        // last check.
        DeviceInfoSource::Scoped fake({2, "samsung SM-X", 900});
        EXPECT_EQ(DeviceInfoSource::Get().deviceModel, "samsung SM-X");
    }
    EXPECT_EQ(DeviceInfoSource::Get().processorCount, system.processorCount);
}

}  // namespace
