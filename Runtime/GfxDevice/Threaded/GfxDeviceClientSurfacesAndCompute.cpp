// The client's surface settings, constant-buffer bindings, skinning uploads, ranged buffer writes,
// plug-in calls, compute buffers and indirect draws: recorded when the client serialises (or, for
// the worker-only kinds, whenever a worker exists), straight to the real device otherwise.
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GpuSkinning.h"
#include "Runtime/GfxDevice/SparseTextureDescs.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// Disposal travels through the stream, so the worker runs it after the commands recorded earlier.
// On the recorded path the caller must not touch params afterwards, as the worker may already be
// disposing of it.
void GfxDeviceClient::DisposeProgramParameters(ProgramParameterSet* params)
{
    ORVAN_CLIENT_DIRECT(DisposeProgramParameters(params));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_DisposeProgramParameters);
    gfxstream::WritePointer(Stream(), params);
    Submit();
}

// Sends two key arrays of the same length behind one count. A count of 3 writes n = 3 and two
// blocks of 24 bytes; zero or a negative count writes n = 0 and two empty blocks, with the flags
// still following.
void GfxDeviceClient::RebindConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, uint32_t flags)
{
    ORVAN_CLIENT_DIRECT(RebindConstantBuffers(oldKeys, newKeys, count, flags));
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    gfxstream::WriteId(Stream(), kGfxCmd_RebindConstantBuffers);
    gfxstream::WriteU64(Stream(), n);
    gfxstream::WriteBlock(Stream(), oldKeys, n * 8, 8);
    gfxstream::WriteBlock(Stream(), newKeys, n * 8, 8);
    gfxstream::Write<uint32_t>(Stream(), flags);
}

void GfxDeviceClient::LinkConstantBuffers(int nameA, int nameB, int nameLinked, int size)
{
    ORVAN_CLIENT_DIRECT(LinkConstantBuffers(nameA, nameB, nameLinked, size));
    gfxstream::WriteId(Stream(), kGfxCmd_LinkConstantBuffers);
    gfxstream::Write(Stream(), gfxpayload::LinkConstantBuffers{uint32_t(nameA), uint32_t(nameB), uint32_t(nameLinked), uint64_t(int64_t(size))}, 8);
}

// A CPU-side object of the device: made on the calling thread.
GPUSkinPoseBuffer* GfxDeviceClient::MakeSkinPoseBuffer()
{
    return m_RealDevice->MakeSkinPoseBuffer();
}

void GfxDeviceClient::PrepareSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(PrepareSkinPoseBuffer(buffer));
    gfxstream::WriteId(Stream(), kGfxCmd_PrepareSkinPoseBuffer);
    gfxstream::WritePointer(Stream(), buffer);
    Submit();
}

// Recorded behind any earlier uploads and skinning runs that name the buffer, so those still find
// it alive. No later command may name it.
void GfxDeviceClient::DisposeSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(DisposeSkinPoseBuffer(buffer));
    gfxstream::WriteId(Stream(), kGfxCmd_DisposeSkinPoseBuffer);
    gfxstream::WritePointer(Stream(), buffer);
    Submit();
}

// Records the two pointers, with no bone count or bone data. The matrices have to stay alive and
// unchanged until the worker has run the command, not just until this returns.
void GfxDeviceClient::UploadSkinPoses(GPUSkinPoseBuffer* buffer, BoneMatrixRecord* bones)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(UploadSkinPoses(buffer, bones));
    gfxstream::WriteId(Stream(), kGfxCmd_UploadSkinPoses);
    gfxstream::WritePointer(Stream(), buffer);
    gfxstream::WritePointer(Stream(), bones);
    Submit();
}

void GfxDeviceClient::UploadBonesToComputeBuffer(GfxBuffer* computeBuffer, BoneMatrixRecord* bones)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(UploadBonesToComputeBuffer(computeBuffer, bones));
    gfxstream::WriteId(Stream(), kGfxCmd_UploadBonesToComputeBuffer);
    gfxstream::WritePointer(Stream(), computeBuffer);
    gfxstream::WritePointer(Stream(), bones);
    Submit();
}

void GfxDeviceClient::RunGpuSkinning(const GpuSkinningDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(RunGpuSkinning(desc));
    // The streams are copied; the pose buffer, the destination and the layout are the caller's
    // and stay alive until the worker has run the request, as every object a command names.
    const uint32_t streams = desc.streams != nullptr && desc.streamCount > 0 ? static_cast<uint32_t>(desc.streamCount) : 0;
    gfxstream::WriteId(Stream(), kGfxCmd_RunGpuSkinning);
    // The stream count tells the reader how long the block after this header is. The flush flag
    // takes one byte, and three explicit zero bytes fill the rest of its word.
    gfxstream::Write(Stream(), gfxpayload::GpuSkinning{streams, desc.poseBuffer, desc.destination, desc.vertexCount, desc.bonesPerVertex, desc.layout,
                                   desc.channelFlags, static_cast<uint8_t>(desc.flush ? 1 : 0), {0, 0, 0}}, 8);
    // Two streams copy 2 * sizeof(GpuSkinningStream) bytes; a null array or a count of zero or
    // less leaves the block empty.
    gfxstream::WriteBlock(Stream(), desc.streams, streams * static_cast<uint32_t>(sizeof(GpuSkinningStream)), 8);
    Submit();
}

// The direct route gives the device the real surface, while the record keeps the client's own
// pointer. The other surface calls here split the same way, so the playing side receives a client
// surface, not a real one.
void GfxDeviceClient::SetColorSurfacePoolState(RenderSurfaceBase* surface, int state)
{
    ORVAN_CLIENT_DIRECT(SetColorSurfacePoolState(RealSurfaceOf(surface), state));
    gfxstream::WriteId(Stream(), kGfxCmd_SetColorSurfacePoolState);
    gfxstream::WritePointer(Stream(), surface);
    // The state is cut to one byte and has to lie in 0 to 255 to arrive unchanged; the direct
    // route passes the whole int.
    gfxstream::WriteByte4(Stream(), static_cast<uint8_t>(state));
}

void GfxDeviceClient::SetDepthSurfacePoolState(RenderSurfaceBase* surface, int state)
{
    ORVAN_CLIENT_DIRECT(SetDepthSurfacePoolState(RealSurfaceOf(surface), state));
    gfxstream::WriteId(Stream(), kGfxCmd_SetDepthSurfacePoolState);
    gfxstream::WritePointer(Stream(), surface);
    gfxstream::WriteByte4(Stream(), static_cast<uint8_t>(state));
}

void GfxDeviceClient::SetColorSurfaceSampling(RenderSurfaceBase* surface, int filter, int wrap, bool mips, float bias)
{
    ORVAN_CLIENT_DIRECT(SetColorSurfaceSampling(RealSurfaceOf(surface), filter, wrap, mips, bias));
    gfxstream::WriteId(Stream(), kGfxCmd_SetColorSurfaceSampling);
    gfxstream::WritePointer(Stream(), surface);
    gfxstream::Write<int32_t>(Stream(), filter);
    gfxstream::Write<int32_t>(Stream(), wrap);
    gfxstream::WriteByte4(Stream(), mips ? 1 : 0);
    gfxstream::Write<float>(Stream(), bias);
}

void GfxDeviceClient::SetDepthSurfaceSampling(RenderSurfaceBase* surface, bool stencilView, int filter, int wrap, int compare, float bias)
{
    ORVAN_CLIENT_DIRECT(SetDepthSurfaceSampling(RealSurfaceOf(surface), stencilView, filter, wrap, compare, bias));
    gfxstream::WriteId(Stream(), kGfxCmd_SetDepthSurfaceSampling);
    gfxstream::WritePointer(Stream(), surface);
    gfxstream::WriteByte4(Stream(), stencilView ? 1 : 0);
    gfxstream::Write<int32_t>(Stream(), filter);
    gfxstream::Write<int32_t>(Stream(), wrap);
    gfxstream::WriteByte4(Stream(), static_cast<uint8_t>(compare));
    gfxstream::Write<float>(Stream(), bias);
}

void GfxDeviceClient::SetSurfaceResolutionScale(RenderSurfaceBase* surface, float widthScale, float heightScale)
{
    ORVAN_CLIENT_DIRECT(SetSurfaceResolutionScale(RealSurfaceOf(surface), widthScale, heightScale));
    gfxstream::WriteId(Stream(), kGfxCmd_SetSurfaceResolutionScale);
    gfxstream::WritePointer(Stream(), surface);
    gfxstream::Write<float>(Stream(), widthScale);
    gfxstream::Write<float>(Stream(), heightScale);
}

void GfxDeviceClient::AliasSurfaceStorage(RenderSurfaceBase* surface, TextureID source)
{
    if (!IsSerializing())
    {
        // Brings the real surface's description up to date before the device aliases it; in the
        // other order the device would work from the old one.
        CopyDescriptionToReal(surface);
        GetRealDevice()->AliasSurfaceStorage(RealSurfaceOf(surface), source);
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_AliasSurfaceStorage);
    gfxstream::WritePointer(Stream(), surface);
    gfxstream::Write<uint32_t>(Stream(), source);
}

void GfxDeviceClient::ResolveDepthToTexture(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    ORVAN_CLIENT_DIRECT(ResolveDepthToTexture(RealSurfaceOf(source), RealSurfaceOf(destination)));
    gfxstream::WriteId(Stream(), kGfxCmd_ResolveDepthToTexture);
    // Both pointers go out as one block, source first, 16 bytes with 8-byte pointers. Swapping
    // them would reverse the resolve.
    RenderSurfaceBase* const pair[2] = {source, destination};
    gfxstream::WriteBlock(Stream(), pair, sizeof(pair), 8);
    Submit();
}

void GfxDeviceClient::SetResolveFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    ORVAN_CLIENT_DIRECT(SetResolveFlags(RealSurfaceOf(surface), flags));
    gfxstream::WriteId(Stream(), kGfxCmd_SetResolveFlags);
    gfxstream::Write(Stream(), gfxpayload::SurfaceFlags{surface, flags}, 8);
}

void GfxDeviceClient::BuildMipChain(RenderSurfaceBase* surface)
{
    ORVAN_CLIENT_DIRECT(BuildMipChain(RealSurfaceOf(surface)));
    gfxstream::WriteId(Stream(), kGfxCmd_BuildMipChain);
    gfxstream::WritePointer(Stream(), surface);
    Submit();
}

// Writes a fixed header and then one small record per vertex stream, with n in the header telling
// the reader how many to take. The caller may reuse both arrays afterwards, but the vertex buffers
// and the declaration are named by pointer and have to live until the draw has run.
void GfxDeviceClient::DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
    VertexDeclaration* declaration, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(DrawGeometryIndirect(topology, vertexStreams, strides, streamCount, declaration, argsBuffer, argsOffset));
    const uint32_t n = streamCount > 0 ? static_cast<uint32_t>(streamCount) : 0;
    gfxstream::WriteId(Stream(), kGfxCmd_DrawGeometryIndirect);
    gfxstream::Write(Stream(), gfxpayload::DrawIndirect{uint64_t(topology), n, declaration, 0, argsBuffer, argsOffset}, 8);
    // Strides are optional: two streams with a null strides array give two records with stride 0.
    // vertexStreams has no such fallback and must hold n entries.
    for (uint32_t i = 0; i < n; ++i)
        gfxstream::Write(Stream(), gfxpayload::VertexStream{vertexStreams[i], strides != nullptr ? strides[i] : 0}, 8);
    Submit();
}

// The struct is copied into the stream, so the caller's copy may go once this returns. For the
// same reason, anything the callback writes into it on the recorded path does not reach the
// caller.
void GfxDeviceClient::IssuePluginCustomTextureUpdate(PluginEventWithDataFunc callback, PluginTextureUpdateParams* params)
{
    ORVAN_CLIENT_DIRECT(IssuePluginCustomTextureUpdate(callback, params));
    static_assert(sizeof(PluginTextureUpdateParams) == 48);
    gfxstream::WriteId(Stream(), kGfxCmd_IssuePluginCustomTextureUpdate);
    gfxstream::WritePointer(Stream(), reinterpret_cast<const void*>(callback));
    gfxstream::WriteBlock(Stream(), params, sizeof(PluginTextureUpdateParams), 8);
    Submit();
}

// Two forms share this command, told apart by n. With 16 bytes of data, n is 16 and the bytes
// follow; with a null pointer or a dataSize of 0 or less, n is 0 and the bare pointer follows. In
// the second form, the memory behind a non-null pointer has to stay valid until the callback has
// run.
void GfxDeviceClient::SendPluginEventWithData(PluginEventWithDataFunc callback, int eventID, void* data, int dataSize)
{
    ORVAN_CLIENT_DIRECT(SendPluginEventWithData(callback, eventID, data, dataSize));
    const uint64_t n = dataSize > 0 && data != nullptr ? static_cast<uint64_t>(dataSize) : 0;
    gfxstream::WriteId(Stream(), kGfxCmd_SendPluginEventWithData);
    gfxstream::WriteU64(Stream(), reinterpret_cast<uintptr_t>(callback));
    gfxstream::Write<int32_t>(Stream(), eventID);
    gfxstream::WriteU64(Stream(), n);
    if (n != 0)
        gfxstream::WriteData(Stream(), data, n, false);
    else
        gfxstream::WritePointer(Stream(), data);
    Submit();
}

// A null source or a size of zero or less is still recorded, as a write of 0 bytes. The size goes
// ahead of the data because the reader needs it to know how much to fetch.
void GfxDeviceClient::WriteComputeBuffer(ComputeBufferID buffer, const void* data, int size, int offset)
{
    ORVAN_CLIENT_DIRECT(WriteComputeBuffer(buffer, data, size, offset));
    MarkOneShot();
    const uint64_t bytes = size > 0 && data != nullptr ? static_cast<uint64_t>(size) : 0;
    gfxstream::WriteId(Stream(), kGfxCmd_WriteComputeBuffer);
    gfxstream::WriteU64(Stream(), buffer);
    gfxstream::WriteU64(Stream(), bytes);
    gfxstream::WriteU64(Stream(), static_cast<uint64_t>(int64_t(offset)));
    gfxstream::WriteData(Stream(), data, bytes, false);
    Submit();
}

// The destination's address goes into the stream and the worker fills the memory while
// WaitForWorker() holds the caller. Without that wait the caller could read bytes not yet written,
// or release memory the worker is about to write.
void GfxDeviceClient::ReadComputeBuffer(ComputeBufferID buffer, void* destination, int size, int offset)
{
    // Opened ahead of the routing check, so the scope covers both routes and lasts through the
    // wait.
    LiveStreamScope live(*this);
    ORVAN_CLIENT_DIRECT(ReadComputeBuffer(buffer, destination, size, offset));
    gfxstream::WriteId(Stream(), kGfxCmd_ReadComputeBuffer);
    gfxstream::WriteU64(Stream(), buffer);
    gfxstream::WriteU64(Stream(), static_cast<uint64_t>(int64_t(size)));
    gfxstream::WriteU64(Stream(), static_cast<uint64_t>(int64_t(offset)));
    gfxstream::WriteU64(Stream(), reinterpret_cast<uintptr_t>(destination));
    WaitForWorker();
}

// Buffer ids are widened to 64 bits here and in the counter copy below but stay 32 bits wide in
// the indirect draws, so the reading code has to follow each command's own widths.
void GfxDeviceClient::SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value)
{
    ORVAN_CLIENT_DIRECT(SetComputeBufferCounter(buffer, value));
    gfxstream::WriteId(Stream(), kGfxCmd_SetComputeBufferCounter);
    gfxstream::WriteU64(Stream(), buffer);
    gfxstream::Write<uint32_t>(Stream(), value);
}

void GfxDeviceClient::CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    ORVAN_CLIENT_DIRECT(CopyComputeBufferCounter(source, destination, offset));
    gfxstream::WriteId(Stream(), kGfxCmd_CopyComputeBufferCounter);
    gfxstream::WriteU64(Stream(), source);
    gfxstream::WriteU64(Stream(), destination);
    gfxstream::Write<uint32_t>(Stream(), offset);
}

void GfxDeviceClient::CopyBuffer(GfxBuffer* source, GfxBuffer* destination)
{
    ORVAN_CLIENT_DIRECT(CopyBuffer(source, destination));
    gfxstream::WriteId(Stream(), kGfxCmd_CopyBuffer);
    gfxstream::WritePointer(Stream(), source);
    gfxstream::WritePointer(Stream(), destination);
}

void GfxDeviceClient::DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    ORVAN_CLIENT_DIRECT(DrawWithoutVerticesIndirect(topology, argsBuffer, argsOffset));
    gfxstream::WriteId(Stream(), kGfxCmd_DrawWithoutVerticesIndirect);
    const uint32_t values[3] = {static_cast<uint32_t>(topology), argsBuffer, argsOffset};
    gfxstream::Write(Stream(), values);
    Submit();
}

void GfxDeviceClient::DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    ORVAN_CLIENT_DIRECT(DrawIndexedWithoutVerticesIndirect(topology, indexBuffer, argsBuffer, argsOffset));
    gfxstream::WriteId(Stream(), kGfxCmd_DrawIndexedWithoutVerticesIndirect);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(topology));
    gfxstream::WritePointer(Stream(), indexBuffer);
    gfxstream::Write<uint32_t>(Stream(), argsBuffer);
    gfxstream::Write<uint32_t>(Stream(), argsOffset);
    Submit();
}

// Moves the fence from the caller's slot into the stream by value. A slot holding 7 records 7 and
// becomes -1, so a second call with the same slot records nothing. A null slot or one already at
// -1 has nothing to wait for.
void GfxDeviceClient::WaitGeometryJob(int* fenceSlot)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(WaitGeometryJob(fenceSlot));
    if (fenceSlot == nullptr || *fenceSlot == -1)
        return;
    gfxstream::WriteId(Stream(), kGfxCmd_WaitGeometryJob);
    gfxstream::Write<int32_t>(Stream(), *fenceSlot);
    *fenceSlot = -1;
}

void GfxDeviceClient::DropAsyncCommandArg(GfxDeviceAsyncCommandArg* arg)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(DropAsyncCommandArg(arg));
    gfxstream::WriteId(Stream(), kGfxCmd_DropAsyncCommandArg);
    gfxstream::WritePointer(Stream(), arg);
}

// The name is copied, so the caller's string need not outlive the call. The length goes ahead of
// the bytes and counts the terminator: "Depth" gives 6.
void GfxDeviceClient::LabelSurface(RenderSurfaceBase* surface, const char* name)
{
    ORVAN_CLIENT_DIRECT(LabelSurface(RealSurfaceOf(surface), name));
    const uint32_t length = gfxstream::StringLengthWithNul(name);
    gfxstream::WriteId(Stream(), kGfxCmd_LabelSurface);
    gfxstream::Write(Stream(), gfxpayload::NamedObject{surface, length}, 8);
    gfxstream::WriteStringBytes(Stream(), name, length);
}

// The worker answers through the address of a local variable, and the wait before the return keeps
// that address valid while it writes. If nothing is written there, the caller gets {0, 0}.
std::pair<int, int> GfxDeviceClient::MakeSparseTexture(TextureID texture, const SparseTextureDesc& desc)
{
    LiveStreamScope live(*this);
    if (!IsSerializing())
        return GetRealDevice()->MakeSparseTexture(texture, desc);
    std::pair<int32_t, int32_t> result{0, 0};
    gfxstream::WriteId(Stream(), kGfxCmd_MakeSparseTexture);
    gfxstream::Write(Stream(), gfxpayload::SparseTexture{texture, desc.width, desc.height, static_cast<int32_t>(desc.format), desc.mipCount, &result}, 8);
    WaitForWorker();
    return result;
}

void GfxDeviceClient::LoadSparseTile(TextureID texture, const SparseTileDesc& desc)
{
    ORVAN_CLIENT_DIRECT(LoadSparseTile(texture, desc));
    MarkOneShot();
    // Without data the size is forced to 0, whatever dataSize says, and no payload follows the
    // header. The reader has to test the header's size before fetching anything.
    const uint32_t size = desc.data != nullptr ? desc.dataSize : 0;
    gfxstream::WriteId(Stream(), kGfxCmd_LoadSparseTile);
    gfxstream::Write(Stream(), gfxpayload::SparseTile{texture, desc.tileX, desc.tileY, desc.mip, size, 0});
    if (size != 0)
        gfxstream::WriteData(Stream(), desc.data, size, false);
    Submit();
}
