// The client's asynchronous readback: records handed out at once, requests numbered so that a
// completion the worker reports for an older request is never taken for the current one.
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedAsyncReadbackData.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// The downcast holds because MakeReadbackRecord hands out only this type; null stays null, which
// the callers test.
ThreadedAsyncReadbackData* ClientReadbackRecord(GfxAsyncReadbackData* record) { return static_cast<ThreadedAsyncReadbackData*>(record); }

// Takes the worker's answer when it is for the current request.
void TakeCompletedReadback(ThreadedAsyncReadbackData& record)
{
    // A completion counts only for the newest request: with request 3 started, a completion marked
    // 2 leaves the status alone. The number is loaded first with acquire, so a status stored
    // before it is visible.
    if (record.completedRequest.load(std::memory_order_acquire) == record.requestNumber)
        record.status = record.completedStatus.load(std::memory_order_acquire);
}
}

GfxAsyncReadbackData* GfxDeviceClient::MakeReadbackRecord()
{
    ThreadedAsyncReadbackData* record = ORVAN_NEW(ThreadedAsyncReadbackData, kMemGfxThread);
    if (!IsSerializing())
    {
        record->realRecord = GetRealDevice()->MakeReadbackRecord();
        return record;
    }
    // The caller gets the record now; the worker fills in its real counterpart when it reaches the
    // command.
    gfxstream::WriteId(Stream(), kGfxCmd_MakeReadbackRecord);
    gfxstream::WritePointer(Stream(), record);
    Submit();
    return record;
}

void GfxDeviceClient::DisposeReadbackRecord(GfxAsyncReadbackData* base)
{
    ThreadedAsyncReadbackData* record = ClientReadbackRecord(base);
    if (record == nullptr)
        return;
    if (!IsSerializing())
    {
        if (record->realRecord != nullptr)
            GetRealDevice()->DisposeReadbackRecord(record->realRecord);
        ORVAN_DELETE(record, kMemGfxThread);
        return;
    }
    // The record passes to the worker, as earlier commands may still point at it, so the caller
    // must not touch it after this.
    gfxstream::WriteId(Stream(), kGfxCmd_DisposeReadbackRecord);
    gfxstream::WritePointer(Stream(), record);
    Submit();
}

void GfxDeviceClient::StartReadback(GfxAsyncReadbackData* base, const ReadbackDesc& request)
{
    ThreadedAsyncReadbackData* record = ClientReadbackRecord(base);
    if (record == nullptr)
        return;
    if (!IsSerializing())
    {
        // No real object: the request fails rather than reaching the device with nothing.
        if (record->realRecord == nullptr)
        {
            record->status = GfxAsyncReadbackData::kStatusFailed;
            return;
        }
        GetRealDevice()->StartReadback(record->realRecord, request);
        record->status = record->realRecord->status;
        return;
    }
    // Raised before it is written, so completions of an earlier request no longer match.
    ++record->requestNumber;
    gfxstream::WriteId(Stream(), kGfxCmd_StartReadback);
    gfxstream::WritePointer(Stream(), record);
    gfxstream::WriteBlock(Stream(), &request, ThreadedAsyncReadbackData::kRequestSize, 8);
    gfxstream::Write<uint32_t>(Stream(), record->requestNumber);
    Submit();
    // From here PollReadbackRecord queues polls until a matching completion changes the status.
    record->status = GfxAsyncReadbackData::kStatusInFlight;
}

void GfxDeviceClient::PollReadbackRecord(GfxAsyncReadbackData* base, bool wait)
{
    LiveStreamScope live(*this);
    ThreadedAsyncReadbackData* record = ClientReadbackRecord(base);
    if (record == nullptr)
        return;
    if (!IsSerializing())
    {
        if (record->realRecord == nullptr)
        {
            record->status = GfxAsyncReadbackData::kStatusFailed;
            return;
        }
        GetRealDevice()->PollReadbackRecord(record->realRecord, wait);
        record->status = record->realRecord->status;
        return;
    }
    // An answer already reported ends the matter without another command; a record that is not in
    // flight has nothing to poll.
    TakeCompletedReadback(*record);
    if (record->status != GfxAsyncReadbackData::kStatusInFlight)
        return;
    gfxstream::WriteId(Stream(), kGfxCmd_PollReadbackRecord);
    gfxstream::WritePointer(Stream(), record);
    gfxstream::WriteByte4(Stream(), wait ? 1 : 0);
    // Sent along so that the worker can tie its answer to this request.
    gfxstream::Write<uint32_t>(Stream(), record->requestNumber);
    if (!wait)
        return;
    WaitForWorker();
    // After the wait the worker has handled the poll, so this second look can pick up its result
    // in the same call.
    TakeCompletedReadback(*record);
}
