#pragma once
// A global slot for one object that is created by its runtime initialiser or on first use,
// whichever comes first, and destroyed by the matching cleanup. The getter is one load and a
// test once the object exists.
#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

class RuntimeStaticBase;
// Builds the object in the given memory and returns it.
using RuntimeStaticConstructor = void* (*)(void* memory, MemLabelId label);
using RuntimeStaticDestructor = void (*)(void* object);

// Creates the object if it does not exist yet; threads racing here construct it once.
void CreateRuntimeStatic(RuntimeStaticBase* runtimeStatic, size_t size, RuntimeStaticConstructor constructor);
// Copies each name cut to 31 characters; a null name counts as "".
void SetRuntimeStaticNames(RuntimeStaticBase* runtimeStatic, const char* areaName, const char* objectName);

class RuntimeStaticBase
{
public:
    static constexpr size_t kNameCapacity = 32;

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }
    MemLabelId GetLabel() const { return m_Label; }
    bool IsCreated() const { return m_Object.load(std::memory_order_acquire) != nullptr; }
    const RuntimeInitNode& GetNode() const { return m_Node; }

protected:
    RuntimeStaticBase(MemLabelId label, size_t alignment, const char* areaName, const char* objectName, int32_t order,
        RuntimeInitCallback init, RuntimeInitCallback cleanup);
    ~RuntimeStaticBase();
    RuntimeStaticBase(const RuntimeStaticBase&) = delete;
    RuntimeStaticBase& operator=(const RuntimeStaticBase&) = delete;

    void Destroy(RuntimeStaticDestructor destructor);

    std::atomic<void*> m_Object{nullptr};
    MemLabelId m_Label;
    size_t m_Alignment;
    char m_AreaName[kNameCapacity] = {};
    char m_ObjectName[kNameCapacity] = {};
    RuntimeInitNode m_Node;
    ReadWriteSpinLock m_Lock;

    friend void CreateRuntimeStatic(RuntimeStaticBase*, size_t, RuntimeStaticConstructor);
    friend void SetRuntimeStaticNames(RuntimeStaticBase*, const char*, const char*);
};

// Declare as a static object: RuntimeStatic<Foo> s_Foo(kMemManager, "Managers", "Foo");
// The object is built with a constructor taking the memory label when it has one, else the default one.
template<typename T>
class RuntimeStatic : public RuntimeStaticBase
{
public:
    explicit RuntimeStatic(MemLabelId label, const char* areaName = "", const char* objectName = "",
        int32_t order = kRuntimeInitOrderDefault, size_t alignment = 16)
        : RuntimeStaticBase(label, alignment, areaName, objectName, order, &InitCallback, &CleanupCallback)
    {
    }

    T* Get()
    {
        void* object = m_Object.load(std::memory_order_acquire);
        if (__builtin_expect(object == nullptr, 0))
        {
            CreateRuntimeStatic(this, sizeof(T), &Construct);
            object = m_Object.load(std::memory_order_acquire);
        }
        return static_cast<T*>(object);
    }

    // The object when it exists, without creating it.
    T* GetIfCreated() { return static_cast<T*>(m_Object.load(std::memory_order_acquire)); }

    T* operator->() { return Get(); }
    T& operator*() { return *Get(); }

private:
    static void* Construct(void* memory, MemLabelId label)
    {
        if constexpr (std::is_constructible_v<T, MemLabelId>)
            return new (memory) T(label);
        else
            return new (memory) T();
    }

    static void DestroyObject(void* object) { static_cast<T*>(object)->~T(); }

    static void InitCallback(void* userData) { CreateRuntimeStatic(static_cast<RuntimeStatic*>(userData), sizeof(T), &Construct); }
    static void CleanupCallback(void* userData) { static_cast<RuntimeStatic*>(userData)->Destroy(&DestroyObject); }
};
