#pragma once
// Gives every racer of the race its markers once it is on the grid: a name tag over each opponent
// (when the race manager's showRacerNames is set), a minimap pointer over every racer (when
// showRacerPointers is set, copied from the race manager's pointer templates) and the waypoint
// arrow over the player's bike. The tag's three lines are built here; a typed player name shows
// as plain text, never as markup.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class Statistics;

class RaceMarkers : public kv::Behaviour {
public:
    static constexpr float kCheckSeconds = 0.5f;     // how often new racers are looked for
    static constexpr float kLineHeight = 0.45f;      // m between the tag's lines
    static constexpr float kCharacterSize = 0.075f;  // world units per 10 font pixels
    static constexpr float kArrowHeight = 1.9f;      // m above the player's bike
    static constexpr float kArrowLength = 0.9f;      // m

    void Start() override;
    // Looks for racers without markers and gives them theirs.
    void MarkRacers();

private:
    void AddNameTag(Statistics& racer);
    void AddPointer(Statistics& racer, bool isPlayer);
    void AddArrow(Statistics& player);
    std::shared_ptr<kv::Mesh> arrowMesh_;
    std::shared_ptr<kv::Material> arrowMaterial_;
};
