// The client's render-surface records: made at once for the caller, with the real surface made by
// the worker (or directly when the client does not serialise) and every later command naming the
// record.
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"

#include <cstring>

#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
ClientRenderSurface* NewRecord(MemLabelId label)
{
    void* memory = ORVAN_MALLOC_ALIGNED(label, sizeof(ClientRenderSurface), 16);
    std::memset(memory, 0, sizeof(ClientRenderSurface));
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(memory);
    record->samples = 1;
    record->mipCount = 1;
    record->dim = kTexDim2D;
    record->clientRecord = 1;
    return record;
}
}

RenderSurfaceBase* GfxDeviceClient::AllocateSurfaceRecord(bool color)
{
    ClientRenderSurface* record = NewRecord(kMemGfxThread);
    record->colorSurface = color ? 1 : 0;
    if (!IsSerializing())
    {
        record->real = m_RealDevice->AllocateSurfaceRecord(color);
        return record;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_AllocateSurfaceRecord);
    gfxstream::WritePointer(Stream(), record);
    gfxstream::WriteByte4(Stream(), color ? 1 : 0);
    Submit();
    return record;
}

void GfxDeviceClient::FreeSurfaceRecord(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // A surface that is not one of ours is the real device's to free.
    if (!IsClientSurfaceRecord(surface))
    {
        ORVAN_CLIENT_DIRECT(FreeSurfaceRecord(surface));
        gfxstream::WriteId(Stream(), kGfxCmd_FreeSurfaceRecord);
        gfxstream::WritePointer(Stream(), surface);
        Submit();
        return;
    }
    if (!IsSerializing())
    {
        m_RealDevice->FreeSurfaceRecord(RealSurfaceOf(surface));
        ORVAN_FREE(kMemGfxThread, surface);
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_FreeSurfaceRecord);
    gfxstream::WritePointer(Stream(), surface);
    Submit();
}

bool GfxDeviceClient::CreateSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format, bool color)
{
    if (surface == nullptr)
        return false;
    // The real device completes the description on the calling thread.
    m_RealDevice->EnsureSurfaceTextureID(surface);
    if (!IsSerializing())
    {
        CopyDescriptionToReal(surface);
        RenderSurfaceBase* real = RealSurfaceOf(surface);
        const bool made = color ? m_RealDevice->CreateColorSurfaceStorage(real, format) : m_RealDevice->CreateDepthSurfaceStorage(real, format);
        if (!made && real != nullptr)
            real->flags |= kSurfaceCreateFailed;
        return made;
    }
    struct
    {
        uint32_t format;
        uint32_t pad;
        RenderSurfaceBase* surface;
    } payload{static_cast<uint32_t>(format), 0, surface};
    static_assert(sizeof(payload) == 16);
    gfxstream::WriteId(Stream(), color ? kGfxCmd_CreateColorSurfaceStorage : kGfxCmd_CreateDepthSurfaceStorage);
    gfxstream::Write(Stream(), payload, 8);
    Submit();
    return true;
}

void GfxDeviceClient::CopySurfaceRecord(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    if (IsClientSurfaceRecord(destination))
    {
        // The description, value and usage; the destination keeps its own real surface and mark.
        ClientRenderSurface* target = static_cast<ClientRenderSurface*>(destination);
        std::memcpy(static_cast<void*>(target), source, sizeof(RenderSurfaceBase));
        target->clientRecord = 1;
        if (IsClientSurfaceRecord(source))
        {
            target->value = static_cast<const ClientRenderSurface*>(source)->value;
            target->usage = static_cast<const ClientRenderSurface*>(source)->usage;
        }
    }
    ORVAN_CLIENT_DIRECT(CopySurfaceRecord(RealSurfaceOf(destination), RealSurfaceOf(source)));
    gfxstream::WriteId(Stream(), kGfxCmd_CopySurfaceRecord);
    gfxstream::WritePointer(Stream(), destination);
    gfxstream::WritePointer(Stream(), source);
    Submit();
}

void GfxDeviceClient::SyncBackBufferRecords()
{
    RenderSurfaceBase* const reals[2] = {m_RealDevice->QueryBackBufferColor(), m_RealDevice->QueryBackBufferDepth()};
    RenderSurfaceBase* const records[2] = {m_BackBufferColor, m_BackBufferDepth};
    for (int i = 0; i < 2; ++i)
    {
        ClientRenderSurface* record = static_cast<ClientRenderSurface*>(records[i]);
        record->real = reals[i];
        if (reals[i] != nullptr)
            std::memcpy(static_cast<void*>(record), reals[i], sizeof(RenderSurfaceBase));
        record->colorSurface = i == 0 ? 1 : 0;
        record->backBuffer = 1;
        record->clientRecord = 1;
        record->resolveSurface = nullptr;
    }
}

void GfxDeviceClient::AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (IsSerializing())
    {
        gfxstream::WriteId(Stream(), kGfxCmd_AdoptBackBufferSurfaces);
        for (RenderSurfaceBase* surface : {color, depth, m_BackBufferColor, m_BackBufferDepth})
            gfxstream::WritePointer(Stream(), surface);
        Submit();
    }
    else
    {
        m_RealDevice->AdoptBackBufferSurfaces(RealSurfaceOf(color), RealSurfaceOf(depth));
        SyncBackBufferRecords();
    }
    // The records take the adopted surfaces' descriptions at once; the worker points them at the real ones.
    RenderSurfaceBase* const sources[2] = {color, depth};
    RenderSurfaceBase* const records[2] = {m_BackBufferColor, m_BackBufferDepth};
    for (int i = 0; i < 2; ++i)
    {
        if (sources[i] == nullptr || sources[i] == records[i])
            continue;
        ClientRenderSurface* record = static_cast<ClientRenderSurface*>(records[i]);
        std::memcpy(static_cast<void*>(record), sources[i], sizeof(RenderSurfaceBase));
        if (IsClientSurfaceRecord(sources[i]))
        {
            record->value = static_cast<const ClientRenderSurface*>(sources[i])->value;
            record->usage = static_cast<const ClientRenderSurface*>(sources[i])->usage;
        }
        record->backBuffer = 1;
        record->clientRecord = 1;
        record->resolveSurface = nullptr;
    }
}

void GfxDeviceClient::SwitchApiContext(void* context)
{
    LiveStreamScope live(*this);
    if (!IsSerializing())
    {
        m_RealDevice->SwitchApiContext(context);
        SyncBackBufferRecords();
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_SwitchApiContext);
    gfxstream::WritePointer(Stream(), context);
    gfxstream::WritePointer(Stream(), m_BackBufferColor);
    gfxstream::WritePointer(Stream(), m_BackBufferDepth);
    WaitForWorker();
    SyncBackBufferRecords();
}

bool GfxDeviceClient::SetActiveDisplay(int displayIndex)
{
    if (!IsSerializing())
    {
        const bool switched = m_RealDevice->SetActiveDisplay(displayIndex);
        SyncBackBufferRecords();
        return switched;
    }
    // The worker points the back-buffer records at the display's surfaces; nobody waits for it.
    gfxstream::WriteId(Stream(), kGfxCmd_SetActiveDisplay);
    gfxstream::Write<int32_t>(Stream(), displayIndex);
    gfxstream::WritePointer(Stream(), m_BackBufferColor);
    gfxstream::WritePointer(Stream(), m_BackBufferDepth);
    Submit();
    return true;
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurfaceProxy() { return NewRecord(kMemGfxDevice); }

void GfxDeviceClient::InitRenderSurfaceProxy(RenderSurfaceBase** outRecord, RenderSurfaceBase* target, int index)
{
    if (outRecord == nullptr || *outRecord == nullptr || !IsClientSurfaceRecord(*outRecord))
        return;
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(*outRecord);
    if (target != nullptr)
        std::memcpy(static_cast<void*>(record), target, sizeof(RenderSurfaceBase));
    record->clientRecord = 1;
    record->real = target;
    record->value = static_cast<uint32_t>(index);
    record->usage = 0;
}

void GfxDeviceClient::FreeRenderSurfaceProxy(RenderSurfaceBase** record)
{
    if (record == nullptr)
        return;
    if (*record != nullptr)
        ORVAN_FREE(kMemGfxDevice, *record);
    *record = nullptr;
}

// The worker hands the record on as given: the caller keeps it alive until the command has run.
void GfxDeviceClient::SetRenderSurfaceProxyStateA(RenderSurfaceBase* record, int state)
{
    ORVAN_CLIENT_DIRECT(SetRenderSurfaceProxyStateA(record, state));
    gfxstream::WriteId(Stream(), kGfxCmd_SetRenderSurfaceProxyStateA);
    gfxstream::WritePointer(Stream(), record);
    gfxstream::Write<int32_t>(Stream(), state);
    Submit();
}

void GfxDeviceClient::SetRenderSurfaceProxyStateB(RenderSurfaceBase* record, int state)
{
    ORVAN_CLIENT_DIRECT(SetRenderSurfaceProxyStateB(record, state));
    gfxstream::WriteId(Stream(), kGfxCmd_SetRenderSurfaceProxyStateB);
    gfxstream::WritePointer(Stream(), record);
    gfxstream::Write<int32_t>(Stream(), state);
}

// No command: what is pending lives in the client's records alone.
void GfxDeviceClient::ClearPendingResolveOnActiveTargets()
{
    for (RenderSurfaceBase* target : m_ColorTargets)
        MarkSurfaceUsage(target, 0);
    MarkSurfaceUsage(m_DepthTarget, 0);
}

void GfxDeviceClient::ClearPendingResolve(RenderSurfaceBase* surface)
{
    MarkSurfaceUsage(surface, 0);
}
