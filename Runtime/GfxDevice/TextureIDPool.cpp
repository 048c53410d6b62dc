/*
 * Hands out texture ids and recycles released ones through a first-in-first-out queue. The pool
 * turns allocator indices into ids by adding kBaseID, and keeps a waiting flag per index that must
 * agree with the queue's contents. Both change under the pool's lock, and a registered clean-up
 * callback resets them together.
 */
#include "Runtime/GfxDevice/TextureIDPool.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

uint32_t DelayedReuseIdAllocator::Allocate()
{
    // Strictly more than the delay must be waiting: with 1024 queued a fresh index is used, with
    // 1025 the oldest is reused.
    if (m_Head + m_ReuseDelay < m_Queue.size())
    {
        const uint32_t index = m_Queue[m_Head++];
        // Drop consumed entries now and then so the queue does not grow without bound.
        if (m_Head >= 4096 && m_Head * 2 >= m_Queue.size())
        {
            // At least half the entries go at once, which keeps the average cost per allocation
            // small.
            m_Queue.erase(m_Queue.begin(), m_Queue.begin() + static_cast<std::ptrdiff_t>(m_Head));
            m_Head = 0;
        }
        return index;
    }
    return m_NextIndex++;
}

void DelayedReuseIdAllocator::Release(uint32_t index)
{
    m_Queue.push_back(index);
}

void DelayedReuseIdAllocator::Reset()
{
    m_Queue.clear();
    m_Head = 0;
    m_NextIndex = 0;
}

TextureID TextureIDPool::Allocate()
{
    SimpleLock::AutoLock lock(m_Lock);
    const uint32_t index = m_Allocator.Allocate();
    // The flags grow only in Release, so an index never released may lie past their end.
    if (index < m_Waiting.size())
        m_Waiting[index] = false;
    return kBaseID + index;
}

void TextureIDPool::Release(TextureID id)
{
    if (id == 0)
        return;
    if (id < kBaseID)
    {
        ErrorString(FormatString("ReleaseTextureID: %u is not a texture id", id).c_str());
        return;
    }
    const uint32_t index = id - kBaseID;
    {
        // The inner scope drops the lock before the error below is logged.
        SimpleLock::AutoLock lock(m_Lock);
        if (index >= m_Waiting.size())
            m_Waiting.resize(index + 1, false);
        if (!m_Waiting[index])
        {
            m_Waiting[index] = true;
            m_Allocator.Release(index);
            return;
        }
    }
    ErrorString(FormatString("ReleaseTextureID: texture id %u was already released", id).c_str());
}

void TextureIDPool::Reset()
{
    SimpleLock::AutoLock lock(m_Lock);
    m_Allocator.Reset();
    m_Waiting.clear();
}

size_t TextureIDPool::WaitingCount()
{
    SimpleLock::AutoLock lock(m_Lock);
    return m_Allocator.WaitingCount();
}

namespace
{
TextureIDPool s_TextureIDPool;

void ResetTextureIDPoolAtCleanup(void*)
{
    s_TextureIDPool.Reset();
}

// Defined after the pool, so the pool is already constructed when the callback is registered.
RuntimeInitRegistration s_TextureIDPoolCleanup(nullptr, &ResetTextureIDPoolAtCleanup, kRuntimeInitOrderDefault);
}

TextureIDPool& GetTextureIDPool()
{
    return s_TextureIDPool;
}
