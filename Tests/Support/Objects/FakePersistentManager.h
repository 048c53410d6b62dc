#pragma once
// A persistent manager over an in-memory list of stored objects: each (path, local ID) gets a
// positive instance ID, and loading creates the object of the stored class under that ID.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/PersistentManager.h"

struct TypeDescriptor;

class FakePersistentManager : public PersistentManager
{
public:
    // Installs itself as the process's persistent manager; removes itself and releases the objects
    // it loaded when destroyed.
    FakePersistentManager();
    ~FakePersistentManager() override;

    // A stored object of the given class (null: a stored entry whose class the build lacks).
    int32_t AddStoredObject(const std::string& path, int64_t localID, const TypeDescriptor* type);
    // Files whose LoadFileCompletely reports failure.
    void SetFileLoadFails(const std::string& path) { m_FailingFiles.push_back(path); }
    void SetPreloadAssets(std::vector<int32_t> assets) { m_PreloadAssets = std::move(assets); }

    Object* LoadObject(int32_t instanceID) override;
    void ForgetObject(int32_t instanceID) override;
    Object* FindReadyPendingObject(int32_t instanceID) override;
    Object* LoadObjectThreaded(int32_t instanceID) override;
    bool IsStoredObjectAvailable(int32_t instanceID) override;
    FileAndPathID InstanceIDToFileAndPathID(int32_t instanceID) override;
    int32_t FileAndPathIDToInstanceID(FileAndPathID id) override;
    int32_t GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID) override;
    void LoadObjects(const int32_t* instanceIDs, size_t count) override;
    int LoadFileCompletely(const char* path) override;
    bool GetPreloadDataAssets(Object& preloadData, const int32_t** instanceIDs, size_t* count) override;

    int loadCalls = 0;
    std::vector<int32_t> forgotten;
    std::vector<int32_t> loadedByList;
    std::vector<std::string> filesLoaded;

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
    std::vector<int32_t> m_PreloadAssets;
};
