#pragma once
// The process-wide pool of TextureIDs. Ids start at 11; a released id is handed out again only
// once more than 1024 released ids are waiting, so a stale id stays unused for a long while.
// Every take and give-back runs under one SimpleLock (one atomic add and one subtract when
// uncontended).
#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/SimpleLock.h"

// A first-in-first-out id allocator with a reuse delay. Not thread-safe on its own.
class DelayedReuseIdAllocator
{
public:
    explicit DelayedReuseIdAllocator(uint32_t reuseDelay) : m_ReuseDelay(reuseDelay) {}

    uint32_t Allocate();
    void Release(uint32_t index);
    void Reset();
    size_t WaitingCount() const { return m_Queue.size() - m_Head; }

private:
    uint32_t m_ReuseDelay;
    uint32_t m_NextIndex = 0;
    std::deque<uint32_t> m_Queue;
    size_t m_Head = 0;
};

class TextureIDPool
{
public:
    static constexpr TextureID kBaseID = 11;
    static constexpr uint32_t kReuseDelay = 1024;

    TextureIDPool() : m_Allocator(kReuseDelay) {}

    TextureID Allocate();
    // Id 0 is ignored. Ids below the base and ids already waiting are refused with an error:
    // either would later hand one id to two textures.
    void Release(TextureID id);
    // Engine clean-up: forget everything, so the next start counts from the base again.
    void Reset();
    size_t WaitingCount();

private:
    SimpleLock m_Lock;
    DelayedReuseIdAllocator m_Allocator;
    // Ids currently waiting in the allocator's queue.
    std::vector<bool> m_Waiting;
};

TextureIDPool& GetTextureIDPool();
