#pragma once
// Counted objects held by reference (the extra light falloff tables): never sorted or hashed;
// emptying or destroying the table releases every reference it holds.
#include <cstddef>

#include "Runtime/Core/DynamicArray.h"

template<typename T>
class ReferenceTable
{
public:
    ReferenceTable() = default;
    ReferenceTable(const ReferenceTable&) = delete;
    ReferenceTable& operator=(const ReferenceTable&) = delete;
    ~ReferenceTable() { Clear(); }

    // Takes over one reference the caller holds; false (the reference still the caller's) when
    // the array cannot grow.
    bool Append(T* reference) { return m_Entries.push_back(reference); }

    void Clear()
    {
        for (T* reference : m_Entries)
            if (reference != nullptr)
                reference->Release();
        m_Entries.clear_dealloc();
    }

    size_t size() const { return m_Entries.size(); }
    T* operator[](size_t index) const { return m_Entries[index]; }

private:
    dynamic_array<T*> m_Entries{kMemGI};
};
