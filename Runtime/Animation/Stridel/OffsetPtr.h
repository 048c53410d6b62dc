#pragma once
// A reference inside a relocatable blob: the signed distance from the field itself to its target,
// 0 for null. Because nothing in a blob is a plain address, a blob copied byte for byte to another
// place reads the same. Copying the field by value would keep the distance but not the target, so
// it cannot be copied; blobs are copied as bytes.
#include <cstddef>
#include <cstdint>

namespace stridel
{
template<class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + static_cast<intptr_t>(m_Offset));
    }
    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : static_cast<int64_t>(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    bool IsNull() const { return m_Offset == 0; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }
    int64_t GetOffset() const { return m_Offset; }

private:
    int64_t m_Offset = 0;
};
static_assert(sizeof(OffsetPtr<int>) == 8);

// x rounded up to a power-of-two alignment.
constexpr size_t AlignSize(size_t x, size_t alignment)
{
    return x + ((0 - x) & (alignment - 1));
}
inline uintptr_t AlignAddress(uintptr_t x, size_t alignment)
{
    return x + ((0 - x) & (alignment - 1));
}
}
