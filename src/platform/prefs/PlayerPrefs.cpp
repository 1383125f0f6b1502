/*
 * Passes each preference call on to the store that Store() returns at that moment, so a change
 * made through SetStore shows from the next call on.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Log.h"

namespace kv {

PrefStore* PlayerPrefs::current_ = nullptr;

PrefStore& PlayerPrefs::Store() {
    if (current_) return *current_;
    // Built on the first call made without a store and kept until the program ends, so its values
    // are there again after a later SetStore(nullptr).
    static PrefStore standIn;
    static bool warned = false;
    if (!warned) Log::Warning("PlayerPrefs: no preference store set; values are kept in memory only");
    warned = true;
    return standIn;
}

// Only the pointer changes: nothing is saved or carried over, and the store must outlive its use
// here.
void PlayerPrefs::SetStore(PrefStore* store) {
    current_ = store;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}

PrefResult PlayerPrefs::Save() {
    return Store().Save();
}
PrefResult PlayerPrefs::SaveIfDirty() {
    return Store().SaveIfDirty();
}

}  // namespace kv
