/*
 * Registers the small test classes with the object system and gives TestRecordingObject its
 * records of clean-up and destruction.
 */
#include "Tests/Support/Objects/TestObjectClasses.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(TestPlainObject, "TestPlainObject", kTestPlainObjectID, EditorExtension::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestNamedAsset, "TestNamedAsset", kTestNamedAssetID, NamedObject::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(TestRecordingObject, "TestRecordingObject", kTestRecordingObjectID, EditorExtension::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(FakeMonoManager, "FakeMonoManager", kFakeMonoManagerID, GlobalGameManager::GetClassTypeStatic(), false)

TestRecordingObject::~TestRecordingObject()
{
    if (destructorCounter)
        ++*destructorCounter;
    // Still inside the derived destructor, so the action can read this object's own fields.
    if (onDestroy)
        onDestroy(*this);
}

void TestRecordingObject::CleanupBeforeDestroy()
{
    // Stored before onCleanup runs, so the action can already read it.
    instanceIDDuringCleanup = GetInstanceID();
    if (cleanupCounter)
        ++*cleanupCounter;
    if (onCleanup)
        onCleanup(*this);
}
