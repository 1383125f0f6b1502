#pragma once
// The preference file in its folder, written so that a crash or kill at any moment keeps every
// completed save:
//
//   1. write prefs.json.tmp, fsync it
//   2. hard-link the current prefs.json as prefs.json.bak.new and rename that over prefs.json.bak
//      (the previous good copy; the old .bak stays until the new one replaces it)
//   3. rename prefs.json.tmp over prefs.json, fsync the folder
//
// At every instant prefs.json, or failing that a complete .tmp or .bak, holds a good copy. Step 2 is
// a side step: when the backup cannot be made (a folder in its way, a refused link) the save goes on
// without it and the log says so once. When the .tmp name is taken by something that is not a file,
// prefs.json.new serves instead.
//
// Reading prefers prefs.json, then a complete .tmp (an interrupted save, newer than the .bak), then
// .bak. Only a file that was read whole and does not decode (cut, garbage, a wrong checksum, or any
// entry that makes no sense) is damaged: it is moved aside to prefs.json.damaged-<n> and never
// overwritten. A file that cannot be read (an I/O error, too many open files, a refused permission,
// something that is not a regular file) is tried again; if it still fails, nothing is moved and the
// store runs on defaults in memory for the session, so the file is never written over.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prefs/PrefValue.h"

namespace kv {

struct PrefFileRead {
    PrefResult status;        // ok == false when a damaged or unreadable file was found
    PrefMap prefs;            // the newest good copy (or what could be salvaged)
    bool recovered = false;   // prefs did not come from an intact prefs.json
    bool unreadable = false;  // a copy could not be read: do not write over it this session
    std::string notice;       // one sentence for the player's console when a copy was used
};

class PrefFile {
public:
    static constexpr const char* kFileName = "prefs.json";
    static constexpr int kReadAttempts = 3;       // a failed read is tried this often in all
    static constexpr int kReadRetryDelayMs = 20;  // milliseconds between two attempts

    explicit PrefFile(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path Primary() const { return folder_ / kFileName; }
    std::filesystem::path Temp() const { return Sibling(".tmp"); }
    std::filesystem::path SpareTemp() const { return Sibling(".new"); }
    std::filesystem::path Backup() const { return Sibling(".bak"); }
    std::filesystem::path BackupNew() const { return Sibling(".bak.new"); }

    // Creates the folder when missing. Never throws.
    PrefResult Write(std::string_view text);
    // Never throws; a missing file reads as an empty, intact store.
    PrefFileRead Read();

private:
    std::filesystem::path Sibling(const char* suffix) const {
        return folder_ / (std::string(kFileName) + suffix);
    }
    PrefFileRead ReadFallbacks(PrefMap salvage, std::string damage, bool anyFile);
    PrefFileRead Unreadable(const std::filesystem::path& path, const std::string& problem);
    bool CheckPrimaryBeforeReplacing(std::string& error);
    bool WriteTemp(std::string_view text, std::filesystem::path& written, std::string& error);
    void RotateBackup();
    void BackupProblem(const std::string& problem);
    bool SetAside(const std::filesystem::path& damaged, std::string& message);

    std::filesystem::path folder_;
    // True once prefs.json is known to be absent or good (we read or wrote it), so a save can
    // turn it into the .bak without reading it again.
    bool primaryTrusted_ = false;
    std::string lastBackupProblem_;  // each logged once, not at every save while it lasts
    std::string lastTempProblem_;
};

}  // namespace kv
