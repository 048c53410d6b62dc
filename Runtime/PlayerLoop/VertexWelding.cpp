/*
 * Merges duplicate vertices in place, using a hash table with chained buckets. Both public
 * functions call Weld, which checks its input, compacts the kept vertices towards the front while
 * filling remap, and rewrites the indices last.
 */
#include "Runtime/PlayerLoop/VertexWelding.h"

#include <bit>
#include <cmath>

#include "Runtime/Logging/LogAssert.h"

namespace
{
uint32_t PositionHash(const Vector3f& p)
{
    // The multipliers are odd, so a sign bit affects only bit 31, which the mask clears. Thus 0.0
    // and -0.0 land in the same bucket.
    uint32_t h = (std::bit_cast<uint32_t>(p.x) + 11u * std::bit_cast<uint32_t>(p.y) - 17u * std::bit_cast<uint32_t>(p.z)) & 0x7fffffffu;
    // Buckets are picked by the low bits, which are zero in floats such as 1.0 (0x3f800000), so
    // higher bits are folded down.
    return h ^ (h >> 12) ^ (h >> 22);
}

// Smallest 2^k - 1 that is at least n - 1; 0 for n = 0.
uint32_t BucketMask(uint32_t n)
{
    if (n == 0)
        return 0;
    // The shifts copy the highest set bit into every lower one: n = 6 gives 5, then 7, so eight
    // buckets; n = 9 gives 8, then 15.
    uint32_t m = n - 1;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    return m;
}

bool ExtraDataMatches(const BoneWeights4& a, const BoneWeights4& b)
{
    for (int k = 0; k < 4; ++k)
    {
        // The negated test also rejects a NaN weight, which a plain greater-than test would let
        // through.
        if (!(std::fabs(a.weight[k] - b.weight[k]) <= kWeldExtraDataTolerance))
            return false;
        if (a.boneIndex[k] != b.boneIndex[k])
            return false;
    }
    return true;
}

// Rejected input and a failed allocation also return false, before any position or index has
// changed.
bool Weld(dynamic_array<Vector3f>& positions, dynamic_array<BoneWeights4>* extraData,
          dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap)
{
    const uint32_t n = static_cast<uint32_t>(positions.size());
    const bool hasExtra = extraData != nullptr && !extraData->empty();
    const uint32_t mask = BucketMask(n);

    // The remap and the compaction index by vertex: mismatched input would read past the arrays.
    if (hasExtra && extraData->size() != n)
    {
        ErrorString("WeldVertices: the extra data does not have one entry per vertex.");
        return false;
    }
    for (uint32_t index : indices)
    {
        if (index >= n)
        {
            ErrorString("WeldVertices: a vertex index is out of range.");
            return false;
        }
    }

    // Bucket heads first, then one chain link per kept slot.
    dynamic_array<int32_t> work(kMemTempAlloc);
    // Six vertices need eight heads and up to six links, 14 entries in all.
    if (!work.resize_uninitialized(static_cast<size_t>(n) + mask + 1) || !remap.resize_uninitialized(n))
        return false;
    int32_t* heads = work.data();
    int32_t* next = heads + mask + 1;
    for (uint32_t b = 0; b <= mask; ++b)
        heads[b] = -1;

    Vector3f* pos = positions.data();
    BoneWeights4* extra = hasExtra ? extraData->data() : nullptr;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Since kept never exceeds i, compaction cannot overwrite a vertex that has not been read
        // yet.
        const Vector3f p = pos[i];
        const uint32_t bucket = PositionHash(p) & mask;
        int32_t found = -1;
        for (int32_t f = heads[bucket]; f != -1; f = next[f])
        {
            // Chains hold new indices, so f addresses the already compacted part of both arrays.
            if (pos[f] == p && (!hasExtra || ExtraDataMatches(extra[f], extra[i])))
            {
                found = f;
                break;
            }
        }
        if (found != -1)
        {
            remap[i] = static_cast<uint32_t>(found);
            continue;
        }
        // Positions A, B, A, C give remap 0, 1, 0, 2 and kept = 3; an index of 3 later becomes 2.
        remap[i] = kept;
        pos[kept] = p;
        if (hasExtra)
            extra[kept] = extra[i];
        next[kept] = heads[bucket];
        heads[bucket] = static_cast<int32_t>(kept);
        ++kept;
    }

    // With nothing merged, every write above put a vertex back into its own slot, and remap is the
    // identity.
    if (kept == n)
        return false;
    positions.resize_uninitialized(kept);
    if (hasExtra)
        extraData->resize_uninitialized(kept);
    for (uint32_t& index : indices)
        index = remap[index];
    return true;
}
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneWeights4>& extraData,
                  dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap)
{
    return Weld(positions, &extraData, indices, remap);
}

bool WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                         dynamic_array<uint32_t>& remap)
{
    return Weld(positions, nullptr, indices, remap);
}
