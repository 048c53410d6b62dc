/*
 * Turns instance IDs into loaded objects, and object references into stored file and object
 * numbers and back. The remapper links an instance ID to a file index and local ID, and that
 * file's stream supplies the type and data. Objects wait in m_ActivationQueue until they are
 * registered, so a lookup has to consider both the queue and the object registry. m_Mutex guards
 * files and numbering, m_IntegrationMutex the queue. m_LoadingFileIndex and m_ActiveNameSpace say
 * in whose numbering references are read and written.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingHost.h"
#include "Runtime/Serialize/SerializableManagedRef.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
constexpr int kCreatePathOption = 1;
// Resolve mode of SerializedFile::ReadObject: references go through this manager.
constexpr int kResolveThroughManager = 1;

// Null gives false, so the result of a failed lookup can be passed straight in.
bool IsMonoScript(const Object* object)
{
    return object != nullptr && object->IsDerivedFrom(GetClassType(kClassRow_MonoScript));
}
}

// Takes just those requested locks that the caller does not hold: asked for both with kMutexLock
// held, m_Taken is kIntegrationMutexLock alone, and the destructor releases only that. locksHeld
// must be true to fact, since a lock wrongly claimed as held is simply not taken.
PersistentManager::LockScope::LockScope(PersistentManager& manager, int locks, int locksHeld)
    : m_Manager(manager)
    , m_Taken(locks & ~locksHeld)
{
    // The fixed order, m_Mutex first, keeps two threads that need both from waiting on each other.
    // A caller holding only the integration lock would reverse it by asking for m_Mutex.
    if (m_Taken & kMutexLock)
        m_Manager.m_Mutex.Lock();
    if (m_Taken & kIntegrationMutexLock)
        m_Manager.m_IntegrationMutex.Lock();
}

PersistentManager::LockScope::~LockScope()
{
    if (m_Taken & kIntegrationMutexLock)
        m_Manager.m_IntegrationMutex.Unlock();
    if (m_Taken & kMutexLock)
        m_Manager.m_Mutex.Unlock();
}

PersistentManager::PersistentManager(MemLabelId label)
    : m_Streams(label)
    , m_GlobalToLocalNameSpace(stl_allocator<IntMap>(label))
    , m_LocalToGlobalNameSpace(stl_allocator<IntMap>(label))
    , m_Remapper(ORVAN_NEW(Remapper, kMemSerialization, kMemSerialization))
    , m_PathSet(PathSet::allocator_type(label))
    , m_ActivationQueue(label)
    , m_MemoryLabel(label)
{
}

PersistentManager::~PersistentManager()
{
    // Withdrawn before anything is freed, so that code asking for the interface during the
    // teardown finds none. Another manager set in the meantime is left in place.
    if (GetPersistentManagerInterface() == this)
        SetPersistentManagerInterface(nullptr);
    {
        Mutex::AutoLock lock(m_Mutex);
        for (StreamNameSpace& stream : m_Streams)
            DestroyStream(stream, true);
    }
    {
        // Queued objects were never registered: nothing else can free them.
        Mutex::AutoLock lock(m_IntegrationMutex);
        m_ActivationQueue.ForEach([](const ActivationQueue::Bucket& bucket) { DestroyObjectMemory(bucket.value.object); });
        m_ActivationQueue.Clear();
    }
    ORVAN_DELETE(m_Remapper, kMemSerialization);
}

// The three containers grow together, so a file index is valid in all of them or in none.
void PersistentManager::AddFileIndexNameSpace()
{
    m_Streams.push_back(StreamNameSpace());
    m_GlobalToLocalNameSpace.emplace_back(IntMap::allocator_type(m_MemoryLabel));
    m_LocalToGlobalNameSpace.emplace_back(IntMap::allocator_type(m_MemoryLabel));
}

// Both pointers are cleared once freed, so a second call does nothing. When freeDestroyedList is
// false the list outlives the stream, and the objects in it stay hidden after the file is opened
// again.
void PersistentManager::DestroyStream(StreamNameSpace& stream, bool freeDestroyedList)
{
    if (stream.stream != nullptr)
    {
        stream.stream->Release();
        stream.stream = nullptr;
    }
    if (freeDestroyedList && stream.destroyedObjects != nullptr)
    {
        ORVAN_DELETE(stream.destroyedObjects, kMemSerialization);
        stream.destroyedObjects = nullptr;
    }
}

// Instance-ID mapping.

int32_t PersistentManager::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    // Nothing is opened or checked here: an identifier gets an instance ID even if its file turns
    // out to be absent.
    return m_Remapper->GetOrCreateInstanceID(identifier);
}

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier)
{
    return m_Remapper->InstanceIDToIdentifier(instanceID, identifier);
}

void PersistentManager::RemoveInstanceID(int32_t instanceID)
{
    m_Remapper->Remove(instanceID);
}

int32_t PersistentManager::GetInstanceIDFromPathAndFileID(const char* path, int64_t localID)
{
    LockScope lock(*this, kMutexLock, kLockFlagNone);
    const int32_t fileIndex = InsertPathName(path, kCreatePathOption);
    return SerializedObjectIdentifierToInstanceID({fileIndex, localID});
}

// Reference conversion.

int32_t PersistentManager::LocalFileIDToFileIndex(int32_t fileIndex, int32_t fileID)
{
    // Outside a read (no file index) there is no numbering to translate from.
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_LocalToGlobalNameSpace.size())
        return -1;
    // Answered without the map, so a file's references to itself resolve even while its map is
    // empty.
    if (fileID == 0)
        return fileIndex;
    const IntMap& localToGlobal = m_LocalToGlobalNameSpace[static_cast<size_t>(fileIndex)];
    auto found = localToGlobal.find(fileID);
    // With a map of 0:5, 1:2 for file 5, file ID 1 gives index 2 and file ID 3 gives -1, which
    // callers treat as a null reference.
    return found != localToGlobal.end() ? found->second : -1;
}

void PersistentManager::LocalFileIDToInstanceID(int32_t fileID, int64_t localID, int32_t& instanceID, int locksHeld)
{
    instanceID = 0;
    // A zero local ID is a null reference whatever the file ID says, so it needs neither the lock
    // nor a mapping.
    if (localID == 0)
        return;
    LockScope lock(*this, kMutexLock, locksHeld);
    const int32_t fileIndex = LocalFileIDToFileIndex(m_LoadingFileIndex, fileID);
    if (fileIndex != -1)
        instanceID = SerializedObjectIdentifierToInstanceID({fileIndex, localID});
}

void PersistentManager::InstanceIDToLocalFileID(int32_t instanceID, LocalSerializedObjectIdentifier& identifier)
{
    // Reset first, so that each early return below leaves a null reference.
    identifier = LocalSerializedObjectIdentifier();
    if (instanceID == 0)
        return;
    LockScope lock(*this, kMutexLock, kLockFlagNone);
    SerializedObjectIdentifier target;
    if (!InstanceIDToSerializedObjectIdentifier(instanceID, target))
        return;
    // Without a file being written there is no numbering to answer in: the reference is written
    // as null rather than in another file's numbering.
    if (m_ActiveNameSpace < 0 || static_cast<size_t>(m_ActiveNameSpace) >= m_GlobalToLocalNameSpace.size())
        return;
    const size_t active = static_cast<size_t>(m_ActiveNameSpace);
    IntMap& globalToLocal = m_GlobalToLocalNameSpace[active];
    IntMap& localToGlobal = m_LocalToGlobalNameSpace[active];
    int32_t fileID = 0;
    auto found = globalToLocal.find(target.serializedFileIndex);
    if (found != globalToLocal.end())
    {
        fileID = found->second;
    }
    else if (target.serializedFileIndex != m_ActiveNameSpace)
    {
        // A file the written file does not refer to yet becomes its next external reference.
        fileID = localToGlobal.empty() ? 1 : std::max(1, localToGlobal.rbegin()->first + 1);
        if (SerializedFile* written = m_Streams[active].stream)
        {
            written->AddExternal(PathIDToFileIdentifier(target.serializedFileIndex));
            // With an open stream the list of externals decides, because a file ID is the position
            // there plus one: the third external is file ID 3. RegisterExternalReferences numbers
            // them the same way on reading.
            fileID = static_cast<int32_t>(written->GetExternals().size());
        }
        // Both directions are recorded, so the next reference to this file finds its number above
        // and adds no second external.
        globalToLocal[target.serializedFileIndex] = fileID;
        localToGlobal[fileID] = target.serializedFileIndex;
    }
    else
    {
        // The written file refers to itself before its maps have an entry for that; its own number
        // is 0 and needs no external.
        globalToLocal[m_ActiveNameSpace] = 0;
        localToGlobal[0] = m_ActiveNameSpace;
    }
    identifier.localSerializedFileIndex = fileID;
    identifier.localIdentifierInFile = target.localIdentifierInFile;
}

// Object queries.

bool PersistentManager::IsDestroyed(const StreamNameSpace& stream, int64_t localID) const
{
    // Destroyed objects remain in the file's object table; this list is what hides them from
    // lookups.
    if (stream.destroyedObjects == nullptr)
        return false;
    const dynamic_array<int64_t>& destroyed = *stream.destroyedObjects;
    return std::find(destroyed.begin(), destroyed.end(), localID) != destroyed.end();
}

// Null stands alike for an unknown index, a file that can't be opened, an absent object and a
// destroyed one. The file may be closed once m_Mutex is released, so a caller must hold it for as
// long as it uses the result.
SerializedFile* PersistentManager::GetStreamIfObjectExists(int32_t fileIndex, int64_t localID, int locksHeld)
{
    LockScope lock(*this, kMutexLock, locksHeld);
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Streams.size())
        return nullptr;
    // Opens the file if need be, so even a plain query about an object can read from disk and name
    // further files.
    StreamNameSpace& stream = GetStream(fileIndex);
    if (stream.stream == nullptr || stream.stream->FindObject(localID) == nullptr || IsDestroyed(stream, localID))
        return nullptr;
    return stream.stream;
}

const TypeDescriptor* PersistentManager::GetStoredTypeOfInstanceID(int32_t instanceID)
{
    LockScope lock(*this, kMutexLock, kLockFlagNone);
    SerializedObjectIdentifier identifier;
    if (!InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    SerializedFile* stream = GetStreamIfObjectExists(identifier.serializedFileIndex, identifier.localIdentifierInFile, kMutexLock);
    if (stream == nullptr)
        return nullptr;
    // Can't be null: GetStreamIfObjectExists has just found the entry, and the lock has been held
    // since.
    const SerializedObjectEntry* entry = stream->FindObject(identifier.localIdentifierInFile);
    return stream->GetTypes()[static_cast<size_t>(entry->typeIndex)].type;
}

core::string PersistentManager::GetStoredPathOfInstanceID(int32_t instanceID)
{
    LockScope lock(*this, kMutexLock, kLockFlagNone);
    SerializedObjectIdentifier identifier;
    if (!InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return {};
    // Needs only the mapping and not the file, so it also answers for a file that can't be opened.
    return PathIDToPathName(identifier.serializedFileIndex);
}

bool PersistentManager::IsInstanceIDLoadable(int32_t instanceID)
{
    // Only the stored type is judged. No object is created or read, so true does not promise that
    // a load will succeed.
    const TypeDescriptor* type = GetStoredTypeOfInstanceID(instanceID);
    // A placeholder for a class the build lacks is not numbered.
    return type != nullptr && !type->isAbstract && type->typeIndex != kTypeIndexUnassigned;
}

// Appends to both arrays in step, so entries added at the same point belong to the same object.
// Neither array is cleared first, and a path that can't be opened adds nothing.
void PersistentManager::CollectLoadableLocalIDsAndTypes(const char* path, dynamic_array<int64_t>& localIDs,
    dynamic_array<const TypeDescriptor*>& types)
{
    LockScope lock(*this, kMutexLock, kLockFlagNone);
    const int32_t fileIndex = InsertPathName(path, kCreatePathOption);
    if (fileIndex < 0)
        return;
    StreamNameSpace& stream = GetStream(fileIndex);
    if (stream.stream == nullptr)
        return;
    for (const SerializedObjectEntry& entry : stream.stream->GetObjects())
    {
        const TypeDescriptor* type = stream.stream->GetTypes()[static_cast<size_t>(entry.typeIndex)].type;
        // Skips what could not be created, a type unknown or without a factory, and what has been
        // marked as destroyed.
        if (type == nullptr || type->factory == nullptr || IsDestroyed(stream, entry.localID))
            continue;
        localIDs.push_back(entry.localID);
        types.push_back(type);
    }
}

void PersistentManager::CollectLoadableLocalIDs(const char* path, dynamic_array<int64_t>& localIDs)
{
    dynamic_array<const TypeDescriptor*> types(kMemTempAlloc);
    CollectLoadableLocalIDsAndTypes(path, localIDs, types);
}

// Loading.

Object* PersistentManager::FindLiveObject(int32_t instanceID)
{
    return ::FindLiveObject(instanceID);
}

bool PersistentManager::RegisterLoadedObject(Object& object)
{
    GlobalObjectMutexLock lock;
    return RegisterLoadedObjectHoldingLock(object);
}

// For callers that already hold the global object mutex. False means that the object has been
// freed, so the caller must drop its pointer.
bool PersistentManager::RegisterLoadedObjectHoldingLock(Object& object)
{
    if (RegisterObjectWithTypeIndex(object))
        return true;
    // Another object holds the ID (the registry has said so): this copy never becomes reachable.
    DestroyObjectMemory(&object);
    return false;
}

void PersistentManager::AwakeLoadedObject(Object& object)
{
    AwakeFromLoadQueue::AwakeLoadedObject(object, kDidLoadFromDisk);
}

// Works in three stages: take a finished object from the queue; failing that, look again under
// m_Mutex for one that another caller has queued or registered; only then read it from its file.
// The first stage needs just the integration lock, so a finished object can be had while another
// thread holds m_Mutex for a read.
Object* PersistentManager::LoadObject(int32_t instanceID)
{
    Object* ready = nullptr;
    {
        LockScope queueLock(*this, kIntegrationMutexLock, kLockFlagNone);
        ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(instanceID);
        if (bucket != nullptr && bucket->value.readComplete)
        {
            ready = bucket->value.object;
            // The pointer was copied out first because the bucket is gone after this. Leaving the
            // queue and entering the registry happen under one hold of the integration lock, so
            // InstanceIDToObjectThreadSafe can't miss the object in between. If registration is
            // refused the object is freed, and no queue entry is left pointing to it.
            m_ActivationQueue.Erase(instanceID);
            if (!RegisterLoadedObject(*ready))
                return nullptr;
        }
    }
    if (ready != nullptr)
    {
        // Runs after the queue lock is released, so awakening an object does not hold up other
        // users of the queue.
        AwakeLoadedObject(*ready);
        return ready;
    }

    LockScope lock(*this, kMutexLock, kLockFlagNone);
    // Other threads wait for m_Mutex until a read is over, so a file still marked as loading here
    // means that this very thread is in the middle of a read.
    if (m_LoadingFileIndex != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                    "(Constructors of script classes may not load objects either. See the stack trace.)");
        return nullptr;
    }
    {
        // The queue was unlocked between the first look and getting m_Mutex, so both places are
        // checked again.
        LockScope queueLock(*this, kIntegrationMutexLock, kMutexLock);
        if (ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(instanceID))
        {
            // A requested read is not started twice; the object is returned whether or not its
            // data is complete. An entry without a request has been created but not read, and goes
            // on to the read below.
            if (bucket->value.readRequested)
                return bucket->value.object;
        }
        else if (Object* live = FindLiveObject(instanceID))
        {
            // Integrated meanwhile by another caller: loading it again would make a second copy.
            return live;
        }
    }
    SerializedObjectIdentifier identifier;
    if (!InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    Object* object = ReadObjectThreaded(instanceID, identifier, nullptr, true, kMutexLock);
    if (object == nullptr)
        return nullptr;
    IntegrateAllThreadedObjects(kMutexLock);
    // Integration frees an object whose registration is refused; never hand out a freed copy.
    return FindLiveObject(instanceID) == object ? object : nullptr;
}

// Unlike LoadObject, this may return an object from the queue whose data has not been read yet, so
// callers must not count on its contents.
Object* PersistentManager::InstanceIDToObjectThreadSafe(int32_t instanceID, int locksHeld)
{
    if (instanceID == 0)
        return nullptr;
    // Both locks for the whole lookup: an object cannot move from the queue to the registry
    // between the two checks.
    LockScope lock(*this, kMutexLock | kIntegrationMutexLock, locksHeld);
    if (ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(instanceID))
        return bucket->value.object;
    if (Object* live = FindLiveObject(instanceID))
        return live;
    SerializedObjectIdentifier identifier;
    if (!InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    // Tells the calls below that both locks are now held, whichever of them the caller brought
    // along.
    const int held = locksHeld | kMutexLock | kIntegrationMutexLock;
    SerializedFile* stream = GetStreamIfObjectExists(identifier.serializedFileIndex, identifier.localIdentifierInFile, held);
    if (stream == nullptr)
        return nullptr;
    return ProduceOrQueue(*stream, identifier, instanceID, false, held);
}

// Creates the object and links its script, but reads none of its stored data. Null means that the
// file has no such entry or that its type can't be created, and only the second is logged.
Object* PersistentManager::ProduceObject(SerializedFile& stream, int32_t fileIndex, int64_t localID, int32_t instanceID,
    ObjectCreationMode mode, int locksHeld)
{
    LockScope lock(*this, kMutexLock, locksHeld);
    const SerializedObjectEntry* entry = stream.FindObject(localID);
    if (entry == nullptr)
        return nullptr;
    const SerializedType& record = stream.GetTypes()[static_cast<size_t>(entry->typeIndex)];
    Object* object = record.type != nullptr ? CreateObjectOfType(nullptr, record.type, instanceID, stream.GetMemoryLabel(), mode) : nullptr;
    if (object == nullptr)
    {
        if (record.type == nullptr)
            ErrorString("Could not produce class with NULL type.");
        else
            ErrorString(FormatString("Could not produce class with ID %d.\nThis could be caused by a class being stripped from the build even "
                                     "though it is needed. Try disabling 'Strip Engine Code' in Player Settings.",
                record.type->persistentTypeID)
                            .c_str());
        return nullptr;
    }
    // A negative index marks a type without a script; one past the end of the file's script types
    // is treated the same way.
    if (record.scriptTypeIndex >= 0 && static_cast<size_t>(record.scriptTypeIndex) < stream.GetScriptTypes().size())
        SetupManagedReference(*object, stream, fileIndex, record.scriptTypeIndex, locksHeld | kMutexLock);
    return object;
}

// Judges by the type stored in the file, so it can answer before the object itself has been
// created or read.
bool PersistentManager::StoresScriptAsset(const SerializedObjectIdentifier& identifier, int locksHeld)
{
    SerializedFile* stream = GetStreamIfObjectExists(identifier.serializedFileIndex, identifier.localIdentifierInFile, locksHeld);
    const SerializedObjectEntry* entry = stream != nullptr ? stream->FindObject(identifier.localIdentifierInFile) : nullptr;
    if (entry == nullptr)
        return false;
    const TypeDescriptor* type = stream->GetTypes()[static_cast<size_t>(entry->typeIndex)].type;
    return type != nullptr && type->IsDerivedFrom(GetClassType(kClassRow_MonoScript));
}

// Finds the script asset of a newly created object and hands its class to the object's managed
// reference. The asset is sought in the queue, then among the live objects, and is read on the
// spot if it is still unread. An object with no managed reference is left as it is.
void PersistentManager::SetupManagedReference(Object& object, const SerializedFile& stream, int32_t fileIndex, int16_t scriptTypeIndex,
    int locksHeld)
{
    SerializableManagedRef* reference = GetSerializableManagedRef(object);
    if (reference == nullptr)
        return;
    const LocalSerializedObjectIdentifier& script = stream.GetScriptTypes()[static_cast<size_t>(scriptTypeIndex)];
    int32_t scriptID = 0;
    // Translated through the file of the object and not through m_LoadingFileIndex, as objects can
    // also be created while no file is being read.
    const int32_t scriptFile = LocalFileIDToFileIndex(fileIndex, script.localSerializedFileIndex);
    if (scriptFile != -1 && script.localIdentifierInFile != 0)
        scriptID = SerializedObjectIdentifierToInstanceID({scriptFile, script.localIdentifierInFile});

    Object* scriptObject = nullptr;
    if (scriptID != 0)
    {
        // Set in two cases: the script is in the queue with its data incomplete, or it is neither
        // queued nor live.
        bool unread = false;
        {
            LockScope queueLock(*this, kIntegrationMutexLock, locksHeld);
            if (ActivationQueue::Bucket* bucket = m_ActivationQueue.Find(scriptID))
            {
                scriptObject = IsMonoScript(bucket->value.object) ? bucket->value.object : nullptr;
                unread = scriptObject != nullptr && !bucket->value.readComplete;
            }
        }
        if (scriptObject == nullptr)
        {
            // Held over both the lookup and the type check, so that the object can't be destroyed
            // between them.
            GlobalObjectMutexLock globalLock;
            Object* live = FindLiveObject(scriptID);
            scriptObject = IsMonoScript(live) ? live : nullptr;
            unread = scriptObject == nullptr;
        }
        // A script asset later in its file than the component: without its class the component would get a
        // plain behaviour wrapper, and a reference read now would keep that wrapper after the component's own read.
        SerializedObjectIdentifier identifier;
        // The stored type is checked before reading, so a script entry that points to some other
        // kind of object does not cause that object to be loaded.
        if (unread && InstanceIDToSerializedObjectIdentifier(scriptID, identifier) && StoresScriptAsset(identifier, locksHeld))
        {
            Object* read = ReadObjectThreaded(scriptID, identifier, nullptr, true, locksHeld);
            scriptObject = IsMonoScript(read) ? read : nullptr;
        }
    }
    // Recorded even when no script object was found, so the reference still knows which script it
    // belongs to.
    reference->SetScriptInstanceID(scriptID);
    ScriptingClass* scriptClass = nullptr;
    IScriptingHost* host = GetScriptingHost();
    // Script assets are MonoScript objects (checked above by class). Serialization sits below the
    // scripting host and sees the script asset's class only as declared, so the pointer is reused
    // as is: its Object base is the whole object's start (single inheritance throughout).
    if (scriptObject != nullptr && host != nullptr)
        scriptClass = host->GetScriptClass(*reinterpret_cast<MonoScript*>(scriptObject));
    // Also reached without a script object or a scripting host; the class passed is then null.
    reference->SetClass(object, scriptClass, nullptr, scriptObject);
}

// Reads the stored data into the existing object, so its address and instance ID stay the same.
// False means that it has no stored identity or is no longer found in its file, and the object is
// then untouched.
bool PersistentManager::ReloadFromDisk(Object& object)
{
    const int32_t instanceID = object.GetInstanceID();
    LockScope lock(*this, kMutexLock, kLockFlagNone);
    SerializedObjectIdentifier identifier;
    if (!InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", instanceID);
        return false;
    }
    SerializedFile* stream = GetStreamIfObjectExists(identifier.serializedFileIndex, identifier.localIdentifierInFile, kMutexLock);
    if (stream == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", instanceID);
        return false;
    }
    // Saved and put back instead of being reset to -1, so a reload inside another read returns to
    // that read's numbering.
    const int32_t previousLoadingFile = m_LoadingFileIndex;
    m_LoadingFileIndex = identifier.serializedFileIndex;
    stream->ReadObject(identifier.localIdentifierInFile, kResolveThroughManager, true, nullptr, nullptr, object);
    object.PrepareLoadedAsset();
    // Has to come before the awake call: while a file is marked as loading, LoadObject refuses to
    // read anything.
    m_LoadingFileIndex = previousLoadingFile;
    AwakeLoadedObject(object);
    IntegrateAllThreadedObjects(kMutexLock);
    return true;
}

void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode)
{
    LockScope lock(*this, kMutexLock, kLockFlagNone);
    Object* live = FindLiveObject(instanceID);
    // A live object that is not persistent has nothing to undo. One that is not loaded goes on,
    // because its mapping still has to be removed.
    if (live != nullptr && !live->IsPersistent())
        return;
    SerializedObjectIdentifier identifier;
    // The identifier must be fetched before RemoveInstanceID below, which drops the mapping it
    // comes from.
    if (mode == kDestroyFromFile && InstanceIDToSerializedObjectIdentifier(instanceID, identifier) && identifier.serializedFileIndex >= 0 &&
        static_cast<size_t>(identifier.serializedFileIndex) < m_Streams.size())
    {
        StreamNameSpace& stream = GetStream(identifier.serializedFileIndex);
        if (stream.stream != nullptr)
        {
            if (stream.destroyedObjects == nullptr)
                stream.destroyedObjects = ORVAN_NEW(dynamic_array<int64_t>, kMemSerialization, kMemSerialization);
            // The file itself is not changed. The entry hides the object from later lookups, and
            // PathNamePersistentManager::UnloadUnusedStreams keeps the file open because of it.
            if (stream.destroyedObjects != nullptr)
                stream.destroyedObjects->push_back(identifier.localIdentifierInFile);
        }
    }
    RemoveInstanceID(instanceID);
    if (live != nullptr)
        SetPersistentFlag(*live, false);
}

size_t PersistentManager::GetActivationQueueCount()
{
    LockScope queueLock(*this, kIntegrationMutexLock, kLockFlagNone);
    // Counts the entries still being read as well as the finished ones.
    return m_ActivationQueue.size();
}
