// The ribbon record sort: descending keys (group high, age bits low) over every path (insertion,
// introsort, heap sort once the budget is spent), as a permutation of its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/ParticleSystem/Geometry/RibbonRecordSort.h"

namespace
{
// The bits of non-negative floats order the same way as the floats: 100.0f is 0x42C80000 and
// 250.0f is 0x437A0000. One integer comparison therefore orders by group first and age second. A
// negative age would break this, as its sign bit would make it the largest.
uint64_t RibbonKey(uint32_t group, float ageSeconds100)
{
    return (uint64_t(group) << 32) | std::bit_cast<uint32_t>(ageSeconds100);
}

std::vector<RibbonSortRecord> RecordsWithKeys(const std::vector<uint64_t>& keys)
{
    std::vector<RibbonSortRecord> records;
    // The index remembers the input position, which lets the checks below trace each record back
    // to its key.
    for (size_t i = 0; i < keys.size(); ++i)
        records.push_back({uint32_t(i), keys[i]});
    return records;
}

// Sorted descending, and every record (index with its key) still there once.
void ExpectSortedPermutation(const std::vector<RibbonSortRecord>& sorted, const std::vector<uint64_t>& keys)
{
    ASSERT_EQ(sorted.size(), keys.size());
    std::vector<bool> seen(keys.size(), false);
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        // Has to stop the check on failure, because the index is used to address `seen` and `keys`
        // next.
        ASSERT_LT(sorted[i].index, keys.size());
        EXPECT_FALSE(seen[sorted[i].index]);
        seen[sorted[i].index] = true;
        // Catches a sort that moves keys without their indices. Together with `seen` and the equal
        // sizes, it proves that no record was lost or doubled.
        EXPECT_EQ(sorted[i].key, keys[sorted[i].index]);
        if (i > 0)
        {
            ASSERT_GE(sorted[i - 1].key, sorted[i].key) << "at " << i;
        }
    }
}

std::vector<uint64_t> KeysOfOrder(const char* order, size_t n)
{
    std::vector<uint64_t> keys(n);
    // The fixed seed gives the same keys on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    const std::string o = order;
    for (size_t i = 0; i < n; ++i)
    {
        if (o == "ascending")
            keys[i] = i;
        else if (o == "descending")
            keys[i] = n - i;
        else if (o == "equal")
            keys[i] = 42;
        else if (o == "two values")
            keys[i] = i % 2;
        else if (o == "organ pipe")
            keys[i] = i < n / 2 ? i : n - i;
        else if (o == "sawtooth")
            keys[i] = i % 17;
        else if (o == "groups")
            keys[i] = RibbonKey(uint32_t(i % 3), float(random() % 1000) * 0.5f);
        else
            keys[i] = random();
    }
    return keys;
}
}

TEST(RibbonRecordSort, OlderParticlesAndHigherGroupsComeFirst)
{
    // Ages 1.0 s and 2.5 s in one group: the older first. Groups 0 and 1: all of group 1 first.
    std::vector<RibbonSortRecord> records = RecordsWithKeys(
        {RibbonKey(0, 100.0f), RibbonKey(0, 250.0f), RibbonKey(1, 50.0f), RibbonKey(0, 300.0f), RibbonKey(1, 10.0f)});
    SortRibbonRecords(records.data(), records.data() + records.size(), ptrdiff_t(records.size()));
    // Group 1 comes first with ages 50 and 10 (records 2 and 4), then group 0 with 300, 250 and
    // 100 (records 3, 1 and 0).
    const uint32_t expected[] = {2, 4, 3, 1, 0};
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].index, expected[i]) << i;
}

TEST(RibbonRecordSort, NoneOrOneRecordIsLeftAlone)
{
    RibbonSortRecord one{7, 3};
    // The last argument is the budget. An empty range must be accepted even with a budget of 0,
    // and the record next to it must stay untouched.
    SortRibbonRecords(&one, &one, 0);
    SortRibbonRecords(&one, &one + 1, 1);
    EXPECT_EQ(one.index, 7u);
    EXPECT_EQ(one.key, 3u);
}

TEST(RibbonRecordSort, EveryOrderAndSizeEndsDescending)
{
    const char* orders[] = {"ascending", "descending", "equal", "two values", "organ pipe", "sawtooth", "groups", "random"};
    // 31 and 32 straddle the insertion-sort limit; 65 and 66 the median-of-three choice.
    const size_t sizes[] = {2, 31, 32, 33, 65, 66, 100, 1000, 5000};
    for (const char* order : orders)
        for (size_t n : sizes)
        {
            SCOPED_TRACE(testing::Message() << order << " " << n);
            const std::vector<uint64_t> keys = KeysOfOrder(order, n);
            std::vector<RibbonSortRecord> records = RecordsWithKeys(keys);
            SortRibbonRecords(records.data(), records.data() + records.size(), ptrdiff_t(n));
            ExpectSortedPermutation(records, keys);
        }
}

TEST(RibbonRecordSort, AnExhaustedBudgetFallsBackToTheHeapSort)
{
    // 500 records are far beyond the insertion-sort limit, so with budgets this small the sort
    // can't finish on its usual path. The result must meet the same check as with a full budget.
    for (ptrdiff_t budget : {ptrdiff_t(0), ptrdiff_t(1), ptrdiff_t(3)})
        for (const char* order : {"random", "ascending", "equal", "groups"})
        {
            SCOPED_TRACE(testing::Message() << order << " budget " << budget);
            const std::vector<uint64_t> keys = KeysOfOrder(order, 500);
            std::vector<RibbonSortRecord> records = RecordsWithKeys(keys);
            SortRibbonRecords(records.data(), records.data() + records.size(), budget);
            ExpectSortedPermutation(records, keys);
        }
}
