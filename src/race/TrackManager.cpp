/*
 * Runs the installed track builder once, marking it built beforehand.
 */
#include "race/TrackManager.h"

void TrackManager::BuildIfNeeded() {
    if (built_) return;
    built_ = true;
    if (buildTrack) buildTrack(*this);
}
