#pragma once
// Queues from the loading thread to the main thread: one producer, one consumer, no locks. Entries
// go into blocks linked one after the other; the first block holds 1,024 entries and every new
// block twice as many as the one before, so the queue grows without copying. The consumer frees
// a block once it has drained it and the next block exists.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryManager.h"

template<typename T>
class BlockQueue
{
public:
    static constexpr size_t kFirstBlockSize = 1024;

    BlockQueue() = default;
    ~BlockQueue() { Clear(); }
    BlockQueue(const BlockQueue&) = delete;
    BlockQueue& operator=(const BlockQueue&) = delete;

    // Producer side. False only when a new block cannot be allocated.
    bool Push(const T& value)
    {
        if (m_Tail == nullptr)
        {
            Block* first = NewBlock(kFirstBlockSize);
            if (first == nullptr)
                return false;
            m_Tail = first;
            m_Head.store(first, std::memory_order_release);
        }
        size_t written = m_Tail->written.load(std::memory_order_relaxed);
        if (written == m_Tail->capacity)
        {
            Block* next = NewBlock(m_Tail->capacity * 2);
            if (next == nullptr)
                return false;
            m_Tail->next.store(next, std::memory_order_release);
            m_Tail = next;
            written = 0;
        }
        m_Tail->Items()[written] = value;
        m_Tail->written.store(written + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: the oldest entry, without removing it; false when there is none yet.
    bool Peek(T& value)
    {
        Block* block = FrontBlock();
        if (block == nullptr)
            return false;
        value = block->Items()[m_ReadIndex];
        return true;
    }
    void Pop()
    {
        ++m_ReadIndex;
        m_Consumed.fetch_add(1, std::memory_order_relaxed);
    }
    bool Empty() { return FrontBlock() == nullptr; }
    size_t GetConsumedCount() const { return m_Consumed.load(std::memory_order_relaxed); }

    // Either side, when the other no longer uses the queue.
    void Clear()
    {
        Block* block = m_Head.load(std::memory_order_acquire);
        while (block != nullptr)
        {
            Block* next = block->next.load(std::memory_order_acquire);
            FreeWithLabel(block, kMemSerialization);
            block = next;
        }
        m_Head.store(nullptr, std::memory_order_release);
        m_Tail = nullptr;
        m_ReadIndex = 0;
    }

private:
    struct Block
    {
        std::atomic<Block*> next{nullptr};
        std::atomic<size_t> written{0};
        size_t capacity = 0;
        T* Items() { return reinterpret_cast<T*>(this + 1); }
    };
    static_assert(alignof(T) <= alignof(Block), "entries must fit the block's alignment");

    static Block* NewBlock(size_t capacity)
    {
        void* memory = AllocateWithLabel(sizeof(Block) + capacity * sizeof(T), kMemSerialization, alignof(Block), "", __LINE__);
        if (memory == nullptr)
            return nullptr;
        Block* block = new (memory) Block();
        block->capacity = capacity;
        return block;
    }

    // The block holding the next unread entry; drained blocks with a successor are freed.
    Block* FrontBlock()
    {
        for (;;)
        {
            Block* head = m_Head.load(std::memory_order_acquire);
            if (head == nullptr)
                return nullptr;
            if (m_ReadIndex < head->written.load(std::memory_order_acquire))
                return head;
            Block* next = head->next.load(std::memory_order_acquire);
            if (m_ReadIndex < head->capacity || next == nullptr)
                return nullptr;
            m_Head.store(next, std::memory_order_release);
            m_ReadIndex = 0;
            FreeWithLabel(head, kMemSerialization);
        }
    }

    std::atomic<Block*> m_Head{nullptr};   // consumer's block (set once by the producer)
    Block* m_Tail = nullptr;               // producer's block
    size_t m_ReadIndex = 0;
    std::atomic<size_t> m_Consumed{0};
};

// A loaded object whose graphics data is still being uploaded.
struct UploadRecord
{
    uint64_t ticket[2] = {};
    int32_t instanceID = 0;
};

struct IntegrationQueues
{
    BlockQueue<int32_t> integration;
    BlockQueue<UploadRecord> uploads;
};
