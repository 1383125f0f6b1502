#pragma once
// Short one-shot effects for the race events and the menus (mono, played 2-D).
#include "platform/audio/AudioClip.h"

namespace content::audio {

kv::AudioClipPtr MakeCountdownTick();
kv::AudioClipPtr MakeRaceStart();
kv::AudioClipPtr MakeCheckpoint();
kv::AudioClipPtr MakeSpeedTrap();
kv::AudioClipPtr MakeButton();
kv::AudioClipPtr MakeMainButton();
kv::AudioClipPtr MakeWinSound();
kv::AudioClipPtr MakeFailSound();
kv::AudioClipPtr MakeSelectionSound();

}  // namespace content::audio
