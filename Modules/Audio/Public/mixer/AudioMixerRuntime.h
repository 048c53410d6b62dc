#pragma once
// The live form of one mixer inside the audio kit: a channel group per mixer group wired into the
// group tree, the effect units of every chain, the faders that apply group volumes, the current value
// of every parameter moved between snapshots along transition curves and overridden by exposed
// parameters, and the detection that lets an idle mixer stop processing. Main thread only, except the
// fader states and effect levels, which the mixing thread reads and writes a 32-bit word at a time.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"

struct GroupFaderMeter
{
    float peak;
    float heldPeak;
    float meanSquare;
    float heldMeanSquare;
    int32_t peakHoldCounter;
    int32_t meanSquareHoldCounter;
};

enum GroupFaderFlags : uint32_t
{
    kFaderApplyGain = 1u << 0,
    kFaderKeepMeters = 1u << 1,
    kFaderTrackLevel = 1u << 2,
};

struct GroupFaderState
{
    float targetGain;
    float currentGain;
    float meanSquareFactor;
    float peakReleaseFactor;
    float holdDecayFactor;
    float level;
    int32_t holdLength;
    uint32_t flags;
    int32_t suspendCountdown;    // samples; -1 = suspended
    GroupFaderMeter meters[8];
    float maxPeak;
    float maxHeldPeak;
    float maxMeanSquare;
    float maxHeldMeanSquare;
};

struct EffectRuntime
{
    audiokit::DSP* unit;
    audiokit::DSPConnection* wetConnection;
    audiokit::DSPConnection* dryConnection;
    float level;
    float previousLevel;
    float* sideChainBuffer;
};

struct AudioMixerRuntime
{
    audiokit::ChannelGroup** groupChannelGroups;
    audiokit::DSP** groupMeterUnits;
    GroupFaderState* embeddedFaderStates;
    GroupFaderState* vuFaderStates;
    EffectRuntime* effects;
    uint64_t parameterCount;
    float* startValues;
    float* currentValues;
    float* appliedValues;
    uint8_t* changedFlags;
    float* exposedOverrides;
    float transitionProgress;
    float transitionTime;
    int32_t targetSnapshot;
    uint8_t* groupMutedFlags;
    audiokit::ChannelGroup* muteChannelGroup;
    float* sideChainStorage;
    const AudioMixerConstant* constant;
    // The internal units' definitions, as the plug-in bridge takes them; units hold their own references.
    NativeEffectHandle internalEffects[5];
};

// 10^(dB/20) through the fast base-2 exponential; -80 dB or lower is silence.
float MixerDecibelToGain(float decibels);
// 10^(dB/10), the power ratio, through the same exponential.
float MixerDecibelToPowerRatio(float decibels);

void InitGroupFaderState(GroupFaderState& state, float sampleRate);

AudioMixerRuntime* CreateAudioMixerRuntime(const AudioMixerConstant& constant, audiokit::System* system,
                                           audio::memory::HeapAllocator& allocator, int32_t startSnapshotIndex, bool suspendEnabled);
void UpdateAudioMixerRuntime(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, audiokit::System* system,
                             float deltaTime, float suspendThreshold);
void DestroyAudioMixerRuntime(AudioMixerRuntime* runtime, const AudioMixerConstant& constant, audiokit::System* system,
                              audio::memory::HeapAllocator& allocator);

void BeginSnapshotTransition(AudioMixerRuntime& runtime, int32_t snapshotIndex, float transitionTime);
void SetExposedParameterValue(AudioMixerRuntime& runtime, int32_t exposedIndex, float value);
void ClearExposedParameterValue(AudioMixerRuntime& runtime, int32_t exposedIndex);
void ClearAllExposedParameterValues(const AudioMixerConstant& constant, AudioMixerRuntime& runtime);

audiokit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const AudioMixerRuntime& runtime, const GUID& group);
void AttachMasterGroupToOutput(AudioMixerRuntime& runtime, audiokit::ChannelGroup* output);
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, uint32_t groupIndex, bool muted);
void ApplyEffectBypassStates(const AudioMixerConstant& constant, AudioMixerRuntime& runtime);
bool HasPlayingChannels(audiokit::ChannelGroup* group);
void SetMixerSuspended(AudioMixerRuntime& runtime, bool suspend);
