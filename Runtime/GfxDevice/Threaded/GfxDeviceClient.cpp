/*
 * Turns device calls into commands for a worker while keeping a client-side copy of state that
 * callers can read back. A state call typically updates that copy, offers the call to the real
 * device through a direct-call macro, and otherwise writes a command id and its arguments to the
 * current stream, which is the live queue or the recording buffer. The worker must read the same
 * fields with the same sizes and order, so a layout change has to be made on both sides.
 * AdoptRealDevice has to run before calls that need the real device, and the destructor stops the
 * worker before the streams are freed.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"
#include "Runtime/GfxDevice/Threaded/ClientStateRecords.h"
#include "Runtime/GfxDevice/Threaded/ClientConstantBufferCell.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"

#include <new>

#include "Runtime/Core/TimeUtility.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Relaxed access is enough for this total, because no other data is published through it.
std::atomic<uint64_t> s_ClientStallTicks{0};
// Kept per thread, because a wait begins and ends on the thread that sleeps.
thread_local uint64_t t_StallStart = 0;

// The live queue's producer-wait hook: time the client sleeps for lack of ring space.
void MeasureClientStall(int waiting)
{
    // A nonzero argument opens a wait and zero closes it: opened at tick 1000 and closed at 1250,
    // it adds 250 to the total.
    if (waiting)
        t_StallStart = GetMonotonicTicks();
    else
        s_ClientStallTicks.fetch_add(GetMonotonicTicks() - t_StallStart, std::memory_order_relaxed);
}

gfxpayload::Rect ToPayload(const RectInt& rect) { return {rect.x, rect.y, rect.width, rect.height}; }
gfxpayload::Matrix ToPayload(const Matrix4x4f& matrix)
{
    // Copies 64 bytes as they lie in memory, with no transpose, so the worker sees the element
    // order the caller used.
    gfxpayload::Matrix out;
    std::memcpy(out.values, &matrix, sizeof(out.values));
    return out;
}
}

uint64_t GetGfxClientStallTicks() { return s_ClientStallTicks.load(std::memory_order_relaxed); }
void ResetGfxClientStallTicks() { s_ClientStallTicks.store(0, std::memory_order_relaxed); }

// Builds the streams first, then the objects that write to them, and the worker last, since a
// worker made here is given the live queue. The real device is not known yet; AdoptRealDevice
// supplies it later.
GfxDeviceClient::GfxDeviceClient(MemLabelId label, bool threaded, bool workerShared, int32_t commandStreamSize, GfxDeviceWorker* worker)
    : GfxDevice(label)
    , m_FrameEndCallbacks(kMemGfxDevice)
{
    m_ClientThread = GetCurrentThreadID();
    m_Threaded = m_Serializing = threaded;
    m_WorkerShared = workerShared;
    if (m_Threaded)
    {
        // A requested size of zero or less selects the default ring size.
        m_LiveQueue = ORVAN_NEW(ThreadedStreamBuffer, kMemGfxThread, ThreadedStreamBuffer::kModeThreaded,
            commandStreamSize > 0 ? commandStreamSize : kDefaultCommandStreamSize, kMemGfxThread);
        // With a shared worker the hook is left out, so waits on this queue do not enter the
        // process-wide stall total.
        if (!m_WorkerShared)
            m_LiveQueue->SetWriterWaitNotification(&MeasureClientStall);
    }
    // Made even without threading, because recording needs it and the current stream falls back to
    // it when there is no live queue.
    m_RecordingBuffer = ORVAN_NEW(ThreadedStreamBuffer, kMemGfxThread, kMemGfxThread);
    m_StreamRecords[0].stream = m_LiveQueue;
    m_StreamRecords[1].stream = m_RecordingBuffer;
    m_CurrentRecord = &m_StreamRecords[0];
    // Without a live queue nothing is written outside a recording.
    m_CurrentStream = m_LiveQueue != nullptr ? m_LiveQueue : m_RecordingBuffer;
    // The release store lets a thread that loads the pointer with acquire order see the finished
    // object.
    m_DynamicVBO.store(ORVAN_NEW(ThreadedDynamicVBO, m_MemoryLabel, *this), std::memory_order_release);
    m_StateRecords = std::make_unique<ClientStateRecords>();
    // The back-buffer records; they wrap the real device's back buffers once it is adopted.
    for (const bool color : {true, false})
    {
        ClientRenderSurface* record = static_cast<ClientRenderSurface*>(ORVAN_MALLOC_ALIGNED(kMemGfxThread, sizeof(ClientRenderSurface), 16));
        // Zeroing leaves the real surface null, which RealTargetSetup takes to mean the device's
        // own back buffer. Fields not set below stay 0, including the usage mark.
        std::memset(static_cast<void*>(record), 0, sizeof(ClientRenderSurface));
        record->samples = 1;
        record->mipCount = 1;
        record->dim = kTexDim2D;
        record->colorSurface = color ? 1 : 0;
        record->backBuffer = 1;
        // This mark is what makes the handle count as a client record. Without it RealSurfaceOf
        // would return the record itself as a real surface, and the destructor would not free it.
        record->clientRecord = 1;
        (color ? m_BackBufferColor : m_BackBufferDepth) = record;
    }
    ResetTransformState();
    m_StateChanged = true;
    if (worker != nullptr)
    {
        // A worker passed in is not marked as owned here, so its lifetime stays with the caller.
        m_Worker = worker;
    }
    else
    {
        m_Worker = ORVAN_NEW(GfxDeviceWorker, kMemGfxThread, m_LiveQueue);
        m_OwnsWorker = true;
    }
}

// Stops the worker before anything it reads is freed: quit is queued and answered, then an owned
// worker is deleted, and only then do the streams go.
GfxDeviceClient::~GfxDeviceClient()
{
    // Quit is sent only when this client has the worker to itself and a worker thread exists to
    // answer; without such a thread the wait below would have no one to end it.
    if (m_Threaded && !m_WorkerShared && m_RealDevice != nullptr && m_Worker->GetThread() != nullptr)
    {
        // The quit command always goes to the live queue, whatever stream is current.
        gfxstream::WriteId(*m_LiveQueue, kGfxCmd_Quit);
        gfxstream::Publish(*m_LiveQueue);
        // The worker may be asleep on an empty queue, so it is woken before the wait for its
        // answer.
        m_LiveQueue->SignalConsumer();
        m_Worker->AwaitReply();
    }
    if (!m_WorkerShared && m_OwnsWorker)
        ORVAN_DELETE(m_Worker, kMemGfxThread);
    m_Worker = nullptr;
    ORVAN_DELETE(m_LiveQueue, kMemGfxThread);
    ORVAN_DELETE(m_RecordingBuffer, kMemGfxThread);
    // Cells of buffers never disposed; their real buffers are the real device's.
    for (auto& entry : m_ConstantBufferCells)
        ORVAN_DELETE(entry.second, kMemGfxThread);
    m_ConstantBufferCells.clear();
    for (RenderSurfaceBase* record : {m_BackBufferColor, m_BackBufferDepth})
    {
        // The pointer is freed only if it still holds a client record, as a real surface belongs
        // to the real device. The memory came from a raw aligned allocation, so it is freed
        // without a destructor call.
        if (IsClientSurfaceRecord(record))
            ORVAN_FREE(kMemGfxThread, record);
    }
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
}

// Gives the client and the worker the same device. Null is accepted: the renderer and the
// back-buffer records then keep their values, and the finishing step returns at once.
void GfxDeviceClient::AdoptRealDevice(GfxDevice* realDevice)
{
    m_RealDevice = realDevice;
    m_Worker->SetRealDevice(realDevice);
    if (realDevice != nullptr)
    {
        m_Renderer = realDevice->GetRenderer();
        SyncBackBufferRecords();
    }
    AdoptRealDeviceFinish();
}

void GfxDeviceClient::AdoptRealDeviceFinish()
{
    if (m_RealDevice == nullptr || !GetGraphicsCaps().hasDefaultVertexStreams)
        return;
    // Asks for both kinds of fallback stream, 0 and 1, and keeps just the buffer of each pair. A
    // kind the device has no buffer for leaves its entry as it was.
    for (int kind = 0; kind < 2; ++kind)
    {
        const std::pair<GfxBuffer*, int> stream = m_RealDevice->GetFallbackVertexStream(kind, 1);
        if (stream.first != nullptr)
            m_DefaultVertexBuffers[kind] = stream.first;
    }
}

// Sets the client's transforms to identity without writing a command; a caller that needs the
// worker to follow must send one, as ForgetCachedState does.
void GfxDeviceClient::ResetTransformState()
{
    m_WorldMatrix.SetIdentity();
    m_ProjectionAsSet.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixView].SetIdentity();
    m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixDeviceProjection].SetIdentity();
    m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixViewProjection].SetIdentity();
    // Marks the built-in values as changed, so that the identity matrices are not mistaken for
    // values already in use.
    m_BuiltinParams.changed = 1;
    // Nothing is left to recompute, because identity world times identity view is the identity
    // already stored.
    m_WorldViewStale = false;
}

// Makes everything written so far visible to the stream's reader and counts the publication.
// Commands that do not call this stay in the stream until a later publication carries them along.
void GfxDeviceClient::Submit()
{
    gfxstream::Publish(Stream());
    ++m_PublishCount;
}

// Publishes, wakes the worker and blocks until it replies. The command that the worker answers
// must already be written, just as the destructor writes quit before its own wait.
void GfxDeviceClient::WaitForWorker()
{
    Submit();
    Stream().SignalConsumer();
    m_Worker->AwaitReply();
}

// --- State ------------------------------------------------------------------------------------

void GfxDeviceClient::ForgetCachedState()
{
    GfxDevice::ForgetCachedState();
    // Matrices loaded earlier are lost on the client as well, so callers must load theirs again
    // afterwards.
    ResetTransformState();
    ORVAN_CLIENT_DIRECT(ForgetCachedState());
    gfxstream::WriteId(Stream(), kGfxCmd_ForgetCachedState);
}

// Asks the real device at once, without passing through the stream, so commands still queued have
// no say in the answer. Before a device is adopted the answer is false.
bool GfxDeviceClient::GetBackendFlagA() { return m_RealDevice != nullptr && m_RealDevice->GetBackendFlagA(); }
// Unlike the query above, this one and the next need an adopted device, since they use the pointer
// unchecked.
int GfxDeviceClient::GetJobSplitCount() { return m_RealDevice->GetJobSplitCount(); }
int GfxDeviceClient::GetJobBatchMinimum() { return m_RealDevice->GetJobBatchMinimum(); }

void GfxDeviceClient::SetFrameSlotCount(int count)
{
    GfxDevice::SetFrameSlotCount(count);
    ORVAN_CLIENT_DIRECT(SetFrameSlotCount(count));
    gfxstream::WriteId(Stream(), kGfxCmd_SetFrameSlotCount);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(count));
}

void GfxDeviceClient::ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // Usage marks are kept only while timing is active. Bit 1 marks the colour targets and bits 2
    // or 4 the depth target, so flags 5 mark both groups while flags 2 mark the depth target
    // alone. Real surfaces and null targets are passed over by MarkSurfaceUsage.
    if (m_Stats.timingActive)
    {
        if (clearFlags & 1u)
        {
            for (RenderSurfaceBase* target : m_ColorTargets)
                MarkSurfaceUsage(target, 1);
        }
        if (clearFlags & 6u)
            MarkSurfaceUsage(m_DepthTarget, 1);
    }
    ORVAN_CLIENT_DIRECT(ClearTargets(clearFlags, color, depth, stencil));
    gfxstream::WriteId(Stream(), kGfxCmd_ClearTargets);
    gfxstream::Write(Stream(), gfxpayload::ClearTargets{clearFlags, {color.r, color.g, color.b, color.a}, depth, stencil});
    // Published at once, so the worker can begin the clear while the client goes on writing draws.
    Submit();
}

void GfxDeviceClient::SetFlipProjectionY(bool flip)
{
    // An unchanged flip writes no command and leaves the matrices alone.
    if (flip == m_FlipProjection)
        return;
    // The base operation refreshes the view-projection itself; the real device will do the same.
    m_InBaseEffect = true;
    GfxDevice::SetFlipProjectionY(flip);
    m_InBaseEffect = false;
    ORVAN_CLIENT_DIRECT(SetFlipProjectionY(flip));
    gfxstream::WriteId(Stream(), kGfxCmd_SetFlipProjectionY);
    gfxstream::WriteBool(Stream(), flip);
}

void GfxDeviceClient::InvokeBackendHook()
{
    ORVAN_CLIENT_DIRECT(InvokeBackendHook());
    gfxstream::WriteId(Stream(), kGfxCmd_InvokeBackendHook);
}

// Keeps the bits twice: for the device, and in the current stream's record, so that a display list
// made from a recording knows the value it leaves behind. No command is written.
void GfxDeviceClient::StoreStencilRefBits(int value)
{
    m_StencilRefBits = static_cast<uint32_t>(value);
    m_CurrentRecord->stencilRefBits = value;
}

void GfxDeviceClient::EnableSRGBOutput(bool enable)
{
    m_SRGBWrite = enable;
    ORVAN_CLIENT_DIRECT(EnableSRGBOutput(enable));
    gfxstream::WriteId(Stream(), kGfxCmd_EnableSRGBOutput);
    gfxstream::WriteBool(Stream(), enable);
}

void GfxDeviceClient::SetInvertCulling(bool invert)
{
    m_InvertCulling = invert;
    // The cull direction affects the raster state in force, so the state is flagged as changed;
    // OverrideCullMode does the same.
    m_StateChanged = true;
    ORVAN_CLIENT_DIRECT(SetInvertCulling(invert));
    gfxstream::WriteId(Stream(), kGfxCmd_SetInvertCulling);
    gfxstream::WriteBool(Stream(), invert);
}

void GfxDeviceClient::OverrideCullMode(int cullMode)
{
    m_ForcedCullMode = cullMode;
    m_StateChanged = true;
    ORVAN_CLIENT_DIRECT(OverrideCullMode(cullMode));
    gfxstream::WriteId(Stream(), kGfxCmd_OverrideCullMode);
    gfxstream::Write<int32_t>(Stream(), cullMode);
}

void GfxDeviceClient::EnableWireframe(bool enable)
{
    m_Wireframe = enable;
    ORVAN_CLIENT_DIRECT(EnableWireframe(enable));
    gfxstream::WriteId(Stream(), kGfxCmd_EnableWireframe);
    gfxstream::WriteBool(Stream(), enable);
}

// The base call updates the client's own matrices first, so they can be read back without waiting
// for the worker. The stream then takes a full copy, and the caller may change its matrix as soon
// as this returns. The view and projection loads below work the same way.
void GfxDeviceClient::LoadWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::LoadWorldMatrix(matrix);
    ORVAN_CLIENT_DIRECT(LoadWorldMatrix(matrix));
    gfxstream::WriteId(Stream(), kGfxCmd_LoadWorldMatrix);
    gfxstream::Write(Stream(), ToPayload(matrix));
}

void GfxDeviceClient::LoadViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::LoadViewMatrix(matrix);
    ORVAN_CLIENT_DIRECT(LoadViewMatrix(matrix));
    gfxstream::WriteId(Stream(), kGfxCmd_LoadViewMatrix);
    gfxstream::Write(Stream(), ToPayload(matrix));
}

void GfxDeviceClient::LoadProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::LoadProjectionMatrix(matrix);
    ORVAN_CLIENT_DIRECT(LoadProjectionMatrix(matrix));
    gfxstream::WriteId(Stream(), kGfxCmd_LoadProjectionMatrix);
    gfxstream::Write(Stream(), ToPayload(matrix));
}

void GfxDeviceClient::RefreshViewProjection()
{
    GfxDevice::RefreshViewProjection();
    // Set while SetFlipProjectionY runs the base operation: the client's matrix is refreshed, but
    // no second command is sent.
    if (m_InBaseEffect)
        return;
    ORVAN_CLIENT_DIRECT(RefreshViewProjection());
    gfxstream::WriteId(Stream(), kGfxCmd_RefreshViewProjection);
}

void GfxDeviceClient::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    GfxDevice::SetStereoMatrix(eye, kind, matrix);
    ORVAN_CLIENT_DIRECT(SetStereoMatrix(eye, kind, matrix));
    gfxstream::WriteId(Stream(), kGfxCmd_SetStereoMatrix);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(eye));
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(kind));
    gfxstream::Write(Stream(), ToPayload(matrix));
}

void GfxDeviceClient::RefreshStereoViewProjection(int eye)
{
    GfxDevice::RefreshStereoViewProjection(eye);
    ORVAN_CLIENT_DIRECT(RefreshStereoViewProjection(eye));
    gfxstream::WriteId(Stream(), kGfxCmd_RefreshStereoViewProjection);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(eye));
}

void GfxDeviceClient::SelectStereoEye(int eye)
{
    // Choosing the active eye again costs no command, so callers may select it before each draw.
    if (eye == m_StereoActiveEye)
        return;
    GfxDevice::SelectStereoEye(eye);
    ORVAN_CLIENT_DIRECT(SelectStereoEye(eye));
    gfxstream::WriteId(Stream(), kGfxCmd_SelectStereoEye);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(eye));
}

void GfxDeviceClient::SaveStereoMatrices()
{
    GfxDevice::SaveStereoMatrices();
    ORVAN_CLIENT_DIRECT(SaveStereoMatrices());
    gfxstream::WriteId(Stream(), kGfxCmd_SaveStereoMatrices);
}

void GfxDeviceClient::RestoreStereoMatrices()
{
    GfxDevice::RestoreStereoMatrices();
    ORVAN_CLIENT_DIRECT(RestoreStereoMatrices());
    gfxstream::WriteId(Stream(), kGfxCmd_RestoreStereoMatrices);
}

void GfxDeviceClient::SetStereoEyeRect(int eye, const RectInt& rect)
{
    GfxDevice::SetStereoEyeRect(eye, rect);
    ORVAN_CLIENT_DIRECT(SetStereoEyeRect(eye, rect));
    gfxstream::WriteId(Stream(), kGfxCmd_SetStereoEyeRect);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(eye));
    gfxstream::Write(Stream(), ToPayload(rect));
}

void GfxDeviceClient::SetStereoEyeRects(const RectInt& left, const RectInt& right)
{
    ORVAN_CLIENT_DIRECT(SetStereoEyeRects(left, right));
    gfxstream::WriteId(Stream(), kGfxCmd_SetStereoEyeRects);
    // Both rectangles go as one 32-byte value, left first. The worker must take them in one
    // request, because two requests of 16 bytes could wrap at a different place in the ring.
    const gfxpayload::Rect both[2] = {ToPayload(left), ToPayload(right)};
    gfxstream::Write(Stream(), both);
}

void GfxDeviceClient::SetMirroredTransform(bool mirrored)
{
    ORVAN_CLIENT_DIRECT(SetMirroredTransform(mirrored));
    gfxstream::WriteId(Stream(), kGfxCmd_SetMirroredTransform);
    // Only the first of the four bytes is written, so the worker must read it with ReadByte4;
    // ReadBool would test the three unwritten bytes as well.
    gfxstream::WriteByte4(Stream(), mirrored ? 1 : 0);
}

void GfxDeviceClient::SetViewportRect(const RectInt& rect)
{
    m_Viewport = rect;
    ORVAN_CLIENT_DIRECT(SetViewportRect(rect));
    gfxstream::WriteId(Stream(), kGfxCmd_SetViewportRect);
    gfxstream::Write(Stream(), ToPayload(rect));
}

void GfxDeviceClient::EnableScissorRect(const RectInt& rect)
{
    m_ScissorRect = rect;
    m_ScissorState = 1;
    ORVAN_CLIENT_DIRECT(EnableScissorRect(rect));
    gfxstream::WriteId(Stream(), kGfxCmd_EnableScissorRect);
    gfxstream::Write(Stream(), ToPayload(rect));
}

void GfxDeviceClient::DisableScissorTest()
{
    // The last rectangle is kept, and only the enabled state is dropped.
    m_ScissorState = 0;
    ORVAN_CLIENT_DIRECT(DisableScissorTest());
    gfxstream::WriteId(Stream(), kGfxCmd_DisableScissorTest);
}

void GfxDeviceClient::BindStageTextures(int stage, int count, const GfxTextureBinding* bindings)
{
    ORVAN_CLIENT_DIRECT(BindStageTextures(stage, count, bindings));
    gfxstream::WriteId(Stream(), kGfxCmd_BindStageTextures);
    // A negative count is treated as 0. The header and an empty block are still requested, so the
    // worker makes the same requests whatever the count. The bindings are copied, which lets the
    // caller reuse its array at once.
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    gfxstream::Write(Stream(), gfxpayload::StageCount{static_cast<uint32_t>(stage), n});
    gfxstream::WriteBlock(Stream(), bindings, n * sizeof(GfxTextureBinding), 4);
}

void GfxDeviceClient::BindStageBuffers(int stage, int count, void* const* buffers)
{
    ORVAN_CLIENT_DIRECT(BindStageBuffers(stage, count, buffers));
    gfxstream::WriteId(Stream(), kGfxCmd_BindStageBuffers);
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    gfxstream::Write(Stream(), gfxpayload::StageCount{static_cast<uint32_t>(stage), n});
    gfxstream::WriteBlock(Stream(), buffers, n * sizeof(void*), 4);
}

void GfxDeviceClient::ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler)
{
    ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(ApplySamplerSettings(texture, sampler));
    // The sampler is written as raw bytes, so its size is part of the command's layout.
    static_assert(sizeof(GfxSamplerDesc) == 40);
    gfxstream::WriteId(Stream(), kGfxCmd_ApplySamplerSettings);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(texture));
    gfxstream::Write(Stream(), sampler);
    Submit();
}

// Sends a sheet as one flat block, so the worker needs no access to the caller's sheet. Sheets
// that cannot travel that way are applied on the real device through WithRealDevice while the
// caller still holds them.
void GfxDeviceClient::ApplyPropertySheet(const ShaderPropertySheet* sheet)
{
    PropertySheetServices* services = GetPropertySheetServices();
    // No sheet has no properties, and like an empty one it reaches no device.
    if (sheet == nullptr)
        return;
    if (services == nullptr)
    {
        WithRealDevice([&](GfxDevice& device) { device.ApplyPropertySheet(sheet); });
        return;
    }
    // Counts over every kind before anything is written, so an empty sheet leaves no trace in the
    // stream.
    int properties = 0;
    for (int kind = 0; kind < kSheetKindCount; ++kind)
        properties += services->PropertyCount(*sheet, kind);
    if (properties == 0)
        return;
    ORVAN_CLIENT_DIRECT(ApplyPropertySheet(sheet));
    // Flatten fills one continuous block and cannot be split into chunks, so the size is checked
    // against the stream's limit before the id is written. Falling back after the id would leave
    // half a command behind.
    const size_t size = services->FlattenedSize(*sheet);
    // A sheet the service cannot flatten, or too large for one block, is applied with the device in hand.
    if (size == 0 || static_cast<int64_t>(size) > gfxstream::InPlaceLimit(Stream()))
    {
        WithRealDevice([&](GfxDevice& device) { device.ApplyPropertySheet(sheet); });
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_ApplyPropertySheet);
    // The exact size goes first, because the worker needs it to find the block's padded end.
    gfxstream::WriteU64(Stream(), size);
    if (uint8_t* block = static_cast<uint8_t*>(gfxstream::Reserve(Stream(), gfxstream::RoundUp4(size), 4)))
    {
        services->Flatten(*sheet, block);
        // Zeroes the padding: a sheet of 50 bytes takes 52, and the last 2 are cleared.
        std::memset(block + size, 0, gfxstream::RoundUp4(size) - size);
    }
}

// Reads the current stream's record, so during a recording the answer reflects what that recording
// has bound. A stage outside the range counts as unbound.
bool GfxDeviceClient::IsProgramStageBound(int stage)
{
    return stage >= 0 && stage < kGfxProgramStageCount && m_CurrentRecord->stageActive[stage];
}

// Returns a finished program by one of three routes: directly on the real device, through the
// worker's entry for other threads, or as a queued request that this thread waits for.
GpuProgram* GfxDeviceClient::BuildGpuProgram(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams)
{
    // The direct route is taken without threading, or when the client thread currently holds
    // ownership of the device. Ownership does not help other threads, which is why the thread id
    // is tested too.
    if (!m_Threaded || (m_OwnershipDepth > 0 && GetCurrentThreadID() == m_ClientThread))
        return m_RealDevice->BuildGpuProgram(programType, source, outParams);
    // Only the client's thread may write the command stream.
    if (GetCurrentThreadID() != m_ClientThread)
        return m_Worker->BuildGpuProgramFromOtherThread(programType, source, outParams);
    // The request lives on this stack frame and only its address is queued. The wait below keeps
    // the frame, and the source it points to, alive until the worker has finished.
    GpuProgramCreateRequest request;
    request.programType = programType;
    request.source = &source;
    request.outParams = outParams;
    // The request travels in the stream, so the program is made after every command written
    // before it, as a direct device would make it.
    gfxstream::WriteId(*m_LiveQueue, kGfxCmd_BuildGpuProgram);
    // Uses the live queue even during a recording. A recorded command runs only when its list is
    // played, so waiting for it here would never end.
    gfxstream::WritePointer(*m_LiveQueue, &request);
    gfxstream::Publish(*m_LiveQueue);
    m_LiveQueue->SignalConsumer();
    request.done.WaitForSignal();
    return request.result;
}

void GfxDeviceClient::DisposeGpuProgram(GpuProgram* program)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(DisposeGpuProgram(program));
    // Playing the list twice would dispose of the same program twice, so the recording is limited
    // to one play.
    MarkOneShot();
    gfxstream::WriteId(Stream(), kGfxCmd_DisposeGpuProgram);
    gfxstream::WritePointer(Stream(), program);
    Submit();
}

void GfxDeviceClient::SetDepthBiasOffset(float bias, float slopeBias)
{
    GfxDevice::SetDepthBiasOffset(bias, slopeBias);
    ORVAN_CLIENT_DIRECT(SetDepthBiasOffset(bias, slopeBias));
    gfxstream::WriteId(Stream(), kGfxCmd_SetDepthBiasOffset);
    gfxstream::Write<float>(Stream(), bias);
    gfxstream::Write<float>(Stream(), slopeBias);
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    ORVAN_CLIENT_DIRECT(SetStereoTarget(eye));
    gfxstream::WriteId(Stream(), kGfxCmd_SetStereoTarget);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(eye));
}

void GfxDeviceClient::BindDefaultFramebuffer()
{
    ORVAN_CLIENT_DIRECT(BindDefaultFramebuffer());
    gfxstream::WriteId(Stream(), kGfxCmd_BindDefaultFramebuffer);
    // This word carries no choice here but is part of the command's layout; the worker must read
    // it too, or all later reads are shifted by 4 bytes.
    gfxstream::Write<uint32_t>(Stream(), 0);
}

void GfxDeviceClient::SwitchStereoMode(int mode)
{
    // Compared with the client's copy, so a repeated mode costs neither a command nor a base
    // update.
    if (mode == m_SinglePassStereoMode)
        return;
    GfxDevice::SwitchStereoMode(mode);
    ORVAN_CLIENT_DIRECT(SwitchStereoMode(mode));
    gfxstream::WriteId(Stream(), kGfxCmd_SwitchStereoMode);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(mode));
}

void GfxDeviceClient::SetComputeDispatchFlag(int flag)
{
    ORVAN_CLIENT_DIRECT(SetComputeDispatchFlag(flag));
    gfxstream::WriteId(Stream(), kGfxCmd_SetComputeDispatchFlag);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(flag));
}

void GfxDeviceClient::BindWritableTexture(int index, TextureID texture)
{
    // One flag covers textures and buffers at every index. It records that something was bound,
    // not what, and UnbindWritableResources clears it for all of them together.
    m_WritableTargetsSet = true;
    ORVAN_CLIENT_DIRECT(BindWritableTexture(index, texture));
    gfxstream::WriteId(Stream(), kGfxCmd_BindWritableTexture);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(index));
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(texture));
}

void GfxDeviceClient::BindWritableBuffer(int index, ComputeBufferID buffer)
{
    m_WritableTargetsSet = true;
    ORVAN_CLIENT_DIRECT(BindWritableBuffer(index, buffer));
    gfxstream::WriteId(Stream(), kGfxCmd_BindWritableBuffer);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(index));
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(buffer));
}

void GfxDeviceClient::UnbindWritableResources()
{
    m_WritableTargetsSet = false;
    ORVAN_CLIENT_DIRECT(UnbindWritableResources());
    gfxstream::WriteId(Stream(), kGfxCmd_UnbindWritableResources);
}

// Answers from the client's flag without asking the worker, and is false on hardware with no
// random-write targets even if a bind was requested.
bool GfxDeviceClient::HasWritableResources()
{
    return GetGraphicsCaps().maxRandomWriteTargets > 0 && m_WritableTargetsSet;
}

// Takes over another device's state on the client only; no command is written here. Taking from
// itself returns early, as the steps below would otherwise drop its own targets.
void GfxDeviceClient::TakeStateFrom(GfxDevice& other)
{
    if (&other == this)
        return;
    GfxDevice::TakeStateFrom(other);
    // Render targets are not carried over, so they must be bound again before the client can
    // report any.
    for (RenderSurfaceBase*& target : m_ColorTargets)
        target = nullptr;
    m_DepthTarget = nullptr;
    m_TargetCount = 0;
    m_SRGBWrite = other.IsSRGBOutputEnabled();
}
