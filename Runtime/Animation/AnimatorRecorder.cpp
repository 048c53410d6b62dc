#include "Runtime/Animation/AnimatorRecorder.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"

AvatarPlayback::AvatarPlayback(MemLabelId label) : m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::FreeFrame(AvatarPlaybackFrame& frame)
{
    if (frame.avatarData != nullptr)
        m_Allocator.Deallocate(frame.avatarData);
    if (frame.controllerMemory != nullptr)
        m_Allocator.Deallocate(frame.controllerMemory);
    frame = AvatarPlaybackFrame{};
}

void AvatarPlayback::Clear()
{
    for (AvatarPlaybackFrame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
}

void AvatarPlayback::PrepareRecording(int32_t capacity)
{
    Clear();
    m_FrameCapacity = capacity > 0 ? capacity : 0;
    m_StartIndex = m_StopIndex = m_CurrentIndex = -1;
    // Ring writes replace frames in place, so the ring holds all its frames from the start.
    if (m_FrameCapacity > 0)
        m_Frames.resize(static_cast<size_t>(m_FrameCapacity));
}

int32_t AvatarPlayback::Next(int32_t index) const
{
    return m_FrameCapacity > 0 ? (index + 1) % m_FrameCapacity : index + 1;
}

stridel::ControllerMemory* CopyControllerMemoryToBlob(const stridel::ControllerMemory& memory, RuntimeBaseAllocator& alloc, size_t* size)
{
    return stridel::CopyControllerMemory(&memory, alloc, size);
}

void RecordAnimatorFrame(AvatarPlayback& playback, const void* avatarData, size_t avatarSize, const stridel::ControllerMemory* controllerMemory,
    float deltaTime)
{
    if (playback.m_FrameCapacity < 0)
    {
        ErrorString(kRecordFrameAllocationFailed);
        return;
    }
    const bool ring = playback.m_FrameCapacity > 0;
    // A ring is exactly its capacity; anything else was not prepared by PrepareRecording.
    if (ring && playback.m_Frames.size() != static_cast<size_t>(playback.m_FrameCapacity))
    {
        ErrorString(kRecordFrameAllocationFailed);
        return;
    }
    AvatarPlaybackFrame frame;
    const bool hasCurrent = playback.m_CurrentIndex >= 0 && static_cast<size_t>(playback.m_CurrentIndex) < playback.m_Frames.size();
    frame.time = playback.m_StartIndex == -1 || !hasCurrent ? 0.0f : playback.m_Frames[static_cast<size_t>(playback.m_CurrentIndex)].time + deltaTime;
    if (avatarData != nullptr && avatarSize != 0)
    {
        frame.avatarData = playback.m_Allocator.Allocate(avatarSize, 16);
        if (frame.avatarData == nullptr)
        {
            ErrorString(kRecordFrameAllocationFailed);
            return;
        }
        std::memcpy(frame.avatarData, avatarData, avatarSize);
        frame.avatarSize = avatarSize;
    }
    if (controllerMemory != nullptr)
    {
        frame.controllerMemory = CopyControllerMemoryToBlob(*controllerMemory, playback.m_Allocator, nullptr);
        if (frame.controllerMemory == nullptr)
        {
            playback.FreeFrame(frame);
            ErrorString(kRecordFrameAllocationFailed);
            return;
        }
    }

    const int32_t current = playback.Next(playback.m_CurrentIndex);
    if (playback.m_StartIndex == current || playback.m_StartIndex == -1)
        playback.m_StartIndex = playback.Next(playback.m_StartIndex);
    playback.m_StopIndex = current;
    playback.m_CurrentIndex = current;
    if (!ring)
        playback.m_Frames.push_back(frame);
    else
    {
        AvatarPlaybackFrame& slot = playback.m_Frames[static_cast<size_t>(current)];
        playback.FreeFrame(slot);
        slot = frame;
    }
}

float SeekRecordedFrame(AvatarPlayback& playback, float time, const void** avatarData, size_t* avatarSize, stridel::ControllerMemory** controllerMemory)
{
    const int32_t count = static_cast<int32_t>(playback.m_Frames.size());
    if (playback.m_StartIndex < 0 || playback.m_StartIndex >= count || playback.m_StopIndex < 0 || playback.m_StopIndex >= count)
        return 0.0f;
    int32_t chosen = playback.m_StartIndex;
    // Bounded by the frame count, so a damaged index pair cannot walk forever.
    for (int32_t index = playback.m_StartIndex, steps = 0; steps < count; index = playback.Next(index), ++steps)
    {
        if (playback.m_Frames[static_cast<size_t>(index)].time > time)
            break;
        chosen = index;
        if (index == playback.m_StopIndex)
            break;
    }
    playback.m_CurrentIndex = chosen;
    AvatarPlaybackFrame& frame = playback.m_Frames[static_cast<size_t>(chosen)];
    if (avatarData != nullptr)
        *avatarData = frame.avatarData;
    if (avatarSize != nullptr)
        *avatarSize = frame.avatarSize;
    if (controllerMemory != nullptr)
        *controllerMemory = frame.controllerMemory;
    if (frame.controllerMemory != nullptr)
        for (uint32_t i = 0; i < frame.controllerMemory->m_StateMachineCount; ++i)
            if (stridel::StateMachineMemory* machine = frame.controllerMemory->m_StateMachineMemory[i].Get())
                machine->m_RefreshMotions = true;
    return frame.time;
}

float GetCurrentRecordedFrameTime(const AvatarPlayback& playback)
{
    const int32_t index = playback.GetCurrentIndex();
    return index >= 0 && static_cast<size_t>(index) < playback.GetFrames().size() ? playback.GetFrames()[static_cast<size_t>(index)].time : -1.0f;
}

float GetLastRecordedFrameTime(const AvatarPlayback& playback)
{
    if (playback.GetCurrentIndex() < 0)
        return -1.0f;
    const int32_t index = playback.GetStopIndex();
    return index >= 0 && static_cast<size_t>(index) < playback.GetFrames().size() ? playback.GetFrames()[static_cast<size_t>(index)].time : -1.0f;
}
