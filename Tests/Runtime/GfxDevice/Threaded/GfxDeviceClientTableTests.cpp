// One table of device calls over the command stream's rows, run on the recording device directly,
// through the client inline (mode 1) and through the client and its worker (mode 2) with a small
// and the full ring: the device must see the same calls with the same arguments every time.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/DrawInstancedRecord.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/GfxPluginBlit.h"
#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GpuSkinning.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/SparseTextureDescs.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
// Runs one fixed list of device calls several ways and compares the logs entry by entry. Rows
// builds the list, TableData holds the memory the calls point at, and Run makes a device, plays
// the rows in order, waits, and returns the log without buffer creations, which it counts
// separately. The test takes the direct run as its baseline. Rows share texture ids and open
// frames, so their order matters, and data that a command only points at must live until Finish,
// while a row's locals are gone when the row returns.
std::vector<uint8_t> TablePattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // The step of 13 alone would repeat every 256 bytes, so the shift adds one for each 1024 bytes
    // and a block moved by 1024 shows. With seed 1, byte 0 is 1 and byte 1024 is 1 + 13312 + 1,
    // which is 2 in eight bits.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 10));
    return bytes;
}

// Sixteen rising values, 1 to 16 for a base of 1, so a lost or swapped element changes the result.
Matrix4x4f SampleMatrix(float base)
{
    Matrix4x4f m;
    float* values = reinterpret_cast<float*>(&m);
    for (int i = 0; i < 16; ++i)
        values[i] = base + static_cast<float>(i);
    return m;
}

// The weights start at byte 12, right behind the three floats of channel 0.
VertexChannelsInfo SkinLayout()
{
    VertexChannelsInfo layout{};
    layout.channels[0].dimension = 3;
    layout.channels[kGpuSkinningBoneWeightChannel].offset = 12;
    layout.channels[kGpuSkinningBoneWeightChannel].dimension = 4;
    return layout;
}

RenderSurfaceBase ProxyRecord()
{
    RenderSurfaceBase record{};
    record.width = 77;
    return record;
}

// Each item's vertices and indices are filled with a byte that names the item and the part.
void FillGeometryItem(void* data, uint32_t index)
{
    // The job gets the whole item array and picks its own by index. Item 0 writes 64 vertex bytes
    // of 0x10 and 12 index bytes of 0x20; item 1 writes 32 bytes of 0x11 and 6 of 0x21. A part
    // without output memory is skipped.
    const GeometryJobItem& item = static_cast<const GeometryJobItem*>(data)[index];
    if (item.vertexOutput != nullptr)
        std::memset(item.vertexOutput, int(0x10 + index), size_t(item.vertexCount * item.vertexStride));
    if (item.indexOutput != nullptr)
        std::memset(item.indexOutput, int(0x20 + index), size_t(item.indexCount * item.indexStride));
}

// For jobs with a single buffer. The address and the size both come from the job data, so they
// must be filled in before the job runs.
void FillFirstMapping(void* data)
{
    auto* job = static_cast<BufferWriteJobData*>(data);
    if (job->mapped[0] != nullptr)
        std::memset(job->mapped[0], 0x31, job->mappedSize[0]);
}

// Mapping 0 gets 0x41 and mapping 1 gets 0x42, so exchanged mappings would show; a mapping that is
// null is skipped.
void FillBothMappings(void* data)
{
    auto* job = static_cast<BufferWriteJobData*>(data);
    for (int b = 0; b < 2; ++b)
    {
        if (job->mapped[b] != nullptr)
            std::memset(job->mapped[b], 0x41 + b, job->mappedSize[b]);
    }
}

// Does nothing; the rows need only a function address to send.
void PluginCallback(void*) {}
void BlitCallback(int, void*) {}

// Run holds one of these from before the first row until after Finish, so commands still queued
// when a row returns can go on pointing into it.
struct TableData
{
    std::vector<uint8_t> small = TablePattern(300, 1);
    std::vector<uint8_t> medium = TablePattern(3000, 2);
    // 6 << 20 is 6,291,456 bytes, far more than the small ring's 4096 could hold at once.
    std::vector<uint8_t> large = TablePattern(6u << 20, 3);
    std::vector<uint8_t> bufferBytes = TablePattern(256, 4);
    // Eight pixels, the size of the 4 by 2 rectangle that the capture row asks for.
    uint32_t captured[4 * 2] = {};
    uint64_t timingValue = 0x1122334455667788ull;
    uint8_t imageBytes[16 * 4] = {};
    // The readback row reads these bytes as a ReadbackDesc, hence the alignment of 8.
    alignas(8) uint8_t readbackRequest[56] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A no-copy range list is read by the worker later: it must outlive the call.
    GfxBufferRange ranges[2] = {{0, 16, small.data()}, {32, 8, medium.data()}};
    // Objects that commands name are read by the worker later.
    VertexChannelsInfo skinLayout = SkinLayout();
    RenderSurfaceBase proxy = ProxyRecord();
    // Geometry jobs run later on job threads: their items and data live here.
    GeometryJobItem jobItems[2] = {{nullptr, nullptr, 4, 6, 16, 2}, {nullptr, nullptr, 2, 3, 16, 2}};
    // One entry per job, so jobs that run at the same time do not share their mappings.
    BufferWriteJobData writeJobData[3] = {};
    // The vertices and indices a batch mesh points at, as a mesh's own data would be.
    float batchVertices[8 * 3] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0};
    // Two quads over the eight vertices above: the first uses 0 to 3, the second 4 to 7.
    uint16_t batchQuads[2][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}};
};

using Row = std::function<void(GfxDevice&, TableData&)>;

// The description borrows the vector's memory, so the vector has to outlive the upload call.
TextureUploadDesc Upload(const std::vector<uint8_t>& data, uint32_t flags, TextureDimension dim = kTexDim2D, uint32_t depth = 1)
{
    TextureUploadDesc desc;
    desc.dimension = dim;
    desc.data = data.data();
    desc.dataSize = data.size();
    // Cube arrays count six faces per element: 3000 bytes at depth 2 give 3000 / 12 = 250. Other
    // shapes divide by the depth alone, so 300 bytes at depth 3 give 100, and a plain cube at
    // depth 1 keeps the full size.
    desc.sliceSize = data.size() / (dim == kTexDimCubeArray ? 6 * depth : depth);
    desc.width = 8;
    desc.height = 8;
    desc.depth = depth;
    desc.format = static_cast<GraphicsFormat>(4);
    desc.mipCount = 1;
    desc.flags = flags;
    return desc;
}

// Every run builds the same rows in the same order. Later rows rely on earlier ones, for example
// on texture 38 being made before its tiles are loaded.
std::vector<Row> Rows()
{
    std::vector<Row> rows;
    rows.push_back([](GfxDevice& d, TableData&) { d.ForgetCachedState(); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetFrameSlotCount(3); });
    rows.push_back([](GfxDevice& d, TableData&) { d.ClearTargets(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.5f, 9); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetInvertCulling(true); });
    rows.push_back([](GfxDevice& d, TableData&) { d.OverrideCullMode(2); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetFlipProjectionY(true); });
    rows.push_back([](GfxDevice& d, TableData&) { d.InvokeBackendHook(); });
    rows.push_back([](GfxDevice& d, TableData&) {
        GfxBlendState blend;
        GfxDepthState depth;
        GfxStencilState stencil;
        GfxRasterState raster;
        // The new handle goes straight into the apply call, so with a worker it may be used before
        // the real object exists.
        d.ApplyBlendState(d.MakeBlendStateObject(blend));
        d.ApplyDepthState(d.MakeDepthStateObject(depth));
        d.ApplyStencilState(d.MakeStencilStateObject(stencil), 5);
        d.ApplyRasterState(d.MakeRasterStateObject(raster));
    });
    rows.push_back([](GfxDevice& d, TableData&) { d.EnableSRGBOutput(true); });
    rows.push_back([](GfxDevice& d, TableData&) { d.LoadWorldMatrix(SampleMatrix(1)); });
    rows.push_back([](GfxDevice& d, TableData&) { d.LoadViewMatrix(SampleMatrix(2)); });
    rows.push_back([](GfxDevice& d, TableData&) { d.LoadProjectionMatrix(SampleMatrix(3)); });
    rows.push_back([](GfxDevice& d, TableData&) { d.RefreshViewProjection(); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetStereoMatrix(1, 1, SampleMatrix(4)); });
    rows.push_back([](GfxDevice& d, TableData&) { d.RefreshStereoViewProjection(1); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SelectStereoEye(1); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SaveStereoMatrices(); d.RestoreStereoMatrices(); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetMirroredTransform(true); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetViewportRect(RectInt{1, 2, 300, 400}); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetStereoEyeRect(0, RectInt{5, 6, 7, 8}); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetStereoEyeRects(RectInt{1, 1, 2, 2}, RectInt{3, 3, 4, 4}); });
    rows.push_back([](GfxDevice& d, TableData&) { d.EnableScissorRect(RectInt{9, 8, 7, 6}); d.DisableScissorTest(); });
    rows.push_back([](GfxDevice& d, TableData&) {
        // The bindings are local to the row, so the client must have taken their values before the
        // call returns.
        const GfxTextureBinding bindings[2] = {{0, 1, 0, 11}, {2, 3, 1, 12}};
        d.BindStageTextures(2, 2, bindings);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        void* const buffers[3] = {&t, &t.small, &t.medium};
        d.BindStageBuffers(1, 3, buffers);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        GfxSamplerDesc sampler;
        sampler.filter = 2;
        sampler.wrapU = 1;
        sampler.mipBias = 0.5f;
        d.ApplySamplerSettings(21, sampler);
    });
    rows.push_back([](GfxDevice& d, TableData&) { d.CompleteJobFences(0); d.TallyPassSetup(); });
    rows.push_back([](GfxDevice& d, TableData&) {
        int fence = 4;
        // No row schedules a job on fence 4, so this covers a wait with nothing to wait for.
        d.WaitGeometryJob(&fence);
        d.DropAsyncCommandArg(nullptr);
    });
    rows.push_back([](GfxDevice& d, TableData&) { d.ReleaseSharedMeshData(nullptr); d.ReleaseSharedTextureData(nullptr); });
    // The address is what gets passed, so the value lives in TableData and not in the row.
    rows.push_back([](GfxDevice& d, TableData& t) { d.RecordFrameTimingValue(&t.timingValue); });
    rows.push_back([](GfxDevice& d, TableData&) {
        RenderTargetSetup setup;
        // On the client routes these queries return the client's records, yet the logged setup
        // must equal that of the direct run.
        setup.color[0] = d.QueryBackBufferColor();
        setup.depth = d.QueryBackBufferDepth();
        setup.colorCount = 1;
        setup.mipLevel = 2;
        d.SetRenderTargets(setup);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        RenderSurfaceBase* back = d.QueryBackBufferColor();
        d.ResolveColorTarget(nullptr, nullptr);
        d.DiscardSurfaceContents(&back);
        d.DestroySurfaceStorage(nullptr);
    });
    // The handle needs more than 32 bits, so one cut to half its width would show.
    rows.push_back([](GfxDevice& d, TableData&) { d.AttachNativeTexture(5, reinterpret_cast<void*>(uintptr_t(0x123456789)), 9); d.DetachNativeTexture(5); });
    // The three 2D uploads carry 300, 3000 and 6,291,456 bytes, so the data is tried both below
    // and well above the small ring's size.
    rows.push_back([](GfxDevice& d, TableData& t) { d.LoadTexture2D(30, Upload(t.small, 0)); });
    rows.push_back([](GfxDevice& d, TableData& t) { d.LoadTexture2D(31, Upload(t.medium, 1)); });
    rows.push_back([](GfxDevice& d, TableData& t) { d.LoadTexture2D(32, Upload(t.large, 0)); });
    rows.push_back([](GfxDevice& d, TableData& t) {
        TextureRegionUploadDesc region;
        region.data = t.medium.data();
        region.dataSize = t.medium.size();
        region.mipLevel = 1;
        region.x = 2;
        region.y = 3;
        region.width = 4;
        region.height = 5;
        region.format = static_cast<GraphicsFormat>(4);
        d.LoadTexture2DRegion(33, region);
    });
    rows.push_back([](GfxDevice& d, TableData& t) { d.LoadTextureCube(34, Upload(t.medium, 0, kTexDimCUBE, 1)); });
    rows.push_back([](GfxDevice& d, TableData& t) { d.LoadTexture3D(35, Upload(t.small, 0, kTexDim3D, 3)); });
    rows.push_back([](GfxDevice& d, TableData& t) { d.LoadTexture2DArray(36, Upload(t.medium, 0, kTexDim2DArray, 3)); });
    rows.push_back([](GfxDevice& d, TableData& t) { d.LoadTextureCubeArray(37, Upload(t.medium, 0, kTexDimCubeArray, 2)); });
    rows.push_back([](GfxDevice& d, TableData&) {
        d.CopyWholeTexture(30, 31);
        // Neighbouring fields get different numbers in both copies, so exchanged arguments cannot
        // go unnoticed.
        TextureSliceCopyDesc slice{30, 1, 2, 31, 3, 4};
        d.CopyTextureSlice(slice);
        TextureRectCopyDesc rect{30, 1, 2, 3, 4, 5, 6, 31, 7, 8, 9, 10};
        d.CopyTextureRect(rect);
        // Textures 30 and 31 stay, since later rows bind and label them.
        d.ReleaseTexture(35);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        SparseTextureDesc sparse;
        sparse.width = 256;
        sparse.height = 128;
        sparse.format = static_cast<GraphicsFormat>(4);
        sparse.mipCount = 3;
        // This call returns a result, so with a worker the caller has to wait for the device's
        // answer, which is the same pair on every route.
        EXPECT_EQ(d.MakeSparseTexture(38, sparse), std::make_pair(64, 32));
    });
    rows.push_back([](GfxDevice& d, TableData&) { d.StartFrame(); });
    // The primitive opened here is ended by the next row, so the two rows must stay together.
    rows.push_back([](GfxDevice& d, TableData&) { d.ImmBegin(kPrimitiveTriangles, 3); d.ImmNormal(0, 0, 1); d.ImmColor(1, 0.5f, 0.25f, 1); });
    rows.push_back([](GfxDevice& d, TableData&) { d.ImmTexCoordAllUnits(0.5f, 0.25f, 0); d.ImmTexCoordUnit(1, 1, 2, 3); d.ImmVertex(1, 2, 3); d.ImmEnd(); });
    rows.push_back([](GfxDevice& d, TableData& t) {
        GfxBufferDesc desc;
        desc.size = t.bufferBytes.size();
        GfxBuffer* buffer = d.AllocateGpuBuffer(desc);
        d.FillNewGpuBuffer(buffer, t.bufferBytes.data(), 0);
        d.ReplaceGpuBufferData(buffer, t.small.data(), 1);
        d.LabelBuffer(buffer, "Quad indices");
        const DrawRangeRecord ranges[2] = {};
        GfxBuffer* const streams[2] = {buffer, buffer};
        const int strides[2] = {12, 20};
        d.DrawGeometry(buffer, 2, streams, strides, 2, ranges, 2, nullptr);
        d.DrawIndexedWithoutVertices(kPrimitiveTriangles, buffer, 6, 2, 1);
        // The release follows draws that name the buffer and may still be queued, so it has to
        // stay behind them in the stream.
        d.ReleaseGpuBuffer(buffer);
    });
    rows.push_back([](GfxDevice& d, TableData&) { d.DrawWithoutVertices(kPrimitiveTriangles, 3, 1); });
    rows.push_back([](GfxDevice& d, TableData& t) {
        EXPECT_TRUE(d.CaptureRectToRGBA(0, 0, 4, 2, t.captured));
        // Checked right after the call, so the pixels must be in the caller's memory on return;
        // element 5 carries its index in the low byte.
        EXPECT_EQ(t.captured[5], 0xFF000005u);
        ImageReference image;
        // Four pixels of 4 bytes make the row size of 16, and four rows fill the 64 bytes of
        // imageBytes.
        InitImageReference(image, 4, 4, 16, kTexFormatRGBA32, t.imageBytes);
        EXPECT_TRUE(d.ReadPixelsIntoImage(image, 1, 2, 3, 4, 0, 1));
        d.CopyFramebufferToSurface(nullptr, nullptr, 1, 2, 3, 4);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        d.ClearFrameCounters();
        d.StartFrameTiming();
        d.StopFrameTiming();
        d.StashFrameCounters();
        d.UnstashFrameCounters();
    });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetDepthBiasOffset(0.5f, -1.25f); d.EnableWireframe(true); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SendPluginEvent(42); d.RunPluginCallback(&PluginCallback, &d); });
    rows.push_back([](GfxDevice& d, TableData&) { d.BindWritableTexture(1, 30); d.BindWritableBuffer(2, 7); d.UnbindWritableResources(); });
    rows.push_back([](GfxDevice& d, TableData&) { d.DisposeGpuProgram(nullptr); });
    rows.push_back([](GfxDevice& d, TableData&) { d.SetStereoTarget(1); d.BindDefaultFramebuffer(); d.SwitchStereoMode(1); d.SetComputeDispatchFlag(3); });
    // The last call has no text at all, so a missing string has to pass through as well.
    rows.push_back([](GfxDevice& d, TableData&) { d.LabelTexture(30, "Atlas"); d.LabelGpuProgram(nullptr, "Sprites/Default pass 0"); d.LabelTexture(31, nullptr); });
    rows.push_back([](GfxDevice& d, TableData&) {
        d.DisposeProgramParameters(nullptr);
        // The second keys do not fit in 32 bits: 0x100000002 would shrink to 2 if it were cut.
        const uint64_t oldKeys[2] = {1, 0x100000002ull};
        const uint64_t newKeys[2] = {3, 0x400000005ull};
        d.RebindConstantBuffers(oldKeys, newKeys, 2, 6);
        // A count of zero with null arrays must be accepted too.
        d.RebindConstantBuffers(nullptr, nullptr, 0, 1);
        d.LinkConstantBuffers(11, 12, 13, 256);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        d.PrepareSkinPoseBuffer(nullptr);
        d.UploadSkinPoses(nullptr, nullptr);
        d.UploadBonesToComputeBuffer(nullptr, nullptr);
        d.DisposeSkinPoseBuffer(nullptr);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        RenderSurfaceBase* surface = d.QueryBackBufferColor();
        d.SetColorSurfacePoolState(surface, 2);
        d.SetDepthSurfacePoolState(surface, 1);
        d.SetColorSurfaceSampling(surface, 1, 2, true, 0.5f);
        d.SetDepthSurfaceSampling(surface, true, 2, 1, 3, -0.25f);
        d.SetSurfaceResolutionScale(surface, 0.5f, 0.75f);
        d.AliasSurfaceStorage(surface, 40);
        d.ResolveDepthToTexture(surface, surface);
        d.SetResolveFlags(surface, 5);
        d.BuildMipChain(surface);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        GfxBufferDesc desc;
        desc.size = 64;
        GfxBuffer* buffer = d.AllocateGpuBuffer(desc);
        // The ranges end at 16 and at 32 + 8 = 40, so the span of 0 to 40 covers both. The second
        // write differs only in its last argument.
        d.WriteGpuBufferRanges(buffer, t.ranges, 2, 0, 40, 0);
        d.WriteGpuBufferRanges(buffer, t.ranges, 2, 0, 40, 1);
        d.CopyBuffer(buffer, buffer);
        GfxBuffer* const streams[1] = {buffer};
        const int strides[1] = {16};
        d.DrawGeometryIndirect(kPrimitiveTriangles, streams, strides, 1, nullptr, 9, 12);
        d.DrawWithoutVerticesIndirect(kPrimitiveTriangles, 9, 24);
        d.DrawIndexedWithoutVerticesIndirect(kPrimitiveTriangles, buffer, 9, 36);
        d.ReleaseGpuBuffer(buffer);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        PluginTextureUpdateParams params;
        params.version = 1;
        d.IssuePluginCustomTextureUpdate(nullptr, &params);
        d.SendPluginEventWithData(nullptr, 5, t.medium.data(), 200);
        // The size is 0 although the pointer is not null; t outlives the command, so the address
        // stays valid until the worker is done.
        d.SendPluginEventWithData(nullptr, 6, &t, 0);
        d.WriteComputeBuffer(3, t.medium.data(), 1000, 16);
        uint8_t readBack[32] = {};
        d.ReadComputeBuffer(3, readBack, 32, 8);
        // The array starts as zeros, so 0x5A in its last byte shows that the read was complete
        // when the call returned.
        EXPECT_EQ(readBack[31], 0x5A);
        d.SetComputeBufferCounter(3, 77);
        d.CopyComputeBufferCounter(3, 4, 8);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        GfxBufferDesc desc;
        desc.size = 128;
        GfxBuffer* buffer = d.AllocateGpuBuffer(desc);
        std::memcpy(d.BeginBufferWrite(buffer, 0, 128), t.medium.data(), 128);
        d.FinishBufferWrite(buffer, 128);
        // The second mapping covers bytes 16 to 80 of the 128 and begins only after the first one
        // is finished.
        std::memcpy(d.BeginBufferWrite(buffer, 16, 64), t.small.data(), 64);
        d.FinishBufferWrite(buffer, 64);
        d.ReleaseGpuBuffer(buffer);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        GfxBufferDesc desc;
        desc.size = 4096;
        GfxBuffer* buffer = d.AllocateGpuBuffer(desc);
        // 24 bytes of pairs and 2100 of data: packed in a heap block.
        const GfxBufferRange ranges[3] = {{0, 100, t.medium.data()}, {200, 0, t.small.data()}, {1000, 2000, t.medium.data() + 500}};
        // The span of 3000 is the end of the last range, 1000 + 2000. The empty range in the
        // middle adds no data but keeps its place in the list.
        d.WriteGpuBufferRanges(buffer, ranges, 3, 0, 3000, 0);
        d.ReleaseGpuBuffer(buffer);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        GfxAsyncReadbackData* record = d.MakeReadbackRecord();
        d.StartReadback(record, *reinterpret_cast<const ReadbackDesc*>(t.readbackRequest));
        // The status is read on the next line, so this poll must bring the result back before it
        // returns.
        d.PollReadbackRecord(record, true);
        EXPECT_EQ(record->status, 0);
        d.DisposeReadbackRecord(record);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        ComputeProgram* program = d.BuildComputeProgram(t.medium.data(), 2000, "Blur");
        // A program without a name goes through the same call.
        ComputeProgram* unnamed = d.BuildComputeProgram(t.small.data(), 100, nullptr);
        ComputeKernelDesc kernel;
        std::vector<ComputeConstantBufferDesc> constantBuffers(2);
        std::vector<ComputeParameterDesc> parameters(3);
        // The kernel description and both vectors die with the row, so their contents have to be
        // taken during the call.
        d.BindComputeKernelResources(program, kernel, constantBuffers, parameters, true);
        d.PrepareComputeProgram(program);
        d.RunComputeKernel(&program, 8, 4, 1);
        d.RunComputeKernelIndirect(&unnamed, 9, 12);
        // The handle is passed by address because the call sets it to null, as the next check
        // expects.
        d.DisposeComputeProgram(&program);
        EXPECT_EQ(program, nullptr);
        d.DisposeComputeProgram(&unnamed);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        // The two clears stand on either side of the write and the label, so a command in between
        // that was read at the wrong length would spoil the second clear.
        d.ClearTargets(1, ColorRGBAf(0, 0, 1, 1), 1, 0);
        d.WriteConstantBuffer(5, t.small.data(), 64, 2);
        d.LabelSurface(d.QueryBackBufferColor(), "Back buffer");
        d.ClearTargets(2, ColorRGBAf(0, 1, 0, 1), 1, 0);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        // Without data the size still goes: the buffer is made at that size.
        d.WriteConstantBuffer(6, nullptr, 128, 0);
        // 5 << 20 is 5,242,880 bytes, which stays inside the 6 MiB pattern.
        d.WriteConstantBuffer(7, t.large.data(), 5 << 20, 1);
        const int sizes[3] = {16, 48, 0};
        const int buffers[3] = {3, 4, 5};
        void* blocks[3] = {};
        // The reserve call supplies the blocks, the loop fills them and the commit sends them, in
        // that order. The third upload has size 0 and copies nothing.
        d.ReserveConstantUploads(blocks, sizes, 3);
        for (int i = 0; i < 3; ++i)
            std::memcpy(blocks[i], t.medium.data() + i * 100, static_cast<size_t>(sizes[i]));
        // The blocks are filled on this thread, so the handle names no job to wait for.
        const JobGroupHandle noFence;
        d.CommitConstantUploads(&noFence, blocks, buffers, sizes, 3);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        uint32_t sizes[12];
        for (uint32_t i = 0; i < 12; ++i)
            sizes[i] = 16 * (i + 1);
        ComputeBufferID ids[12] = {};
        d.MakeComputeConstantBuffers(12, sizes, ids);
        const uint32_t writeSizes[3] = {16, 32, 48};
        // The offsets leave gaps: the first piece ends at 16 and the next starts at 64, then 96
        // and 160. Packing the pieces end to end would read the wrong source bytes.
        const uint32_t offsets[3] = {0, 64, 160};
        const int32_t bindPoints[3] = {0, -1, 2};
        // Starting at ids + 2 picks the buffers of 48, 64 and 80 bytes, which have room for writes
        // of 16, 32 and 48. The mask 0b101 has bits for the first and third entries, and the
        // second has bind point -1.
        d.WriteComputeConstantBuffers(3, ids + 2, 0b101, t.medium.data(), writeSizes, offsets, bindPoints);
        d.DisposeComputeConstantBuffers(12, ids);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        const TextureID textures[2] = {3, 4};
        const int32_t dimensions[2] = {2, 3};
        const int32_t bindPoints[3] = {0, 1, -2147483647};
        const uint32_t samplerStates[1] = {0x55};
        const ComputeBufferID buffers[3] = {7, 8, 9};
        // The middle value needs more than 32 bits, so a narrowed column would show.
        const int64_t resolved[3] = {1, 0x100000002ll, 3};
        const uint8_t mips[3] = {0, 1, 2};
        ComputeResourceBindings bindings;
        bindings.textureCount = 2;
        bindings.textures = textures;
        bindings.textureDimensions = dimensions;
        bindings.textureBindPoints = bindPoints;
        // Starts one entry further on, so the two textures get sampler bind points 1 and
        // -2147483647.
        bindings.textureSamplerBindPoints = bindPoints + 1;
        bindings.samplerCount = 1;
        bindings.samplerStates = samplerStates;
        bindings.samplerBindPoints = bindPoints;
        bindings.inputCount = 3;
        bindings.inputBuffers = buffers;
        bindings.inputBindPoints = bindPoints;
        bindings.inputResolved = resolved;
        // Three mip bytes: a column that is not a multiple of four bytes.
        bindings.outputCount = 3;
        bindings.outputBuffers = buffers;
        bindings.outputTextures = buffers;
        bindings.outputTextureDimensions = bindPoints;
        bindings.outputTextureMips = mips;
        bindings.outputBindPoints = bindPoints;
        bindings.outputResolved = resolved;
        d.BindComputeResources(bindings);
        // A set with nothing in it is sent as well.
        d.BindComputeResources(ComputeResourceBindings{});
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        GeometryBufferRef vertices;
        vertices.target = 1;
        GeometryBufferRef indices;
        const DrawRangeRecord ranges[2] = {{0, 0, 6, 0, 0, 4, 1, 0}, {0, 12, 3, 4, 0, 3, 2, 1}};
        // The fence is -1 because no job was scheduled for this draw; a later row passes real
        // fences.
        d.DrawGeometryAfterJob(vertices, 20, indices, 2, -1, ranges, 2, nullptr);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        DrawInstancedRecord record;
        // Every byte of word i holds i + 1, from 0x01 in word 0 to 0x08 in word 7, so words that
        // changed places are easy to spot.
        for (int i = 0; i < 8; ++i)
            record.words[i] = 0x0101010101010101ull * static_cast<uint64_t>(i + 1);
        d.DrawInstancedWithConstantData(record);
        // A pointer-sized value keeps its high half.
        d.PassToXRDevice(static_cast<intptr_t>(0x123456789ABCll), 3);
        d.PumpAsyncUploads(4);
    });
    rows.push_back([](GfxDevice& d, TableData&) {
        PluginBlitParams blit;
        blit.header = 3;
        // On the client routes this is the client's record of the back buffer, inside a struct
        // that is itself local to the row.
        blit.surface = d.QueryBackBufferColor();
        d.SendPluginBlit(&BlitCallback, &blit);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        SparseTileDesc tile;
        tile.tileX = 1;
        tile.tileY = 2;
        tile.mip = 1;
        tile.data = t.medium.data();
        tile.dataSize = 3000;
        d.LoadSparseTile(38, tile);
        // Without bytes nothing follows the header: the tile is released.
        tile.dataSize = 0;
        d.LoadSparseTile(38, tile);
        // The opposite case of missing bytes: a size of 300 but no pointer.
        tile.data = nullptr;
        tile.dataSize = 300;
        d.LoadSparseTile(38, tile);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        // The empty stream in the middle must keep its slot, or the third stream would move up to
        // second place.
        const GpuSkinningStream streams[3] = {{reinterpret_cast<GfxBuffer*>(&t.small), 12}, {nullptr, 0}, {reinterpret_cast<GfxBuffer*>(&t.medium), 8}};
        GpuSkinningDesc desc;
        desc.streams = streams;
        desc.streamCount = 3;
        desc.poseBuffer = reinterpret_cast<GPUSkinPoseBuffer*>(&t.large);
        desc.destination = reinterpret_cast<GfxBuffer*>(&t.bufferBytes);
        desc.vertexCount = 300;
        desc.bonesPerVertex = 4;
        desc.layout = &t.skinLayout;
        desc.channelFlags = 5;
        desc.flush = true;
        d.RunGpuSkinning(desc);
        // More streams than a device takes: the device sees them all and judges the request.
        const GpuSkinningStream many[GpuSkinningDesc::kMaxStreams + 1] = {{nullptr, 4}, {nullptr, 8}, {nullptr, 12}, {nullptr, 16}, {nullptr, 20}};
        desc.streams = many;
        desc.streamCount = GpuSkinningDesc::kMaxStreams + 1;
        d.RunGpuSkinning(desc);
        // The last request has neither streams nor a layout, though the stream pointer is still
        // set.
        desc.streamCount = 0;
        desc.layout = nullptr;
        desc.flush = false;
        d.RunGpuSkinning(desc);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        d.WaitAsyncUpload(reinterpret_cast<AsyncUploadRequest*>(&t));
        d.SetRenderSurfaceProxyStateA(&t.proxy, 2);
        d.SetRenderSurfaceProxyStateB(&t.proxy, 3);
        // The clear between the two switches belongs to display 1, so the three calls must keep
        // their order. Display 0 is active again for the rows that follow.
        d.SetActiveDisplay(1);
        d.ClearTargets(1, ColorRGBAf(1, 0, 0, 1), 1, 0);
        d.SetActiveDisplay(0);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        // Reserved, filled by a job and drawn, twice: the second pair lands after the first.
        for (int pass = 0; pass < 2; ++pass)
        {
            // Room for both items together: 4 + 2 vertices of 16 bytes and, below, 6 + 3 indices
            // of 2 bytes.
            const GeometryBufferRef vertices = ReserveThreadGeometryBuffer(d, kGeometryTargetVertex, 6, 16);
            const GeometryBufferRef indices = ReserveThreadGeometryBuffer(d, kGeometryTargetIndex, 9, 2);
            // Each pass has its own fence, 2 and then 3, so a draw waits for the job that fills
            // its own range.
            int fence = 2 + pass;
            d.ScheduleGeometryJob(fence, &FillGeometryItem, nullptr, nullptr, t.jobItems, t.jobItems, 2, vertices, indices);
            const DrawRangeRecord range{0, 0, 9, 0, 0, 6, 1, 0};
            d.DrawGeometryAfterJob(vertices, 16, indices, 2, fence, &range, 1, nullptr);
        }
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        GfxBufferDesc desc;
        desc.size = 64;
        // A buffer per mapping: a buffer is mapped once at a time.
        GfxBuffer* buffers[4] = {};
        for (GfxBuffer*& buffer : buffers)
            buffer = d.AllocateGpuBuffer(desc);
        BufferWriteJob jobs[3];
        jobs[0] = {&FillFirstMapping, 5, &t.writeJobData[0], {buffers[0], nullptr}, {0, 0}, {16, 0}};
        jobs[1] = {&FillFirstMapping, 6, &t.writeJobData[1], {buffers[1], nullptr}, {32, 0}, {32, 0}};
        // The only job with two buffers: 48 bytes from offset 16 of one, which ends exactly at its
        // size of 64, and the first 8 bytes of the other.
        jobs[2] = {&FillBothMappings, 7, &t.writeJobData[2], {buffers[2], buffers[3]}, {16, 0}, {48, 8}};
        d.RunBufferWriteJobs(jobs, 3);
        // Every job is waited for before its buffers are released, so none writes into a buffer
        // that is gone.
        for (int fence = 5; fence <= 7; ++fence)
        {
            // The wait takes the fence by pointer, so it gets a copy and the loop counter stays
            // out of its reach.
            int slot = fence;
            d.WaitGeometryJob(&slot);
        }
        for (GfxBuffer* buffer : buffers)
            d.ReleaseGpuBuffer(buffer);
    });
    rows.push_back([](GfxDevice& d, TableData& t) {
        DynamicBatchMesh mesh;
        mesh.transform = SampleMatrix(0.5f);
        mesh.vertices = reinterpret_cast<const uint8_t*>(t.batchVertices);
        // Three floats per vertex make 12 bytes, which matches the one channel of dimension 3.
        mesh.sourceStride = 12;
        mesh.sourceLayout.channels[0].dimension = 3;
        mesh.batchLayout = mesh.sourceLayout;
        mesh.channelMask = 1;
        mesh.vertexCount = 4;
        mesh.indices = t.batchQuads[0];
        mesh.indexCount = 4;
        d.OpenDynamicBatch(7, 9, 12, nullptr, 16, 24, PrimQuadList);
        d.AppendBatchMesh(mesh);
        // The same mesh object is changed and appended again, so the first append must already
        // have taken what it needs. The second quad starts at vertex 4, where its indices 4 to 7
        // begin.
        mesh.firstVertex = 4;
        mesh.indices = t.batchQuads[1];
        d.AppendBatchMesh(mesh);
        d.CloseDynamicBatch(4);
    });
    rows.push_back([](GfxDevice& d, TableData&) { d.SubmitPendingWork(); d.FinishFrame(); });
    // A new frame is started between the two presents, so each present closes a frame of its own.
    rows.push_back([](GfxDevice& d, TableData&) { d.PresentBackBuffer(); d.StartFrame(); d.PresentBackBufferWithId(3); });
    return rows;
}

struct RouteCase
{
    const char* name;
    DeviceRoute route;
    int32_t ringSize;
};

class GfxDeviceClientTable : public ThreadedDeviceFixture, public testing::WithParamInterface<RouteCase>
{
protected:
    // Every thread reserves from fresh geometry buffers, whatever ran before.
    static void RewindThreadGeometryBuffers()
    {
        // Releasing takes a device, and this one keeps the calls out of the recording device's
        // log.
        NullGfxDevice scrap;
        ReleaseAllThreadGeometryBuffers(scrap);
    }

    // Lives as long as the test object, so the job system is up for the direct and the routed run
    // alike.
    orvan::test::JobSystemScope m_Jobs;

    // Plays the whole table on a fresh device and returns the log in order, without the buffer
    // creations. Device and geometry buffers are torn down at the end, so the next run starts from
    // the same state.
    std::vector<std::string> Run(DeviceRoute route, int32_t ringSize)
    {
        // Buffers left from an earlier run would change the reserved offsets and the number of
        // buffers created, and the logs would differ for no fault of the route.
        RewindThreadGeometryBuffers();
        GfxDevice& device = Make(route, ringSize);
        // Declared outside the loop, so it is still there when Finish lets the last queued command
        // run.
        TableData data;
        for (const Row& row : Rows())
            row(device, data);
        Finish();
        // Buffer objects are made by the real device on the calling thread (the one slot of the
        // table answered there); every other call comes from the device's owner, in order.
        // The two geometry buffers a thread reserves in are made by the device's owner.
        std::vector<std::string> calls;
        int made = 0;
        for (const std::string& call : real->Calls())
        {
            // Creations are counted apart because with a worker they happen on the calling thread,
            // so their place among the other calls is not fixed.
            if (call.rfind("AllocateGpuBuffer", 0) == 0)
                ++made;
            else
                calls.push_back(call);
        }
        // Four rows allocate one buffer each and the buffer write job row allocates four. The two
        // added in the next check are the vertex and the index buffer that the geometry job row
        // reserves in.
        constexpr int kMadeHere = 8;
        EXPECT_EQ(made, kMadeHere + 2);
        // Only the worker route has a second thread, so elsewhere no call can come from outside
        // the owner.
        EXPECT_EQ(real->OffOwnerThreadCalls(), route == DeviceRoute::ClientWorker ? kMadeHere : 0);
        Destroy();
        RewindThreadGeometryBuffers();
        return calls;
    }
};

TEST_P(GfxDeviceClientTable, DeviceSeesTheSameCallsAsDirectly)
{
    const std::vector<std::string> direct = Run(DeviceRoute::Direct, 0);
    // Without a lower bound, two nearly empty logs would compare as equal and prove nothing.
    ASSERT_GT(direct.size(), 80u);
    const std::vector<std::string> routed = Run(GetParam().route, GetParam().ringSize);
    // The loop below indexes both logs, so their sizes must match before it starts.
    ASSERT_EQ(routed.size(), direct.size());
    // Comparing entry by entry names the first call that differs, instead of printing two long
    // lists.
    for (size_t i = 0; i < direct.size(); ++i)
        EXPECT_EQ(routed[i], direct[i]) << "call " << i;
}

// The direct route is not a case of its own, since every case runs it first as the baseline.
INSTANTIATE_TEST_SUITE_P(Routes, GfxDeviceClientTable,
    testing::Values(RouteCase{"Inline", DeviceRoute::ClientInline, 0}, RouteCase{"WorkerSmallRing", DeviceRoute::ClientWorker, 4096},
        RouteCase{"WorkerFullRing", DeviceRoute::ClientWorker, GfxDeviceClient::kDefaultCommandStreamSize}),
    [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });
}
