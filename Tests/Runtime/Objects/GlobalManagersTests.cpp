/*
 * Checks how the numbered global manager slots are filled from a stored managers file and emptied
 * again. The tests that load put objects into a fake persistent manager, run the early load or the
 * later load, which takes a slot mask and also brings in preload data, and then read the slots
 * back. Both loaders answer an empty text on success and an error text otherwise. The slots
 * outlive a single test, so the fixture clears them before and after each one.
 */
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakePersistentManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Stand-ins for manager classes whose code lives in other subsystems.
ORVAN_TEST_MANAGER_CLASS(TestPlayerSettings, 910000, kClassRow_PlayerSettings)
ORVAN_TEST_MANAGER_CLASS(TestInputManager, 910001, kClassRow_InputManager)
ORVAN_TEST_MANAGER_CLASS(TestBuildSettings, 910010, kClassRow_BuildSettings)
ORVAN_TEST_MANAGER_CLASS(TestGraphicsSettings, 910006, kClassRow_GraphicsSettings)
ORVAN_TEST_MANAGER_CLASS(TestQualitySettings, 910011, kClassRow_QualitySettings)
ORVAN_TEST_MANAGER_CLASS(TestRuntimeInitializeOnLoadManager, 910016, kClassRow_RuntimeInitializeOnLoadManager)
ORVAN_TEST_MANAGER_CLASS(TestTimeManager, 910007, kClassRow_TimeManager)

class TestPreloadData : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(TestPreloadData)
public:
    TestPreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
ORVAN_IMPLEMENT_EXTRA_CLASS(TestPreloadData, "TestPreloadData", 910150, GetClassType(kClassRow_PreloadData), false)

namespace
{
const char* kManagers = "globalgamemanagers";
const char* kAssets = "globalgamemanagers.assets";

class GlobalManagersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // A slot filled by an earlier test would make the checks for an empty slot fail, so every
        // test starts from null.
        for (int i = 0; i < kManagerCount; ++i)
            SetGlobalManager(i, nullptr);
    }
    void TearDown() override
    {
        // Leaves no slot pointing at an object of this test for later tests that expect it to be
        // empty.
        for (int i = 0; i < kManagerCount; ++i)
            SetGlobalManager(i, nullptr);
    }

    // A complete file: every early manager, the tag manager and the time manager.
    void StoreManagers()
    {
        // The number is the slot index plus one: 3 is the tag manager of slot 2, and 17 belongs to
        // slot 16. BuildSettings (number 11, slot 10) is not stored here. A test that wants the
        // early load to succeed adds it, and the test for a missing early manager relies on the
        // gap.
        persistent.AddStoredObject(kManagers, 1, TestPlayerSettings::GetClassTypeStatic());
        persistent.AddStoredObject(kManagers, 2, TestInputManager::GetClassTypeStatic());
        persistent.AddStoredObject(kManagers, 3, TagManager::GetClassTypeStatic());
        persistent.AddStoredObject(kManagers, 7, TestGraphicsSettings::GetClassTypeStatic());
        persistent.AddStoredObject(kManagers, 8, TestTimeManager::GetClassTypeStatic());
        persistent.AddStoredObject(kManagers, 12, TestQualitySettings::GetClassTypeStatic());
        persistent.AddStoredObject(kManagers, 17, TestRuntimeInitializeOnLoadManager::GetClassTypeStatic());
    }

    // It is never passed to the loaders, which find it on their own, so it has to be alive
    // whenever one of them runs.
    FakePersistentManager persistent;
};

TEST_F(GlobalManagersTest, SlotsOfClassesTheBuildLacksHaveNoType)
{
    const GlobalManagerRegistry& table = GetGlobalManagerTable();
    // These slots exist in the table but carry a null type, so code that walks the table must
    // check the type before using it.
    for (int index : {13, 15, 18, 19, 20, 23})
        EXPECT_EQ(table.types[index], nullptr) << index;
    struct Case
    {
        int index;
        const char* name;
    };
    const Case cases[] = {{0, "PlayerSettings"}, {2, "TagManager"}, {5, "MonoManager"}, {16, "RuntimeInitializeOnLoadManager"},
        {17, "OrvanConnectSettings"}, {21, "RenderSettings"}, {22, "LightmapSettings"}};
    for (const Case& c : cases)
    {
        // Stops before the next line would read the class name through a null type.
        ASSERT_NE(table.types[c.index], nullptr) << c.index;
        EXPECT_STREQ(table.types[c.index]->className, c.name);
        // The name function and the type table must agree for the same index, as the error texts
        // name a class by its slot.
        EXPECT_STREQ(GetGlobalManagerClassName(c.index), c.name);
    }
}

TEST_F(GlobalManagersTest, EarlyManagersLoadAndAreTypeChecked)
{
    StoreManagers();
    // Fills the gap StoreManagers leaves; without it the early load answers with an error.
    persistent.AddStoredObject(kManagers, 11, TestBuildSettings::GetClassTypeStatic());
    EXPECT_EQ(std::string(LoadEarlyGlobalManagers(kManagers).c_str()), "");
    for (int index : {0, 1, 10, 6, 11, 16})
        EXPECT_NE(GetGlobalManager(index), nullptr) << index;
    // The tag manager is stored under number 3, yet the early load leaves its slot empty; it is
    // filled by the later load.
    EXPECT_EQ(GetGlobalManager(kTagManagerIndex), nullptr);
    EXPECT_STREQ(GetGlobalManager(kBuildSettingsIndex)->GetName(), "TestBuildSettings");
}

TEST_F(GlobalManagersTest, EarlyManagerOfTheWrongClassFailsTheStartNamingItsIndex)
{
    StoreManagers();
    // A stored object of a different manager class under number 11, so slot 10 finds something but
    // of the wrong type.
    persistent.AddStoredObject(kManagers, 11, TestQualitySettings::GetClassTypeStatic());
    core::string error = LoadEarlyGlobalManagers(kManagers);
    // The index in the text is the slot, 10, not the stored number 11. A wrong class and a missing
    // object give the same text, as the next test shows.
    EXPECT_EQ(std::string(error.c_str()),
        "Failed to load BuildSettings (internal index #10).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
        "editor and platform support versions.");
    // The object of the wrong class must not stay reachable through the slot after the failure.
    EXPECT_EQ(GetGlobalManager(kBuildSettingsIndex), nullptr);
}

TEST_F(GlobalManagersTest, MissingEarlyManagerFailsTheStart)
{
    StoreManagers();
    EXPECT_EQ(std::string(LoadEarlyGlobalManagers(kManagers).c_str()),
        "Failed to load BuildSettings (internal index #10).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
        "editor and platform support versions.");
}

TEST_F(GlobalManagersTest, LaterManagersMayBeAbsentAndAreTypeCheckedToo)
{
    StoreManagers();
    // The early load has to succeed first, so the test can look at the later managers alone.
    persistent.AddStoredObject(kManagers, 11, TestBuildSettings::GetClassTypeStatic());
    // The slot of the scripting manager (5) holds a time manager: it must not be stored.
    persistent.AddStoredObject(kManagers, 6, TestTimeManager::GetClassTypeStatic());
    int32_t preload = persistent.AddStoredObject(kAssets, 1, TestPreloadData::GetClassTypeStatic());
    int32_t asset = persistent.AddStoredObject(kAssets, 2, TestNamedAsset::GetClassTypeStatic());
    persistent.SetPreloadAssets({asset});
    ASSERT_EQ(std::string(LoadEarlyGlobalManagers(kManagers).c_str()), "");

    // Capturing starts after the early load, so the count below covers only what the later load
    // logs.
    orvan::test::LogCapture log;
    EXPECT_EQ(std::string(LoadGlobalManagersAndPreloadData(kManagers, kAssets, 0xFFFFFFFFu).c_str()), "");
    // No audio manager is stored. Its slot stays null without a message, which the count of one
    // below confirms.
    EXPECT_EQ(GetGlobalManager(kAudioManagerIndex), nullptr);
    // Unlike an early manager, a later one of the wrong class does not fail the start: it costs
    // one message and an empty slot.
    EXPECT_EQ(GetGlobalManager(kMonoManagerIndex), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0],
        "Global game manager MonoManager (internal index #5) has the wrong class (TestTimeManager); the slot is left empty.");
    EXPECT_NE(GetTagManager(), nullptr);
    EXPECT_NE(GetGlobalManager(kTimeManagerIndex), nullptr);
    // The asset named in the preload list is loaded by the list, while the assets file is loaded
    // as a whole.
    EXPECT_EQ(persistent.loadedByList, std::vector<int32_t>{asset});
    EXPECT_EQ(persistent.filesLoaded, std::vector<std::string>{kAssets});
    EXPECT_NE(InstanceIdToObject(preload), nullptr);
}

TEST_F(GlobalManagersTest, MissingPreloadDataOrFailedAssetsStopTheStart)
{
    StoreManagers();
    EXPECT_EQ(std::string(LoadGlobalManagersAndPreloadData(kManagers, kAssets, 0xFFFFFFFFu).c_str()),
        "PreloadData is missing. It should always be there.");
    // The same fixture now gets its preload data, so the second call gets past the first error and
    // meets the file that fails to load.
    persistent.AddStoredObject(kAssets, 1, TestPreloadData::GetClassTypeStatic());
    persistent.SetFileLoadFails(kAssets);
    EXPECT_EQ(std::string(LoadGlobalManagersAndPreloadData(kManagers, kAssets, 0xFFFFFFFFu).c_str()),
        "PlayerInitEngineGraphics: Loading game manager assets failed");
}

TEST_F(GlobalManagersTest, DestroyedManagerLeavesItsSlot)
{
    StoreManagers();
    // The mask has one bit per slot, and only the tag manager's bit is set. No preload data is
    // stored, so the returned text is not looked at; the test needs only the filled slot.
    LoadGlobalManagersAndPreloadData(kManagers, kAssets, 1u << kTagManagerIndex);
    TagManager* tags = GetTagManager();
    ASSERT_NE(tags, nullptr);
    EXPECT_STREQ(tags->GetName(), "TagManager");
    EXPECT_TRUE(tags->QueryClassFlag());
    EXPECT_EQ(GetGlobalManager(kPlayerSettingsIndex), nullptr); // not in the mask
    DeleteObject(tags);
    // Nothing here calls SetGlobalManager: destroying the object is enough to empty the slot, so
    // no dangling pointer is left in it.
    EXPECT_EQ(GetGlobalManager(kTagManagerIndex), nullptr);
    EXPECT_FALSE(HasGlobalManager(kTagManagerIndex));
}
}
