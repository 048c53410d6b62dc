/*
 * Supplies the stored object class, the file builder and the manager handling that
 * persistent-manager tests share. StoredObjectFile turns specs into file contents, WriteFile puts
 * them on disk, and InstanceIDOf gives the ID by which a test loads an object. Loading runs
 * TransferRead and then AwakeAfterLoad, which both append to a static event log that tests
 * compare. The log and the reference mode are shared by all the objects, so SetUp resets both
 * before it makes a manager.
 */
#include "Tests/Runtime/Serialize/PersistentManagerFixture.h"

#include <string>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"

StoredTestObject::ReferenceMode StoredTestObject::s_ReferenceMode = StoredTestObject::kKeepReference;
std::vector<std::string> StoredTestObject::s_Events;
std::mutex StoredTestObject::s_EventsMutex;

void StoredTestObject::AddEvent(const std::string& event)
{
    // SetUp and the tests use the list without this lock, so no load may be running on another
    // thread when they do.
    std::lock_guard<std::mutex> lock(s_EventsMutex);
    s_Events.push_back(event);
}

// Reads the fields in the order in which TransferWrite and StoredObjectFile put them down; the
// three have to change together. The event is added before the reference is resolved, so a read
// set off by resolving would be logged after this one. When the mode asks for the thread-safe
// lookup but the load's flags do not allow it, resolved stays null.
void StoredTestObject::TransferRead(StreamReadTransfer& transfer)
{
    transfer.Transfer(value, "value");
    TransferPPtr(transfer, reference, "reference", "PPtr<Object>");
    AddEvent("read " + std::to_string(value));
    if (s_ReferenceMode == kResolveThreadSafe && (transfer.GetFlags() & kThreadedReferenceResolve) != 0)
        resolved = ResolvePPtrInstanceID(reference, kThreadSafeLookupFromLoadingThread);
    else if (s_ReferenceMode == kDereference)
        resolved = InstanceIdToObject(reference);
    else if (s_ReferenceMode == kResolveScriptField)
    {
        // This class has no scripting wrapper; what the lookup left behind is what a test checks.
        InstanceIDToScriptingObject(reference, transfer.GetFlags());
        // Finds the object if it is already live and does not load it, so a null here means the
        // lookup above left nothing loaded.
        resolved = FindLiveObject(reference);
    }
}

void StoredTestObject::TransferWrite(StreamWriteTransfer& transfer)
{
    transfer.Transfer(value, "value");
    TransferPPtr(transfer, reference, "reference", "PPtr<Object>");
}

void StoredTestObject::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    ++awakeCount;
    lastAwakeMode = mode;
    AddEvent("awake " + std::to_string(value));
}

// The number has to equal kStoredTestObjectClassID, which the specs use by default to name this
// class in a file.
ORVAN_IMPLEMENT_EXTRA_CLASS(StoredTestObject, "StoredTestObject", 900501, EditorExtension::GetClassTypeStatic(), false)

namespace orvan::test
{
// Builds one type entry for each distinct class ID, in order of first appearance, and points the
// objects at them: class IDs 900503, 900503, 900502 give type indices 0, 0, 1. Externals keep
// their order, because a reference's file ID counts them from 1.
SerializedFileContents StoredObjectFile(const std::vector<StoredObjectSpec>& objects, const std::vector<std::string>& externals)
{
    SerializedFileContents contents;
    contents.typeTreesPresent = false;
    contents.engineVersion = kEngineVersionText;
    std::vector<int32_t> classIDs;
    for (const StoredObjectSpec& spec : objects)
    {
        size_t typeIndex = 0;
        // Stops at the matching entry, or at the end of the list, which is the index a newly added
        // type receives.
        while (typeIndex < classIDs.size() && classIDs[typeIndex] != spec.classID)
            ++typeIndex;
        if (typeIndex == classIDs.size())
        {
            classIDs.push_back(spec.classID);
            WrittenType type;
            type.classID = spec.classID;
            contents.types.push_back(type);
        }
        WrittenObject object;
        object.localID = spec.localID;
        object.typeIndex = static_cast<int32_t>(typeIndex);
        // The file carries no type tree to describe this record, so its 4 + 4 + 8 = 16 bytes must
        // be laid out just as TransferRead takes them. A reference file ID of 0 means the same
        // file.
        SerializedByteWriter data;
        data.WriteInt32(spec.value);
        data.WriteInt32(spec.referenceFileID);
        data.WriteInt64(spec.referenceLocalID);
        object.data = data.Bytes();
        contents.objects.push_back(object);
    }
    for (const std::string& path : externals)
    {
        WrittenExternal external;
        external.path = path;
        contents.externals.push_back(external);
    }
    return contents;
}

void PersistentManagerFixture::SetUp()
{
    SerializedFileFixture::SetUp();
    StoredTestObject::s_ReferenceMode = StoredTestObject::kKeepReference;
    StoredTestObject::s_Events.clear();
    manager = std::make_unique<TestPathPersistentManager>();
}

void PersistentManagerFixture::TearDown()
{
    // Loaded objects outlive a test unless destroyed; the next manager would hand out their IDs again.
    std::vector<Object*> live;
    // The objects go before the manager does, because deleting a loaded object also drops its
    // mapping in the manager. IDs of zero or below are left alone.
    CollectLiveObjectsOfType(Object::GetClassTypeStatic(), live, false);
    for (Object* object : live)
        if (object->GetInstanceID() > 0)
            DeleteObject(object);
    manager.reset();
    StoredTestObject::s_ReferenceMode = StoredTestObject::kKeepReference;
    SerializedFileFixture::TearDown();
}

std::string PersistentManagerFixture::WriteFile(const std::string& name, const SerializedFileContents& contents)
{
    return WriteBytes(name, WriteSerializedFile(contents));
}

int32_t PersistentManagerFixture::FileIndex(const std::string& path)
{
    // The 1 numbers the path if it is new, so a test can get an index before the file has been
    // opened.
    return manager->InsertPathName(path.c_str(), 1);
}

int32_t PersistentManagerFixture::InstanceIDOf(const std::string& path, int64_t localID)
{
    // Gives an ID even for a local ID or a file that does not exist; the failure shows when the
    // object is loaded.
    return manager->GetInstanceIDFromPathAndFileID(path.c_str(), localID);
}

void PersistentManagerFixture::DestroyLoaded(const std::vector<int32_t>& instanceIDs)
{
    // An ID without a live object is skipped, so the list may hold IDs that were not loaded or
    // were already destroyed.
    for (int32_t id : instanceIDs)
        if (Object* object = FindLiveObject(id))
            DeleteObject(object);
}
}
