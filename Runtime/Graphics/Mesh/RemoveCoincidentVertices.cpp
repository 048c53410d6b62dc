/*
 * Merges equal positions in one pass that compacts the vertex array in place. Each position is
 * hashed to a bucket and compared with the kept vertices chained there; a miss keeps it and puts
 * it at the head of the chain. Once something has merged, the indices are rewritten through the
 * remap table.
 */
#include "Runtime/Graphics/Mesh/RemoveCoincidentVertices.h"

#include <cstring>

namespace
{
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t BucketOf(const Vector3f& v, uint32_t bucketMask)
{
    const uint32_t h = (Bits(v.x) + 11u * Bits(v.y) - 17u * Bits(v.z)) & 0x7fffffffu;
    return (h ^ (h >> 12) ^ (h >> 22)) & bucketMask;
}
}

bool RemoveCoincidentVertices(dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap)
{
    const size_t count = vertices.size();
    remap.resize_uninitialized(count);
    // Rounded up to a power of two so that buckets - 1 works as a mask: 5 vertices give 8 buckets
    // and mask 7.
    uint32_t buckets = 1;
    while (buckets < count)
        buckets <<= 1;
    // Bucket heads first, then each kept vertex's next in its chain.
    dynamic_array<int32_t> table(kMemTempAlloc);
    if (!table.resize_uninitialized(buckets + count))
    {
        for (size_t v = 0; v < count; ++v)
            remap[v] = static_cast<uint32_t>(v);
        return false;
    }
    int32_t* heads = table.data();
    int32_t* next = table.data() + buckets;
    for (uint32_t b = 0; b < buckets; ++b)
        heads[b] = -1;
    uint32_t kept = 0;
    for (size_t v = 0; v < count; ++v)
    {
        const Vector3f p = vertices[v];
        const uint32_t bucket = BucketOf(p, buckets - 1);
        int32_t found = -1;
        for (int32_t k = heads[bucket]; k >= 0; k = next[k])
            if (vertices[k].x == p.x && vertices[k].y == p.y && vertices[k].z == p.z)
            {
                found = k;
                break;
            }
        if (found < 0)
        {
            found = static_cast<int32_t>(kept++);
            // The kept count never exceeds v, so this overwrites no vertex still to be read.
            vertices[found] = p;
            next[found] = heads[bucket];
            heads[bucket] = found;
        }
        remap[v] = static_cast<uint32_t>(found);
    }
    // With nothing merged, every vertex was written back onto itself.
    if (kept == count)
        return false;
    for (uint32_t& index : indices)
        if (index < count)
            index = remap[index];
    vertices.resize_uninitialized(kept);
    return true;
}
