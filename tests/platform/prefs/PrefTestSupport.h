/*
 * Gives each preference test its own folder on disk and the means to prepare and inspect the files
 * in it. The two classes tie their effect to a scope: the folder and the fault hook are set up on
 * construction and undone on destruction. The file functions work on raw bytes, past the store, so
 * tests can plant damaged content and compare results exactly.
 */
#pragma once
// Small helpers shared by the preference tests: a scratch folder and whole-file reads and writes.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prefs/RegularFile.h"

namespace kv::test {

// Makes file operations fail as the hook decides while it lives.
class ScopedFileFaults {
public:
    explicit ScopedFileFaults(FileFaultHook hook) { SetFileFaultHook(std::move(hook)); }
    // Installs an empty hook instead of the previous one, so when two of these are nested, the end
    // of the inner one also switches off the outer one.
    ~ScopedFileFaults() { SetFileFaultHook({}); }
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-prefs-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and the
        // result is copied into path_ before that buffer goes away.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have taken write access away from the folder, which would stop the removal.
        // The error_code forms keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// File names in a folder that start with prefix, sorted.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kv::test
