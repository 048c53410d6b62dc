#pragma once
// The inputs and outputs of a node, in pooled records of five size classes (room for 4, 8, 16, 32 and 64
// ports), so that nodes come and go without allocating. A record of the largest class grows its arrays in place.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/LockFreeNode.h"

class LockFreeStack;
class Playable;

struct PlayableInput
{
    float weight;
    Playable* source;     // none when unconnected
    int32_t sourcePort;   // -1 when disconnected
};

struct PlayableConnections
{
    LockFreeNode link;   // used while the record sits in its pool
    dynamic_array<PlayableInput> inputs{kMemDirector};
    dynamic_array<Playable*> outputs{kMemDirector};
    int32_t sizeClass = 0;

    int32_t Capacity() const { return 4 << sizeClass; }
    // Whether one more port in the array would reach the record's room (the arrays' own room in the largest
    // class, which grows in place).
    template<class T>
    bool IsFullFor(const dynamic_array<T>& ports) const
    {
        const size_t room = sizeClass + 1 < 5 ? static_cast<size_t>(Capacity()) : ports.capacity();
        return ports.size() + 1 >= room;
    }
};

inline constexpr int32_t kConnectionSizeClassCount = 5;
inline constexpr float kConnectionPoolFactor = 1.0f;

class PlayableConnectionPools
{
public:
    PlayableConnectionPools();
    ~PlayableConnectionPools();
    PlayableConnectionPools(const PlayableConnectionPools&) = delete;
    PlayableConnectionPools& operator=(const PlayableConnectionPools&) = delete;

    // A record with no inputs and no outputs.
    PlayableConnections* Take(int32_t sizeClass);
    // For a full record: the next class with the ports copied over (the old record goes back), or, for the
    // largest class, the same record with its arrays doubled.
    PlayableConnections* Grow(PlayableConnections* record);
    void Return(PlayableConnections* record);
    // Once per frame: when a pool grew since the last refill, every empty class that has made records before
    // gets as many new ones again, ahead of demand.
    void Refill();

    int32_t CreatedCount(int32_t sizeClass) const { return m_Created[sizeClass].load(std::memory_order_relaxed); }
    int32_t InUseCount(int32_t sizeClass) const { return m_InUse[sizeClass].load(std::memory_order_relaxed); }

private:
    PlayableConnections* Create(int32_t sizeClass);

    LockFreeStack* m_Stacks[kConnectionSizeClassCount];
    std::atomic<int32_t> m_Created[kConnectionSizeClassCount];
    std::atomic<int32_t> m_InUse[kConnectionSizeClassCount];
    std::atomic<int32_t> m_Grew{0};
};
