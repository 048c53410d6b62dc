// Former class IDs of classes that were renumbered, and the lookup of descriptors by class ID.
#include <map>

#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
using RemapMap = std::map<int32_t, int32_t, std::less<int32_t>, stl_allocator<std::pair<const int32_t, int32_t>>>;

// Filled during engine initialisation and read while files load: a plain map under a lock.
RemapMap& GetRemap()
{
    static RemapMap remap{stl_allocator<std::pair<const int32_t, int32_t>>(kMemSerialization)};
    return remap;
}
Mutex& GetRemapMutex()
{
    static Mutex mutex;
    return mutex;
}
}

void AddFormerClassID(int32_t formerClassID, int32_t currentClassID)
{
    Mutex::AutoLock lock(GetRemapMutex());
    GetRemap()[formerClassID] = currentClassID;
}

void ClearClassIDRemap()
{
    Mutex::AutoLock lock(GetRemapMutex());
    GetRemap().clear();
}

int32_t RemapClassID(int32_t classID)
{
    if (classID < 0)
        return -1;
    Mutex::AutoLock lock(GetRemapMutex());
    const RemapMap& remap = GetRemap();
    auto found = remap.find(classID);
    return found != remap.end() ? found->second : classID;
}

const TypeDescriptor* ClassIDToType(int32_t classID)
{
    if (classID == -1)
        return nullptr;
    if (const TypeDescriptor* type = FindTypeByPersistentID(classID))
        return type;
    TypeRegistry* registry = GetTypeRegistry();
    return registry != nullptr ? registry->GetPlaceholderTypeForPersistentID(classID) : nullptr;
}
