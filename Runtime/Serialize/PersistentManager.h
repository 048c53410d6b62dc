#pragma once
// The persistent manager ties engine objects to the serialized files they are stored in. Each
// stored object, named by its file's index in the manager and its local ID, gets a positive
// instance ID the first time it is needed; the manager opens files on demand, produces the object
// of the stored class, has the file read it, and registers and wakes it. Objects can be read on a
// loading thread: they wait, read but unregistered, in the activation queue until the main thread
// integrates them.
//
// The manager does not know file names: a derived class keeps the path table and opens the file
// behind an index (GetStream).
//
// Locking: three recursive mutexes, the manager mutex (streams, file maps, remapper, path tables,
// the loading file index), the activation-queue mutex and the path-set mutex. Operations taking
// `locksHeld` (kMutexLock, kIntegrationMutexLock) take only the missing locks, always the manager
// mutex before the activation-queue mutex; the global object mutex is taken inside either.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Core/OpenHashTable.h"
#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFileTypes.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Threads/Mutex.h"

class AwakeFromLoadQueue;
class ILoadOperation;
class SerializedFile;
class TypeTree;
struct TypeDescriptor;

// One file's state in the manager.
struct StreamNameSpace
{
    SerializedFile* stream = nullptr;                       // owned; null until the file is opened
    int64_t highestID = 0;                                  // the file's largest local ID
    dynamic_array<int64_t>* destroyedObjects = nullptr;     // created on first use
    int32_t loadError = 0;                                  // what opening the file returned
    int32_t referrer = -1;                                  // the first opened file that names this one, or -1
    bool absenceReported = false;                           // a missing file it names is reported once
    bool damageReported = false;                            // an object asked of it when it failed to open, once
};

// An object read (or being read) outside the main thread, waiting to be integrated.
struct ActivationRecord
{
    int32_t instanceID = 0;
    Object* object = nullptr;
    const TypeTree* storedTypeTree = nullptr;  // as the file's reader reported it
    bool typeChanged = false;                  // read through a layout conversion
    bool readComplete = false;
    bool readRequested = false;
};

class PersistentManager : public IPersistentManager
{
public:
    explicit PersistentManager(MemLabelId label);
    // Destroys every open file and every object still waiting in the activation queue.
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The path table, kept by the derived class. Callers hold the manager mutex.
    // The file index of a path, created when new and bit 0 of options is set; -1 otherwise.
    virtual int32_t InsertPathName(const char* path, int options) = 0;
    virtual int32_t InsertPathNameInternal(const char* path, bool create) = 0;
    virtual core::string PathIDToPathName(int32_t fileIndex) = 0;
    virtual FileIdentifier PathIDToFileIdentifier(int32_t fileIndex) = 0;
    // The stream name space of a known file index, its file opened when not open yet (the stream
    // stays empty when it cannot be). Callers hold the manager mutex; the reference is valid until
    // the next file index is created.
    virtual StreamNameSpace& GetStream(int32_t fileIndex) = 0;

    // Instance-ID mapping; callers hold the manager mutex.
    int32_t SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier);
    void RemoveInstanceID(int32_t instanceID);
    int32_t GetInstanceIDFromPathAndFileID(const char* path, int64_t localID) override;

    // Reference conversion of transfers over serialized files.
    void LocalFileIDToInstanceID(int32_t fileID, int64_t localID, int32_t& instanceID, int locksHeld) override;
    void InstanceIDToLocalFileID(int32_t instanceID, LocalSerializedObjectIdentifier& identifier) override;

    // Object queries.
    SerializedFile* GetStreamIfObjectExists(int32_t fileIndex, int64_t localID, int locksHeld);
    bool IsInstanceIDLoadable(int32_t instanceID) override;
    const TypeDescriptor* GetStoredTypeOfInstanceID(int32_t instanceID) override;
    core::string GetStoredPathOfInstanceID(int32_t instanceID) override;
    // Local IDs of the file's objects whose stored class can be created, less the destroyed ones,
    // in object-table order.
    void CollectLoadableLocalIDs(const char* path, dynamic_array<int64_t>& localIDs);
    void CollectLoadableLocalIDsAndTypes(const char* path, dynamic_array<int64_t>& localIDs, dynamic_array<const TypeDescriptor*>& types);

    // Loading.
    Object* LoadObject(int32_t instanceID) override;
    Object* InstanceIDToObjectThreadSafe(int32_t instanceID, int locksHeld) override;
    // Creates the object of the stored class of a file's object with the given creation mode (the
    // loaders use kCreateObjectFromNonMainThread: the ID is kept but not registered); null with a
    // logged error when it cannot be created.
    Object* ProduceObject(SerializedFile& stream, int32_t fileIndex, int64_t localID, int32_t instanceID, ObjectCreationMode mode, int locksHeld);
    // Reads an object's data again from its file; false with a logged error when it is not stored.
    bool ReloadFromDisk(Object& object);
    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) override;

    // Threaded loading and integration.
    // Says once per file which object a load asked of a file that exists but failed to open.
    void ReportObjectOfDamagedFile(const SerializedObjectIdentifier& identifier, int locksHeld);
    Object* ReadObjectThreaded(int32_t instanceID, const SerializedObjectIdentifier& identifier, SerializedFile* stream, bool persistent, int locksHeld);
    // The queued object of the ID, produced and queued when there is none; null when it cannot be.
    Object* ProduceOrQueue(SerializedFile& stream, const SerializedObjectIdentifier& identifier, int32_t instanceID, bool readRequested, int locksHeld);
    void MarkReadComplete(int32_t instanceID, const TypeTree* storedTypeTree, bool typeChanged, int locksHeld);
    void LoadObjectsThreaded(const int32_t* instanceIDs, int count, LoadProgress& progress, bool sort, int locksHeld);
    void LoadObjectsThreaded(const int32_t* instanceIDs, int count) override;
    // Flags: kLoadFileObjectsPreallocateRange. instanceIDs receives the ID of each local ID (count
    // -1: every loadable object of the file, IDs not returned). True when the file cannot be opened
    // or its objects cannot be given IDs.
    bool LoadFileObjects(const char* path, const int64_t* localIDs, int32_t* instanceIDs, int count, int flags, LoadProgress& progress, int locksHeld);
    bool LoadFileCompletely(const char* path) override;
    void ReadPendingObjects(int locksHeld);
    void IntegrateAllThreadedObjects(int locksHeld);
    void AwakeAllQueuedObjects();
    void ExtractQueuedObjects(const int32_t* instanceIDs, int count, AwakeFromLoadQueue& awakeQueue, int locksHeld);
    void ExtractAllQueuedObjects(ILoadOperation& operation, int locksHeld);
    bool TryLockActivationQueue();
    // For a caller holding the activation-queue mutex: integrates the object when its read is
    // complete, releases the mutex, and wakes it.
    void IntegrateOneObject(int32_t instanceID);
    Object* GetObjectIfReadComplete(int32_t instanceID) override;

    // Test and diagnostics access.
    int32_t GetLoadingFileIndex() const { return m_LoadingFileIndex; }
    const Remapper& GetRemapper() const { return *m_Remapper; }
    size_t GetActivationQueueCount();

    enum : int
    {
        kLoadFileObjectsPreallocateRange = 1,
    };

protected:
    using IntMap = std::map<int32_t, int32_t, std::less<int32_t>, stl_allocator<std::pair<const int32_t, int32_t>>>;
    using PathSet = std::set<core::string, std::less<core::string>, stl_allocator<core::string>>;

    struct InstanceIDHash
    {
        uint32_t operator()(int32_t id) const { return JenkinsIntHash(static_cast<uint32_t>(id)); }
    };
    struct InstanceIDEqual
    {
        bool operator()(int32_t a, int32_t b) const { return a == b; }
    };
    using ActivationQueue = OpenHashTable<int32_t, ActivationRecord, InstanceIDHash, InstanceIDEqual>;

    // Appends the stream name space and the two empty file maps of a new file index.
    void AddFileIndexNameSpace();
    // Destroys a file's open serialized file and, when asked, its destroyed list.
    void DestroyStream(StreamNameSpace& stream, bool freeDestroyedList);

    // Takes the listed locks the caller does not hold, manager mutex first; releases them in
    // reverse order when it ends.
    class LockScope
    {
    public:
        LockScope(PersistentManager& manager, int locks, int locksHeld);
        ~LockScope();
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;

    private:
        PersistentManager& m_Manager;
        int m_Taken;
    };

    dynamic_array<StreamNameSpace> m_Streams;
    std::vector<IntMap, stl_allocator<IntMap>> m_GlobalToLocalNameSpace;
    std::vector<IntMap, stl_allocator<IntMap>> m_LocalToGlobalNameSpace;
    Remapper* m_Remapper;
    int32_t m_LoadingFileIndex = -1;
    int32_t m_ActiveNameSpace = -1;
    PathSet m_PathSet;
    ActivationQueue m_ActivationQueue;
    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_PathSetMutex;
    MemLabelId m_MemoryLabel;

private:
    // The live object of an ID (never loads); the caller holds nothing or the manager's locks.
    static Object* FindLiveObject(int32_t instanceID);
    // The file index a file ID of a file's references names; -1 when unknown.
    int32_t LocalFileIDToFileIndex(int32_t fileIndex, int32_t fileID);
    bool IsDestroyed(const StreamNameSpace& stream, int64_t localID) const;
    // ProduceOrQueue that also tells whether the record's read had been requested before.
    Object* ProduceOrQueue(SerializedFile& stream, const SerializedObjectIdentifier& identifier, int32_t instanceID, bool readRequested,
        int locksHeld, bool* wasRequested);
    // Gives a produced script component its script's class; a script asset not read yet is read first (it holds
    // no references), so a component produced ahead of its own read (a forward reference) has its class too.
    void SetupManagedReference(Object& object, const SerializedFile& stream, int32_t fileIndex, int16_t scriptTypeIndex, int locksHeld);
    // Whether a file entry is a script asset (a damaged script table may name any object).
    bool StoresScriptAsset(const SerializedObjectIdentifier& identifier, int locksHeld);
    bool RegisterLoadedObject(Object& object);
    // The caller holds the global object mutex (a whole batch registers under one lock).
    bool RegisterLoadedObjectHoldingLock(Object& object);
    void AwakeLoadedObject(Object& object);
};
