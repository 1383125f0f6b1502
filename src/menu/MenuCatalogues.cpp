/*
 * Loads the menu's bikes, paints, rims, career levels and settings from JSON files and checks each
 * value before it reaches the game. One DataFile per file carries the path and the error text; its
 * readers return false after writing a sentence, and the && and || chains above them stop at once,
 * so the first problem is the one reported. The loaders run one after another and fill their lists
 * as they go, so the catalogues are complete only when LoadMenuCatalogues returns true.
 */
#include "menu/MenuCatalogues.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "content/BikeStyles.h"
#include "content/Palette.h"
#include "platform/core/Assets.h"

using nlohmann::json;

namespace {

// One data file being read: every failure becomes one sentence that names the file and the entry.
class DataFile {
public:
    // The error pointer is kept and written on every failure, so it must not be null and must
    // outlive this object.
    DataFile(const std::string& name, std::string* error)
        : path_(kv::Assets::Path(name).string()), error_(error) {}

    bool Open(json& out) {
        std::ifstream in(path_);
        if (!in) return Fail("is missing");
        // Exceptions are switched off here: broken text gives a discarded value, which becomes an
        // ordinary failure. The root must be an object because the readers look up keys in it.
        out = json::parse(in, nullptr, false);
        if (out.is_discarded() || !out.is_object()) return Fail("is not valid JSON");
        return true;
    }
    bool Fail(const std::string& what) {
        *error_ = "the data file " + path_ + " " + what;
        return false;
    }
    bool Bad(const std::string& entry, const char* key, const std::string& rule) {
        return Fail("has a bad \"" + std::string(key) + "\" in " + entry + ": it must be " + rule);
    }

    // An optional key that is absent leaves the output at its default. When present it must still
    // be a text, though it may then be empty; a required one may not.
    bool Text(const json& o, const std::string& entry, const char* key, std::string& out,
              bool required = true) {
        if (!o.contains(key) && !required) return true;
        if (!o.contains(key) || !o[key].is_string() || (required && o[key].get<std::string>().empty()))
            return Bad(entry, key, "a text that is not empty");
        out = o[key].get<std::string>();
        return true;
    }
    // The value is read as long long and compared before it is narrowed, so 3000000000 is refused
    // instead of wrapping into an int. A number written as 3.0 is refused too, as JSON reads it as
    // a float.
    bool Int(const json& o, const std::string& entry, const char* key, int& out, int lo, int hi) {
        if (!o.contains(key) || !o[key].is_number_integer())
            return Bad(entry, key, Range("a whole number", lo, hi));
        long long v = o[key].get<long long>();
        if (v < lo || v > hi) return Bad(entry, key, Range("a whole number", lo, hi));
        out = static_cast<int>(v);
        return true;
    }
    // Whole numbers are accepted as well, so a full bar can be written as 1.
    bool Unit(const json& o, const std::string& entry, const char* key, float& out) {
        if (!o.contains(key) || !o[key].is_number()) return Bad(entry, key, "a number from 0 to 1");
        double v = o[key].get<double>();
        if (v < 0.0 || v > 1.0) return Bad(entry, key, "a number from 0 to 1");
        out = static_cast<float>(v);
        return true;
    }
    // A missing key is not an error and leaves the field's default value.
    bool Bool(const json& o, const std::string& entry, const char* key, bool& out) {
        if (!o.contains(key)) return true;
        if (!o[key].is_boolean()) return Bad(entry, key, "true or false");
        out = o[key].get<bool>();
        return true;
    }
    // Hands out a pointer into root rather than a copy, so root must stay alive and unchanged
    // while the list is read.
    bool List(const json& root, const char* key, const json*& out) {
        if (!root.contains(key) || !root[key].is_array())
            return Fail("has no \"" + std::string(key) + "\" list");
        out = &root[key];
        return true;
    }

private:
    static std::string Range(const char* what, int lo, int hi) {
        return std::string(what) + " from " + std::to_string(lo) + " to " + std::to_string(hi);
    }
    std::string path_;
    std::string* error_;
};

constexpr int kMaxPrice = 100000000;

// Runs before the entry has been checked, so it tests each step itself. Numbers count from 1 as a
// person reading the file would, so index 2 becomes bike 3, followed by its resourceName when
// there is one.
std::string BikeEntry(size_t i, const json& b) {
    std::string e = "bike " + std::to_string(i + 1);
    if (b.is_object() && b.contains("resourceName") && b["resourceName"].is_string())
        e += " (\"" + b["resourceName"].get<std::string>() + "\")";
    return e;
}

bool ReadLook(DataFile& f, const json& b, const std::string& entry, BikeLook& look) {
    if (!b.contains("look") || !b["look"].is_object()) return f.Bad(entry, "look", "an object");
    // The model is an index into the built-in models, so the highest valid value is one less than
    // their count.
    return f.Int(b["look"], entry, "model", look.model, 0, content::BikeModelCount() - 1);
}

bool ReadBike(DataFile& f, const json& b, const std::string& entry, BikeData& out) {
    if (!b.is_object()) return f.Fail("has a " + entry + " that is not an object");
    if (!f.Text(b, entry, "name", out.name) || !f.Text(b, entry, "resourceName", out.resourceName) ||
        !f.Int(b, entry, "price", out.price, 0, kMaxPrice) || !f.Bool(b, entry, "free", out.free) ||
        !f.Int(b, entry, "maxSpeed", out.maxSpeed, 110, 170))
        return false;
    if (!b.contains("stats") || !b["stats"].is_object())
        return f.Bad(entry, "stats", "an object of four bar fills");
    const json& s = b["stats"];
    return f.Unit(s, entry, "speed", out.speed) && f.Unit(s, entry, "acceleration", out.acceleration) &&
           f.Unit(s, entry, "handling", out.handling) && f.Unit(s, entry, "braking", out.braking) &&
           ReadLook(f, b, entry, out.look);
}

bool LoadBikes(std::vector<BikeData>& out, std::string* error) {
    DataFile f("bikes.json", error);
    json root;
    const json* list = nullptr;
    if (!f.Open(root) || !f.List(root, "bikes", list)) return false;
    // The number of bikes is fixed, and this is checked before the old list is cleared. A later
    // failure leaves the bikes read up to that point in the list.
    if (list->size() != MenuCatalogues::kBikeCount)
        return f.Fail("has " + std::to_string(list->size()) + " bikes instead of " +
                      std::to_string(MenuCatalogues::kBikeCount));
    std::map<std::string, size_t> seen;
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const json& b = (*list)[i];
        BikeData bike;
        if (!ReadBike(f, b, BikeEntry(i, b), bike)) return false;
        // emplace doesn't replace an existing entry, so on a duplicate it->second still holds the
        // first index: the same name at indexes 1 and 4 is reported as bike 2 and bike 5.
        auto [it, fresh] = seen.emplace(bike.resourceName, i);
        if (!fresh)
            return f.Fail("gives the resourceName \"" + bike.resourceName + "\" to both bike " +
                          std::to_string(it->second + 1) + " and bike " + std::to_string(i + 1));
        out.push_back(std::move(bike));
    }
    return true;
}

// Shared by colours and rims, which differ only in the file, the list key, the word used in
// messages and the number of artworks. Unlike the bikes, the list may have any length except zero.
bool LoadPaints(const char* file, const char* listKey, const char* what, int artCount,
                std::vector<PaintData>& out, std::string* error) {
    DataFile f(file, error);
    json root;
    const json* list = nullptr;
    if (!f.Open(root) || !f.List(root, listKey, list)) return false;
    if (list->empty()) return f.Fail("has an empty \"" + std::string(listKey) + "\" list");
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const json& c = (*list)[i];
        std::string entry = std::string(what) + " " + std::to_string(i + 1);
        if (!c.is_object()) return f.Fail("has a " + entry + " that is not an object");
        PaintData p;
        if (!f.Int(c, entry, "ID", p.ID, 0, 1000000) || !f.Text(c, entry, "name", p.name) ||
            !f.Int(c, entry, "price", p.price, 0, kMaxPrice) || !f.Bool(c, entry, "factory", p.factory))
            return false;
        // A factory paint needs no artwork, so its art key isn't read and the field keeps its
        // default. For the others the index must be below artCount: with 12 artworks, 0 to 11.
        if (!p.factory && !f.Int(c, entry, "art", p.art, 0, artCount - 1)) return false;
        out.push_back(std::move(p));
    }
    return true;
}

bool ReadLevel(DataFile& f, const json& l, const std::string& entry, LevelData& out) {
    if (!l.is_object()) return f.Fail("has a " + entry + " that is not an object");
    // The race type and difficulty are read as plain texts first and turned into enum values
    // below, so a missing key and an unknown name give different messages.
    std::string raceType, difficulty;
    if (!f.Text(l, entry, "name", out.name) || !f.Text(l, entry, "trackLength", out.trackLength, false) ||
        !f.Text(l, entry, "sceneName", out.sceneName, false) ||
        !f.Text(l, entry, "image", out.image, false) || !f.Text(l, entry, "raceType", raceType) ||
        !f.Text(l, entry, "aiDifficulty", difficulty) || !f.Int(l, entry, "laps", out.laps, 1, 1000) ||
        !f.Int(l, entry, "aiCount", out.aiCount, 0, MenuCatalogues::kMaxOpponents) ||
        !f.Int(l, entry, "price", out.price, 0, kMaxPrice))
        return false;
    auto type = RaceTypeFromName(raceType);
    if (!type) return f.Bad(entry, "raceType", "the name of a race type such as \"Circuit\"");
    // Time trial laps never end a race, so a career level of that type could never be finished.
    if (*type == RaceType::TimeTrial)
        return f.Bad(entry, "raceType", "a race type that can end with a finish, not \"TimeTrial\"");
    auto diff = AiDifficultyFromName(difficulty);
    if (!diff) return f.Bad(entry, "aiDifficulty", "the name of a difficulty such as \"Meduim\"");
    out.raceType = *type;
    out.aiDifficulty = *diff;
    return true;
}

bool LoadCareers(std::array<std::vector<LevelData>, 3>& out, std::string* error) {
    DataFile f("careers.json", error);
    json root;
    if (!f.Open(root)) return false;
    for (int c = 0; c < 3; ++c) {
        const json* list = nullptr;
        // CareerName supplies both the key in the file and the word in the messages, so changing a
        // name there also changes which key is expected here. The position in the output array is
        // the career number.
        if (!f.List(root, CareerName(c), list)) return false;
        if (list->size() != MenuCatalogues::kLevelsPerCareer)
            return f.Fail("has " + std::to_string(list->size()) + " levels in the " + CareerName(c) +
                          " career instead of " + std::to_string(MenuCatalogues::kLevelsPerCareer));
        out[static_cast<size_t>(c)].clear();
        for (size_t i = 0; i < list->size(); ++i) {
            LevelData level;
            std::string entry = "level " + std::to_string(i + 1) + " of the " + CareerName(c) + " career";
            if (!ReadLevel(f, (*list)[i], entry, level)) return false;
            out[static_cast<size_t>(c)].push_back(std::move(level));
        }
    }
    return true;
}

bool LoadMenuConfig(MenuCatalogues& out, std::string* error) {
    DataFile f("menu.json", error);
    json root;
    return f.Open(root) && f.Text(root, "the menu settings", "moreGamesUrl", out.moreGamesUrl);
}

}  // namespace

// Numbers outside 0 to 2 give a fixed word instead of null, so the result can always be joined
// into a text.
const char* CareerName(int career) {
    switch (career) {
        case 0:
            return "stadium";
        case 1:
            return "beach";
        case 2:
            return "city";
        default:
            return "unknown";
    }
}

// On failure error holds the sentence for the first problem, and the catalogues after it have not
// been loaded, so the contents of out should be used only after a true result.
bool LoadMenuCatalogues(MenuCatalogues& out, std::string* error) {
    return LoadBikes(out.bikes, error) &&
           LoadPaints("colors.json", "colors", "colour", content::PaintCount(), out.colors, error) &&
           LoadPaints("rims.json", "rims", "rim", content::RimCount(), out.rims, error) &&
           LoadCareers(out.careers, error) && LoadMenuConfig(out, error);
}
