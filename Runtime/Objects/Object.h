#pragma once
// The base of every engine object: identity (instance ID), the flags word with the memory label
// and the cached type index, the event-callback list and the managed-wrapper record.
// Objects are made through their class's factory (CreateObjectOfType) and destroyed only through
// DeleteObject or ReleaseObject, which free them under the label kept in the flags word.
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Objects/TypeDescriptor.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class ReferenceRemapTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;
struct ObjectEventNode;

// Modes of AwakeAfterLoad.
enum AwakeFromLoadMode : int
{
    kDefaultAwakeFromLoad = 0,
    kDidLoadFromDisk = 3,
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,
};

class Object
{
public:
    // Flags word layout.
    static constexpr uint32_t kMemLabelMask = 0xFFF;
    static constexpr uint32_t kAnimationMarkBit = 1u << 12;
    static constexpr uint32_t kHideFlagsShift = 13;
    static constexpr uint32_t kHideFlagsMask = 0x7Fu << kHideFlagsShift;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr uint32_t kTypeIndexShift = 21;
    static constexpr uint32_t kTypeIndexUnassignedBits = 0x7FF;

    explicit Object(MemLabelId label, ObjectCreationMode mode = kCreateObjectDefault);
    virtual ~Object();

    // Called while the object is still registered, just before its destruction.
    virtual void CleanupBeforeDestroy() {}
    virtual void AwakeAfterLoad(AwakeFromLoadMode) {}
    virtual void PrepareLoadedAsset() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetWithContext() {}
    virtual bool RefusesScriptingWrapper() const { return false; }
    virtual const TypeDescriptor* GetTypeDescriptor() const;
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    virtual bool QueryClassFlag() const { return false; }
    // Stores the low 7 bits.
    virtual void SetHideFlags(uint32_t value);
    virtual size_t GetExtraMemorySize() const { return 0; }
    // A wrapper acquires a strong handle; null clears the wrapper's m_CachedPtr and releases it.
    virtual void SetCachedScriptingObject(ScriptingObjectPtr wrapper);
    virtual bool HasInstanceSpecificLayout() const { return false; }
    virtual void TransferWrite(StreamWriteTransfer&) {}
    virtual void TransferRead(StreamReadTransfer&) {}
    virtual void TransferRemap(ReferenceRemapTransfer&) {}
    virtual void TransferTypeTree(TypeTreeBuilderTransfer&) {}
    virtual void TransferConvertingRead(ConvertingReadTransfer&) {}

    static const TypeDescriptor* GetClassTypeStatic();

    int32_t GetInstanceID() const { return m_InstanceID; }
    MemLabelId GetMemoryLabel() const { return MemLabelId{static_cast<int32_t>(m_Bits & kMemLabelMask)}; }
    uint32_t GetHideFlags() const { return (m_Bits & kHideFlagsMask) >> kHideFlagsShift; }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    uint32_t GetCachedTypeIndex() const { return m_Bits >> kTypeIndexShift; }
    uint32_t GetFlagsWord() const { return m_Bits; }
    const GCHandleRecord& GetScriptingHandle() const { return m_ScriptingHandle; }
    bool HasEventCallbacks() const { return m_EventList != nullptr; }

    // The derived test made on the flags word: (index - base index) < base count.
    bool IsDerivedFrom(const TypeDescriptor* base) const
    {
        return base != nullptr && GetCachedTypeIndex() - base->typeIndex < base->descendantCount;
    }
    template<typename T>
    bool Is() const { return IsDerivedFrom(T::GetClassTypeStatic()); }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    friend struct ObjectRegistryAccess;

    int32_t m_InstanceID;
    uint32_t m_Bits;
    ObjectEventNode* m_EventList;
    GCHandleRecord m_ScriptingHandle;
};

template<typename T>
T* dynamic_object_cast(Object* object)
{
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// Byte offset of the instance ID inside an object (directly after the virtual-table pointer):
// the managed layer reads IDs straight from native objects.
int GetInstanceIDOffset();
bool HasHideFlagValue4(const Object& object);
void SetPersistentFlag(Object& object, bool persistent);
bool IsGamePlaying();

template<typename T>
Object* ProduceObject(MemLabelId label, ObjectCreationMode mode)
{
    void* memory = AllocateWithLabel(sizeof(T), label, 8, "", __LINE__);
    return memory ? new (memory) T(label, mode) : nullptr;
}

namespace ObjectClassDetail
{
struct Linker
{
    explicit Linker(ClassCode& code) { LinkClassCode(code); }
};
}

// In a class body: the class's descriptor and its GetTypeDescriptor slot.
#define ORVAN_DECLARE_OBJECT_CLASS(T)                                        \
public:                                                                      \
    static const TypeDescriptor* GetClassTypeStatic();                       \
    const TypeDescriptor* GetTypeDescriptor() const override { return GetClassTypeStatic(); }

#define ORVAN_CLASS_CODE_LINK(T, ROW, FACTORY, INIT, POST, CLEANUP, STORAGE, DESCRIPTOR)                 \
    namespace                                                                                           \
    {                                                                                                   \
    ClassCode s_ClassCode_##T = {ROW, FACTORY, static_cast<int32_t>(sizeof(T)), INIT, POST, CLEANUP,   \
        nullptr, 0, STORAGE, DESCRIPTOR, nullptr};                                                      \
    ObjectClassDetail::Linker s_ClassCodeLinker_##T(s_ClassCode_##T);                                  \
    }

// In the class's .cpp, for a class of the build's class table.
#define ORVAN_IMPLEMENT_CLASS(T, INIT, POST, CLEANUP)                                                  \
    const TypeDescriptor* T::GetClassTypeStatic() { return GetClassType(kClassRow_##T); }              \
    ORVAN_CLASS_CODE_LINK(T, kClassRow_##T, &ProduceObject<T>, INIT, POST, CLEANUP, nullptr, TypeDescriptor())

#define ORVAN_IMPLEMENT_ABSTRACT_CLASS(T, INIT, POST, CLEANUP)                                         \
    const TypeDescriptor* T::GetClassTypeStatic() { return GetClassType(kClassRow_##T); }              \
    ORVAN_CLASS_CODE_LINK(T, kClassRow_##T, nullptr, INIT, POST, CLEANUP, nullptr, TypeDescriptor())

// A class outside the build's table (test classes): its own storage and descriptor.
TypeDescriptor MakeExtraClassDescriptor(const char* name, int32_t persistentTypeID, const TypeDescriptor* base, bool isAbstract);
#define ORVAN_IMPLEMENT_EXTRA_CLASS(T, NAME, ID, BASE_TYPE, ABSTRACT)                                  \
    namespace                                                                                           \
    {                                                                                                   \
    TypeDescriptor s_TypeStorage_##T;                                                                   \
    }                                                                                                   \
    const TypeDescriptor* T::GetClassTypeStatic() { return &s_TypeStorage_##T; }                       \
    ORVAN_CLASS_CODE_LINK(T, kClassRowCount, (ABSTRACT) ? nullptr : &ProduceObject<T>, nullptr, nullptr, nullptr, \
        &s_TypeStorage_##T, MakeExtraClassDescriptor(NAME, ID, BASE_TYPE, ABSTRACT))
