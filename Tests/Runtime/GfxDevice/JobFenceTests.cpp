/*
 * Tests the fences that tie buffer-writing jobs to the buffers they fill, and the layout of
 * geometry items inside shared buffers. A job is given a fence number, RunBufferWriteJobs maps its
 * buffers and schedules it, and completing the fence waits for the job and commits what was
 * mapped. The fence table and the counter that hands out numbers are global, so JobFenceTest
 * resets both around each test. Sync points act on the global device instance, which some tests
 * install and must clear before their device goes away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
// Counts commits per buffer; buffers of size 0 cannot be mapped.
class FenceCountingDevice : public NullGfxDevice
{
public:
    // Returning null for an empty buffer imitates a failed mapping, which the job then sees as a
    // null pointer.
    void* BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size) override
    {
        return buffer->GetDesc().size == 0 ? nullptr : NullGfxDevice::BeginBufferWrite(buffer, offset, size);
    }
    // Two threads may complete fences at once, so the count is atomic. watchedBytes is a plain
    // field and is written only for the watched buffer, which is set in a test that completes its
    // fence from one thread.
    void FinishBufferWrite(GfxBuffer* buffer, uint64_t bytes) override
    {
        finished.fetch_add(1);
        if (buffer == watched)
            watchedBytes = bytes;
    }
    std::atomic<int> finished{0};
    GfxBuffer* watched = nullptr;
    uint64_t watchedBytes = 0;
};

// The job gets a pointer to header and casts it back to FillData, so header must stay the first
// member.
struct FillData
{
    BufferWriteJobData header;
    std::atomic<int> runs{0};
    void* seen[2] = {nullptr, nullptr};
};

// Notes the mapped pointers before anything else, so a test can tell which mappings failed, and
// counts the run last. A run count of 1 therefore means that the writes are finished too.
void FillJob(void* userData)
{
    FillData* data = static_cast<FillData*>(userData);
    data->seen[0] = data->header.mapped[0];
    data->seen[1] = data->header.mapped[1];
    if (data->header.mapped[0] != nullptr)
        std::memset(data->header.mapped[0], 0xAB, data->header.mappedSize[0]);
    // Keeps the job running for a while, so that waiting threads are likely to reach the fence
    // before it ends.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    data->runs.fetch_add(1);
}

// The caller gives the buffer back with ReleaseGpuBuffer. A size of 0 makes one that
// FenceCountingDevice refuses to map.
GfxBuffer* MakeBuffer(NullGfxDevice& device, uint32_t size)
{
    GfxBufferDesc desc;
    desc.size = size;
    return device.AllocateGpuBuffer(desc);
}

class JobFenceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseJobFenceTable();
        GraphicsJobCounter().store(0);
    }
    void TearDown() override
    {
        ReleaseJobFenceTable();
        GraphicsJobCounter().store(0);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the job system
    // outlives the release of the fence table.
    orvan::test::JobSystemScope m_Jobs;
};

TEST_F(JobFenceTest, TableGrowsInStepsOf128)
{
    EXPECT_EQ(GetJobFenceCapacity(), 0u);
    // Capacity is a count rounded up to a multiple of 128: 201 needs two steps, 256, and 257 needs
    // three, 384. The request for 3 in between shows that the table does not shrink.
    EnsureJobFenceCapacity(201);
    EXPECT_EQ(GetJobFenceCapacity(), 256u);
    EnsureJobFenceCapacity(3);
    EXPECT_EQ(GetJobFenceCapacity(), 256u);
    EnsureJobFenceCapacity(257);
    EXPECT_EQ(GetJobFenceCapacity(), 384u);
}

TEST_F(JobFenceTest, TwoThreadsCompletingOneFenceCommitItOnce)
{
    FenceCountingDevice device;
    GfxBuffer* first = MakeBuffer(device, 64);
    GfxBuffer* second = MakeBuffer(device, 32);
    // Which thread arrives first varies from run to run, so the race is repeated, each round with
    // fresh job data and another fence number.
    for (int round = 0; round < 50; ++round)
    {
        device.finished = 0;
        FillData data;
        BufferWriteJob job;
        job.function = &FillJob;
        job.fence = TakeGraphicsJobFence();
        job.jobData = &data.header;
        job.buffers[0] = first;
        job.buffers[1] = second;
        job.sizes[0] = 64;
        job.sizes[1] = 16;
        device.RunBufferWriteJobs(&job, 1);
        // Both threads wait on the same fence. The one that does not commit must still come back,
        // and the join has to precede the checks and the end of data and job, which the job and
        // the thread use.
        std::thread other([&] { CompleteJobFence(device, job.fence); });
        CompleteJobFence(device, job.fence);
        other.join();
        ASSERT_EQ(data.runs.load(), 1);
        // Two commits mean one for each buffer; a double completion would give 4.
        ASSERT_EQ(device.finished.load(), 2) << round;
        EXPECT_FALSE(QueryJobFence(job.fence).pending);
        // Completing a finished fence again must have no effect, so the count stays at 2.
        CompleteJobFence(device, job.fence);
        EXPECT_EQ(device.finished.load(), 2);
    }
    device.ReleaseGpuBuffer(first);
    device.ReleaseGpuBuffer(second);
}

TEST_F(JobFenceTest, UnmappableBufferStillRunsTheJobAndCommitsOnlyTheMappedOne)
{
    FenceCountingDevice device;
    GfxBuffer* mapped = MakeBuffer(device, 48);
    GfxBuffer* unmappable = MakeBuffer(device, 0);
    device.watched = mapped;
    FillData data;
    BufferWriteJob job;
    job.function = &FillJob;
    // The number is set by hand, and no capacity is reserved for it. Scheduling has to grow the
    // table itself: index 200 needs 201 entries, which round up to 256.
    job.fence = 200;
    job.jobData = &data.header;
    job.buffers[0] = mapped;
    job.buffers[1] = unmappable;
    job.sizes[0] = 48;
    job.sizes[1] = 8;
    device.RunBufferWriteJobs(&job, 1);
    EXPECT_EQ(GetJobFenceCapacity(), 256u);
    // The argument is a count and not an index, so 201 covers fences 0 to 200.
    device.CompleteJobFences(201);
    EXPECT_EQ(data.runs.load(), 1);
    EXPECT_NE(data.seen[0], nullptr);
    EXPECT_EQ(data.seen[1], nullptr);
    EXPECT_EQ(device.finished.load(), 1);
    EXPECT_EQ(device.watchedBytes, 48u);
    device.ReleaseGpuBuffer(mapped);
    device.ReleaseGpuBuffer(unmappable);
}

TEST_F(JobFenceTest, FencesNotPendingOrPastTheTableReturnAtOnce)
{
    FenceCountingDevice device;
    CompleteJobFence(device, 5);      // no table yet
    EnsureJobFenceCapacity(1);
    CompleteJobFence(device, 5);      // not pending
    CompleteJobFence(device, 100000); // taken but never scheduled
    CompleteJobFence(device, -1);
    // The count goes far past the table's 128 entries, so the loop has to stop at the table's end.
    device.CompleteJobFences(1000);
    EXPECT_EQ(device.finished.load(), 0);

    // The slot is passed by pointer and set to -1 after the wait, so a second wait on it does
    // nothing. A slot that is already -1 stays as it is.
    int slot = -1;
    device.WaitGeometryJob(&slot);
    EXPECT_EQ(slot, -1);
    slot = 3;
    device.WaitGeometryJob(&slot);
    EXPECT_EQ(slot, -1);
}

TEST_F(JobFenceTest, OnlySyncPointsZeroAndFourCompleteTheFramesFences)
{
    FenceCountingDevice device;
    // SyncGraphicsJobsAtPoint takes no device and works on the global one, so the pointer is set
    // here and cleared again before the device is destroyed.
    SetGfxDeviceInstance(&device);
    GfxBuffer* buffer = MakeBuffer(device, 16);
    FillData data;
    BufferWriteJob job;
    job.function = &FillJob;
    job.jobData = &data.header;
    job.buffers[0] = buffer;
    job.sizes[0] = 16;
    for (int point : {0, 4})
    {
        device.finished = 0;
        // Starting from 0 makes the two fences taken below bring the counter to exactly 2 in both
        // passes.
        GraphicsJobCounter().store(0);
        job.fence = TakeGraphicsJobFence();
        TakeGraphicsJobFence(); // taken and never scheduled
        device.RunBufferWriteJobs(&job, 1);
        // The idle points must leave both the counter and the pending job alone, so that point 0
        // or 4 still has work to do.
        for (int idle : {1, 2, 3})
            SyncGraphicsJobsAtPoint(idle);
        EXPECT_EQ(GraphicsJobCounter().load(), 2) << point;
        EXPECT_TRUE(QueryJobFence(job.fence).pending) << point;
        SyncGraphicsJobsAtPoint(point);
        EXPECT_EQ(GraphicsJobCounter().load(), 0) << point;
        EXPECT_FALSE(QueryJobFence(job.fence).pending) << point;
        EXPECT_EQ(device.finished.load(), 1) << point;
    }
    device.ReleaseGpuBuffer(buffer);
    SetGfxDeviceInstance(nullptr);
}

// The device destructor waits for every outstanding fence's job and hands the frame's geometry
// back for reuse; it commits no buffer (its back end is already gone).
TEST_F(JobFenceTest, ADestroyedDeviceCompletesOutstandingJobsAndRecyclesFrameGeometry)
{
    // Lives through the whole test, so its buffers and recorded calls can still be checked once
    // the other device is gone.
    orvan::test::GeometryTestDevice keeper;
    const GeometryBufferRef frame = AllocateFrameGeometryBuffer(keeper, kGeometryTargetVertex, 1);
    ASSERT_NE(frame.buffer, nullptr);
    FillData data;
    // The job has no buffers, so waiting for it needs no commit.
    BufferWriteJob job;
    job.function = &FillJob;
    job.fence = TakeGraphicsJobFence();
    job.jobData = &data.header;
    // The job is started through keeper, yet the other device's destructor completes it, because
    // the fence table is shared by all devices.
    keeper.RunBufferWriteJobs(&job, 1);
    ASSERT_TRUE(QueryJobFence(job.fence).pending);
    {
        FenceCountingDevice doomed;
    }
    EXPECT_FALSE(QueryJobFence(job.fence).pending);
    EXPECT_EQ(data.runs.load(), 1);
    EXPECT_EQ(GraphicsJobCounter().load(), 0);

    keeper.ClearCalls();
    // The frame's buffer was asked for with size 1 and now serves a request for 100, so
    // allocations are larger than the request. Getting the same pointer back shows that it was
    // reused.
    EXPECT_EQ(AllocateFrameGeometryBuffer(keeper, kGeometryTargetVertex, 100).buffer, frame.buffer);
    EXPECT_EQ(keeper.CountOf("AllocateGpuBuffer"), 0u);
}

TEST_F(JobFenceTest, TheFrameSyncPointRecyclesFrameGeometry)
{
    orvan::test::GeometryTestDevice device;
    SetGfxDeviceInstance(&device);
    AllocateFrameGeometryBuffer(device, kGeometryTargetIndex, 1);
    SyncGraphicsJobsAtPoint(1); // not the device's point: nothing is recycled
    device.ClearCalls();
    // The first buffer still belongs to the current frame, so this request needs a new one.
    AllocateFrameGeometryBuffer(device, kGeometryTargetIndex, 1);
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), 1u);

    SyncGraphicsJobsAtPoint(0);
    device.ClearCalls();
    // Two buffers were handed out before point 0 and both came back, so two requests are met
    // without a new allocation.
    AllocateFrameGeometryBuffer(device, kGeometryTargetIndex, 1);
    AllocateFrameGeometryBuffer(device, kGeometryTargetIndex, 1);
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), 0u);
    SetGfxDeviceInstance(nullptr);
}

TEST(GeometryJobLayoutTest, ItemsStartAlignedToTheirStride)
{
    GeometryJobItem items[2];
    items[0].vertexCount = 3;
    items[0].vertexStride = 12;
    items[0].indexCount = 3;
    items[0].indexStride = 2;
    items[1].vertexCount = 2;
    items[1].vertexStride = 16;
    items[1].indexCount = 2;
    items[1].indexStride = 4;
    GeometryItemLayout layout[2];
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    // The vertices of item 0 take 3 * 12 = 36 bytes; rounded up to the next stride of 16 this
    // gives 48, and 2 * 16 more make 80. The indices take 6 bytes, rounded up to 8, and end at 16.
    LayoutGeometryJobItems(items, 2, layout, vertexTotal, indexTotal);
    EXPECT_EQ(layout[0].vertexOffset, 0u);
    EXPECT_EQ(layout[1].vertexOffset, 48u);
    EXPECT_EQ(vertexTotal, 80u);
    EXPECT_EQ(layout[1].indexOffset, 8u);
    EXPECT_EQ(indexTotal, 16u);
}

// Each item starts at the running total rounded up to its own stride, also right after items of
// the same stride, after an empty item of another stride, and after a total that wrapped past 32 bits.
TEST(GeometryJobLayoutTest, EveryItemStartsAtTheTotalRoundedUpToItsStride)
{
    struct Item
    {
        uint32_t count;
        uint32_t stride;
        uint32_t expectedOffset;
    };
    struct Case
    {
        const char* name;
        std::vector<Item> items;
        uint32_t expectedTotal;
    };
    // In the second case 4 * 24 = 96 rounds up to 104 for stride 52, 260 more give 364, and 156
    // more give 520, which rounds up to 528 for stride 24. The empty item still moves the total
    // from 24 to 52, so the next one starts at 72 and not at 24. Neither 24 nor 52 is a power of
    // two, so rounding with a bit mask would fail.
    const Case cases[] = {
        {"one stride", {{4, 24, 0}, {6, 24, 96}, {2, 24, 240}}, 288},
        {"stride changes and back", {{4, 24, 0}, {5, 52, 104}, {3, 52, 364}, {1, 24, 528}}, 552},
        {"empty item of another stride", {{1, 24, 0}, {0, 52, 52}, {1, 24, 72}}, 96},
        // 178,956,971 x 24 = 2^32 + 8: the total wraps to 8, which the next 24-byte item must round.
        {"wrapped total", {{178956971u, 24, 0}, {1, 24, 24}}, 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<GeometryJobItem> items(c.items.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            items[i].vertexCount = int32_t(c.items[i].count);
            items[i].vertexStride = int32_t(c.items[i].stride);
            // The items have an index stride but no indices, so every index offset and the index
            // total stay 0.
            items[i].indexStride = 2;
        }
        std::vector<GeometryItemLayout> layout(items.size());
        uint32_t vertexTotal = 0;
        uint32_t indexTotal = 0;
        LayoutGeometryJobItems(items.data(), int(items.size()), layout.data(), vertexTotal, indexTotal);
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(layout[i].vertexOffset, c.items[i].expectedOffset) << "item " << i;
            EXPECT_EQ(layout[i].indexOffset, 0u) << "item " << i;
        }
        EXPECT_EQ(vertexTotal, c.expectedTotal);
        EXPECT_EQ(indexTotal, 0u);
    }
}
}
