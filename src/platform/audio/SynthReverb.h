#pragma once
// A small stereo room (parallel damped combs into all-passes) for generated sounds. On a looping
// buffer it runs round the loop twice and keeps the second lap, so the tail that rings past the
// loop point is heard at its start and the loop stays seamless.
#include "platform/audio/SynthBuffer.h"

namespace kv::synth {

class Reverb {
public:
    struct Settings {
        float roomSize = 0.75f;  // 0..1, longer tail when larger
        float damping = 0.4f;    // 0..1, darker tail when larger
        float wet = 0.2f;        // level of the room added to the dry sound
        float width = 1.0f;      // 0 mono room .. 1 fully spread
    };
    static void Apply(SynthBuffer& buffer, const Settings& settings);
};

}  // namespace kv::synth
