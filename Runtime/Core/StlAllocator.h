/*
 * Carries a memory label along with a container, so that everything the container allocates and
 * frees goes through that label.
 */
#pragma once
// An allocator for the standard containers that allocates under a memory label, aligned to 16.
//
//     std::vector<Keyframe, stl_allocator<Keyframe>> keys(stl_allocator<Keyframe>(kMemAnimation));
#include <cstddef>

#include "Runtime/Memory/MemoryManager.h"

template<typename T>
class stl_allocator
{
public:
    using value_type = T;
    // Types aligned more strictly than 16 keep their own alignment.
    static constexpr size_t kAlignment = alignof(T) > 16 ? alignof(T) : 16;

    stl_allocator() = default;
    explicit stl_allocator(MemLabelId label)
        : m_Label(label)
    {
    }
    // Containers convert the allocator to their internal node types; copying the label keeps those
    // allocations under it too.
    template<typename U>
    stl_allocator(const stl_allocator<U>& other)
        : m_Label(other.get_memory_label())
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(AllocateWithLabel(n * sizeof(T), m_Label, kAlignment, __FILE__, __LINE__)); }
    void deallocate(T* p, size_t) { FreeWithLabel(p, m_Label); }

    MemLabelId get_memory_label() const { return m_Label; }

    template<typename U>
    bool operator==(const stl_allocator<U>& other) const
    {
        // Equal allocators may free each other's memory, which requires the same label.
        return m_Label == other.get_memory_label();
    }

private:
    MemLabelId m_Label = kMemSTL;
};
