#pragma once
// A per-thread scope that gives code running managed calls a stack allocator of its own, taken from a
// process-wide pool of blocks and given back when the scope ends. Scopes nest per thread and close in reverse
// order. Once the pool is warm, opening and closing allocates nothing.
#include <cstddef>

#include "Runtime/Core/DynamicArray.h"

class StackAllocator;
struct ManagedTempMemBlock;

inline constexpr size_t kManagedTempMemBlockSize = 320;
inline constexpr size_t kManagedTempMemStackSize = 0x4000;

class ManagedTempMemScope
{
public:
    ManagedTempMemScope();
    ~ManagedTempMemScope();
    ManagedTempMemScope(const ManagedTempMemScope&) = delete;
    ManagedTempMemScope& operator=(const ManagedTempMemScope&) = delete;

    // Memory that lives until the scope closes (freed then even if the caller forgets it).
    void* Allocate(size_t size, size_t alignment);
    StackAllocator& GetAllocator() { return *m_Allocator; }
    const ManagedTempMemBlock* GetBlock() const { return m_Block; }

    // The innermost open scope of the calling thread, or null.
    static ManagedTempMemScope* GetCurrent();

private:
    dynamic_array<void*> m_Pointers;
    StackAllocator* m_Allocator;
    ManagedTempMemBlock* m_Block;
    ManagedTempMemScope* m_Previous;
};

// Blocks ever created for the pool (for tests of reuse).
size_t GetManagedTempMemBlockCount();
