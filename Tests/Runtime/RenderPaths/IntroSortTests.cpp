#include "Runtime/RenderPaths/IntroSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace
{
std::vector<int> Pattern(const char* kind, int count, std::mt19937& random)
{
    std::vector<int> values(static_cast<size_t>(count));
    std::iota(values.begin(), values.end(), 0);
    const std::string name = kind;
    if (name == "random")
        std::shuffle(values.begin(), values.end(), random);
    else if (name == "reversed")
        std::reverse(values.begin(), values.end());
    else if (name == "few values")
        for (int& v : values)
            v = static_cast<int>(random() % 4);
    else if (name == "organ pipe")
        for (int i = 0; i < count; ++i)
            values[static_cast<size_t>(i)] = std::min(i, count - i);
    return values;
}

TEST(IntroSort, SortsLikeTheStandardSortForEverySizeAndPattern)
{
    std::mt19937 random(3);
    for (const char* kind : {"random", "sorted", "reversed", "few values", "organ pipe"})
        for (int count : {0, 1, 2, 3, 30, 31, 32, 33, 63, 64, 65, 66, 100, 257, 1000, 10000})
        {
            std::vector<int> values = Pattern(kind, count, random);
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());
            IntroSort(values.data(), values.size(), [](int a, int b) { return a < b; });
            EXPECT_EQ(values, expected) << kind << " " << count;
        }
}

// The values each comparison saw, in call order.
struct ComparisonLog
{
    std::vector<std::pair<int, int>> calls;
    bool operator()(int a, int b)
    {
        calls.emplace_back(a, b);
        return a < b;
    }
};

TEST(IntroSort, ThirtyOneItemsGoStraightToInsertionSortAndThirtyTwoArePartitioned)
{
    std::vector<int> values(31);
    std::iota(values.begin(), values.end(), 0);
    ComparisonLog log;
    IntroSort(values.data(), values.size(), std::ref(log));
    // Insertion sort of an ordered range: each item against its predecessor only.
    ASSERT_EQ(log.calls.size(), 30u);
    EXPECT_EQ(log.calls.front(), std::make_pair(1, 0));

    values.resize(32);
    std::iota(values.begin(), values.end(), 0);
    log.calls.clear();
    IntroSort(values.data(), values.size(), std::ref(log));
    // The pivot is the median of the first, middle and last items.
    ASSERT_GE(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], std::make_pair(0, 16));
    EXPECT_EQ(log.calls[1], std::make_pair(16, 31));
    std::vector<int> expected(32);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(values, expected);
}

// An adversary that decides the items' values only as comparisons need them, so that every
// pivot is as bad as it can be for this sort: a plain quicksort becomes quadratic against it.
struct Adversary
{
    std::vector<int> values;
    int gas;
    int solid = 0;
    int candidate = 0;
    long comparisons = 0;

    explicit Adversary(int count) : values(static_cast<size_t>(count), count), gas(count) {}
    void Freeze(int item) { values[static_cast<size_t>(item)] = solid++; }
    bool Less(int x, int y)
    {
        ++comparisons;
        int& vx = values[static_cast<size_t>(x)];
        int& vy = values[static_cast<size_t>(y)];
        if (vx == gas && vy == gas)
            Freeze(x == candidate ? x : y);
        if (vx == gas)
            candidate = x;
        else if (vy == gas)
            candidate = y;
        return vx < vy;
    }
};

TEST(IntroSort, AnAdversarialInputStaysNearNLogNThroughTheHeapSortFallback)
{
    const int count = 20000;
    Adversary adversary(count);
    std::vector<int> items(static_cast<size_t>(count));
    std::iota(items.begin(), items.end(), 0);
    IntroSort(items.data(), items.size(), [&](int a, int b) { return adversary.Less(a, b); });
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                               [&](int a, int b) { return adversary.values[static_cast<size_t>(a)] < adversary.values[static_cast<size_t>(b)]; }));
    const double bound = 4.0 * count * std::log2(static_cast<double>(count));
    EXPECT_LT(static_cast<double>(adversary.comparisons), bound);
}

// Distinct values: the order has no ties, so the one sorted permutation is the answer whether the pass sorts or not.
TEST(IntroSortUnlessInOrder, AnOrderedInputCostsOnePassAndAnyOtherIsSortedAsTheStandardSortDoes)
{
    std::mt19937 random(5);
    for (int count : {0, 1, 2, 31, 32, 1000})
    {
        std::vector<int> values(static_cast<size_t>(count));
        std::iota(values.begin(), values.end(), 0);
        ComparisonLog log;
        IntroSortUnlessInOrder(values.data(), values.size(), std::ref(log));
        EXPECT_EQ(log.calls.size(), static_cast<size_t>(std::max(count - 1, 0))) << count;
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << count;
    }
    struct Case
    {
        const char* name;
        int count;
        // Where an item out of order goes: the last item swapped with the one before it, or shuffled throughout.
        bool lastPairSwapped;
    };
    for (const Case& c : {Case{"last pair swapped", 1000, true}, Case{"last pair of two swapped", 2, true},
             Case{"random", 1000, false}, Case{"random, insertion-sized", 20, false}})
    {
        std::vector<int> values(static_cast<size_t>(c.count));
        std::iota(values.begin(), values.end(), 0);
        if (c.lastPairSwapped)
            std::swap(values[values.size() - 1], values[values.size() - 2]);
        else
            std::shuffle(values.begin(), values.end(), random);
        std::vector<int> expected = values;
        std::sort(expected.begin(), expected.end());
        IntroSortUnlessInOrder(values.data(), values.size(), [](int a, int b) { return a < b; });
        EXPECT_EQ(values, expected) << c.name;
    }
}
}
