/*
 * Turns the client into a recorder and back: starting a recording points the current record and
 * stream at the recording buffer, and finishing builds a list from the written bytes, restores the
 * client's state and plays the list once. The same buffer and record serve each recording, so a
 * start must be matched by a finish. Commands written in between go into the list.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <algorithm>

#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

bool GfxDeviceClient::StartDisplayListRecording()
{
    // There is one recording buffer: a second recording would overwrite the first.
    if (m_RecordingDepth > 0)
    {
        ErrorString("GfxDeviceClient: display-list recordings do not nest");
        return false;
    }
    ++m_RecordingDepth;
    m_RecordingFlags[0] = 1;
    const ClientStreamRecord& previous = *m_CurrentRecord;
    ClientStreamRecord& recording = m_StreamRecords[1];
    // The recording begins with the stages active now, since its commands follow on from them.
    std::copy(std::begin(previous.stageActive), std::end(previous.stageActive), recording.stageActive);
    recording.shadersSet = false;
    recording.stencilRefBits = 0;
    m_CurrentRecord = &recording;
    m_CurrentStream = m_RecordingBuffer;
    m_Serializing = true;
    return true;
}

bool GfxDeviceClient::FinishDisplayListRecording(GfxDisplayList*& outList, const ShaderPropertySheet* patchSource)
{
    outList = nullptr;
    if (m_RecordingDepth <= 0)
    {
        ErrorString("GfxDeviceClient: FinishDisplayListRecording without a recording");
        return false;
    }
    ClientStreamRecord& recording = m_StreamRecords[1];
    gfxstream::WriteId(*m_RecordingBuffer, kGfxCmd_EndOfDisplayList);
    // Read before the record is reset below, which is also why the list is built first.
    const bool oneShot = recording.oneShot;
    ThreadedDisplayList* list = ORVAN_NEW(ThreadedDisplayList, kMemGfxDevice, kMemGfxDevice, m_RecordingBuffer->GetWrittenData(),
        static_cast<size_t>(m_RecordingBuffer->GetWriteOffset()), recording);
    ResetStreamRecord(recording);

    --m_RecordingDepth;
    m_RecordingFlags[0] = m_RecordingDepth > 0 ? 1 : 0;
    // Back to what the client was before: a client that holds the device itself keeps calling it.
    m_Serializing = m_RecordingDepth > 0 || (m_Threaded && m_OwnershipDepth == 0);
    m_CurrentRecord = &m_StreamRecords[0];
    m_CurrentStream = m_LiveQueue != nullptr ? m_LiveQueue : m_RecordingBuffer;

    // Played only once the client's state is restored, so the list acts on the live record, not
    // the recording one.
    list->Play(*this, patchSource);
    if (oneShot)
    {
        // Freed here, or by the worker once the queued play has run.
        list->Release();
        // False with a null list tells the caller there is nothing to keep, though the commands
        // have been played.
        return false;
    }
    outList = list;
    return true;
}

void GfxDeviceClient::ApplyListShaderStages(const bool (&stageActive)[kGfxProgramStageCount])
{
    std::copy(std::begin(stageActive), std::end(stageActive), m_CurrentRecord->stageActive);
}
