#include "platform/app/StateJson.h"

#include <fstream>
#include <map>

#include "platform/app/ScriptWidgets.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"


namespace kv {

namespace {
std::map<std::string, StateSection>& Sections() {
    static std::map<std::string, StateSection> s;
    return s;
}
}  // namespace

void AddStateSection(const std::string& name, StateSection section) { Sections()[name] = std::move(section); }
void ClearStateSections() { Sections().clear(); }

nlohmann::json CaptureState(World& world) {
    nlohmann::json j;
    j["scene"] = world.activeScene().name();
    j["clock"] = {{"time", world.time.time},
                  {"realtime", world.time.realtime},
                  {"timeScale", world.time.timeScale}};
    j["frameCount"] = world.time.frameCount;

    nlohmann::json prefs = nlohmann::json::object();
    PrefStore& store = PlayerPrefs::Store();
    for (const std::string& key : store.Keys()) {
        auto type = store.TypeOf(key);
        if (!type) continue;
        switch (*type) {
            case PrefType::Int: prefs[key] = {{"type", "int"}, {"value", store.GetInt(key)}}; break;
            case PrefType::Float: prefs[key] = {{"type", "float"}, {"value", store.GetFloat(key)}}; break;
            case PrefType::String: prefs[key] = {{"type", "text"}, {"value", store.GetString(key)}}; break;
        }
    }
    j["prefs"] = prefs;

    nlohmann::json widgets = nlohmann::json::array();
    world.ForEachObject([&](GameObject* go) {
        if (go->IsDestroyRequested() || !IsWidgetObject(go)) return;
        nlohmann::json w = {{"name", go->name}, {"active", go->activeInHierarchy()}};
        if (auto text = scriptwidgets::ReadText(go)) w["text"] = *text;
        widgets.push_back(std::move(w));
    });
    j["widgets"] = widgets;

    for (auto& [name, section] : Sections()) j[name] = section(world);
    return j;
}

bool WriteStateJson(World& world, const std::string& path, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "the state file " + path + " cannot be written";
        return false;
    }
    out << CaptureState(world).dump(2) << "\n";
    if (!out.good()) {
        if (error) *error = "writing the state file " + path + " failed";
        return false;
    }
    return true;
}

}  // namespace kv
