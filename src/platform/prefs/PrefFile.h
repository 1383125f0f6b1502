#pragma once
// The preference file in its folder, written so that a crash or kill at any moment keeps every
// completed save:
//
//   1. write prefs.json.tmp, fsync it
//   2. hard-link the current prefs.json as prefs.json.bak (the previous good copy)
//   3. rename prefs.json.tmp over prefs.json, fsync the folder
//
// At every instant prefs.json, or failing that a complete .tmp or .bak, holds a good copy. Reading
// prefers prefs.json, then a complete .tmp (an interrupted save, newer than the .bak), then .bak.
// A prefs.json that does not read back whole (cut, garbage, or any entry that makes no sense) is
// damaged: it is moved aside to prefs.json.damaged-<n> and never overwritten.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prefs/PrefValue.h"

namespace kv {

struct PrefFileRead {
    PrefResult status;       // ok == false when a damaged file was found
    PrefMap prefs;           // the newest good copy (or what could be salvaged)
    bool recovered = false;  // prefs did not come from an intact prefs.json
};

class PrefFile {
public:
    static constexpr const char* kFileName = "prefs.json";

    explicit PrefFile(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path Primary() const { return folder_ / kFileName; }
    std::filesystem::path Temp() const { return folder_ / (std::string(kFileName) + ".tmp"); }
    std::filesystem::path Backup() const { return folder_ / (std::string(kFileName) + ".bak"); }

    // Creates the folder when missing. Never throws.
    PrefResult Write(std::string_view text);
    // Never throws; a missing file reads as an empty, intact store.
    PrefFileRead Read();

private:
    PrefFileRead ReadFallbacks(PrefMap salvage, std::string damage, bool anyFile);
    bool CheckPrimaryBeforeReplacing(std::string& error);
    PrefResult RotateBackup();
    bool SetAside(const std::filesystem::path& damaged, std::string& message);

    std::filesystem::path folder_;
    // True once prefs.json is known to be absent or good (we read or wrote it), so a save can
    // turn it into the .bak without reading it again.
    bool primaryTrusted_ = false;
};

}  // namespace kv
