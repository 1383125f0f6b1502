#pragma once
// The pieces the race scenes share: the main container with the race manager, the help pop-up of
// the first stadium levels, the race manager's templates, and the HUD, cameras and controls.
#include "content/TrackBuilder.h"
#include "content/TrackDesc.h"

namespace kv {
class GameObject;
class Scene;
}  // namespace kv
class Levelmanager;
class RaceManager;

namespace racescene {

inline constexpr int kPlayerBikes = 18;  // the garage's bikes, by bike index
inline constexpr int kOpponentTemplates = 6;

void EnsurePhysics();
void AddSun();
// "MainContainer" (inactive) holding "RaceManager" (RaceManager, DataLoader) and "RankManager".
kv::GameObject* BuildMainContainer();
// The help pop-up with its five pages, the countdown label, the close button and the two hints.
void BuildHelp(Levelmanager& level);
// The player bikes, the opponents, the name tag and the pointers, handed to the race manager.
void BuildTemplates(RaceManager& race);
// The HUD, the race cameras and the touch controls of the other builders.
void BuildRaceUi(kv::Scene& scene);
// Builds a level's track, laid out by the caller, under root, with the race's behaviours on its
// gates, route and zones; applies its sky and publishes its figures for the snapshot.
content::TrackObjects BuildLevelTrack(const content::TrackDesc& desc, const content::TrackLayout& layout,
                                      content::TrackTheme theme, kv::GameObject* root);

}  // namespace racescene
