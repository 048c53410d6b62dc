#pragma once
// The audio part of the sample data: the audio settings of global manager 3.
#include <cstdint>

#include "Runtime/Objects/GlobalManagers.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
inline constexpr int64_t kAudioManagerLocalID = kAudioManagerIndex + 1;

// The settings at their defaults: volume 1, stereo, the kit's own rate and block length, 512
// virtual and 32 real voices, audio on.
void AddAudioSettings(SampleFileBuilder& file);
}
