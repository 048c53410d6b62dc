#pragma once
// Ids from a free list: slot 0 is reserved, so ids start at 1 and 0 always means "none"; a
// released id is the next one handed out. Each id carries its slot's 8-bit generation above the
// low 24 bits, incremented on every allocation, so a stale copy can be told from the reused id.
// Not locked: each allocator belongs to one thread's owner.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class RecycledIdAllocator
{
public:
    static constexpr uint32_t kIdMask = 0x00FFFFFF;
    static constexpr uint32_t kGenerationShift = 24;

    explicit RecycledIdAllocator(MemLabelId label);

    // The id in the low 24 bits with the generation above; 0, with an error, once every id is used.
    uint32_t Allocate();
    // Takes the low 24 bits. 0, ids never handed out and ids already released are ignored (the
    // last with an error): linking one twice would hand it to two owners.
    void Release(uint32_t id);
    // Forgets every slot; the next id is 1 again.
    void Reset();

    static uint32_t IdOf(uint32_t value) { return value & kIdMask; }
    static uint32_t GenerationOf(uint32_t value) { return value >> kGenerationShift; }

private:
    // A slot in use holds its own index; a free one the next free index (0 ends the list).
    dynamic_array<uint32_t> m_Slots;
    uint32_t m_FreeHead = 0;
};
