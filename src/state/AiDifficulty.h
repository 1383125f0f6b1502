#pragma once
// The computer riders' difficulty levels. "AiDifficulty" in the preference store holds the name
// (misspellings included: they are the saved format).
#include <optional>
#include <string_view>

enum class AiDifficulty {
    Custom = 0,
    Easy = 1,
    EasyMedium = 2,
    Meduim = 3,
    Hard = 4,
    veryHard1 = 5,
    extremHard2 = 6,
    TooHard3 = 7,
};

inline constexpr int kAiDifficultyCount = 8;

inline const char* AiDifficultyName(AiDifficulty d) {
    switch (d) {
        case AiDifficulty::Custom:
            return "Custom";
        case AiDifficulty::Easy:
            return "Easy";
        case AiDifficulty::EasyMedium:
            return "EasyMedium";
        case AiDifficulty::Meduim:
            return "Meduim";
        case AiDifficulty::Hard:
            return "Hard";
        case AiDifficulty::veryHard1:
            return "veryHard1";
        case AiDifficulty::extremHard2:
            return "extremHard2";
        case AiDifficulty::TooHard3:
            return "TooHard3";
    }
    return "";
}

// Exact, case-sensitive match of a stored name; nullopt for anything else.
inline std::optional<AiDifficulty> AiDifficultyFromName(std::string_view name) {
    for (int v = 0; v < kAiDifficultyCount; ++v)
        if (name == AiDifficultyName(static_cast<AiDifficulty>(v))) return static_cast<AiDifficulty>(v);
    return std::nullopt;
}
