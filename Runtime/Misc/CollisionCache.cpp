/*
 * Answers repeated particle collision queries from a hash table keyed by grid cell and main travel
 * direction. Store and find both build their key with CollisionCacheKey, so they meet only when
 * the caller passes the same cellSize to both. Entries are copied in and out by value, and nothing
 * here ages them.
 */
#include "Runtime/Misc/CollisionCache.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Particles that fly off to infinity or turn NaN must not make the conversion undefined: cells
// beyond the int32 range share the outermost cell and NaN counts as cell 0.
int32_t CellCoordinate(float value, float cellSize)
{
    // Floor, not truncation, keeps cells equally wide across zero: with size 0.5, the value -0.2
    // gives cell -1 and 0.2 gives cell 0.
    const float cell = std::floor(value / cellSize);
    if (std::isnan(cell))
        return 0;
    // 2147483648 is exact as a float while INT32_MAX is not, so the test starts at the first value
    // the cast cannot hold.
    if (cell >= 2147483648.0f)
        return INT32_MAX;
    if (cell < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(cell);
}

uint64_t DirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Ties favour x, then y: direction (1, 1, 0) gives 0, and the zero vector gives 1.
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}
}  // namespace

CollisionCache::CollisionCache()
    : entries(kMemHashMap)
{
}

CollisionCache* CreateCollisionCache()
{
    return ORVAN_NEW(CollisionCache, kMemParticles);
}

void DestroyCollisionCache(CollisionCache* cache)
{
    ORVAN_DELETE(cache, kMemParticles);
}

uint64_t CollisionCacheKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    // With cellSize 1, position (2.5, 7, -0.5) falls in cell (2, 1, -1), as 7 / 4 rounds down to
    // 1.
    const int32_t cell[3] = {
        CellCoordinate(position.x, cellSize),
        CellCoordinate(position.y, 4.0f * cellSize),
        CellCoordinate(position.z, cellSize),
    };
    // The code changes only the low three bits, so the six directions of one cell always get six
    // different keys.
    return ComputeHash64(cell, sizeof(cell)) ^ DirectionCode(direction);
}

bool StoreCollision(CollisionCache& cache, const Vector3f& position, const Vector3f& direction, const Vector3f& first, const Vector3f& second,
    int32_t firstInt, int32_t secondInt, float cellSize)
{
    const CollisionCacheEntry entry{first, second, firstInt, secondInt};
    bool inserted = false;
    auto* bucket = cache.entries.Insert(CollisionCacheKey(position, direction, cellSize), entry, &inserted);
    if (bucket == nullptr)
        return false;
    // Written whether or not the key was new, so the latest result wins.
    bucket->value = entry;
    return true;
}

bool FindCollision(const CollisionCache& cache, const Vector3f& position, const Vector3f& direction, Vector3f& first, Vector3f& second,
    int32_t& firstInt, int32_t& secondInt, float cellSize)
{
    const auto* bucket = cache.entries.Find(CollisionCacheKey(position, direction, cellSize));
    // On a miss the output arguments keep their old values.
    if (bucket == nullptr)
        return false;
    first = bucket->value.first;
    second = bucket->value.second;
    firstInt = bucket->value.firstInt;
    secondInt = bucket->value.secondInt;
    return true;
}
