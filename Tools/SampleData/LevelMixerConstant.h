#pragma once
// The level mixer's runtime constant, built in place from the mixer's allocator: the master group (values 0 and 1,
// its volume and pitch) with the taps group under it (values 2 and 3), and the four snapshots "Open", "Muffled"
// (the taps at kLevelMixerMuffledTapsDecibels), "Title" and "Bright".
#include <cstdint>

#include "Modules/Audio/Public/AudioGUID.h"

struct AudioMixerConstant;
namespace audio::memory
{
class HeapAllocator;
}

namespace orvan::sample
{
// The group's identity in the constant and on its AudioMixerGroup object.
GUID LevelMixerGroupGUID(uint32_t index);
// Owned by the caller; freed with FreeAudioMixerConstant from the same allocator.
AudioMixerConstant* MakeLevelMixerConstant(audio::memory::HeapAllocator& allocator);
}
