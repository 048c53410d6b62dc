#pragma once
// The compiled, read-only description of one mixer: its group tree, effect chain, snapshots (complete
// sets of parameter values), the names needed at run time and the exposed parameters. One record plus
// arrays held through self-relative offsets, all from the owning mixer's allocator.
#include <cstddef>
#include <cstdint>

#include "Modules/Audio/Public/AudioGUID.h"

namespace audio::memory
{
class HeapAllocator;
}
class StreamWriteTransfer;
class StreamReadTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;

// A pointer stored as the signed byte distance from this field to the target; 0 is null. Records stay
// valid wherever their block lies, so they are never copied field by field.
template<class T>
struct OffsetPtr
{
    int64_t offset = 0;

    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        return offset == 0 ? nullptr
                           : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(&offset) + static_cast<intptr_t>(offset));
    }
    void Set(T* target)
    {
        offset = target == nullptr ? 0
                                   : static_cast<int64_t>(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(&offset));
    }
    T& operator[](size_t index) const { return Get()[index]; }
};

struct GroupConstant
{
    int32_t parentConstantIndex;
    uint32_t volumeIndex;
    uint32_t pitchIndex;
    bool mute;
    bool solo;
    bool bypassEffects;
};

constexpr uint32_t kMixerNoIndex = 0xFFFFFFFFu;

enum MixerEffectType : int32_t
{
    kMixerEffectDuckVolume = -5,
    kMixerEffectReceive = -4,
    kMixerEffectSend = -3,
    kMixerEffectEmbeddedFader = -2,
    kMixerEffectFirstPlugin = 1000,
};

struct EffectConstant
{
    int32_t type;
    uint32_t groupConstantIndex;
    uint32_t sendTargetEffectIndex;
    uint32_t wetMixLevelIndex;
    uint32_t prevEffectIndex;
    bool bypass;
    uint32_t parameterCount;
    OffsetPtr<uint32_t> parameterIndices;
};

struct SnapshotConstant
{
    uint32_t nameHash;
    uint32_t valueCount;
    OffsetPtr<float> values;
    uint32_t transitionCount;
    OffsetPtr<uint32_t> transitionTypes;
    OffsetPtr<uint32_t> transitionIndices;
};

struct AudioMixerConstant
{
    uint32_t groupCount;
    OffsetPtr<GroupConstant> groups;
    OffsetPtr<GUID> groupGUIDs;
    uint32_t effectCount;
    OffsetPtr<EffectConstant> effects;
    OffsetPtr<GUID> effectGUIDs;
    uint32_t numSideChainBuffers;
    uint32_t snapshotCount;
    OffsetPtr<SnapshotConstant> snapshots;
    OffsetPtr<GUID> snapshotGUIDs;
    uint32_t groupNameBytes;
    OffsetPtr<char> groupNameBuffer;
    uint32_t snapshotNameBytes;
    OffsetPtr<char> snapshotNameBuffer;
    uint32_t pluginNameBytes;
    OffsetPtr<char> pluginEffectNameBuffer;
    uint32_t exposedParameterCount;
    OffsetPtr<uint32_t> exposedParameterNames;
    OffsetPtr<uint32_t> exposedParameterIndices;

    // -1 when nothing matches; the first match in array order wins.
    int32_t FindGroupIndexByGUID(const GUID& guid) const;
    int32_t FindSnapshotIndexByName(const char* name) const;
    int32_t FindExposedParameterIndex(const char* name) const;
    // The name of a plug-in effect type (1000 and above); null when the buffer holds no such name.
    const char* GetPluginEffectName(int32_t type) const;
    // The i-th NUL-ended name of the group name buffer; null past the buffer.
    const char* GetGroupName(uint32_t index) const;

    // Every index in range, every snapshot of one value count, a parent chain for every group that
    // ends at the master, and a name for every group: what the runtime needs to stay inside its arrays.
    bool IsValid() const;
};

// The standard CRC-32 of a name's bytes, as stored in "nameHash" and "exposedParameterNames".
uint32_t MixerNameHash(const char* name);

// An empty, zeroed constant from the allocator.
AudioMixerConstant* CreateEmptyAudioMixerConstant(audio::memory::HeapAllocator& allocator);
void FreeAudioMixerConstant(AudioMixerConstant* constant, audio::memory::HeapAllocator& allocator);

// The "m_MixerConstant" field. Reads replace the constant's arrays with ones from the allocator.
void TransferAudioMixerConstant(StreamWriteTransfer& transfer, AudioMixerConstant& constant, audio::memory::HeapAllocator& allocator);
void TransferAudioMixerConstant(StreamReadTransfer& transfer, AudioMixerConstant& constant, audio::memory::HeapAllocator& allocator);
void TransferAudioMixerConstant(TypeTreeBuilderTransfer& transfer, AudioMixerConstant& constant, audio::memory::HeapAllocator& allocator);
void TransferAudioMixerConstant(ConvertingReadTransfer& transfer, AudioMixerConstant& constant, audio::memory::HeapAllocator& allocator);
