#pragma once
// Recycles GL buffer objects per usage. Buffers the GPU may still read wait on a pending list
// until a per-frame fence shows their frame completed; idle free buffers are purged.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

class GlesBufferPool
{
public:
    // The process-wide pool, created on first use.
    static GlesBufferPool& Get();
    // Deletes every pooled buffer with its GL object and frees the pool; the next Get makes a new one.
    static void Destroy();

    GlesBufferPool() = default;
    ~GlesBufferPool();
    GlesBufferPool(const GlesBufferPool&) = delete;
    GlesBufferPool& operator=(const GlesBufferPool&) = delete;

    DataBufferGLES* Acquire(uint64_t capacity, uint32_t usage, bool clear);
    void Release(DataBufferGLES* buffer);
    void EndFrame();
    // After a lost context: frees every pooled buffer without deleting GL objects that no longer exist.
    void ReleaseAll();

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCompletedFrame() const { return m_CompletedFrame; }
    size_t GetFreeCount() const;
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFenceCount() const { return m_Fences.size(); }

private:
    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };
    void PollFences(GlesApi* api);
    void Purge();
    void FreeAll(bool deleteGLObjects);

    uint32_t m_CurrentFrame = 4;
    uint32_t m_CompletedFrame = 0;
    std::multimap<uint64_t, DataBufferGLES*> m_Free[kDataBufferUsageCount];
    std::vector<DataBufferGLES*> m_Pending;
    std::deque<Fence> m_Fences;
};
