#pragma once
// The audio processing taps that take a clip track's decoded samples away from the platform's
// output and queue them, interleaved, into the track's sample provider.
#include <atomic>
#include <cstdint>

#include "Host/AVFoundation/MoviePlayer.h"
#include "Modules/Audio/Public/AudioSampleProvider.h"
#include "Runtime/Core/DynamicArray.h"

struct PlayerPriv;

struct VideoAudioTapStorage
{
    PlayerPriv* owner = nullptr;
    dynamic_array<float> interleave{kMemVideo};
    uint16_t trackIndex = 0;
    // Set by StopOutput; a call already inside is waited for (`inside` counts them).
    std::atomic<bool> stopped{false};
    std::atomic<int32_t> inside{0};
    AudioSampleProviderRef sampleProvider;
};

// The tap's callbacks, with the owner's record as client information.
host::avfoundation::AudioTapCallbacks VideoAudioTapCallbacks(PlayerPriv* owner);
// Marks the tap's storage stopped and returns once no processing call is inside it any more.
void StopVideoAudioTap(VideoAudioTapStorage* storage);
