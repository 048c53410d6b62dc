#pragma once
// Remembered world-collision results of particles, one per small region of space and travel
// direction. A query in the same cell and heading the same way is answered from the cache.
//
//     CollisionCache* cache = CreateCollisionCache();
//     StoreCollision(*cache, position, velocity, hitPoint, normal, colliderID, 0, cellSize);
//     FindCollision(*cache, position, velocity, hitPoint, normal, colliderID, other, cellSize);
#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Core/OpenHashTable.h"

struct CollisionCacheEntry
{
    Vector3f first;
    Vector3f second;
    int32_t firstInt;
    int32_t secondInt;
};

class CollisionCache
{
public:
    CollisionCache();

    struct KeyHash
    {
        uint32_t operator()(uint64_t key) const { return static_cast<uint32_t>(key ^ (key >> 32)); }
    };
    struct KeyEqual
    {
        bool operator()(uint64_t a, uint64_t b) const { return a == b; }
    };
    OpenHashTable<uint64_t, CollisionCacheEntry, KeyHash, KeyEqual> entries;
};

// The cache object is the collision module's (label Particles); its buckets use label HashMap.
CollisionCache* CreateCollisionCache();
void DestroyCollisionCache(CollisionCache* cache);

// The key of a cell (the vertical cell four times as tall) and the dominant axis and sign of
// the direction (codes 0 +x, 1 -x or zero, 2 +y, 3 -y, 4 +z, 5 -z).
uint64_t CollisionCacheKey(const Vector3f& position, const Vector3f& direction, float cellSize);

// Stores or overwrites the entry of the cell and direction.
bool StoreCollision(CollisionCache& cache, const Vector3f& position, const Vector3f& direction, const Vector3f& first, const Vector3f& second,
    int32_t firstInt, int32_t secondInt, float cellSize);
// True and the stored values when the cell and direction have an entry.
bool FindCollision(const CollisionCache& cache, const Vector3f& position, const Vector3f& direction, Vector3f& first, Vector3f& second,
    int32_t& firstInt, int32_t& secondInt, float cellSize);
