#pragma once
// Prepares a themed race scene for the chosen career level: activates that level's track, hands its
// path, grid and checkpoint containers to the race manager, places the minimap camera, shows the
// speed-trap or the checkpoint gates and then activates the main container (which starts the race
// manager). On the first five stadium levels it first shows a help page while the game stands
// still, with a real-time "Game starts in " countdown; level 1 adds the accelerate and tilt hints.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "race/TrackManager.h"

class RaceManager;

class Levelmanager : public kv::Behaviour {
public:
    static kv::Ref<Levelmanager> mee;

    static constexpr int kHelpLevels = 5;                 // stadium levels 1 to 5 show a help page
    static constexpr float kHelpCountdownFrom = 5.0f;     // shown value at the start
    static constexpr float kHelpCountdownSeconds = 6.0f;  // real time

    kv::Ref<kv::GameObject> MainContainer;
    kv::Ref<RaceManager> RaceMObj;
    kv::Ref<kv::Camera> MiniCamera;
    std::vector<kv::Ref<TrackManager>> AllMyTracks;  // entry i for career level i + 1
    std::vector<kv::Ref<TrackManager>> All_BeachTracks;
    std::vector<kv::Ref<TrackManager>> All_CityTracks;
    std::vector<kv::Ref<kv::GameObject>> HelpPages;  // entry i for level i + 1; parent is the pop-up
    kv::Ref<kv::Text> helpCloseTxt;
    kv::Ref<kv::GameObject> AccelrateHelp;
    kv::Ref<kv::GameObject> help1obj;
    bool isclosed = false;
    // Scene setting: the scene's levels show the stadium help pages (the free-ride scene has none).
    bool showHelpPages = true;

    // The whole set-up runs here, when the scene starts, so the race manager (inside the main
    // container) starts after the containers are wired.
    void Awake() override;

    void ChangeValHelp(float newValue);
    void ClosePop(kv::GameObject* mObecr);
    void Enablelevelengine();
    void disableHelpAccel();

    // The track of the current level (null when the level has none).
    TrackManager* CurrentTrack() const;

private:
    void ChooseThemeTracks();
    void WireTrack(TrackManager& track);
    void ShowGates(TrackManager& track);
    bool ShowsHelp() const;
    void RunHelpPopup();
    void EndHelpCountdown();
    kv::GameObject* HelpPage() const;
};
