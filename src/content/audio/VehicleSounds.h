#pragma once
// The bike's sounds. Engine and nitro are seamless mono loops for looping 3-D sources; the crash
// sounds are mono one-shots played at the contact point.
#include "platform/audio/AudioClip.h"

namespace content::audio {

// The engine clip at pitch 1 is a twin at kEngineClipRpm; pitch 2 doubles the revs.
constexpr float kEngineClipRpm = 3600.0f;
constexpr float kEngineLoopSeconds = 1.0f;

// Pitch for revs from 0 (idle in the gear) to 1 (top of the gear): 1 to 2, as the bike controller
// drives its engine source (speed / gear top speed + 1). Out-of-range revs are clamped.
float EnginePitch(float revs);
// Pitch that plays the engine clip at rpm (clamped to 0.25..4).
float EnginePitchForRpm(float rpm);

kv::AudioClipPtr MakeEngineLoop();
kv::AudioClipPtr MakeNitroLoop();
// variant 0, 1 or 2: a heavy thud, a metal clang, a crunch with rattling debris.
kv::AudioClipPtr MakeCrashSound(int variant);

}  // namespace content::audio
