#pragma once
// A drift scorer on the bike (the race's drift point controller implements it); the bike sets its
// drifting flag from the tyres' sideways slip every frame.
class IDriftScorer {
public:
    virtual ~IDriftScorer() = default;
    virtual void SetDrifting(bool drifting) = 0;
};
