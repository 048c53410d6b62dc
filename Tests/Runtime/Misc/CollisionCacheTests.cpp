/*
 * Checks a cache that stores a collision result, two vectors and two integers, under a key made
 * from a position's grid cell and the main axis of a direction. Storing and finding compute the
 * same key, so nearby queries with a similar heading share one entry and a later store replaces
 * the earlier one. The cell size is part of each call and has to match between the two. Odd input
 * such as a zero direction or a non-finite position must still give a usable key.
 */
#include "Runtime/Misc/CollisionCache.h"

#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Core/HashFunctions.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Gathers the outputs of one lookup. The fields start at zero, so they can be read after a miss as
// well.
struct Found
{
    bool ok = false;
    Vector3f first{0, 0, 0}, second{0, 0, 0};
    int32_t a = 0, b = 0;
};

Found Find(const CollisionCache& cache, Vector3f position, Vector3f direction, float cell = 1.0f)
{
    Found f;
    f.ok = FindCollision(cache, position, direction, f.first, f.second, f.a, f.b, cell);
    return f;
}

TEST(CollisionCache, SharesAnEntryPerCellAndHeading)
{
    CollisionCache cache;
    ASSERT_TRUE(StoreCollision(cache, Vector3f(0.2f, 0.5f, 0.3f), Vector3f(2, 1, 0), Vector3f(1, 2, 3), Vector3f(0, 1, 0), 7, 8, 1.0f));

    // Both directions have +x as their largest component, and x 0.2 and 0.9 fall in the same cell.
    // Cells are taller than they are wide: at size 1, heights 0.5 and 3.9 still share one.
    const Found same = Find(cache, Vector3f(0.9f, 3.9f, 0.1f), Vector3f(1, -0.5f, 0.9f));
    ASSERT_TRUE(same.ok);
    EXPECT_EQ(same.first, Vector3f(1, 2, 3));
    EXPECT_EQ(same.second, Vector3f(0, 1, 0));
    EXPECT_EQ(same.a, 7);
    EXPECT_EQ(same.b, 8);

    struct Miss
    {
        const char* name;
        Vector3f position, direction;
    };
    // Each case leaves the stored key in one respect. The last one shows that cells round down:
    // -0.5 belongs to cell -1, where rounding towards zero would wrongly join it to cell 0.
    const Miss misses[] = {
        {"opposite direction", {0.2f, 0.5f, 0.3f}, {-2, 1, 0}},
        {"other dominant axis", {0.2f, 0.5f, 0.3f}, {0, 3, 0}},
        {"next cell in x", {1.2f, 0.5f, 0.3f}, {1, 0, 0}},
        {"next vertical cell", {0.2f, 4.5f, 0.3f}, {1, 0, 0}},
        {"below the origin", {0.2f, -0.5f, 0.3f}, {1, 0, 0}},
    };
    for (const Miss& m : misses)
        EXPECT_FALSE(Find(cache, m.position, m.direction).ok) << m.name;
}

TEST(CollisionCache, ZeroDirectionIsNegativeXAndStoringOverwrites)
{
    CollisionCache cache;
    StoreCollision(cache, Vector3f(5, 5, 5), Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(0, 0, 0), 1, 0, 2.0f);
    EXPECT_TRUE(Find(cache, Vector3f(5, 5, 5), Vector3f(-1, 0, 0), 2.0f).ok);
    // At cell size 2, x 4.5 and 5 both round down to cell 2, and (-3, 1, 1) heads mainly along -x.
    // The key equals the first one, so the entry is replaced and the count stays at 1.
    StoreCollision(cache, Vector3f(4.5f, 6, 5.5f), Vector3f(-3, 1, 1), Vector3f(2, 2, 2), Vector3f(0, 0, 0), 2, 0, 2.0f);
    const Found f = Find(cache, Vector3f(5, 5, 5), Vector3f(0, 0, 0), 2.0f);
    EXPECT_EQ(f.a, 2);
    EXPECT_EQ(cache.entries.size(), 1u);
}

TEST(CollisionCache, KeyIsTheCellHashXorTheDirectionCode)
{
    for (uint64_t code = 0; code < 6; ++code)
    {
        // The order fixes the codes: +x 0, -x 1, +y 2, -y 3, +z 4, -z 5. Position (3.5, -0.5, 0)
        // gives the cell 3, -1, 0, whose three integers are hashed before the code is mixed in.
        const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const int32_t cell[3] = {3, -1, 0};
        EXPECT_EQ(CollisionCacheKey(Vector3f(3.5f, -0.5f, 0.0f), directions[code], 1.0f), ComputeHash64(cell, sizeof(cell)) ^ code);
    }
}

TEST(CollisionCache, NonFinitePositionsStillMakeAKey)
{
    CollisionCache cache;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(StoreCollision(cache, Vector3f(nan, inf, -inf), Vector3f(nan, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 0), 1, 1, 1.0f));
    // Far cells saturate; the NaN direction (nan, 0, 0) has no dominant x and counts as -y.
    EXPECT_TRUE(Find(cache, Vector3f(nan, 1e30f, -1e30f), Vector3f(0, -1, 0)).ok);
}

TEST(CollisionCache, ObjectAndBucketsUseTheirLabels)
{
    // Counting starts before the cache is created, so the object's own block is included. The
    // single bucket block is there after the first store, and destroying the cache must free it.
    orvan::test::AllocationCounter counter;
    CollisionCache* cache = CreateCollisionCache();
    ASSERT_NE(cache, nullptr);
    StoreCollision(*cache, Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0, 0, 1.0f);
    EXPECT_EQ(counter.Allocations(kMemParticles), 1);
    EXPECT_EQ(counter.Allocations(kMemHashMap), 1);
    DestroyCollisionCache(cache);
    EXPECT_EQ(counter.LiveBlocks(kMemHashMap), 0);
}
}  // namespace
