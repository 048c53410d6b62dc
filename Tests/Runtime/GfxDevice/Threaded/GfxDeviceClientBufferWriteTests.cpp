// Mapped buffer writes and ranged updates through the client and its worker: staging, the
// worker's range check, and where the packed range block lives.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs buffer writes through the client and its worker and checks the calls that reach the
// recording device, in part against the same writes made directly. A mapped write goes from
// BeginBufferWrite, which hands out staging memory, through the caller's copy to
// FinishBufferWrite, which says how many bytes count. Ranged updates are packed into one block
// first, on the stack or on the heap depending on its size. The worker runs behind the test
// thread, so Finish has to come before the device's calls are read.
std::vector<uint8_t> WritePattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// The buffer-write calls the device saw, in order.
std::vector<std::string> BufferCalls(const orvan::test::ThreadedRecordingDevice& device)
{
    // rfind with position 0 matches at the start of the string and nowhere else, so these are
    // prefix tests. Calls such as "ForgetCachedState()" are dropped, which lets the log of a
    // direct run be compared with that of a routed one.
    std::vector<std::string> calls;
    for (const std::string& call : device.Calls())
        if (call.rfind("BeginBufferWrite", 0) == 0 || call.rfind("FinishBufferWrite", 0) == 0 || call.rfind("WriteGpuBufferRanges", 0) == 0)
            calls.push_back(call);
    return calls;
}

class ClientBufferWrites : public ThreadedDeviceFixture
{
protected:
    GfxBuffer* MakeBuffer(GfxDevice& device, uint64_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        return device.AllocateGpuBuffer(desc);
    }
};

TEST_F(ClientBufferWrites, WholeBufferWriteStagesTheBufferSizeAlignedAndArrivesIntact)
{
    const std::vector<uint8_t> bytes = WritePattern(1024, 3);

    GfxDevice& direct = Make(DeviceRoute::Direct);
    GfxBuffer* buffer = MakeBuffer(direct, 1024);
    std::memcpy(direct.BeginBufferWrite(buffer, 0, 1024), bytes.data(), bytes.size());
    direct.FinishBufferWrite(buffer, 1024);
    // Copied out before the next Make, after which real stands for the new device with its own
    // log.
    const std::vector<std::string> expected = BufferCalls(*real);
    direct.ReleaseGpuBuffer(buffer);

    GfxDevice& routed = Make(DeviceRoute::ClientWorker);
    buffer = MakeBuffer(routed, 1024);
    // A size of 0 asks for everything from the offset to the end of the buffer. The expected calls
    // come from a direct write with 1024 spelled out, so the client has to turn the 0 into the
    // real size.
    void* staging = routed.BeginBufferWrite(buffer, 0, 0);
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(staging) % GfxDeviceClient::kStagingAlignment, 0u);
    std::memcpy(staging, bytes.data(), bytes.size());
    routed.FinishBufferWrite(buffer, 1024);
    // Waits until the worker has run the write; before that the device's log may still lack it.
    Finish();
    EXPECT_EQ(BufferCalls(*real), expected);
    routed.ReleaseGpuBuffer(buffer);
}

TEST_F(ClientBufferWrites, FinishingWithNothingWrittenRecordsNothingAndFreesTheStaging)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    GfxBuffer* buffer = MakeBuffer(device, 256);
    {
        orvan::test::AllocationCounter counter;
        ASSERT_NE(device.BeginBufferWrite(buffer, 32, 64), nullptr);
        device.FinishBufferWrite(buffer, 0);
        // Checked before Finish, so the staging must be gone when FinishBufferWrite returns and
        // not at some later point on the worker.
        EXPECT_EQ(counter.LiveBlocks(kMemGfxThread), 0);
        // The worker still runs the commands: it must be done before the counter, which it reports to, goes.
        Finish();
    }
    // A write begun and dropped by releasing the buffer frees its staging too.
    {
        orvan::test::AllocationCounter counter;
        ASSERT_NE(device.BeginBufferWrite(buffer, 0, 0), nullptr);
        // No FinishBufferWrite comes first: the release itself has to find the open write and drop
        // its staging.
        device.ReleaseGpuBuffer(buffer);
        EXPECT_EQ(counter.LiveBlocks(kMemGfxThread), 0);
        // The worker still runs the commands: it must be done before the counter, which it reports to, goes.
        Finish();
    }
    Finish();
    // Not even a BeginBufferWrite arrived, so beginning a write sends the device nothing until
    // bytes are finished.
    EXPECT_TRUE(BufferCalls(*real).empty());
}

TEST_F(ClientBufferWrites, PartialWriteSendsOnlyTheBytesWrittenAtTheStagedOffset)
{
    const std::vector<uint8_t> bytes = WritePattern(40, 9);
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    GfxBuffer* buffer = MakeBuffer(device, 256);
    std::memcpy(device.BeginBufferWrite(buffer, 16, 64), bytes.data(), bytes.size());
    device.FinishBufferWrite(buffer, 40);
    Finish();
    const std::vector<std::string> calls = BufferCalls(*real);
    ASSERT_EQ(calls.size(), 2u);
    // The device is asked for the 40 bytes written, not the 64 staged, and at the offset given
    // when the write began.
    EXPECT_EQ(calls[0], "BeginBufferWrite(16,40)");
    EXPECT_EQ(calls[1].rfind("FinishBufferWrite(40,40#", 0), 0u) << calls[1];
    device.ReleaseGpuBuffer(buffer);
}

// The staged size is the upper limit: of the 200 bytes claimed, 16 were staged, so 16 are sent.
// Passing 200 on would read beyond the staging block.
TEST_F(ClientBufferWrites, FinishingWithMoreThanWasStagedSendsOnlyTheStagedBytes)
{
    const std::vector<uint8_t> bytes = WritePattern(16, 4);
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    GfxBuffer* buffer = MakeBuffer(device, 256);
    std::memcpy(device.BeginBufferWrite(buffer, 8, 16), bytes.data(), bytes.size());
    device.FinishBufferWrite(buffer, 200);
    Finish();
    const std::vector<std::string> calls = BufferCalls(*real);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "BeginBufferWrite(8,16)");
    EXPECT_EQ(calls[1].rfind("FinishBufferWrite(16,16#", 0), 0u) << calls[1];
    device.ReleaseGpuBuffer(buffer);
}

struct WriteRangeCase
{
    const char* name;
    uint64_t offset;
    uint64_t size;
    bool accepted;
};

class ClientBufferWriteRanges : public ClientBufferWrites, public testing::WithParamInterface<WriteRangeCase>
{
};

// The client hands out staging even for a range the buffer can't hold, and the refusal comes later
// on the worker. A caller therefore gets a log message and no error from the call itself.
TEST_P(ClientBufferWriteRanges, WorkerChecksTheRangeAgainstTheBuffer)
{
    const WriteRangeCase& c = GetParam();
    const std::vector<uint8_t> bytes = WritePattern(static_cast<size_t>(c.size), 5);
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    GfxBuffer* buffer = MakeBuffer(device, 64);
    // Set up before the write, because the worker may log its refusal at any time from
    // FinishBufferWrite on.
    orvan::test::LogCapture log;
    std::memcpy(device.BeginBufferWrite(buffer, c.offset, c.size), bytes.data(), bytes.size());
    device.FinishBufferWrite(buffer, c.size);
    // The ring carries on normally after a refused write.
    device.ForgetCachedState();
    Finish();
    const std::vector<std::string> calls = BufferCalls(*real);
    if (c.accepted)
    {
        EXPECT_EQ(calls.size(), 2u);
        EXPECT_EQ(log.Count(), 0u);
    }
    else
    {
        EXPECT_TRUE(calls.empty());
        // One message and no device call at all: a refused begin also drops the finish that
        // belongs to it.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Illegal offset/size in BeginBufferWrite()"});
    }
    // Uses the full list, since BufferCalls would filter out the call looked for here.
    const std::vector<std::string> all = real->Calls();
    EXPECT_NE(std::find(all.begin(), all.end(), "ForgetCachedState()"), all.end());
    device.ReleaseGpuBuffer(buffer);
}

// The buffer has 64 bytes. 48 + 16 = 64 still fits, while 60 + 8 = 68 does not. In the last case
// the offset is 2^64 - 8, so adding 16 wraps to 8; a check that compares just the sum with 64
// would let it through.
INSTANTIATE_TEST_SUITE_P(Ranges, ClientBufferWriteRanges,
    testing::Values(WriteRangeCase{"WholeBuffer", 0, 64, true}, WriteRangeCase{"EndsAtTheEnd", 48, 16, true},
        WriteRangeCase{"StartsAtTheEnd", 64, 1, false}, WriteRangeCase{"RunsPastTheEnd", 60, 8, false},
        WriteRangeCase{"LargerThanTheBuffer", 0, 65, false},
        WriteRangeCase{"SumWrapsPast64Bits", std::numeric_limits<uint64_t>::max() - 7, 16, false}),
    [](const testing::TestParamInfo<WriteRangeCase>& info) { return std::string(info.param.name); });

struct PackedRangesCase
{
    const char* name;
    std::vector<uint32_t> sizes;
    // Heap allocations expected on the calling side during the update: 0 when the packed block
    // stays on the stack.
    int heapBlocks;
};

class ClientPackedRanges : public ClientBufferWrites, public testing::WithParamInterface<PackedRangesCase>
{
};

TEST_P(ClientPackedRanges, SmallPackedRangesStayOnTheStack)
{
    const PackedRangesCase& c = GetParam();
    const std::vector<uint8_t> source = WritePattern(4096, 1);
    std::vector<GfxBufferRange> ranges;
    uint32_t offset = 0;
    uint64_t packedBytes = 0;
    for (uint32_t size : c.sizes)
    {
        // The ranges lie back to back, at the same offsets in the source and in the buffer. The
        // largest case ends at 2100, inside the 4096-byte source and the 8192-byte buffer.
        ranges.push_back(GfxBufferRange{offset, size, source.data() + offset});
        offset += size;
        // Each range costs 8 bytes besides its data, an empty one too: {100, 0, 1875} packs to 3 *
        // 8 + 1975 = 1999.
        packedBytes += 8 + size;
    }

    GfxDevice& direct = Make(DeviceRoute::Direct);
    GfxBuffer* buffer = MakeBuffer(direct, 8192);
    direct.WriteGpuBufferRanges(buffer, ranges.data(), static_cast<int>(ranges.size()), 0, offset, 0);
    const std::vector<std::string> expected = BufferCalls(*real);
    direct.ReleaseGpuBuffer(buffer);

    GfxDevice& routed = Make(DeviceRoute::ClientWorker);
    buffer = MakeBuffer(routed, 8192);
    {
        orvan::test::AllocationCounter counter;
        // After the loop offset is the sum of all sizes, so it serves as the end of the updated
        // region.
        routed.WriteGpuBufferRanges(buffer, ranges.data(), static_cast<int>(ranges.size()), 0, offset, 0);
        EXPECT_EQ(counter.Allocations(), c.heapBlocks);
        if (c.heapBlocks != 0)
        {
            EXPECT_EQ(counter.RequestedBytes(kMemTempAlloc), packedBytes);
        }
        // Checked while the worker may still be busy: a heap block lives no longer than the call
        // that made it.
        EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
        // The worker still runs the commands: it must be done before the counter, which it reports to, goes.
        Finish();
    }
    EXPECT_EQ(BufferCalls(*real), expected);
    routed.ReleaseGpuBuffer(buffer);
}

// 1999 packed bytes stay on the stack and 2000 go to the heap, so the limit itself already counts
// as large.
INSTANTIATE_TEST_SUITE_P(Sizes, ClientPackedRanges,
    testing::Values(PackedRangesCase{"OneSmallRange", {16}, 0}, PackedRangesCase{"Exactly1999Bytes", {100, 0, 1875}, 0},
        PackedRangesCase{"Exactly2000Bytes", {100, 0, 1876}, 1}, PackedRangesCase{"RangesOf100And0And2000", {100, 0, 2000}, 1}),
    [](const testing::TestParamInfo<PackedRangesCase>& info) { return std::string(info.param.name); });
}
