/*
 * Checks how GL buffers are pooled, filled and bound, using a recording fake GL in place of a
 * driver. A buffer is acquired, given storage, marked used and released; it then stays pending
 * until its frame is known to be finished, and is free for reuse after that. EndFrame moves this
 * along: it places fences or counts frames, returns finished buffers and purges idle ones. The
 * pool is a singleton shared by these tests and the base fixture destroys it after each one.
 * Vertex, index and constant buffer classes are tested on top of it, down to the exact ranges they
 * write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/GfxDevice/opengles/GlesConstantBufferList.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesApiFixture.h"
#include "Tests/Support/GLES/RecordingGL.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;

namespace
{
struct PoolFixture : GlesApiFixture
{
    // Looked up on each use and not cached, since tests destroy the pool midway and the next call
    // has to reach a new one.
    GlesBufferPool& Pool() { return GlesBufferPool::Get(); }
    // A free buffer of the given capacity and usage, idle and with storage.
    DataBufferGLES* FreeBuffer(uint64_t capacity, uint32_t usage)
    {
        // The last argument asks for zeroed contents. The buffer is never marked used, so Release
        // can put it straight on the free list.
        DataBufferGLES* buffer = Pool().Acquire(capacity, usage, false);
        buffer->EnsureStorage(capacity);
        Pool().Release(buffer);
        return buffer;
    }
    void EndFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            Pool().EndFrame();
    }

};
}

TEST_F(PoolFixture, ReuseFollowsTheFitRules)
{
    struct Row { uint64_t free; uint32_t usage; uint64_t wanted; bool reused; uint64_t newCapacity; };
    // For static buffers some slack is accepted: 140 bytes serve a request for 100, while 160 are
    // too many and a new 100-byte buffer is made. newCapacity is read only in rows without reuse.
    const Row rows[] = {
        {140, kDataBufferVertexStatic, 100, true, 0},
        {160, kDataBufferVertexStatic, 100, false, 100},
        {64, kDataBufferVertexStatic, 10, true, 0},      // within minBufferSize
        {101, kDataBufferVertexDynamic, 100, false, 100}, // dynamic: exact fit only
        {100, kDataBufferVertexDynamic, 100, true, 0},
        {12, kDataBufferCompute, 8, false, 8},             // compute: exact size, no minimum
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.free);
        // Starting from an empty pool leaves each row with a single candidate, so a leftover from
        // an earlier row cannot satisfy the request.
        GlesBufferPool::Destroy();
        DataBufferGLES* free = FreeBuffer(row.free, row.usage);
        DataBufferGLES* got = Pool().Acquire(row.wanted, row.usage, false);
        EXPECT_EQ(got == free, row.reused);
        if (!row.reused)
        {
            EXPECT_EQ(got->GetCapacity(), row.newCapacity);
        }
        Pool().Release(got);
    }
    GlesBufferPool::Destroy();
    DataBufferGLES* small = Pool().Acquire(10, kDataBufferVertexStatic, false);
    // A new non-compute buffer is raised to the 64-byte minimum, which is also why the 64-byte row
    // above could serve a request for 10.
    EXPECT_EQ(small->GetCapacity(), 64u);
    Pool().Release(small);
}

TEST_F(PoolFixture, BusyBuffersWaitForTheirFenceWithoutBlocking)
{
    gl.SetSignalledFenceCount(0);
    DataBufferGLES* buffer = Pool().Acquire(256, kDataBufferVertexStatic, false);
    // Marking ties the buffer to the current frame; without it, Release would treat the buffer as
    // idle and nothing would be pending.
    buffer->MarkUsed();
    Pool().Release(buffer);
    EXPECT_EQ(Pool().GetPendingCount(), 1u);

    // A fence that never signals keeps the buffer pending; nothing waits on it.
    EndFrames(3);
    EXPECT_EQ(Pool().GetPendingCount(), 1u);
    // Each EndFrame adds one fence, and unsignalled ones are kept.
    EXPECT_EQ(Pool().GetFenceCount(), 3u);
    for (const std::string& call : gl.Calls())
    {
        if (call.rfind("glClientWaitSync(", 0) == 0)
        {
            // The last two arguments are flags and timeout. Both being zero means the fence is
            // only polled, so the calling thread does not stall.
            EXPECT_NE(call.find(", 0, 0)"), std::string::npos) << call;
        }
    }
    // Meanwhile a new request gets a fresh buffer.
    DataBufferGLES* other = Pool().Acquire(256, kDataBufferVertexStatic, false);
    EXPECT_NE(other, buffer);
    Pool().Release(other);

    // Once the first fence (tagged with the frame of use) signals, the buffer comes back.
    gl.SetSignalledFenceCount(1);
    Pool().EndFrame();
    EXPECT_EQ(Pool().GetPendingCount(), 0u);
    // Both buffers are free now: the one whose fence signalled and the second, which was never
    // marked used.
    EXPECT_EQ(Pool().GetFreeCount(), 2u);
}

TEST_F(PoolFixture, WithoutFencesFourFramesStayInFlight)
{
    // Changed after start-up, since the pool reads the caps while running. With the flag off it
    // counts frames instead of creating fences.
    caps.gles.levelIsES3OrDesktop = false;
    DataBufferGLES* buffer = Pool().Acquire(256, kDataBufferVertexStatic, false);
    buffer->MarkUsed(); // frame 4
    Pool().Release(buffer);
    EndFrames(3);
    EXPECT_EQ(Pool().GetPendingCount(), 1u);
    // The buffer was used in frame 4. Three ends reach frame 7, which is too early; this one
    // reaches frame 8, four frames after the use.
    Pool().EndFrame();
    EXPECT_EQ(Pool().GetPendingCount(), 0u);
    EXPECT_EQ(gl.CountCalls("glFenceSync"), 0u);
}

TEST_F(PoolFixture, PurgeDeletesIdleBuffersLargeOnesFirst)
{
    // Both last used in frame 4; the large one weighs 50 and goes after 9 idle frames.
    for (uint64_t capacity : {300000u, 64u})
    {
        DataBufferGLES* buffer = Pool().Acquire(capacity, kDataBufferVertexStream, false);
        buffer->EnsureStorage(capacity);
        buffer->MarkUsed();
        // The buffer hands itself back to the pool, with the same effect as
        // Pool().Release(buffer).
        buffer->Release();
    }
    EndFrames(6); // frame 10: idle 6 + 50 < 59
    EXPECT_EQ(Pool().GetFreeCount(), 2u);
    // The large buffer scores 16 + 50 = 66 and is deleted. The small one, idle just as long, lacks
    // that weight and stays.
    EndFrames(10); // frame 20: idle 16 + 50 >= 59
    EXPECT_EQ(Pool().GetFreeCount(), 1u);
    EXPECT_EQ(gl.CountCalls("glDeleteBuffers"), 1u);
    EndFrames(50); // frame 70: the small one has been idle 66 frames
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
}

TEST_F(PoolFixture, ReleaseAllForgetsGLObjectsAndDestroyDeletesThem)
{
    FreeBuffer(128, kDataBufferVertexStatic);
    DataBufferGLES* busy = Pool().Acquire(128, kDataBufferIndexStatic, false);
    busy->EnsureStorage(128);
    busy->MarkUsed();
    Pool().Release(busy);
    // Drops free and pending buffers alike without a GL delete, so their GL names are abandoned,
    // not freed.
    Pool().ReleaseAll();
    EXPECT_EQ(gl.CountCalls("glDeleteBuffers"), 0u);
    EXPECT_EQ(Pool().GetFreeCount() + Pool().GetPendingCount(), 0u);

    FreeBuffer(128, kDataBufferVertexStatic);
    GlesBufferPool::Destroy();
    // Only the buffer made after ReleaseAll is deleted. A count of 3 would mean the pool still
    // remembered the two it had dropped.
    EXPECT_EQ(gl.CountCalls("glDeleteBuffers"), 1u);
}

TEST_F(PoolFixture, InvalidUsagePrintsAnErrorAndUsesDynamicDraw)
{
    LogCapture log;
    // 11 is not a known usage. The request still yields a working buffer, with one console error
    // as the only trace.
    DataBufferGLES* buffer = Pool().Acquire(64, 11, false);
    EXPECT_EQ(buffer->GetGLUsage(), static_cast<GLenum>(GL_DYNAMIC_DRAW));
    EXPECT_EQ(log.ConsoleText(), "ERROR: Invalid DataBufferGLES usage: 11\n");
    buffer->Release();
}

TEST_F(PoolFixture, UploadsSpecifyStorageOnceAndStayInsideTheBuffer)
{
    DataBufferGLES* buffer = Pool().Acquire(64, kDataBufferVertexStatic, false);
    const std::vector<uint8_t> bytes(64, 7);
    // GL objects are created on first upload, not in Acquire, and a write covering the whole
    // buffer passes its data along with the allocation. The second write finds storage and
    // replaces only bytes 16 to 31.
    EXPECT_TRUE(buffer->Upload(0, 64, bytes.data()));
    EXPECT_TRUE(buffer->Upload(16, 16, bytes.data()));
    const std::vector<std::string> expected = {
        "glGenBuffers(1)", "glBindBuffer(0x8F37, 1)", "glBufferData(0x8F37, 64, data, 0x88E4)",
        "glBufferSubData(0x8F37, 16, 16)",
    };
    EXPECT_EQ(gl.Calls(), expected);

    LogCapture log;
    EXPECT_FALSE(buffer->Upload(60, 8, bytes.data()));
    // Offset plus size wraps around to 1 here, so a plain sum compared with the capacity would let
    // it through. The bounds check has to hold without that addition overflowing.
    EXPECT_FALSE(buffer->Upload(~0ull, 2, bytes.data()));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Messages()[0], "DataBufferGLES: upload of 8 bytes at offset 60 does not fit a 64-byte buffer");
    // Refused uploads issue no GL call at all.
    EXPECT_EQ(gl.Calls().size(), expected.size());
    buffer->Release();
}

TEST_F(PoolFixture, ClearedBuffersAreZeroFilledThroughAMapping)
{
    // Asking for cleared contents forces storage to exist on return, unlike a plain Acquire. The
    // size stays 32 because compute buffers have no 64-byte minimum.
    DataBufferGLES* buffer = Pool().Acquire(32, kDataBufferCompute, true);
    EXPECT_TRUE(buffer->HasStorage());
    EXPECT_EQ(gl.MappedBytes(), std::vector<unsigned char>(32, 0));
    EXPECT_EQ(gl.CountCalls("glMapBufferRange(0x8F37, 0, 32, 0x6)"), 1u);
    buffer->Release();
}

TEST_F(PoolFixture, SteadyDynamicRewritesCreateNoGLBuffers)
{
    GfxBufferDesc desc;
    desc.size = 1024;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = kGfxBufferModeDynamic;
    BufferGLES vertices(desc);
    vertices.Initialize(nullptr);
    GlesConstantBufferList constants;
    const uint64_t key = GlesConstantBufferList::MakeKey(3, 256);
    constants.SetBindingPoint(constants.FindOrCreate(key, nullptr, 256), 0);
    std::vector<uint8_t> bytes(1024);
    size_t gensAfterWarmUp = 0;
    for (int frame = 0; frame < 200; ++frame)
    {
        // Changing a byte each frame keeps the constant write from being skipped as unchanged, so
        // both paths really upload 200 times.
        bytes[0] = static_cast<uint8_t>(frame);
        vertices.GetDataBuffer(desc.size)->Upload(0, desc.size, bytes.data());
        // GetDataBuffer may have switched to another pooled buffer, so the one now held is marked.
        // This keeps it from being rewritten while its frame is in flight.
        vertices.GetData()->MarkUsed();
        constants.Write(0, 0, bytes.data(), 256);
        constants.UploadAndBind(2, false);
        constants.MarkAllUsed();
        Pool().EndFrame();
        // By this point 21 frames have ended and enough buffers circulate; any later glGenBuffers
        // would mean reuse has failed.
        if (frame == 20)
            gensAfterWarmUp = gl.CountCalls("glGenBuffers");
    }
    EXPECT_EQ(gl.CountCalls("glGenBuffers"), gensAfterWarmUp);
    EXPECT_LE(gensAfterWarmUp, 16u);
}

TEST_F(PoolFixture, BufferUsageFollowsTargetAndMode)
{
    struct Row { uint32_t target; int32_t mode; uint32_t usage; };
    // Unknown modes fall back to a per-target default: index mode 9 gives 5, as mode 3 does, and
    // vertex mode 7 gives 1, as mode 4 does. A target of 0 is treated like a vertex buffer.
    const Row rows[] = {
        {kGfxBufferTargetIndex, 0, 4}, {kGfxBufferTargetIndex, 2, 6}, {kGfxBufferTargetIndex, 3, 5}, {kGfxBufferTargetIndex, 9, 5},
        {kGfxBufferTargetVertex, 0, 0}, {kGfxBufferTargetVertex, 3, 3}, {kGfxBufferTargetVertex, 4, 1}, {kGfxBufferTargetVertex, 7, 1},
        {kGfxBufferTargetComputeFirst, 0, 9}, {0, 0, 0},
    };
    for (const Row& row : rows)
    {
        GfxBufferDesc desc;
        desc.target = row.target;
        desc.usage = row.mode;
        EXPECT_EQ(BufferGLES::ChooseUsage(desc), row.usage) << row.target << " " << row.mode;
    }
}

TEST_F(PoolFixture, ConstantBuffersUploadOnlyChangedBytes)
{
    GlesConstantBufferList constants;
    const float initial[4] = {1, 2, 3, 4};
    const int index = constants.FindOrCreate(GlesConstantBufferList::MakeKey(9, 16), initial, 16);
    constants.SetBindingPoint(index, 1);
    constants.UploadAndBind(2, false);
    EXPECT_FALSE(constants.Record(index).dirty);
    gl.ClearCalls();

    // Offset 4 is the second float, which already holds 2. The write succeeds but leaves the
    // record clean, so nothing is uploaded.
    const float same = 2;
    EXPECT_TRUE(constants.Write(index, 4, &same, 4));
    EXPECT_FALSE(constants.Record(index).dirty);
    constants.UploadAndBind(2, false);
    EXPECT_EQ(gl.CountCalls("glBufferSubData"), 0u);
    EXPECT_EQ(gl.CountCalls("glBufferData"), 0u);

    // Writes past the record are refused; an index outside the list is ignored.
    LogCapture log;
    // 12 + 8 = 20 bytes exceeds the 16-byte record and is logged. The bad index below also returns
    // false but stays silent, hence a single message.
    EXPECT_FALSE(constants.Write(index, 12, initial, 8));
    EXPECT_FALSE(constants.Write(5, 0, initial, 4));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "GlesConstantBufferList: write past the end of a constant buffer refused");

    // Alternatives on a missing target are ignored; existing ones are picked per eye.
    constants.SetAlternatives(1, 2, 77, 16);
    const int left = constants.FindOrCreate(GlesConstantBufferList::MakeKey(1, 16), nullptr, 16);
    // The first two arguments name the alternatives and the third the target, 9. No record exists
    // for 2, so its slot stays null.
    constants.SetAlternatives(1, 2, 9, 16);
    EXPECT_EQ(constants.Record(index).alternatives[0], &constants.Record(left));
    EXPECT_EQ(constants.Record(index).alternatives[1], nullptr);
    gl.ClearCalls();
    // Selects alternative 0, whereas the 2 passed earlier matches neither slot. The replacement is
    // bound at the target's own binding point, 1.
    constants.UploadAndBind(0, false);
    EXPECT_EQ(gl.CountCalls("glBindBufferBase(0x8A11, 1, "), 1u);
}

TEST_F(PoolFixture, BufferWritesStayInsideTheBuffer)
{
    struct Row { int32_t mode; uint64_t offset; uint64_t size; bool mapped; };
    // A size of 0 means up to the end: from offset 16 that is 64 - 16 = 48 bytes. The last row has
    // no mapping and has to reach GL through glBufferSubData.
    const Row rows[] = {
        {kGfxBufferModeDynamic, 16, 0, true}, {kGfxBufferModeSubUpdates, 0, 8, true},
        {kGfxBufferModeCircular, 0, 64, true}, {kGfxBufferModeImmutable, 16, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode);
        GfxBufferDesc desc;
        desc.size = 64;
        desc.target = kGfxBufferTargetVertex;
        desc.usage = row.mode;
        BufferGLES buffer(desc);
        buffer.Initialize(nullptr);
        caps.gles.hasMapBufferRange = row.mapped;
        gl.ClearCalls();
        EXPECT_NE(buffer.BeginWrite(row.offset, row.size), nullptr);
        const uint64_t expected = row.size != 0 ? row.size : 64 - row.offset;
        // Claims of more bytes than were handed out are clamped.
        EXPECT_EQ(buffer.EndWrite(1000), expected);
        if (row.mapped)
        {
            // The flush offset counts from the start of the mapped range, so it is 0 even for the
            // row that writes at 16.
            EXPECT_EQ(gl.CountCalls("glFlushMappedBufferRange(0x8F37, 0, " + std::to_string(expected) + ")"), 1u);
        }
        else
        {
            EXPECT_EQ(gl.CountCalls("glBufferSubData(0x8F37, 16, 48)"), 1u);
        }
    }
    caps.gles.hasMapBufferRange = true;

    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetIndex;
    desc.usage = kGfxBufferModeDynamic;
    BufferGLES buffer(desc);
    buffer.Initialize(nullptr);
    LogCapture log;
    EXPECT_EQ(buffer.BeginWrite(60, 8), nullptr);
    // A size of 0 would ask for 64 - 65 bytes, which wraps to a huge unsigned value, so the offset
    // must be checked by itself.
    EXPECT_EQ(buffer.BeginWrite(65, 0), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
        "BufferGLES: write of 8 bytes at offset 60 is outside the 64-byte buffer",
        "BufferGLES: write of 0 bytes at offset 65 is outside the 64-byte buffer"}));
    desc.usage = kGfxBufferModeStreamOut;
    BufferGLES streamOut(desc);
    streamOut.Initialize(nullptr);
    EXPECT_EQ(streamOut.BeginWrite(0, 8), nullptr); // this mode cannot be mapped
}
