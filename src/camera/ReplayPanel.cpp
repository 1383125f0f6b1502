/*
 * Each frame derives the wanted visibility from the replay manager and the race, and calls
 * SetActive only where it differs; without a manager both objects are hidden.
 */
#include "camera/ReplayPanel.h"

#include "camera/ReplayManager.h"
#include "race/RaceManager.h"

void ReplayPanel::Update() {
    ReplayManager* replay = ReplayManager::instance.get();
    RaceManager* race = RaceManager::instance.get();
    const bool viewing = replay && replay->Viewing();
    const bool ended =
        race && (race->_raceState == RaceState::Complete || race->_raceState == RaceState::KnockedOut);
    if (replayPanel && replayPanel->activeSelf() != viewing) replayPanel->SetActive(viewing);
    // TotalFrames is set when recording stops, so an unrecorded race offers no button.
    const bool offered = replay && !viewing && ended && replay->TotalFrames > 0;
    if (viewButton && viewButton->activeSelf() != offered) viewButton->SetActive(offered);
    if (progressBar && replay) progressBar->SetFillAmount(replay->ReplayPercent);
}
