/*
 * Builds a JSON picture of the world and writes it to a file. CaptureState gathers the scene,
 * clocks, preferences and widgets, then calls the registered sections, which live in one registry
 * for the whole process. WriteStateJson opens the file, captures and writes in one go.
 */
#include "platform/app/StateJson.h"

#include <fstream>
#include <map>

#include "platform/app/ScriptWidgets.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefCodec.h"

namespace kv {

namespace {
// A local static is built on first use, so a section can be registered even during the start-up of
// other static objects.
std::map<std::string, StateSection>& Sections() {
    static std::map<std::string, StateSection> s;
    return s;
}
// One stored value, with text that is not valid UTF-8 as hex under "bytes", as the store writes it.
nlohmann::json PrefEntry(const PrefStore& store, const std::string& key, PrefType type) {
    switch (type) {
        case PrefType::Int:
            return {{"type", "int"}, {"value", store.GetInt(key)}};
        case PrefType::Float:
            return {{"type", "float"}, {"value", store.GetFloat(key)}};
        case PrefType::String:
            break;
    }
    const std::string text = store.GetString(key);
    // The writer's error handler would replace invalid bytes and lose them; hex keeps the stored
    // value exact.
    if (PrefCodec::IsValidUtf8(text)) return {{"type", "string"}, {"value", text}};
    return {{"type", "string"}, {"bytes", PrefCodec::ToHex(text)}};
}

// Keys that are not valid UTF-8 go, hex-encoded, under "prefsHexKeys", as in the store's file.
void AddPrefs(nlohmann::json& state) {
    const PrefStore& store = PlayerPrefs::Store();
    for (const std::string& key : store.Keys()) {
        const auto type = store.TypeOf(key);
        // type is dereferenced below, so a key without one has to be skipped.
        if (!type) continue;
        if (PrefCodec::IsValidUtf8(key))
            state["prefs"][key] = PrefEntry(store, key, *type);
        else
            state["prefsHexKeys"][PrefCodec::ToHex(key)] = PrefEntry(store, key, *type);
    }
}

}  // namespace

// A second section with the same name replaces the first. An empty function must not be
// registered, as calling it during a capture throws std::bad_function_call.
void AddStateSection(const std::string& name, StateSection section) {
    Sections()[name] = std::move(section);
}
void ClearStateSections() {
    Sections().clear();
}

nlohmann::json CaptureState(World& world) {
    nlohmann::json j;
    j["scene"] = world.activeScene().name();
    j["clock"] = {
        {"time", world.time.time}, {"realtime", world.time.realtime}, {"timeScale", world.time.timeScale}};
    j["frameCount"] = world.time.frameCount;

    // Makes "prefs" an empty object when nothing is stored. "prefsHexKeys" appears only when a key
    // needs it.
    j["prefs"] = nlohmann::json::object();
    AddPrefs(j);

    nlohmann::json widgets = nlohmann::json::array();
    world.ForEachObject([&](GameObject* go) {
        // Objects already marked for destruction may still be visited, and are left out.
        if (go->IsDestroyRequested() || !IsWidgetObject(go)) return;
        nlohmann::json w = {{"name", go->name}, {"active", go->activeInHierarchy()}};
        // A widget that shows no text has no "text" member; one with an empty text has "".
        if (auto text = scriptwidgets::ReadText(go)) w["text"] = *text;
        widgets.push_back(std::move(w));
    });
    j["widgets"] = widgets;

    // Runs last, so a section named like a built-in member, such as "scene", overwrites it. A
    // section must not clear the registry, which would invalidate this loop.
    for (auto& [name, section] : Sections()) j[name] = section(world);
    return j;
}

bool WriteStateJson(World& world, const std::string& path, std::string* error) {
    // Opening empties an existing file before the capture starts, and an unusable path is reported
    // without running the sections.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "the state file " + path + " cannot be written";
        return false;
    }
    // Widget texts come from the game and from scripts; a stray invalid byte must not stop the dump.
    out << CaptureState(world).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (!out.good()) {
        if (error) *error = "writing the state file " + path + " failed";
        return false;
    }
    return true;
}

}  // namespace kv
