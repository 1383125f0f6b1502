#pragma once
// The game's visible texts: one table, data/texts.json, keyed by the widget or message that shows
// them ("raceUI.wrongWay", "menu.play"). Scene builders and behaviours ask for a text by key instead
// of spelling it out, so every caption can be found and changed in one place.
#include <string>
#include <string_view>

class Texts {
public:
    // The text under `key`. A key the table lacks is logged once and comes back as the key itself,
    // so a missing entry shows on screen instead of an empty label.
    static const std::string& Get(std::string_view key);
    static bool Has(std::string_view key);

    // Reads data/texts.json. Called at set-up (a broken table stops the start with one sentence);
    // Get loads it on first use when set-up was skipped (tests that build one scene).
    static bool Load(std::string* error);
};
