/*
 * Plays the part of stored files with a table from instance ID to path, local ID and type.
 * AddStoredObject fills the table, and LoadObject later creates an object of the stored type under
 * that ID, with no file data read into it. Requests are logged in public lists for the test to
 * check. Fill the table before loading, as an unknown ID that is not already in memory loads as
 * null.
 */
#include "Tests/Support/Objects/FakePersistentManager.h"

#include <algorithm>

#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// The preload reader is a plain function with no user data, so it finds the fake through this
// pointer.
FakePersistentManager* gInstalled = nullptr;

bool ReadPreloadAssets(Object& preloadData, const int32_t** instanceIDs, size_t* count)
{
    // For other objects the outputs stay untouched. On success they point into preloadAssets, so
    // changing that list can invalidate them.
    if (gInstalled == nullptr || !preloadData.IsDerivedFrom(GetClassType(kClassRow_PreloadData)))
        return false;
    *instanceIDs = gInstalled->preloadAssets.data();
    *count = gInstalled->preloadAssets.size();
    return true;
}
}

FakePersistentManager::FakePersistentManager()
{
    SetPersistentManagerInterface(this);
    gInstalled = this;
    SetPreloadDataAssetsReader(&ReadPreloadAssets);
}

FakePersistentManager::~FakePersistentManager()
{
    // The manager owns what it loaded: objects still alive are released with it.
    for (const auto& entry : m_Stored)
    {
        Object* object = InstanceIdToObjectThreadSafe(entry.first, kThreadSafeLookupFromLoadingThread);
        // Objects made unpersistent are skipped, as they no longer belong to the manager.
        if (object != nullptr && object->IsPersistent())
            ReleaseObject(object);
    }
    // Clears the global only if it is still this fake, so one installed later is left in place.
    if (GetPersistentManagerInterface() == this)
        SetPersistentManagerInterface(nullptr);
    if (gInstalled == this)
    {
        gInstalled = nullptr;
        SetPreloadDataAssetsReader(nullptr);
    }
}

int32_t FakePersistentManager::AddStoredObject(const std::string& path, int64_t localID, const TypeDescriptor* type)
{
    int32_t id = GetInstanceIDFromPathAndFileID(path.c_str(), localID);
    m_Stored[id] = {path, localID, type};
    return id;
}

Object* FakePersistentManager::LoadObject(int32_t instanceID)
{
    // Counts each request, including those for objects already loaded and for unknown IDs.
    ++loadCalls;
    loadRequests.push_back(instanceID);
    if (Object* loaded = InstanceIdToObjectThreadSafe(instanceID, kThreadSafeLookupFromLoadingThread))
        return loaded;
    auto it = m_Stored.find(instanceID);
    if (it == m_Stored.end())
        return nullptr;
    Object* object = CreateObjectOfType(nullptr, it->second.type, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
        SetPersistentFlag(*object, true);
    return object;
}

const TypeDescriptor* FakePersistentManager::GetStoredTypeOfInstanceID(int32_t instanceID)
{
    auto it = m_Stored.find(instanceID);
    return it != m_Stored.end() ? it->second.type : nullptr;
}

void FakePersistentManager::MakeObjectUnpersistent(int32_t instanceID, UnpersistMode)
{
    forgotten.push_back(instanceID);
    if (Object* object = InstanceIdToObjectThreadSafe(instanceID, kThreadSafeLookupFromLoadingThread))
        SetPersistentFlag(*object, false);
}

Object* FakePersistentManager::GetObjectIfReadComplete(int32_t)
{
    return nullptr;
}

Object* FakePersistentManager::InstanceIDToObjectThreadSafe(int32_t instanceID, int)
{
    // Looking up an object this way also loads it, so it shows in loadCalls and loadRequests.
    return LoadObject(instanceID);
}

bool FakePersistentManager::IsInstanceIDLoadable(int32_t instanceID)
{
    auto it = m_Stored.find(instanceID);
    return it != m_Stored.end() && it->second.type != nullptr;
}

void FakePersistentManager::InstanceIDToLocalFileID(int32_t instanceID, LocalSerializedObjectIdentifier& identifier)
{
    auto it = m_Stored.find(instanceID);
    // Every stored object reports file index 1, whatever its path.
    identifier = it == m_Stored.end() ? LocalSerializedObjectIdentifier() : LocalSerializedObjectIdentifier{1, it->second.localID};
}

void FakePersistentManager::LocalFileIDToInstanceID(int32_t, int64_t, int32_t& instanceID, int)
{
    instanceID = 0;
}

int32_t FakePersistentManager::GetInstanceIDFromPathAndFileID(const char* path, int64_t localID)
{
    auto key = std::make_pair(std::string(path), localID);
    auto it = m_ByPath.find(key);
    if (it != m_ByPath.end())
        return it->second;
    // Positive IDs are never reused within the process, whichever fake hands them out.
    static int32_t nextInstanceID = 2;
    // The same path and local ID get the same ID again within one fake. New pairs get 2, 4, 6 and
    // so on across all fakes, so tests should not hard-code IDs.
    int32_t id = nextInstanceID;
    nextInstanceID += 2;
    m_ByPath[key] = id;
    return id;
}

void FakePersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The ID is noted here and again in loadRequests by LoadObject, which tells list loads
        // from single ones.
        loadedByList.push_back(instanceIDs[i]);
        LoadObject(instanceIDs[i]);
    }
}

bool FakePersistentManager::LoadFileCompletely(const char* path)
{
    filesLoaded.push_back(path);
    return std::find(m_FailingFiles.begin(), m_FailingFiles.end(), path) != m_FailingFiles.end();
}
