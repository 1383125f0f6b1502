#pragma once
// The career's progression counters: one per theme, the number of levels the player may start. A
// podium on the newest open level of a theme opens the next level; the fifth open level of a
// theme opens the next theme. The career has 20 levels a theme, so a counter never passes 20 and
// a larger stored value reads as 20 (a podium on level 20 opens nothing further).
struct CareerUnlock {
    static constexpr int kLevelsPerTheme = 20;
    static constexpr int kLevelsToOpenNextTheme = 5;
    static constexpr int kStadium = 1, kBeach = 2, kCity = 3;

    // The counter of a theme, clamped to the career's levels; 0 for an unknown theme.
    static int Unlocked(int mode);
    // Applies a podium finish of `level` in theme `mode`; returns true when it opened the next
    // theme (the menu then opens on the theme selection).
    static bool AdvanceOnPodium(int mode, int level);
};
