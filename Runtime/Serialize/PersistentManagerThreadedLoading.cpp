// The two halves of loading: reading objects into the activation queue (any thread) and
// integrating them, registered and woken in class order, on the main thread.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ILoadOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"

namespace
{
constexpr int kCreatePathOption = 1;
constexpr int kResolveThroughManager = 1;
// Only a starting capacity: the list of pending IDs grows past it when more placeholders are
// waiting.
constexpr size_t kPendingReserve = 100;

// An object to read, in file order.
struct LoadRecord
{
    // Zero marks a record that the read loop counts as progress but does not read.
    int32_t instanceID;
    SerializedObjectIdentifier identifier;
};

void SortByFileOrder(dynamic_array<LoadRecord>& records)
{
    // A stable sort keeps records with equal identifiers, such as skipped ones that still hold the
    // default identifier, in the order they were requested.
    std::stable_sort(records.begin(), records.end(), [](const LoadRecord& a, const LoadRecord& b) { return a.identifier < b.identifier; });
}
}

void PersistentManager::ReportObjectOfDamagedFile(const SerializedObjectIdentifier& identifier, int locksHeld)
{
    LockScope lock(*this, kMutexLock, locksHeld);
    // GetStream accepts only known file indices, so an identifier that was never resolved to a
    // file has to stop here.
    if (identifier.serializedFileIndex < 0 || static_cast<size_t>(identifier.serializedFileIndex) >= m_Streams.size())
        return;
    StreamNameSpace& file = GetStream(identifier.serializedFileIndex);
    // The file's own error has said why it did not open; this says what the load lost by it, which the object's
    // user (a null reference far from here) cannot.
    if (file.stream != nullptr || file.loadError == 0 || file.damageReported)
        return;
    // Set before the message is built, so when a load asks for many objects of one damaged file,
    // only the first is named and the rest stay silent.
    file.damageReported = true;
    const core::string name = PathIDToPathName(identifier.serializedFileIndex);
    const core::string referrer = file.referrer >= 0 ? " that '" + PathIDToPathName(file.referrer) + "' refers to" : core::string();
    ErrorString(FormatString("The object %lld of the data file '%s'%s can't be read: the file is damaged.",
        static_cast<long long>(identifier.localIdentifierInFile), name.c_str(), referrer.c_str())
                    .c_str());
}

// Produces the object, or finds its queued record, and reads its data unless a read was already
// requested. The manager mutex is held from the lookup to MarkReadComplete, so the stream and the
// loading file index cannot change under the read from another thread. Passing a stream skips the
// existence lookup, so that path checks the destroyed list itself. The result can be an object
// whose read is still running further up the call stack.
Object* PersistentManager::ReadObjectThreaded(int32_t instanceID, const SerializedObjectIdentifier& identifier, SerializedFile* stream,
    bool persistent, int locksHeld)
{
    LockScope lock(*this, kMutexLock, locksHeld);
    const int held = locksHeld | kMutexLock;
    if (stream == nullptr)
    {
        stream = GetStreamIfObjectExists(identifier.serializedFileIndex, identifier.localIdentifierInFile, held);
        if (stream == nullptr)
        {
            ReportObjectOfDamagedFile(identifier, held);
            return nullptr;
        }
    }
    else if (identifier.serializedFileIndex >= 0 && static_cast<size_t>(identifier.serializedFileIndex) < m_Streams.size() &&
             IsDestroyed(m_Streams[static_cast<size_t>(identifier.serializedFileIndex)], identifier.localIdentifierInFile))
    {
        // A destroyed object is never produced again while its file stays open.
        return nullptr;
    }

    bool alreadyRequested = false;
    // The request mark is set before any data is read, which ends reference cycles. If A refers to
    // B and B back to A, a nested request for A finds the mark and gets the pointer back instead
    // of reading A a second time.
    Object* object = ProduceOrQueue(*stream, identifier, instanceID, true, held, &alreadyRequested);
    if (object == nullptr || alreadyRequested)
        return object;

    const TypeTree* storedTree = nullptr;
    bool converted = false;
    // Saved and restored rather than reset to -1, so a read nested inside another file's read
    // gives the outer one its own file index back.
    const int32_t previousLoadingFile = m_LoadingFileIndex;
    m_LoadingFileIndex = identifier.serializedFileIndex;
    stream->ReadObject(identifier.localIdentifierInFile, kResolveThroughManager, persistent, &storedTree, &converted, *object);
    m_LoadingFileIndex = previousLoadingFile;
    MarkReadComplete(instanceID, storedTree, converted, held);
    return object;
}

Object* PersistentManager::ProduceOrQueue(SerializedFile& stream, const SerializedObjectIdentifier& identifier, int32_t instanceID,
    bool readRequested, int locksHeld)
{
    return ProduceOrQueue(stream, identifier, instanceID, readRequested, locksHeld, nullptr);
}

// Finds or creates the queue record of an ID. Both mutexes stay held from the lookup to the
// insertion, so two threads asking for the same ID cannot each produce an object. With
// readRequested false the record is a placeholder that ReadPendingObjects picks up later.
Object* PersistentManager::ProduceOrQueue(SerializedFile& stream, const SerializedObjectIdentifier& identifier, int32_t instanceID,
    bool readRequested, int locksHeld, bool* wasRequested)
{
    LockScope lock(*this, kMutexLock | kIntegrationMutexLock, locksHeld);
    if (ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(instanceID))
    {
        // The old mark is reported before it is raised below; in the other order every caller
        // would be told that the read was already requested. On the paths without a record the
        // output is left untouched, so the caller initializes it to false.
        if (wasRequested != nullptr)
            *wasRequested = bucket->value.readRequested;
        if (readRequested)
            bucket->value.readRequested = true;
        return bucket->value.object;
    }
    const int held = locksHeld | kMutexLock | kIntegrationMutexLock;
    Object* object = ProduceObject(stream, identifier.serializedFileIndex, identifier.localIdentifierInFile, instanceID,
        kCreateObjectFromNonMainThread, held);
    if (object == nullptr)
        return nullptr;
    ActivationRecord record;
    record.instanceID = instanceID;
    record.object = object;
    record.readRequested = readRequested;
    bool inserted = false;
    if (m_ActivationQueue.Insert(instanceID, record, &inserted) == nullptr)
    {
        // Without a record nothing would own the new object, so it is freed here and the caller
        // sees the same null as for a failed production.
        DestroyObjectMemory(object);
        return nullptr;
    }
    return object;
}

// Finishes a read: lets the object prepare itself, then publishes the result in its record.
// readComplete is raised only after preparation, so GetObjectIfReadComplete and IntegrateOneObject
// do not hand out an object that is still being prepared.
void PersistentManager::MarkReadComplete(int32_t instanceID, const TypeTree* storedTypeTree, bool typeChanged, int locksHeld)
{
    LockScope lock(*this, kIntegrationMutexLock, locksHeld);
    ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(instanceID);
    if (bucket == nullptr)
        return;
    Object* object = bucket->value.object;
    object->PrepareLoadedAsset();
    // Preparing may have queued further objects and moved the buckets.
    bucket = m_ActivationQueue.Find(instanceID);
    if (bucket == nullptr)
        return;
    bucket->value.storedTypeTree = storedTypeTree;
    bucket->value.typeChanged = typeChanged;
    bucket->value.readComplete = true;
    // Also set for a placeholder whose read failed, because ReadPendingObjects selects by this
    // mark and would otherwise collect the same ID forever.
    bucket->value.readRequested = true;
}

// Reads the given objects and then every placeholder their references created. IDs that are zero,
// queued, live or unknown to the remapper become zero instead of being removed, so progress still
// advances once per requested ID. With count zero or less only the waiting placeholders are read.
void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, int count, LoadProgress& progress, bool sort, int locksHeld)
{
    if (count <= 0)
    {
        ReadPendingObjects(locksHeld);
        return;
    }
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ids.assign(instanceIDs, instanceIDs + count);
    {
        // The queue is searched before the live objects because integration moves objects in that
        // direction, registering them before it releases the queue mutex. An object integrated
        // between the two checks is therefore still found; searched the other way round, it could
        // be missed by both and read twice.
        LockScope queueLock(*this, kIntegrationMutexLock, locksHeld);
        for (int32_t& id : ids)
            if (id != 0 && m_ActivationQueue.Find(id) != nullptr)
                id = 0;
    }
    {
        GlobalObjectMutexLock globalLock;
        for (int32_t& id : ids)
            if (id != 0 && FindLiveObject(id) != nullptr)
                id = 0;
    }

    dynamic_array<LoadRecord> records(kMemTempAlloc);
    records.reserve(ids.size());
    {
        LockScope lock(*this, kMutexLock, locksHeld);
        for (int32_t id : ids)
        {
            LoadRecord record{id, SerializedObjectIdentifier()};
            if (id != 0 && !InstanceIDToSerializedObjectIdentifier(id, record.identifier))
                record.instanceID = 0;
            records.push_back(record);
        }
    }
    if (sort)
        SortByFileOrder(records);

    for (const LoadRecord& record : records)
    {
        progress.Step();
        if (record.instanceID == 0)
            continue;
        // A caller that does not hold the manager mutex has it taken and released for each object,
        // so other threads can get in between two reads. A duplicate ID finds its record already
        // requested and is not read again.
        if (Object* object = ReadObjectThreaded(record.instanceID, record.identifier, nullptr, true, locksHeld))
            progress.ObjectLoaded(object);
    }
    ReadPendingObjects(locksHeld);
}

void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, int count)
{
    LoadProgress progress;
    LoadObjectsThreaded(instanceIDs, count, progress, true, kLockFlagNone);
}

namespace
{
// Reads a file through a large prefetching cache for as long as it lives, then puts the file's
// own cacher back. The caller holds a reference on the file.
class LargeFileCacheScope
{
public:
    LargeFileCacheScope(Mutex& managerMutex, SerializedFile& file)
        : m_Mutex(managerMutex)
        , m_File(file)
    {
        // Taken without regard to the locks the caller holds. This works because the manager mutex
        // is recursive: LoadFileCompletely already holds it when it gets here.
        Mutex::AutoLock lock(m_Mutex);
        CacheReaderBase* current = file.GetCacher();
        if (current == nullptr)
            return;
        const MemLabelId label = file.GetMemoryLabel();
        FileCacherRead* large =
            ORVAN_NEW(FileCacherRead, label, label, current->GetPathName().c_str(), FileCacherRead::kWholeFileCacheSize, true);
        // Files that are not plain files (memory streams) keep their own cacher.
        if (large == nullptr || !large->IsOpen() || large->GetFileLength() != current->GetFileLength())
        {
            ORVAN_DELETE(large, label);
            return;
        }
        // The file's own cacher is kept aside, not destroyed. m_Large is set only after the
        // exchange succeeded, and the destructor takes a null there as nothing to undo.
        m_Previous = file.ExchangeCacher(large);
        m_Large = large;
    }
    ~LargeFileCacheScope()
    {
        if (m_Large == nullptr)
            return;
        Mutex::AutoLock lock(m_Mutex);
        // The old cacher goes back before the large one is deleted, both under the mutex, so the
        // file never points at a freed cacher.
        m_File.ExchangeCacher(m_Previous);
        ORVAN_DELETE(m_Large, m_File.GetMemoryLabel());
    }
    LargeFileCacheScope(const LargeFileCacheScope&) = delete;
    LargeFileCacheScope& operator=(const LargeFileCacheScope&) = delete;

private:
    Mutex& m_Mutex;
    SerializedFile& m_File;
    CacheReaderBase* m_Previous = nullptr;
    FileCacherRead* m_Large = nullptr;
};

// Keeps a file alive while it is read, even when it is unloaded meanwhile; the reference is taken
// under the manager mutex, where the file is known to be open.
struct FileReference
{
    // Adopts a reference the caller has already taken with Retain; it adds none of its own and
    // only releases in the destructor.
    explicit FileReference(SerializedFile& file)
        : file(file)
    {
    }
    ~FileReference() { file.Release(); }
    FileReference(const FileReference&) = delete;
    FileReference& operator=(const FileReference&) = delete;
    SerializedFile& file;
};
}

// Loads a file's objects in three steps: open and retain the file, give each local ID an instance
// ID, then read the objects and the placeholders they created. Objects end up in the activation
// queue, not integrated. A true result means failure; an object that cannot be read does not count
// as one, and its ID is still returned.
bool PersistentManager::LoadFileObjects(const char* path, const int64_t* localIDs, int32_t* instanceIDs, int count, int flags,
    LoadProgress& progress, int locksHeld)
{
    SerializedFile* file = nullptr;
    int32_t fileIndex = -1;
    {
        LockScope lock(*this, kMutexLock, locksHeld);
        fileIndex = InsertPathName(path, kCreatePathOption);
        if (fileIndex >= 0)
            file = GetStream(fileIndex).stream;
        if (file == nullptr)
            return true;
        // Retained while the mutex is still held; after its release another thread could unload
        // the file before the reference is taken.
        file->Retain();
    }
    FileReference reference(*file);
    // Declared after the reference so that it is destroyed first: its destructor still uses the
    // file to put the old cacher back.
    LargeFileCacheScope cache(m_Mutex, *file);

    dynamic_array<int64_t> allLocalIDs(kMemTempAlloc);
    dynamic_array<int32_t> allInstanceIDs(kMemTempAlloc);
    if (count == -1)
    {
        CollectLoadableLocalIDs(path, allLocalIDs);
        // Added only here, where the function itself finds out how many objects there are; with an
        // explicit list the total is left to the caller.
        progress.totalItems += static_cast<float>(allLocalIDs.size());
        allInstanceIDs.resize_initialized(allLocalIDs.size());
        std::fill(allInstanceIDs.begin(), allInstanceIDs.end(), 0);
        localIDs = allLocalIDs.data();
        instanceIDs = allInstanceIDs.data();
        count = static_cast<int>(allLocalIDs.size());
    }
    if (count <= 0)
    {
        ReadPendingObjects(locksHeld);
        return false;
    }

    const bool preallocated = (flags & kLoadFileObjectsPreallocateRange) != 0;
    // IDs of objects already queued or live are read by nobody here; the caller still gets them.
    dynamic_array<uint8_t> skip(kMemTempAlloc);
    // Filled in only by the branch that maps IDs one by one; with a preallocated range it stays
    // zero and each nonzero ID is read.
    skip.resize_initialized(static_cast<size_t>(count));
    std::fill(skip.begin(), skip.end(), uint8_t(0));
    {
        LockScope lock(*this, kMutexLock, locksHeld);
        if (preallocated)
        {
            const dynamic_array<SerializedObjectEntry>& objects = file->GetObjects();
            int64_t highest = m_Streams[static_cast<size_t>(fileIndex)].highestID;
            int64_t lowest = 0;
            if (!objects.empty())
            {
                // Front and back serve as the lowest and highest local ID, which relies on the
                // object table being sorted by local ID. The recorded highest ID can lie beyond
                // the last stored object: with 50 recorded and 40 stored last, the range is
                // reserved up to 50.
                highest = std::max(highest, objects.back().localID);
                lowest = objects.front().localID;
            }
            // Local IDs that cannot all become first + 2 x local ID inside the instance-ID range
            // refuse the whole file: no object is read, and the process goes on.
            if (lowest < 0 || !m_Remapper->PreallocateRange(fileIndex, highest))
            {
                ErrorString(FormatString("The local IDs of the serialized file '%s' do not fit in the instance-ID range; its objects are not loaded.",
                    path)
                                .c_str());
                return true;
            }
            const int64_t first = m_Remapper->GetPreallocatedFirst();
            for (int i = 0; i < count; ++i)
            {
                const int64_t localID = localIDs[i];
                // Instance IDs are computed, not looked up: with a first ID of 1001, local IDs 3
                // and 4 become 1007 and 1009. A requested local ID outside the reserved range gets
                // 0 and is passed over by the read loop.
                instanceIDs[i] = localID >= 0 && localID <= highest ? static_cast<int32_t>(first + 2 * localID) : 0;
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
                instanceIDs[i] = SerializedObjectIdentifierToInstanceID({fileIndex, localIDs[i]});
            // The manager mutex is passed as held, so only the queue mutex is taken here, followed
            // by the global object mutex. Holding both across the loop gives one consistent answer
            // on what is queued or live.
            LockScope queueLock(*this, kIntegrationMutexLock, locksHeld | kMutexLock);
            GlobalObjectMutexLock globalLock;
            for (int i = 0; i < count; ++i)
                if (instanceIDs[i] != 0 && (m_ActivationQueue.Find(instanceIDs[i]) != nullptr || FindLiveObject(instanceIDs[i]) != nullptr))
                    skip[static_cast<size_t>(i)] = 1;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        progress.Step();
        if (instanceIDs[i] == 0 || skip[static_cast<size_t>(i)] != 0)
            continue;
        if (Object* object = ReadObjectThreaded(instanceIDs[i], {fileIndex, localIDs[i]}, file, !preallocated, locksHeld))
            progress.ObjectLoaded(object);
    }
    // Runs before the range is cleared, so the placeholders created by these reads are dealt with
    // while the preallocated range is still in place.
    ReadPendingObjects(locksHeld);
    if (preallocated)
    {
        LockScope lock(*this, kMutexLock, locksHeld);
        m_Remapper->ClearPreallocatedRange();
    }
    return false;
}

// Loads every loadable object of the file and integrates at once, holding the manager mutex
// throughout. Integration takes the whole activation queue, including objects queued by other
// loads, and runs even when this file failed to load.
bool PersistentManager::LoadFileCompletely(const char* path)
{
    LockScope lock(*this, kMutexLock, kLockFlagNone);
    LoadProgress progress;
    const bool failed = LoadFileObjects(path, nullptr, nullptr, -1, 0, progress, kMutexLock);
    AwakeAllQueuedObjects();
    return failed;
}

// Reads queued placeholders until none is left. It takes several passes because a read can queue
// new ones: if B refers to C, the first pass reads B and queues C, the second reads C, and the
// third finds nothing and ends the loop.
void PersistentManager::ReadPendingObjects(int locksHeld)
{
    LockScope lock(*this, kMutexLock, locksHeld);
    const int held = locksHeld | kMutexLock;
    dynamic_array<int32_t> pending(kMemTempAlloc);
    pending.reserve(kPendingReserve);
    dynamic_array<LoadRecord> records(kMemTempAlloc);
    for (;;)
    {
        pending.clear();
        {
            LockScope queueLock(*this, kIntegrationMutexLock, held);
            // The IDs are copied out first because the reads below insert into the same table,
            // which can move its buckets during an iteration.
            m_ActivationQueue.ForEach([&](const ActivationQueue::Bucket& bucket) {
                if (!bucket.value.readRequested)
                    pending.push_back(bucket.key);
            });
        }
        if (pending.empty())
            break;
        records.clear();
        for (int32_t id : pending)
        {
            LoadRecord record{id, SerializedObjectIdentifier()};
            InstanceIDToSerializedObjectIdentifier(id, record.identifier);
            records.push_back(record);
        }
        SortByFileOrder(records);
        for (const LoadRecord& record : records)
        {
            if (ReadObjectThreaded(record.instanceID, record.identifier, nullptr, true, held) != nullptr)
                continue;
            // A placeholder that cannot be read any more (its ID or its file went away) keeps its
            // defaults: others may already point at it, and the loop must not meet it again.
            MarkReadComplete(record.instanceID, nullptr, false, held);
        }
    }
}

void PersistentManager::IntegrateAllThreadedObjects(int locksHeld)
{
    // The manager mutex first: reading the pending placeholders needs it, and it is never taken
    // while the activation-queue mutex is held.
    LockScope lock(*this, kMutexLock | kIntegrationMutexLock, locksHeld);
    const int held = locksHeld | kMutexLock | kIntegrationMutexLock;
    // The queue is checked again after each round because waking objects can load and queue
    // others. AwakeAllQueuedObjects takes both mutexes again on top of this hold, which relies on
    // their being recursive.
    while (m_ActivationQueue.size() != 0)
    {
        ReadPendingObjects(held);
        AwakeAllQueuedObjects();
    }
}

// Empties the queue, registers its objects and wakes them in sorted order. It does not look at
// readComplete, so callers run ReadPendingObjects first; otherwise a placeholder would be woken
// with its default values.
void PersistentManager::AwakeAllQueuedObjects()
{
    AwakeFromLoadQueue awakeQueue(kMemTempAlloc);
    dynamic_array<Object*> objects(kMemTempAlloc);
    {
        LockScope lock(*this, kMutexLock | kIntegrationMutexLock, kLockFlagNone);
        objects.reserve(m_ActivationQueue.size());
        m_ActivationQueue.ForEach([&](const ActivationQueue::Bucket& bucket) { objects.push_back(bucket.value.object); });
        m_ActivationQueue.Clear();
        // Registered before the queue mutex is released, so a lookup never misses an object that
        // is between the queue and the registry. An object whose registration is refused is freed
        // and never queued. One hold of the global object mutex covers the whole batch.
        GlobalObjectMutexLock objectLock;
        for (Object* object : objects)
            if (RegisterLoadedObjectHoldingLock(*object))
                awakeQueue.Add(*object);
    }
    // Waking happens after this function has released its locks, so the objects' own code does not
    // run under the global object mutex taken above.
    awakeQueue.AwakeAllSorted(kDidLoadFromDisk);
}

// Moves the listed objects from the activation queue to the caller's awake queue without
// registering or waking them, which is left to the caller. IDs that are not queued are ignored,
// and so is the second occurrence of a duplicate.
void PersistentManager::ExtractQueuedObjects(const int32_t* instanceIDs, int count, AwakeFromLoadQueue& awakeQueue, int locksHeld)
{
    LockScope lock(*this, kIntegrationMutexLock, locksHeld);
    for (int i = 0; i < count; ++i)
    {
        ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(instanceIDs[i]);
        if (bucket == nullptr)
            continue;
        // The object is handed over before the erase, since the bucket must not be used after it.
        awakeQueue.Add(*bucket->value.object);
        m_ActivationQueue.Erase(instanceIDs[i]);
    }
}

// Reports the IDs of all queued objects to the operation in wake order; the records themselves
// stay in the queue. The local awake queue serves only to sort objects into its lists and wakes
// nothing. If 9 falls in list 0 and 4 and 2 in list 1, the operation receives 9, 2, 4.
void PersistentManager::ExtractAllQueuedObjects(ILoadOperation& operation, int locksHeld)
{
    LockScope lock(*this, kIntegrationMutexLock, locksHeld);
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.reserve(m_ActivationQueue.size());
    m_ActivationQueue.ForEach([&](const ActivationQueue::Bucket& bucket) { objects.push_back(bucket.value.object); });
    // Within a list, in instance-ID order rather than the queue's hash order.
    std::sort(objects.begin(), objects.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    AwakeFromLoadQueue sorted(kMemTempAlloc);
    for (Object* object : objects)
        sorted.Add(*object);
    for (int list = 0; list < AwakeFromLoadQueue::kListCount; ++list)
        for (const AwakeFromLoadQueue::Item& item : sorted.GetList(list))
            operation.AddLoadedObject(item.instanceID);
}

// On true the caller owns the activation-queue mutex and must see it released, which
// IntegrateOneObject does. On false nothing is held.
bool PersistentManager::TryLockActivationQueue()
{
    return m_IntegrationMutex.TryLock();
}

// The mutex is released on every path, also when the ID is not queued or its read is not complete,
// so the caller must not unlock it again. An incomplete record stays in the queue for a later
// attempt.
void PersistentManager::IntegrateOneObject(int32_t instanceID)
{
    Object* object = nullptr;
    ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(instanceID);
    if (bucket != nullptr && bucket->value.readComplete)
    {
        object = bucket->value.object;
        m_ActivationQueue.Erase(instanceID);
        // Registered while the mutex is still held, so a lookup finds the object either in the
        // queue or in the registry. When registration is refused the pointer is dropped and
        // nothing is woken.
        if (!RegisterLoadedObject(*object))
            object = nullptr;
    }
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
        AwakeLoadedObject(*object);
}

// Only looks: the object stays queued and unregistered, so a later integration still finds it.
// Null covers both an ID that is not queued and one whose read has not finished.
Object* PersistentManager::GetObjectIfReadComplete(int32_t instanceID)
{
    LockScope lock(*this, kIntegrationMutexLock, kLockFlagNone);
    ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(instanceID);
    return bucket != nullptr && bucket->value.readComplete ? bucket->value.object : nullptr;
}
