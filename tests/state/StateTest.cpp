/*
 * Exercises the saved player state: the currency balance, the first-run defaults, the graphics
 * level chosen for a device and the spelling of composed keys. StateTest points PlayerPrefs at a
 * store of its own, so its tests start without keys and leave nothing behind. The balance and the
 * count of quality applications are statics that outlive a test, which is why SetUp clears them.
 * The last two tests only compare returned values and need no fixture.
 */
#include <gtest/gtest.h>

#include "platform/prefs/PlayerPrefs.h"
#include "state/FirstRun.h"
#include "state/PlayerData.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;

namespace {

class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::SetStore(&store);
        PlayerData::currency = 0;
        FirstRun::graphicLevelApplications = 0;
    }
    // The store dies with the fixture, so PlayerPrefs has to let go of its pointer first.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
    kv::PrefStore store;  // memory only
};

}  // namespace

TEST_F(StateTest, CurrencyOperations) {
    // AddCurrency re-reads the store: 500 stored + 100 while memory holds 300 gives 600 in both.
    PlayerPrefs::SetInt(Keys::kCurrency, 500);
    PlayerData::currency = 300;
    PlayerData::AddCurrency(100);
    EXPECT_EQ(PlayerData::currency, 600);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kCurrency), 600);

    // DeductCurrency at 0 leaves 0 but still writes the key.
    store.DeleteAll();
    PlayerData::currency = 0;
    PlayerData::DeductCurrency(50);
    EXPECT_EQ(PlayerData::currency, 0);
    // HasKey matters here because GetInt also gives 0 for a key that was never written.
    ASSERT_TRUE(PlayerPrefs::HasKey(Keys::kCurrency));
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kCurrency), 0);

    // A balance of 1 or more is reduced without a lower bound and without re-reading the store.
    PlayerPrefs::SetInt(Keys::kCurrency, 9999);
    // Memory and store differ on purpose: 30 - 50 gives -20, while a deduction that re-read the
    // store would give 9949.
    PlayerData::currency = 30;
    PlayerData::DeductCurrency(50);
    EXPECT_EQ(PlayerData::currency, -20);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kCurrency), -20);

    // LoadCurrency keeps the memory value when the key is absent; GetCurrency reads it back.
    store.DeleteAll();
    PlayerData::currency = 77;
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 77);
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::kCurrency));
    PlayerPrefs::SetInt(Keys::kCurrency, 12);
    // Memory still holds 77, so getting 12 shows that the store wins as soon as the key exists.
    EXPECT_EQ(PlayerData::GetCurrency(), 12);
}

TEST_F(StateTest, FreshInstallDefaults) {
    // Level 0 is a valid result, so -1 stands for a callback that never ran.
    int applied = -1;
    FirstRun::WriteDefaults(DeviceInfo{4, "pixel", 4096}, [&](int level) { applied = level; });
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Tilt");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kAAmasterTiltSenstivity), "aa");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity), 0.01f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterTouchSenstivity), 0.3f);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kGraphicLevel, -1), 3);
    // The callback must receive the same level that was stored, 3 for this device with four cpus.
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevels), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey(Keys::kUnlockedLevelsBeach));
    // The default of -1 tells a stored 0 from a missing key; the beach and city counts start at a
    // real 0.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevelsBeach, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevelsCity, -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::kCurrency)) << "the balance reads 0 but nothing is written";
    EXPECT_EQ(PlayerData::currency, 0);
}

TEST_F(StateTest, DefaultsNeverOverwriteAndQualityIsAppliedOncePerRun) {
    PlayerPrefs::SetString(Keys::kMobileControlType, "Touch");
    PlayerPrefs::SetString(Keys::kAAmasterTiltSenstivity, "aa");
    PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, 0.7f);
    PlayerPrefs::SetInt(Keys::kGraphicLevel, 1);
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 6);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 2);
    int applications = 0;
    auto apply = [&](int level) {
        ++applications;
        // An eight-cpu device would get level 3 on a fresh store, so a 1 arriving here is the
        // saved choice being applied.
        EXPECT_EQ(level, 1);
    };
    FirstRun::WriteDefaults(DeviceInfo{8, "", 8000}, apply);
    // The keys are untouched by the second call, and the static count, already 1, keeps the
    // quality from being applied again.
    FirstRun::WriteDefaults(DeviceInfo{8, "", 8000}, apply);  // back to the menu after a race
    EXPECT_EQ(applications, 1);
    EXPECT_EQ(FirstRun::graphicLevelApplications, 1);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Touch");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity), 0.7f);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevels), 6);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevelsBeach), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::kUnlockedLevelsCity)) << "written only with an absent beach count";
}

TEST(GraphicLevel, FirstRunAndResetRules) {
    struct Case {
        int cpus;
        const char* model;
        int memoryMB;
        int firstRun;
        int reset;
    };
    // Without an override the level follows the cpus: 1, 2 and 3 give 0, 1 and 2, and the
    // eight-cpu rows give 3. The two rules part only on the "samsung SM-G" rows: the first run
    // gives 2 whatever the memory, while a reset gives 1 at 1001 MB but 3 at 1000 MB, so the limit
    // itself is not over it.
    const Case cases[] = {
        {8, "pixel 7", 8000, 3, 3},      {3, "pixel", 2000, 2, 2},        {2, "pixel", 2000, 1, 1},
        {1, "pixel", 2000, 0, 0},        {8, "samsung SM-G", 1001, 2, 1}, {8, "samsung SM-G", 1000, 2, 3},
        {2, "samsung SM-J", 2000, 1, 1},  // fewer than 3 cpus: no override
        {8, "Samsung SM-G", 4000, 3, 3},  // the match is case-sensitive
        {3, "samsung", 512, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " cpus " + std::to_string(c.cpus));
        DeviceInfo d{c.cpus, c.model, c.memoryMB};
        EXPECT_EQ(FirstRun::FirstRunGraphicLevel(d), c.firstRun);
        EXPECT_EQ(FirstRun::ResetGraphicLevel(d), c.reset);
    }
}

TEST(PrefKeys, ComposedKeysHaveNoSeparator) {
    // Saved values are found by these exact strings, so a change in spelling would make existing
    // saves read as absent.
    EXPECT_EQ(Keys::ShowHelpHand(3), "showHelpHand3");
    EXPECT_EQ(Keys::BestTime("KorvaneGame-1"), "BestTimeKorvaneGame-1");
    EXPECT_EQ(Keys::BestTimeFloat("KorvaneGame-1"), "BestTimeFloatKorvaneGame-1");
    // The underscore comes from the second argument; the key itself joins its parts directly.
    EXPECT_EQ(Keys::BodyColor("2", "Sportbike_3"), "BodyColor2Sportbike_3");
    // Here the number leads, and the underscore belongs to the key's fixed text, as it does in the
    // sportbike key below.
    EXPECT_EQ(Keys::NitroClose(12), "12_NitroClose");
    EXPECT_EQ(Keys::Levelss(0), "levelss0");
    EXPECT_EQ(Keys::OrginalunlockedSportbike(12), "OrginalunlockedSportbike_12");
}
