#pragma once
// The boot, loading and multiplayer-launcher scenes, and the stand-ins for scenes still to come.
#include <string>
#include <vector>

namespace kv {
class Scene;
}

struct FlowData {
    std::string interstitialId, bannerId, rewardId;
    int adTime = 0;
    std::vector<std::string> hints;
};

// Reads data/ads.json and data/hints.json; false with one sentence naming the file when it fails.
bool LoadFlowData(FlowData& out, std::string* error);

void BuildBootScene(kv::Scene& scene, const FlowData& data);
void BuildLoadingScene(kv::Scene& scene, const FlowData& data);
void BuildMultiplayerScene(kv::Scene& scene);
// A scene that only shows its name and a way back to the menu (until its real builder lands).
void BuildStandInScene(kv::Scene& scene, const std::string& title);
// The stand-in menu: a title and buttons that start a race through the loading screen.
void BuildStandInMenu(kv::Scene& scene);
