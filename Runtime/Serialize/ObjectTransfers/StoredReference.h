#pragma once
// Turning a stored object reference back into an object on read: the reference counts only when
// it names an object of the expected type range; anything else reads as null.
#include <cstdint>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// A loading thread's read resolves through the persistent manager's thread-safe lookup.
inline Object* ResolveStoredReference(int32_t instanceID, uint32_t transferOptions, const TypeDescriptor* expected)
{
    if (instanceID == 0)
        return nullptr;
    const int flags = (transferOptions & kThreadedReferenceResolve) != 0 ? kThreadSafeLookupFromLoadingThread : 0;
    Object* object = ResolvePPtrInstanceID(instanceID, flags);
    return object != nullptr && object->IsDerivedFrom(expected) ? object : nullptr;
}

// The instance ID a reference field stores for an object pointer.
inline int32_t StoredReferenceID(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
