#pragma once
// dynamic_array: the engine's growable array of elements that can be moved as raw bytes. It
// carries its own memory label and can wrap storage it does not own (a caller's buffer, often on
// the stack), which it leaves alone until it has to grow.
//
//     int buffer[16];
//     dynamic_array<int> ids(kMemDynamicArray);
//     ids.set_external(buffer, 0, 16);   // the first 16 push_backs use the buffer
//     ids.push_back(7);
//
// Elements are copied and moved with raw byte copies; constructors run only where the array
// creates elements itself, destructors only when it is destroyed or cleared and freed.
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Memory/MemLabel.h"

// The fields every dynamic_array has, in this order, whatever its element type.
struct DynamicArrayData
{
    void* m_ptr = nullptr;
    MemLabelId m_label = kMemDynamicArray;
    size_t m_size = 0;
    // Capacity in elements shifted left by one; bit 0 set means m_ptr is not owned.
    size_t m_capacity = 0;

    size_t Capacity() const { return m_capacity >> 1; }
    bool OwnsData() const { return (m_capacity & 1) == 0; }
};

// The shared storage routines; element size and alignment are arguments. Each returns false when
// the storage could not be obtained (too large, or the allocator refused), and then leaves the
// array exactly as it was: same pointer, capacity and contents.
bool DynamicArrayReserve(DynamicArrayData& array, size_t n, bool exact, size_t elementSize, size_t alignment);
bool DynamicArraySetCapacity(DynamicArrayData& array, size_t n, size_t elementSize, size_t alignment);
bool DynamicArrayGrow(DynamicArrayData& array, size_t elementSize, size_t alignment);
void DynamicArraySwap(DynamicArrayData& a, DynamicArrayData& b);
void DynamicArrayDestroy(DynamicArrayData& array);

template<typename T, size_t Alignment = alignof(T)>
class dynamic_array : private DynamicArrayData
{
public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    dynamic_array() = default;
    explicit dynamic_array(MemLabelId label) { m_label = label; }
    // Exactly count elements, left uninitialised.
    dynamic_array(size_t count, MemLabelId label)
    {
        m_label = label;
        if (count != 0 && DynamicArraySetCapacity(*this, count, sizeof(T), Alignment))
            m_size = count;
    }
    dynamic_array(const dynamic_array& other)
    {
        m_label = other.m_label;
        if (!other.empty() && reserve(other.size()))
            CopyFrom(other.data(), other.size());
    }
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    ~dynamic_array()
    {
        DestroyElements();
        // Most arrays die empty (a mesh record's unused caches): the call is made only for storage.
        if (m_ptr != nullptr)
            DynamicArrayDestroy(*this);
    }

    size_t size() const { return m_size; }
    size_t capacity() const { return Capacity(); }
    bool empty() const { return m_size == 0; }
    bool owns_data() const { return OwnsData(); }
    MemLabelId get_memory_label() const { return m_label; }

    T* data() { return static_cast<T*>(m_ptr); }
    const T* data() const { return static_cast<const T*>(m_ptr); }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    // Without the exact flag the capacity at least doubles.
    bool reserve(size_t n, bool exact = true)
    {
        return capacity() >= n || DynamicArrayReserve(*this, n, exact, sizeof(T), Alignment);
    }

    // New elements are zero-filled (value-initialised for element types with a constructor).
    bool resize_initialized(size_t n, bool exact = false)
    {
        const size_t old = m_size;
        if (!resize_uninitialized(n, exact))
            return false;
        for (size_t i = old; i < n; ++i)
            InitializeElement(data() + i);
        return true;
    }
    bool resize(size_t n) { return resize_initialized(n); }
    bool resize(size_t n, const T& value)
    {
        const size_t old = m_size;
        if (!resize_uninitialized(n, false))
            return false;
        for (size_t i = old; i < n; ++i)
            new (data() + i) T(value);
        return true;
    }
    // New elements are left as they are; shrinking keeps the capacity.
    bool resize_uninitialized(size_t n, bool exact = false)
    {
        if (capacity() < n && !DynamicArrayReserve(*this, n, exact, sizeof(T), Alignment))
            return false;
        if (n < m_size)
            DestroyElements(n);
        m_size = n;
        return true;
    }

    // Nothing is stored when the array cannot grow.
    bool push_back(const T& value)
    {
        if (capacity() < m_size + 1)
        {
            // The value may live inside this array: keep its bytes before the storage moves. An
            // element moved as raw bytes stays valid, so the copy below reads a whole element.
            alignas(T) unsigned char saved[sizeof(T)];
            std::memcpy(saved, static_cast<const void*>(&value), sizeof(T));
            if (!DynamicArrayGrow(*this, sizeof(T), Alignment))
                return false;
            if constexpr (std::is_trivially_copyable_v<T>)
                std::memcpy(static_cast<void*>(data() + m_size), saved, sizeof(T));
            else
                new (data() + m_size) T(*std::launder(reinterpret_cast<const T*>(saved)));
        }
        else
        {
            new (data() + m_size) T(value);
        }
        ++m_size;
        return true;
    }
    // The new slot, not written; null when the array cannot grow.
    T* emplace_back_uninitialized()
    {
        if (capacity() < m_size + 1 && !DynamicArrayGrow(*this, sizeof(T), Alignment))
            return nullptr;
        return data() + m_size++;
    }
    void pop_back()
    {
        DestroyElements(m_size - 1);
        --m_size;
    }

    bool assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (capacity() < count && !DynamicArrayReserve(*this, count, true, sizeof(T), Alignment))
            return false;
        CopyFrom(first, count);
        return true;
    }

    // Keeps the storage.
    void clear()
    {
        DestroyElements();
        m_size = 0;
    }
    // Frees owned storage and forgets borrowed storage.
    void clear_dealloc()
    {
        DestroyElements();
        if (m_ptr != nullptr)
            DynamicArrayDestroy(*this);
        m_size = 0;
        m_capacity = 0;
    }
    bool shrink_to_fit()
    {
        if (!OwnsData() || capacity() == m_size)
            return true;
        return DynamicArraySetCapacity(*this, m_size, sizeof(T), Alignment);
    }

    // Wraps a caller's buffer of capacity elements, size of them in use. The buffer must outlive
    // the array or its first growth; the array never frees it.
    void set_external(T* buffer, size_t size, size_t capacity)
    {
        clear_dealloc();
        m_ptr = buffer;
        m_size = size;
        m_capacity = (capacity << 1) | 1;
    }

    // Exchanges storage and labels, so each block is freed under the label it was allocated with.
    void swap(dynamic_array& other) { DynamicArraySwap(*this, other); }

private:
    static void InitializeElement(T* slot)
    {
        if constexpr (std::is_trivially_default_constructible_v<T>)
            std::memset(static_cast<void*>(slot), 0, sizeof(T));
        else
            new (slot) T();
    }

    void CopyFrom(const T* source, size_t count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (count != 0)
                std::memmove(static_cast<void*>(data()), source, count * sizeof(T));
        }
        else
        {
            DestroyElements();
            for (size_t i = 0; i < count; ++i)
                new (data() + i) T(source[i]);
        }
        m_size = count;
    }

    // Runs the destructors of the elements from index first on (engine strings free their blocks).
    void DestroyElements(size_t first = 0)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (size_t i = first; i < m_size; ++i)
                data()[i].~T();
        }
    }
};
