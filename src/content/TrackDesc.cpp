/*
 * Turns the JSON text of one track file into a TrackSet, checking it on the way. LoadTrackSet
 * reads the file whole and hands the text to ParseTrackSet, which finds the theme and runs
 * ReadLevel over the levels in file order. ReadLevel takes the points first, because the length of
 * their outline limits the distances read after them. The first check that fails ends the reading
 * through a chain of false returns. The caller's set is assigned only after the last level has
 * passed, so a failed load leaves it as it was.
 */
#include "content/TrackDesc.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

using nlohmann::json;

namespace content {

namespace {

// The sentence in ReadPoints spells this 8 out, so the two change together.
constexpr int kMinPoints = 8;
constexpr float kMinRoadWidth = 6.0f, kMaxRoadWidth = 30.0f;  // m
constexpr float kMinRunoff = 1.0f, kMaxRunoff = 20.0f;        // m
constexpr float kMinTargetSpeed = 10.0f, kMaxTargetSpeed = 300.0f;
constexpr float kMaxTimeToAdd = 120.0f;     // s
constexpr float kMaxCoordinate = 20000.0f;  // m from the origin

struct SurfaceName {
    const char* name;
    Surface surface;
};
// The surfaces a run-off may have, matched letter for letter, so "gravel" is refused. The sentence
// in ReadLooks repeats this list and must grow with it.
constexpr SurfaceName kSurfaces[] = {{"Grass", Surface::Grass},       {"Sand", Surface::Sand},
                                     {"Concrete", Surface::Concrete}, {"Dirt", Surface::Dirt},
                                     {"Gravel", Surface::Gravel},     {"Asphalt", Surface::Asphalt}};

// One level being read: every failure is one sentence naming the file and the level.
class LevelReader {
public:
    LevelReader(const std::string& source, std::string entry, std::string* error)
        : source_(source), entry_(std::move(entry)), error_(error) {}

    // Returns false every time, so that a check can end with "return r.Fail(...)". The text
    // continues "has level 2", so it starts with "with", "without" or "that".
    bool Fail(const std::string& what) {
        *error_ = "the track file " + source_ + " has " + entry_ + " " + what;
        return false;
    }
    // A missing optional key counts as success and leaves out at the caller's default; out is
    // written only once the checks have passed. contains() comes first because indexing a const
    // json object with a key it lacks is undefined.
    bool Number(const json& o, const char* key, float& out, float lo, float hi, bool required = true) {
        if (!o.contains(key)) return required ? Fail(Needs(key, lo, hi)) : true;
        if (!o[key].is_number()) return Fail(Needs(key, lo, hi));
        double v = o[key].get<double>();
        // Compared as a double, before narrowing, so a number too large for a float is refused
        // rather than converted.
        if (!std::isfinite(v) || v < lo || v > hi) return Fail(Needs(key, lo, hi));
        out = static_cast<float>(v);
        return true;
    }
    // An optional key may be missing, but once present it must hold a text that is not empty.
    bool Text(const json& o, const char* key, std::string& out, bool required = true) {
        if (!o.contains(key)) return required ? Fail(std::string("without \"") + key + "\"") : true;
        if (!o[key].is_string() || o[key].get<std::string>().empty())
            return Fail(std::string("with a bad \"") + key + "\": it must be a text that is not empty");
        out = o[key].get<std::string>();
        return true;
    }
    const std::string& entry() const { return entry_; }

private:
    static std::string Needs(const char* key, float lo, float hi) {
        std::ostringstream s;
        s << "with a bad \"" << key << "\": it must be a number from " << lo << " to " << hi;
        return s.str();
    }
    std::string source_, entry_;
    std::string* error_;
};

// The index wraps, so the segment from the last point back to the first counts too: the corners of
// a 100 m square give 400, not 300.
float PolylineLength(const std::vector<kv::Vector3>& pts) {
    float total = 0.0f;
    for (size_t i = 0; i < pts.size(); ++i) total += (pts[(i + 1) % pts.size()] - pts[i]).magnitude();
    return total;
}

bool ReadPoints(LevelReader& r, const json& o, TrackDesc& d) {
    if (!o.contains("points") || !o["points"].is_array() || o["points"].size() < kMinPoints)
        return r.Fail("without \"points\": a closed centre line needs at least 8 control points");
    for (const json& p : o["points"]) {
        bool ok = p.is_array() && p.size() == 3;
        for (size_t k = 0; ok && k < 3; ++k)
            ok = p[k].is_number() && std::isfinite(p[k].get<double>()) &&
                 std::fabs(p[k].get<double>()) <= kMaxCoordinate;
        if (!ok) return r.Fail("with a bad control point: each must be [x, y, z] in metres");
        d.points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    // The last point is also measured against the first, so a file that closes its loop by
    // repeating the first point is refused: that gap would be 0 m.
    for (size_t i = 0; i < d.points.size(); ++i)
        if ((d.points[(i + 1) % d.points.size()] - d.points[i]).magnitude() < 0.5f)
            return r.Fail("with two control points closer than half a metre");
    return true;
}

// Serves checkpoints and speed traps. A missing list means none. With timed set, each entry must
// give timeToAdd; otherwise that key is not read and the gate keeps its default of 10 s.
bool ReadGates(LevelReader& r, const json& o, const char* key, float length, bool timed,
               std::vector<TrackGate>& out) {
    if (!o.contains(key)) return true;
    if (!o[key].is_array()) return r.Fail(std::string("with a bad \"") + key + "\": it must be a list");
    for (const json& g : o[key]) {
        if (!g.is_object()) return r.Fail(std::string("with a bad entry in \"") + key + "\"");
        TrackGate gate;
        if (!r.Number(g, "at", gate.at, 0.0f, length)) return false;
        if (timed && !r.Number(g, "timeToAdd", gate.timeToAdd, 0.0f, kMaxTimeToAdd)) return false;
        out.push_back(gate);
    }
    return true;
}

// "to" may reach twice the length so that a zone can run on past the first control point: on a
// 1000 m line, 950 to 1050 covers the last 50 m and the first 50.
bool ReadBrakeZones(LevelReader& r, const json& o, float length, TrackDesc& d) {
    if (!o.contains("brakeZones")) return true;
    if (!o["brakeZones"].is_array()) return r.Fail("with a bad \"brakeZones\": it must be a list");
    for (const json& z : o["brakeZones"]) {
        TrackBrakeZone zone;
        if (!z.is_object()) return r.Fail("with a bad entry in \"brakeZones\"");
        if (!r.Number(z, "from", zone.from, 0.0f, length) ||
            !r.Number(z, "to", zone.to, 0.0f, 2.0f * length) ||
            !r.Number(z, "targetSpeed", zone.targetSpeed, kMinTargetSpeed, kMaxTargetSpeed))
            return false;
        if (zone.to <= zone.from) return r.Fail("with a brake zone that ends before it starts");
        d.brakeZones.push_back(zone);
    }
    return true;
}

// Reads two separate lists, either of which may be missing: the nitro triggers, which are bare
// distances, and the set pieces. As with brake zones, a set piece may end beyond the lap length.
bool ReadFeatures(LevelReader& r, const json& o, float length, TrackDesc& d) {
    if (o.contains("nitroTriggers")) {
        if (!o["nitroTriggers"].is_array()) return r.Fail("with a bad \"nitroTriggers\": it must be a list");
        for (const json& n : o["nitroTriggers"]) {
            if (!n.is_number() || n.get<double>() < 0.0 || n.get<double>() > length)
                return r.Fail("with a nitro trigger beyond the lap");
            d.nitroTriggers.push_back(n.get<float>());
        }
    }
    if (!o.contains("features")) return true;
    if (!o["features"].is_array()) return r.Fail("with a bad \"features\": it must be a list");
    for (const json& f : o["features"]) {
        TrackFeature feature;
        if (!f.is_object() || !r.Text(f, "type", feature.type) ||
            !r.Number(f, "from", feature.from, 0.0f, length) ||
            !r.Number(f, "to", feature.to, 0.0f, 2.0f * length))
            return false;
        const std::string& t = feature.type;
        if (t != "bridge" && t != "underpass" && t != "crossing" && t != "boardwalk")
            return r.Fail("with an unknown feature \"" + t + "\"");
        if (feature.to <= feature.from) return r.Fail("with a feature that ends before it starts");
        d.features.push_back(feature);
    }
    return true;
}

// Missing keys fall back to day, Gravel and the defaults in TrackDesc, which then go through the
// same checks as values from the file.
bool ReadLooks(LevelReader& r, const json& o, TrackDesc& d) {
    std::string sky = "day", runoff = "Gravel";
    if (!r.Text(o, "sky", sky, false) || !r.Text(o, "runoff", runoff, false) ||
        !r.Text(o, "barrier", d.barrier, false) || !r.Text(o, "decor", d.decor, false) ||
        !r.Text(o, "layout", d.layout, false))
        return false;
    if (sky == "day")
        d.sky = TrackSky::Day;
    else if (sky == "sunset")
        d.sky = TrackSky::Sunset;
    else if (sky == "night")
        d.sky = TrackSky::Night;
    else
        return r.Fail("with a bad \"sky\": it must be day, sunset or night");
    bool found = false;
    for (const SurfaceName& s : kSurfaces)
        if (runoff == s.name) d.runoff = s.surface, found = true;
    if (!found)
        return r.Fail("with a bad \"runoff\": it must be Grass, Sand, Concrete, Dirt, Gravel or Asphalt");
    // d.decor is empty here only when the key is missing, since Text refuses an empty text.
    if (!d.decor.empty() && d.decor != "floodlit-bowl" && d.decor != "seaside" && d.decor != "downtown" &&
        d.decor != "countryside")
        return r.Fail("with a bad \"decor\": it must be floodlit-bowl, seaside, downtown or countryside");
    if (d.barrier != "Armco" && d.barrier != "TyreWall" && d.barrier != "Concrete")
        return r.Fail("with a bad \"barrier\": it must be Armco, TyreWall or Concrete");
    if (o.contains("seed") && o["seed"].is_number_integer()) d.seed = o["seed"].get<int>();
    return true;
}

bool ReadLevel(const json& o, const std::string& source, int index, TrackDesc& d, std::string* error) {
    std::string entry = "level " + std::to_string(index + 1);
    // contains() answers false for a value that is not an object, so the name can be looked up
    // ahead of the object check.
    if (o.contains("name") && o["name"].is_string()) entry += " (\"" + o["name"].get<std::string>() + "\")";
    LevelReader r(source, entry, error);
    if (!o.is_object()) return r.Fail("that is not an object");
    float level = 0.0f;
    if (!r.Number(o, "level", level, 0.0f, 20.0f)) return false;
    d.level = static_cast<int>(level);
    if (!r.Text(o, "name", d.name) || !ReadPoints(r, o, d)) return false;
    const float length = PolylineLength(d.points);
    if (!r.Number(o, "roadWidth", d.roadWidth, kMinRoadWidth, kMaxRoadWidth) ||
        !r.Number(o, "runoffWidth", d.runoffWidth, kMinRunoff, kMaxRunoff) ||
        !r.Number(o, "startLine", d.startLine, 0.0f, length))
        return false;
    // && stops at the first failure, so a later reader cannot replace its sentence.
    return ReadLooks(r, o, d) && ReadGates(r, o, "checkpoints", length, true, d.checkpoints) &&
           ReadGates(r, o, "speedTraps", length, false, d.speedTraps) && ReadBrakeZones(r, o, length, d) &&
           ReadFeatures(r, o, length, d);
}

}  // namespace

const char* ThemeKey(TrackTheme theme) {
    switch (theme) {
        case TrackTheme::Beach:
            return "beach";
        case TrackTheme::City:
            return "city";
        case TrackTheme::FreeRide:
            return "freeride";
        default:
            return "stadium";
    }
}

// Compares with ThemeKey, so the spelling lives in one place. A new theme needs a case there and
// an entry in this list. theme is left alone when nothing matches.
bool ThemeFromKey(const std::string& key, TrackTheme* theme) {
    for (TrackTheme t : {TrackTheme::Stadium, TrackTheme::Beach, TrackTheme::City, TrackTheme::FreeRide})
        if (key == ThemeKey(t)) {
            *theme = t;
            return true;
        }
    return false;
}

std::string TrackFileFor(TrackTheme theme) {
    return std::string("tracks/") + ThemeKey(theme) + ".json";
}

bool ParseTrackSet(const std::string& text, const std::string& source, TrackSet* out, std::string* error) {
    // The false switches exceptions off: broken text comes back as a discarded value instead of a
    // throw.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        *error = "the track file " + source + " is not valid JSON";
        return false;
    }
    TrackSet set;
    if (!root.contains("theme") || !root["theme"].is_string() ||
        !ThemeFromKey(root["theme"].get<std::string>(), &set.theme)) {
        *error = "the track file " + source + " has no \"theme\" of stadium, beach, city or freeride";
        return false;
    }
    if (!root.contains("levels") || !root["levels"].is_array() || root["levels"].empty()) {
        *error = "the track file " + source + " has no \"levels\"";
        return false;
    }
    for (size_t i = 0; i < root["levels"].size(); ++i) {
        TrackDesc d;
        if (!ReadLevel(root["levels"][i], source, static_cast<int>(i), d, error)) return false;
        set.levels.push_back(std::move(d));
    }
    *out = std::move(set);
    return true;
}

// Errors name the resolved path. An empty file passes the open check and is refused by
// ParseTrackSet as not valid JSON.
bool LoadTrackSet(const std::string& file, TrackSet* out, std::string* error) {
    std::string path = kv::Assets::Path(file).string();
    std::ifstream in(path);
    if (!in) {
        *error = "the track file " + path + " is missing";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseTrackSet(text.str(), path, out, error);
}

}  // namespace content
