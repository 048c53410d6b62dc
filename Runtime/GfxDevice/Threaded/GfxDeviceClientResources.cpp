// The client's buffers, textures, labels, targets and drawing: recorded when the client
// serialises, straight to the real device otherwise.
#include <cmath>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/ScalableSurfaceRegistry.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Tested against the caller's flags, which also travel whole to the worker: flags 3 hands true to
// WriteData as its last argument, flags 2 hands false.
constexpr uint32_t kNoCopyFlag = 1;

// Keeps the lower half for 32-bit payload fields, so only values below 2^32 arrive unchanged;
// WriteData is given the uncut size.
uint32_t Low32(uint64_t value) { return static_cast<uint32_t>(value); }
}

// --- Buffers ------------------------------------------------------------------------------------

GfxBuffer* GfxDeviceClient::AllocateGpuBuffer(const GfxBufferDesc& desc) { return m_RealDevice->AllocateGpuBuffer(desc); }

// The buffer object already exists, made directly by AllocateGpuBuffer; its contents go through
// the stream, so they keep their place among the commands that use the buffer. Non-null data must
// hold at least the full size in the buffer's description.
void GfxDeviceClient::FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    ORVAN_CLIENT_DIRECT(FillNewGpuBuffer(buffer, data, flags));
    gfxstream::WriteId(Stream(), kGfxCmd_FillNewGpuBuffer);
    gfxstream::WritePointer(Stream(), buffer);
    // Tells the reader whether data bytes follow; without data nothing more is written, so both
    // sides must agree on this value.
    gfxstream::WriteByte4(Stream(), data != nullptr ? 1 : 0);
    gfxstream::Write<uint32_t>(Stream(), flags);
    if (data != nullptr)
        gfxstream::WriteData(Stream(), data, buffer->GetDesc().size, (flags & kNoCopyFlag) != 0);
    Submit();
}

// Answered by the real device on the calling thread in either mode, with no command written,
// because the caller needs the buffer and scratch on return.
GfxBuffer* GfxDeviceClient::CreateDynamicBuffer(DynamicBufferScratch** outScratch, uint64_t size, uint32_t usage, int mode)
{
    return m_RealDevice->CreateDynamicBuffer(outScratch, size, usage, mode);
}
void GfxDeviceClient::AllocateDynamicBufferMemory(DynamicBufferScratch* scratch, GfxBuffer* buffer, uint64_t size)
{
    m_RealDevice->AllocateDynamicBufferMemory(scratch, buffer, size);
}
void* GfxDeviceClient::GetDynamicBufferPointer(GfxBuffer* buffer) { return m_RealDevice->GetDynamicBufferPointer(buffer); }

void GfxDeviceClient::ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    ORVAN_CLIENT_DIRECT(ReplaceGpuBufferData(buffer, data, flags));
    gfxstream::WriteId(Stream(), kGfxCmd_ReplaceGpuBufferData);
    // The bytes follow the payload and their count is the buffer's whole size, so a partial
    // replacement cannot be expressed here.
    gfxstream::Write(Stream(), gfxpayload::ReplaceBuffer{buffer, flags, data != nullptr ? 1u : 0u}, 8);
    if (data != nullptr)
        gfxstream::WriteData(Stream(), data, buffer->GetDesc().size, (flags & kNoCopyFlag) != 0);
    Submit();
}

// Needs an answer at once, so the real device looks the layout up on the calling thread even while
// a worker runs.
VertexDeclaration* GfxDeviceClient::LookupVertexLayout(const VertexChannelsInfo& channels) { return m_RealDevice->LookupVertexLayout(channels); }

// --- Textures -----------------------------------------------------------------------------------

void GfxDeviceClient::AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t value)
{
    ORVAN_CLIENT_DIRECT(AttachNativeTexture(texture, nativeTexture, value));
    gfxstream::WriteId(Stream(), kGfxCmd_AttachNativeTexture);
    // The native handle travels as an integer and is not dereferenced here; whatever it names has
    // to exist until the worker runs the command.
    gfxstream::Write(Stream(), gfxpayload::AttachNativeTexture{texture, reinterpret_cast<uintptr_t>(nativeTexture), value}, 8);
    Submit();
}

void GfxDeviceClient::DetachNativeTexture(TextureID texture)
{
    ORVAN_CLIENT_DIRECT(DetachNativeTexture(texture));
    gfxstream::WriteId(Stream(), kGfxCmd_DetachNativeTexture);
    gfxstream::Write<uint32_t>(Stream(), texture);
    Submit();
}

void GfxDeviceClient::LoadTexture2D(TextureID texture, const TextureUploadDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(LoadTexture2D(texture, desc));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_LoadTexture2D);
    // The payload is the fixed part and the pixels follow it, so a reader learns the byte count
    // before it meets the data.
    gfxstream::Write(Stream(), gfxpayload::Texture2D{texture, static_cast<uint32_t>(desc.dimension), Low32(desc.dataSize), desc.width, desc.height,
                        static_cast<uint32_t>(desc.format), desc.mipCount, desc.flags, Low32(desc.sliceSize)});
    gfxstream::WriteData(Stream(), desc.data, desc.dataSize, (desc.flags & kNoCopyFlag) != 0);
    Submit();
}

void GfxDeviceClient::LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(LoadTexture2DRegion(texture, desc));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_LoadTexture2DRegion);
    gfxstream::Write(Stream(), gfxpayload::Texture2DRegion{texture, Low32(desc.dataSize), desc.mipLevel, desc.x, desc.y, desc.width, desc.height,
                        static_cast<uint32_t>(desc.format), desc.flags});
    gfxstream::WriteData(Stream(), desc.data, desc.dataSize, (desc.flags & kNoCopyFlag) != 0);
    Submit();
}

void GfxDeviceClient::LoadTextureCube(TextureID texture, const TextureUploadDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(LoadTextureCube(texture, desc));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_LoadTextureCube);
    // Only the width is sent, since the faces of a cube map are square.
    gfxstream::Write(Stream(), gfxpayload::TextureCube{texture, Low32(desc.dataSize), Low32(desc.sliceSize), desc.width, static_cast<uint32_t>(desc.format),
                        desc.mipCount, desc.flags});
    gfxstream::WriteData(Stream(), desc.data, desc.dataSize, (desc.flags & kNoCopyFlag) != 0);
    Submit();
}

void GfxDeviceClient::LoadTexture3D(TextureID texture, const TextureUploadDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(LoadTexture3D(texture, desc));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_LoadTexture3D);
    gfxstream::Write(Stream(), gfxpayload::Texture3D{texture, Low32(desc.dataSize), desc.width, desc.height, desc.depth, static_cast<uint32_t>(desc.format),
                        desc.mipCount, desc.flags});
    gfxstream::WriteData(Stream(), desc.data, desc.dataSize, (desc.flags & kNoCopyFlag) != 0);
    Submit();
}

void GfxDeviceClient::LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(LoadTexture2DArray(texture, desc));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_LoadTexture2DArray);
    gfxstream::Write(Stream(), gfxpayload::Texture2DArray{texture, desc.sliceSize, desc.width, desc.height, desc.depth, static_cast<uint32_t>(desc.format),
                        desc.mipCount, desc.flags}, 8);
    // The size is worked out from the slices rather than taken from dataSize: 4 slices of 1024
    // bytes make 4096.
    gfxstream::WriteData(Stream(), desc.data, desc.sliceSize * desc.depth, (desc.flags & kNoCopyFlag) != 0);
    Submit();
}

void GfxDeviceClient::LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(LoadTextureCubeArray(texture, desc));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_LoadTextureCubeArray);
    gfxstream::Write(Stream(), gfxpayload::TextureCubeArray{texture, desc.sliceSize, desc.width, desc.depth, static_cast<uint32_t>(desc.format), desc.mipCount,
                        desc.flags}, 8);
    // Here depth counts cubes, each with six faces: 2 cubes with 1024-byte slices make 2 * 6 *
    // 1024 = 12288 bytes, so sliceSize is the size of one face.
    gfxstream::WriteData(Stream(), desc.data, desc.sliceSize * desc.depth * 6, (desc.flags & kNoCopyFlag) != 0);
    Submit();
}

void GfxDeviceClient::ReleaseTexture(TextureID texture)
{
    // A graphics job may still read the texture.
    WaitOnAllDeviceGraphicsJobs();
    // The release itself goes through the stream, behind recorded commands that still name the
    // texture.
    ORVAN_CLIENT_DIRECT(ReleaseTexture(texture));
    gfxstream::WriteId(Stream(), kGfxCmd_ReleaseTexture);
    gfxstream::Write<uint32_t>(Stream(), texture);
    Submit();
}

void GfxDeviceClient::CopyWholeTexture(TextureID source, TextureID destination)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(CopyWholeTexture(source, destination));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_CopyWholeTexture);
    // Source first, then destination: two ids of the same type, so swapping them would compile and
    // copy the wrong way.
    const uint32_t ids[2] = {source, destination};
    gfxstream::Write(Stream(), ids);
    Submit();
}

void GfxDeviceClient::CopyTextureSlice(const TextureSliceCopyDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(CopyTextureSlice(desc));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_CopyTextureSlice);
    // The description is written by value, so the caller's may go out of scope right after.
    gfxstream::Write(Stream(), desc);
    Submit();
}

void GfxDeviceClient::CopyTextureRect(const TextureRectCopyDesc& desc)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(CopyTextureRect(desc));
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_CopyTextureRect);
    gfxstream::Write(Stream(), desc);
    Submit();
}

void GfxDeviceClient::LabelTexture(TextureID texture, const char* name)
{
    ORVAN_CLIENT_DIRECT(LabelTexture(texture, name));
    MarkOneShot();
    // The length is sent ahead of the characters and includes the terminating NUL, so a
    // three-letter name counts 4.
    const uint32_t length = gfxstream::StringLengthWithNul(name);
    gfxstream::WriteId(Stream(), kGfxCmd_LabelTexture);
    gfxstream::Write(Stream(), gfxpayload::NamedTexture{texture, length});
    gfxstream::WriteStringBytes(Stream(), name, length);
}

void GfxDeviceClient::LabelBuffer(GfxBuffer* buffer, const char* name)
{
    ORVAN_CLIENT_DIRECT(LabelBuffer(buffer, name));
    MarkOneShot();
    const uint32_t length = gfxstream::StringLengthWithNul(name);
    gfxstream::WriteId(Stream(), kGfxCmd_LabelBuffer);
    // The object is named by pointer, hence the 8-byte alignment; buffers and programs share this
    // payload type and are told apart by the command id.
    gfxstream::Write(Stream(), gfxpayload::NamedObject{buffer, length}, 8);
    gfxstream::WriteStringBytes(Stream(), name, length);
}

void GfxDeviceClient::LabelGpuProgram(GpuProgram* program, const char* name)
{
    ORVAN_CLIENT_DIRECT(LabelGpuProgram(program, name));
    MarkOneShot();
    const uint32_t length = gfxstream::StringLengthWithNul(name);
    gfxstream::WriteId(Stream(), kGfxCmd_LabelGpuProgram);
    gfxstream::Write(Stream(), gfxpayload::NamedObject{program, length}, 8);
    gfxstream::WriteStringBytes(Stream(), name, length);
}

void GfxDeviceClient::SendPluginEvent(int eventID)
{
    ORVAN_CLIENT_DIRECT(SendPluginEvent(eventID));
    gfxstream::WriteId(Stream(), kGfxCmd_SendPluginEvent);
    gfxstream::Write<int32_t>(Stream(), eventID);
    Submit();
}

void GfxDeviceClient::RunPluginCallback(PluginCallbackFunc callback, void* data)
{
    ORVAN_CLIENT_DIRECT(RunPluginCallback(callback, data));
    gfxstream::WriteId(Stream(), kGfxCmd_RunPluginCallback);
    // Callback and data are two pointers in this order, and what data points at must live until
    // the worker makes the call.
    gfxstream::WritePointer(Stream(), reinterpret_cast<const void*>(callback));
    // The callback's data is a pointer: it travels whole, not cut to 32 bits.
    gfxstream::WritePointer(Stream(), data);
    Submit();
}

// --- Surfaces and targets -------------------------------------------------------------------------

// Surface handles are the client's records (ClientRenderSurface.h); the real device always gets
// the real surface behind one.
void GfxDeviceClient::ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    ORVAN_CLIENT_DIRECT(ResolveColorTarget(RealSurfaceOf(source), RealSurfaceOf(destination)));
    gfxstream::WriteId(Stream(), kGfxCmd_ResolveColorTarget);
    // The client's handles are written as they are; only the direct route above resolves them
    // here, so their records must stay valid until the command runs.
    gfxstream::WritePointer(Stream(), source);
    gfxstream::WritePointer(Stream(), destination);
    Submit();
}

// Null at either level is ignored. A client record loses its usage and gets a don't-care load
// action at once, on both routes, so later client-side decisions do not rely on the old contents.
void GfxDeviceClient::DiscardSurfaceContents(RenderSurfaceBase** surface)
{
    if (surface == nullptr || *surface == nullptr)
        return;
    if (IsClientSurfaceRecord(*surface))
    {
        ClientRenderSurface* record = static_cast<ClientRenderSurface*>(*surface);
        record->usage = 0;
        record->loadAction = kLoadActionDontCare;
        // Gives the device the address of the real surface pointer inside the record, not of a
        // local copy, so a change the device makes to it is kept.
        ORVAN_CLIENT_DIRECT(DiscardSurfaceContents(&record->real));
    }
    else
    {
        ORVAN_CLIENT_DIRECT(DiscardSurfaceContents(surface));
    }
    gfxstream::WriteId(Stream(), kGfxCmd_DiscardSurfaceContents);
    gfxstream::WritePointer(Stream(), *surface);
    Submit();
}

// Colour and depth share one path; the last argument alone tells them apart.
bool GfxDeviceClient::CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) { return CreateSurfaceStorage(surface, format, true); }
bool GfxDeviceClient::CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) { return CreateSurfaceStorage(surface, format, false); }

void GfxDeviceClient::DestroySurfaceStorage(RenderSurfaceBase* surface)
{
    ORVAN_CLIENT_DIRECT(DestroySurfaceStorage(RealSurfaceOf(surface)));
    gfxstream::WriteId(Stream(), kGfxCmd_DestroySurfaceStorage);
    gfxstream::WritePointer(Stream(), surface);
    Submit();
}

RenderSurfaceBase* GfxDeviceClient::QueryActiveColorSurface(int index)
{
    // A subpass of -1 means no render pass is active, and the plain target slots answer. Inside a
    // pass the index goes through the subpass's list: colours {2, 0} and index 0 lead to
    // attachment 2. A value out of range at either step gives null.
    if (m_CurrentSubpass != -1)
    {
        if (m_CurrentSubpass >= static_cast<int>(m_RenderPass.subPasses.size()))
            return nullptr;
        const auto& colors = m_RenderPass.subPasses[m_CurrentSubpass].colors;
        if (index < 0 || index >= static_cast<int>(colors.size()))
            return nullptr;
        const int attachment = colors[index];
        return attachment >= 0 && attachment < static_cast<int>(m_RenderPass.attachments.size()) ? m_RenderPass.attachments[attachment].surface : nullptr;
    }
    return index >= 0 && index < 8 ? m_ColorTargets[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceClient::QueryActiveDepthSurface()
{
    if (m_CurrentSubpass != -1)
    {
        // Read from one member rather than from the subpass's list; an index outside the
        // attachments, such as -1, gives null.
        const int attachment = m_DepthAttachmentIndex;
        return attachment >= 0 && attachment < static_cast<int>(m_RenderPass.attachments.size()) ? m_RenderPass.attachments[attachment].surface : nullptr;
    }
    return m_DepthTarget;
}

int GfxDeviceClient::QueryActiveColorCount()
{
    // Counts the slots of the current subpass, including those whose attachment resolves to null.
    if (m_CurrentSubpass != -1)
        return m_CurrentSubpass < static_cast<int>(m_RenderPass.subPasses.size())
            ? static_cast<int>(m_RenderPass.subPasses[m_CurrentSubpass].colors.size())
            : 0;
    return m_TargetCount;
}

namespace
{
// Returns 0 for no surface. The dynamic-scale flag is read from the handle passed in, even when
// the size came from the real surface behind it. The result is rounded up: 101 pixels at a scale
// of 0.5 give 50.5, hence 51.
int ScaledSize(const RenderSurfaceBase* surface, bool width)
{
    if (surface == nullptr)
        return 0;
    int size = width ? surface->width : surface->height;
    // A record without a size of its own takes the real surface's.
    if (size == 0 && RealSurfaceOf(surface) != nullptr && RealSurfaceOf(surface) != surface)
        size = width ? RealSurfaceOf(surface)->width : RealSurfaceOf(surface)->height;
    if ((surface->flags & kSurfaceCreateDynamicScale) != 0)
        size = static_cast<int>(std::ceil(size * (width ? GetSurfaceWidthScale() : GetSurfaceHeightScale())));
    return size;
}
}

// Only slot 0 is asked, so the size is 0 with a depth target alone; the render pass attachments
// are not looked at.
int GfxDeviceClient::QueryTargetWidth() { return ScaledSize(m_ColorTargets[0], true); }
int GfxDeviceClient::QueryTargetHeight() { return ScaledSize(m_ColorTargets[0], false); }
bool GfxDeviceClient::IsActiveTargetBackBuffer() { return m_ColorTargets[0] != nullptr && m_ColorTargets[0]->backBuffer != 0; }
bool GfxDeviceClient::FitsMaxTargetSize(int width, int height) { return m_RealDevice->FitsMaxTargetSize(width, height); }
GraphicsFormat GfxDeviceClient::QueryDefaultTargetFormat() { return m_RealDevice->QueryDefaultTargetFormat(); }
GraphicsFormat GfxDeviceClient::QueryDefaultHDRTargetFormat() { return m_RealDevice->QueryDefaultHDRTargetFormat(); }
bool GfxDeviceClient::GetBackendFlagB() { return m_RealDevice->GetBackendFlagB(); }
intptr_t GfxDeviceClient::GetBackendValueB() { return m_RealDevice->GetBackendValueB(); }

void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Brought into 0 to 8, the number of slots: -1 becomes 0 and 10 becomes 8.
    const int count = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    // Has to run before the slots are overwritten, because it compares the old targets with the
    // new ones. A surface whose usage is still 0 is left as it is.
    if (m_Stats.timingActive)
    {
        // A target that was used and is now replaced (or no longer bound) is left behind.
        for (int i = 0; i < 8; ++i)
        {
            RenderSurfaceBase* previous = m_ColorTargets[i];
            if (SurfaceUsage(previous) != 0 && (i >= count || setup.color[i] != previous))
                MarkSurfaceUsage(previous, 3);
        }
        if (SurfaceUsage(m_DepthTarget) != 0 && setup.depth != m_DepthTarget)
            MarkSurfaceUsage(m_DepthTarget, 3);
    }
    // Slots past the count are cleared, or queries would go on returning targets from an earlier
    // setup.
    for (int i = 0; i < 8; ++i)
        m_ColorTargets[i] = i < count ? setup.color[i] : nullptr;
    m_DepthTarget = setup.depth;
    m_TargetCount = count;
    const RenderSurfaceBase* firstColor = m_ColorTargets[0];
    // The check skips the back buffer and setups lacking colour or depth, and reports once per
    // client, so a mismatch repeated each frame does not flood the log.
    if (firstColor != nullptr && firstColor->backBuffer == 0 && m_DepthTarget != nullptr
        && (firstColor->width != m_DepthTarget->width || firstColor->height != m_DepthTarget->height) && !m_TargetSizeMismatchLogged)
    {
        m_TargetSizeMismatchLogged = true;
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
    }
    if (!IsSerializing())
    {
        // The device must get real surfaces, not client records, so the setup is translated first,
        // with the device's own back buffer surfaces at hand.
        m_RealDevice->SetRenderTargets(RealTargetSetup(setup, m_RealDevice->QueryBackBufferColor(), m_RealDevice->QueryBackBufferDepth()));
        return;
    }
    // The setup crosses the stream as raw bytes, so a change of its size must be noticed here and
    // followed by whatever reads it.
    static_assert(sizeof(RenderTargetSetup) == 112);
    gfxstream::WriteId(Stream(), kGfxCmd_SetRenderTargets);
    gfxstream::Write(Stream(), setup, 8);
    Submit();
}

// --- Drawing --------------------------------------------------------------------------------------

void GfxDeviceClient::DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
    const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(DrawGeometry(indexBuffer, indexStride, vertexStreams, strides, streamCount, ranges, rangeCount, declaration));
    // Negative counts become 0 before they turn unsigned; -1 would otherwise announce about four
    // billion entries.
    const uint32_t streams = streamCount > 0 ? static_cast<uint32_t>(streamCount) : 0;
    const uint32_t rangeTotal = rangeCount > 0 ? static_cast<uint32_t>(rangeCount) : 0;
    gfxstream::WriteId(Stream(), kGfxCmd_DrawGeometry);
    gfxstream::Write(Stream(), gfxpayload::DrawGeometry{indexBuffer, static_cast<uint32_t>(indexStride), streams, rangeTotal, declaration}, 8);
    // Each stream is written as one buffer-and-stride pair; without a stride array every stride is
    // 0. The count in the header tells the reader how many pairs come before the ranges.
    for (uint32_t i = 0; i < streams; ++i)
        gfxstream::Write(Stream(), gfxpayload::VertexStream{vertexStreams[i], strides != nullptr ? strides[i] : 0}, 8);
    static_assert(sizeof(DrawRangeRecord) == 32);
    // The ranges close the command: three of them add 3 * 32 = 96 bytes.
    gfxstream::WriteBlock(Stream(), ranges, rangeTotal * sizeof(DrawRangeRecord), 4);
    Submit();
}

void GfxDeviceClient::DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    ORVAN_CLIENT_DIRECT(DrawWithoutVertices(topology, vertexCount, instanceCount));
    gfxstream::WriteId(Stream(), kGfxCmd_DrawWithoutVertices);
    // Order matters: the three values share a type, so only their position tells them apart.
    const uint32_t values[3] = {static_cast<uint32_t>(topology), static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(instanceCount)};
    gfxstream::Write(Stream(), values);
    Submit();
}

void GfxDeviceClient::DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex)
{
    ORVAN_CLIENT_DIRECT(DrawIndexedWithoutVertices(topology, indexBuffer, indexCount, instanceCount, firstIndex));
    gfxstream::WriteId(Stream(), kGfxCmd_DrawIndexedWithoutVertices);
    // The topology goes ahead of the pointer on its own, so the layout differs from
    // DrawWithoutVertices and must be read field by field.
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(topology));
    gfxstream::WritePointer(Stream(), indexBuffer);
    const uint32_t values[3] = {static_cast<uint32_t>(indexCount), static_cast<uint32_t>(instanceCount), static_cast<uint32_t>(firstIndex)};
    gfxstream::Write(Stream(), values);
    Submit();
}

// Submits after each vertex, while the attribute calls below only write, so a normal or colour can
// leave together with the vertex that follows it.
void GfxDeviceClient::ImmVertex(float x, float y, float z)
{
    ORVAN_CLIENT_DIRECT(ImmVertex(x, y, z));
    gfxstream::WriteId(Stream(), kGfxCmd_ImmVertex);
    const float values[3] = {x, y, z};
    gfxstream::Write(Stream(), values);
    Submit();
}

void GfxDeviceClient::ImmNormal(float x, float y, float z)
{
    ORVAN_CLIENT_DIRECT(ImmNormal(x, y, z));
    gfxstream::WriteId(Stream(), kGfxCmd_ImmNormal);
    const float values[3] = {x, y, z};
    gfxstream::Write(Stream(), values);
}

void GfxDeviceClient::ImmColor(float r, float g, float b, float a)
{
    ORVAN_CLIENT_DIRECT(ImmColor(r, g, b, a));
    gfxstream::WriteId(Stream(), kGfxCmd_ImmColor);
    const float values[4] = {r, g, b, a};
    gfxstream::Write(Stream(), values);
}

void GfxDeviceClient::ImmTexCoordAllUnits(float x, float y, float z)
{
    ORVAN_CLIENT_DIRECT(ImmTexCoordAllUnits(x, y, z));
    gfxstream::WriteId(Stream(), kGfxCmd_ImmTexCoordAllUnits);
    const float values[3] = {x, y, z};
    gfxstream::Write(Stream(), values);
}

void GfxDeviceClient::ImmTexCoordUnit(int unit, float x, float y, float z)
{
    ORVAN_CLIENT_DIRECT(ImmTexCoordUnit(unit, x, y, z));
    gfxstream::WriteId(Stream(), kGfxCmd_ImmTexCoordUnit);
    gfxstream::Write<int32_t>(Stream(), unit);
    const float values[3] = {x, y, z};
    gfxstream::Write(Stream(), values);
}

void GfxDeviceClient::ImmBegin(GfxPrimitiveType kind, uint32_t channelMask)
{
    ORVAN_CLIENT_DIRECT(ImmBegin(kind, channelMask));
    gfxstream::WriteId(Stream(), kGfxCmd_ImmBegin);
    const uint32_t values[2] = {static_cast<uint32_t>(kind), channelMask};
    gfxstream::Write(Stream(), values);
    Submit();
}

void GfxDeviceClient::ImmEnd()
{
    ORVAN_CLIENT_DIRECT(ImmEnd());
    // The client is serialising here, so PrepareDraw only marks the bound surfaces as drawn to; in
    // direct mode the device's own ImmEnd has already run.
    PrepareDraw();
    gfxstream::WriteId(Stream(), kGfxCmd_ImmEnd);
    Submit();
}

// The worker prepares each recorded draw on the real device itself.
void GfxDeviceClient::PrepareDraw()
{
    // Usage is tracked only while frame timing is on. The value 2 set here is nonzero, which is
    // what makes SetRenderTargets mark a surface with 3 when it is replaced.
    if (m_Stats.timingActive)
    {
        for (RenderSurfaceBase* target : m_ColorTargets)
            MarkSurfaceUsage(target, 2);
        MarkSurfaceUsage(m_DepthTarget, 2);
    }
    if (!m_Serializing)
        m_RealDevice->PrepareDraw();
}

void GfxDeviceClient::CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase* destinationDepth, int x, int y, int width, int height)
{
    ORVAN_CLIENT_DIRECT(CopyFramebufferToSurface(RealSurfaceOf(destination), RealSurfaceOf(destinationDepth), x, y, width, height));
    gfxstream::WriteId(Stream(), kGfxCmd_CopyFramebufferToSurface);
    gfxstream::WritePointer(Stream(), destination);
    gfxstream::WritePointer(Stream(), destinationDepth);
    const int32_t values[4] = {x, y, width, height};
    gfxstream::Write(Stream(), values);
    Submit();
}

void GfxDeviceClient::TallyPassSetup()
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(TallyPassSetup());
    // Takes the stream only for a threaded client, and leaves submission to a later command.
    gfxstream::WriteId(Stream(), kGfxCmd_TallyPassSetup);
}

// The release goes through the stream so that it takes effect after the draws recorded before it;
// the caller gives up its claim to the data with this call.
void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(ReleaseSharedMeshData(data));
    gfxstream::WriteId(Stream(), kGfxCmd_ReleaseSharedMeshData);
    gfxstream::WritePointer(Stream(), data);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(ReleaseSharedTextureData(data));
    gfxstream::WriteId(Stream(), kGfxCmd_ReleaseSharedTextureData);
    gfxstream::WritePointer(Stream(), data);
}

void GfxDeviceClient::CompleteJobFences(int count)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(CompleteJobFences(count));
    gfxstream::WriteId(Stream(), kGfxCmd_CompleteJobFences);
    // The worker completes the fences at this place in the stream, in step with the jobs it was
    // sent before.
    gfxstream::Write<int32_t>(Stream(), count);
    Submit();
}
