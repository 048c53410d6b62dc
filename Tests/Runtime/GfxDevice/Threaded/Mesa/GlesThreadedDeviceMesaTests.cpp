// The GLES device on real Mesa behind the device client with a worker thread: what the worker
// draws reads back and presents exactly as the same calls made directly, also when the calls were
// recorded into a display list, dynamic geometry written on the calling thread, dynamic batches
// and geometry jobs. A process of its own: it makes a Mesa context.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
// Red everywhere, a green rectangle under a scissor, read back whole, then presented.
std::vector<uint32_t> ClearAndReadBack(GfxDevice& device)
{
    device.StartFrame();
    device.SetViewportRect(RectInt{0, 0, 16, 8});
    device.ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.EnableScissorRect(RectInt{4, 2, 8, 4});
    device.ClearTargets(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device.DisableScissorTest();
    std::vector<uint32_t> pixels(16 * 8, 0);
    EXPECT_TRUE(device.CaptureRectToRGBA(0, 0, 16, 8, pixels.data()));
    device.FinishFrame();
    device.PresentBackBuffer();
    return pixels;
}

// Runs `draw` through a threaded client that owns the real device on its worker thread, and answers what it read
// back once the worker has drained; the client (and so the worker) is gone when this returns.
template <typename Device, typename Draw>
std::vector<uint32_t> DrawOnWorker(Device* device, Draw&& draw)
{
    GfxDeviceClient client(kMemGfxDevice, true, false, 4096);
    client.AdoptRealDevice(device);
    client.GetWorker()->LaunchWorkerThread();
    std::vector<uint32_t> pixels = draw(client);
    client.DrainGpuWork();
    return pixels;
}

std::vector<std::array<uint8_t, 4>> FramePixels(const host::framesink::StoredFrame& frame)
{
    std::vector<std::array<uint8_t, 4>> pixels;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x)
            pixels.push_back(frame.PixelAt(x, y));
    return pixels;
}
}

TEST_F(GlesDeviceOnMesa, WorkerDrawsReadBackAndPresentAsDirectCalls)
{
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    const std::vector<uint32_t> direct = ClearAndReadBack(*m_Device);
    ASSERT_NE(direct[0], direct[4 * 16 + 8]) << "the scissored clear shows";
    ASSERT_FALSE(m_Observer->Frames().empty());
    const auto directFrame = FramePixels(m_Observer->Frames().back());

    std::vector<uint32_t> threaded;
    {
        GfxDeviceClient client(kMemGfxDevice, true, false, 4096);
        client.AdoptRealDevice(m_Device);
        client.GetWorker()->LaunchWorkerThread();
        threaded = ClearAndReadBack(client);
        client.DrainGpuWork();
        EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), client.GetWorker()->GetThread()->GetThreadID()));
    }
    // The context is back on this thread once the worker has stopped.
    EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), pthread_self()));
    EXPECT_EQ(threaded, direct);
    ASSERT_GE(m_Observer->Frames().size(), 2u);
    EXPECT_EQ(FramePixels(m_Observer->Frames().back()), directFrame);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
// The same clears recorded into a display list; the list is played again over a blue clear.
std::vector<uint32_t> PlayRecordedClears(GfxDeviceClient& client)
{
    client.StartFrame();
    EXPECT_TRUE(client.StartDisplayListRecording());
    client.SetViewportRect(RectInt{0, 0, 16, 8});
    client.ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    client.EnableScissorRect(RectInt{4, 2, 8, 4});
    client.ClearTargets(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    client.DisableScissorTest();
    GfxDisplayList* list = nullptr;
    EXPECT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    client.ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    static_cast<ThreadedDisplayList*>(list)->Play(client, nullptr);
    std::vector<uint32_t> pixels(16 * 8, 0);
    EXPECT_TRUE(client.CaptureRectToRGBA(0, 0, 16, 8, pixels.data()));
    client.FinishFrame();
    client.PresentBackBuffer();
    list->Release();
    return pixels;
}
}

TEST_F(GlesDeviceOnMesa, RecordedListPlaysOnTheDeviceAsTheCallsMadeDirectly)
{
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    const std::vector<uint32_t> direct = ClearAndReadBack(*m_Device);
    for (const bool threaded : {false, true})
    {
        std::vector<uint32_t> played;
        {
            GfxDeviceClient client(kMemGfxDevice, threaded, false, 4096);
            client.AdoptRealDevice(m_Device);
            if (threaded)
                client.GetWorker()->LaunchWorkerThread();
            played = PlayRecordedClears(client);
            client.DrainGpuWork();
        }
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
        EXPECT_EQ(played, direct) << (threaded ? "worker" : "inline");
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
// Position and colour straight through, so the pixels are the chunk's own bytes.
const char* const kVertexColourSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "out vec4 tint;\n"
    "void main() { tint = in_COLOR0; gl_Position = in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in vec4 tint;\n"
    "out vec4 colour;\n"
    "void main() { colour = tint; }\n"
    "#endif\n";

// The vertex-colour program set for drawing, and the position-and-colour layout it reads.
struct VertexColourProgram
{
    explicit VertexColourProgram(GfxDeviceGLES& device)
    {
        parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
        GlslProgramCreation creation;
        creation.shaderName = "Test/VertexColour";
        creation.parameters = parameters;
        creation.propertyNames = &names;
        creation.device = &device;
        program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, device.GetApi(), kVertexColourSource, creation);
        if (!program->IsUsable())
            return;
        GpuProgram* programs[kShaderSetSlotCount] = {};
        const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
        programs[kShaderSetFragmentSlot] = program;
        sets[kShaderSetFragmentSlot] = parameters;
        device.SetShadersOnWorker(programs, sets, nullptr, 0);
        layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
        declaration = device.LookupVertexLayout(layout);
    }
    VertexColourProgram(const VertexColourProgram&) = delete;
    VertexColourProgram& operator=(const VertexColourProgram&) = delete;
    void Dispose(GfxDeviceGLES& device)
    {
        device.DisposeGpuProgram(program);
        device.DisposeProgramParameters(parameters);
    }

    ProgramParameterSet* parameters = nullptr;
    std::vector<int32_t> names;
    GlslGpuProgramGLES* program = nullptr;
    VertexChannelsInfo layout{};
    VertexDeclaration* declaration = nullptr;
};

struct ColouredVertex
{
    float x, y, z;
    uint8_t rgba[4];
};
static_assert(sizeof(ColouredVertex) == 16, "vertices are packed");

// A clip-space rectangle as the four corners of a quad, in one colour.
void PutRectangle(ColouredVertex* out, float left, float bottom, float right, float top, std::array<uint8_t, 4> rgba)
{
    const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i)
    {
        out[i] = {corners[i][0], corners[i][1], 0.0f, {}};
        std::memcpy(out[i].rgba, rgba.data(), 4);
    }
}

// Two chunks on black: an indexed one bigger than a 4 KiB ring (two rectangles, then vertices that
// no index uses), and a quad list with no indices, which the device turns into triangles.
std::vector<uint32_t> DrawDynamicChunks(GfxDevice& device, VertexDeclaration* declaration)
{
    device.StartFrame();
    device.SetViewportRect(RectInt{0, 0, 16, 8});
    device.ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.ApplyRasterState(device.MakeRasterStateObject(noCull));
    DynamicVBO& vbo = device.EnsureDynamicVBO();

    constexpr uint32_t kVertices = 400;
    ChunkPointers chunk;
    EXPECT_TRUE(vbo.AcquireChunk(sizeof(ColouredVertex), kVertices + 100, 2, 24, PrimTriangleList, chunk));
    if (chunk.vertices != nullptr && chunk.indices != nullptr)
    {
        ColouredVertex* vertices = static_cast<ColouredVertex*>(chunk.vertices);
        std::memset(vertices, 0, kVertices * sizeof(ColouredVertex));
        PutRectangle(vertices, -1.0f, -1.0f, -0.5f, 1.0f, {255, 0, 0, 255});
        PutRectangle(vertices + 4, -0.25f, -0.5f, 0.25f, 0.5f, {0, 255, 0, 255});
        const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        std::memcpy(chunk.indices, indices, sizeof(indices));
        vbo.SubmitChunk(kVertices, 12);
        vbo.DrawSubmittedChunk(declaration);
    }
    EXPECT_TRUE(vbo.AcquireChunk16(sizeof(ColouredVertex), 8, 0, PrimQuadList, chunk));
    if (chunk.vertices != nullptr)
    {
        PutRectangle(static_cast<ColouredVertex*>(chunk.vertices), 0.5f, -1.0f, 1.0f, 0.0f, {0, 0, 255, 255});
        vbo.SubmitChunk(4, 0);
        vbo.DrawSubmittedChunk(declaration);
    }

    std::vector<uint32_t> pixels(16 * 8, 0);
    EXPECT_TRUE(device.CaptureRectToRGBA(0, 0, 16, 8, pixels.data()));
    device.FinishFrame();
    device.PresentBackBuffer();
    vbo.ResetThreadBuffers();
    return pixels;
}
}

TEST_F(GlesDeviceOnMesa, DynamicGeometryWrittenForTheWorkerDrawsAsWhenWrittenDirectly)
{
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    VertexColourProgram colour(*m_Device);
    ASSERT_TRUE(colour.program->IsUsable());
    ASSERT_NE(colour.declaration, nullptr);
    VertexDeclaration* const declaration = colour.declaration;

    const std::vector<uint32_t> direct = DrawDynamicChunks(*m_Device, declaration);
    // Red at the left edge, green in the middle, blue bottom right, black elsewhere.
    ASSERT_NE(direct[4 * 16 + 0], direct[4 * 16 + 8]);
    ASSERT_NE(direct[1 * 16 + 14], direct[7 * 16 + 14]);
    ASSERT_NE(direct[1 * 16 + 14], direct[4 * 16 + 8]);
    const auto directFrame = FramePixels(m_Observer->Frames().back());

    const std::vector<uint32_t> threaded =
        DrawOnWorker(m_Device, [&](GfxDeviceClient& client) { return DrawDynamicChunks(client, declaration); });
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    EXPECT_EQ(threaded, direct);
    EXPECT_EQ(FramePixels(m_Observer->Frames().back()), directFrame);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    ReleaseAllGeometryBuffersOf(*m_Device);
    colour.Dispose(*m_Device);
}

namespace
{
// What a geometry job writes: one green rectangle and its two triangles.
void FillGreenRectangle(void* data, uint32_t index)
{
    const GeometryJobItem& item = static_cast<const GeometryJobItem*>(data)[index];
    if (item.vertexOutput != nullptr)
        PutRectangle(static_cast<ColouredVertex*>(item.vertexOutput), -0.25f, -0.5f, 0.25f, 0.5f, {0, 255, 0, 255});
    if (item.indexOutput != nullptr)
    {
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(item.indexOutput, indices, sizeof(indices));
    }
}

// On black: two quads batched on the device (red at the left, blue at the right, the second
// moved there by its transform), then a rectangle a geometry job writes into reserved space.
std::vector<uint32_t> DrawBatchAndJob(GfxDevice& device, VertexDeclaration* declaration, const VertexChannelsInfo& layout, const ColouredVertex* quads,
    GeometryJobItem* items)
{
    device.StartFrame();
    device.SetViewportRect(RectInt{0, 0, 16, 8});
    device.ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.ApplyRasterState(device.MakeRasterStateObject(noCull));

    // Indices count from the start of the mesh's vertices.
    static const uint16_t kQuads[2][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    DynamicBatchMesh mesh;
    mesh.transform.SetIdentity();
    mesh.vertices = reinterpret_cast<const uint8_t*>(quads);
    mesh.sourceStride = sizeof(ColouredVertex);
    mesh.sourceLayout = layout;
    mesh.batchLayout = layout;
    mesh.channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    mesh.vertexCount = 4;
    mesh.indices = kQuads[0];
    mesh.indexCount = 4;
    device.OpenDynamicBatch(0, 0, sizeof(ColouredVertex), declaration, 8, 8, PrimQuadList);
    device.AppendBatchMesh(mesh);
    mesh.firstVertex = 4;
    mesh.indices = kQuads[1];
    mesh.transform.Get(0, 3) = 1.5f;
    device.AppendBatchMesh(mesh);
    device.CloseDynamicBatch(0);

    const GeometryBufferRef vertices = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 4, sizeof(ColouredVertex));
    const GeometryBufferRef indices = ReserveThreadGeometryBuffer(device, kGeometryTargetIndex, 6, 2);
    const int fence = TakeGraphicsJobFence();
    device.ScheduleGeometryJob(fence, &FillGreenRectangle, nullptr, nullptr, items, items, 1, vertices, indices);
    DrawRangeRecord range;
    range.topology = kPrimitiveTriangles;
    range.indexCount = 6;
    range.vertexCount = 4;
    device.DrawGeometryAfterJob(vertices, sizeof(ColouredVertex), indices, 2, fence, &range, 1, declaration);

    std::vector<uint32_t> pixels(16 * 8, 0);
    EXPECT_TRUE(device.CaptureRectToRGBA(0, 0, 16, 8, pixels.data()));
    device.FinishFrame();
    device.PresentBackBuffer();
    CompleteAllGraphicsJobs(device);
    device.EnsureDynamicVBO().ResetThreadBuffers();
    return pixels;
}
}

TEST_F(GlesDeviceOnMesa, BatchesAndGeometryJobsOnTheWorkerDrawAsDirectly)
{
    orvan::test::JobSystemScope jobs;
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    VertexColourProgram colour(*m_Device);
    ASSERT_TRUE(colour.program->IsUsable());
    ASSERT_NE(colour.declaration, nullptr);
    VertexDeclaration* const declaration = colour.declaration;
    const VertexChannelsInfo& layout = colour.layout;
    // The meshes' vertices and the job's items outlive the frame, as a mesh's data do.
    ColouredVertex quads[8];
    PutRectangle(quads, -1.0f, -1.0f, -0.5f, 1.0f, {255, 0, 0, 255});
    PutRectangle(quads + 4, -1.0f, -1.0f, -0.5f, 0.0f, {0, 0, 255, 255});
    GeometryJobItem items[1] = {{nullptr, nullptr, 4, 6, sizeof(ColouredVertex), 2}};

    const std::vector<uint32_t> direct = DrawBatchAndJob(*m_Device, declaration, layout, quads, items);
    // Red at the left edge, green in the middle, blue bottom right, black top right.
    ASSERT_NE(direct[4 * 16 + 0], direct[4 * 16 + 8]);
    ASSERT_NE(direct[1 * 16 + 14], direct[7 * 16 + 14]);
    ASSERT_NE(direct[1 * 16 + 14], direct[4 * 16 + 8]);
    ASSERT_NE(direct[4 * 16 + 0], direct[1 * 16 + 14]);
    const auto directFrame = FramePixels(m_Observer->Frames().back());

    const std::vector<uint32_t> threaded =
        DrawOnWorker(m_Device, [&](GfxDeviceClient& client) {
            return DrawBatchAndJob(client, declaration, layout, quads, items);
        });
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    EXPECT_EQ(threaded, direct);
    EXPECT_EQ(FramePixels(m_Observer->Frames().back()), directFrame);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    ReleaseAllGeometryBuffersOf(*m_Device);
    colour.Dispose(*m_Device);
}
