/*
 * Drives a GfxDeviceMetal over a host Metal device and checks what reached the GPU. The device
 * tests share one path: bind programs and targets, issue draws, clears or copies, then compare the
 * host's command log, the frame statistics and in places the texture memory. The position of
 * ClearCommandLog decides which commands a count includes, and SubmitPendingWork ends the open
 * pass, so store actions and validation errors are looked at after it. A few plain tests call the
 * mapping and rectangle functions without a device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/Encoders.h"
#include "Host/Metal/Texture.h"
#include "Runtime/Core/EndOfFrameCallbacks.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/DrawInstancedRecord.h"
#include "Runtime/GfxDevice/metal/MetalDrawBatches.h"
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

namespace
{
namespace mtl = host::metal;

// vmain reads attribute 0 through stage_in, so its pipeline needs a vertex layout. generated takes
// nothing but the vertex id, which lets the procedural tests draw without streams.
constexpr const char* kDrawSource =
    "struct VertexIn { float3 position [[attribute(0)]]; };\n"
    "vertex float4 vmain(VertexIn in [[stage_in]]) { return float4(in.position, 1); }\n"
    "vertex float4 generated(uint id [[vertex_id]]) { return float4(0); }\n"
    "fragment half4 fmain() { return half4(1); }\n";

using orvan::test::HasPart;

// A 16x8 RGBA8 target, the stage's programs and a one-stream layout: the draws of a test land in
// passes on that target.
class MetalDrawTest : public orvan::test::MetalDeviceTest
{
protected:
    // The base SetUp has to come first because everything here is made by its device. Both
    // programs must exist before Bind, which always passes the member fragment program along with
    // the vertex program.
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        color.colorSurface = 1;
        color.width = color.scaledWidth = 16;
        color.height = color.scaledHeight = 8;
        color.samples = 1;
        color.dim = kTexDim2D;
        color.depth = 1;
        ASSERT_TRUE(device->CreateColorSurfaceStorage(&color, GetGraphicsFormatForRenderTextureFormat(7, false)));
        vertex = std::make_unique<GpuProgramMetal>(device->MakeProgramContext());
        ASSERT_TRUE(vertex->InitFromSource(1, kDrawSource, "vmain"));
        GpuProgramInputBindings bindings;
        // Maps the vertex channel to attribute 0, the one that vmain declares.
        bindings.channels[kShaderChannelVertex] = 0;
        vertex->SetInputBindings(bindings);
        fragment = std::make_unique<GpuProgramMetal>(device->MakeProgramContext());
        ASSERT_TRUE(fragment->InitFromSource(2, kDrawSource, "fmain"));
        Bind(vertex.get());
        VertexChannelsInfo channels{};
        // Three floats make 12 bytes per vertex, the stride that Draw passes. The buffers made
        // next hold 64 such vertices and 64 two-byte indices.
        channels.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        declaration = device->LookupVertexLayout(channels);
        vertices = MakeBuffer(12 * 64, 1, 0);
        indices = MakeBuffer(2 * 64, 2, 2);
        raster = device->MakeRasterStateObject(GfxRasterState{});
        device->ApplyRasterState(raster);
    }
    // Pending work is submitted before the buffers, programs and surface it uses are given up. The
    // end-of-frame callbacks run while the device still exists, because the base TearDown destroys
    // it.
    void TearDown() override
    {
        device->SubmitPendingWork();
        device->ReleaseGpuBuffer(vertices);
        device->ReleaseGpuBuffer(indices);
        vertex.reset();
        fragment.reset();
        device->DestroySurfaceStorage(&color);
        TriggerEndOfFrameCallbacks();
        TriggerEndOfFrameCallbacks();
        MetalDeviceTest::TearDown();
    }

    // The contents are all zero. For the index buffer this means that each triangle repeats one
    // vertex and covers no pixels, so tests that read the target back see the clear colour and not
    // the white of fmain. The caller gives the buffer back with ReleaseGpuBuffer.
    GfxBuffer* MakeBuffer(uint64_t size, uint32_t target, uint32_t stride)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        desc.stride = stride;
        GfxBuffer* buffer = device->AllocateGpuBuffer(desc);
        std::vector<uint8_t> zeros(size);
        device->FillNewGpuBuffer(buffer, zeros.data(), 0);
        return buffer;
    }

    // Slot 1 is the vertex stage and slot 2 the fragment stage; the remaining slots are null. A
    // null vertexProgram leaves the vertex stage empty. The programs and parameter sets are passed
    // as raw pointers, so a test that binds local ones binds the member program again before they
    // go out of scope.
    void Bind(GpuProgram* vertexProgram, const ProgramParameterSet* vertexParameters = nullptr)
    {
        GpuProgram* programs[kGfxProgramStageCount] = {nullptr, vertexProgram, fragment.get()};
        const ProgramParameterSet* parameters[kGfxProgramStageCount] = {nullptr, vertexParameters};
        const uint8_t* values[kGfxProgramStageCount] = {};
        const size_t sizes[kGfxProgramStageCount] = {};
        device->SetStageShadersOnWorker(programs, parameters, values, sizes);
    }

    // The tests here use load 0 to keep the contents and load 1 to clear with the colour stored in
    // the setup. The cast is needed because this method is const while the setup takes a mutable
    // surface.
    RenderTargetSetup Targets(uint8_t load = 0) const
    {
        RenderTargetSetup setup;
        setup.color[0] = const_cast<RenderSurfaceBase*>(&color);
        setup.colorCount = 1;
        setup.colorLoadAction[0] = load;
        return setup;
    }

    // Draws from the shared buffers with one stream of stride 12. A base vertex is expected to
    // show up as a buffer offset, for example 2 * 12 = 24 bytes. An instance count of 0 is passed
    // on as it is, and the device has to draw one instance for it.
    void Draw(uint32_t indexCount, uint32_t baseVertex = 0, int32_t topology = kPrimitiveTriangles, uint32_t instances = 1)
    {
        DrawRangeRecord range;
        range.topology = topology;
        range.indexCount = indexCount;
        range.vertexCount = 4;
        range.baseVertex = baseVertex;
        range.instanceCount = instances;
        int stride = 12;
        device->DrawGeometry(indices, 2, &vertices, &stride, 1, &range, 1, declaration);
    }

    RenderSurfaceBase color{};
    std::unique_ptr<GpuProgramMetal> vertex;
    std::unique_ptr<GpuProgramMetal> fragment;
    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    DeviceRasterState* raster = nullptr;
};

TEST(MetalStoreActionTest, EngineStoreActionsFollowResolveTexturesAndTheSingleSampleRequest)
{
    struct Case
    {
        uint8_t action;
        uint32_t requests;
        bool hasResolve;
        bool advanced;
        mtl::StoreAction expected;
    };
    // Without a resolve texture, actions 0 to 2 store, while 3 and the unknown 9 drop the
    // contents. With one, the plain case resolves and loses the samples, and the advanced flag
    // turns action 0 into store and resolve together. Request 4 marks a target that was drawn
    // single-sampled: it is stored directly, unless advanced is set, when action 3 resolves as
    // usual.
    const Case cases[] = {
        {0, 0, false, false, mtl::kStoreActionStore},
        {1, 0, false, false, mtl::kStoreActionStore},  // nothing to resolve into: kept
        {2, 0, false, false, mtl::kStoreActionStore},
        {3, 0, false, false, mtl::kStoreActionDontCare},
        {0, 0, true, false, mtl::kStoreActionMultisampleResolve},
        {0, 0, true, true, mtl::kStoreActionStoreAndMultisampleResolve},
        {3, 0, true, false, mtl::kStoreActionMultisampleResolve},
        {1, 0, true, false, mtl::kStoreActionMultisampleResolve},
        {3, 4, true, false, mtl::kStoreActionStore},  // drawn single-sampled
        {3, 4, true, true, mtl::kStoreActionMultisampleResolve},
        {9, 0, false, false, mtl::kStoreActionDontCare},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetalStoreActionFor(c.action, c.requests, c.hasResolve, c.advanced), c.expected)
            << int(c.action) << " requests " << c.requests << " resolve " << c.hasResolve << " advanced " << c.advanced;
}

TEST(MetalStateMappingTest, DepthComparesAreMirroredAndPrimitivesCountByTopology)
{
    // With the second argument set, less and greater trade places and the "or equal" part stays.
    // This matches a reversed depth range, where nearer means a larger value.
    EXPECT_EQ(MetalCompareFunction(kFuncLess, true), mtl::kCompareFunctionGreater);
    EXPECT_EQ(MetalCompareFunction(kFuncLEqual, true), mtl::kCompareFunctionGreaterEqual);
    EXPECT_EQ(MetalCompareFunction(kFuncGreater, true), mtl::kCompareFunctionLess);
    EXPECT_EQ(MetalCompareFunction(kFuncGEqual, true), mtl::kCompareFunctionLessEqual);
    EXPECT_EQ(MetalCompareFunction(kFuncDisabled, false), mtl::kCompareFunctionAlways);
    EXPECT_EQ(MetalCompareFunction(kFuncLess, false), mtl::kCompareFunctionLess);
    struct Case
    {
        int32_t topology;
        uint32_t count;
        uint32_t primitives;
    };
    // Incomplete primitives are dropped: 7 vertices give 2 triangles and 5 give 2 lines. Strips
    // subtract instead of dividing, 5 - 2 = 3, and too short a strip must give 0, since the
    // unsigned subtraction would otherwise wrap to a huge count. Quads count as triangles, so 8
    // vertices are two quads or 4 triangles.
    const Case cases[] = {{kPrimitiveTriangles, 7, 2}, {kPrimitiveTriangleStrip, 1, 0}, {kPrimitiveTriangleStrip, 5, 3},
                          {kPrimitiveQuads, 8, 4},     {kPrimitiveLines, 5, 2},         {kPrimitiveLineStrip, 1, 0},
                          {kPrimitiveLineStrip, 0, 0}, {kPrimitivePoints, 9, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(MetalPrimitiveCount(c.topology, c.count), c.primitives) << c.topology << " " << c.count;
}

TEST_F(MetalDrawTest, TargetsOpenNoPassUntilTheFirstDrawOrClear)
{
    const ColorRGBAf red{1, 0, 0, 1};
    // Setting targets just records them, so two calls in a row must leave no trace in the log.
    device->SetRenderTargets(Targets());
    device->SetRenderTargets(Targets(2));
    EXPECT_TRUE(Log("render encoder").empty());
    // With no pass open, the clear needs no draw: it opens the pass and travels as its load action
    // and clear colour.
    device->ClearTargets(kGfxClearColor, red, 1.0f, 0);
    std::vector<std::string> passes = Log("render encoder");
    ASSERT_EQ(passes.size(), 1u);
    // The clear is the pass's load action; the store action is decided when the pass ends.
    EXPECT_TRUE(HasPart(passes[0], " load 2 store 4 clear 1 0 0 1")) << passes[0];
    // The same targets with other actions keep the pass open.
    device->SetRenderTargets(Targets(1));
    Draw(6);
    EXPECT_EQ(Log("render encoder").size(), 1u);
    device->SubmitPendingWork();
    // The streamed part of a gtest expectation is evaluated only on failure, so front() is not
    // called on the empty list.
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    // The clear landed in the target's memory.
    const MetalSurfaceTextures* textures = device->GetSurfaces().Find(&color);
    uint8_t pixel[4] = {};
    // Submitting does not wait for the GPU, so the readback has to be held until the host is idle.
    host->WaitUntilIdle();
    // Reads the single pixel at (3, 2), with 4 bytes to a row.
    ASSERT_TRUE(textures->texture->GetBytes(pixel, 4, 0, {3, 2, 0, 1, 1, 1}, 0, 0));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 255);
    // A pass opened by a draw uses the stored load action (1: clear with the stored colour).
    device->SetRenderTargets(Targets(1));
    // The submission ended the first pass, so this draw has to open a second one. Its clear colour
    // is the zero from the fresh setup and not the red passed to ClearTargets earlier.
    Draw(6);
    passes = Log("render encoder");
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_TRUE(HasPart(passes[1], " load 2 store 4 clear 0 0 0 0")) << passes[1];
    // Only the change away from the back buffer counts.
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, 1);
}

// Checks that repeated state is filtered out: 1002 draws may cost one pipeline switch and three
// stream bindings. The log is cleared after the targets are set and before the first draw, so
// pipeline creation is still counted.
TEST_F(MetalDrawTest, IdenticalDrawsSetThePipelineOnceAndRebindOnlyOffsets)
{
    device->SetRenderTargets(Targets());
    host->ClearCommandLog();
    for (int i = 0; i < 1000; ++i)
        Draw(6);
    Draw(6, 2);
    // Quads share the pipeline of the triangle draws. Going back to base vertex 0 is what causes
    // the third binding line.
    Draw(8, 0, kPrimitiveQuads, 0);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    EXPECT_EQ(Log("pipeline P").size(), 2u);  // made once, set once
    const std::vector<std::string> bindings = Log("vertex buffer");
    // One full binding for the first draw, then two offset moves; the 999 repeats in between add
    // nothing.
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_TRUE(HasPart(bindings[0], "vertex buffer 0 B")) << bindings[0];
    // Base vertex 2 of a 12-byte stream moves the offset by 24, then back.
    EXPECT_TRUE(HasPart(bindings[1], "vertex buffer-offset 0 +")) << bindings[1];
    EXPECT_TRUE(HasPart(bindings[2], "vertex buffer-offset 0 +")) << bindings[2];
    EXPECT_EQ(Log("draw-indexed").size(), 1002u);
    const GfxDeviceStats& stats = device->GetFrameStats();
    EXPECT_EQ(stats.drawCalls, 1002);
    // 1001 draws of two triangles, then a quad list of 8 indices (instance count 0 draws one).
    EXPECT_EQ(stats.triangles, 1001 * 2 + 4);
    EXPECT_TRUE(HasPart(Log("draw-indexed").back(), "count 8 type 16")) << Log("draw-indexed").back();
    EXPECT_TRUE(HasPart(Log("draw-indexed").back(), "instances 1"));
}

TEST_F(MetalDrawTest, DrawsWithoutAPipelineAreSkippedAndCountNothing)
{
    device->SetRenderTargets(Targets());
    // No layout for the stream the vertex function reads: the pipeline cannot be made.
    VertexChannelsInfo none{};
    // This layout supplies a normal but no vertex channel, so attribute 0 of vmain has no source.
    none.channels[kShaderChannelNormal] = {0, 0, kVertexFormatFloat, 3};
    VertexDeclaration* other = device->LookupVertexLayout(none);
    DrawRangeRecord range;
    range.indexCount = 6;
    int stride = 12;
    orvan::test::LogCapture log;
    // Three ways to end up without a pipeline follow: a layout lacking the channel, no layout at
    // all, and no vertex program. Each must return before a draw is encoded or counted.
    device->DrawGeometry(indices, 2, &vertices, &stride, 1, &range, 1, other);
    device->DrawGeometry(indices, 2, &vertices, &stride, 1, &range, 1, nullptr);
    Bind(nullptr);
    Draw(6);
    EXPECT_EQ(device->GetFrameStats().drawCalls, 0);
    EXPECT_TRUE(Log("draw").empty());
    EXPECT_TRUE(HasPart(log.ConsoleText(), "Metal: Error creating pipeline state")) << log.ConsoleText();
}

TEST_F(MetalDrawTest, RasterAndDepthStencilStateIsSentOncePerChange)
{
    GfxRasterState biased;
    biased.depthBias = 1;
    biased.slopeScaledDepthBias = 2.0f;
    // The device-wide offset is added to the bias of the raster state and the sums are negated:
    // -(1 + 0.5) = -1.5 and -(2 + 0.25) = -2.25, as the log check below expects.
    device->SetDepthBiasOffset(0.5f, 0.25f);
    device->ApplyRasterState(device->MakeRasterStateObject(biased));
    GfxStencilState stencil;
    stencil.stencilFuncFront = kFuncDisabled;
    stencil.stencilFuncBack = kFuncAlways;
    device->ApplyStencilState(device->MakeStencilStateObject(stencil), 3);
    device->SetRenderTargets(Targets());
    host->ClearCommandLog();
    Draw(6);
    Draw(6);
    // The second draw changed nothing and must send nothing. Mirroring flips the winding, and the
    // expected counts show that bias, cull mode and stencil reference are sent again with it,
    // hence two lines of each for three draws.
    device->SetMirroredTransform(true);
    Draw(6);
    const std::vector<std::string> bias = Log("depth-bias");
    ASSERT_EQ(bias.size(), 2u);
    EXPECT_TRUE(HasPart(bias[0], "depth-bias -1.5 -2.25 0")) << bias[0];
    EXPECT_EQ(Log("cull 2").size(), 2u);
    const std::vector<std::string> winding = Log("winding");
    ASSERT_EQ(winding.size(), 2u);
    EXPECT_TRUE(HasPart(winding[0], "winding 0"));
    EXPECT_TRUE(HasPart(winding[1], "winding 1"));
    // The target has no depth texture: no depth-stencil state is set, the reference is.
    for (const std::string& line : Log("depth-stencil"))
        EXPECT_FALSE(HasPart(line, " on E")) << line;
    EXPECT_EQ(Log("stencil-ref 3").size(), 2u);
    // Three draws with the same depth and stencil setup must share one cached object.
    EXPECT_EQ(device->DepthStencilStateCount(), 1u);
}

TEST_F(MetalDrawTest, ProceduralDrawsNeedNoStreams)
{
    auto generated = std::make_unique<GpuProgramMetal>(device->MakeProgramContext());
    ASSERT_TRUE(generated->InitFromSource(1, kDrawSource, "generated"));
    Bind(generated.get());
    device->SetRenderTargets(Targets());
    // The instance count of 0 is drawn as one instance, as the log line below confirms.
    device->DrawWithoutVertices(kPrimitiveTriangleStrip, 4, 0);
    device->DrawIndexedWithoutVertices(kPrimitiveTriangles, indices, 6, 2, 3);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    const std::vector<std::string> draws = Log("draw");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(HasPart(draws[0], "draw triangle-strip start 0 count 4 instances 1")) << draws[0];
    EXPECT_TRUE(HasPart(draws[1], "count 6 type 16")) << draws[1];
    EXPECT_TRUE(HasPart(draws[1], "instances 2")) << draws[1];
    // The strip of 4 vertices gives 2 triangles; 6 indices give 2 more for each of the 2
    // instances.
    EXPECT_EQ(device->GetFrameStats().triangles, 2 + 2 * 2);
    // The local program is destroyed when the test returns, so the member program takes its place
    // first.
    Bind(vertex.get());
}

// The constant buffer takes vertex buffer index 0, so the stream has to move up to index 1, both
// in the binding and in the pipeline's vertex layout.
TEST_F(MetalDrawTest, ConstantBuffersAreBoundAtTheirIndicesAndStreamsAfterThem)
{
    ProgramParameterSet parameters;
    ProgramConstantBufferInfo globals;
    globals.name = 7;
    globals.size = 64;
    globals.bindPoint = 0;
    parameters.constantBuffers.push_back(globals);
    Bind(vertex.get(), &parameters);
    MetalConstantBufferState& constants = device->GetConstantBuffers();
    // The entry is looked up after Bind, which hands the device the parameter set that describes
    // this buffer.
    const int entry = constants.FindEntry(globals.Identity());
    ASSERT_GE(entry, 0);
    const float tint[4] = {1, 0.5f, 0.25f, 1};
    EXPECT_TRUE(constants.WriteEntry(entry, 0, tint, sizeof(tint)));
    device->SetRenderTargets(Targets());
    host->ClearCommandLog();
    Draw(6);
    Draw(6);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    const std::vector<std::string> bindings = Log("vertex buffer");
    // Two draws but two lines: one for the constants and one for the stream. The second draw finds
    // its constants unchanged and binds nothing.
    ASSERT_EQ(bindings.size(), 2u);
    // The slot is read after both draws, so the offset below matches the first binding only if the
    // second draw did not move the write position.
    const auto& slot = constants.GetSlot(0);
    EXPECT_TRUE(HasPart(bindings[0], "vertex buffer 0 B" + std::to_string(slot.buffer->Id()) + "+" +
                                         std::to_string(slot.blockOffset + slot.writePosition)))
        << bindings[0];
    EXPECT_TRUE(HasPart(bindings[1], "vertex buffer 1 B")) << bindings[1];
    EXPECT_EQ(Log("draw-indexed").size(), 2u);
    // The pipeline reads the stream from buffer 1.
    EXPECT_TRUE(HasPart(Log("pipeline P").front(), " b1 l1 stride 12")) << Log("pipeline P").front();
    // The parameter set is a local too, so it is unbound before it goes away.
    Bind(vertex.get());
}
}

namespace
{
TEST_F(MetalDrawTest, ReadPixelsGiveTheLoadActionsClearColourAndRowsBottomUp)
{
    device->SetRenderTargets(Targets());
    device->ClearTargets(kGfxClearColor, ColorRGBAf{0, 1, 0, 1}, 1.0f, 0);
    // The filler differs from both 0 and 255, so a byte that the read skips makes the comparison
    // fail.
    std::vector<uint8_t> pixels(4 * 4 * 2, 0xAA);
    ImageReference image{4, 4, 2, 16, pixels.data()};
    // Nothing was submitted after the clear, so the read itself has to get the pending pass
    // executed before it copies. It takes 4x2 pixels starting at (2, 1).
    EXPECT_TRUE(device->ReadPixelsIntoImage(image, 2, 1, 4, 2, 0, 0));
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}), (std::vector<int>{0, 255, 0, 255})) << i;
    // The pass that follows keeps what was there.
    EXPECT_EQ(device->GetCommandState().targets.colorLoadAction[0], 0);

    // Texture rows hold their row number: the image's first row is the texture's last.
    const MetalSurfaceTextures* textures = device->GetSurfaces().Find(&color);
    // A row is 16 * 4 = 64 bytes, so dividing the byte index by 64 gives the row number, 0 to 7.
    std::vector<uint8_t> rows(16 * 8 * 4);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(i / (16 * 4));
    ASSERT_TRUE(textures->texture->ReplaceRegion(0, 0, 16, 8, rows.data(), 16 * 4));
    std::vector<uint8_t> whole(16 * 8 * 4);
    ImageReference all{4, 16, 8, 64, whole.data()};
    EXPECT_TRUE(device->ReadPixelsIntoImage(all, 0, 0, 16, 8, 0, 0));
    // The first image row holds 7 and the last holds 0, which proves the vertical flip.
    EXPECT_EQ(whole.front(), 7);
    EXPECT_EQ(whole.back(), 0);

    orvan::test::LogCapture log;
    // Starting at x = 10, a width of 8 ends at 18, past the 16 texels of the target. The call has
    // to refuse and log instead of clipping.
    EXPECT_FALSE(device->ReadPixelsIntoImage(all, 10, 0, 8, 8, 0, 0));
    EXPECT_TRUE(log.HasMessage("Reading pixels out of bounds of the current active render texture"));
}

TEST_F(MetalDrawTest, AGrabOfTheSameFormatIsABlitOfTheRegion)
{
    // The copy takes over the description only as a starting point: the size is changed and a
    // storage of its own is created, which the test must destroy itself because TearDown handles
    // just the member surface.
    RenderSurfaceBase grabbed = color;
    grabbed.width = grabbed.scaledWidth = 4;
    grabbed.height = grabbed.scaledHeight = 4;
    ASSERT_TRUE(device->CreateColorSurfaceStorage(&grabbed, GetGraphicsFormatForRenderTextureFormat(7, false)));
    device->SetRenderTargets(Targets());
    device->ClearTargets(kGfxClearColor, ColorRGBAf{0, 0, 1, 1}, 1.0f, 0);
    host->ClearCommandLog();
    device->CopyFramebufferToSurface(&grabbed, nullptr, 2, 2, 4, 4);
    const std::vector<std::string> copies = Log("copy T");
    // Equal formats allow a blit copy, so the 4x4 region has to appear as one copy command.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(HasPart(copies[0], "slice 0 level 0 4x4x1")) << copies[0];
    device->SubmitPendingWork();
    host->WaitUntilIdle();
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->GetSurfaces().Find(&grabbed)->texture->GetBytes(pixel, 4, 0, 0, 1, 1));
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::vector<int>{0, 0, 255, 255}));
    device->DestroySurfaceStorage(&grabbed);
}
}

namespace
{
TEST(MetalFinalBlitRectTest, KeepingTheAspectCentresTheSource)
{
    struct Case
    {
        int32_t sw, sh, tw, th;
        bool keep;
        RectInt expected;
    };
    // With the aspect kept, 1024x768 is scaled to the full height: 1080 * 1024 / 768 = 1440 wide,
    // leaving (1920 - 1440) / 2 = 240 on the left. The portrait case rounds down twice, 607.5 to
    // 607 and 656.5 to 656. The wide case is limited by its width and centred vertically. A source
    // without width must give an empty rectangle and not divide by zero, and without the flag the
    // whole target is used.
    const Case cases[] = {
        {1024, 768, 1920, 1080, true, {240, 0, 1440, 1080}},
        {1920, 1080, 1920, 1080, true, {0, 0, 1920, 1080}},
        {1080, 1920, 1920, 1080, true, {656, 0, 607, 1080}},
        {1920, 540, 1920, 1080, true, {0, 270, 1920, 540}},
        {0, 768, 1920, 1080, true, {0, 0, 0, 0}},
        {1024, 768, 1920, 1080, false, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases)
    {
        const RectInt r = FinalBlitRect(c.sw, c.sh, c.tw, c.th, c.keep);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
                  (std::vector<int>{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
            << c.sw << "x" << c.sh;
    }
}

TEST_F(MetalDrawTest, TheFinalBlitClearsWhatTheSourceDoesNotCoverAndDrawsTheQuad)
{
    auto target = host->NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, 192, 108));
    auto wide = host->NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatRGBA8Unorm, 1024, 768));
    auto same = host->NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatRGBA8Unorm, 192, 108));
    FinalBlitState state;
    // The state remembers the target it was last prepared for. Preparing for another texture of
    // the same pixel format and back again must reuse the pipeline, and it leaves target as the
    // destination of the blits below.
    ASSERT_TRUE(PrepareFinalBlit(state, *device, target));
    auto second = host->NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, 64, 64));
    ASSERT_TRUE(PrepareFinalBlit(state, *device, second));
    ASSERT_TRUE(PrepareFinalBlit(state, *device, target));
    EXPECT_EQ(Log("\"Final Blit\"").size(), 1u);  // one pipeline for one pixel format
    host->ClearCommandLog();
    FinalBlit(state, *device, wide, 0, 0, true);
    device->SubmitPendingWork();
    host->WaitUntilIdle();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    std::vector<std::string> passes = Log("render encoder");
    ASSERT_EQ(passes.size(), 1u);
    // Load 2 is a clear and store 1 a store. The clear is needed here because the picture leaves
    // bars at both sides.
    EXPECT_TRUE(HasPart(passes[0], "color0 T" + std::to_string(target->Id()) + " load 2 store 1 clear 0 0 0 1")) << passes[0];
    // 1024x768 into 192x108 keeps the aspect: 144x108 at (24, 0).
    EXPECT_EQ(Log("viewport").size(), 1u);
    EXPECT_TRUE(HasPart(Log("viewport")[0], "viewport 24 0 144 108 0 1")) << Log("viewport")[0];
    EXPECT_EQ(Log("draw-indexed triangle count 6 type 16").size(), 1u);
    EXPECT_EQ(Log("fragment texture 0 T" + std::to_string(wide->Id())).size(), 1u);
    // The clear was executed: opaque black.
    uint8_t pixel[4] = {};
    // The pixel at (0, 0) lies in the left bar, outside the viewport that starts at x = 24, so it
    // shows the clear and not the quad.
    ASSERT_TRUE(target->GetBytes(pixel, 4, 0, 0, 1, 1));
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::vector<int>{0, 0, 0, 255}));

    // A source that covers the target does not clear it.
    host->ClearCommandLog();
    // The source has the target's size and covers it completely, so the old contents do not
    // matter: load 0 is Metal's don't-care action, and no viewport is set.
    FinalBlit(state, *device, same, 0, 0, true);
    ASSERT_EQ(Log("render encoder").size(), 1u);
    EXPECT_TRUE(HasPart(Log("render encoder")[0], " load 0 store 1")) << Log("render encoder")[0];
    EXPECT_TRUE(Log("viewport").empty());
    // Another pixel format builds another pipeline.
    auto hdr = host->NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatRGBA16Float, 32, 32));
    ASSERT_TRUE(PrepareFinalBlit(state, *device, hdr));
    // The log was last cleared before the second blit, so this one line belongs to the new format
    // alone.
    EXPECT_EQ(Log("\"Final Blit\"").size(), 1u);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
}
}

namespace
{
// One argument buffer is read at offset 16 in three ways: by the GPU, on the CPU for a plain draw
// and on the CPU for an indexed draw. Two requests that cannot be met follow, and they must add no
// draw.
TEST_F(MetalDrawTest, IndirectDrawsReadTheirArgumentsOnTheGpuOrHereAndStayInsideTheirBuffer)
{
    auto generated = std::make_unique<GpuProgramMetal>(device->MakeProgramContext());
    ASSERT_TRUE(generated->InitFromSource(1, kDrawSource, "generated"));
    Bind(generated.get());
    GfxBufferDesc desc;
    desc.size = 48;
    desc.target = 0x100;
    // The indirect draws name the buffer by this id and not by its pointer.
    desc.bufferID = 77;
    GfxBuffer* arguments = device->AllocateGpuBuffer(desc);
    // Offset 16 is the fifth word, so the arguments are count 6, instance count 2 and start 3. The
    // zeros in front would give an empty draw if the offset were ignored.
    const uint32_t words[12] = {0, 0, 0, 0, 6, 2, 3, 0, 0, 0, 0, 0};
    device->FillNewGpuBuffer(arguments, words, 0);
    device->SetRenderTargets(Targets());
    host->ClearCommandLog();

    // This is a reference to the global capabilities, so the test changes what the device sees.
    // The old value is saved and put back before the assertions, because a failing ASSERT returns
    // early and would leave the changed flag to later tests.
    GraphicsCapsMetal& caps = GetGraphicsCaps().metal;
    const bool gpuIndirect = caps.hasGpuIndirectArguments;
    caps.hasGpuIndirectArguments = true;
    device->DrawWithoutVerticesIndirect(kPrimitiveTriangles, 77, 16);
    caps.hasGpuIndirectArguments = false;
    device->DrawWithoutVerticesIndirect(kPrimitiveTriangles, 77, 16);
    device->DrawIndexedWithoutVerticesIndirect(kPrimitiveTriangles, indices, 77, 16);
    orvan::test::LogCapture log;
    // The four words would end at 40 + 16 = 56, beyond the 48 bytes.
    device->DrawWithoutVerticesIndirect(kPrimitiveTriangles, 77, 40);  // 16 bytes from 40 run past 48
    device->DrawWithoutVerticesIndirect(kPrimitiveTriangles, 78, 0);   // no such buffer
    caps.hasGpuIndirectArguments = gpuIndirect;
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    const std::vector<std::string> draws = Log("draw");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_TRUE(HasPart(draws[0], "draw-indirect triangle B")) << draws[0];
    EXPECT_TRUE(HasPart(draws[1], "draw triangle start 3 count 6 instances 2")) << draws[1];
    EXPECT_TRUE(HasPart(draws[2], "draw-indexed triangle count 6 type 16")) << draws[2];
    EXPECT_TRUE(HasPart(draws[2], "instances 2")) << draws[2];
    EXPECT_NE(log.ConsoleText().find("Metal: indirect draw arguments at 40 are outside their 48-byte buffer, the draw is skipped"),
              std::string::npos)
        << log.ConsoleText();
    // Released after the submission, since the GPU-side draw refers to this buffer.
    device->ReleaseGpuBuffer(arguments);
    Bind(vertex.get());
}
}

namespace
{
TEST_F(MetalDrawTest, ADiscardedTargetEndsItsPassWithoutStoringAndResolvesAreCopies)
{
    device->SetRenderTargets(Targets());
    device->ClearTargets(kGfxClearColor, ColorRGBAf{1, 1, 1, 1}, 1.0f, 0);
    RenderSurfaceBase* discarded = &color;
    // The pass is still open here, so the discard can still decide how it ends. It also sets the
    // surface's own load action to 2, so that its old contents are not asked for later.
    device->DiscardSurfaceContents(&discarded);
    EXPECT_EQ(color.loadAction, 2);
    device->SubmitPendingWork();
    EXPECT_EQ(Log("color0 store 0 on E").size(), 1u);  // decided at the pass end: don't care

    // Copies the description and then gives the copy its own texture, so that source and
    // destination differ.
    RenderSurfaceBase copy = color;
    ASSERT_TRUE(device->CreateColorSurfaceStorage(&copy, GetGraphicsFormatForRenderTextureFormat(7, false)));
    host->ClearCommandLog();
    // Both surfaces have one sample, so there is nothing to average and the resolve becomes a copy
    // of the full 16x8 area.
    device->ResolveColorTarget(&color, &copy);
    EXPECT_EQ(Log("copy T").size(), 1u);
    EXPECT_TRUE(HasPart(Log("copy T")[0], "16x8x1")) << Log("copy T")[0];
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    device->DestroySurfaceStorage(&copy);
}
}

namespace
{
TEST_F(MetalDrawTest, BuiltInMatricesAreWrittenWhereTheProgramReadsThem)
{
    ProgramParameterSet parameters;
    ProgramConstantBufferInfo globals;
    globals.name = 7;
    // Room for two 4x4 float matrices of 64 bytes. The index fields below are byte offsets into
    // this buffer, 0 and 64.
    globals.size = 128;
    globals.bindPoint = 0;
    parameters.constantBuffers.push_back(globals);
    parameters.builtinMatrices[0].index = 0;  // object to world
    parameters.builtinMatrices[0].constantBuffer = globals.Identity();
    parameters.builtinMatrices[5].index = 64;  // view-projection
    parameters.builtinMatrices[5].constantBuffer = globals.Identity();
    Bind(vertex.get(), &parameters);
    Matrix4x4f world;
    world.SetIdentity();
    // Element 12 is the x translation, 12 * 4 = 48 bytes into the matrix. A value other than the
    // identity's makes a missing write visible.
    world.GetPtr()[12] = 3.0f;
    device->LoadWorldMatrix(world);
    device->SetRenderTargets(Targets());
    // Loading the world matrix is not enough; the draw is the point by which both matrices have to
    // be in the buffer.
    Draw(6);
    MetalConstantBufferState& constants = device->GetConstantBuffers();
    const uint8_t* bytes = constants.EntryBytes(constants.FindEntry(globals.Identity()));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, world.GetPtr(), 64), 0);
    EXPECT_EQ(std::memcmp(bytes + 64, device->GetBuiltinParams().matrices[BuiltinShaderParams::kMatrixViewProjection].GetPtr(), 64), 0);
    // A moved object: its world matrix goes into the next draw's layout.
    world.GetPtr()[12] = 5.0f;
    device->LoadWorldMatrix(world);
    Draw(6);
    // The address is fetched again after the second draw instead of reusing the one from before
    // it.
    bytes = constants.EntryBytes(constants.FindEntry(globals.Identity()));
    float x = 0;
    std::memcpy(&x, bytes + 48, 4);
    EXPECT_EQ(x, 5.0f);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    Bind(vertex.get());
}
}

namespace
{
// A clear inside an open pass is a quad of the built-in clear programs: its pipeline writes colour
// only when colour is cleared, and afterwards the states, programs and matrices of the draw before
// are current again, so the next draw uses its own pipeline.
TEST_F(MetalDrawTest, AClearInsideAnOpenPassDrawsTheClearQuadAndRestoresEveryState)
{
    // A blend state unlike the default makes it visible if the clear leaves its own state behind.
    GfxBlendState additive;
    additive.renderTarget[0].dstBlend = kBlendOne;
    DeviceBlendState* blend = device->MakeBlendStateObject(additive);
    DeviceDepthState* depth = device->MakeDepthStateObject(GfxDepthState{});
    DeviceStencilState* stencil = device->MakeStencilStateObject(GfxStencilState{});
    device->ApplyBlendState(blend);
    device->ApplyDepthState(depth);
    device->ApplyStencilState(stencil, 3);
    Matrix4x4f world;
    world.SetIdentity();
    world.GetPtr()[12] = 3.0f;
    device->LoadWorldMatrix(world);
    device->SetRenderTargets(Targets());
    // This draw opens the pass. Without it the clears below could become load actions and no quad
    // would be drawn.
    Draw(6);
    // Saved before the log is cleared, because the last line is the pipeline that must come back
    // after the clears.
    const std::vector<std::string> before = Log("pipeline P");
    ASSERT_FALSE(before.empty());
    host->ClearCommandLog();

    struct Case
    {
        uint32_t flags;
        bool writesColour;
    };
    // Flags 7 include colour and flags 2 do not, so the second clear must run with colour writes
    // masked off.
    for (const Case test : {Case{7, true}, Case{2, false}})
    {
        orvan::test::LogCapture log;
        // The clear uses stencil reference 9, while the state checked afterwards must still have
        // the 3 applied earlier. The console has to stay empty as well, so the clear programs must
        // build without a message.
        device->ClearTargets(test.flags, ColorRGBAf{1, 0, 0, 1}, 0.5f, 9);
        EXPECT_EQ(log.ConsoleText(), "");
        const MetalCommandState& state = device->GetCommandState();
        EXPECT_EQ(state.blendState, blend);
        EXPECT_EQ(state.depthState, depth);
        EXPECT_EQ(state.stencilState, stencil);
        EXPECT_EQ(state.stencilRef, 3);
        EXPECT_EQ(state.rasterState, raster);
        EXPECT_EQ(std::memcmp(device->QueryWorldMatrix().GetPtr(), world.GetPtr(), 64), 0);
        EXPECT_TRUE(device->IsProgramStageBound(1));
    }
    Draw(6);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();
    // One pipeline per colour mask, each from the clear functions and drawn once as a quad.
    const std::vector<std::string> made = Log("pipeline P");
    std::vector<std::string> clears;
    for (const std::string& line : made)
        if (HasPart(line, "\"Hidden/InternalClearMetal\""))
            clears.push_back(line);
    // The lines come in the order of the clears: the first has no mask entry because it writes all
    // channels, the second has mask 0.
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_FALSE(HasPart(clears[0], " mask ")) << clears[0];
    EXPECT_TRUE(HasPart(clears[1], " mask 0 ")) << clears[1];
    // Two clear quads and the final draw, with 6 indices each.
    EXPECT_EQ(Log("draw-indexed triangle count 6").size(), 3u);
    // The draw after the clears sets its own pipeline again.
    const std::string own = before.back().substr(0, before.back().find(" on E"));
    EXPECT_EQ(made.back().substr(0, made.back().find(" on E")), own);
}
}

namespace
{
// Tessellation needs two functions: the kernel that runs ahead of the render pass, and the vertex
// function that is then called per patch of three control points.
constexpr const char* kPatchSource =
    "struct ControlPoint { float4 position [[attribute(0)]]; };\n"
    "struct PatchIn { patch_control_point<ControlPoint> points; };\n"
    "[[patch(triangle, 3)]] vertex float4 tmain(PatchIn in [[stage_in]]) { return float4(0); }\n"
    "kernel void patchKernel(device float* out [[buffer(0)]]) { }\n";

// 12 indices of 3-point patches, 2 instances, 10 patches per threadgroup: the
// pre-pass reads the stream through a stage-input layout and dispatches (1, 2, 1) groups of 30
// threads, and the patches are drawn as 8 of instance count 1.
TEST_F(MetalDrawTest, TessellatedDrawsRunThePatchKernelThenDrawThePatches)
{
    auto patches = std::make_unique<GpuProgramMetal>(device->MakeProgramContext());
    ASSERT_TRUE(patches->InitFromSource(1, kPatchSource, "tmain"));
    GpuProgramInputBindings bindings;
    bindings.channels[kShaderChannelVertex] = 0;
    patches->SetInputBindings(bindings);
    ASSERT_TRUE(patches->IsTessellated());
    EXPECT_EQ(patches->GetHeader().patchesPerThreadgroup, 10u);
    Bind(patches.get());
    device->SetRenderTargets(Targets());
    host->ClearCommandLog();
    // 12 indices are 4 patches per instance. With 10 patches to a threadgroup that rounds up to 1
    // group, times 2 instances gives the 1x2x1 dispatch, and a group has 10 * 3 = 30 threads.
    Draw(12, 0, kPrimitiveTriangles, 2);
    device->SubmitPendingWork();
    EXPECT_TRUE(host->ValidationErrors().empty()) << host->ValidationErrors().front();

    const std::vector<std::string> pipelines = Log("compute-pipeline C");
    ASSERT_GE(pipelines.size(), 1u);
    EXPECT_TRUE(HasPart(pipelines[0], " stage-in a0 ")) << pipelines[0];
    EXPECT_TRUE(HasPart(pipelines[0], " step 2 rate 1 index 16 at ")) << pipelines[0];
    const std::vector<std::string> regions = Log("stage-in-region");
    ASSERT_EQ(regions.size(), 1u);
    // The region spans control points in x and instances in y, 12x2.
    EXPECT_TRUE(HasPart(regions[0], "stage-in-region 0,0,0 size 12x2x1")) << regions[0];
    const std::vector<std::string> dispatches = Log("dispatch ");
    ASSERT_EQ(dispatches.size(), 1u);
    EXPECT_TRUE(HasPart(dispatches[0], "dispatch 1x2x1 threads 30x1x1")) << dispatches[0];
    const std::vector<std::string> draws = Log("draw-patches");
    ASSERT_EQ(draws.size(), 1u);
    // The instances are folded into the patch count, 4 * 2 = 8, so the draw itself has one
    // instance.
    EXPECT_TRUE(HasPart(draws[0], "draw-patches 3 start 0 count 8 instances 1 base 0")) << draws[0];
    EXPECT_EQ(Log("tessellation-factor-scale 1").size(), 1u);
    // The member program is bound before the patch program is destroyed on the next line.
    Bind(vertex.get());
    patches.reset();
}
}

namespace
{
using MetalDeviceLifetimeTest = orvan::test::MetalDeviceTest;

// The geometry the calling thread keeps for immediate-mode draws lives in the device's scratch
// memory, so it goes with the device: an in-pass clear on the next device draws from its own.
TEST_F(MetalDeviceLifetimeTest, ImmediateGeometryGoesWithItsDevice)
{
    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
        {
            // The second round needs a new device in the same thread. The member pointer is
            // replaced, so TearDown destroys the new device and not the old one.
            device->~GfxDeviceMetal();
            ORVAN_FREE(kMemGfxDevice, device);
            orvan::test::LogCapture log;
            device = static_cast<GfxDeviceMetal*>(CreateMetalDevice());
            ASSERT_NE(device, nullptr);
        }
        host->ClearCommandLog();
        // The first clear opens a pass and costs no draw; the second falls inside that pass and
        // has to draw a quad. That is why one indexed draw is expected per round.
        device->ClearTargets(1, ColorRGBAf{0, 0, 0, 1}, 1.0f, 0);
        device->ClearTargets(1, ColorRGBAf{1, 0, 0, 1}, 1.0f, 0);
        device->SubmitPendingWork();
        EXPECT_EQ(Log("draw-indexed triangle count 6").size(), 1u) << round;
    }
}
}

namespace
{
// Three batches: the first draws two records with the first pass entry, the second moves to the
// next entry and binds its own constants, the third moves to an entry without a layout and is
// passed over. Each batch's 16 data bytes are bound at vertex buffer 3, 64 bytes apart.
TEST_F(MetalDrawTest, BatchesDrawTheirRecordsWithTheirPassEntryAndTheirSliceOfTheData)
{
    device->SetRenderTargets(Targets());
    const auto count = [](uint32_t indexCount) {
        DrawRangeRecord range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = indexCount;
        range.vertexCount = 4;
        return range;
    };
    // Each record has its own index count, so the log tells which ones were drawn. The 12 belongs
    // to the last batch and must not appear.
    const DrawRangeRecord draws[4] = {count(3), count(6), count(9), count(12)};
    MetalDrawBatchPass passes[3] = {};
    // Only two of the three entries are filled; the last stays zeroed, and its null declaration is
    // what makes the third batch get skipped.
    for (int p = 0; p < 2; ++p)
    {
        passes[p].indexBuffer = indices;
        passes[p].streamCount = 1;
        passes[p].streams[0] = {vertices, 12, 0};
        passes[p].declaration = declaration;
    }
    GfxTextureBinding textures[2] = {};
    textures[0].bindIndex = 0;
    textures[1].bindIndex = 1;
    uint8_t data[48];
    for (int i = 0; i < 48; ++i)
        data[i] = static_cast<uint8_t>(i);
    MetalBatchConstantBuffer own;
    own.size = 64;
    // The block comes from the device's scratch buffer with 64-byte alignment, ahead of the batch
    // data. The offset check further down relies on that order.
    ASSERT_NE(device->GetScratchBuffer().Allocate(64, &own.block, 64), nullptr);

    auto* headers = static_cast<MetalDrawBatchHeader*>(ORVAN_MALLOC(kMemGfxDevice, 3 * sizeof(MetalDrawBatchHeader)));
    // The batches take 2, 1 and 1 records in turn. The next-pass flag moves on to the following
    // entry, so batch 1 uses entry 1 and batch 2 the empty entry 2.
    headers[0] = {nullptr, kMetalBatchMirrored, 2, 1, 0, 0, {}};
    headers[1] = {&own, kMetalBatchNextPass | kMetalBatchHasOwnConstants, 1, 0, 0, 1, {}};
    headers[2] = {nullptr, kMetalBatchNextPass, 1, 0, 0, 0, {}};
    MetalDrawBatchList list{};
    list.headerCount = 3;
    list.headers = headers;
    list.draws = draws;
    list.textures = textures;
    list.passes = passes;
    list.data = data;
    // Each batch reads 16 bytes, but the slices are placed 64 bytes apart once they are in the
    // scratch buffer.
    list.dataSize = 16;
    list.readSize = 16;
    // The 3 shifted by 4 ends up as vertex buffer 3, and the 5 shifted by 8 in the next mask as
    // fragment buffer 5, as the log checks below show.
    list.dataBindMask = (1u << 25) | (3u << 4);
    list.headerBindMask = (1u << 26) | (5u << 8);
    DrawInstancedRecord record;
    // The list travels as raw bytes in the record. Its pointers still lead to the local arrays, so
    // these have to live until the call has returned.
    std::memcpy(record.words, &list, sizeof(list));
    host->ClearCommandLog();
    const int32_t drawsBefore = device->GetFrameStats().drawCalls;
    device->DrawInstancedWithConstantData(record);

    const std::vector<std::string> drawn = Log("draw-indexed");
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(HasPart(drawn[0], "count 3 ")) << drawn[0];
    EXPECT_TRUE(HasPart(drawn[1], "count 6 ")) << drawn[1];
    EXPECT_TRUE(HasPart(drawn[2], "count 9 ")) << drawn[2];
    EXPECT_EQ(device->GetFrameStats().drawCalls - drawsBefore, 3);
    // Batch 0's slice, then batch 1's 64 bytes further on, at vertex buffer 3; batch 1's own
    // buffer at fragment buffer 5.
    const std::vector<std::string> slices = Log("vertex buffers 0..3 ");
    const std::vector<std::string> owns = Log("fragment buffer 5 ");
    // The data block follows the batch's own buffer in the same scratch chunk.
    const uint32_t dataBlock = own.block.offset + 64;
    // The first batch binds vertex buffers 0 to 3 with one command; the second finds the same
    // buffer at index 3 and merely moves its offset by 64.
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_TRUE(HasPart(Log("vertex buffers 0..3 ")[0], "+" + std::to_string(dataBlock) + " on")) << Log("vertex buffers 0..3 ")[0];
    EXPECT_EQ(Log("vertex buffer-offset 3 +" + std::to_string(dataBlock + 64) + " ").size(), 1u);
    ASSERT_EQ(owns.size(), 1u);
    EXPECT_TRUE(HasPart(owns[0], "+" + std::to_string(own.block.offset) + " on")) << owns[0];
    // Data byte i has the value i, so the two slices must hold 0 to 15 and 16 to 31. Swapped or
    // repeated slices would fail.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(own.block.contents + dataBlock + 64 * i, data + 16 * i, 16), 0) << i;
    // Only the first batch is mirrored.
    const std::vector<std::string> windings = Log("winding ");
    // One line for the mirrored batch and one for the return to normal; the skipped third batch
    // adds none.
    ASSERT_EQ(windings.size(), 2u);
    EXPECT_NE(windings[0], windings[1]);
}
}
