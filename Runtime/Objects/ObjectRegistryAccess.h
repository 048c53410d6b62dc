#pragma once
// The registry's access to the identity fields of Object (internal to the object model).
#include <cstddef>

#include "Runtime/Objects/Object.h"

struct ObjectRegistryAccess
{
    // Object is polymorphic, so offsetof is only conditionally supported; GCC and Clang lay it out as plain data.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static constexpr size_t kInstanceIDOffset = offsetof(Object, m_InstanceID);
#pragma GCC diagnostic pop
    static int32_t& InstanceID(Object& object) { return object.m_InstanceID; }
    static uint32_t& Bits(Object& object) { return object.m_Bits; }
    static ObjectEventNode*& EventList(Object& object) { return object.m_EventList; }
    static ObjectEventNode* EventList(const Object& object) { return object.m_EventList; }
    static GCHandleRecord& ScriptingHandle(Object& object) { return object.m_ScriptingHandle; }
    static void CacheTypeIndex(Object& object)
    {
        const TypeDescriptor* type = object.GetTypeDescriptor();
        uint32_t index = type && type->typeIndex < Object::kTypeIndexUnassignedBits ? type->typeIndex : Object::kTypeIndexUnassignedBits;
        const uint32_t bits = (object.m_Bits & ~(Object::kTypeIndexUnassignedBits << Object::kTypeIndexShift)) | (index << Object::kTypeIndexShift);
        // Objects integrated from a loading thread already carry their index, and that thread may be reading it: an
        // unchanged index is not written again.
        if (bits != object.m_Bits)
            object.m_Bits = bits;
    }
};
