// The device fence pool: records recycled through the pool, pending ones kept until the device reports them
// passed, their handles released on the way back.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/GfxDevice/GfxFenceManager.h"

namespace
{
// Handles the test marks passed; released ones are remembered.
std::set<void*> gPassedHandles;
std::vector<void*> gReleasedHandles;

class GfxFenceManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gPassedHandles.clear();
        gReleasedHandles.clear();
        GfxFenceDeviceHooks hooks;
        hooks.hasFencePassed = [](void* handle) { return gPassedHandles.count(handle) != 0; };
        hooks.releaseFenceHandle = [](void* handle) { gReleasedHandles.push_back(handle); };
        CreateGfxFenceManager(hooks);
    }
    void TearDown() override { DestroyGfxFenceManager(); }
};

TEST_F(GfxFenceManagerTest, ThirtyTwoPooledRecordsComeBackAfterTheirFencesPass)
{
    EXPECT_EQ(GetPooledFenceCount(), 32u);
    std::vector<GfxFenceRecord*> records;
    for (int i = 0; i < 33; ++i)
        records.push_back(AcquireFence());
    EXPECT_EQ(GetPooledFenceCount(), 0u);
    // The thirty-third was made fresh: null handle, counts 1 and 1 after acquisition.
    EXPECT_EQ(std::set<GfxFenceRecord*>(records.begin(), records.end()).size(), 33u);
    EXPECT_EQ(records[32]->handle, nullptr);
    EXPECT_EQ(records[32]->referenceCount.load(), 1);
    EXPECT_EQ(records[32]->passedCount.load(), 1);
    // A record the device never filled has nothing to wait for.
    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), 33u);
    EXPECT_EQ(records[0]->passedCount.load(), 2);
    EXPECT_EQ(records[0]->referenceCount.load(), 0);
    EXPECT_TRUE(gReleasedHandles.empty());
}

TEST_F(GfxFenceManagerTest, APendingFenceStaysUntilTheDeviceReportsItPassed)
{
    int deviceFence = 0;
    GfxFenceRecord* record = AcquireFence();
    ASSERT_NE(record, nullptr);
    record->handle = &deviceFence;
    GfxFenceRecord* other = AcquireFence();
    PollFences();
    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), 31u);
    EXPECT_EQ(record->referenceCount.load(), 1);
    EXPECT_EQ(other->referenceCount.load(), 0);

    gPassedHandles.insert(&deviceFence);
    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), 32u);
    EXPECT_EQ(record->passedCount.load(), 2);
    EXPECT_EQ(record->handle, nullptr);
    EXPECT_EQ(gReleasedHandles, std::vector<void*>{&deviceFence});
    // A reference someone else holds delays the return to the pool.
    GfxFenceRecord* shared = AcquireFence();
    shared->referenceCount.fetch_add(1);
    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), 31u);
    ReleaseFenceRecord(shared);
    EXPECT_EQ(GetPooledFenceCount(), 32u);
}

TEST(GfxFenceManagerLifetime, WithoutAManagerNothingIsHandedOut)
{
    EXPECT_FALSE(IsGfxFenceManagerCreated());
    EXPECT_EQ(AcquireFence(), nullptr);
    PollFences();
    ReleaseFenceRecord(nullptr);
    CreateGfxFenceManager();
    CreateGfxFenceManager();
    EXPECT_EQ(GetPooledFenceCount(), 32u);
    DestroyGfxFenceManager();
    EXPECT_FALSE(IsGfxFenceManagerCreated());
}
}
