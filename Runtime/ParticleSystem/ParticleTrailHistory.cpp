/*
 * Keeps the trail points of all particles in one flat block, so a change of capacity or ring
 * length rebuilds the block, while resetting a ring touches only its indices and leaves old points
 * in storage. Resizing has to come first, since the other methods index the arrays without
 * checking bounds.
 */
#include "Runtime/ParticleSystem/ParticleTrailHistory.h"

#include <algorithm>

ParticleTrailHistory::ParticleTrailHistory(MemLabelId label)
    : storage(label)
    , head(label)
    , start(label)
    , count(label)
{
}

void ParticleTrailHistory::ResetRing(uint64_t index)
{
    head[index] = m_RingLength - 1;
    start[index] = 0;
    count[index] = 0;
}

bool ParticleTrailHistory::Resize(uint64_t particleCapacity, uint64_t ringLength)
{
    if (ringLength == kKeepRingLength)
        ringLength = std::max(m_RingLength, kMinRingLength);
    if (head.size() < particleCapacity)
    {
        if (!head.resize(particleCapacity, ringLength - 1) || !start.resize(particleCapacity, 0) || !count.resize(particleCapacity, 0))
            return false;
    }
    // A smaller capacity at the same ring length keeps the larger block.
    if (m_ParticleCapacity >= particleCapacity && ringLength == m_RingLength)
        return true;
    dynamic_array<ParticleTrailPoint> laidOut(storage.get_memory_label());
    // Failure here leaves the stored points and both lengths as they were.
    if (!laidOut.resize_uninitialized(particleCapacity * ringLength, true))
        return false;
    const uint64_t oldLength = m_RingLength;
    for (uint64_t i = 0; i < particleCapacity; ++i)
    {
        // Slots beyond the old capacity own no old storage; their rings are empty.
        const uint64_t kept = i < m_ParticleCapacity ? std::min(count[i], ringLength) : 0;
        // Shortening drops the oldest points: with old length 8, start 6, count 5 and new length
        // 4, kept is 4 and first is 7, so slots 7, 0, 1, 2 are copied.
        const uint64_t first = i < m_ParticleCapacity ? start[i] + (count[i] - kept) : 0;
        for (uint64_t j = 0; j < kept; ++j)
            laidOut[i * ringLength + j] = storage[i * oldLength + (first + j) % oldLength];
        count[i] = kept;
        start[i] = 0;
        // An empty ring's newest slot is the last one; (0 - 1) mod L is that only for powers of two.
        head[i] = kept == 0 ? ringLength - 1 : kept - 1;
    }
    storage.swap(laidOut);
    m_ParticleCapacity = particleCapacity;
    m_RingLength = ringLength;
    return true;
}

void ParticleTrailHistory::CopyParticle(uint64_t dst, uint64_t src)
{
    head[dst] = head[src];
    start[dst] = start[src];
    count[dst] = count[src];
    for (uint64_t j = 0; j < count[src]; ++j)
    {
        // The copied start and head stay valid only because each point keeps its slot number.
        const uint64_t slot = (start[src] + j) % m_RingLength;
        storage[dst * m_RingLength + slot] = storage[src * m_RingLength + slot];
    }
}
