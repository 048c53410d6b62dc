// Dynamic geometry through the client: chunks written on the calling thread reach the real
// device's DynamicVBO with the same bytes, sized to what was written.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<uint8_t> ChunkPattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 11 + (i >> 9));
    return bytes;
}

// The geometry writes and draws the device saw.
std::vector<std::string> GeometryCalls(const orvan::test::ThreadedRecordingDevice& device)
{
    std::vector<std::string> calls;
    for (const std::string& call : device.Calls())
        if (call.rfind("BeginBufferWrite", 0) == 0 || call.rfind("FinishBufferWrite", 0) == 0 || call.rfind("DrawGeometry", 0) == 0)
            calls.push_back(call);
    return calls;
}

class ThreadedDynamicGeometry : public ThreadedDeviceFixture
{
protected:
    void SetUp() override
    {
        m_SavedQuads = GetGraphicsCaps().hasQuadTopology;
        GetGraphicsCaps().hasQuadTopology = true;
    }
    void TearDown() override
    {
        // Chunks drawn inline took this thread's geometry buffers; later tests start from empty ones.
        if (real != nullptr)
            ReleaseAllGeometryBuffersOf(*real);
        GetGraphicsCaps().hasQuadTopology = m_SavedQuads;
    }

    // Acquires with the given maxima, writes the counts' worth of pattern, submits and draws.
    static bool WriteChunk(GfxDevice& device, uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, uint32_t vertices, uint32_t indices,
        PrimitiveKind kind = PrimTriangleList)
    {
        DynamicVBO& vbo = device.EnsureDynamicVBO();
        ChunkPointers chunk;
        if (!vbo.AcquireChunk(stride, maxVertices, 2, maxIndices, kind, chunk))
            return false;
        const std::vector<uint8_t> vertexBytes = ChunkPattern(size_t(vertices) * stride, 1);
        if (!vertexBytes.empty())
            std::memcpy(chunk.vertices, vertexBytes.data(), vertexBytes.size());
        std::vector<uint16_t> indexValues(indices);
        for (uint32_t i = 0; i < indices; ++i)
            indexValues[i] = static_cast<uint16_t>(i % (vertices != 0 ? vertices : 1));
        if (indices != 0)
            std::memcpy(chunk.indices, indexValues.data(), indexValues.size() * 2);
        vbo.SubmitChunk(vertices, indices);
        vbo.DrawSubmittedChunk(nullptr);
        return true;
    }

    bool m_SavedQuads = false;
};

struct ChunkCase
{
    const char* name;
    uint32_t stride;
    uint32_t vertices;
    uint32_t indices;
    PrimitiveKind kind;
};

class ThreadedDynamicGeometryChunks : public ThreadedDynamicGeometry, public testing::WithParamInterface<ChunkCase>
{
};

TEST_P(ThreadedDynamicGeometryChunks, WorkerDrawsTheSameChunkAsTheDirectDevice)
{
    const ChunkCase& c = GetParam();
    // Each run starts from empty geometry buffers on the thread that draws.
    Make(DeviceRoute::Direct).EnsureDynamicVBO().ResetThreadBuffers();
    ASSERT_TRUE(WriteChunk(*real, c.stride, c.vertices, c.indices, c.vertices, c.indices, c.kind));
    const std::vector<std::string> expected = GeometryCalls(*real);
    ASSERT_FALSE(expected.empty());

    // Inline, the client hands every call to the real device's own DynamicVBO.
    Make(DeviceRoute::ClientInline).EnsureDynamicVBO().ResetThreadBuffers();
    ASSERT_TRUE(WriteChunk(*client, c.stride, c.vertices, c.indices, c.vertices, c.indices, c.kind));
    Finish();
    EXPECT_EQ(GeometryCalls(*real), expected) << "inline";
    EXPECT_EQ(real->OffOwnerThreadCalls(), 0);

    for (int32_t ring : {4096, GfxDeviceClient::kDefaultCommandStreamSize})
    {
        Make(DeviceRoute::ClientWorker, ring).EnsureDynamicVBO().ResetThreadBuffers();
        ASSERT_TRUE(WriteChunk(*client, c.stride, c.vertices, c.indices, c.vertices, c.indices, c.kind));
        Finish();
        EXPECT_EQ(GeometryCalls(*real), expected) << "ring " << ring;
        // Every one of them made by the worker, which holds the device.
        EXPECT_EQ(real->OffOwnerThreadCalls(), 0) << "ring " << ring;
        EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), client->GetWorker()->GetThread()->GetThreadID()));
    }
}

// The last case is larger than the small ring: it must stream through it.
INSTANTIATE_TEST_SUITE_P(Chunks, ThreadedDynamicGeometryChunks,
    testing::Values(ChunkCase{"VerticesOnly", 24, 3, 0, PrimTriangleList}, ChunkCase{"Indexed", 16, 4, 6, PrimTriangleList},
        ChunkCase{"Quads", 20, 8, 0, PrimQuadList}, ChunkCase{"LargerThanTheRing", 32, 1000, 3000, PrimTriangleList}),
    [](const testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

TEST_F(ThreadedDynamicGeometry, WorkerAcquiresWhatWasWrittenNotTheMaxima)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    ASSERT_TRUE(WriteChunk(device, 16, 100, 300, 4, 6));
    Finish();
    const std::vector<std::string> calls = GeometryCalls(*real);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], "BeginBufferWrite(0,64)");
    EXPECT_EQ(calls[1], "BeginBufferWrite(0,12)");
}

TEST_F(ThreadedDynamicGeometry, ChunksThatCarryNothingWriteNothing)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    // A drawn chunk first, so a stray draw command would replay it.
    ASSERT_TRUE(WriteChunk(device, 16, 4, 0, 4, 0));
    Finish();
    const uint64_t published = client->GetPublishCount();
    const size_t callsBefore = real->Calls().size();
    // No vertices; indices asked for but none written.
    ASSERT_TRUE(WriteChunk(device, 16, 4, 0, 0, 0));
    ASSERT_TRUE(WriteChunk(device, 16, 4, 6, 4, 0));
    EXPECT_EQ(client->GetPublishCount(), published);
    Finish();
    EXPECT_EQ(real->Calls().size(), callsBefore + 1);  // the drain alone
}

TEST_F(ThreadedDynamicGeometry, UnusableDeviceStillConsumesTheChunk)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker, 4096);
    real->SetUsable(false);
    ASSERT_TRUE(WriteChunk(device, 32, 1000, 3000, 1000, 3000));
    device.ForgetCachedState();
    Finish();
    EXPECT_TRUE(GeometryCalls(*real).empty());
    EXPECT_EQ(real->CountOf("ForgetCachedState()"), 1u);
    real->SetUsable(true);
    ASSERT_TRUE(WriteChunk(device, 16, 4, 6, 4, 6));
    Finish();
    EXPECT_EQ(real->CountOf("DrawGeometry"), 1u);
}

TEST_F(ThreadedDynamicGeometry, AStrideOfZeroFailsWithTheChunkClosed)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    EXPECT_FALSE(vbo.AcquireChunk(0, 10, 2, 0, PrimTriangleList, chunk));
    EXPECT_EQ(vbo.GetPrimitiveType(), PrimNone);
    // A caller that submits and draws anyway sends nothing for the worker to open.
    const uint64_t published = client->GetPublishCount();
    vbo.SubmitChunk(10, 0);
    vbo.DrawSubmittedChunk(nullptr);
    EXPECT_EQ(client->GetPublishCount(), published);
    Finish();
    EXPECT_TRUE(GeometryCalls(*real).empty());
}

TEST_F(ThreadedDynamicGeometry, SubmittingMoreThanWasAcquiredIsRefused)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    orvan::test::LogCapture log;
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    ASSERT_TRUE(vbo.AcquireChunk(16, 4, 2, 0, PrimTriangleList, chunk));
    vbo.SubmitChunk(400, 0);
    vbo.DrawSubmittedChunk(nullptr);
    Finish();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"DynamicVBO: a chunk was submitted with more than it acquired; it is dropped"});
    EXPECT_TRUE(GeometryCalls(*real).empty());
}

TEST_F(ThreadedDynamicGeometry, FrameEndReleasesTheWorkersBuffers)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    ASSERT_TRUE(WriteChunk(device, 16, 4, 6, 4, 6));
    device.EnsureDynamicVBO().ResetThreadBuffers();
    Finish();
    EXPECT_GE(real->CountOf("ReleaseGpuBuffer"), 2u);
}
}

namespace
{
struct RecordedChunkRoute
{
    const char* name;
    DeviceRoute route;
};

class DynamicGeometryInDisplayLists : public ThreadedDynamicGeometry, public testing::WithParamInterface<RecordedChunkRoute>
{
};

// A chunk recorded into a list carries its bytes with it: the first play at the end of the
// recording and every later play draw it again, larger than a small ring or not.
TEST_P(DynamicGeometryInDisplayLists, EveryPlayDrawsTheRecordedChunk)
{
    constexpr int kDraws = 3;
    Make(DeviceRoute::Direct).EnsureDynamicVBO().ResetThreadBuffers();
    for (int i = 0; i < kDraws; ++i)
        ASSERT_TRUE(WriteChunk(*real, 32, 300, 600, 300, 600));
    const std::vector<std::string> expected = GeometryCalls(*real);
    ASSERT_EQ(expected.size(), 5u * kDraws);

    GfxDeviceClient& recording = static_cast<GfxDeviceClient&>(Make(GetParam().route, 4096));
    recording.EnsureDynamicVBO().ResetThreadBuffers();
    ASSERT_TRUE(recording.StartDisplayListRecording());
    ASSERT_TRUE(WriteChunk(recording, 32, 300, 600, 300, 600));
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(recording.FinishDisplayListRecording(list, nullptr));
    ASSERT_NE(list, nullptr);
    for (int i = 1; i < kDraws; ++i)
        static_cast<ThreadedDisplayList*>(list)->Play(recording, nullptr);
    Finish();
    EXPECT_EQ(GeometryCalls(*real), expected);
    EXPECT_EQ(real->OffOwnerThreadCalls(), 0);
    list->Release();
}

INSTANTIATE_TEST_SUITE_P(Routes, DynamicGeometryInDisplayLists,
    testing::Values(RecordedChunkRoute{"Inline", DeviceRoute::ClientInline}, RecordedChunkRoute{"Worker", DeviceRoute::ClientWorker}),
    [](const testing::TestParamInfo<RecordedChunkRoute>& info) { return std::string(info.param.name); });
}

namespace
{
uint32_t WordAt(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    uint32_t word = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

// The bytes a submitted chunk puts in the stream, read from a recording: the release command, the
// 88-byte description at the next 8-aligned place with the chunk's strides, counts and kind in
// bytes 64 to 83, and one streamed block per part that was written.
TEST_F(ThreadedDynamicGeometry, SubmittedChunkIsItsDescriptionThenOneStreamedBlockPerPart)
{
    struct Case
    {
        uint32_t maxIndices, indices;
        PrimitiveKind kind;
    };
    for (const Case c : {Case{0, 0, PrimLineStrip}, Case{9, 6, PrimTriangleList}})
    {
        GfxDeviceClient& device = static_cast<GfxDeviceClient&>(Make(DeviceRoute::ClientInline));
        ASSERT_TRUE(device.StartDisplayListRecording());
        DynamicVBO& vbo = device.EnsureDynamicVBO();
        ChunkPointers chunk;
        ASSERT_TRUE(vbo.AcquireChunk(12, 50, 2, c.maxIndices, c.kind, chunk));
        const std::vector<uint8_t> vertices = ChunkPattern(5 * 12, 9);
        std::memcpy(chunk.vertices, vertices.data(), vertices.size());
        if (c.indices != 0)
            std::memset(chunk.indices, 0, c.indices * 2);
        vbo.SubmitChunk(5, c.indices);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(device.FinishDisplayListRecording(list, nullptr));
        const dynamic_array<uint8_t>& bytes = static_cast<ThreadedDisplayList*>(list)->GetBytes();

        EXPECT_EQ(WordAt(bytes, 0), uint32_t(kGfxCmd_DynamicChunkRelease));
        const uint32_t description[5] = {WordAt(bytes, 8 + 64), WordAt(bytes, 8 + 68), WordAt(bytes, 8 + 72), WordAt(bytes, 8 + 76), WordAt(bytes, 8 + 80)};
        EXPECT_EQ(std::vector<uint32_t>(description, description + 5), (std::vector<uint32_t>{12, 2, 5, c.indices, uint32_t(c.kind)}));
        size_t at = 8 + 88;
        EXPECT_EQ(WordAt(bytes, at), 60u);
        ASSERT_LE(at + 4 + 60, bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(bytes.data() + at + 4, bytes.data() + at + 64), vertices);
        at += 4 + 60;
        if (c.indices != 0)
        {
            EXPECT_EQ(WordAt(bytes, at), c.indices * 2);
            at += 4 + ((c.indices * 2 + 3) & ~3u);
        }
        EXPECT_EQ(WordAt(bytes, at), uint32_t(kGfxCmd_EndOfDisplayList)) << "indices " << c.indices;
        list->Release();
        ReleaseAllGeometryBuffersOf(*real);
    }
}
}
