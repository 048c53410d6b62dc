#pragma once
// Every allocation of the kit goes through the installed hooks (or malloc when none are installed),
// with the memory type the block keeps until it is freed.
#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"

namespace audiokit::detail
{
void* KitAlloc(size_t size, MemoryType type);
void KitFree(void* ptr, MemoryType type);
// Systems alive now: the allocation hooks may change only while there are none.
void CountSystem(int delta);

template <class T, MemoryType Type = MEMORY_NORMAL, class... Args>
T* KitNew(Args&&... args)
{
    void* memory = KitAlloc(sizeof(T), Type);
    if (!memory)
        return nullptr;
    return new (memory) T(std::forward<Args>(args)...);
}

template <class T, MemoryType Type = MEMORY_NORMAL>
void KitDelete(T* object)
{
    if (!object)
        return;
    object->~T();
    KitFree(object, Type);
}

template <class T, MemoryType Type = MEMORY_NORMAL>
struct KitAllocator
{
    using value_type = T;
    template <class U>
    struct rebind
    {
        using other = KitAllocator<U, Type>;
    };
    KitAllocator() = default;
    template <class U>
    KitAllocator(const KitAllocator<U, Type>&)
    {
    }
    T* allocate(size_t n)
    {
        void* memory = KitAlloc(n * sizeof(T), Type);
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, size_t) { KitFree(p, Type); }
    template <class U>
    bool operator==(const KitAllocator<U, Type>&) const
    {
        return true;
    }
};

template <class T, MemoryType Type = MEMORY_NORMAL>
using KitVector = std::vector<T, KitAllocator<T, Type>>;

using KitString = std::basic_string<char, std::char_traits<char>, KitAllocator<char>>;
}
