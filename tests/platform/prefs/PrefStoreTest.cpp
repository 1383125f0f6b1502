// In-memory behaviour of the store and the game-side facade.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefTestSupport.h"

namespace kv {
namespace {

// A store built without a folder works in memory only. Fallbacks such as -7 differ from the
// built-in 0 or empty text, which shows that the caller's default is really passed through.
TEST(PrefStoreTest, MissingKeysAndWrongTypesReadAsTheDefault) {
    PrefStore store;
    store.SetInt("Currency", 500);
    store.SetFloat("MasterVolume", 0.75f);
    store.SetString("MobileControlType", "Tilt");

    EXPECT_EQ(store.GetInt("Missing"), 0);
    EXPECT_EQ(store.GetFloat("Missing"), 0.0f);
    EXPECT_EQ(store.GetString("Missing"), "");
    EXPECT_EQ(store.GetInt("Missing", -7), -7);
    EXPECT_EQ(store.GetFloat("Missing", 0.01f), 0.01f);
    EXPECT_EQ(store.GetString("Missing", "aa"), "aa");

    // Keys are exact: case and spelling matter.
    EXPECT_EQ(store.GetInt("currency", 1), 1);
    EXPECT_FALSE(store.HasKey("Currency "));

    // A key read under another type behaves as missing for that read, and is left alone.
    EXPECT_EQ(store.GetInt("MasterVolume", 3), 3);
    EXPECT_EQ(store.GetString("Currency", "x"), "x");
    EXPECT_EQ(store.GetFloat("MobileControlType", 2.5f), 2.5f);
    EXPECT_EQ(store.GetFloat("MasterVolume"), 0.75f);
    EXPECT_EQ(store.GetInt("Currency"), 500);
}

// A key has a single slot holding one value and its type. Setting another type discards the old
// value, so the int 3 cannot be read back once "three" is stored, and Keys lists "k" once.
TEST(PrefStoreTest, SettingAnotherTypeReplacesValueAndType) {
    PrefStore store;
    EXPECT_EQ(store.TypeOf("k"), std::nullopt);
    store.SetInt("k", 3);
    EXPECT_EQ(store.TypeOf("k"), PrefType::Int);
    store.SetString("k", "three");
    EXPECT_EQ(store.TypeOf("k"), PrefType::String);
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "three");
    store.SetFloat("k", 3.0f);
    EXPECT_EQ(store.TypeOf("k"), PrefType::Float);
    EXPECT_EQ(store.GetString("k", "gone"), "gone");
    EXPECT_EQ(store.GetFloat("k"), 3.0f);
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"k"});
}

TEST(PrefStoreTest, KeysAreSortedAndDeleteRemovesThem) {
    PrefStore store;
    for (const char* key : {"levelss1", "Currency", "BestTimeKorvaneGame-1", "levelss0", "a"})
        store.SetInt(key, 1);
    // The order is by character code, where capitals come before small letters: "Currency" sorts
    // ahead of "a".
    EXPECT_EQ(store.Keys(),
              (std::vector<std::string>{"BestTimeKorvaneGame-1", "Currency", "a", "levelss0", "levelss1"}));
    store.DeleteKey("Currency");
    // Deleting an absent key does nothing, so five keys minus "Currency" leaves four.
    store.DeleteKey("not there");
    EXPECT_FALSE(store.HasKey("Currency"));
    EXPECT_EQ(store.Keys().size(), 4u);
    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_FALSE(store.HasKey("a"));
}

// Each step runs on a store that was clean before it; expectDirty says whether it counts as a change.
TEST(PrefStoreTest, OnlyRealChangesMakeTheStoreDirty) {
    // The steps share one store and build on each other: "same int" is only unchanged because "new
    // int" stored 1 just before. Moving or removing a step can change what the later ones should
    // expect.
    struct Step {
        const char* what;
        std::function<void(PrefStore&)> run;
        bool expectDirty;
    };
    // These values rule out a plain == as the test for change. NaN is unequal to itself, so
    // storing it again would look like a change, while -0.0 equals 0.0, so replacing one by the
    // other would be missed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Step> steps = {
        {"new int", [](PrefStore& s) { s.SetInt("i", 1); }, true},
        {"same int", [](PrefStore& s) { s.SetInt("i", 1); }, false},
        {"other int", [](PrefStore& s) { s.SetInt("i", 2); }, true},
        {"same number as float", [](PrefStore& s) { s.SetFloat("i", 2.0f); }, true},
        {"same float", [](PrefStore& s) { s.SetFloat("i", 2.0f); }, false},
        {"zero", [](PrefStore& s) { s.SetFloat("f", 0.0f); }, true},
        {"minus zero over zero", [](PrefStore& s) { s.SetFloat("f", -0.0f); }, true},
        {"nan", [nan](PrefStore& s) { s.SetFloat("f", nan); }, true},
        {"same nan", [nan](PrefStore& s) { s.SetFloat("f", nan); }, false},
        {"text", [](PrefStore& s) { s.SetString("s", "Tilt"); }, true},
        {"same text", [](PrefStore& s) { s.SetString("s", std::string("Tilt")); }, false},
        {"delete missing", [](PrefStore& s) { s.DeleteKey("none"); }, false},
        {"delete", [](PrefStore& s) { s.DeleteKey("s"); }, true},
        {"delete all", [](PrefStore& s) { s.DeleteAll(); }, true},
        {"delete all when empty", [](PrefStore& s) { s.DeleteAll(); }, false},
    };
    PrefStore store;
    EXPECT_FALSE(store.IsDirty());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.run(store);
        EXPECT_EQ(store.IsDirty(), step.expectDirty);
        // Clears the flag for the next step, which works for a store without a folder too. Without
        // it, a step expecting false would still see the change made before it.
        EXPECT_TRUE(store.SaveIfDirty().ok);
        EXPECT_FALSE(store.IsDirty());
    }
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The facade is static and works on whichever store it was last given, so each test points it
    // at its own.
    void SetUp() override { PlayerPrefs::SetStore(&store); }
    // The facade keeps only a pointer, and the store is destroyed with the fixture. Resetting it
    // here keeps later calls from reaching a dead object.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // Must stay above store: members are built in declaration order and store needs the path.
    // Destruction runs the other way, so the folder is removed after the store is gone.
    test::TempDir dir;
    PrefStore store{dir.path()};
};

TEST_F(PlayerPrefsTest, WorksOnTheCurrentStoreAndSavesIt) {
    EXPECT_EQ(&PlayerPrefs::Store(), &store);
    PlayerPrefs::SetInt("Currency", 1200);
    PlayerPrefs::SetFloat("masterTiltSenstivity", 0.01f);
    PlayerPrefs::SetString("AAmasterTiltSenstivity", "aa");
    // Reading through both the store and the facade shows that they share the same data and that
    // the facade keeps no copy.
    EXPECT_EQ(store.GetInt("Currency"), 1200);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1200);
    EXPECT_EQ(PlayerPrefs::GetFloat("masterTiltSenstivity"), 0.01f);
    EXPECT_EQ(PlayerPrefs::GetString("AAmasterTiltSenstivity"), "aa");
    EXPECT_EQ(PlayerPrefs::GetInt("needhelp"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("MasterVolume", 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("MobileControlType"), "");
    EXPECT_TRUE(PlayerPrefs::HasKey("Currency"));

    EXPECT_TRUE(PlayerPrefs::SaveIfDirty().ok);
    EXPECT_FALSE(store.IsDirty());
    // A second store on the same folder sees only what reached the disk, so this checks the file
    // and not the memory of the first store.
    PrefStore reread(dir.path());
    ASSERT_TRUE(reread.Load().ok);
    EXPECT_EQ(reread.GetInt("Currency"), 1200);

    PlayerPrefs::DeleteKey("Currency");
    EXPECT_FALSE(store.HasKey("Currency"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(PlayerPrefs::Save().ok);
    // reread still holds Currency from its earlier load. Finding it empty now proves both that the
    // empty state was written and that Load drops old entries.
    ASSERT_TRUE(reread.Load().ok);
    EXPECT_TRUE(reread.Keys().empty());
}

TEST_F(PlayerPrefsTest, WithoutAStoreAMemoryOnlyStandInIsUsed) {
    PlayerPrefs::SetStore(nullptr);
    PrefStore& standIn = PlayerPrefs::Store();
    EXPECT_NE(&standIn, &store);
    EXPECT_FALSE(standIn.IsPersistent());
    PlayerPrefs::SetInt("Currency", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 5);
    // Saving succeeds although nothing can be written, so game code need not check whether a store
    // is set.
    EXPECT_TRUE(PlayerPrefs::Save().ok);
    EXPECT_FALSE(store.HasKey("Currency"));
    EXPECT_TRUE(test::FilesStartingWith(dir.path(), "prefs").empty());
    PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace kv
