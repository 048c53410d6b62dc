/*
 * Hands out GL buffers from per-usage free lists sorted by capacity and takes them back when their
 * users are done. A buffer still in flight on release waits in m_Pending until EndFrame finds it
 * idle and files it under its usage. EndFrame also advances the completed frame, by fences or by
 * plain counting, and purges idle buffers every tenth frame. A buffer that has been handed out is
 * in none of the lists, so its holder must give it back through Release.
 */
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"

#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"

namespace
{
GlesBufferPool* gBufferPool = nullptr;

// Dynamic vertex, dynamic index and compute buffers are rewritten whole: only an exact fit avoids waste.
bool NeedsExactFit(uint32_t usage)
{
    return usage == kDataBufferVertexDynamic || usage == kDataBufferIndexDynamic || usage == kDataBufferCompute;
}

uint64_t MinBufferSize()
{
    // The current context's caps win over the global ones. A zero or negative minimum means no
    // floor.
    const GlesApi* api = GetCurrentGlesApi();
    const int32_t minimum = (api != nullptr ? api->Caps() : GetGraphicsCaps()).gles.minBufferSize;
    return minimum > 0 ? static_cast<uint64_t>(minimum) : 0u;
}
}

GlesBufferPool& GlesBufferPool::Get()
{
    if (gBufferPool == nullptr)
        gBufferPool = new GlesBufferPool();
    return *gBufferPool;
}

void GlesBufferPool::Destroy()
{
    delete gBufferPool;
    gBufferPool = nullptr;
}

GlesBufferPool::~GlesBufferPool()
{
    FreeAll(true);
    GlesApi* api = GetCurrentGlesApi();
    for (const Fence& fence : m_Fences)
        if (api != nullptr && api->glDeleteSync != nullptr)
            api->glDeleteSync(fence.sync);
    m_Fences.clear();
}

size_t GlesBufferPool::GetFreeCount() const
{
    size_t count = 0;
    for (const auto& list : m_Free)
        count += list.size();
    return count;
}

DataBufferGLES* GlesBufferPool::Acquire(uint64_t capacity, uint32_t usage, bool clear)
{
    if (usage < kDataBufferUsageCount)
    {
        auto& list = m_Free[usage];
        // lower_bound yields the smallest free buffer that holds the request, so if that one
        // exceeds the limit no other can fit. With a minimum of 64, a request for 1000 bytes
        // accepts up to 1500 and one for 16 accepts up to 64.
        auto found = list.lower_bound(capacity);
        const uint64_t limit = NeedsExactFit(usage) ? capacity : std::max(capacity * 3 / 2, MinBufferSize());
        if (found != list.end() && found->first <= limit)
        {
            DataBufferGLES* buffer = found->second;
            list.erase(found);
            if (clear)
                if (GlesApi* api = GetCurrentGlesApi())
                {
                    // Only the requested bytes are zeroed; the tail of a larger recycled buffer
                    // keeps its old contents.
                    buffer->EnsureStorage(capacity);
                    api->ClearBufferRange(buffer->GetName(), DataBufferGLES::WriteTarget(usage), 0, static_cast<GLsizeiptr>(capacity));
                }
            return buffer;
        }
    }
    const uint64_t size = usage == kDataBufferCompute ? capacity : std::max(capacity, MinBufferSize());
    return new DataBufferGLES(*this, size, usage, clear);
}

void GlesBufferPool::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else if (buffer->GetUsage() < kDataBufferUsageCount)
        m_Free[buffer->GetUsage()].emplace(buffer->GetCapacity(), buffer);
    else
        delete buffer; // no list can hold it
}

void GlesBufferPool::PollFences(GlesApi* api)
{
    // Never waits: a fence the GPU has not passed stays queued for the next frame.
    while (!m_Fences.empty())
    {
        const Fence& oldest = m_Fences.front();
        // The zero timeout makes this a mere query. Fences are queued in frame order, so the first
        // unfinished one ends the loop.
        if (api->glClientWaitSync == nullptr || api->glClientWaitSync(oldest.sync, 0, 0) != GL_ALREADY_SIGNALED)
            break;
        m_CompletedFrame = oldest.frame;
        if (api->glDeleteSync != nullptr)
            api->glDeleteSync(oldest.sync);
        m_Fences.pop_front();
    }
    if (api->glFenceSync != nullptr)
    {
        // Runs before EndFrame increments m_CurrentFrame, so the fence stands for the frame that
        // is just ending.
        GLsync sync = api->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (sync != nullptr)
            m_Fences.push_back({sync, m_CurrentFrame});
    }
}

void GlesBufferPool::EndFrame()
{
    GlesApi* api = GetCurrentGlesApi();
    if (api != nullptr && api->Caps().gles.levelIsES3OrDesktop)
        PollFences(api);
    else
        ++m_CompletedFrame;
    ++m_CurrentFrame;

    // Buffers still in flight move to the front in their old order; the rest go to the free lists,
    // and the erase drops only their pending entries.
    auto stillBusy = std::stable_partition(m_Pending.begin(), m_Pending.end(), [](DataBufferGLES* b) { return b->IsInFlight(); });
    for (auto it = stillBusy; it != m_Pending.end(); ++it)
        m_Free[(*it)->GetUsage()].emplace((*it)->GetCapacity(), *it);
    m_Pending.erase(stillBusy, m_Pending.end());

    if (m_CurrentFrame % 10 == 0)
        Purge();
}

void GlesBufferPool::Purge()
{
    // Large buffers go after about 9 idle frames, small ones after about 59.
    for (auto& list : m_Free)
        for (auto it = list.begin(); it != list.end();)
        {
            DataBufferGLES* buffer = it->second;
            const double idle = static_cast<double>(m_CurrentFrame - buffer->GetLastUseFrame());
            // 63000 bytes weigh about 10.5, so 49 idle frames are enough. The cap of 50, reached
            // just above 300000 bytes, keeps even huge buffers for 9 frames.
            const double weight = std::min(static_cast<double>(buffer->GetCapacity()) * 0.00016666666, 50.0);
            if (idle + weight >= 59.0 && !buffer->IsInFlight())
            {
                delete buffer;
                it = list.erase(it);
            }
            else
                ++it;
        }
}

void GlesBufferPool::FreeAll(bool deleteGLObjects)
{
    auto drop = [deleteGLObjects](DataBufferGLES* buffer) {
        // The name must be forgotten before the delete, because after a context loss it no longer
        // refers to a GL object.
        if (!deleteGLObjects)
            buffer->ForgetName();
        delete buffer;
    };
    for (DataBufferGLES* buffer : m_Pending)
        drop(buffer);
    m_Pending.clear();
    for (auto& list : m_Free)
    {
        for (auto& entry : list)
            drop(entry.second);
        list.clear();
    }
}

void GlesBufferPool::ReleaseAll()
{
    FreeAll(false);
    // The fences died with the context as well.
    m_Fences.clear();
}
