// The start-up loading of the global managers over a real "globalgamemanagers" file, read by the
// process's persistent manager.
#include "Runtime/Objects/GlobalManagerLoading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Runtime/Serialize/SerializedFileTestFixture.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

// Manager classes whose code lives in other subsystems, each of its slot's table type.
ORVAN_TEST_MANAGER_CLASS(StoredPlayerSettings, 920000, kClassRow_PlayerSettings)
ORVAN_TEST_MANAGER_CLASS(StoredInputManager, 920001, kClassRow_InputManager)
ORVAN_TEST_MANAGER_CLASS(StoredGraphicsSettings, 920006, kClassRow_GraphicsSettings)
ORVAN_TEST_MANAGER_CLASS(StoredBuildSettings, 920010, kClassRow_BuildSettings)
ORVAN_TEST_MANAGER_CLASS(StoredQualitySettings, 920011, kClassRow_QualitySettings)
ORVAN_TEST_MANAGER_CLASS(StoredRuntimeInitializeOnLoadManager, 920016, kClassRow_RuntimeInitializeOnLoadManager)

namespace orvan::test
{
namespace
{
// One object to write into the test file: its ID within the file, and the class its type record
// names.
struct StoredManager
{
    int64_t localID;
    int32_t classID;
};

// Managers without stored fields, one type record per class, no type trees (read by binary read).
SerializedFileContents ManagersFile(const std::vector<StoredManager>& managers)
{
    SerializedFileContents contents;
    contents.typeTreesPresent = false;
    contents.engineVersion = kEngineVersionText;
    for (const StoredManager& manager : managers)
    {
        WrittenType type;
        type.classID = manager.classID;
        contents.types.push_back(type);
        WrittenObject object;
        object.localID = manager.localID;
        // The index of the type record just added, so object i uses record i. A class listed for
        // two managers gets two records.
        object.typeIndex = static_cast<int32_t>(contents.types.size() - 1);
        contents.objects.push_back(object);
    }
    return contents;
}

// Local ID = slot + 1.
const std::vector<StoredManager> kEarlyManagers = {
    {1, 920000}, {2, 920001}, {7, 920006}, {11, 920010}, {12, 920011}, {17, 920016}};

// Gives each test empty manager slots and a new persistent manager. Both are reached through
// global functions, so whatever a test loads has to be taken out again before the next one runs.
class GlobalManagerFileLoadingTest : public SerializedFileFixture
{
protected:
    void SetUp() override
    {
        SerializedFileFixture::SetUp();
        ClearSlots();
        manager = CreatePersistentManager();
    }
    // The slots are emptied first so that none still points to an object deleted below. The
    // objects go while the persistent manager still exists, and the base fixture is torn down
    // last.
    void TearDown() override
    {
        ClearSlots();
        // Holds an ID for every manager written, loaded or not. Those that never became objects
        // are looked up as null and skipped.
        for (int32_t id : loaded)
            if (Object* object = InstanceIdToObject(id))
                DeleteObject(object);
        DestroyPersistentManager();
        SerializedFileFixture::TearDown();
    }
    // Only empties the slots; the objects that were in them are deleted separately in TearDown.
    static void ClearSlots()
    {
        for (int i = 0; i < kManagerCount; ++i)
            SetGlobalManager(i, nullptr);
    }
    // Writes the file and notes the instance ID of each stored manager before anything is loaded,
    // so TearDown can find the objects even if loading stops halfway. Needs the persistent manager
    // made in SetUp.
    std::string WriteManagers(const std::vector<StoredManager>& managers)
    {
        const std::string path = WriteBytes("globalgamemanagers", WriteSerializedFile(ManagersFile(managers)));
        for (const StoredManager& stored : managers)
            loaded.push_back(manager->GetInstanceIDFromPathAndFileID(path.c_str(), stored.localID));
        return path;
    }

    // Created in SetUp and ended by DestroyPersistentManager, never deleted through this pointer.
    PathNamePersistentManager* manager = nullptr;
    std::vector<int32_t> loaded;
};

TEST_F(GlobalManagerFileLoadingTest, TheEarlyManagersAreReadFromTheFileIntoTheirSlots)
{
    const std::string path = WriteManagers(kEarlyManagers);
    // An empty text means success; a failure returns the message to show.
    ASSERT_EQ(std::string(LoadEarlyGlobalManagers(path.c_str()).c_str()), "");
    struct Case
    {
        int slot;
        const char* className;
    };
    const Case cases[] = {{0, "StoredPlayerSettings"}, {1, "StoredInputManager"}, {6, "StoredGraphicsSettings"},
        {10, "StoredBuildSettings"}, {11, "StoredQualitySettings"}, {16, "StoredRuntimeInitializeOnLoadManager"}};
    for (const Case& c : cases)
    {
        GameManager* slot = GetGlobalManager(c.slot);
        ASSERT_NE(slot, nullptr) << c.slot;
        EXPECT_STREQ(slot->GetTypeDescriptor()->className, c.className);
        EXPECT_TRUE(slot->IsPersistent());
        // The object in a slot must be the one stored under that slot's local ID: slot 6 holds the
        // object with local ID 7, for example.
        EXPECT_EQ(slot->GetInstanceID(), manager->GetInstanceIDFromPathAndFileID(path.c_str(), c.slot + 1));
    }
}

TEST_F(GlobalManagerFileLoadingTest, AManagerOfTheWrongClassInTheFileFailsTheStart)
{
    std::vector<StoredManager> managers = kEarlyManagers;
    // Entry 3 is the one with local ID 11, which belongs to slot 10. Its local ID stays, so an
    // object is found there but has the class meant for slot 11.
    managers[3].classID = 920011; // the build settings slot holds quality settings
    const std::string path = WriteManagers(managers);
    // The message names the manager the slot expects, not the class found in the file, and its
    // index is the slot number.
    EXPECT_EQ(std::string(LoadEarlyGlobalManagers(path.c_str()).c_str()),
        "Failed to load BuildSettings (internal index #10).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
        "editor and platform support versions.");
    EXPECT_EQ(GetGlobalManager(10), nullptr);
    // Managers loaded before the failing one stay in their slots; a failure does not undo them.
    EXPECT_NE(GetGlobalManager(1), nullptr);
}

// No file is written here, so the very first slot, 0, already fails. The list of loaded IDs stays
// empty and TearDown has no objects to delete.
TEST_F(GlobalManagerFileLoadingTest, AMissingFileFailsAtTheFirstManager)
{
    EXPECT_EQ(std::string(LoadEarlyGlobalManagers((temp / "globalgamemanagers").string().c_str()).c_str()),
        "Failed to load PlayerSettings (internal index #0).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
        "editor and platform support versions.");
}
}
}
