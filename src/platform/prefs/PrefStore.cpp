/*
 * Holds the preferences in one in-memory map and writes them to disk as a whole. The setters go
 * through Set, which raises dirty_ only when a value or its type really changes; Save turns the
 * map into text with PrefCodec, hands it to PrefFile and lowers the flag once that has succeeded.
 * Load swaps the map for what the file held, so it belongs before the first Save: a save made
 * earlier would replace the file with only the keys set so far.
 */
#include "platform/prefs/PrefStore.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PrefCodec.h"

namespace kv {

namespace {

bool SameValue(std::int32_t held, std::int32_t value) {
    return held == value;
}
bool SameValue(const std::string& held, std::string_view value) {
    return held == value;
}

// -0.0 and 0.0 compare equal and NaN equals nothing; what is stored is the bit pattern.
bool SameValue(float held, float value) {
    // 0.0f is 0x00000000 and -0.0f is 0x80000000, so replacing one with the other is a change,
    // while a NaN set again with the same bits is not and causes no save.
    return std::bit_cast<std::uint32_t>(held) == std::bit_cast<std::uint32_t>(value);
}

}  // namespace

PrefStore::PrefStore(std::filesystem::path folder) : file_(std::in_place, std::move(folder)) {}

template <class T>
const T* PrefStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    // get_if gives null when the entry holds another type, so one null check in the getters covers
    // both a missing key and a wrong type.
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class T, class V>
void PrefStore::Set(std::string_view key, V&& value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), PrefValue(std::in_place_type<T>, std::forward<V>(value)));
        dirty_ = true;
        return;
    }
    // Null when the key holds another type: int 5 set as float 5.0 skips the comparison, becomes a
    // float and marks the store dirty.
    const T* held = std::get_if<T>(&it->second);
    if (held && SameValue(*held, value)) return;
    it->second.template emplace<T>(std::forward<V>(value));
    dirty_ = true;
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
    const auto* v = Find<std::int32_t>(key);
    return v ? *v : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, int value) {
    Set<std::int32_t>(key, value);
}
void PrefStore::SetFloat(std::string_view key, float value) {
    Set<float>(key, value);
}
void PrefStore::SetString(std::string_view key, std::string_view value) {
    Set<std::string>(key, value);
}

bool PrefStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<PrefType> PrefStore::TypeOf(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return TypeOfValue(it->second);
}

std::vector<std::string> PrefStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

void PrefStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PrefStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

PrefResult PrefStore::Save() {
    if (!file_) {
        // With no file nothing is left to save, and a raised flag would only bring SaveIfDirty
        // back here every time.
        dirty_ = false;
        return PrefResult::Ok();
    }
    // Said once at load; the store stays dirty, as nothing reached the disk.
    if (savingOff_)
        return PrefResult::Fail("not saved: " + FilePath().string() + " could not be read at start");
    std::string text;
    PrefResult result = PrefCodec::Encode(values_, text);
    // A failed encode skips the write, so the file on disk stays as it is.
    if (result.ok) result = file_->Write(text);
    if (!result.ok) {
        // Stays dirty, so the next frame tries again; log only when the reason changes.
        if (result.error != lastSaveError_) Log::Error("Preferences not saved: " + result.error);
        lastSaveError_ = result.error;
        return result;
    }
    if (!lastSaveError_.empty()) Log::Info("Preferences saved again to " + FilePath().string());
    lastSaveError_.clear();
    dirty_ = false;
    return result;
}

PrefResult PrefStore::SaveIfDirty() {
    return dirty_ ? Save() : PrefResult::Ok();
}

PrefResult PrefStore::Load() {
    if (!file_) return PrefResult::Ok();
    PrefFileRead read = file_->Read();
    values_ = std::move(read.prefs);
    savingOff_ = read.unreadable;
    // A recovered read is dirty at once, so SaveIfDirty rewrites prefs.json even if no key
    // changes. An unreadable copy sets recovered as well, hence the second test.
    dirty_ = read.recovered && !savingOff_;
    loadNotice_ = std::move(read.notice);
    return read.status;
}

std::filesystem::path PrefStore::Folder() const {
    return file_ ? file_->Folder() : std::filesystem::path();
}

std::filesystem::path PrefStore::FilePath() const {
    return file_ ? file_->Primary() : std::filesystem::path();
}

}  // namespace kv
