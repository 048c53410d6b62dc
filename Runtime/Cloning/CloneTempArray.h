#pragma once
// A temporary array of a size known at run time: up to StackCount elements live inside the object
// (on the caller's stack), larger ones come from the heap under TempAlloc.
#include <cstddef>

#include "Runtime/Memory/MemoryManager.h"

template<class T, size_t StackCount>
class CloneTempArray
{
public:
    // Null data() when the heap could not provide the elements.
    explicit CloneTempArray(size_t count)
        : m_Data(count <= StackCount ? m_Stack : static_cast<T*>(ORVAN_MALLOC_NULL(kMemTempAlloc, count * sizeof(T))))
    {
    }
    ~CloneTempArray()
    {
        if (m_Data != m_Stack)
            ORVAN_FREE(kMemTempAlloc, m_Data);
    }
    CloneTempArray(const CloneTempArray&) = delete;
    CloneTempArray& operator=(const CloneTempArray&) = delete;

    T* data() const { return m_Data; }
    T& operator[](size_t index) const { return m_Data[index]; }
    bool IsOnStack() const { return m_Data == m_Stack; }

private:
    T m_Stack[StackCount];
    T* m_Data;
};
