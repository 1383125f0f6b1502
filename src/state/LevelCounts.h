#pragma once
// The saved level counts ("UnlockedLevels", "UnlockedLevels_beach", "UnlockedLevels_city") as code
// that indexes or loops with them reads them: held to the career's levels, a negative count as 0.
// A count out of that range only comes from altered or damaged data; it stays stored as it is.
namespace LevelCounts {

inline constexpr int kCareerLevels = 20;  // levels of each theme

int Read(const char* countKey);

}  // namespace LevelCounts
