#pragma once
// Trail points of every particle as rings of one length L: particle i owns entries
// [i·L, (i + 1)·L); entry j of its ring (0 = oldest) is slot (start[i] + j) mod L. An empty ring
// has head = L − 1, start = 0, count = 0.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

struct ParticleTrailPoint
{
    float x, y, z;
    float time;
};

class ParticleTrailHistory
{
public:
    static constexpr uint64_t kKeepRingLength = ~0ull;
    static constexpr uint64_t kMinRingLength = 4;

    explicit ParticleTrailHistory(MemLabelId label);

    // Slots up to particleCapacity, rings of ringLength entries (kKeepRingLength: the current
    // length, at least 4). Existing points are kept, oldest first from slot 0 of each ring.
    bool Resize(uint64_t particleCapacity, uint64_t ringLength);
    void CopyParticle(uint64_t dst, uint64_t src);
    void ResetRing(uint64_t index);

    uint64_t GetParticleCapacity() const { return m_ParticleCapacity; }
    uint64_t GetRingLength() const { return m_RingLength; }
    // Entry j (0 = oldest) of particle i's ring.
    ParticleTrailPoint& Entry(uint64_t i, uint64_t j) { return storage[i * m_RingLength + (start[i] + j) % m_RingLength]; }

    dynamic_array<ParticleTrailPoint> storage;
    dynamic_array<uint64_t> head;
    dynamic_array<uint64_t> start;
    dynamic_array<uint64_t> count;

private:
    uint64_t m_ParticleCapacity = 0;
    uint64_t m_RingLength = 0;
};
