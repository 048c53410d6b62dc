/*
 * Tests how the persistent manager turns stored records into live objects, and how it refuses when
 * it can't. A test writes a small file, takes an instance ID for a local ID in it, and loads
 * through the manager or a general lookup. It then checks the object, the activation queue, the
 * log and the shared event list, which reveals reads that should not have happened. Further tests
 * cover destruction, detaching from the file and reloading. The classes defined first let the last
 * two tests observe which script a loaded object is given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Serialize/SerializableManagedRef.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Tests/Runtime/Serialize/PersistentManagerFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakeScriptingHost.h"

// A script asset for the tests: a script-asset class that reads a plain 16-byte record.
class TestScriptAsset : public MonoScript
{
    ORVAN_DECLARE_OBJECT_CLASS(TestScriptAsset)
public:
    TestScriptAsset(MemLabelId label, ObjectCreationMode mode) : MonoScript(label, mode) {}
    // The stored record's 16 bytes.
    void TransferRead(StreamReadTransfer& transfer) override
    {
        // Takes 4 + 4 + 8 bytes, the size of the record that StoredObjectFile writes for every
        // class, and drops the values.
        int32_t words[2];
        int64_t wide;
        transfer.Transfer(words[0], "value");
        transfer.Transfer(words[1], "m_FileID");
        transfer.Transfer(wide, "m_PathID");
    }
};
// The parent type is what makes this class count as a script. TestScriptedObject lacks it, and the
// last test relies on that difference.
ORVAN_IMPLEMENT_EXTRA_CLASS(TestScriptAsset, "TestScriptAsset", 900502, GetClassType(kClassRow_MonoScript), false)

// Records how the manager set it up.
class RecordingManagedRef : public SerializableManagedRef
{
public:
    // Stores the arguments and counts the calls, so a test can tell a call that passed null from
    // no call at all.
    void SetClass(Object& host, ScriptingClass* scriptClass, ScriptingObjectPtr wrapper, Object* script) override
    {
        ++setClassCalls;
        this->host = &host;
        this->scriptClass = scriptClass;
        this->wrapper = wrapper;
        this->script = script;
    }
    int setClassCalls = 0;
    Object* host = nullptr;
    ScriptingClass* scriptClass = nullptr;
    // Starts as a non-null marker that is never dereferenced. Finding null later proves that
    // SetClass was given a null wrapper.
    ScriptingObjectPtr wrapper = reinterpret_cast<ScriptingObjectPtr>(1);
    Object* script = nullptr;
};

// A stored object that carries a managed script instance.
class TestScriptedObject : public StoredTestObject
{
    ORVAN_DECLARE_OBJECT_CLASS(TestScriptedObject)
public:
    TestScriptedObject(MemLabelId label, ObjectCreationMode mode) : StoredTestObject(label, mode) {}
    RecordingManagedRef managedRef;
};

namespace
{
SerializableManagedRef* GetTestManagedRef(Object& host)
{
    // The cast holds because this accessor is attached to TestScriptedObject's type alone.
    // Registering it for another class would make the cast invalid.
    return &static_cast<TestScriptedObject&>(host).managedRef;
}
// Only the accessor for the managed reference is filled in; the other three entries stay null.
const ScriptComponentInterface kTestScriptedInterface{nullptr, nullptr, nullptr, &GetTestManagedRef};
// Ties the interface to the type, which is how the managed reference of an object can be reached
// from its class.
const TypeAttribute kTestScriptedAttributes[] = {{&kScriptingInterfaceAttribute, &kTestScriptedInterface}};

TypeDescriptor s_TypeStorage_TestScriptedObject;
// Written out instead of using ORVAN_IMPLEMENT_EXTRA_CLASS as the other test classes do, because
// this type has an attribute list to pass on. The count after the list has to match its length,
// and 900503 is the class ID that the test files use.
ClassCode s_TestScriptedObjectCode = {kClassRowCount, &ProduceObject<TestScriptedObject>, static_cast<int32_t>(sizeof(TestScriptedObject)),
    nullptr, nullptr, nullptr, kTestScriptedAttributes, 1, &s_TypeStorage_TestScriptedObject,
    MakeExtraClassDescriptor("TestScriptedObject", 900503, StoredTestObject::GetClassTypeStatic(), false), nullptr};
// A static object, so the class is linked in before the tests start to run.
ObjectClassDetail::Linker s_TestScriptedObjectLinker(s_TestScriptedObjectCode);
}

const TypeDescriptor* TestScriptedObject::GetClassTypeStatic()
{
    // Returns the same storage that the class code above refers to, so that both speak of one
    // type.
    return &s_TypeStorage_TestScriptedObject;
}

namespace orvan::test
{
namespace
{
class PersistentManagerLoadingTest : public PersistentManagerFixture
{
};

TEST_F(PersistentManagerLoadingTest, LoadObjectProducesReadsRegistersAndWakes)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}, {2, 12}}));
    const int32_t id = InstanceIDOf(path, 2);
    LogCapture log;
    // The general lookup finds no live object under the ID and so has the manager load it.
    auto* object = static_cast<StoredTestObject*>(InstanceIdToObject(id));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetInstanceID(), id);
    EXPECT_EQ(object->value, 12);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->prepareCount, 1);
    EXPECT_EQ(object->awakeCount, 1);
    EXPECT_EQ(object->lastAwakeMode, kDidLoadFromDisk);
    EXPECT_EQ(FindLiveObject(id), object);
    // A load passes through the activation queue, and an object that has been woken must have left
    // it.
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
    // Once live it is found, not read again.
    EXPECT_EQ(InstanceIdToObject(id), object);
    EXPECT_EQ(manager->LoadObject(id), object);
    // A single read and a single awake show that the two repeated requests were met by the live
    // object. Object 1 of the same file was not touched.
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 12", "awake 12"}));
    EXPECT_EQ(log.Count(), 0u);

    // Three ways to miss: a local ID the file does not hold, a file that does not exist, and an ID
    // that was not obtained from the manager. They give null.
    EXPECT_EQ(manager->LoadObject(InstanceIDOf(path, 3)), nullptr);
    EXPECT_EQ(manager->LoadObject(InstanceIDOf("missing.assets", 1)), nullptr);
    EXPECT_EQ(manager->LoadObject(98765), nullptr);
}

TEST_F(PersistentManagerLoadingTest, AReadCompleteQueuedObjectWakesWithoutTouchingItsFile)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}}));
    const int32_t id = InstanceIDOf(path, 1);
    LoadProgress progress;
    // Reads the object but leaves it in the activation queue. Until it is activated it is not
    // found as a live object and has not been woken, though the loading-thread lookup can see it.
    manager->LoadObjectsThreaded(&id, 1, progress, true, kLockFlagNone);
    auto* queued = static_cast<StoredTestObject*>(manager->GetObjectIfReadComplete(id));
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(FindLiveObject(id), nullptr);
    EXPECT_EQ(queued->awakeCount, 0);
    EXPECT_EQ(InstanceIdToObjectThreadSafe(id, kThreadSafeLookupFromLoadingThread), queued);

    // With the file closed, only the queue can answer.
    manager->Unload(FileIndex(path));
    // The count is taken after the file was closed, so an unchanged value proves that LoadObject
    // did not open it again.
    const int opens = manager->GetOpenCount();
    EXPECT_EQ(manager->LoadObject(id), queued);
    EXPECT_EQ(manager->GetOpenCount(), opens);
    EXPECT_EQ(FindLiveObject(id), queued);
    EXPECT_EQ(queued->awakeCount, 1);
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
}

TEST_F(PersistentManagerLoadingTest, DereferencingDuringAReadIsRefused)
{
    // The first record reads as local ID 1, value 11, file ID 0 and local ID 2, so its reference
    // leads to the second object of the same file.
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11, 0, 2}, {2, 12}}));
    StoredTestObject::s_ReferenceMode = StoredTestObject::kDereference;
    LogCapture log;
    auto* object = static_cast<StoredTestObject*>(manager->LoadObject(InstanceIDOf(path, 1)));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->resolved, nullptr);
    ASSERT_EQ(log.Count(), 1u);
    // rfind with position 0 can match only at the start, so this checks how the message begins and
    // leaves the rest open.
    EXPECT_EQ(log.Messages()[0].rfind("Recursive Serialization is not supported. You can't dereference a PPtr while loading.", 0), 0u);
    // The referenced object was not loaded behind the reader's back.
    EXPECT_EQ(FindLiveObject(object->reference), nullptr);
    // The refused lookup does not fail the load around it: object 1 is still read and woken, and
    // object 2 leaves no event.
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "awake 11"}));
}

// A file that is there but does not open says why each time it is tried; the first object a load asks of it is
// named once, so the null reference the load ends with can be traced to the file.
TEST_F(PersistentManagerLoadingTest, TheFirstObjectAskedOfAFileThatDoesNotOpenIsNamedOnce)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}, {2, 12}}));
    // Cuts the file to 40 bytes, so it still exists but is too short to be opened.
    std::filesystem::resize_file(path, 40);
    LogCapture log;
    // Object 2 is asked for first and is the one to be named. Asking for it again, and then for
    // object 1, must not repeat that message.
    for (const int64_t localID : {2, 2, 1})
        EXPECT_EQ(manager->LoadObject(InstanceIDOf(path, localID)), nullptr);
    const std::vector<std::string> messages = log.Messages();
    const std::string named = "The object 2 of the data file '" + path + "' can't be read: the file is damaged.";
    EXPECT_EQ(std::count(messages.begin(), messages.end(), named), 1) << ::testing::PrintToString(messages);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front(), named) << "the file's own error comes first";
}

TEST_F(PersistentManagerLoadingTest, ObjectsThatCannotBeProducedAreReported)
{
    // Object 1 has a class ID that no class is registered under, object 2 has -1, and object 3 is
    // sound.
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 1, 0, 0, 999999}, {2, 2, 0, 0, -1}, {3, 3}}));
    struct Case
    {
        int64_t localID;
        const char* message;
    };
    const Case cases[] = {{1, "Could not produce class with ID 999999.\nThis could be caused by a class being stripped from the build even "
                              "though it is needed. Try disabling 'Strip Engine Code' in Player Settings."},
        {2, "Could not produce class with NULL type."}};
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(manager->LoadObject(InstanceIDOf(path, c.localID)), nullptr);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message}) << c.localID;
    }
    // A failed production must leave no entry waiting in the queue.
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
    // The two bad records do not keep the sound object in the same file from loading.
    EXPECT_NE(manager->LoadObject(InstanceIDOf(path, 3)), nullptr);
}

TEST_F(PersistentManagerLoadingTest, ADestroyedObjectIsNeverProducedAgainWhileItsFileIsOpen)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}, {2, 12}}));
    const int32_t id = InstanceIDOf(path, 1);
    Object* object = manager->LoadObject(id);
    ASSERT_NE(object, nullptr);
    // Deleting a loaded object also drops its mapping and marks it as destroyed in the open file.
    // The rest of the test depends on both.
    DeleteObject(object);
    EXPECT_FALSE(manager->GetRemapper().IsMapped(id));
    EXPECT_EQ(manager->LoadObject(id), nullptr);

    // Not under a new ID either, by any load.
    const int32_t again = InstanceIDOf(path, 1);
    EXPECT_NE(again, id);
    EXPECT_EQ(manager->LoadObject(again), nullptr);
    LoadProgress progress;
    manager->LoadObjectsThreaded(&again, 1, progress, true, kLockFlagNone);
    const int64_t localID = 1;
    int32_t fileObjectID = 0;
    EXPECT_FALSE(manager->LoadFileObjects(path.c_str(), &localID, &fileObjectID, 1, 0, progress, kLockFlagNone));
    // Reports failure because object 1 is withheld, yet still loads object 2, which accounts for
    // the last two events compared below.
    EXPECT_FALSE(manager->LoadFileCompletely(path.c_str()));
    EXPECT_EQ(FindLiveObject(again), nullptr);
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "awake 11", "read 12", "awake 12"}));

    // Closing the file forgets what was destroyed in it.
    manager->Unload(FileIndex(path));
    // The record of destroyed objects goes with the open file, so after reopening, object 1 can be
    // loaded once more.
    EXPECT_NE(manager->LoadObject(InstanceIDOf(path, 1)), nullptr);
}

TEST_F(PersistentManagerLoadingTest, MakingAnObjectUnpersistentForgetsItsFileIdentity)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}}));
    const int32_t id = InstanceIDOf(path, 1);
    Object* object = manager->LoadObject(id);
    ASSERT_NE(object, nullptr);
    // Detaches the live object and leaves its stored data usable. Passing kDestroyFromFile would
    // also keep the file from producing it again.
    manager->MakeObjectUnpersistent(id, kDontDestroyFromFile);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_FALSE(manager->GetRemapper().IsMapped(id));
    EXPECT_EQ(FindLiveObject(id), object);
    // The file's copy stays loadable under a new ID.
    Object* copy = manager->LoadObject(InstanceIDOf(path, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, object);

    // A live object that is not persistent keeps whatever mapping its ID has.
    const int32_t mapped = manager->SerializedObjectIdentifierToInstanceID({FileIndex(path), 9});
    Object* runTime = CreateObjectOfType(nullptr, StoredTestObject::GetClassTypeStatic(), mapped, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(runTime, nullptr);
    manager->MakeObjectUnpersistent(mapped, kDestroyFromFile);
    EXPECT_TRUE(manager->GetRemapper().IsMapped(mapped));
    DeleteObject(runTime);
    DeleteObject(object);
}

TEST_F(PersistentManagerLoadingTest, ReloadReadsTheStoredDataAgain)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}}));
    auto* object = static_cast<StoredTestObject*>(manager->LoadObject(InstanceIDOf(path, 1)));
    ASSERT_NE(object, nullptr);
    // Changes the value in memory, so that getting 11 back can only come from reading the file
    // again.
    object->value = 500;
    LogCapture log;
    EXPECT_TRUE(manager->ReloadFromDisk(*object));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(object->value, 11);
    // Reloading works on the same object and runs the prepare and awake steps again, so both
    // counters go from 1 to 2.
    EXPECT_EQ(object->prepareCount, 2);
    EXPECT_EQ(object->awakeCount, 2);
    // No file is marked as being loaded once the reload has finished.
    EXPECT_EQ(manager->GetLoadingFileIndex(), -1);

    StoredTestObject* runTime = CreateObject<StoredTestObject>();
    // An object mapped into a file that does not hold it.
    auto* orphan = static_cast<StoredTestObject*>(CreateObjectOfType(nullptr, StoredTestObject::GetClassTypeStatic(),
        manager->SerializedObjectIdentifierToInstanceID({FileIndex(path), 40}), kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(orphan, nullptr);
    struct Case
    {
        StoredTestObject* object;
        const char* message;
    };
    const Case cases[] = {{runTime, "Trying to reload asset from disk that is not stored on disk"},
        {orphan, "Trying to reload asset but can't find object on disk"}};
    for (const Case& c : cases)
    {
        LogCapture failures;
        EXPECT_FALSE(manager->ReloadFromDisk(*c.object));
        ASSERT_EQ(failures.Count(), 1u);
        EXPECT_EQ(failures.Messages()[0], c.message);
        // The message carries the object's instance ID, so the log entry can be traced to the
        // object that failed.
        EXPECT_EQ(failures.Entries()[0].instanceID, c.object->GetInstanceID());
        // A failed reload must not wake the object, since nothing was read into it.
        EXPECT_EQ(c.object->awakeCount, 0);
    }
    // Deleted here because the fixture's TearDown picks up only objects with a positive instance
    // ID.
    DeleteObject(runTime);
    DeleteObject(orphan);
}

// Every script asset stands for one class.
class OneClassScriptingHost : public FakeScriptingHost
{
public:
    ScriptingClass* GetScriptClass(MonoScript&) override { return Handle(scriptClass); }
    // Initialized through the base class, which is already constructed when members are set up, so
    // AddClass can be called here.
    Class& scriptClass = AddClass("Scripted");
};

TEST_F(PersistentManagerLoadingTest, ProducedScriptedObjectsArePointedAtTheirScript)
{
    // The two scripted objects share type 0, and the script asset with local ID 5 gets type 1.
    SerializedFileContents contents = StoredObjectFile({{1, 11, 0, 0, 900503}, {2, 12, 0, 0, 900503}, {5, 50, 0, 0, 900502}});
    // Type 0 points at entry 0 of the script table, and that entry names file ID 0, local ID 5:
    // the script asset in this same file.
    contents.types[0].scriptTypeIndex = 0;
    contents.scriptTypes.push_back({0, 5});
    const std::string path = WriteFile("scripted.assets", contents);
    OneClassScriptingHost host;
    const int32_t scriptID = InstanceIDOf(path, 5);

    // The script is not loaded yet: it is read first, so the record gets its ID, the script and its class (an
    // object referred to ahead of its own read needs its class).
    auto* first = static_cast<TestScriptedObject*>(manager->LoadObject(InstanceIDOf(path, 1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->managedRef.GetScriptInstanceID(), scriptID);
    EXPECT_EQ(first->managedRef.setClassCalls, 1);
    EXPECT_EQ(first->managedRef.host, first);
    Object* script = FindLiveObject(scriptID);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(first->managedRef.script, script);
    EXPECT_EQ(first->managedRef.scriptClass, FakeScriptingHost::Handle(host.scriptClass));
    // Null has replaced the non-null marker the field started with, so the manager did pass a null
    // wrapper.
    EXPECT_EQ(first->managedRef.wrapper, nullptr);
    DeleteObject(first);

    // A live script is handed over as it is.
    auto* second = static_cast<TestScriptedObject*>(manager->LoadObject(InstanceIDOf(path, 2)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->managedRef.script, script);
    EXPECT_EQ(second->managedRef.scriptClass, FakeScriptingHost::Handle(host.scriptClass));
    DeleteObject(script);
}

TEST_F(PersistentManagerLoadingTest, AScriptTableNamingAnObjectThatIsNoScriptReadsNothingAhead)
{
    // Object 1's script entry names object 2, another scripted object: it is not read ahead, and no class is given.
    SerializedFileContents contents = StoredObjectFile({{1, 11, 0, 0, 900503}, {2, 12, 0, 0, 900503}});
    contents.types[0].scriptTypeIndex = 0;
    // Names local ID 2 in the same file, whose class does not derive from the script class.
    contents.scriptTypes.push_back({0, 2});
    const std::string path = WriteFile("misnamed.assets", contents);
    OneClassScriptingHost host;
    auto* first = static_cast<TestScriptedObject*>(manager->LoadObject(InstanceIDOf(path, 1)));
    ASSERT_NE(first, nullptr);
    // The ID from the table is recorded even though the object behind it is no script; what is
    // withheld is the script pointer and the class.
    EXPECT_EQ(first->managedRef.GetScriptInstanceID(), InstanceIDOf(path, 2));
    EXPECT_EQ(first->managedRef.script, nullptr);
    EXPECT_EQ(first->managedRef.scriptClass, nullptr);
    // Reading ahead would have made object 2 live, so finding nothing under its ID shows that it
    // was left alone.
    EXPECT_EQ(FindLiveObject(InstanceIDOf(path, 2)), nullptr);
    DeleteObject(first);
}
}
}
