#pragma once
// The track descriptions of the three careers and of the free ride, read once when the game
// starts (a broken file stops the start), and the figures of the track the open race scene built,
// for the "track" section of the state snapshot and for the designers' report.
#include <string>

#include <nlohmann/json.hpp>

#include "content/TrackDesc.h"
#include "content/TrackLayout.h"

struct RaceTracks {
    static constexpr int kCareerLevels = 20;

    // Reads data/tracks/*.json; false with one sentence naming the file and the level.
    static bool Load(std::string* error);
    static bool loaded();
    // The description of a career level (1 to 20) or of the free-ride map; null when absent.
    static const content::TrackDesc* Find(content::TrackTheme theme, int level);
    static const content::TrackDesc* FreeRide();
};

// What the state snapshot and the report say about one built track.
nlohmann::json TrackFigures(content::TrackTheme theme, const content::TrackDesc& desc,
                            const content::TrackLayout& layout);

// The track the open race scene built: its figures, or null when no track is open.
struct OpenTrack {
    static void Set(nlohmann::json figures);
    static void Clear();
    static const nlohmann::json& Figures();
};

// Adds the "track" section to the state snapshot.
void RegisterTrackStateSection();
