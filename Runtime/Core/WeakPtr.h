#pragma once
// Weak pointers: the target and every weak pointer to it share one reference-counted block that
// holds the target's address until the target is destroyed, so a weak pointer can tell that its
// target is gone. Counts change atomically: weak pointers may be copied and released on any thread.
//
//     class SampleClip { WeakPtr<SampleClip>::SharedData* m_Shared; ... };
//     // the clip creates its block and, when destroyed: m_Shared->ClearTarget(); m_Shared->Release();
//     WeakPtr<SampleClip> weak(clip->GetSharedData());
//     if (SampleClip* target = weak.Get()) ...
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Memory/MemLabel.h"

class WeakPtrSharedData : public ThreadSharedObject<WeakPtrSharedData, SharedObjectDeleteReleaseOp<WeakPtrSharedData>>
{
public:
    // Reference count 1.
    explicit WeakPtrSharedData(MemLabelId label)
        : ThreadSharedObject(label)
    {
    }
    ~WeakPtrSharedData() override = default;
};

template<typename T>
class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(MemLabelId label, T* target)
            : WeakPtrSharedData(label)
            , m_Target(target)
        {
        }
        T* GetTarget() const { return m_Target; }
        // Called by the target as it is destroyed.
        void ClearTarget() { m_Target = nullptr; }

    private:
        T* m_Target;
    };

    WeakPtr() = default;
    // Takes a reference to the block.
    explicit WeakPtr(SharedData* shared)
        : m_Shared(shared)
    {
        if (m_Shared != nullptr)
            m_Shared->Retain();
    }
    WeakPtr(const WeakPtr& other)
        : WeakPtr(other.m_Shared)
    {
    }
    WeakPtr& operator=(const WeakPtr& other)
    {
        if (other.m_Shared != nullptr)
            other.m_Shared->Retain();
        Reset();
        m_Shared = other.m_Shared;
        return *this;
    }
    ~WeakPtr() { Reset(); }

    void Reset()
    {
        if (m_Shared != nullptr)
            m_Shared->Release();
        m_Shared = nullptr;
    }
    // The target, or null once it is destroyed.
    T* Get() const { return m_Shared != nullptr ? m_Shared->GetTarget() : nullptr; }

private:
    SharedData* m_Shared = nullptr;
};
