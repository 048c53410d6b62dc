#pragma once
// What the object model asks of the persistent manager, which maps objects of serialized files
// to positive instance IDs and loads them on demand. The serialization subsystem provides the
// process's manager; before start-up creates it there is none.
#include <cstddef>
#include <cstdint>

class Object;

struct FileAndPathID
{
    int32_t fileID = 0;
    int64_t pathID = 0;
};

class PersistentManager
{
public:
    virtual ~PersistentManager() = default;

    // The object of a positive instance ID, loaded from its file when not in memory; null when the
    // ID names no stored object or the load fails (the manager logs the failure).
    virtual Object* LoadObject(int32_t instanceID) = 0;
    // Removes the file identity of an object being destroyed and clears its persistent flag.
    virtual void ForgetObject(int32_t instanceID) = 0;
    // An object of the asynchronous-load queue whose load has completed, else null.
    virtual Object* FindReadyPendingObject(int32_t instanceID) = 0;
    // Thread-safe load usable while a file is being loaded on a loading thread.
    virtual Object* LoadObjectThreaded(int32_t instanceID) = 0;
    virtual bool IsStoredObjectAvailable(int32_t instanceID) = 0;
    virtual FileAndPathID InstanceIDToFileAndPathID(int32_t instanceID) = 0;
    virtual int32_t FileAndPathIDToInstanceID(FileAndPathID id) = 0;
    virtual int32_t GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID) = 0;
    // Loads every listed object not yet loaded and awakens them.
    virtual void LoadObjects(const int32_t* instanceIDs, size_t count) = 0;
    // Loads every object of a serialized file; 0 on success.
    virtual int LoadFileCompletely(const char* path) = 0;
    // The asset instance IDs a PreloadData object lists ("m_Assets"); false when the object is not one.
    virtual bool GetPreloadDataAssets(Object& preloadData, const int32_t** instanceIDs, size_t* count) = 0;
};

PersistentManager* GetPersistentManagerPtr();
void SetPersistentManager(PersistentManager* manager);
