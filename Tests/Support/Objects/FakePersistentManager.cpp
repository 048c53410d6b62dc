#include "Tests/Support/Objects/FakePersistentManager.h"

#include <algorithm>

#include "Runtime/Objects/ObjectRegistry.h"

FakePersistentManager::FakePersistentManager()
{
    SetPersistentManager(this);
}

FakePersistentManager::~FakePersistentManager()
{
    // The manager owns what it loaded: objects still alive are released with it.
    for (const auto& entry : m_Stored)
    {
        Object* object = InstanceIdToObjectThreadSafe(entry.first, kThreadSafeLookupFromLoadingThread);
        if (object != nullptr && object->IsPersistent())
            ReleaseObject(object);
    }
    if (GetPersistentManagerPtr() == this)
        SetPersistentManager(nullptr);
}

int32_t FakePersistentManager::AddStoredObject(const std::string& path, int64_t localID, const TypeDescriptor* type)
{
    int32_t id = GetInstanceIDFromPathAndLocalID(path.c_str(), localID);
    m_Stored[id] = {path, localID, type};
    return id;
}

Object* FakePersistentManager::LoadObject(int32_t instanceID)
{
    ++loadCalls;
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

void FakePersistentManager::ForgetObject(int32_t instanceID)
{
    forgotten.push_back(instanceID);
    if (Object* object = InstanceIdToObjectThreadSafe(instanceID, kThreadSafeLookupFromLoadingThread))
        SetPersistentFlag(*object, false);
}

Object* FakePersistentManager::FindReadyPendingObject(int32_t)
{
    return nullptr;
}

Object* FakePersistentManager::LoadObjectThreaded(int32_t instanceID)
{
    return LoadObject(instanceID);
}

bool FakePersistentManager::IsStoredObjectAvailable(int32_t instanceID)
{
    auto it = m_Stored.find(instanceID);
    return it != m_Stored.end() && it->second.type != nullptr;
}

FileAndPathID FakePersistentManager::InstanceIDToFileAndPathID(int32_t instanceID)
{
    auto it = m_Stored.find(instanceID);
    return it == m_Stored.end() ? FileAndPathID() : FileAndPathID{1, it->second.localID};
}

int32_t FakePersistentManager::FileAndPathIDToInstanceID(FileAndPathID)
{
    return 0;
}

int32_t FakePersistentManager::GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID)
{
    auto key = std::make_pair(std::string(path), localID);
    auto it = m_ByPath.find(key);
    if (it != m_ByPath.end())
        return it->second;
    // Positive IDs are never reused within the process, whichever fake hands them out.
    static int32_t nextInstanceID = 2;
    int32_t id = nextInstanceID;
    nextInstanceID += 2;
    m_ByPath[key] = id;
    return id;
}

void FakePersistentManager::LoadObjects(const int32_t* instanceIDs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        loadedByList.push_back(instanceIDs[i]);
        LoadObject(instanceIDs[i]);
    }
}

int FakePersistentManager::LoadFileCompletely(const char* path)
{
    filesLoaded.push_back(path);
    return std::find(m_FailingFiles.begin(), m_FailingFiles.end(), path) != m_FailingFiles.end() ? 1 : 0;
}

bool FakePersistentManager::GetPreloadDataAssets(Object& preloadData, const int32_t** instanceIDs, size_t* count)
{
    if (!preloadData.IsDerivedFrom(GetClassType(kClassRow_PreloadData)))
        return false;
    *instanceIDs = m_PreloadAssets.data();
    *count = m_PreloadAssets.size();
    return true;
}
