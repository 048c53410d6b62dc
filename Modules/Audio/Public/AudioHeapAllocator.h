#pragma once
// An allocator bound to one memory label: each mixer hands one to its constant data and runtime.
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace audio::memory
{
class HeapAllocator : public RuntimeBaseAllocator
{
public:
    explicit HeapAllocator(MemLabelId label) : m_Label(label) {}
    virtual ~HeapAllocator() = default;

    // Running out of memory is reported by the allocator, never answered with null.
    void* Allocate(size_t size, size_t alignment) override;
    // Null is ignored.
    void Deallocate(void* pointer) override;

private:
    MemLabelId m_Label;
};
}
