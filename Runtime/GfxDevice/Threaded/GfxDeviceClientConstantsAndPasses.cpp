/*
 * Carries constant-buffer writes, plug-in blits, draws, XR values, async-upload calls and native
 * render passes from the client to the real device. A method either calls the device directly or
 * records a command id and then its payload, whose field order is a contract with the reader.
 * Lists of varying length are preceded by their count, so the reader knows how much to take. The
 * three render-pass methods test the same capability first, so that a pass is handled by the base
 * class or natively from beginning to end.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"

#include <cstring>

#include "Runtime/GfxDevice/DrawInstancedRecord.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxPluginBlit.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// A change in the size of either type stops the build here, before it can shift the layout of a
// command that copies it as raw bytes.
static_assert(sizeof(JobGroupHandle) == 16, "the upload command copies the fence whole");
static_assert(sizeof(RenderPassAttachment) == 40, "render-pass attachments travel as 40-byte blocks");

void GfxDeviceClient::WriteConstantBuffer(int constantBuffer, const void* data, int size, uint32_t flags)
{
    ORVAN_CLIENT_DIRECT(WriteConstantBuffer(constantBuffer, data, size, flags));
    // The size goes even without data: such a write makes the buffer at that size.
    const uint64_t bytes = size > 0 ? static_cast<uint64_t>(size) : 0;
    // Index and size are sign-extended to 64 bits, so a negative value keeps its meaning. Null
    // data with size 256 records size 256 and hasData 0, and no bytes follow; with real data
    // hasData is 1 and the 256 bytes come after the header.
    const gfxpayload::ConstantBufferWrite header{static_cast<uint64_t>(int64_t(constantBuffer)), static_cast<uint64_t>(int64_t(size)), flags,
        data != nullptr && bytes != 0 ? 1u : 0u};
    gfxstream::WriteId(Stream(), kGfxCmd_WriteConstantBuffer);
    gfxstream::Write(Stream(), header, 8);
    if (header.hasData != 0)
        gfxstream::WriteData(Stream(), data, bytes, false);
    Submit();
}

void GfxDeviceClient::CommitConstantUploads(const JobGroupHandle* fence, void** blocks, const int* constantBuffers, const int* sizes, int count)
{
    ORVAN_CLIENT_DIRECT(CommitConstantUploads(fence, blocks, constantBuffers, sizes, count));
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    gfxpayload::ConstantUploads header{};
    // The fence is copied by value, so the caller's handle need not outlive the call. A null fence
    // leaves the zeros from the header's initialisation.
    if (fence != nullptr)
        std::memcpy(header.fence, fence, sizeof(header.fence));
    header.count = n;
    gfxstream::WriteId(Stream(), kGfxCmd_CommitConstantUploads);
    gfxstream::Write(Stream(), header, 8);
    // The blocks pass to the worker, which frees them after the upload.
    for (const int pass : {0, 1, 2})
    {
        // Three columns go one after another: block pointers, constant buffers, sizes, at 8 bytes
        // an entry. For count 2 that is three reservations of 16 bytes, 48 in all. The values are
        // written straight into the reserved space, and the loop does nothing if none was given.
        uint64_t* values = static_cast<uint64_t*>(gfxstream::Reserve(Stream(), static_cast<uint32_t>(n * 8), 8));
        for (uint64_t i = 0; values != nullptr && i < n; ++i)
        {
            values[i] = pass == 0 ? reinterpret_cast<uintptr_t>(blocks[i])
                : static_cast<uint64_t>(int64_t(pass == 1 ? constantBuffers[i] : sizes[i]));
        }
    }
    // Nulling the caller's pointers marks the handover; a caller that freed them afterwards would
    // pull memory from under the worker.
    for (uint64_t i = 0; i < n; ++i)
        blocks[i] = nullptr;
}

void GfxDeviceClient::SendPluginBlit(PluginEventWithDataFunc callback, PluginBlitParams* params)
{
    if (!IsSerializing())
    {
        // The plug-in gets the real surface behind a record.
        if (params != nullptr && IsClientSurfaceRecord(params->surface))
        {
            // The surface is swapped in a local copy, so the caller's params still name the client
            // record afterwards. The copy lasts no longer than this call.
            PluginBlitParams real = *params;
            real.surface = RealSurfaceOf(params->surface);
            m_RealDevice->SendPluginBlit(callback, &real);
            return;
        }
        m_RealDevice->SendPluginBlit(callback, params);
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_SendPluginBlit);
    gfxstream::WritePointer(Stream(), reinterpret_cast<const void*>(callback));
    // The parameters travel by value, so the caller may reuse its struct at once. Null params go
    // as a value-initialised struct, which keeps the command the same length in both cases.
    const PluginBlitParams copy = params != nullptr ? *params : PluginBlitParams{};
    gfxstream::Write(Stream(), copy, 8);
    Submit();
}

void GfxDeviceClient::DrawInstancedWithConstantData(const DrawInstancedRecord& record)
{
    ORVAN_CLIENT_DIRECT(DrawInstancedWithConstantData(record));
    gfxstream::WriteId(Stream(), kGfxCmd_DrawInstancedWithConstantData);
    gfxstream::Write(Stream(), record, 8);
    Submit();
}

void GfxDeviceClient::DrawGeometryAfterJob(const GeometryBufferRef& vertices, int vertexStride, const GeometryBufferRef& indices, int indexStride, int fence,
    const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(DrawGeometryAfterJob(vertices, vertexStride, indices, indexStride, fence, ranges, rangeCount, declaration));
    const uint64_t n = rangeCount > 0 ? static_cast<uint64_t>(rangeCount) : 0;
    gfxpayload::GeometryAfterJob header{};
    header.vertices = vertices;
    header.vertexStride = static_cast<uint64_t>(int64_t(vertexStride));
    header.indices = indices;
    header.indexStride = static_cast<uint64_t>(int64_t(indexStride));
    // The fence's number is recorded with the draw; nothing in this method waits on it.
    header.fence = fence;
    header.rangeCount = n;
    header.declaration = declaration;
    gfxstream::WriteId(Stream(), kGfxCmd_DrawGeometryAfterJob);
    gfxstream::Write(Stream(), header, 8);
    // The ranges follow the header as one block whose length comes from n. A rangeCount of -1
    // gives n = 0 and a block of 0 bytes.
    gfxstream::WriteBlock(Stream(), ranges, static_cast<uint32_t>(n * sizeof(DrawRangeRecord)), 4);
    Submit();
}

void GfxDeviceClient::PassToXRDevice(intptr_t value, int flag)
{
    ORVAN_CLIENT_DIRECT(PassToXRDevice(value, flag));
    // The value is pointer-sized: it travels whole.
    struct
    {
        uint64_t value;
        int32_t flag;
        // The 8-byte member's alignment would round 12 bytes up to 16 anyway; naming the last 4
        // lets them go out as zeros instead of indeterminate bytes.
        int32_t pad;
    } payload{static_cast<uint64_t>(value), flag, 0};
    static_assert(sizeof(payload) == 16);
    gfxstream::WriteId(Stream(), kGfxCmd_PassToXRDevice);
    gfxstream::Write(Stream(), payload, 8);
    Submit();
}

void GfxDeviceClient::PumpAsyncUploads(int timeSliceMs)
{
    ORVAN_CLIENT_DIRECT(PumpAsyncUploads(timeSliceMs));
    gfxstream::WriteId(Stream(), kGfxCmd_PumpAsyncUploads);
    gfxstream::Write<int32_t>(Stream(), timeSliceMs);
    Submit();
}

void GfxDeviceClient::WaitAsyncUpload(AsyncUploadRequest* request)
{
    ORVAN_CLIENT_DIRECT(WaitAsyncUpload(request));
    // The wait names only its request here: the data word and the value after it go as zeros.
    gfxstream::WriteId(Stream(), kGfxCmd_WaitAsyncUpload);
    gfxstream::Write(Stream(), gfxpayload::AsyncUploadWait{request, 0}, 8);
    gfxstream::Write<uint64_t>(Stream(), 0, 4);
    Submit();
}

void GfxDeviceClient::BeginRenderPass(const RenderPassSetup& setup)
{
    // Without native passes the base class turns the pass into target changes, recorded as such.
    if (!GetGraphicsCaps().hasNativeRenderPass)
    {
        GfxDevice::BeginRenderPass(setup);
        return;
    }
    if (!IsSerializing())
    {
        m_RealDevice->ValidateAndBeginRenderPass(RealRenderPass(setup));
        return;
    }
    ThreadedStreamBuffer& stream = Stream();
    gfxstream::WriteId(stream, kGfxCmd_BeginRenderPass);
    gfxstream::WriteU64(stream, setup.subPasses.size());
    // Each sub-pass is its input list, its colour list and its depth flag, and each list has its
    // own count in front. One input and two colours give the count 1 with 4 bytes, the count 2
    // with 8 bytes, then the flag. The reader can find the next sub-pass only by walking through
    // these counts.
    for (const RenderPassSubPass& subPass : setup.subPasses)
    {
        for (const dynamic_array<int32_t>* list : {&subPass.inputs, &subPass.colors})
        {
            gfxstream::WriteU64(stream, list->size());
            gfxstream::WriteBlock(stream, list->data(), static_cast<uint32_t>(list->size() * sizeof(int32_t)), 4);
        }
        gfxstream::WriteByte4(stream, subPass.depthFlag);
    }
    gfxstream::WriteU64(stream, setup.attachments.size());
    // The attachments are copied as raw bytes, so three of them make a block of 120.
    gfxstream::WriteBlock(stream, setup.attachments.data(), static_cast<uint32_t>(setup.attachments.size() * sizeof(RenderPassAttachment)), 8);
    gfxstream::Write<int32_t>(stream, setup.depthAttachment);
    Submit();
}

void GfxDeviceClient::NextSubPass()
{
    // This test has to agree with the one in BeginRenderPass: a pass begun through the base class
    // has no native pass on the device to advance.
    if (!GetGraphicsCaps().hasNativeRenderPass)
    {
        GfxDevice::NextSubPass();
        return;
    }
    if (!IsSerializing())
    {
        m_RealDevice->ValidateAndNextSubPass();
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_NextSubPass);
    Submit();
}

void GfxDeviceClient::EndRenderPass()
{
    // The pass is closed by the route that opened it, so the capability must not change between
    // begin and end.
    if (!GetGraphicsCaps().hasNativeRenderPass)
    {
        GfxDevice::EndRenderPass();
        return;
    }
    if (!IsSerializing())
    {
        m_RealDevice->ValidateAndEndRenderPass();
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_EndRenderPass);
    Submit();
}
