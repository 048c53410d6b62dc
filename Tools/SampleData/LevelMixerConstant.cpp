/*
 * Builds, from one allocator, the data that describes the level's mixer: two groups, four
 * snapshots and their names. Its arrays are zeroed blocks hung on the constant through offset
 * pointers, so item fields not written here stay zero. A group holds no volume of its own, but
 * indices into the value list that each snapshot carries. The group rows, the value count and the
 * writes into the values therefore have to change together.
 */
#include "Tools/SampleData/LevelMixerConstant.h"

#include <cstring>

#include "Modules/Audio/Public/AudioHeapAllocator.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Tools/SampleData/LevelMixerObjects.h"

namespace orvan::sample
{
namespace
{
constexpr uint32_t kValueCount = 4;
constexpr const char* kSnapshotNames[] = {"Open", "Muffled", "Title", "Bright"};
constexpr uint32_t kSnapshotCount = sizeof(kSnapshotNames) / sizeof(kSnapshotNames[0]);

// A zeroed block of `count` items from the allocator, owned by the constant through `slot`.
template<class T>
T* OwnedArray(audio::memory::HeapAllocator& allocator, OffsetPtr<T>& slot, size_t count)
{
    auto* items = static_cast<T*>(allocator.Allocate(sizeof(T) * count, 8));
    std::memset(static_cast<void*>(items), 0, sizeof(T) * count);
    slot.Set(items);
    return items;
}

// The names one after the other, each ended by a zero byte.
template<size_t NameCount>
uint32_t StoreNames(audio::memory::HeapAllocator& allocator, OffsetPtr<char>& slot, const char* const (&names)[NameCount])
{
    // The names share one block, so its size is needed before the first copy: "Master" and "Taps"
    // take 7 + 5 = 12 bytes, the snapshot names 5 + 8 + 6 + 7 = 26. The returned size counts the
    // ending zeros.
    size_t bytes = 0;
    for (const char* name : names)
        bytes += std::strlen(name) + 1;
    char* at = OwnedArray(allocator, slot, bytes);
    for (const char* name : names)
    {
        const size_t length = std::strlen(name) + 1;
        std::memcpy(at, name, length);
        at += length;
    }
    return static_cast<uint32_t>(bytes);
}
}

// Index 0 gives 0xA0 in the first word and index 1 gives 0xA1. The constant and the group objects
// both take their GUIDs from here, which keeps the two sides equal.
GUID LevelMixerGroupGUID(uint32_t index)
{
    GUID guid;
    guid.data[0] = 0xA0 + index;
    guid.data[3] = 7;
    return guid;
}

AudioMixerConstant* MakeLevelMixerConstant(audio::memory::HeapAllocator& allocator)
{
    AudioMixerConstant* constant = CreateEmptyAudioMixerConstant(allocator);
    constant->groupCount = 2;
    GroupConstant* groups = OwnedArray(allocator, constant->groups, 2);
    // The first number is the parent's index, -1 for none; the next two are the places of the
    // group's volume and pitch in a snapshot's values.
    groups[0] = {-1, 0, 1, false, false, false};
    groups[1] = {0, 2, 3, false, false, false};
    GUID* groupGUIDs = OwnedArray(allocator, constant->groupGUIDs, 2);
    for (uint32_t i = 0; i < 2; ++i)
        groupGUIDs[i] = LevelMixerGroupGUID(i);
    const char* const groupNames[] = {"Master", "Taps"};
    constant->groupNameBytes = StoreNames(allocator, constant->groupNameBuffer, groupNames);

    constant->snapshotCount = kSnapshotCount;
    SnapshotConstant* snapshots = OwnedArray(allocator, constant->snapshots, kSnapshotCount);
    GUID* snapshotGUIDs = OwnedArray(allocator, constant->snapshotGUIDs, kSnapshotCount);
    for (uint32_t s = 0; s < kSnapshotCount; ++s)
    {
        SnapshotConstant& snapshot = snapshots[s];
        snapshot.nameHash = MixerNameHash(kSnapshotNames[s]);
        snapshot.valueCount = kValueCount;
        float* values = OwnedArray(allocator, snapshot.values, kValueCount);
        // Volumes in decibels, pitches as factors.
        values[0] = 0.0f;
        values[1] = 1.0f;
        // The -12 dB of "Muffled" leaves about a quarter of the amplitude, as 10^(-12/20) is 0.25.
        // The test goes by name, so renaming that snapshot in the table alone would silently bring
        // the taps back to 0 dB.
        values[2] = std::strcmp(kSnapshotNames[s], "Muffled") == 0 ? kLevelMixerMuffledTapsDecibels : 0.0f;
        values[3] = 1.0f;
        for (uint32_t word = 0; word < 4; ++word)
            snapshotGUIDs[s].data[word] = s * 4 + word;
    }
    constant->snapshotNameBytes = StoreNames(allocator, constant->snapshotNameBuffer, kSnapshotNames);
    return constant;
}
}
