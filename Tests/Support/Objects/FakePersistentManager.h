#pragma once
// A persistent manager over an in-memory list of stored objects: each (path, local ID) gets a
// positive instance ID, and loading creates the object of the stored class under that ID.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/IPersistentManager.h"

struct TypeDescriptor;

class FakePersistentManager : public IPersistentManager
{
public:
    // Installs itself as the process's persistent manager (and the reader of its preload list);
    // removes itself and releases the objects it loaded when destroyed.
    FakePersistentManager();
    ~FakePersistentManager() override;

    // A stored object of the given class (null: a stored entry whose class the build lacks).
    int32_t AddStoredObject(const std::string& path, int64_t localID, const TypeDescriptor* type);
    // Files whose LoadFileCompletely reports failure.
    void SetFileLoadFails(const std::string& path) { m_FailingFiles.push_back(path); }
    void SetPreloadAssets(std::vector<int32_t> assets) { preloadAssets = std::move(assets); }

    Object* LoadObject(int32_t instanceID) override;
    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) override;
    Object* GetObjectIfReadComplete(int32_t instanceID) override;
    Object* InstanceIDToObjectThreadSafe(int32_t instanceID, int locksHeld) override;
    bool IsInstanceIDLoadable(int32_t instanceID) override;
    const TypeDescriptor* GetStoredTypeOfInstanceID(int32_t instanceID) override;
    void LocalFileIDToInstanceID(int32_t fileID, int64_t localID, int32_t& instanceID, int locksHeld) override;
    void InstanceIDToLocalFileID(int32_t instanceID, LocalSerializedObjectIdentifier& identifier) override;
    int32_t GetInstanceIDFromPathAndFileID(const char* path, int64_t localID) override;
    void LoadObjectsThreaded(const int32_t* instanceIDs, int count) override;
    bool LoadFileCompletely(const char* path) override;

    int loadCalls = 0;
    // Every ID LoadObject was asked for, in order.
    std::vector<int32_t> loadRequests;
    std::vector<int32_t> forgotten;
    std::vector<int32_t> loadedByList;
    std::vector<std::string> filesLoaded;
    std::vector<int32_t> preloadAssets;

private:
    struct Stored
    {
        std::string path;
        int64_t localID;
        const TypeDescriptor* type;
    };
    std::map<int32_t, Stored> m_Stored;
    std::map<std::pair<std::string, int64_t>, int32_t> m_ByPath;
    std::vector<std::string> m_FailingFiles;
};
