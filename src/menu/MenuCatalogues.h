#pragma once
// The menu's catalogues as the data files give them: 18 bikes, the body colours and rims, three
// careers of 20 levels, and the menu's configuration. Loading checks them; a bad file stops the game
// at start with one sentence naming the file and the entry.
#include <array>
#include <string>
#include <vector>

#include "state/AiDifficulty.h"
#include "state/RaceType.h"

// What the art kit draws for a bike: one of its bike models, with that model's stock paint, rims
// and rider posture.
struct BikeLook {
    int model = 0;
};

struct BikeData {
    std::string name;
    std::string resourceName;
    int price = 0;
    bool free = false;                                                         // owned from the start
    float speed = 0.0f, acceleration = 0.0f, handling = 0.0f, braking = 0.0f;  // stat bars, 0 to 1
    int maxSpeed = 110;  // race top speed, the computer riders' scale (110 to 170)
    BikeLook look;
};

// A body colour or a rim. Its texture on each bike is the art kit's paint scheme (rim style) `art`,
// or the bike's own stock one for a factory item.
struct PaintData {
    int ID = 0;
    std::string name;
    int price = 0;
    bool factory = false;
    int art = 0;
};

struct LevelData {
    std::string name;
    std::string trackLength;
    std::string sceneName;
    std::string image;
    RaceType raceType = RaceType::Circuit;
    AiDifficulty aiDifficulty = AiDifficulty::Meduim;
    int laps = 3;
    int aiCount = 4;
    int price = 0;  // reward
};

struct MenuCatalogues {
    static constexpr int kBikeCount = 18;
    static constexpr int kLevelsPerCareer = 20;
    static constexpr int kMaxOpponents = 5;

    std::vector<BikeData> bikes;
    std::vector<PaintData> colors;
    std::vector<PaintData> rims;
    std::array<std::vector<LevelData>, 3> careers;  // stadium, beach, city
    std::string moreGamesUrl;
};

// Reads bikes.json, colors.json, rims.json, careers.json and menu.json from the assets folder.
// False, with one sentence naming the file and the entry in error, when any of them is missing,
// malformed or breaks a rule (18 bikes, unique resourceNames, 20 levels per career, career race
// types that can finish).
bool LoadMenuCatalogues(MenuCatalogues& out, std::string* error);

// The career names used in messages and in careers.json: "stadium", "beach", "city".
const char* CareerName(int career);
