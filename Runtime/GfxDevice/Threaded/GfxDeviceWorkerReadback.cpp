// The worker's side of the client's readback records: it owns the real readback object behind
// each record and reports every finished start or poll back into the record.
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedAsyncReadbackData.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Status first, request number last: a reader that sees the number sees its status.
void ReportReadback(ThreadedAsyncReadbackData& record, uint32_t requestNumber)
{
    const int32_t status = record.realRecord != nullptr ? record.realRecord->status : GfxAsyncReadbackData::kStatusFailed;
    record.completedStatus.store(status, std::memory_order_release);
    record.completedRequest.store(requestNumber, std::memory_order_release);
}
}

void GfxDeviceWorker::ExecuteReadbackCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    ThreadedAsyncReadbackData* record = gfxstream::ReadPointer<ThreadedAsyncReadbackData>(stream);
    switch (id)
    {
        case kGfxCmd_MakeReadbackRecord: record->realRecord = device.MakeReadbackRecord(); break;
        case kGfxCmd_DisposeReadbackRecord:
            if (record->realRecord != nullptr)
                device.DisposeReadbackRecord(record->realRecord);
            ORVAN_DELETE(record, kMemGfxThread);
            break;
        case kGfxCmd_StartReadback:
        {
            alignas(8) uint8_t request[ThreadedAsyncReadbackData::kRequestSize];
            std::memcpy(request, gfxstream::ReadBlock(stream, sizeof(request), 8), sizeof(request));
            const uint32_t number = gfxstream::Read<uint32_t>(stream);
            // A record the device could not make fails its requests; the device never sees it.
            if (record->realRecord != nullptr)
                device.StartReadback(record->realRecord, *reinterpret_cast<const ReadbackDesc*>(request));
            ReportReadback(*record, number);
            break;
        }
        case kGfxCmd_PollReadbackRecord:
        {
            const bool wait = gfxstream::ReadByte4(stream) != 0;
            const uint32_t number = gfxstream::Read<uint32_t>(stream);
            if (record->realRecord != nullptr)
                device.PollReadbackRecord(record->realRecord, wait);
            ReportReadback(*record, number);
            if (wait)
                m_ReplySignal.Signal();
            break;
        }
        default: break;
    }
}
