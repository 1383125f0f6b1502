#pragma once
// The menu's catalogue records and the lists one menu controller works on. The lists are held in
// shared ownership: the race scenes read the last menu's bike and stadium track entries after the
// menu scene is gone.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "state/AiDifficulty.h"
#include "state/RaceType.h"

namespace kv {
class Text;
}

struct MenuVehicle {
    std::string name;
    std::string resourceName;         // ownership key, and "PlayerVehicle" of the race
    kv::Ref<kv::GameObject> vehicle;  // the model on the turntable
    int price = 0;
    bool unlocked = false;  // configured true for the free bikes, then restored from the store
    std::shared_ptr<kv::Material> PersonBody;  // rider material; only entry 0's is written
    std::shared_ptr<kv::Material> vehicleBody;
    std::shared_ptr<kv::Material> VehicleRims;
    float speed = 0.0f;  // stat bar fills, 0 to 1
    float acceleration = 0.0f;
    float handling = 0.0f;
    float braking = 0.0f;
};

struct MenuTrack {
    std::string name;
    std::string trackLength;
    std::string sceneName;
    std::string image;  // sprite of the level button
    RaceType raceType = RaceType::Circuit;
    AiDifficulty aiDifficulty = AiDifficulty::Meduim;
    int laps = 3;
    int aiCount = 4;
    int price = 0;  // shown on the button, the level's reward, and the price of buying it
    bool unlocked = false;
};

struct BodyColorAndRims {
    std::string vehicle_name;
    std::shared_ptr<kv::Texture> texture;
};

struct CustomizeItem {
    std::string name;
    int ID = 0;
    int price = 0;  // per bike
    kv::Ref<kv::Text> priceText;
    bool unlocked = false;  // describes the shown bike
};

struct VisualUpgrade : CustomizeItem {
    std::vector<BodyColorAndRims> visualUpgrade;  // one per bike index
};

struct MenuLists {
    std::vector<MenuVehicle> menuVehicles;                     // 18 bikes
    std::vector<std::shared_ptr<kv::Texture>> PersonMaterial;  // rider texture per bike
    std::vector<int> BikeMaxSpeed;      // top speed per bike in the race, in the bike's speed unit
    std::vector<MenuTrack> menuTracks;  // stadium career
    std::vector<MenuTrack> menuBeachTracks;
    std::vector<MenuTrack> menuCityTracks;
    std::vector<VisualUpgrade> bodyColors;
    std::vector<VisualUpgrade> rims;
};
