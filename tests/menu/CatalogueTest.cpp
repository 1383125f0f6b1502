// Loading the menu's catalogues: every broken file stops the start with one sentence naming the file
// and the entry; and the shipped data keeps the rules the game and its economy rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>

#include <nlohmann/json.hpp>

#include "menu/MenuCatalogues.h"
#include "platform/core/Assets.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Damages one data file at a time and checks the loader's error text, then checks the real data
// against itself. The Catalogue fixture copies the files into a temporary directory and points
// kv::Assets there, so a case can rewrite or delete them without touching KORVANE_DATA_DIR. Read
// and Write take a file through JSON, and LoadError runs the loader on the result and hands back
// its message. ShippedData loads the untouched directory before each of its tests. The asset
// directory is state shared by both fixtures, so Catalogue has to set it back when it is done.
class Catalogue : public ::testing::Test {
public:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        dir = fs::temp_directory_path() / ("korvane-catalogue-" + std::to_string(::getpid()));
        // Must come first: copy_file fails when the target exists, and this method also runs again
        // between cases, over files the last case damaged.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"bikes.json", "colors.json", "rims.json", "careers.json", "menu.json"})
            fs::copy_file(fs::path(KORVANE_DATA_DIR) / f, dir / f);
        kv::Assets::SetDirectory(dir);
    }
    // Resets the asset directory before deleting the folder, so it does not go on naming a
    // directory that is gone.
    void TearDown() override {
        kv::Assets::SetDirectory(KORVANE_DATA_DIR);
        fs::remove_all(dir);
    }
    json Read(const std::string& f) {
        std::ifstream in(dir / f);
        return json::parse(in);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader opens it.
    void Write(const std::string& f, const json& j) { std::ofstream(dir / f) << j.dump(1); }
    std::string LoadError() {
        MenuCatalogues c;
        std::string error;
        EXPECT_FALSE(LoadMenuCatalogues(c, &error));
        return error;
    }
    // Public, like Read and Write, because the damage lambdas reach them through a Catalogue&,
    // which C++ forbids for protected members when the calling class is derived from it.
    fs::path dir;
};

TEST_F(Catalogue, BrokenFilesNameTheFileAndTheEntry) {
    // `damage` spoils the fresh copies; each fragment in `said` must occur somewhere in the
    // message, in no set order.
    struct Case {
        const char* name;
        std::function<void(Catalogue&)> damage;
        std::vector<std::string> said;
    };
    // The edits use indexes from 0 while the messages count from 1, so ["city"][3] has to be
    // reported as level 4.
    const Case cases[] = {
        {"missing", [](Catalogue& t) { fs::remove(t.dir / "rims.json"); }, {"rims.json", "is missing"}},
        {"malformed",
         [](Catalogue& t) { std::ofstream(t.dir / "careers.json") << "{ \"stadium\": ["; },
         {"careers.json", "not valid JSON"}},
        {"17 bikes",
         [](Catalogue& t) {
             json j = t.Read("bikes.json");
             j["bikes"].erase(j["bikes"].begin() + 4);
             t.Write("bikes.json", j);
         },
         {"bikes.json", "has 17 bikes instead of 18"}},
        {"duplicate resourceName",
         [](Catalogue& t) {
             // Index 9 is bike 10, and bike 3 already has the name Sportbike_3, so the message
             // must name both holders.
             json j = t.Read("bikes.json");
             j["bikes"][9]["resourceName"] = "Sportbike_3";
             t.Write("bikes.json", j);
         },
         {"bikes.json", "\"Sportbike_3\"", "bike 3 and bike 10"}},
        {"bad price",
         [](Catalogue& t) {
             json j = t.Read("bikes.json");
             j["bikes"][5]["price"] = "cheap";
             t.Write("bikes.json", j);
         },
         {"bikes.json", "\"price\"", "bike 6 (\"Sportbike_6\")"}},
        {"top speed off the scale",
         [](Catalogue& t) {
             // 200 lies above the accepted range, and the message must quote both of its ends.
             json j = t.Read("bikes.json");
             j["bikes"][0]["maxSpeed"] = 200;
             t.Write("bikes.json", j);
         },
         {"\"maxSpeed\"", "bike 1", "from 110 to 170"}},
        {"19 levels",
         [](Catalogue& t) {
             json j = t.Read("careers.json");
             j["beach"].erase(j["beach"].begin());
             t.Write("careers.json", j);
         },
         {"careers.json", "19 levels in the beach career instead of 20"}},
        {"time trial level",
         [](Catalogue& t) {
             json j = t.Read("careers.json");
             j["city"][3]["raceType"] = "TimeTrial";
             t.Write("careers.json", j);
         },
         {"careers.json", "level 4 of the city career", "can end with a finish"}},
        {"unknown difficulty",
         [](Catalogue& t) {
             json j = t.Read("careers.json");
             j["stadium"][11]["aiDifficulty"] = "Medium";
             t.Write("careers.json", j);
         },
         {"\"aiDifficulty\"", "level 12 of the stadium career"}},
        {"too many opponents",
         [](Catalogue& t) {
             json j = t.Read("careers.json");
             j["stadium"][0]["aiCount"] = 6;
             t.Write("careers.json", j);
         },
         {"\"aiCount\"", "level 1 of the stadium career"}},
        {"colour without art",
         [](Catalogue& t) {
             json j = t.Read("colors.json");
             j["colors"][2].erase("art");
             t.Write("colors.json", j);
         },
         {"colors.json", "\"art\"", "colour 3"}},
        {"no address",
         [](Catalogue& t) { t.Write("menu.json", json::object()); },
         {"menu.json", "moreGamesUrl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once for the whole test. Without this second run the
        // rims.json removed by the first case would still be missing in the later ones.
        SetUp();
        c.damage(*this);
        std::string error = LoadError();
        for (const std::string& part : c.said) EXPECT_NE(error.find(part), std::string::npos) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 0) << "one sentence";
    }
}

class ShippedData : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Assets::SetDirectory(KORVANE_DATA_DIR);
        std::string error;
        // A fatal failure here makes the framework skip the test body, so no test indexes into
        // catalogues that did not load.
        ASSERT_TRUE(LoadMenuCatalogues(data, &error)) << error;
    }
    MenuCatalogues data;
};

TEST_F(ShippedData, BikesAndCareersKeepTheirRules) {
    ASSERT_EQ(data.bikes.size(), 18u);
    // The garage tests look up ownership in the store under these same strings, so their spelling
    // and order matter beyond this file.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(data.bikes[static_cast<size_t>(i - 1)].resourceName, "Sportbike_" + std::to_string(i));
    int free = 0;
    for (const BikeData& b : data.bikes) {
        free += b.free;
        // Checks both directions: a free bike has price 0, and a bike with price 0 is marked free.
        EXPECT_EQ(b.free, b.price == 0) << b.name;
    }
    EXPECT_GE(free, 1);
    // Sorts a copy, so the catalogue keeps its own order for the checks that follow.
    std::vector<BikeData> bySpeed = data.bikes;
    std::sort(bySpeed.begin(), bySpeed.end(), [](auto& a, auto& b) { return a.maxSpeed < b.maxSpeed; });
    // The slowest and fastest bikes sit exactly on the ends of the range the loader accepts.
    EXPECT_EQ(bySpeed.front().maxSpeed, 110);
    EXPECT_EQ(bySpeed.back().maxSpeed, 170);
    for (size_t i = 1; i < bySpeed.size(); ++i) {
        EXPECT_GT(bySpeed[i].maxSpeed, bySpeed[i - 1].maxSpeed);
        // For whole prices this means "not cheaper": after a bike at 3000, another at 3000 passes
        // (3000 > 2999) and one at 2999 fails. Speeds, in contrast, must differ.
        EXPECT_GT(bySpeed[i].price, bySpeed[i - 1].price - 1)
            << bySpeed[i].name << ": a faster bike never costs less";
    }
    std::set<int> models;
    for (const BikeData& b : data.bikes) models.insert(b.look.model);
    EXPECT_EQ(models.size(), 18u) << "every bike has its own model";
    // The stadium list carries the computer riders' difficulty curve for every theme.
    const auto& stadium = data.careers[0];
    EXPECT_EQ(stadium.front().aiDifficulty, AiDifficulty::Easy);
    EXPECT_EQ(stadium.back().aiDifficulty, AiDifficulty::TooHard3);
    // Difficulty may stay level but not drop. The cast compares enumerator values, so they have to
    // be declared from easiest to hardest.
    for (size_t i = 1; i < stadium.size(); ++i)
        EXPECT_GE(static_cast<int>(stadium[i].aiDifficulty), static_cast<int>(stadium[i - 1].aiDifficulty));
    // Compares level by level, so no career may be longer than the stadium one; the loader's
    // demand for 20 levels guards the index.
    for (const auto& career : data.careers)
        for (size_t i = 0; i < career.size(); ++i) EXPECT_EQ(career[i].aiDifficulty, stadium[i].aiDifficulty);
    EXPECT_EQ(data.colors.front().price, 0) << "the factory paint is free";
    EXPECT_EQ(data.rims.front().price, 0);
}

// Second place pays three quarters of a level's reward. One pass through every career in second
// place must fall short of buying every bike (so there is something to race for) but get there
// with no more than about half as many replays again.
TEST_F(ShippedData, EconomyAffordsEveryBikeByTheEndOfTheCityCareer) {
    long long secondPlace = 0, replayValue = 0;
    int levels = 0;
    for (const auto& career : data.careers)
        for (const LevelData& l : career) {
            // Multiplies before dividing, since 3 / 4 alone is 0 in whole numbers. Each level
            // rounds down: 250 pays 187.
            secondPlace += l.price * 3 / 4;
            ++levels;
        }
    replayValue = secondPlace / levels;  // an average level raced again
    long long bikes = 0;
    for (const BikeData& b : data.bikes) bikes += b.price;
    EXPECT_LT(secondPlace, bikes);
    // Rounds up, because part of a replay still has to be raced: 1000 short at 300 a replay gives
    // (1000 + 299) / 300 = 4.
    const long long replaysNeeded = (bikes - secondPlace + replayValue - 1) / replayValue;
    // With 60 levels the replays must number from 60 / 5 = 12 to 30 + 6 = 36, so a change to
    // prices or rewards can fail on either side.
    EXPECT_LE(replaysNeeded, levels / 2 + levels / 10) << "about half as often again";
    EXPECT_GE(replaysNeeded, levels / 5);
}

}  // namespace
