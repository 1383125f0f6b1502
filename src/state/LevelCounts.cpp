#include "state/LevelCounts.h"

#include <algorithm>

#include "platform/prefs/PlayerPrefs.h"

namespace LevelCounts {

// Clamps the returned value only: a stored 25 reads as 20, -3 as 0.
int Read(const char* countKey) {
    return std::clamp(kv::PlayerPrefs::GetInt(countKey), 0, kCareerLevels);
}

}  // namespace LevelCounts
