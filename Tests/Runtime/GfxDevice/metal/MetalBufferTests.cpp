/*
 * Exercises Metal buffers through the device: allocation, writes, compute reads, counters, vertex
 * layouts and dynamic geometry. Buffers are made by an allocate step followed by a fill step, and
 * the tests then look at the raw storage behind them, the host's command log or the console text.
 * Compute buffers carry a 4-byte counter slot ahead of their data, so storage offsets and data
 * offsets differ by 4. Dynamic buffers change their memory between writes, so an address or
 * allocation must be fetched again after each one. The last two tests take geometry from the
 * device's shared scratch memory instead of storage of the buffer's own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBOScratchMemory.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Buffers from Make are owned by the fixture through the made list. A test that wants one gone
// earlier must use Release, or TearDown would release it a second time.
class MetalBufferTest : public orvan::test::MetalDeviceTest
{
protected:
    // Null data still goes through the fill step, which completes a new buffer. The id matters
    // only to compute buffers, which are looked up by it.
    BufferMetal* Make(uint64_t size, uint32_t target, int32_t usage, const void* data, ComputeBufferID id = 0)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        desc.usage = usage;
        desc.bufferID = id;
        GfxBuffer* buffer = device->AllocateGpuBuffer(desc);
        device->FillNewGpuBuffer(buffer, data, 0);
        made.push_back(buffer);
        return static_cast<BufferMetal*>(buffer);
    }
    void Release(GfxBuffer* buffer)
    {
        // The list entry goes first, so TearDown cannot meet a released buffer.
        std::erase(made, buffer);
        device->ReleaseGpuBuffer(buffer);
    }
    void TearDown() override
    {
        for (GfxBuffer* buffer : made)
            device->ReleaseGpuBuffer(buffer);
        made.clear();
        MetalDeviceTest::TearDown();
    }
    // Present frames until the GPU has finished every frame so far.
    void FinishFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            device->PresentBackBuffer();
        // Presenting only submits the frames; the wait makes their completion certain before
        // memory reuse is tested.
        host->WaitUntilIdle();
    }
    // Copies bytes straight from the current allocation without waiting for the GPU. The offset
    // counts from the start of the storage, so 0 is the counter of a compute buffer and 4 its
    // first data byte. The range is not checked and must stay within StorageSize.
    static std::vector<uint8_t> Bytes(const BufferMetal& buffer, uint64_t offset, size_t count)
    {
        const ScratchAllocation& a = buffer.Allocation();
        const uint8_t* start = a.contents + a.offset + offset;
        return {start, start + count};
    }

    std::vector<GfxBuffer*> made;
};

TEST_F(MetalBufferTest, EachKindOfBufferGetsItsStorageAndDataLayout)
{
    struct Case
    {
        const char* name;
        uint32_t target;
        int32_t usage;
        int32_t storageKind;
        bool dynamic;
        bool counter;
        uint64_t dataOffset;
        uint32_t hostOptions;
    };
    // The four compute targets from 0x10 on are dynamic even in immutable mode and keep 4 bytes
    // ahead of their data. Structured and indirect buffers have that room too, although HasCounter
    // is false for them. Only the sub-updated vertex buffer gets write-combined memory.
    const Case cases[] = {
        {"static vertex", kGfxBufferTargetVertex, kGfxBufferModeImmutable, 1, false, false, 0, host::metal::kResourceOptionsDefault},
        {"dynamic index", kGfxBufferTargetIndex, kGfxBufferModeDynamic, 1, true, false, 0, host::metal::kResourceOptionsDefault},
        {"stream-out vertex", kGfxBufferTargetVertex, kGfxBufferModeStreamOut, 1, true, false, 0, host::metal::kResourceOptionsDefault},
        {"sub-updated vertex", kGfxBufferTargetVertex, kGfxBufferModeSubUpdates, 6, false, false, 0,
         host::metal::kResourceCPUCacheModeWriteCombined},
        {"structured", 0x10, kGfxBufferModeImmutable, 4, true, false, 4, host::metal::kResourceOptionsDefault},
        {"append", 0x40, kGfxBufferModeImmutable, 4, true, true, 4, host::metal::kResourceOptionsDefault},
        {"counter", 0x80, kGfxBufferModeImmutable, 4, true, true, 4, host::metal::kResourceOptionsDefault},
        {"indirect arguments", 0x100, kGfxBufferModeImmutable, 4, true, false, 4, host::metal::kResourceOptionsDefault},
    };
    const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ComputeBufferID id = 100;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Plain vertex and index buffers get an id as well, so that the lookup below can show they
        // are not registered under it.
        BufferMetal* buffer = Make(sizeof(data), test.target, test.usage, data, ++id);
        ASSERT_NE(buffer->Storage(), nullptr);
        EXPECT_EQ(buffer->Storage()->Kind(), test.storageKind);
        EXPECT_EQ(buffer->IsDynamic(), test.dynamic);
        EXPECT_EQ(buffer->HasCounter(), test.counter);
        EXPECT_EQ(buffer->DataOffset(), test.dataOffset);
        // A compute buffer of 12 bytes takes 16 bytes of storage; the others take 12.
        EXPECT_EQ(buffer->StorageSize(), sizeof(data) + test.dataOffset);
        ASSERT_TRUE(buffer->Allocation().buffer);
        EXPECT_EQ(buffer->Allocation().buffer->Options(), test.hostOptions);
        EXPECT_EQ(Bytes(*buffer, test.dataOffset, sizeof(data)), std::vector<uint8_t>(data, data + sizeof(data)));
        EXPECT_TRUE(buffer->IsInDeviceList());
        if (buffer->IsCompute())
        {
            EXPECT_EQ(Bytes(*buffer, 0, 4), std::vector<uint8_t>(4, 0)) << "the counter starts at 0";
            EXPECT_EQ(buffer->Name(), "Compute_" + std::to_string(id));
            EXPECT_EQ(buffer->Allocation().buffer->Label(), buffer->Name());
            EXPECT_EQ(device->GetComputeBuffers().Find(id), buffer);
        }
        else
            EXPECT_EQ(device->GetComputeBuffers().Find(id), nullptr);
    }
}

TEST_F(MetalBufferTest, AZeroSizedBufferGetsOneByteAndSaysSo)
{
    // The capture must exist before the buffer is made, since the message comes during creation.
    orvan::test::LogCapture log;
    BufferMetal* buffer = Make(0, kGfxBufferTargetVertex, kGfxBufferModeImmutable, nullptr);
    EXPECT_EQ(log.ConsoleText(), "Metal: buffer with 0 size was requested\n");
    EXPECT_EQ(buffer->StorageSize(), 1u);
    EXPECT_NE(device->BeginBufferWrite(buffer, 0, 0), nullptr);
    // The requested size was 0, but the range check goes by the one byte really there: 2 bytes do
    // not fit.
    EXPECT_EQ(device->BeginBufferWrite(buffer, 0, 2), nullptr) << "nothing past the one byte";
}

TEST_F(MetalBufferTest, DynamicWritesNeverTouchMemoryTheGpuMayStillRead)
{
    const std::vector<uint8_t> first(64, 0x11);
    BufferMetal* dynamic = Make(64, kGfxBufferTargetVertex, kGfxBufferModeDynamic, first.data());
    BufferMetal* fixed = Make(64, kGfxBufferTargetVertex, kGfxBufferModeImmutable, first.data());
    // The address is kept to show later that the static buffer has not moved.
    const uint8_t* fixedAt = static_cast<uint8_t*>(device->BeginBufferWrite(fixed, 0, 0));

    // Written twice in one frame: each write gets memory of its own, carrying the old contents.
    uint8_t* a = static_cast<uint8_t*>(device->BeginBufferWrite(dynamic, 4, 4));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x22, 4);
    device->FinishBufferWrite(dynamic, 4);
    uint8_t* b = static_cast<uint8_t*>(device->BeginBufferWrite(dynamic, 8, 4));
    ASSERT_NE(b, nullptr);
    // The writes began at offsets 4 and 8, so taking these off gives the two start addresses to
    // compare.
    EXPECT_NE(b - 8, a - 4);
    // Checked before anything is written through b: the new memory already holds the first write
    // at bytes 4 to 7 and the original fill around it.
    EXPECT_EQ(Bytes(*dynamic, 0, 8), (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22}));
    device->FinishBufferWrite(dynamic, 4);
    // A static buffer is written in place.
    EXPECT_EQ(device->BeginBufferWrite(fixed, 0, 0), fixedAt);

    // Once the GPU finished the frame of the last write, the same memory is written again.
    FinishFrames(2);
    uint8_t* c = static_cast<uint8_t*>(device->BeginBufferWrite(dynamic, 0, 0));
    // No write was finished since the begin above, so the buffer has no reason to move and returns
    // the same address.
    const uint8_t* d = static_cast<uint8_t*>(device->BeginBufferWrite(dynamic, 0, 0));
    EXPECT_EQ(c, d);
    EXPECT_EQ(device->BeginBufferWrite(dynamic, 60, 8), nullptr) << "a range past the end is refused";
    // Two fills of 64 bytes and two finished writes of 4 bytes make 136. The begins without a
    // finish add nothing.
    EXPECT_EQ(device->GetFrameStats().vertexUploadBytes, 64 + 64 + 4 + 4);
}

TEST_F(MetalBufferTest, ComputeDataStaysBetweenTheCounterAndTheEnd)
{
    orvan::test::LogCapture log;
    const uint32_t data[4] = {1, 2, 3, 4};
    // 16 bytes of data after the 4-byte counter give 20 bytes of storage. Offsets passed to the
    // calls below count from the data, not from the counter.
    BufferMetal* buffer = Make(sizeof(data), 0x10, kGfxBufferModeImmutable, nullptr, 7);
    device->ReplaceGpuBufferData(buffer, data, 0);
    EXPECT_EQ(std::memcmp(Bytes(*buffer, 4, 16).data(), data, 16), 0) << "written after the counter";
    uint32_t read[6] = {9, 9, 9, 9, 9, 9};
    // 24 bytes are asked for and 16 exist, so the read is cut short and the last two elements keep
    // their 9.
    device->ReadComputeBuffer(7, read, sizeof(read), 0);
    EXPECT_EQ(std::vector<uint32_t>(read, read + 6), (std::vector<uint32_t>{1, 2, 3, 4, 9, 9})) << "only up to the end";
    // Offsets are bytes: 8 is the third element.
    device->ReadComputeBuffer(7, read, 8, 8);
    EXPECT_EQ(read[0], 3u);
    EXPECT_EQ(read[1], 4u);

    const uint32_t patch[2] = {7, 8};
    // 8 bytes at offset 4 replace the second and third elements and leave their neighbours alone.
    device->WriteComputeBuffer(7, patch, sizeof(patch), 4);
    device->ReadComputeBuffer(7, read, 16, 0);
    EXPECT_EQ(std::vector<uint32_t>(read, read + 4), (std::vector<uint32_t>{1, 7, 8, 4}));
    EXPECT_EQ(Bytes(*buffer, 0, 4), std::vector<uint8_t>(4, 0)) << "the counter is not data";
    EXPECT_TRUE(log.ConsoleText().empty());

    struct Refused
    {
        int size;
        int offset;
    };
    // 8 bytes at 12 end at 20, which is inside the storage but past the 16 bytes of data. An
    // offset of -4 would land on the counter. The last pair overflows if added as 32-bit integers,
    // so it must not slip through as a small or negative end.
    for (const Refused& test : {Refused{8, 12}, Refused{4, -4}, Refused{-1, 0}, Refused{0x7FFFFFFF, 0x7FFFFFFF}})
    {
        SCOPED_TRACE(testing::Message() << test.size << " at " << test.offset);
        // Cleared for each case, so a message from the case before cannot satisfy the check.
        log.Clear();
        device->WriteComputeBuffer(7, patch, test.size, test.offset);
        EXPECT_NE(log.ConsoleText().find("outside the buffer"), std::string::npos);
    }
    log.Clear();
    // The element held 1, so 42 tells an untouched destination from a repeated read.
    read[0] = 42;
    device->ReadComputeBuffer(7, read, 4, 20);
    EXPECT_EQ(read[0], 42u) << "an offset past the data reads nothing";
    EXPECT_NE(log.ConsoleText().find("outside the buffer"), std::string::npos);
    // Reading the whole data again shows that none of the refused writes changed it.
    device->ReadComputeBuffer(7, read, 16, 0);
    EXPECT_EQ(std::vector<uint32_t>(read, read + 4), (std::vector<uint32_t>{1, 7, 8, 4}));
}

TEST_F(MetalBufferTest, CountersAreWrittenOnlyWhereThereIsOne)
{
    BufferMetal* structured = Make(16, 0x10, kGfxBufferModeImmutable, nullptr, 3);
    BufferMetal* append = Make(16, 0x40, kGfxBufferModeImmutable, nullptr, 4);
    device->SetComputeBufferCounter(3, 77);
    device->SetComputeBufferCounter(4, 77);
    // The structured buffer has the 4 bytes but no counter, so the call must leave them at 0.
    EXPECT_EQ(Bytes(*structured, 0, 4), std::vector<uint8_t>(4, 0));
    // The counter is a 32-bit little-endian value, so 77 sits in the first byte.
    EXPECT_EQ(Bytes(*append, 0, 4), (std::vector<uint8_t>{77, 0, 0, 0}));
}

TEST_F(MetalBufferTest, TheRegistryKeepsTheFirstBufferOfAnIdAndOnlyItRemovesIt)
{
    BufferMetal* first = Make(16, 0x10, kGfxBufferModeImmutable, nullptr, 9);
    BufferMetal* second = Make(16, 0x10, kGfxBufferModeImmutable, nullptr, 9);
    EXPECT_EQ(device->GetComputeBuffers().Find(9), first);
    // Releasing the buffer that never got the entry must not remove the entry of the first one,
    // which has the same id.
    Release(second);
    EXPECT_EQ(device->GetComputeBuffers().Find(9), first);
    Release(first);
    EXPECT_EQ(device->GetComputeBuffers().Find(9), nullptr);
}

TEST_F(MetalBufferTest, ACopiedCounterIsReadBackAfterTheGpuHasRunTheCopy)
{
    BufferMetal* source = Make(16, 0x40, kGfxBufferModeImmutable, nullptr, 1);
    BufferMetal* destination = Make(16, 0x10, kGfxBufferModeImmutable, nullptr, 2);
    device->SetComputeBufferCounter(1, 0xABCD);
    // Opening the command buffer before the log is cleared keeps its creation out of the log, so
    // the blit encoder is the first entry.
    device->EnsureCommandBuffer();
    host->ClearCommandLog();
    device->CopyComputeBufferCounter(1, 2, 8);
    // Holding a shared pointer keeps the command buffer alive after the device drops it, so its
    // status can still be checked.
    const std::shared_ptr<host::metal::CommandBuffer> recorded = device->GetCommandState().renderCommandBuffer;
    // The destination remembers who writes it, which is how a later read knows that it has to
    // submit and wait first.
    EXPECT_EQ(destination->lastGpuWriter, recorded);
    EXPECT_TRUE(destination->usedInOpenCommandBuffer);

    uint32_t read = 0;
    // The copy sits in a command buffer not yet committed. The read has to commit it, wait and
    // only then fetch the value, and it clears both marks on the destination.
    device->ReadComputeBuffer(2, &read, 4, 8);
    EXPECT_EQ(read, 0xABCDu);
    EXPECT_EQ(recorded->Status(), host::metal::CommandBufferStatus::Completed);
    EXPECT_FALSE(destination->lastGpuWriter);
    EXPECT_FALSE(destination->usedInOpenCommandBuffer);
    // The data offset 8 becomes 12 in storage because the destination's own counter comes first.
    // The source is read at the start of its allocation, where its counter is.
    const std::string copy = "copy B" + std::to_string(source->Allocation().buffer->Id()) + "+" +
                             std::to_string(source->Allocation().offset) + " to B" +
                             std::to_string(destination->Allocation().buffer->Id()) + "+" +
                             std::to_string(destination->Allocation().offset + 12) + " size 4";
    const std::vector<std::string> log = host->CommandLog();
    // The encoder, the copy, its end and the commit make at least four entries; fewer would make
    // the indexing below run past the log.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0].rfind("blit encoder", 0), 0u);
    EXPECT_EQ(log[1].rfind(copy, 0), 0u) << log[1];
    EXPECT_EQ(log[2].rfind("end E", 0), 0u);
    EXPECT_NE(std::find(log.begin(), log.end(), "commit B" + std::to_string(recorded->Id())), log.end());
    // The open command buffer after the wait is a new one.
    EXPECT_NE(device->GetCommandState().renderCommandBuffer, recorded);
    EXPECT_TRUE(host->ValidationErrors().empty());
}

TEST_F(MetalBufferTest, ADeclarationMarksExactlyTheStreamsItsChannelsUse)
{
    // Starting from zeroes leaves the other channels with no components, so they use no stream.
    // The first number of a channel is its stream: 0 and 2 here.
    VertexChannelsInfo channels{};
    channels.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    channels.channels[kShaderChannelTexCoord0] = {2, 0, 0, 2};
    VertexDeclaration* declaration = device->LookupVertexLayout(channels);
    ASSERT_NE(declaration, nullptr);
    EXPECT_TRUE(declaration->IsStreamUsed(0));
    EXPECT_FALSE(declaration->IsStreamUsed(1));
    EXPECT_TRUE(declaration->IsStreamUsed(2));
    EXPECT_FALSE(declaration->IsStreamUsed(3));
    EXPECT_EQ(std::memcmp(&static_cast<VertexDeclarationMetal*>(declaration)->Channels(), &channels, sizeof(channels)), 0);
    // Looking up an equal layout returns the same declaration instead of making another.
    EXPECT_EQ(device->LookupVertexLayout(channels), declaration);
}
}

namespace
{
// Dynamic geometry on Metal: a buffer over dynamic memory takes each chunk as a fresh 64-aligned piece of the
// device's general scratch memory, in place, and its size follows; the piece before stays as written. A new
// frame moves to another chunk; a request the scratch memory cannot serve leaves the buffer without memory.
TEST_F(MetalBufferTest, DynamicGeometryChunksAreFreshPiecesOfTheGeneralScratchMemory)
{
    DynamicBufferScratch* scratch = nullptr;
    // This local hides the fixture's made list. The buffer is therefore not released by TearDown,
    // and the test does so itself at its end.
    GfxBuffer* made = device->CreateDynamicBuffer(&scratch, 65536, kGeometryTargetVertex, kGeometryBufferModeRestart);
    ASSERT_NE(scratch, nullptr);
    auto* buffer = static_cast<BufferMetal*>(made);
    auto* memory = static_cast<MetalDynamicVBOScratchMemory*>(scratch);
    EXPECT_TRUE(buffer->IsFromDynamicMemory());
    // The 65536 asked for is not the buffer's size, which stays 0 until a chunk is allocated.
    EXPECT_EQ(buffer->GetDesc().size, 0u);
    EXPECT_EQ(buffer->GetDesc().target, kGeometryTargetVertex);
    EXPECT_EQ(buffer->GetDesc().usage, kGfxBufferModeDynamic);
    EXPECT_EQ(device->BeginBufferWrite(buffer, 0, 0), nullptr) << "no memory before the first chunk";

    device->AllocateDynamicBufferMemory(scratch, buffer, 100);
    // A copy, not a reference: the next chunk replaces the buffer's allocation, and the old place
    // is still needed for comparison.
    const ScratchAllocation first = buffer->Allocation();
    ASSERT_NE(device->GetScratchBuffer().CurrentChunk(), nullptr);
    EXPECT_EQ(first.buffer, device->GetScratchBuffer().CurrentChunk()->buffer);
    EXPECT_EQ(first.offset % MetalDynamicVBOScratchMemory::kAlignment, 0u);
    EXPECT_EQ(buffer->GetDesc().size, 100u);
    EXPECT_EQ(memory->LastAllocation().buffer, first.buffer) << "the scratch object holds the chunk's buffer";
    EXPECT_EQ(memory->RequestedSize(), 100u);
    auto* bytes = static_cast<uint8_t*>(device->GetDynamicBufferPointer(buffer));
    ASSERT_EQ(bytes, first.contents + first.offset);
    // The pattern stays in the first piece, to show later that the second one does not overlap it.
    std::memset(bytes, 0xAB, 100);

    device->AllocateDynamicBufferMemory(scratch, buffer, 30);
    const ScratchAllocation second = buffer->Allocation();
    EXPECT_EQ(second.buffer, first.buffer);
    EXPECT_EQ(second.offset, first.offset + 128) << "100 bytes, then the next multiple of 64";
    EXPECT_EQ(buffer->GetDesc().size, 30u);
    EXPECT_EQ(std::count(bytes, bytes + 100, 0xAB), 100) << "the earlier piece is left alone";
    // 10 + 20 ends exactly at the 30 bytes of the current piece; one byte more is refused,
    // although the scratch chunk goes on behind it.
    EXPECT_EQ(device->BeginBufferWrite(buffer, 10, 20), second.contents + second.offset + 10);
    EXPECT_EQ(device->BeginBufferWrite(buffer, 10, 21), nullptr) << "past the piece";

    device->PresentBackBuffer();
    device->AllocateDynamicBufferMemory(scratch, buffer, 30);
    EXPECT_NE(buffer->Allocation().buffer, first.buffer) << "each frame allocates from a chunk of its own";

    {
        orvan::test::LogCapture log;
        // 5 << 30 is 5368709120, more than 32 bits can hold. The size must reach the check whole,
        // since cut to 32 bits it would be a request for 1 GiB.
        device->AllocateDynamicBufferMemory(scratch, buffer, 5ull << 30);
        EXPECT_EQ(log.ConsoleText(), "Metal: no scratch memory for 5368709120 bytes of dynamic geometry\n");
    }
    // The failed request takes away the earlier piece as well, so the buffer cannot go on writing
    // into old memory.
    EXPECT_EQ(device->BeginBufferWrite(buffer, 0, 0), nullptr);
    EXPECT_EQ(buffer->GetDesc().size, 0u);
    EXPECT_FALSE(buffer->Initialize(nullptr)) << "no storage of its own";

    // The scratch object is separate from the buffer and belongs to the caller, so both have to be
    // given back.
    ORVAN_DELETE(scratch, kMemGfxDevice);
    device->ReleaseGpuBuffer(buffer);
}

// The geometry layer's users on Metal: frame allocations are mapped scratch memory, and the device's dynamic
// VBO writes its vertices and indices straight into the general scratch memory.
TEST_F(MetalBufferTest, FrameGeometryAndTheDynamicVboWriteIntoScratchMemory)
{
    const GeometryBufferRef frame = AllocateFrameGeometryBuffer(*device, kGeometryTargetVertex, 1000);
    ASSERT_NE(frame.scratch, nullptr);
    ASSERT_NE(frame.mapped, nullptr);
    // The mapped pointer must be the allocation itself and not a staging copy, or the GPU would
    // read something other than what was written.
    const ScratchAllocation& allocation = static_cast<BufferMetal*>(frame.buffer)->Allocation();
    EXPECT_EQ(frame.mapped, allocation.contents + allocation.offset);
    EXPECT_EQ(allocation.buffer, device->GetScratchBuffer().CurrentChunk()->buffer);

    ChunkPointers chunk;
    // Room for 4 vertices of 20 bytes and 6 indices of 2 bytes.
    ASSERT_TRUE(device->EnsureDynamicVBO().AcquireChunk(20, 4, 2, 6, PrimTriangleList, chunk));
    ASSERT_NE(chunk.vertices, nullptr);
    ASSERT_NE(chunk.indices, nullptr);
    // The chunk is looked up after the acquire, because acquiring may move the device on to
    // another one.
    const uint8_t* chunkStart = device->GetScratchBuffer().CurrentChunk()->contents;
    const uint32_t chunkBytes = device->GetScratchBuffer().CurrentChunk()->capacity;
    for (const void* pointer : {chunk.vertices, chunk.indices})
    {
        const auto* at = static_cast<const uint8_t*>(pointer);
        EXPECT_TRUE(at >= chunkStart && at < chunkStart + chunkBytes) << "written in place, not staged";
        // The vertices and the indices each start on an aligned offset, measured from the start of
        // the chunk.
        EXPECT_EQ((at - chunkStart) % MetalDynamicVBOScratchMemory::kAlignment, 0);
    }
    // 4 vertices of 20 bytes fill 80 bytes, the whole vertex part.
    std::memset(chunk.vertices, 0x11, 80);
    // The submit closes the chunk with the counts really used, here the full 4 and 6.
    device->EnsureDynamicVBO().SubmitChunk(4, 6);
    // These buffers came from the geometry layer and are not in the fixture's list, so they are
    // released here while the device still exists.
    ReleaseAllGeometryBuffersOf(*device);
}
}
