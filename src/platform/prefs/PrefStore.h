#pragma once
// The persistent preference store: exact, case-sensitive keys holding an int, a 32-bit float or a
// text, kept in memory and saved to <folder>/prefs.json (see PrefFile for how saving survives a
// crash). Main thread only.
//
// Reading a key under another type than it holds returns the default, like a missing key. Setting
// a key under another type replaces the old value and its type.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefFile.h"
#include "platform/prefs/PrefValue.h"

namespace kv {

class PrefStore {
public:
    // Memory only: Save() and Load() succeed and touch no file (tests, tools).
    PrefStore() = default;
    // Backed by <folder>/prefs.json. Nothing is read until Load().
    explicit PrefStore(std::filesystem::path folder);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    std::optional<PrefType> TypeOf(std::string_view key) const;  // nullopt for a missing key
    std::vector<std::string> Keys() const;                       // sorted by byte value

    // The game never deletes keys; these are for the engine and tests.
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // True after a change that has not been saved yet. Writing the value a key already holds is no
    // change, so a game that sets the same value every frame does not cause a save every frame.
    bool IsDirty() const { return dirty_; }

    PrefResult Save();
    PrefResult SaveIfDirty();  // the main loop's end-of-frame and exit call
    // Replaces the contents with the file's. ok == false means a damaged file was found (and set
    // aside); the store then holds the newest good copy and is dirty so the next save repairs
    // prefs.json. When a copy could not be read at all the store starts empty and saving stays off
    // for the rest of its life (SavingOff), so that copy is never written over.
    PrefResult Load();
    // One sentence for the console after Load used a copy other than an intact prefs.json (or could
    // not read one); empty otherwise.
    const std::string& LoadNotice() const { return loadNotice_; }
    bool SavingOff() const { return savingOff_; }

    bool IsPersistent() const { return file_.has_value(); }
    std::filesystem::path Folder() const;
    std::filesystem::path FilePath() const;

private:
    template <class T, class V>
    void Set(std::string_view key, V&& value);
    template <class T>
    const T* Find(std::string_view key) const;

    PrefMap values_;
    bool dirty_ = false;
    std::optional<PrefFile> file_;
    std::string lastSaveError_;  // logged once, not every frame while the disk stays full
    std::string loadNotice_;
    bool savingOff_ = false;
};

}  // namespace kv
