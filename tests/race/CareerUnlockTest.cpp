// The career's progression on a podium: the newest level of a theme opens the next, the fifth
// open level opens the next theme, and no counter passes the career's 20 levels.
#include <gtest/gtest.h>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "race/CareerUnlock.h"

namespace {

// PlayerPrefs works on a store set globally, here the fixture's own. The destructor body runs
// before members are destroyed, so the pointer is cleared while prefs still exists.
class CareerUnlockTest : public ::testing::Test {
protected:
    kv::PrefStore prefs;
    CareerUnlockTest() { kv::PlayerPrefs::SetStore(&prefs); }
    ~CareerUnlockTest() override { kv::PlayerPrefs::SetStore(nullptr); }
};

TEST_F(CareerUnlockTest, APodiumOnTheNewestLevelOpensTheNextAndTheFifthOpensTheNextTheme) {
    struct Case {
        const char* what;
        int mode, level;
        int stadium, beach, city;  // counters before (-1: absent)
        int stadiumAfter, beachAfter, cityAfter;
        bool themeOpened;
    };
    // A counter moves only when the level ridden equals it, so 2 of 7 does nothing. Going from 4
    // to 5 opens the next theme at level 1, and a later step such as 8 to 9 leaves that theme's 3
    // alone. Modes 1, 2 and 3 are stadium, beach and city.
    const Case cases[] = {
        {"stadium 4 of 4 opens beach", 1, 4, 4, -1, -1, 5, 1, 0, true},
        {"stadium 2 of 7 changes nothing", 1, 2, 7, -1, -1, 7, 0, 0, false},
        {"stadium 8 of 8 with beach open", 1, 8, 8, 3, -1, 9, 3, 0, false},
        {"stadium 1 on a fresh install", 1, 1, -1, -1, -1, 2, 0, 0, false},
        {"beach 4 of 4 opens city", 2, 4, 20, 4, 0, 20, 5, 1, true},
        {"city 7 of 7 opens nothing more", 3, 7, 20, 20, 7, 20, 20, 8, false},
        {"stadium 20 of 20 stays at 20", 1, 20, 20, 1, -1, 20, 1, 0, false},
        {"a stored 25 reads as 20", 1, 20, 25, 1, -1, 25, 1, 0, false},
        {"city 20 of 20 stays at 20", 3, 20, 20, 20, 20, 20, 20, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty store, so a counter given as -1 is truly absent and not
        // left over from the row before.
        prefs.DeleteAll();
        if (c.stadium >= 0) kv::PlayerPrefs::SetInt("UnlockedLevels", c.stadium);
        if (c.beach >= 0) kv::PlayerPrefs::SetInt("UnlockedLevels_beach", c.beach);
        if (c.city >= 0) kv::PlayerPrefs::SetInt("UnlockedLevels_city", c.city);
        EXPECT_EQ(CareerUnlock::AdvanceOnPodium(c.mode, c.level), c.themeOpened);
        // An absent stadium counter reads 1 and the others 0, so a fresh install has just the
        // first stadium level open, and a podium there gives 2.
        EXPECT_EQ(kv::PlayerPrefs::GetInt("UnlockedLevels", 1), c.stadiumAfter);
        EXPECT_EQ(kv::PlayerPrefs::GetInt("UnlockedLevels_beach", 0), c.beachAfter);
        EXPECT_EQ(kv::PlayerPrefs::GetInt("UnlockedLevels_city", 0), c.cityAfter);
        // The stored 25 is not rewritten; the limit is applied when Unlocked reads it.
        EXPECT_LE(CareerUnlock::Unlocked(c.mode), CareerUnlock::kLevelsPerTheme);
    }
}

}  // namespace
