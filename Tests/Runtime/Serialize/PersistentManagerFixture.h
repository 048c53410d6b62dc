#pragma once
// Stored objects for persistent-manager tests: a class with an int and a reference, files of such
// objects written to a temporary folder, and a manager over them.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Objects/EditorExtension.h"
#include "Tests/Runtime/Serialize/SerializedFileTestFixture.h"
#include "Tests/Support/Serialize/TestPathPersistentManager.h"

// {int "value", PPtr "reference"}. On read it records itself in the event log; how it treats its
// reference while it is read is chosen per test (ReferenceMode).
class StoredTestObject : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(StoredTestObject)
public:
    enum ReferenceMode
    {
        kKeepReference,        // only the instance ID
        kResolveThreadSafe,    // through the loading-thread lookup, as references read by a load should
        kDereference,          // through the ordinary lookup, which must not load during a read
        kResolveScriptField,   // as a script's object field is read: to a scripting wrapper, through the load's flags
    };

    StoredTestObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareLoadedAsset() override { ++prepareCount; }

    int32_t value = 0;
    int32_t reference = 0;
    Object* resolved = nullptr;
    int prepareCount = 0;
    int awakeCount = 0;
    AwakeFromLoadMode lastAwakeMode = kDefaultAwakeFromLoad;

    static ReferenceMode s_ReferenceMode;
    // "read <value>" and "awake <value>" in the order they happen (loading threads add to it too).
    static std::vector<std::string> s_Events;
    static std::mutex s_EventsMutex;
    static void AddEvent(const std::string& event);
};

namespace orvan::test
{
inline constexpr int32_t kStoredTestObjectClassID = 900501;

struct StoredObjectSpec
{
    int64_t localID;
    int32_t value;
    int32_t referenceFileID = 0;
    int64_t referenceLocalID = 0;
    int32_t classID = kStoredTestObjectClassID;
};

// A little-endian file of StoredTestObject records without type trees (read by binary read).
SerializedFileContents StoredObjectFile(const std::vector<StoredObjectSpec>& objects, const std::vector<std::string>& externals = {});

class PersistentManagerFixture : public SerializedFileFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the file under name in the temporary folder and returns its path.
    std::string WriteFile(const std::string& name, const SerializedFileContents& contents);
    int32_t FileIndex(const std::string& path);
    int32_t InstanceIDOf(const std::string& path, int64_t localID);
    // Destroys every live object that was loaded with one of the given IDs.
    void DestroyLoaded(const std::vector<int32_t>& instanceIDs);

    std::unique_ptr<TestPathPersistentManager> manager;
};
}
