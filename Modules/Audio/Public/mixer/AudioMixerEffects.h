#pragma once
// The mixer's own units, described as native effect definitions and run through the plug-in bridge:
// "Duck Volume", "Receive", "Send", "EmbeddedFader" and "VUFader". Their process functions run on the
// kit's mixing thread on interleaved float blocks.
#include "Modules/Audio/Public/NativeEffectDefinition.h"

enum MixerInternalUnit
{
    kMixerUnitDuckVolume = 0,
    kMixerUnitReceive = 1,
    kMixerUnitSend = 2,
    kMixerUnitEmbeddedFader = 3,
    kMixerUnitVUFader = 4,
};

// The definition of one internal unit; the same record on every call.
const NativeEffectDefinition& GetMixerInternalDefinition(MixerInternalUnit unit);

struct DuckVolumeState
{
    float envelope;
    float gain;
    float gainStep;
    float parameters[7];
    int32_t recomputeCountdown;
};

int DuckVolumeCreate(NativeEffectState* state);
int DuckVolumeRelease(NativeEffectState* state);
int DuckVolumeSetParameter(NativeEffectState* state, int index, float value);
int DuckVolumeProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int inChannels, int outChannels);
int FaderProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int inChannels, int outChannels);
int SendProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int inChannels, int outChannels);
int ReceiveProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int inChannels, int outChannels);
