#include "Runtime/Objects/Object.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistryAccess.h"

Object::Object(MemLabelId label, ObjectCreationMode)
    : m_InstanceID(0)
    , m_Bits((static_cast<uint32_t>(label.identifier) & kMemLabelMask) | 0xFFE00000u)
    , m_EventList(nullptr)
{
}

Object::~Object() = default;

const TypeDescriptor* Object::GetClassTypeStatic()
{
    return GetClassType(kClassRow_Object);
}

const TypeDescriptor* Object::GetTypeDescriptor() const
{
    return GetClassTypeStatic();
}

void Object::SetHideFlags(uint32_t value)
{
    m_Bits = (m_Bits & ~kHideFlagsMask) | ((value & 0x7F) << kHideFlagsShift);
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr wrapper)
{
    AdvanceComponentStateEpoch();
    if (wrapper != nullptr)
    {
        AcquireStrongGCHandle(m_ScriptingHandle, wrapper);
        return;
    }
    if (m_ScriptingHandle.handle == -1)
        return;
    if (ScriptingObjectPtr existing = GetGCHandleRecordTarget(m_ScriptingHandle))
    {
        if (ScriptingHandleProvider* provider = GetScriptingHandleProvider())
            provider->SetCachedPtr(existing, nullptr);
    }
    ReleaseGCHandle(m_ScriptingHandle);
}

// Managed references read the ID straight from the native object at this offset, right after the vtable pointer.
static_assert(ObjectRegistryAccess::kInstanceIDOffset == 8, "managed code reads the instance ID at byte 8");

int GetInstanceIDOffset()
{
    return static_cast<int>(ObjectRegistryAccess::kInstanceIDOffset);
}

bool HasHideFlagValue4(const Object& object)
{
    return (object.GetFlagsWord() & (1u << 15)) != 0;
}

void SetPersistentFlag(Object& object, bool persistent)
{
    uint32_t& bits = ObjectRegistryAccess::Bits(object);
    bits = persistent ? bits | Object::kPersistentBit : bits & ~Object::kPersistentBit;
}

bool IsGamePlaying()
{
    return true;
}

TypeDescriptor MakeExtraClassDescriptor(const char* name, int32_t persistentTypeID, const TypeDescriptor* base, bool isAbstract)
{
    TypeDescriptor descriptor;
    descriptor.base = base;
    descriptor.className = name;
    descriptor.classNamespace = "";
    descriptor.module = "Core";
    descriptor.persistentTypeID = persistentTypeID;
    descriptor.isAbstract = isAbstract;
    return descriptor;
}
