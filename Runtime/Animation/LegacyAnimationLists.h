#pragma once
// The two legacy update lists of Animation components (the frame list run before late update, the fixed list
// run in the fixed step), the walk that updates their members while members join and leave, and the network
// state provider that reads and writes a component's states for replication.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Animation.h"

struct alignas(16) LegacyAnimationLists
{
    LegacyAnimationListNode frame;
    LegacyAnimationListNode fixed;
};

// Made by the Animation class initialisation: the lists, their two player-loop systems and the network
// provider; released by its clean-up.
void CreateLegacyAnimationLists();
void DestroyLegacyAnimationLists();
LegacyAnimationLists* GetLegacyAnimationLists();

// Unlinks the node from wherever it is, then links it last in the list (a head appended to itself: nothing).
void AppendLegacyAnimation(LegacyAnimationListNode& list, LegacyAnimationListNode& node);
void UnlinkLegacyAnimation(LegacyAnimationListNode& node);
// Updates every member of the list once with the time: members that join meanwhile wait for the next walk.
void UpdateLegacyAnimationList(LegacyAnimationListNode& list, double time);

// One 12-byte record per state, in state order: enabled byte, 3 reserved bytes, weight, time (float32).
class IAnimationStateNetworkProvider
{
public:
    static constexpr size_t kRecordSize = 12;
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int32_t GetStateCount(Animation& animation) = 0;
    virtual void Write(Animation& animation, uint8_t* buffer, int32_t count) = 0;
    virtual void Read(Animation& animation, const uint8_t* buffer, int32_t count) = 0;
};

class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int32_t GetStateCount(Animation& animation) override;
    void Write(Animation& animation, uint8_t* buffer, int32_t count) override;
    // Reads at most as many records as the component has states: the count comes from the network.
    void Read(Animation& animation, const uint8_t* buffer, int32_t count) override;
};
