#pragma once
// The description of a race track as data/tracks/<theme>.json holds it: a closed centre line, the
// road's cross section, the sky, and the features placed by distance along the centre line (from
// its first control point, in metres). The loader checks every level the way the catalogues are
// checked: a broken file stops the start with one sentence naming the file and the level.
#include <string>
#include <vector>

#include "content/Textures.h"
#include "platform/math/Vector3.h"

namespace content {

enum class TrackSky { Day, Sunset, Night };
enum class TrackTheme { Stadium, Beach, City, FreeRide };

struct TrackGate {
    float at = 0.0f;          // m along the centre line
    float timeToAdd = 10.0f;  // s, time checkpoints only
};

struct TrackBrakeZone {
    float from = 0.0f, to = 0.0f;  // m along the centre line
    float targetSpeed = 100.0f;    // the bikes' speed unit (mph)
};

// A stretch with a set piece of the theme: "bridge" (the road on a deck over water), "underpass" (a
// viaduct across the road, well above the riders), "crossing" (zebra stripes), "boardwalk" (planks
// by the sea).
struct TrackFeature {
    std::string type;
    float from = 0.0f, to = 0.0f;  // m along the centre line
};

struct TrackDesc {
    int level = 0;  // 1-based career level (0 for the free-ride map)
    std::string name;
    std::string layout;  // the layout family it was drawn from, for designers
    TrackSky sky = TrackSky::Day;
    float roadWidth = 12.0f;   // m of asphalt
    float runoffWidth = 4.0f;  // m beyond each kerb, up to the barrier
    Surface runoff = Surface::Gravel;
    std::string barrier = "Armco";    // Armco, TyreWall or Concrete
    float startLine = 200.0f;         // m along the centre line
    std::vector<kv::Vector3> points;  // closed centre line, m (y is the elevation)
    std::vector<TrackGate> checkpoints;
    std::vector<TrackGate> speedTraps;
    std::vector<TrackBrakeZone> brakeZones;
    std::vector<float> nitroTriggers;  // m along the centre line
    std::vector<TrackFeature> features;
    std::string decor;  // the decoration set of the theme
    int seed = 0;       // scatters the decoration
};

struct TrackSet {
    TrackTheme theme = TrackTheme::Stadium;
    std::vector<TrackDesc> levels;
};

const char* ThemeKey(TrackTheme theme);  // "stadium", "beach", "city", "freeride"
// The theme of a key; false for an unknown one.
bool ThemeFromKey(const std::string& key, TrackTheme* theme);

// Reads and checks data/tracks/<file>. False with one sentence in error naming the file and the
// level when something is missing or out of range.
bool LoadTrackSet(const std::string& file, TrackSet* out, std::string* error);
// Parses and checks a description already in memory; source names it in the error.
bool ParseTrackSet(const std::string& text, const std::string& source, TrackSet* out, std::string* error);

// The track files of the three careers and of the free ride.
std::string TrackFileFor(TrackTheme theme);

}  // namespace content
