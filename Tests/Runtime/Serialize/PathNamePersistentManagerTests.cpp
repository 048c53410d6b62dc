// The process's persistent manager over files on disk: file indices by path, lazy opening, the
// files a file references, built-in resources through the remapping, and unloading.
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Runtime/Serialize/SerializedFileTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

namespace orvan::test
{
namespace
{
// A file of plain objects (local IDs 1, 2 ...) referring to the given files.
SerializedFileContents PlainObjects(int count, const std::vector<std::string>& externals = {})
{
    return EmptyObjectsFile(kTestPlainObjectID, "TestPlainObject", count, externals);
}

class PathNamePersistentManagerTest : public SerializedFileFixture
{
protected:
    void SetUp() override
    {
        SerializedFileFixture::SetUp();
        manager = CreatePersistentManager();
    }
    void TearDown() override
    {
        // Tears down in the reverse order of SetUp: the manager goes while the base fixture it was
        // created on is still in place.
        DestroyPersistentManager();
        SerializedFileFixture::TearDown();
    }
    std::string Write(const std::string& name, const SerializedFileContents& contents)
    {
        return WriteBytes(name, WriteSerializedFile(contents));
    }
    // The 0 looks the path up without numbering it, so asking about a file does not change the
    // path count.
    bool IsOpen(const std::string& path) { return manager->IsStreamOpen(manager->InsertPathName(path.c_str(), 0)); }

    PathNamePersistentManager* manager = nullptr;
};

TEST_F(PathNamePersistentManagerTest, PathsAreNumberedOnceWhateverTheirLetterCase)
{
    // Without the flag that allows adding, an unknown path gives -1 and leaves the count at 0. The
    // calls below pass 1 or 3, and both values add the path.
    EXPECT_EQ(manager->InsertPathName("Assets/Level.assets", 0), -1);
    EXPECT_EQ(manager->GetPathCount(), 0u);
    EXPECT_EQ(manager->InsertPathName("Assets/Level.assets", 1), 0);
    EXPECT_EQ(manager->InsertPathName("Other.assets", 3), 1);
    // Differs from the first path in letter case alone, so it gets index 0 again, and the spelling
    // stored first is kept.
    EXPECT_EQ(manager->InsertPathName("ASSETS/level.ASSETS", 1), 0);
    EXPECT_EQ(manager->GetPathCount(), 2u);
    EXPECT_STREQ(manager->PathIDToPathName(0).c_str(), "Assets/Level.assets");
    const FileIdentifier identifier = manager->PathIDToFileIdentifier(1);
    EXPECT_STREQ(identifier.pathName.c_str(), "Other.assets");
    EXPECT_EQ(identifier.type, 0);
    // The four words combined with OR are zero only if each of them is zero: a file known by path
    // alone carries no GUID.
    EXPECT_EQ(identifier.guid[0] | identifier.guid[1] | identifier.guid[2] | identifier.guid[3], 0u);
    // Each index has its (empty) stream: an unknown file opens nothing.
    EXPECT_EQ(manager->GetStream(1).stream, nullptr);
    // An index below or beyond the known range gives an empty stream as well, here -1 and 5 with
    // two paths numbered.
    EXPECT_EQ(manager->GetStream(-1).stream, nullptr);
    EXPECT_EQ(manager->GetStream(5).stream, nullptr);
}

TEST_F(PathNamePersistentManagerTest, AFileOpensOnFirstNeedAndNamesTheFilesItReferencesWithoutOpeningThem)
{
    const std::string shared = Write("shared.assets", PlainObjects(1));
    const std::string level = Write("level.assets", PlainObjects(3, {shared, "library/missing.assets"}));
    // The level is numbered first and gets index 0. Opening it later numbers its two externals in
    // their listed order, 1 for the shared file and 2 for the missing one.
    const int32_t levelIndex = manager->InsertPathName(level.c_str(), 1);
    EXPECT_FALSE(manager->IsStreamOpen(levelIndex));

    SerializedFile* file = manager->GetSerializedFile(level.c_str(), kLockFlagNone);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(manager->GetStream(levelIndex).stream, file);
    // The highest local ID in the file: its three objects are numbered 1 to 3.
    EXPECT_EQ(manager->GetStream(levelIndex).highestID, 3);
    ASSERT_EQ(manager->GetPathCount(), 3u);
    EXPECT_EQ(manager->InsertPathName(shared.c_str(), 0), 1);
    // The level spells this path in lower case. The lookup still finds it, because indices ignore
    // letter case.
    EXPECT_EQ(manager->InsertPathName("Library/Missing.assets", 0), 2);
    EXPECT_FALSE(IsOpen(shared));

    // The level's file ID 1 is the shared file: written references to its objects use it.
    const int32_t sharedObject = manager->GetInstanceIDFromPathAndFileID(shared.c_str(), 1);
    const int32_t levelObject = manager->GetInstanceIDFromPathAndFileID(level.c_str(), 2);
    EXPECT_GT(sharedObject, 0);
    EXPECT_GT(levelObject, 0);
    // An instance ID is given out from the path and local ID alone, so the shared file is still
    // closed.
    EXPECT_FALSE(IsOpen(shared));
}

// A file that an opened file names and that is not there is named once, with the system's reason,
// when a reference first reaches it; a file asked for by name alone may be absent without a word.
TEST_F(PathNamePersistentManagerTest, AMissingFileThatAnOpenedFileNamesIsReportedOnceWhenFirstReached)
{
    // Neither this path nor the one asked for below is ever written. They differ in that the level
    // file names this one.
    const std::string gone = (temp / "gone.assets").string();
    const std::string level = Write("level.assets", PlainObjects(1, {gone}));
    const int32_t asked = manager->InsertPathName((temp / "asked.assets").string().c_str(), 1);
    LogCapture log;
    // Nobody refers to this file, so its absence must add nothing to the log, which is checked
    // after the level has been opened.
    EXPECT_EQ(manager->GetStream(asked).stream, nullptr);
    ASSERT_NE(manager->GetSerializedFile(level.c_str(), kLockFlagNone), nullptr);
    EXPECT_EQ(log.Count(), 0u) << "naming a file opens nothing";
    const int32_t goneIndex = manager->InsertPathName(gone.c_str(), 0);
    ASSERT_GE(goneIndex, 0);
    // Reaches the file twice, while the log is expected to hold a single message.
    for (int reach = 0; reach < 2; ++reach)
        EXPECT_EQ(manager->GetStream(goneIndex).stream, nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"The data file '" + gone + "' that '" + level +
                                                       "' refers to can't be read at " + gone + ": No such file or directory"});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}

TEST_F(PathNamePersistentManagerTest, ABuiltinResourceNameLeadsThroughTheRemappingToAFileOpenedAsBuiltin)
{
    const std::string real = Write("orvan default resources", PlainObjects(1));
    const char* name = "LIBRARY/Orvan Default Resources";
    manager->SetPathRemap(name, real.c_str());
    EXPECT_STREQ(manager->RemapToAbsolutePath(name).c_str(), real.c_str());
    // The call passes no option for built-in resources, so the flag checked below was chosen by
    // the manager.
    SerializedFile* builtin = manager->GetSerializedFile(name, kLockFlagNone);
    ASSERT_NE(builtin, nullptr);
    EXPECT_NE(builtin->GetOptions() & kLoadBuiltinResources, 0u);

    // An empty target removes the remapping. The file is unloaded too, since a stream that is
    // already open would answer without consulting the remapping.
    manager->SetPathRemap(name, "");
    manager->UnloadStream(name, true);
    EXPECT_EQ(manager->GetSerializedFile(name, kLockFlagNone), nullptr);
}

TEST_F(PathNamePersistentManagerTest, AnUnloadedFileReopensOnNextUseWithItsObjectsKeepingTheirIDs)
{
    const std::string path = Write("level.assets", PlainObjects(2));
    // The ID is taken before the file is first opened, so the last check compares it across an
    // opening, an unloading and a reopening.
    const int32_t id = manager->GetInstanceIDFromPathAndFileID(path.c_str(), 2);
    ASSERT_NE(manager->GetSerializedFile(path.c_str(), kLockFlagNone), nullptr);
    // Unloading a path that was never numbered must not number it: the count stays at 1.
    manager->UnloadStream("never named", true);
    EXPECT_EQ(manager->GetPathCount(), 1u);
    manager->UnloadStream(path.c_str(), true);
    EXPECT_FALSE(IsOpen(path));
    EXPECT_FALSE(manager->IsPathInSet(path.c_str()));
    ASSERT_NE(manager->GetSerializedFile(path.c_str(), kLockFlagNone), nullptr);
    EXPECT_EQ(manager->GetInstanceIDFromPathAndFileID(path.c_str(), 2), id);
}

TEST_F(PathNamePersistentManagerTest, UnloadingUnusedFilesKeepsPinnedFilesAndFilesWithDestroyedObjects)
{
    const std::string destroyedIn = Write("destroyed.assets", PlainObjects(2));
    const std::string unused = Write("unused.assets", PlainObjects(2));
    const std::string pinned = Write("pinned.assets", PlainObjects(1));
    const int32_t destroyed = manager->GetInstanceIDFromPathAndFileID(destroyedIn.c_str(), 2);
    ASSERT_NE(manager->GetSerializedFile(unused.c_str(), kLockFlagNone), nullptr);
    manager->GetSerializedFile(pinned.c_str(), kLockFlagNone)->keepLoaded = true;
    // The object was never loaded. Destroying it in its file opens the file, as the assertion
    // below confirms, and the open file then holds the record of the destruction.
    manager->MakeObjectUnpersistent(destroyed, kDestroyFromFile);
    ASSERT_TRUE(IsOpen(destroyedIn));

    LogCapture log;
    manager->UnloadUnusedStreams();
    // Three files are open at this point. One is neither pinned nor holds a destroyed object, so
    // one is unloaded and 3 - 1 = 2 remain.
    EXPECT_EQ(log.ConsoleText(), "Unloading 1 Unused Serialized files (Serialized files now loaded: 2)\n");
    EXPECT_TRUE(IsOpen(destroyedIn));
    EXPECT_TRUE(IsOpen(pinned));
    EXPECT_FALSE(IsOpen(unused));
}

// Uses no fixture, because PathNamePersistentManagerTest would already have created the manager
// that this test expects to be absent at first.
TEST(PathNamePersistentManagerLifetime, TheProcessManagerExistsFromCreationToDestruction)
{
    EXPECT_EQ(GetPersistentManager(), nullptr);
    PathNamePersistentManager* manager = CreatePersistentManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetPersistentManager(), manager);
    // A second creation hands back the existing manager instead of replacing it, so pointers held
    // elsewhere remain valid.
    EXPECT_EQ(CreatePersistentManager(), manager);
    EXPECT_EQ(GetPersistentManagerInterface(), manager);
    DestroyPersistentManager();
    EXPECT_EQ(GetPersistentManager(), nullptr);
    EXPECT_EQ(GetPersistentManagerInterface(), nullptr);
    // Destroying with no manager left is allowed and does nothing.
    DestroyPersistentManager();
}
}
}
