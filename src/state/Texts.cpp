/*
 * Flattens a JSON file into one table of dotted keys and answers lookups from it. The first lookup
 * loads the file if nothing has tried to yet.
 */
#include "state/Texts.h"

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace {

struct Table {
    bool loaded = false;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> entries;
    std::set<std::string, std::less<>> missing;  // keys already reported
};

Table& TheTable() {
    static Table table;
    return table;
}

// Flattens nested objects into dotted keys: {"menu": {"play": "PLAY"}} gives "menu.play".
bool Flatten(const nlohmann::json& node, const std::string& prefix, Table& table, std::string* error) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        if (it->is_object()) {
            if (!Flatten(*it, key, table, error)) return false;
        } else if (it->is_string()) {
            table.entries[key] = it->get<std::string>();
        } else {
            *error = "the data file texts.json has a value that is not text at \"" + key + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool Texts::Load(std::string* error) {
    Table& table = TheTable();
    // Set before reading, so a failed load is not repeated at every lookup.
    table.loaded = true;
    // Ends the life of references Get returned from this map.
    table.entries.clear();
    std::string path = kv::Assets::Path("texts.json").string();
    std::ifstream in(path);
    std::string ignored;
    // Gives the failure paths somewhere to write when the caller passes null, as Has and Get do.
    if (!error) error = &ignored;
    if (!in) {
        *error = "the data file " + path + " is missing";
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = "the data file " + path + " is not valid JSON";
        return false;
    }
    // On failure, entries stored before the bad value remain usable.
    return Flatten(doc, "", table, error);
}

bool Texts::Has(std::string_view key) {
    Table& table = TheTable();
    if (!table.loaded) Load(nullptr);
    return table.entries.find(key) != table.entries.end();
}

const std::string& Texts::Get(std::string_view key) {
    Table& table = TheTable();
    if (!table.loaded) Load(nullptr);
    auto it = table.entries.find(key);
    if (it != table.entries.end()) return it->second;
    // Insertion succeeds once per key, which limits the warning to one. Set elements never move,
    // so the returned reference survives later insertions.
    auto [slot, fresh] = table.missing.emplace(key);
    if (fresh) kv::Log::Warning("no text for \"" + std::string(key) + "\"");
    return *slot;
}
