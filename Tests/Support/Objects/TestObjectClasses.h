#pragma once
// Small concrete classes for object-model tests, outside the build's class table.
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/NamedObject.h"

// Class IDs of the test classes (unused by the engine).
enum TestClassID : int32_t
{
    kTestPlainObjectID = 900001,
    kTestNamedAssetID = 900002,
    kFakeMonoManagerID = 900003,
    kTestRecordingObjectID = 900004,
};

class TestPlainObject : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(TestPlainObject)
public:
    TestPlainObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

class TestNamedAsset : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(TestNamedAsset)
public:
    TestNamedAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const char* GetNameStorage() const { return m_Name.GetRaw(); }
};

// Records the calls the registry makes on it.
class TestRecordingObject : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(TestRecordingObject)
public:
    TestRecordingObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    ~TestRecordingObject() override;
    void CleanupBeforeDestroy() override;
    void Reset() override { ++resetCalls; }

    int resetCalls = 0;
    // Set by the test: counts this object's clean-up and destruction.
    int* cleanupCounter = nullptr;
    int* destructorCounter = nullptr;
    int instanceIDDuringCleanup = 0;
    // Set by the test: called from the clean-up and from the destructor.
    void (*onCleanup)(TestRecordingObject&) = nullptr;
    void (*onDestroy)(TestRecordingObject&) = nullptr;
};

// Stands in for the scripting manager in global manager slot 5.
class FakeMonoManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(FakeMonoManager)
public:
    FakeMonoManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};

// A stand-in for a manager class whose code lives in another subsystem: a global game manager
// registered as a class derived from the table class of its slot (ROW).
#define ORVAN_TEST_MANAGER_CLASS(NAME, ID, ROW)                                                    \
    class NAME : public GlobalGameManager                                                          \
    {                                                                                              \
        ORVAN_DECLARE_OBJECT_CLASS(NAME)                                                           \
    public:                                                                                        \
        NAME(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}        \
    };                                                                                             \
    ORVAN_IMPLEMENT_EXTRA_CLASS(NAME, #NAME, ID, GetClassType(ROW), false)
