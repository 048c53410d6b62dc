// The worker's side of the client's render-surface records: the real surface is made into the
// record, its storage made from the record's description, and both freed together.
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// Returns true when the id is a surface command, whatever the device made of it, and false for
// other ids with the stream unread. The pointers in these commands may name client records, so
// most cases go through RealSurfaceOf before calling the device.
bool GfxDeviceWorker::ExecuteSurfaceRecordCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    switch (id)
    {
        case kGfxCmd_AllocateSurfaceRecord:
        {
            ClientRenderSurface* record = gfxstream::ReadPointer<ClientRenderSurface>(stream);
            // Both entries are read before the record is tested, so a null record still leaves the
            // stream in step.
            const bool color = gfxstream::ReadByte4(stream) != 0;
            if (record != nullptr)
                record->real = device.AllocateSurfaceRecord(color);
            return true;
        }
        case kGfxCmd_FreeSurfaceRecord:
        {
            RenderSurfaceBase* surface = gfxstream::ReadPointer<RenderSurfaceBase>(stream);
            // The real surface is looked up and freed first, because the link to it lies in the
            // client record that is freed next.
            device.FreeSurfaceRecord(RealSurfaceOf(surface));
            // Only a client record is freed here as memory of its own; for any other surface the
            // device call above is all there is to do.
            if (IsClientSurfaceRecord(surface))
                ORVAN_FREE(kMemGfxThread, surface);
            return true;
        }
        case kGfxCmd_CopySurfaceRecord:
        {
            RenderSurfaceBase* destination = gfxstream::ReadPointer<RenderSurfaceBase>(stream);
            const RenderSurfaceBase* source = gfxstream::ReadPointer<RenderSurfaceBase>(stream);
            device.CopySurfaceRecord(RealSurfaceOf(destination), RealSurfaceOf(source));
            return true;
        }
        case kGfxCmd_CreateColorSurfaceStorage:
        case kGfxCmd_CreateDepthSurfaceStorage:
        {
            // Mirrors the 16 bytes in the stream: a 4-byte format, 4 bytes of padding and an
            // 8-byte pointer. The assert stops the build where pointers have another size, since
            // the read would then take the wrong number of bytes.
            struct
            {
                uint32_t format;
                uint32_t pad;
                RenderSurfaceBase* surface;
            } payload;
            static_assert(sizeof(payload) == 16);
            payload = gfxstream::Read<decltype(payload)>(stream, 8);
            RenderSurfaceBase* surface = payload.surface;
            // The description has to reach the real surface before the storage is made, as the
            // create calls below are given only that surface and a format.
            CopyDescriptionToReal(surface);
            RenderSurfaceBase* real = RealSurfaceOf(surface);
            const GraphicsFormat format = static_cast<GraphicsFormat>(payload.format);
            // Colour and depth share the payload and the failure handling, so the id only picks
            // the device call.
            const bool made = id == kGfxCmd_CreateColorSurfaceStorage ? device.CreateColorSurfaceStorage(real, format) : device.CreateDepthSurfaceStorage(real, format);
            // A failure is marked on the real surface and on the one the client named, so both
            // sides can see it. Each pointer is tested separately because either may be null.
            if (!made)
            {
                if (real != nullptr)
                    real->flags |= kSurfaceCreateFailed;
                if (surface != nullptr)
                    MarkSurfaceStorageFailed(*surface);
            }
            return true;
        }
        case kGfxCmd_AdoptBackBufferSurfaces:
        {
            RenderSurfaceBase* color = gfxstream::ReadPointer<RenderSurfaceBase>(stream);
            RenderSurfaceBase* depth = gfxstream::ReadPointer<RenderSurfaceBase>(stream);
            // A braced list is evaluated left to right, so the colour record is read before the
            // depth record, in stream order.
            ClientRenderSurface* records[2] = {gfxstream::ReadPointer<ClientRenderSurface>(stream), gfxstream::ReadPointer<ClientRenderSurface>(stream)};
            device.AdoptBackBufferSurfaces(RealSurfaceOf(color), RealSurfaceOf(depth));
            // The client's back-buffer records stand for the device's back buffers from now on.
            RenderSurfaceBase* const reals[2] = {device.QueryBackBufferColor(), device.QueryBackBufferDepth()};
            // Index 0 is colour and index 1 depth in both arrays. A null record is skipped, so a
            // command may update just one of the two.
            for (int i = 0; i < 2; ++i)
            {
                if (records[i] != nullptr)
                    records[i]->real = reals[i];
            }
            return true;
        }
        case kGfxCmd_SwitchApiContext:
        {
            void* context = gfxstream::ReadPointer(stream);
            ClientRenderSurface* records[2] = {gfxstream::ReadPointer<ClientRenderSurface>(stream), gfxstream::ReadPointer<ClientRenderSurface>(stream)};
            device.SwitchApiContext(context);
            // Asked for only after the switch, so the records get the back buffers of the new
            // context.
            RenderSurfaceBase* const reals[2] = {device.QueryBackBufferColor(), device.QueryBackBufferDepth()};
            for (int i = 0; i < 2; ++i)
            {
                if (records[i] != nullptr)
                    records[i]->real = reals[i];
            }
            // Signalled last: a thread waiting for this reply finds both records already pointing
            // at the new back buffers.
            m_ReplySignal.Signal();
            return true;
        }
        case kGfxCmd_SetActiveDisplay:
        {
            const int32_t display = gfxstream::Read<int32_t>(stream);
            ClientRenderSurface* records[2] = {gfxstream::ReadPointer<ClientRenderSurface>(stream), gfxstream::ReadPointer<ClientRenderSurface>(stream)};
            device.SetActiveDisplay(display);
            // The back buffers are queried again after the display change, so the records do not
            // keep surfaces of the previous display. No reply is signalled here, unlike for the
            // context switch.
            RenderSurfaceBase* const reals[2] = {device.QueryBackBufferColor(), device.QueryBackBufferDepth()};
            for (int i = 0; i < 2; ++i)
            {
                if (records[i] != nullptr)
                    records[i]->real = reals[i];
            }
            return true;
        }
        case kGfxCmd_SetRenderSurfaceProxyStateA:
        case kGfxCmd_SetRenderSurfaceProxyStateB:
        {
            RenderSurfaceBase* record = gfxstream::ReadPointer<RenderSurfaceBase>(stream);
            const int32_t state = gfxstream::Read<int32_t>(stream);
            if (id == kGfxCmd_SetRenderSurfaceProxyStateA)
                device.SetRenderSurfaceProxyStateA(record, state);
            else
                device.SetRenderSurfaceProxyStateB(record, state);
            gfxstream::ReleaseRead(stream);
            return true;
        }
        default:
            return false;
    }
}
