/*
 * Converts a mixer's constant data between growable stored arrays and the form reached through
 * offset pointers, whose arrays come from a HeapAllocator. Writing copies the offset form into a
 * StoredConstant and transfers that; reading fills a StoredConstant, frees the old arrays and
 * builds new ones. Lookups by name compare hashes, while group and plug-in names are found by
 * walking NUL-separated buffers. The readers accept whatever indices were stored; IsValid is the
 * separate step that checks them against the counts.
 */
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"

#include <algorithm>
#include <cstring>

#include "Modules/Audio/Public/AudioHeapAllocator.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
// The stored form, as plain arrays the transfers know; turned into and out of the offset form.
struct StoredGroup
{
    // Index of the parent in the same group array; -1 means none, which IsValid requires of group
    // 0 and rejects in the others.
    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = 0;
    uint32_t pitchIndex = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;

    static const char* GetTypeString() { return "GroupConstant"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(parentConstantIndex, "parentConstantIndex");
        transfer.Transfer(volumeIndex, "volumeIndex");
        transfer.Transfer(pitchIndex, "pitchIndex");
        transfer.Transfer(mute, "mute");
        transfer.Transfer(solo, "solo");
        transfer.Transfer(bypassEffects, "bypassEffects");
        // Three 4-byte fields and three bools make 15 bytes; the padding brings a group to 16, so
        // the next one starts aligned.
        transfer.Align();
    }
};

struct StoredEffect
{
    int32_t type = -1;
    // Unlike the three indices below, this one has to name a real group: IsValid rejects
    // kMixerNoIndex here.
    uint32_t groupConstantIndex = kMixerNoIndex;
    uint32_t sendTargetEffectIndex = kMixerNoIndex;
    uint32_t wetMixLevelIndex = kMixerNoIndex;
    uint32_t prevEffectIndex = kMixerNoIndex;
    bool bypass = false;
    dynamic_array<uint32_t> parameterIndices{kMemAudio};

    static const char* GetTypeString() { return "EffectConstant"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(groupConstantIndex, "groupConstantIndex");
        transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
        transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
        transfer.Transfer(prevEffectIndex, "prevEffectIndex");
        transfer.Transfer(bypass, "bypass");
        // The bool ends at byte 21, so the array that follows starts at 24.
        transfer.Align();
        transfer.Transfer(parameterIndices, "parameterIndices");
    }
};

struct StoredSnapshot
{
    uint32_t nameHash = 0;
    // One float per value slot. Volume, pitch, wet mix, effect and exposed parameter indices all
    // point into this array, so the snapshots of a mixer need equally long ones.
    dynamic_array<float> values{kMemAudio};
    dynamic_array<uint32_t> transitionTypes{kMemAudio};
    dynamic_array<uint32_t> transitionIndices{kMemAudio};

    static const char* GetTypeString() { return "SnapshotConstant"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(values, "values");
        transfer.Transfer(transitionTypes, "transitionTypes");
        transfer.Transfer(transitionIndices, "transitionIndices");
    }
};

// One Transfer serves writing, reading, the type tree and the converting read. Changing a field's
// name, type or place here therefore changes all four together, and data already stored keeps the
// old layout.
struct StoredConstant
{
    dynamic_array<StoredGroup> groups{kMemAudio};
    dynamic_array<GUID> groupGUIDs{kMemAudio};
    dynamic_array<StoredEffect> effects{kMemAudio};
    dynamic_array<GUID> effectGUIDs{kMemAudio};
    uint32_t numSideChainBuffers = 0;
    dynamic_array<StoredSnapshot> snapshots{kMemAudio};
    dynamic_array<GUID> snapshotGUIDs{kMemAudio};
    dynamic_array<char> groupNameBuffer{kMemAudio};
    dynamic_array<char> snapshotNameBuffer{kMemAudio};
    dynamic_array<char> pluginEffectNameBuffer{kMemAudio};
    dynamic_array<uint32_t> exposedParameterNames{kMemAudio};
    dynamic_array<uint32_t> exposedParameterIndices{kMemAudio};

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(groups, "groups");
        transfer.Transfer(groupGUIDs, "groupGUIDs");
        transfer.Transfer(effects, "effects");
        transfer.Transfer(effectGUIDs, "effectGUIDs");
        transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
        transfer.Transfer(snapshots, "snapshots");
        transfer.Transfer(snapshotGUIDs, "snapshotGUIDs");
        // Arrays align after themselves, so each name buffer is padded to 4 bytes.
        transfer.Transfer(groupNameBuffer, "groupNameBuffer");
        transfer.Transfer(snapshotNameBuffer, "snapshotNameBuffer");
        transfer.Transfer(pluginEffectNameBuffer, "pluginEffectNameBuffer");
        transfer.Transfer(exposedParameterNames, "exposedParameterNames");
        transfer.Transfer(exposedParameterIndices, "exposedParameterIndices");
    }
};

// An array of count elements from the allocator, each a copy of fill; null for 0.
template<class T>
T* AllocateArray(audio::memory::HeapAllocator& allocator, size_t count, const T& fill)
{
    if (count == 0)
        return nullptr;
    // Small types still get 8-byte alignment: a uint32_t array asks for 8, not 4.
    T* array = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T) < 8 ? 8 : alignof(T)));
    // Copies raw bytes, so T must be trivially copyable and own nothing. Effects and snapshots,
    // which hold offset pointers, are filled in place by ToOffsetForm instead.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(array + i), &fill, sizeof(T));
    return array;
}

// Copies a stored array into the offset form. The arrays of a pair share one count, which the later
// array of the pair sets; both are allocated for the larger count (the rest default-filled), so a
// pair stored with differing counts can never be read past its end.
template<class TStored, class T, class TConvert>
void StoreArray(audio::memory::HeapAllocator& allocator, OffsetPtr<T>& target, const dynamic_array<TStored>& source, size_t capacity,
                const T& fill, TConvert&& convert)
{
    // A capacity of 0 simply means the source's own size; a larger one leaves the extra elements
    // equal to fill.
    T* array = AllocateArray(allocator, std::max(capacity, source.size()), fill);
    for (size_t i = 0; i < source.size(); ++i)
        convert(source[i], array[i]);
    target.Set(array);
}

// For arrays whose stored and final element types are the same. Missing elements of a pair become
// T{}, which is 0 for the index arrays.
template<class T>
void StorePlain(audio::memory::HeapAllocator& allocator, OffsetPtr<T>& target, const dynamic_array<T>& source, size_t capacity)
{
    StoreArray(allocator, target, source, capacity, T{}, [](const T& from, T& to) { to = from; });
}

// Overwrites the pointers in constant without freeing what they held, so FreeArrays has to run
// first when it already owns arrays.
void ToOffsetForm(const StoredConstant& stored, AudioMixerConstant& constant, audio::memory::HeapAllocator& allocator)
{
    // With 3 groups and 2 GUIDs both arrays get 3 elements and the count is 2. With 2 groups and 3
    // GUIDs the count is 3, and the third group is the default with parent -1.
    const size_t groups = std::max(stored.groups.size(), stored.groupGUIDs.size());
    StoreArray(allocator, constant.groups, stored.groups, groups, GroupConstant{-1, 0, 0, false, false, false},
               [](const StoredGroup& from, GroupConstant& to) {
                   to = {from.parentConstantIndex, from.volumeIndex, from.pitchIndex, from.mute, from.solo, from.bypassEffects};
               });
    StorePlain(allocator, constant.groupGUIDs, stored.groupGUIDs, groups);
    constant.groupCount = static_cast<uint32_t>(stored.groupGUIDs.size());

    const size_t effects = std::max(stored.effects.size(), stored.effectGUIDs.size());
    EffectConstant* effectArray = nullptr;
    if (effects > 0)
    {
        effectArray = static_cast<EffectConstant*>(allocator.Allocate(sizeof(EffectConstant) * effects, 8));
        // Zero bytes stand for null offsets and zero counts, as in CreateEmptyAudioMixerConstant,
        // so an entry that gets no parameter array can still go through FreeArrays.
        std::memset(static_cast<void*>(effectArray), 0, sizeof(EffectConstant) * effects);
        for (size_t i = 0; i < effects; ++i)
        {
            EffectConstant& to = effectArray[i];
            to.type = -1;
            to.groupConstantIndex = to.sendTargetEffectIndex = to.wetMixLevelIndex = to.prevEffectIndex = kMixerNoIndex;
            // A GUID without a stored effect keeps the defaults just set; its missing group index
            // makes IsValid fail later.
            if (i >= stored.effects.size())
                continue;
            const StoredEffect& from = stored.effects[i];
            to.type = from.type;
            to.groupConstantIndex = from.groupConstantIndex;
            to.sendTargetEffectIndex = from.sendTargetEffectIndex;
            to.wetMixLevelIndex = from.wetMixLevelIndex;
            to.prevEffectIndex = from.prevEffectIndex;
            to.bypass = from.bypass;
            // Entries past the count the later array sets are never read and never freed: they own nothing.
            if (i >= stored.effectGUIDs.size())
                continue;
            StorePlain(allocator, to.parameterIndices, from.parameterIndices, 0);
            // Has to match the array stored just above, since FromOffsetForm and IsValid read that
            // many elements.
            to.parameterCount = static_cast<uint32_t>(from.parameterIndices.size());
        }
    }
    constant.effects.Set(effectArray);
    StorePlain(allocator, constant.effectGUIDs, stored.effectGUIDs, effects);
    constant.effectCount = static_cast<uint32_t>(stored.effectGUIDs.size());
    constant.numSideChainBuffers = stored.numSideChainBuffers;

    const size_t snapshots = std::max(stored.snapshots.size(), stored.snapshotGUIDs.size());
    SnapshotConstant* snapshotArray = nullptr;
    if (snapshots > 0)
    {
        snapshotArray = static_cast<SnapshotConstant*>(allocator.Allocate(sizeof(SnapshotConstant) * snapshots, 8));
        std::memset(static_cast<void*>(snapshotArray), 0, sizeof(SnapshotConstant) * snapshots);
        // Entries past the count the later array sets are never read and never freed: they own nothing.
        const size_t owning = std::min(stored.snapshots.size(), stored.snapshotGUIDs.size());
        // The rest stays zeroed. With 2 snapshots and 3 GUIDs the count is 3 and the third has no
        // values, which IsValid rejects if the first has some.
        for (size_t i = 0; i < owning; ++i)
        {
            const StoredSnapshot& from = stored.snapshots[i];
            SnapshotConstant& to = snapshotArray[i];
            to.nameHash = from.nameHash;
            StorePlain(allocator, to.values, from.values, 0);
            to.valueCount = static_cast<uint32_t>(from.values.size());
            // Types and indices form a pair as well: both are allocated for the larger size, and
            // the indices, stored later, set the count.
            const size_t transitions = std::max(from.transitionTypes.size(), from.transitionIndices.size());
            StorePlain(allocator, to.transitionTypes, from.transitionTypes, transitions);
            StorePlain(allocator, to.transitionIndices, from.transitionIndices, transitions);
            to.transitionCount = static_cast<uint32_t>(from.transitionIndices.size());
        }
    }
    constant.snapshots.Set(snapshotArray);
    StorePlain(allocator, constant.snapshotGUIDs, stored.snapshotGUIDs, snapshots);
    constant.snapshotCount = static_cast<uint32_t>(stored.snapshotGUIDs.size());

    StorePlain(allocator, constant.groupNameBuffer, stored.groupNameBuffer, 0);
    constant.groupNameBytes = static_cast<uint32_t>(stored.groupNameBuffer.size());
    StorePlain(allocator, constant.snapshotNameBuffer, stored.snapshotNameBuffer, 0);
    constant.snapshotNameBytes = static_cast<uint32_t>(stored.snapshotNameBuffer.size());
    StorePlain(allocator, constant.pluginEffectNameBuffer, stored.pluginEffectNameBuffer, 0);
    constant.pluginNameBytes = static_cast<uint32_t>(stored.pluginEffectNameBuffer.size());

    const size_t exposed = std::max(stored.exposedParameterNames.size(), stored.exposedParameterIndices.size());
    StorePlain(allocator, constant.exposedParameterNames, stored.exposedParameterNames, exposed);
    StorePlain(allocator, constant.exposedParameterIndices, stored.exposedParameterIndices, exposed);
    // The indices are the later array of this pair, so they set the count; a surplus name is
    // allocated but not looked up.
    constant.exposedParameterCount = static_cast<uint32_t>(stored.exposedParameterIndices.size());
}

template<class T>
void CopyOut(dynamic_array<T>& to, const OffsetPtr<T>& from, uint32_t count)
{
    // Cleared before the test, so a null pointer or a count of 0 gives an empty array rather than
    // the old content.
    to.clear();
    if (count > 0 && from.Get() != nullptr)
        to.assign(from.Get(), from.Get() + count);
}

// Makes an independent copy and leaves the constant untouched, so the constant's arrays can be
// freed afterwards while the copy is still in use.
void FromOffsetForm(const AudioMixerConstant& constant, StoredConstant& stored)
{
    // A null array counts as empty even when its count isn't 0, so the loop below can't follow a
    // null pointer.
    stored.groups.resize_initialized(constant.groups.Get() ? constant.groupCount : 0);
    for (size_t i = 0; i < stored.groups.size(); ++i)
    {
        const GroupConstant& from = constant.groups[i];
        stored.groups[i] = {from.parentConstantIndex, from.volumeIndex, from.pitchIndex, from.mute, from.solo, from.bypassEffects};
    }
    CopyOut(stored.groupGUIDs, constant.groupGUIDs, constant.groupCount);
    stored.effects.resize_initialized(constant.effects.Get() ? constant.effectCount : 0);
    for (size_t i = 0; i < stored.effects.size(); ++i)
    {
        const EffectConstant& from = constant.effects[i];
        StoredEffect& to = stored.effects[i];
        to.type = from.type;
        to.groupConstantIndex = from.groupConstantIndex;
        to.sendTargetEffectIndex = from.sendTargetEffectIndex;
        to.wetMixLevelIndex = from.wetMixLevelIndex;
        to.prevEffectIndex = from.prevEffectIndex;
        to.bypass = from.bypass;
        CopyOut(to.parameterIndices, from.parameterIndices, from.parameterCount);
    }
    CopyOut(stored.effectGUIDs, constant.effectGUIDs, constant.effectCount);
    stored.numSideChainBuffers = constant.numSideChainBuffers;
    stored.snapshots.resize_initialized(constant.snapshots.Get() ? constant.snapshotCount : 0);
    for (size_t i = 0; i < stored.snapshots.size(); ++i)
    {
        const SnapshotConstant& from = constant.snapshots[i];
        StoredSnapshot& to = stored.snapshots[i];
        to.nameHash = from.nameHash;
        CopyOut(to.values, from.values, from.valueCount);
        // One count reads both arrays; that stays in bounds because ToOffsetForm allocated the
        // pair for the larger size.
        CopyOut(to.transitionTypes, from.transitionTypes, from.transitionCount);
        CopyOut(to.transitionIndices, from.transitionIndices, from.transitionCount);
    }
    CopyOut(stored.snapshotGUIDs, constant.snapshotGUIDs, constant.snapshotCount);
    CopyOut(stored.groupNameBuffer, constant.groupNameBuffer, constant.groupNameBytes);
    CopyOut(stored.snapshotNameBuffer, constant.snapshotNameBuffer, constant.snapshotNameBytes);
    CopyOut(stored.pluginEffectNameBuffer, constant.pluginEffectNameBuffer, constant.pluginNameBytes);
    CopyOut(stored.exposedParameterNames, constant.exposedParameterNames, constant.exposedParameterCount);
    CopyOut(stored.exposedParameterIndices, constant.exposedParameterIndices, constant.exposedParameterCount);
}

void FreeArrays(AudioMixerConstant& constant, audio::memory::HeapAllocator& allocator)
{
    // The nested arrays go first, because their pointers live inside the effect and snapshot
    // arrays that are freed further down.
    if (EffectConstant* effects = constant.effects.Get())
    {
        const uint32_t count = constant.effectCount;
        for (uint32_t i = 0; i < count; ++i)
            allocator.Deallocate(effects[i].parameterIndices.Get());
    }
    if (SnapshotConstant* snapshots = constant.snapshots.Get())
    {
        for (uint32_t i = 0; i < constant.snapshotCount; ++i)
        {
            allocator.Deallocate(snapshots[i].values.Get());
            allocator.Deallocate(snapshots[i].transitionTypes.Get());
            allocator.Deallocate(snapshots[i].transitionIndices.Get());
        }
    }
    for (void* array : {static_cast<void*>(constant.groups.Get()), static_cast<void*>(constant.groupGUIDs.Get()),
                        static_cast<void*>(constant.effects.Get()), static_cast<void*>(constant.effectGUIDs.Get()),
                        static_cast<void*>(constant.snapshots.Get()), static_cast<void*>(constant.snapshotGUIDs.Get()),
                        static_cast<void*>(constant.groupNameBuffer.Get()), static_cast<void*>(constant.snapshotNameBuffer.Get()),
                        static_cast<void*>(constant.pluginEffectNameBuffer.Get()),
                        static_cast<void*>(constant.exposedParameterNames.Get()),
                        static_cast<void*>(constant.exposedParameterIndices.Get())})
        allocator.Deallocate(array);
    // Leaves the same state as a newly created empty constant: a second call finds null pointers
    // instead of freed ones, and ToOffsetForm can fill it again.
    std::memset(static_cast<void*>(&constant), 0, sizeof(constant));
}

// The n-th NUL-ended name of a buffer; null when the buffer ends first.
const char* NthName(const char* buffer, uint32_t bytes, uint32_t n)
{
    if (buffer == nullptr)
        return nullptr;
    // In a 13-byte buffer holding Master and Music, each ended by NUL, n = 1 finds the first NUL
    // at 6 and starts at 7, giving Music. For n = 2 the start would be 13, which isn't below 13,
    // so the result is null.
    uint32_t start = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const void* end = std::memchr(buffer + start, '\0', bytes - start);
        if (end == nullptr)
            return nullptr;
        start = static_cast<uint32_t>(static_cast<const char*>(end) - buffer) + 1;
        if (start >= bytes)
            return nullptr;
    }
    // The last name needs its NUL inside the buffer too, so a returned pointer can be read as an
    // ordinary C string.
    return std::memchr(buffer + start, '\0', bytes - start) != nullptr ? buffer + start : nullptr;
}

bool InRange(uint32_t index, uint32_t count, bool noneAllowed)
{
    // kMixerNoIndex passes as "none" only where the caller allows it; other values must lie below
    // count.
    return index < count || (noneAllowed && index == kMixerNoIndex);
}
}

uint32_t MixerNameHash(const char* name)
{
    // The constant-table form, so lookups give the same answer before the runtime initialisers ran.
    const char* text = name != nullptr ? name : "";
    return CRC32End(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

int32_t AudioMixerConstant::FindGroupIndexByGUID(const GUID& guid) const
{
    // The pointer test sits in the loop condition, so a missing GUID array gives -1 whatever the
    // count says.
    for (uint32_t i = 0; i < groupCount && groupGUIDs.Get() != nullptr; ++i)
        if (groupGUIDs[i] == guid)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t AudioMixerConstant::FindSnapshotIndexByName(const char* name) const
{
    // Only hashes are compared: if two snapshots share one, the lower index wins.
    const uint32_t hash = MixerNameHash(name);
    for (uint32_t i = 0; i < snapshotCount && snapshots.Get() != nullptr; ++i)
        if (snapshots[i].nameHash == hash)
            return static_cast<int32_t>(i);
    return -1;
}

// The result is a position in the pair of exposed arrays, not a value slot; the slot is
// exposedParameterIndices at that position.
int32_t AudioMixerConstant::FindExposedParameterIndex(const char* name) const
{
    const uint32_t hash = MixerNameHash(name);
    for (uint32_t i = 0; i < exposedParameterCount && exposedParameterNames.Get() != nullptr; ++i)
        if (exposedParameterNames[i] == hash)
            return static_cast<int32_t>(i);
    return -1;
}

const char* AudioMixerConstant::GetPluginEffectName(int32_t type) const
{
    // Plug-in types count up from kMixerEffectFirstPlugin, so that type takes name 0 and the next
    // takes name 1. Built-in types and -1 have no entry in the buffer.
    if (type < kMixerEffectFirstPlugin)
        return nullptr;
    return NthName(pluginEffectNameBuffer.Get(), pluginNameBytes, static_cast<uint32_t>(type - kMixerEffectFirstPlugin));
}

const char* AudioMixerConstant::GetGroupName(uint32_t index) const
{
    // Doesn't compare the index with groupCount; an index beyond the stored names gives null.
    return NthName(groupNameBuffer.Get(), groupNameBytes, index);
}

bool AudioMixerConstant::IsValid() const
{
    // Settles that group 0 and snapshot 0 exist, which the reads further down depend on.
    if (groupCount == 0 || snapshotCount == 0 || groups.Get() == nullptr || groupGUIDs.Get() == nullptr || snapshots.Get() == nullptr)
        return false;
    if (effectCount > 0 && effects.Get() == nullptr)
        return false;
    // The first snapshot's size becomes the limit for every value index checked below; the loop
    // makes the other snapshots match it.
    const uint32_t values = snapshots[0].valueCount;
    for (uint32_t s = 0; s < snapshotCount; ++s)
    {
        const SnapshotConstant& snapshot = snapshots[s];
        if (snapshot.valueCount != values || (values > 0 && snapshot.values.Get() == nullptr))
            return false;
        // The pointers are tested inside the loop, so a snapshot without transitions may leave
        // both null.
        for (uint32_t t = 0; t < snapshot.transitionCount; ++t)
            if (snapshot.transitionIndices.Get() == nullptr || snapshot.transitionTypes.Get() == nullptr ||
                snapshot.transitionIndices[t] >= values)
                return false;
    }
    // Group 0 is the master, where the parent walk below ends; it must have no parent itself.
    if (groups[0].parentConstantIndex != -1)
        return false;
    for (uint32_t g = 0; g < groupCount; ++g)
    {
        const GroupConstant& group = groups[g];
        // Asking for each group's name also proves that the name buffer holds at least groupCount
        // complete names.
        if (group.volumeIndex >= values || group.pitchIndex >= values || GetGroupName(g) == nullptr)
            return false;
        // Every chain of parents reaches the master within groupCount steps.
        uint32_t at = g;
        // With parents -1, 0, 1, group 2 goes to 1 and then 0, and passes. If groups 1 and 2 are
        // each other's parent, the walk never meets 0 and fails at step 3, the group count.
        for (uint32_t step = 0; at != 0; ++step)
        {
            const int32_t parent = groups[at].parentConstantIndex;
            if (step >= groupCount || parent < 0 || static_cast<uint32_t>(parent) >= groupCount || static_cast<uint32_t>(parent) == at)
                return false;
            at = static_cast<uint32_t>(parent);
        }
    }
    for (uint32_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = effects[e];
        // The group is required; the send target, the wet level and the previous effect may each
        // be kMixerNoIndex.
        if (!InRange(effect.groupConstantIndex, groupCount, false) || !InRange(effect.sendTargetEffectIndex, effectCount, true) ||
            !InRange(effect.wetMixLevelIndex, values, true) || !InRange(effect.prevEffectIndex, effectCount, true))
            return false;
        if (effect.parameterCount > 0 && effect.parameterIndices.Get() == nullptr)
            return false;
        for (uint32_t p = 0; p < effect.parameterCount; ++p)
            if (effect.parameterIndices[p] >= values)
                return false;
    }
    // Without exposed parameters the loop doesn't run, so both arrays may be null.
    for (uint32_t x = 0; x < exposedParameterCount; ++x)
        if (exposedParameterIndices.Get() == nullptr || exposedParameterNames.Get() == nullptr || exposedParameterIndices[x] >= values)
            return false;
    return true;
}

AudioMixerConstant* CreateEmptyAudioMixerConstant(audio::memory::HeapAllocator& allocator)
{
    auto* constant = static_cast<AudioMixerConstant*>(allocator.Allocate(sizeof(AudioMixerConstant), 8));
    // All counts are 0 and all pointers null, which can be freed or read into at once, but IsValid
    // returns false until groups and snapshots are there.
    std::memset(static_cast<void*>(constant), 0, sizeof(AudioMixerConstant));
    return constant;
}

void FreeAudioMixerConstant(AudioMixerConstant* constant, audio::memory::HeapAllocator& allocator)
{
    if (constant == nullptr)
        return;
    // The arrays go before the block, since their pointers are stored in it.
    FreeArrays(*constant, allocator);
    allocator.Deallocate(constant);
}

// Works through a temporary copy, so writing needs no memory from the mixer's allocator and leaves
// the constant as it was.
void TransferAudioMixerConstant(StreamWriteTransfer& transfer, AudioMixerConstant& constant, audio::memory::HeapAllocator&)
{
    StoredConstant stored;
    FromOffsetForm(constant, stored);
    stored.Transfer(transfer);
}

void TransferAudioMixerConstant(StreamReadTransfer& transfer, AudioMixerConstant& constant, audio::memory::HeapAllocator& allocator)
{
    StoredConstant stored;
    stored.Transfer(transfer);
    // Freed after the stored data has been read and before the new arrays are built, because
    // ToOffsetForm overwrites the old pointers.
    FreeArrays(constant, allocator);
    ToOffsetForm(stored, constant, allocator);
}

void TransferAudioMixerConstant(TypeTreeBuilderTransfer& transfer, AudioMixerConstant&, audio::memory::HeapAllocator&)
{
    // Describes the layout from an empty instance; the constant and the allocator aren't used. The
    // enclosing field is opened here because StoredConstant transfers just its members.
    StoredConstant stored;
    transfer.BeginField("m_MixerConstant", "AudioMixerConstant", nullptr, 0);
    stored.Transfer(transfer);
    transfer.EndField();
}

void TransferAudioMixerConstant(ConvertingReadTransfer& transfer, AudioMixerConstant& constant, audio::memory::HeapAllocator& allocator)
{
    StoredConstant stored;
    // Fields the stored data lacks keep the defaults: an absent array reads as empty.
    FromOffsetForm(constant, stored);
    // If the whole field is absent, the copy taken above is what gets built back. EndField is
    // called only for a field that was found.
    if (transfer.BeginField("m_MixerConstant", "AudioMixerConstant", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        stored.Transfer(transfer);
        transfer.EndField();
    }
    // The copy must be complete by now: it came from the very arrays that are freed here.
    FreeArrays(constant, allocator);
    ToOffsetForm(stored, constant, allocator);
}
