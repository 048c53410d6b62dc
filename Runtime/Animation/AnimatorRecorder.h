#pragma once
// An Animator's recording: per frame a copy of its avatar data and of its controller's memory with the recording
// time, either without limit or in a ring of a fixed number of frames, and the seek that picks the frame to
// restore during playback.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

inline constexpr const char* kRecordFrameAllocationFailed = "Could not record Animator. Frame allocation has failed.";

struct AvatarPlaybackFrame
{
    void* avatarData = nullptr;
    size_t avatarSize = 0;
    stridel::ControllerMemory* controllerMemory = nullptr;
    float time = 0.0f;
};

class AvatarPlayback
{
public:
    explicit AvatarPlayback(MemLabelId label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Clears old frames; 0 or less records without limit, more records into a ring of that many frames.
    void PrepareRecording(int32_t capacity);
    void Clear();

    int32_t GetFrameCapacity() const { return m_FrameCapacity; }
    int32_t GetStartIndex() const { return m_StartIndex; }
    int32_t GetStopIndex() const { return m_StopIndex; }
    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    const std::vector<AvatarPlaybackFrame>& GetFrames() const { return m_Frames; }
    stridel::memory::HeapAllocator& GetAllocator() { return m_Allocator; }

private:
    friend void RecordAnimatorFrame(AvatarPlayback&, const void*, size_t, const stridel::ControllerMemory*, float);
    friend float SeekRecordedFrame(AvatarPlayback&, float, const void**, size_t*, stridel::ControllerMemory**);
    void FreeFrame(AvatarPlaybackFrame& frame);
    int32_t Next(int32_t index) const;

    std::vector<AvatarPlaybackFrame> m_Frames;
    int32_t m_FrameCapacity = -1;
    int32_t m_StartIndex = -1;
    int32_t m_StopIndex = -1;
    int32_t m_CurrentIndex = -1;
    stridel::memory::HeapAllocator m_Allocator;
};

// The avatar bytes and the controller memory (or null) are copied; the frame time is the current frame's plus delta.
void RecordAnimatorFrame(AvatarPlayback& playback, const void* avatarData, size_t avatarSize, const stridel::ControllerMemory* controllerMemory,
    float deltaTime);
// The time of the chosen frame (0 and no outputs when nothing is recorded); the controller copy handed out asks
// its state machines to bind their motions again.
float SeekRecordedFrame(AvatarPlayback& playback, float time, const void** avatarData, size_t* avatarSize, stridel::ControllerMemory** controllerMemory);
float GetCurrentRecordedFrameTime(const AvatarPlayback& playback);
float GetLastRecordedFrameTime(const AvatarPlayback& playback);
stridel::ControllerMemory* CopyControllerMemoryToBlob(const stridel::ControllerMemory& memory, RuntimeBaseAllocator& alloc, size_t* size);
