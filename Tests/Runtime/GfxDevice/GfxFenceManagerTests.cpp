// The device fence pool: records recycled through the pool, pending ones kept until the device reports them
// passed, their handles released on the way back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxFenceManager.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Handles the test marks passed; released ones are remembered.
std::set<void*> gPassedHandles;
// A vector rather than a set, so a handle released twice would show up in the comparisons below.
std::vector<void*> gReleasedHandles;

// The hooks are lambdas without captures, so the handle state has to live at namespace scope. Each
// test of this fixture gets a manager of its own from SetUp.
class GfxFenceManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both containers outlive a test, and a handle here is just an address, which a later
        // test's local variable can have again. Without the clearing it would count as passed from
        // the start.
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
    // The extra record joins the pool instead of being freed, so the pool grows from 32 to 33.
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
    // Left with a null handle, so the first poll takes it back while the other record stays out:
    // 32 - 2 + 1 = 31.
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
    // Acquisition gave count 1 and this makes it 2. The poll drops one, which leaves the record
    // out of the pool until ReleaseFenceRecord drops the other.
    shared->referenceCount.fetch_add(1);
    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), 31u);
    ReleaseFenceRecord(shared);
    EXPECT_EQ(GetPooledFenceCount(), 32u);
}

// A plain TEST, since the fixture's SetUp would already have created a manager.
TEST(GfxFenceManagerLifetime, WithoutAManagerNothingIsHandedOut)
{
    EXPECT_FALSE(IsGfxFenceManagerCreated());
    EXPECT_EQ(AcquireFence(), nullptr);
    PollFences();
    ReleaseFenceRecord(nullptr);
    CreateGfxFenceManager();
    // The second call must neither fail nor add another 32 records, and the single destroy below
    // must be enough.
    CreateGfxFenceManager();
    EXPECT_EQ(GetPooledFenceCount(), 32u);
    DestroyGfxFenceManager();
    EXPECT_FALSE(IsGfxFenceManagerCreated());
}

// A device that fills every bracketed record with a handle of its own and answers from a set.
class FenceBracketDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void BeginFencedWork(GfxFenceRecord* fence, int32_t value) override
    {
        Record("BeginFencedWork " + std::to_string(value));
        fence->handle = &handleStorage;
    }
    void SetFencedWorkQueue(int32_t queue) override { Record("SetFencedWorkQueue " + std::to_string(queue)); }
    void EndFencedWork(GfxFenceRecord*, int32_t value) override { Record("EndFencedWork " + std::to_string(value)); }
    bool HasFencePassed(void* handle) override { return gPassedHandles.count(handle) != 0; }
    void ReleaseFenceHandle(void* handle) override { gReleasedHandles.push_back(handle); }
    int handleStorage = 0;
};

TEST(GfxFenceManagerDevice, QueueWorkIsBracketedAndTheDeviceAnswersForItsHandle)
{
    gPassedHandles.clear();
    gReleasedHandles.clear();
    FenceBracketDevice device;
    // Installed before the hooks are fetched and used, because polling must end up in this
    // device's HasFencePassed and ReleaseFenceHandle.
    SetGfxDeviceInstance(&device);
    CreateGfxFenceManager(GetCurrentDeviceFenceHooks());

    // Queue 3 runs unfenced.
    EXPECT_EQ(BeginFencedQueueWork(device, 3), nullptr);
    EndFencedQueueWork(device, nullptr);
    EXPECT_TRUE(device.Calls().empty());

    GfxFenceRecord* fence = BeginFencedQueueWork(device, 1);
    ASSERT_NE(fence, nullptr);
    EndFencedQueueWork(device, fence);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"BeginFencedWork 1", "SetFencedWorkQueue 1", "EndFencedWork 0"}));
    EXPECT_EQ(fence->handle, &device.handleStorage);

    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), 31u);
    gPassedHandles.insert(&device.handleStorage);
    PollFences();
    EXPECT_EQ(GetPooledFenceCount(), 32u);
    EXPECT_EQ(gReleasedHandles, std::vector<void*>{&device.handleStorage});

    // The manager goes first, while the device its hooks call is still installed; the device
    // itself is a local of this test.
    DestroyGfxFenceManager();
    SetGfxDeviceInstance(nullptr);
    // Queue 1 was fenced above, so the null here comes from the torn-down state and not from the
    // queue number.
    EXPECT_EQ(BeginFencedQueueWork(device, 1), nullptr);
}
}
