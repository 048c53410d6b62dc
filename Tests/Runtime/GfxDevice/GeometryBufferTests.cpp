/*
 * Checks how geometry buffers are reserved in per-thread slots, grown, rewound, released and
 * recycled by frame, with a test device that logs its calls as strings. A reservation leaves a
 * byte range in a slot beside a reference to the buffer that holds it, and later calls on the same
 * slot go on from that range. The slot tests pass append or restart mode by hand; the thread and
 * device functions use one mode that the first reservation settles for the whole process. Buffers
 * belong to the device that made them, so each slot or thread buffer has to be released through a
 * device.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"

using orvan::test::GeometryTestDevice;

namespace
{
// A reference without a buffer counts as size 0, so a failed reservation shows up as a size
// mismatch and not as a crash.
uint64_t SizeOf(const GeometryBufferRef& ref) { return ref.buffer != nullptr ? ref.buffer->GetDesc().size : 0; }
}

TEST(GeometryBuffers, ModeFollowsTheRenderer)
{
    struct Case
    {
        GraphicsApiKind renderer;
        bool keepAppending;
        GeometryBufferMode mode;
    };
    // The flag only matters for some renderers: it turns GLES3 from restart to append, Metal
    // restarts even with it set, and ApiKindNone appends without it.
    const Case cases[] = {
        {ApiKindGLES2, false, kGeometryBufferModeRestart},
        {ApiKindGLES3, false, kGeometryBufferModeRestart},
        {ApiKindDesktopGL, false, kGeometryBufferModeRestart},
        {ApiKindGLES3, true, kGeometryBufferModeAppend},
        {ApiKindMetal, true, kGeometryBufferModeRestart},
        {ApiKindNone, false, kGeometryBufferModeAppend},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseGeometryBufferMode(c.renderer, c.keepAppending), c.mode) << c.renderer << " " << c.keepAppending;
}

TEST(GeometryBuffers, FirstReservationDecidesTheModeOnce)
{
    GeometryTestDevice device;
    device.ReserveGeometryBufferSpace(kGeometryTargetVertex, 1, 4);
    EXPECT_EQ(GetGeometryBufferMode(), kGeometryBufferModeAppend);
    GeometryTestDevice metal(ApiKindMetal);
    // Metal maps to restart in the table above, yet a first reservation on a new thread with a
    // Metal device leaves the append mode in place. The lambda captures locals by reference, so
    // the thread is joined at once.
    std::thread([&] { metal.ReserveGeometryBufferSpace(kGeometryTargetVertex, 1, 4); ReleaseAllThreadGeometryBuffers(metal); }).join();
    EXPECT_EQ(GetGeometryBufferMode(), kGeometryBufferModeAppend);
}

TEST(GeometryBuffers, ThreadBuffersHaveMinimumSizesAndRounding)
{
    GeometryTestDevice device;
    GeometryReservation* vertex = device.ReserveGeometryBufferSpace(kGeometryTargetVertex, 10, 24);
    GeometryReservation* index = device.ReserveGeometryBufferSpace(kGeometryTargetIndex, 10, 2);
    // Ten bytes are far below the minimum, so the vertex buffer gets 1 MiB and the index buffer
    // 128 KiB.
    EXPECT_EQ(SizeOf(vertex->ref), 0x100000u);
    EXPECT_EQ(SizeOf(index->ref), 0x20000u);
    EXPECT_EQ(index->ref.target, uint32_t(kGeometryTargetIndex));

    // Larger than the buffer: replaced by one of at least that size, rounded to 64 KiB.
    device.ClearCalls();
    // One byte more than 1 MiB: the next multiple of 0x10000 is 0x110000, which is the 1114112 in
    // the call log.
    vertex = device.ReserveGeometryBufferSpace(kGeometryTargetVertex, 0x100001, 1);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"ReleaseGpuBuffer()", "AllocateGpuBuffer(1114112)", "FillNewGpuBuffer()"}));
    EXPECT_EQ(SizeOf(vertex->ref), 0x110000u);
    EXPECT_EQ(vertex->start, 0u);
    EXPECT_EQ(vertex->end, 0x100001u);
    index = device.ReserveGeometryBufferSpace(kGeometryTargetIndex, 0x20001, 1);
    // Index buffers round in steps of 2 KiB, so 0x20001 grows to 0x20800.
    EXPECT_EQ(SizeOf(index->ref), 0x20800u);
}

TEST(GeometryBuffers, AppendRoundsToTheStrideAndRewindsWhenFull)
{
    GeometryTestDevice device;
    GeometryReservation slot;
    ReserveInGeometrySlot(device, slot, kGeometryTargetVertex, 100, 24, kGeometryBufferModeAppend);
    EXPECT_EQ(slot.start, 0u);
    ReserveInGeometrySlot(device, slot, kGeometryTargetVertex, 100, 24, kGeometryBufferModeAppend);
    // The first range ended at 100, and the next multiple of the stride 24 is 120, so vertex
    // indices can address the new data. The range then ends at 120 + 100 = 220.
    EXPECT_EQ(slot.start, 120u);
    EXPECT_EQ(slot.end, 220u);
    // The rest of the buffer is too small: rewind in the same buffer.
    const GfxBuffer* buffer = slot.ref.buffer;
    // This asks for 1048476 bytes while only 1048576 - 220 = 1048356 are left. The whole buffer is
    // large enough, so no new one is needed.
    ReserveInGeometrySlot(device, slot, kGeometryTargetVertex, 0x100000 - 100, 4, kGeometryBufferModeAppend);
    EXPECT_EQ(slot.start, 0u);
    EXPECT_EQ(slot.ref.buffer, buffer);
    // The slot is a local and not one of the thread's own, so the test has to release its buffer
    // itself.
    device.ReleaseGpuBuffer(slot.ref.buffer);
}

TEST(GeometryBuffers, RestartModeAlwaysStartsAtZero)
{
    GeometryTestDevice device;
    GeometryReservation slot;
    ReserveInGeometrySlot(device, slot, kGeometryTargetIndex, 100, 2, kGeometryBufferModeRestart);
    ReserveInGeometrySlot(device, slot, kGeometryTargetIndex, 100, 2, kGeometryBufferModeRestart);
    // Append mode would have put the second range at 100, which is already a multiple of the
    // stride 2.
    EXPECT_EQ(slot.start, 0u);
    EXPECT_EQ(slot.end, 100u);
    // A single entry shows that the second reservation reused the buffer.
    EXPECT_EQ(device.createdModes, std::vector<int>{kGeometryBufferModeRestart});
    device.ReleaseGpuBuffer(slot.ref.buffer);
}

TEST(GeometryBuffers, ScratchReservationsStartAtZeroInFreshMemory)
{
    GeometryTestDevice device(ApiKindMetal);
    device.useScratch = true;
    GeometryReservation slot;
    ReserveInGeometrySlot(device, slot, kGeometryTargetVertex, 100, 24, kGeometryBufferModeRestart);
    // Even in append mode a scratch slot starts at 0, where a normal slot would go on at 120.
    ReserveInGeometrySlot(device, slot, kGeometryTargetVertex, 300, 24, kGeometryBufferModeAppend);
    EXPECT_EQ(slot.start, 0u);
    EXPECT_EQ(slot.end, 300u);
    // Scratch memory is requested at the exact byte count, without the 1 MiB minimum, and once for
    // each reservation.
    EXPECT_EQ(device.scratchAllocations, (std::vector<uint64_t>{100, 300}));
    // Scratch buffers are not filled: the scratch memory backs them.
    EXPECT_EQ(device.CountOf("FillNewGpuBuffer"), 0u);
    // The scratch object and the GPU buffer are freed separately, because releasing the buffer
    // does not cover the scratch object.
    ORVAN_DELETE(slot.ref.scratch, kMemGfxDevice);
    device.ReleaseGpuBuffer(slot.ref.buffer);
}

TEST(GeometryBuffers, OffsetsAndResolvingUseTheCallingThreadsBuffers)
{
    GeometryTestDevice device;
    GeometryBufferRef mine = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 10, 4);
    mine = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 10, 4);
    // This function takes a count and a stride, not bytes: 10 elements of 4 bytes put the second
    // range at 40.
    EXPECT_EQ(GetGeometryBufferOffset(mine), 40u);

    GeometryBufferRef theirs;
    uint64_t theirOffset = 99;
    std::thread([&] {
        theirs = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 10, 4);
        // The offset comes from the asking thread's own slot, whose only reservation starts at 0,
        // although the reference was made by the main thread.
        theirOffset = GetGeometryBufferOffset(mine);
    }).join();
    EXPECT_NE(theirs.buffer, mine.buffer);
    EXPECT_EQ(theirOffset, 0u);
    // Resolving goes by the reference's target and the calling thread, so the other thread's
    // reference yields the main thread's buffer.
    EXPECT_EQ(ResolveGeometryBufferRef(theirs).buffer, mine.buffer);

    GeometryBufferRef none;
    EXPECT_EQ(GetGeometryBufferOffset(none), 0u);
    EXPECT_EQ(ResolveGeometryBufferRef(none).buffer, nullptr);
}

TEST(GeometryBuffers, ReleasingAllRewindsEveryThread)
{
    GeometryTestDevice device;
    // This thread has ended before the release below, yet its index buffer still counts as one of
    // the two released.
    std::thread([&] { ReserveThreadGeometryBuffer(device, kGeometryTargetIndex, 10, 2); }).join();
    ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 10, 4);
    // The second reservation moves the range to 40, so the 0 expected after the release proves a
    // rewind.
    ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 10, 4);
    device.ClearCalls();
    ReleaseAllThreadGeometryBuffers(device);
    EXPECT_EQ(device.CountOf("ReleaseGpuBuffer"), 2u);
    EXPECT_EQ(GetThreadGeometryBuffers().vertex.ref.buffer, nullptr);

    const GeometryBufferRef again = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 10, 4);
    EXPECT_NE(again.buffer, nullptr);
    EXPECT_EQ(GetGeometryBufferOffset(again), 0u);
}

TEST(GeometryBuffers, FrameAllocationsRoundWithoutMinimumAndRecycle)
{
    GeometryTestDevice device;
    const GeometryBufferRef vertex = AllocateFrameGeometryBuffer(device, kGeometryTargetVertex, 1);
    const GeometryBufferRef index = AllocateFrameGeometryBuffer(device, kGeometryTargetIndex, 1);
    // Frame buffers keep the rounding steps, 64 KiB and 2 KiB, but not the thread buffers' minimum
    // sizes.
    EXPECT_EQ(SizeOf(vertex), 64u * 1024u);
    EXPECT_EQ(SizeOf(index), 2u * 1024u);
    EXPECT_EQ(vertex.frameAllocation, 1);
    EXPECT_EQ(GetGeometryBufferOffset(vertex), 0u);

    RecycleFrameGeometryBuffers(device);
    device.ClearCalls();
    // 100 bytes round to the same 64 KiB as the recycled buffer, so that one fits and nothing is
    // allocated.
    EXPECT_EQ(AllocateFrameGeometryBuffer(device, kGeometryTargetVertex, 100).buffer, vertex.buffer);
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), 0u);
}

TEST(GeometryBuffers, ScratchFrameAllocationsComeFromTheirPool)
{
    GeometryTestDevice device(ApiKindMetal);
    device.useScratch = true;
    const GeometryBufferRef first = AllocateFrameGeometryBuffer(device, kGeometryTargetVertex, 10);
    EXPECT_NE(first.scratch, nullptr);
    EXPECT_NE(first.mapped, nullptr);
    EXPECT_EQ(device.createdModes, std::vector<int>{kGeometryBufferModeRestart});
    RecycleFrameGeometryBuffers(device);
    const GeometryBufferRef second = AllocateFrameGeometryBuffer(device, kGeometryTargetVertex, 10);
    EXPECT_EQ(second.scratch, first.scratch);
    EXPECT_EQ(device.createdModes.size(), 1u);
    // Only the buffer and its scratch object are reused; the scratch memory is taken afresh for
    // each allocation, at the rounded size.
    EXPECT_EQ(device.scratchAllocations, (std::vector<uint64_t>{65536, 65536}));
}
