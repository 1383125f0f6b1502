#pragma once
// The race scenes. A themed scene ("KorvaneGame-1", "KorvaneGame-1_Beach", "KorvaneGame_City")
// holds every career track as a light TrackManager (only the chosen level's track is built, when the
// level manager activates it), the level manager with its main container (race manager, rank
// keeper), the minimap camera, the help pop-up of the first stadium levels with its hints, the race
// manager's templates (the garage's 18 bikes tagged "Player", the opponents, the name tag and
// pointers) and the HUD, cameras and controls of the race.
//
//   Sun                                  Light (the level's sky)
//   Levelmanager                         Levelmanager (activated last: it sets the level up)
//   MainContainer                        RaceManager + DataLoader, RankManager
//   Tracks > StadiumTrack01 ...          TrackManager (inactive until chosen)
//   MiniCamera                           Camera (orthographic, top right)
//   LevelHelp                            Canvas: HelpPopup > HelpPage1..5, helpCloseTxt, ClosePop;
//                                        AccelrateHelp, help1obj
//   Templates > PlayerBike00..17, Opponent1..6, RacerNameTag, PlayerPointer, OpponentPointer
//
// The free-ride scene ("KorvaneGame-03") builds its own map at once and wires it into the race
// manager itself: no level manager, no help, no opponents unless the hand-off asks for some.
namespace kv {
class Scene;
}

// theme: 1 stadium, 2 beach, 3 city (the menu's CurrentMode).
void BuildRaceScene(kv::Scene& scene, int theme);
void BuildFreeRideScene(kv::Scene& scene);
