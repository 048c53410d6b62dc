/*
 * Hands out texture records from a chain of fixed blocks, each with its own free list threaded
 * through the unused records as byte indices. Allocation tries the block that served last, then
 * walks the chain, and appends a block when none has room. Freeing finds the owning block by
 * address and puts the record at the head of that block's list, so it is the next one reused
 * there.
 */
#include "Runtime/GfxDevice/metal/TextureEntryPool.h"

#include <cstdint>
#include <new>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Memory/MemoryManager.h"

struct TextureEntryPool::Block
{
    Block* next = nullptr;
    // Index of the first free record, meaningful only while freeCount is above 0: the last link
    // holds 255, one past the end.
    uint8_t head = 0;
    uint8_t freeCount = kBlockEntries;
    alignas(TextureEntryMetal) unsigned char storage[kBlockEntries][sizeof(TextureEntryMetal)];

    TextureEntryMetal* At(int index) { return reinterpret_cast<TextureEntryMetal*>(storage[index]); }
    bool Holds(const TextureEntryMetal* entry) const
    {
        // Addresses compared as numbers: stepping a row pointer past its row is out of bounds.
        const auto address = reinterpret_cast<uintptr_t>(entry);
        const auto first = reinterpret_cast<uintptr_t>(&storage[0][0]);
        return address >= first && address < first + sizeof(storage) && (address - first) % sizeof(TextureEntryMetal) == 0;
    }
};

namespace
{
TextureEntryPool* gPool = nullptr;

void CreatePool(void*)
{
    if (gPool == nullptr)
        gPool = ORVAN_NEW(TextureEntryPool, kMemGfxDevice);
}

void DestroyPool(void*)
{
    ORVAN_DELETE(gPool, kMemGfxDevice);
    gPool = nullptr;
}

RuntimeInitRegistration s_PoolInit(&CreatePool, &DestroyPool, kRuntimeInitOrderDefault);
}

TextureEntryPool& TextureEntryPool::Get()
{
    // Makes the pool on demand, so a call ahead of the runtime's initialisation works; CreatePool
    // then finds it and does nothing.
    CreatePool(nullptr);
    return *gPool;
}

TextureEntryPool::~TextureEntryPool()
{
    for (Block* block = m_First; block != nullptr;)
    {
        Block* next = block->next;
        block->~Block();
        ORVAN_FREE(kMemGfxDevice, block);
        block = next;
    }
}

size_t TextureEntryPool::BlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}

TextureEntryMetal* TextureEntryPool::Allocate()
{
    Block* block = m_AllocateFrom != nullptr && m_AllocateFrom->freeCount > 0 ? m_AllocateFrom : nullptr;
    for (Block* candidate = m_First; block == nullptr && candidate != nullptr; candidate = candidate->next)
        if (candidate->freeCount > 0)
            block = candidate;
    if (block == nullptr)
    {
        void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Block), 16);
        if (memory == nullptr)
            return nullptr;
        block = new (memory) Block();
        // Record i links to i + 1, so a new block hands out 0, 1, 2 and so on.
        for (int i = 0; i < kBlockEntries; ++i)
            block->storage[i][0] = static_cast<unsigned char>(i + 1);
        (m_Last != nullptr ? m_Last->next : m_First) = block;
        m_Last = block;
        m_FreeInto = block;
    }
    m_AllocateFrom = block;
    // The link is read before the constructor below runs, since the new record overwrites the byte
    // that holds it.
    const int index = block->head;
    block->head = block->storage[index][0];
    --block->freeCount;
    return new (block->storage[index]) TextureEntryMetal();
}

TextureEntryPool::Block* TextureEntryPool::FindBlock(const TextureEntryMetal* entry) const
{
    // Frees tend to hit the same block in a row, so the last one used is tried before the walk.
    if (m_FreeInto != nullptr && m_FreeInto->Holds(entry))
        return m_FreeInto;
    for (Block* block = m_First; block != nullptr; block = block->next)
        if (block->Holds(entry))
            return block;
    return nullptr;
}

void TextureEntryPool::Free(TextureEntryMetal* entry)
{
    Block* block = entry != nullptr ? FindBlock(entry) : nullptr;
    if (block == nullptr)
        return;
    const auto index = static_cast<uint8_t>((reinterpret_cast<unsigned char*>(entry) - block->storage[0]) / sizeof(TextureEntryMetal));
    // Destroyed before the link is written, because the link takes over the record's first byte.
    entry->~TextureEntryMetal();
    block->storage[index][0] = block->head;
    block->head = index;
    ++block->freeCount;
    m_FreeInto = block;
}
