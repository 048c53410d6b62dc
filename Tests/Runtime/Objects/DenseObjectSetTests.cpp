#include "Runtime/Objects/DenseObjectSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <set>
#include <vector>

namespace
{
// Distinct addresses that stand for objects; the set never reads through them.
struct FakeObjects
{
    explicit FakeObjects(size_t count) : storage(count) {}
    Object* operator[](size_t i) { return reinterpret_cast<Object*>(&storage[i]); }
    std::vector<std::max_align_t> storage;
};

std::vector<Object*> Members(const DenseObjectSet& set)
{
    std::vector<Object*> members(set.data(), set.data() + set.size());
    std::sort(members.begin(), members.end());
    return members;
}

// Removing the first, a middle, the last or the only member leaves the others once each, each
// still removable from its new place, and the removed one insertable again.
TEST(DenseObjectSet, RemovalFromAnyPlaceKeepsTheOthersReachable)
{
    struct Case
    {
        size_t members;
        size_t removed;
    };
    for (Case c : {Case{5, 0}, Case{5, 2}, Case{5, 4}, Case{1, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.members << " members, removing #" << c.removed);
        FakeObjects objects(c.members);
        DenseObjectSet set(kMemDefault);
        for (size_t i = 0; i < c.members; ++i)
            ASSERT_TRUE(set.Insert(objects[i]));
        ASSERT_TRUE(set.Erase(objects[c.removed]));
        EXPECT_FALSE(set.Contains(objects[c.removed]));
        EXPECT_FALSE(set.Erase(objects[c.removed]));

        std::vector<Object*> expected;
        for (size_t i = 0; i < c.members; ++i)
            if (i != c.removed)
                expected.push_back(objects[i]);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Members(set), expected);

        // The member moved into the gap must be found at its new place.
        for (Object* object : expected)
            EXPECT_TRUE(set.Erase(object));
        EXPECT_EQ(set.size(), 0u);
        EXPECT_TRUE(set.Insert(objects[c.removed]));
        EXPECT_FALSE(set.Insert(objects[c.removed]));
        EXPECT_EQ(set.size(), 1u);
    }
}

// Inserts and removals in a scattered order through many growths of the array and the index
// (and rebuilds of an index full of removed entries) agree with a reference set at every step.
TEST(DenseObjectSet, AgreesWithAReferenceSetThroughGrowthAndChurn)
{
    constexpr size_t kCandidates = 600;
    FakeObjects objects(kCandidates);
    DenseObjectSet set(kMemDefault);
    std::set<Object*> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step)
    {
        Object* object = objects[random() % kCandidates];
        // Mostly inserts early on, mostly removals later, so the set grows and then drains.
        bool insert = (random() % 100) < (step < 10000 ? 70u : 30u);
        bool expected = insert ? reference.insert(object).second : reference.erase(object) == 1;
        ASSERT_EQ(insert ? set.Insert(object) : set.Erase(object), expected) << "step " << step;
        ASSERT_EQ(set.size(), reference.size()) << "step " << step;
        if (step % 500 == 0)
        {
            ASSERT_EQ(Members(set), std::vector<Object*>(reference.begin(), reference.end())) << "step " << step;
            for (size_t i = 0; i < kCandidates; ++i)
                ASSERT_EQ(set.Contains(objects[i]), reference.count(objects[i]) == 1) << "step " << step;
        }
    }
    EXPECT_EQ(Members(set), std::vector<Object*>(reference.begin(), reference.end()));
}
}
