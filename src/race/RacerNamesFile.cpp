/*
 * Reads opponent names from a text file, one a line, and reports an unreadable file through an
 * error text with found left false.
 */
#include "race/RacerNamesFile.h"

#include <fstream>
#include <sstream>

#include "platform/core/Assets.h"

std::vector<std::string> RacerNamesFile::Parse(std::string_view text) {
    std::vector<std::string> names;
    size_t start = 0;
    // With no newline left, end becomes the text size and start one past it, which ends the loop:
    // for A, newline, B, start goes 0, 2, 4.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.empty()) names.emplace_back(line);
        start = end + 1;
    }
    return names;
}

RacerNamesResult RacerNamesFile::LoadFrom(const std::filesystem::path& path) {
    RacerNamesResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "cannot read " + path.string();
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file still counts as found, with no names.
    result.found = true;
    result.names = Parse(text.str());
    return result;
}

RacerNamesResult RacerNamesFile::Load() {
    return LoadFrom(kv::Assets::Path(kResourceName));
}
