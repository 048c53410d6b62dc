#pragma once
// Native effects as audio-kit units: a counted kit record per known definition, handles to it, unit
// instances whose kit callbacks are bridged to the definition's, and the list of definitions that
// the registered plug-ins offer, refreshed on every lookup.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/NativeEffectDefinition.h"
#include "Runtime/Core/DynamicArray.h"

struct NativeEffectKitRecord
{
    audiokit::DSPDescription description;
    dynamic_array<audiokit::DSPParameterDesc> kitParameters{kMemAudio};
    dynamic_array<char*> descriptionTexts{kMemAudio};
    NativeEffectDefinition definition;
    dynamic_array<NativeEffectParameter> parameters{kMemAudio};
    int referenceCount = 0;
};

struct NativeEffectHandle
{
    NativeEffectKitRecord* record = nullptr;
    uint8_t invalid = 1;
    uint8_t seen = 0;
    // Not 0: the kit's built-in unit of this type stands in for a plug-in.
    int32_t kitType = 0;

    // A new kit record from the definition, holding its first reference.
    static void Create(NativeEffectHandle& handle, const NativeEffectDefinition& definition);
    // Drops the reference; the record goes with the last one.
    static void Reset(NativeEffectHandle& handle);
};

// A unit of the handle's effect; null on any failure, with nothing left behind.
audiokit::DSP* CreateNativeEffectInstance(const NativeEffectHandle& handle, audiokit::System* system, void* effectData,
                                          float* sideChainBuffer, void* creatorData, void** outSpatialData);

// The plug-ins that hand out definitions. A plug-in is a function answering its definitions and
// their count; this build loads no libraries, so plug-ins are the functions registered here.
using NativeAudioPluginGetDefinitions = int (*)(NativeEffectDefinition*** definitions);
void RegisterNativeAudioPlugin(NativeAudioPluginGetDefinitions plugin);
void UnregisterNativeAudioPlugin(NativeAudioPluginGetDefinitions plugin);

// Brings the list up to the registered plug-ins' definitions: new names are appended, the first of a
// name is kept, entries no plug-in offers any more leave it (kit built-ins stay).
void RefreshNativeEffectList(dynamic_array<NativeEffectHandle*>& list);

// Over the audio manager's list: empty without a sound system or with audio disabled.
NativeEffectHandle* const* GetNativeEffectDefinitions(int* count);
NativeEffectHandle* FindNativeEffectDefinitionByName(const char* name);
void CollectNativeEffectDefinitions(dynamic_array<NativeEffectHandle*>& out, uint64_t flagMask);
