#pragma once
// The race types. "RaceType" in the preference store holds the name, so names and values are the
// saved format.
#include <optional>
#include <string_view>

enum class RaceType {
    Circuit = 0,
    LapKnockout = 1,
    TimeTrial = 2,
    SpeedTrap = 3,
    Checkpoints = 4,
    Elimination = 5,
    Drift = 6,
};

inline constexpr int kRaceTypeCount = 7;

inline const char* RaceTypeName(RaceType type) {
    switch (type) {
        case RaceType::Circuit:
            return "Circuit";
        case RaceType::LapKnockout:
            return "LapKnockout";
        case RaceType::TimeTrial:
            return "TimeTrial";
        case RaceType::SpeedTrap:
            return "SpeedTrap";
        case RaceType::Checkpoints:
            return "Checkpoints";
        case RaceType::Elimination:
            return "Elimination";
        case RaceType::Drift:
            return "Drift";
    }
    return "";
}

// Exact, case-sensitive match of a stored name; nullopt for anything else.
inline std::optional<RaceType> RaceTypeFromName(std::string_view name) {
    for (int v = 0; v < kRaceTypeCount; ++v)
        if (name == RaceTypeName(static_cast<RaceType>(v))) return static_cast<RaceType>(v);
    return std::nullopt;
}
