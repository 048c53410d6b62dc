#pragma once
// What the object model asks of the persistent manager, which maps the objects of serialized
// files to positive instance IDs and loads them on demand. The serialization library provides the
// process's manager (PersistentManager derives from this interface); before start-up creates it
// there is none, and every caller then behaves as if no object were stored.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class Object;
struct TypeDescriptor;

// A reference as a file stores it: file ID 0 names the file itself, n its external reference n;
// then the object's local ID in that file.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

// The locks a caller of the manager already holds; an operation takes only the missing ones.
enum PersistentManagerLockFlags : int
{
    kLockFlagNone = 0,
    kMutexLock = 1,
    kIntegrationMutexLock = 2,
};

enum UnpersistMode : int
{
    kDontDestroyFromFile = 0,
    // The object is destroyed: the file's copy is never loaded again while the file stays open.
    kDestroyFromFile = 1,
};

class IPersistentManager
{
public:
    virtual ~IPersistentManager() = default;
    // Implementations override every member; the base gives the answers of no manager: nothing loaded, nothing loadable.

    // The object of a positive instance ID, loaded from its file when not in memory; null when the
    // ID names no stored object or the load fails (the manager logs the failure).
    virtual Object* LoadObject(int32_t /*instanceID*/) { return nullptr; }
    // Forgets the file identity of an object and clears its persistent flag.
    virtual void MakeObjectUnpersistent(int32_t /*instanceID*/, UnpersistMode /*mode*/) {}
    // An object read on a loading thread and waiting for integration, else null.
    virtual Object* GetObjectIfReadComplete(int32_t /*instanceID*/) { return nullptr; }
    // The live or queued object of an ID, else a produced (not yet read) object queued for reading;
    // usable from a loading thread while objects are read.
    virtual Object* InstanceIDToObjectThreadSafe(int32_t /*instanceID*/, int /*locksHeld*/) { return nullptr; }
    virtual bool IsInstanceIDLoadable(int32_t /*instanceID*/) { return false; }
    // The class an ID's stored object has in its file, read without loading it; null when unknown.
    virtual const TypeDescriptor* GetStoredTypeOfInstanceID(int32_t) { return nullptr; }
    // The path of the file an ID's object is stored in; empty when the ID is not stored.
    virtual core::string GetStoredPathOfInstanceID(int32_t) { return {}; }

    // Reference conversion of transfers over serialized files: a stored (file ID, local ID) of the
    // file being read to an instance ID (0 when unknown), and back for the file being written.
    virtual void LocalFileIDToInstanceID(int32_t /*fileID*/, int64_t /*localID*/, int32_t& /*instanceID*/, int /*locksHeld*/) {}
    virtual void InstanceIDToLocalFileID(int32_t /*instanceID*/, LocalSerializedObjectIdentifier& /*identifier*/) {}

    // Start-up: the instance ID of an object of a file named by path.
    virtual int32_t GetInstanceIDFromPathAndFileID(const char* /*path*/, int64_t /*localID*/) { return 0; }
    // Reads the listed objects not loaded yet; they wake with the next integration.
    virtual void LoadObjectsThreaded(const int32_t* /*instanceIDs*/, int /*count*/) {}
    // Reads and wakes every object of a file; true when the file cannot be opened.
    virtual bool LoadFileCompletely(const char* /*path*/) { return false; }
};

IPersistentManager* GetPersistentManagerInterface();
void SetPersistentManagerInterface(IPersistentManager* manager);
