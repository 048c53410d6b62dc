#pragma once
// The smallest allocator interface: what a component that owns its memory through one label hands
// to code that only allocates and frees (mixer data, for one).
#include <cstddef>

class RuntimeBaseAllocator
{
public:
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~RuntimeBaseAllocator() = default;
};
