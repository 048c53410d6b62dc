#pragma once
// Reference-counted objects shared between owners (and, for the thread-shared form, between
// threads). The count starts at 1; the last Release destroys the object and frees it with the
// label it was allocated under.
#include <atomic>
#include <type_traits>

#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Memory/MemoryManager.h"

template<typename T>
class SharedObjectDeleteReleaseOp
{
public:
    static void Release(T* object, MemLabelId label)
    {
        // The allocation starts at the most derived object, which need not be where T is.
        void* memory = dynamic_cast<void*>(object);
        object->~T();
        FreeWithLabel(memory, label);
    }
};

template<typename T, bool ThreadSafe, typename ReleaseOp>
class SharedObject
{
public:
    explicit SharedObject(MemLabelId label)
        : m_Label(label)
        , m_RefCount(1)
    {
    }
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    virtual ~SharedObject() = default;

    void Retain() { ++m_RefCount; }
    void Release()
    {
        if (--m_RefCount == 0)
            ReleaseOp::Release(static_cast<T*>(this), m_Label);
    }
    int GetRefCount() const { return m_RefCount; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
    std::conditional_t<ThreadSafe, std::atomic<int>, int> m_RefCount;
};

// Copy on write: a shared object's owner drops its reference and keeps a copy of its own (T::Clone,
// count 1); an object held by no one else comes back as it is.
template<typename T>
T* MakeSharedObjectUnique(T* shared)
{
    if (shared->GetRefCount() == 1)
        return shared;
    T* copy = shared->Clone();
    shared->Release();
    return copy;
}

template<typename T, typename ReleaseOp = SharedObjectDeleteReleaseOp<T>>
class ThreadSharedObject : public SharedObject<T, true, ReleaseOp>
{
public:
    explicit ThreadSharedObject(MemLabelId label)
        : SharedObject<T, true, ReleaseOp>(label)
    {
    }
};
