// The culling-results pool: records come back cleared for reuse, a pool short of records makes new ones,
// and emptying the pool frees those it holds.
#include <gtest/gtest.h>

#include <set>

#include "Runtime/RenderPaths/CullingResultsPool.h"

namespace
{
TEST(CullingResultsPoolTest, ReleasedRecordsComeBackClearedBeforeNewOnesAreMade)
{
    CullingResultsPool pool(kMemTempJobAlloc);
    CullingResultsRecord* first = pool.Acquire();
    CullingResultsRecord* second = pool.Acquire();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ASSERT_TRUE(first->queue.EnsureNodeCount(3));
    first->scratch[0].resize_uninitialized(64);
    first->scratch[1].resize_uninitialized(8);

    pool.Release(first);
    CullingResultsRecord* again = pool.Acquire();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->queue.GetNodeCount(), 0u);
    EXPECT_TRUE(again->scratch[0].empty());
    EXPECT_TRUE(again->scratch[1].empty());

    // Last in, first out; the pool then makes a new one.
    pool.Release(second);
    pool.Release(again);
    std::set<CullingResultsRecord*> taken{pool.Acquire(), pool.Acquire(), pool.Acquire()};
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken.count(first) + taken.count(second), 2u);
    for (CullingResultsRecord* record : taken)
        pool.Release(record);
    pool.Release(nullptr);
}

TEST(CullingResultsPoolTest, TheProcessPoolIsOneObject)
{
    CullingResultsPool& pool = GetCullingResultsPool();
    EXPECT_EQ(&pool, &GetCullingResultsPool());
    CullingResultsRecord* record = pool.Acquire();
    ASSERT_NE(record, nullptr);
    pool.Release(record);
    EXPECT_EQ(pool.Acquire(), record);
    pool.Release(record);
}
} // namespace
