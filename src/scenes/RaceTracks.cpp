/*
 * Keeps the track descriptions of all themes in one store for the life of the program, next to the
 * figures of the track now open. Load fills the store theme by theme, checking each file before
 * keeping it; the lookups then hand out pointers into the store without copying. The figures
 * travel separately: they are turned into JSON, put in with OpenTrack::Set, and read back whenever
 * a state snapshot asks for the "track" section.
 */
#include "scenes/RaceTracks.h"

#include <array>

#include "platform/app/StateJson.h"

using content::TrackTheme;

namespace {

struct Store {
    bool loaded = false;
    // Indexed by the theme cast to a number, so the themes' values must stay within 0 to 3; a new
    // theme needs a larger array.
    std::array<content::TrackSet, 4> sets;  // by TrackTheme
    nlohmann::json open;                    // null: no track open
};

// Built on first use, so it exists whichever function is called first.
Store& Tracks() {
    static Store store;
    return store;
}

// Requires levels 1 to 20 in file order, which rules out gaps and duplicates together: a list
// running 1, 2, 4 fails at index 2 with "has level 4 where level 3 belongs". The count is checked
// first, so the loop cannot run past the end.
bool CheckCareer(const content::TrackSet& set, const std::string& file, std::string* error) {
    if (static_cast<int>(set.levels.size()) != RaceTracks::kCareerLevels) {
        *error = "the track file " + file + " must hold 20 levels, not " + std::to_string(set.levels.size());
        return false;
    }
    for (int i = 0; i < RaceTracks::kCareerLevels; ++i) {
        if (set.levels[static_cast<size_t>(i)].level != i + 1) {
            *error = "the track file " + file + " has level " +
                     std::to_string(set.levels[static_cast<size_t>(i)].level) + " where level " +
                     std::to_string(i + 1) + " belongs";
            return false;
        }
    }
    return true;
}

}  // namespace

// Stops at the first bad file and needs a non-null error to write to. Sets read before the failure
// stay in the store, but the loaded flag is raised only after all four pass. Loading again
// replaces the sets, so pointers from Find or FreeRide must not be kept across a second call.
bool RaceTracks::Load(std::string* error) {
    Store& s = Tracks();
    for (TrackTheme theme :
         {TrackTheme::Stadium, TrackTheme::Beach, TrackTheme::City, TrackTheme::FreeRide}) {
        content::TrackSet set;
        const std::string file = content::TrackFileFor(theme);
        if (!content::LoadTrackSet(file, &set, error)) return false;
        // Catches a readable file that sits under another theme's name.
        if (set.theme != theme) {
            *error = "the track file " + file + " names the theme \"" + content::ThemeKey(set.theme) + "\"";
            return false;
        }
        if (theme != TrackTheme::FreeRide && !CheckCareer(set, file, error)) return false;
        s.sets[static_cast<size_t>(theme)] = std::move(set);
    }
    s.loaded = true;
    return true;
}

bool RaceTracks::loaded() {
    return Tracks().loaded;
}

// Searches by level number instead of indexing, so level 0, level 21 or a call before loading
// gives null.
const content::TrackDesc* RaceTracks::Find(TrackTheme theme, int level) {
    const content::TrackSet& set = Tracks().sets[static_cast<size_t>(theme)];
    for (const content::TrackDesc& d : set.levels)
        if (d.level == level) return &d;
    return nullptr;
}

const content::TrackDesc* RaceTracks::FreeRide() {
    const content::TrackSet& set = Tracks().sets[static_cast<size_t>(TrackTheme::FreeRide)];
    // The free ride is exempt from the 20-level check, so its set may be empty; otherwise its
    // first entry is the map.
    return set.levels.empty() ? nullptr : &set.levels.front();
}

// Mixes two sources: counts of checkpoints, traps and zones come from the description, while
// length, nodes, grid, radius, gradient and bounds come from the computed layout. Both must belong
// to the same track.
nlohmann::json TrackFigures(TrackTheme theme, const content::TrackDesc& d, const content::TrackLayout& t) {
    auto vec = [](const kv::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); };
    return {{"theme", content::ThemeKey(theme)},
            {"level", d.level},
            {"name", d.name},
            {"routeLength", t.routeLength},
            {"nodes", t.nodes.size()},
            {"spawnSlots", t.grid.size()},
            {"checkpoints", d.checkpoints.size()},
            {"speedTraps", d.speedTraps.size()},
            {"brakeZones", d.brakeZones.size()},
            {"nitroTriggers", d.nitroTriggers.size()},
            {"cameraPosts", t.cameraPosts.size()},
            {"minRadius", t.minRadius},
            {"maxGradient", t.maxGradient},
            {"bounds", {{"min", vec(t.boundsMin)}, {"max", vec(t.boundsMax)}}}};
}

void OpenTrack::Set(nlohmann::json figures) {
    Tracks().open = std::move(figures);
}
void OpenTrack::Clear() {
    Tracks().open = nullptr;
}
const nlohmann::json& OpenTrack::Figures() {
    return Tracks().open;
}

void RegisterTrackStateSection() {
    // Reads the figures when the snapshot is taken, not at registration. The lambda returns a
    // copy, so a later Set or Clear leaves a finished snapshot unchanged.
    kv::AddStateSection("track", [](kv::World&) { return OpenTrack::Figures(); });
}
