#pragma once
// The records of the Metal device's texture ids, from blocks of 255 that are never given back
// until the pool goes: a free record's first byte links it to the next free one of its block.
// Used on the thread that owns the device only.
#include <cstddef>
#include <cstdint>

struct TextureEntryMetal;

class TextureEntryPool
{
public:
    static constexpr int kBlockEntries = 255;

    TextureEntryPool() = default;
    ~TextureEntryPool();
    TextureEntryPool(const TextureEntryPool&) = delete;
    TextureEntryPool& operator=(const TextureEntryPool&) = delete;

    // A fresh record (constructed).
    TextureEntryMetal* Allocate();
    // Destroys the record and takes it back; a record of no block of this pool is left alone.
    void Free(TextureEntryMetal* entry);
    size_t BlockCount() const;

    // The process's pool, made and destroyed with the runtime.
    static TextureEntryPool& Get();

private:
    struct Block;
    Block* FindBlock(const TextureEntryMetal* entry) const;
    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    Block* m_AllocateFrom = nullptr;
    Block* m_FreeInto = nullptr;
};
