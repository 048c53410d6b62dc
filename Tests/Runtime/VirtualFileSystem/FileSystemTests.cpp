/*
 * Exercises file entries, the mount list, the player data archive and the locking between lookups
 * and mount changes, against the one process file system that the fixture creates before a test
 * and destroys after it. Building an entry stores its path with forward slashes and looks up a
 * handler through the mounts, with the local handler as the default. The tests therefore mount a
 * handler, build an entry or ask for a handler by path, and compare the answer. Handlers are
 * mounted by address from the test's own stack, so they are unmounted before they go out of scope.
 * The current directory is shared state too, and tests that change it set it back to empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"
#include "Tests/Runtime/VirtualFileSystem/FileSystemFixture.h"
#include "Tests/Support/FakePlayerDataArchive.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
using FileSystemEntryTest = FileSystemFixture;

// Nothing is mounted here, so the lookup falls through to the local handler. A new entry has the
// same object as handler and accessor.
TEST_F(FileSystemEntryTest, PathWithBackslashesIsStoredWithSlashesAndBoundToTheLocalHandler)
{
    FileSystemEntry entry("C:\\data\\level0");
    EXPECT_STREQ(entry.Path(), "C:/data/level0");
    ASSERT_NE(entry.handler, nullptr);
    EXPECT_STREQ(entry.handler->GetName(), "Local");
    EXPECT_EQ(entry.accessor, entry.handler);
    EXPECT_EQ(entry.lastError, kFileSystemErrorNone);
}

TEST_F(FileSystemEntryTest, LongestPathThatFitsIsKeptWhole)
{
    // One slash and size - 2 letters make size - 1 characters, which leaves one byte for the
    // closing null. With a size of 16 that would be 1 + 14 = 15 characters and the null.
    std::string path = "/" + std::string(kFileSystemEntryPathSize - 2, 'a');
    FileSystemEntry entry(path.c_str());
    EXPECT_EQ(std::string(entry.Path()), path);
    EXPECT_NE(entry.handler, nullptr);
}

// A cut path is a prefix of the real one and could name another file: such a path is refused.
TEST_F(FileSystemEntryTest, PathTooLongIsRefusedNotCut)
{
    // The long path starts with the name of a real file, so the last check can show that the
    // refused entry did nothing to it.
    std::string victim = Write("victim", "keep me");
    std::string longPath = victim + "/" + std::string(kFileSystemEntryPathSize, 'x');
    LogCapture log;
    FileSystemEntry entry(longPath.c_str());

    EXPECT_STREQ(entry.Path(), "");
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_EQ(entry.accessor, nullptr);
    EXPECT_EQ(entry.lastError, kFileSystemErrorFailed);
    ASSERT_EQ(log.CountOfType(LogType_Error), 1u);
    // A search that may match only at position 0 is a test for "starts with"; the rest of the
    // message is left open.
    EXPECT_EQ(log.Messages()[0].rfind("File path is too long (", 0), 0u);

    // A refused entry has no handler, so operations on it answer false and reach no file. Delete
    // is tried first because it would do the most harm.
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(Contents(victim), "keep me");
}

TEST_F(FileSystemEntryTest, CopyKeepsPathAndHandlerButNotHandleDataOrError)
{
    FileSystemEntry entry(PathOf("a").c_str());
    entry.handle = 77;
    entry.handlerData = 5;
    entry.lastError = kFileSystemErrorNotFound;

    // The copy takes over what was worked out from the path, but not the state of an open file, so
    // two entries never hold the same handle.
    FileSystemEntry copy(entry);
    EXPECT_STREQ(copy.Path(), entry.Path());
    EXPECT_EQ(copy.handler, entry.handler);
    EXPECT_EQ(copy.accessor, entry.accessor);
    EXPECT_EQ(copy.handle, 0u);
    EXPECT_EQ(copy.handlerData, 0u);
    EXPECT_EQ(copy.lastError, kFileSystemErrorNone);
    // 77 was never an open file, so it is cleared before the entry goes out of scope and nothing
    // can take it for one.
    entry.handle = 0;
}

TEST_F(FileSystemEntryTest, ForwardingOperationsWithoutHandlerAnswerFalseOrZero)
{
    FileSystemEntry entry;
    core::string where;
    uint64_t offset = 9, size = 9;
    // Starts as true so that the check below proves Exists writes false into it, even when there
    // is no handler to ask.
    bool isDirectory = true;
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.Exists(isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_EQ(entry.Size(), 0u);
    EXPECT_FALSE(entry.SetFileFlags(1, 1));
    EXPECT_FALSE(entry.CreateAsFile());
    EXPECT_FALSE(entry.CreateAsDirectory());
    EXPECT_FALSE(entry.IsLocked());
    EXPECT_FALSE(entry.GetPhysicalLocation(where, offset, size));
    EXPECT_FALSE(entry.Lock(kFileLockExclusive));
}

// Uses plain TEST instead of the fixture, so no file system is created. The first check also shows
// that fixture tests which ran earlier have destroyed theirs.
TEST(FileSystemEntryWithoutFileSystem, KeepsThePathButHasNoHandler)
{
    ASSERT_EQ(GetFileSystem(), nullptr);
    FileSystemEntry entry("/tmp/x");
    EXPECT_STREQ(entry.Path(), "/tmp/x");
    EXPECT_EQ(entry.handler, nullptr);
}

using FileSystemMountTest = FileSystemFixture;

TEST_F(FileSystemMountTest, NewestMountAnswersFirstAndUnmountKeepsTheOthersInOrder)
{
    FileSystem& fs = *GetFileSystem();
    PrefixHandler older("res:", "Older");
    PrefixHandler newer("res:", "Newer");
    PrefixHandler other("mem:", "Other");
    ASSERT_TRUE(fs.Mount(&older));
    ASSERT_TRUE(fs.Mount(&other));
    // The search order is now newer, other, older. Both "res:" handlers claim "res:icon", and the
    // one mounted last wins.
    ASSERT_TRUE(fs.Mount(&newer));

    EXPECT_EQ(fs.GetHandlerForPath("res:icon"), &newer);
    EXPECT_EQ(fs.GetHandlerForPath("mem:/a"), &other);
    EXPECT_STREQ(fs.GetHandlerForPath("/plain/file")->GetName(), "Local");

    // Removing the newest mount uncovers the older one with the same prefix. The handler between
    // them must stay reachable.
    EXPECT_TRUE(fs.Unmount(&newer));
    EXPECT_EQ(fs.GetHandlerForPath("res:icon"), &older);
    EXPECT_EQ(fs.GetHandlerForPath("mem:/a"), &other);
    EXPECT_TRUE(fs.Unmount(&older));
    EXPECT_TRUE(fs.Unmount(&other));
    // With no mounts left the prefix has no meaning, and the local handler takes the path like any
    // other.
    EXPECT_STREQ(fs.GetHandlerForPath("res:icon")->GetName(), "Local");
}

TEST_F(FileSystemMountTest, MountingTwiceNullOrUnmountingUnknownFails)
{
    FileSystem& fs = *GetFileSystem();
    PrefixHandler handler("res:", "AssetCatalog");
    EXPECT_FALSE(fs.Mount(nullptr));
    EXPECT_TRUE(fs.Mount(&handler));
    // A second mount of the same handler is refused, so a single Unmount is enough to remove it
    // before it is destroyed.
    EXPECT_FALSE(fs.Mount(&handler));
    EXPECT_TRUE(fs.Unmount(&handler));
    // One copy only was in the list.
    EXPECT_FALSE(fs.Unmount(&handler));
    EXPECT_STREQ(fs.GetHandlerForPath("res:x")->GetName(), "Local");
}

TEST_F(FileSystemMountTest, EntryBindsToTheMountedHandlerOfItsPath)
{
    PrefixHandler handler("res:", "AssetCatalog");
    GetFileSystem()->Mount(&handler);
    // The prefix contains no slash, so it matches whether backslashes are replaced before or after
    // the lookup. The stored path has forward slashes under a mounted handler too.
    FileSystemEntry entry("res:\\icons\\a.png");
    EXPECT_EQ(entry.handler, &handler);
    EXPECT_STREQ(entry.Path(), "res:/icons/a.png");
    GetFileSystem()->Unmount(&handler);
}

// Calls every path it claims absolute, which lets a test tell a mount's answer from the local
// handler's.
class AbsoluteHandler : public PrefixHandler
{
public:
    using PrefixHandler::PrefixHandler;
    bool IsAbsolutePath(const char* path) override { return IsPathHandled(path); }
};

TEST_F(FileSystemMountTest, AbsolutePathsAskTheMountsThenTheLocalHandler)
{
    FileSystem& fs = *GetFileSystem();
    SetCurrentDirectory("/data");
    AbsoluteHandler handler("mem:", "Memory");
    fs.Mount(&handler);
    EXPECT_TRUE(fs.IsAbsolutePath("mem:/x"));
    // A path that a mount calls absolute comes back unchanged. Only "x", which nobody calls
    // absolute, is joined to the current directory and becomes "/data/x".
    EXPECT_STREQ(fs.ToAbsolutePath("mem:/x").c_str(), "mem:/x");
    EXPECT_TRUE(fs.IsAbsolutePath("/x"));
    EXPECT_FALSE(fs.IsAbsolutePath("x"));
    EXPECT_STREQ(fs.ToAbsolutePath("x").c_str(), "/data/x");
    fs.Unmount(&handler);
    SetCurrentDirectory("");
}

TEST_F(FileSystemMountTest, EnumerateWithFlagsTenListsOnlyDirectoriesHiddenOnesIncluded)
{
    Write("visible.txt", "1");
    Write(".hidden.txt", "1");
    Write("folder/inner.txt", "1");
    Write(".git/config", "1");
    FileEntryInfoList list;
    ASSERT_TRUE(GetFileSystem()->Enumerate(temp.Path().c_str(), list, false, 10));
    std::vector<std::string> names;
    // Listed paths are full paths, so the folder and the slash after it are skipped. For a folder
    // "/tmp/t" of 6 characters, offset 7 turns "/tmp/t/folder" into "folder".
    for (size_t i = 0; i < list.size(); ++i)
        names.push_back(list[i].path + temp.Path().string().size() + 1);
    // The order in which a folder is listed is not fixed, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".git", "folder"}));
}

TEST_F(FileSystemMountTest, CurrentDirectoryReturnsThePreviousValueAndRefusesPathsThatDoNotFit)
{
    SetCurrentDirectory("");
    EXPECT_STREQ(SetCurrentDirectory("/first").c_str(), "");
    EXPECT_STREQ(SetCurrentDirectory("/second").c_str(), "/first");
    std::string tooLong(kFileSystemEntryPathSize, 'd');
    LogCapture log;
    // A path of exactly the buffer size leaves no room for the closing null. The refused call
    // returns the current value and leaves it in place, so "/second" is seen twice.
    EXPECT_STREQ(SetCurrentDirectory(tooLong.c_str()).c_str(), "/second");
    EXPECT_STREQ(GetCurrentDirectory().c_str(), "/second");
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    SetCurrentDirectory("");
}

using PlayerDataMountTest = FileSystemFixture;

// A missing archive file is an ordinary case: the call returns false without a message, creates no
// archive object and leaves the lookup as it was. An archive that is there but fails to mount is
// reported instead.
TEST_F(PlayerDataMountTest, WithoutTheArchiveFileTheLocalHandlerStaysAndNothingIsPrinted)
{
    InstallFakePlayerDataArchive({});
    LogCapture log;
    std::string data = PathOf("Data");
    EXPECT_FALSE(GetFileSystem()->MountPlayerDataArchive(data.c_str(), (data + "/data.orvan3d").c_str()));
    EXPECT_EQ(log.ConsoleText(), "");
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(FakePlayerDataArchive::last, nullptr);
    EXPECT_STREQ(GetFileSystem()->GetHandlerForPath(PathOf("Data/level0").c_str())->GetName(), "Local");
}

TEST_F(PlayerDataMountTest, ArchiveAnswersAheadOfTheLocalFiles)
{
    std::string archivePath = Write("Data/data.orvan3d", "archive bytes");
    std::string data = PathOf("Data");
    // This path is only given to the fake archive and never written to disk, while local.txt
    // exists only on disk. Each file can thus be answered by one side alone.
    std::string inArchive = data + "/level0";
    std::string localOnly = Write("Data/local.txt", "local");
    InstallFakePlayerDataArchive({inArchive});

    LogCapture log;
    EXPECT_TRUE(GetFileSystem()->MountPlayerDataArchive(data.c_str(), archivePath.c_str()));
    EXPECT_EQ(log.ConsoleText(), "Loading player data from " + archivePath + "\n");
    ASSERT_NE(FakePlayerDataArchive::last, nullptr);
    EXPECT_EQ(FakePlayerDataArchive::last->mountPoint, data);
    EXPECT_EQ(FakePlayerDataArchive::last->mountedArchives, std::vector<std::string>{archivePath});

    FileSystemEntry archived(inArchive.c_str());
    // The entry is bound to the chain and not to the archive, because the chain decides for each
    // operation which handler answers.
    EXPECT_STREQ(archived.handler->GetName(), "Chain");
    EXPECT_TRUE(archived.Exists());
    EXPECT_EQ(archived.handler->Size(archived), 1234u);
    FileSystemEntry local(localOnly.c_str());
    EXPECT_TRUE(local.Exists());
    // 5 is the length of "local" on disk, while the 1234 above can only come from the fake
    // archive.
    EXPECT_EQ(local.handler->Size(local), 5u);

    // Opening through the chain hands the open file to the local handler.
    FileAccessor file;
    ASSERT_TRUE(file.Open(localOnly.c_str(), kFileOpenRead));
    EXPECT_STREQ(file.GetEntry().handler->GetName(), "Local");
    char buffer[8] = {};
    uint64_t got = 0;
    // Asks for 8 bytes of a 5-byte file. A short read still succeeds, and the real count comes
    // back in got, which is why the string is built with that length.
    EXPECT_TRUE(file.Read(sizeof(buffer), buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "local");
}

TEST_F(PlayerDataMountTest, ArchiveThatCannotBeMountedIsReportedAndLocalFilesStillAnswer)
{
    std::string archivePath = Write("Data/data.orvan3d", "damaged");
    std::string localFile = Write("Data/local.txt", "local");
    InstallFakePlayerDataArchive({}, false);
    LogCapture log;
    EXPECT_FALSE(GetFileSystem()->MountPlayerDataArchive(PathOf("Data").c_str(), archivePath.c_str()));
    EXPECT_EQ(log.ConsoleText(), "Loading player data from " + archivePath + "\nFailed to install Player data archive: " + archivePath + "!\n");
    FileSystemEntry local(localFile.c_str());
    // The chain stays in place after the archive fails, and it still reaches the local files.
    EXPECT_STREQ(local.handler->GetName(), "Chain");
    EXPECT_TRUE(local.Exists());
}

// No archive factory is installed here, and the fixture clears it after each test, so none is left
// over from an earlier one. Unlike the damaged archive above, this failure leaves the plain local
// handler and no chain.
TEST_F(PlayerDataMountTest, WithoutAnArchiveReaderTheMountFailsWithTheMessage)
{
    std::string archivePath = Write("Data/data.orvan3d", "bytes");
    LogCapture log;
    EXPECT_FALSE(GetFileSystem()->MountPlayerDataArchive(PathOf("Data").c_str(), archivePath.c_str()));
    EXPECT_EQ(log.ConsoleText(), "Loading player data from " + archivePath + "\nFailed to install Player data archive: " + archivePath + "!\n");
    EXPECT_STREQ(GetFileSystem()->GetHandlerForPath(archivePath.c_str())->GetName(), "Local");
}
}
}

namespace orvan::test
{
namespace
{
// Lookups run on loading threads while the main thread mounts and unmounts: every lookup must see
// either the mounted handler or the default one, never a torn list.
TEST_F(FileSystemMountTest, LookupsStayConsistentWhileHandlersAreMountedAndUnmounted)
{
    FileSystem& fs = *GetFileSystem();
    PrefixHandler handlers[8] = {
        {"res:", "A"}, {"res:", "B"}, {"res:", "C"}, {"res:", "D"}, {"res:", "E"}, {"res:", "F"}, {"res:", "G"}, {"res:", "H"}};
    // Fetched before anything is mounted, so it is the default handler that the readers compare
    // against.
    FileSystemHandler* local = fs.GetHandlerForPath("/x");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
    {
        readers.emplace_back([&] {
            while (!stop.load())
            {
                FileSystemEntry entry("res:icon");
                // The default is a right answer for "res:icon" as well, since there are moments in
                // each round when nothing is mounted.
                bool known = entry.handler == local;
                for (PrefixHandler& handler : handlers)
                    known = known || entry.handler == &handler;
                if (!known)
                    ++wrong;
                // No mounted handler claims "/plain", so any answer but the local handler is wrong
                // at every moment.
                if (FileSystemEntry("/plain").handler != local)
                    ++wrong;
            }
        });
    }
    // Each round grows the list from 0 to 8 handlers and empties it again, oldest first, which
    // makes 200 * 16 = 3200 changes. The checks are EXPECT and not ASSERT, because leaving early
    // would destroy running threads and end the process.
    for (int round = 0; round < 200; ++round)
    {
        for (PrefixHandler& handler : handlers)
            EXPECT_TRUE(fs.Mount(&handler));
        for (PrefixHandler& handler : handlers)
            EXPECT_TRUE(fs.Unmount(&handler));
    }
    // Must come before the joins, as the readers loop until they see it.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Holds a lookup inside its own claim check until the test lets it go.
class GateHandler : public FileSystemHandler
{
public:
    bool IsPathHandled(const char* path) override
    {
        if (std::strncmp(path, "gate:", 5) != 0)
            return false;
        // Set before the wait, so the test can tell that a lookup is inside the handler. Paths
        // without the prefix have already returned and never wait here.
        entered = true;
        while (!open)
            std::this_thread::yield();
        return true;
    }
    const char* GetName() const override { return "Gate"; }

    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
};

// A mounted handler may be destroyed once Unmount returns, so Unmount (and Mount) must wait for
// lookups still running inside a handler, while lookups of other threads go on.
TEST_F(FileSystemMountTest, MountChangesWaitForLookupsInsideAHandler)
{
    FileSystem& fs = *GetFileSystem();
    GateHandler gate;
    PrefixHandler other("res:", "Other");
    ASSERT_TRUE(fs.Mount(&gate));

    FileSystemHandler* found = nullptr;
    std::thread lookup([&] { found = fs.GetHandlerForPath("gate:level0"); });
    while (!gate.entered)
        std::this_thread::yield();
    // This lookup also asks the gate, which turns the path down at once. It must finish although
    // the other lookup is still held.
    EXPECT_STREQ(fs.GetHandlerForPath("/plain")->GetName(), "Local");

    std::atomic<int> changes{0};
    std::thread writer([&] {
        EXPECT_TRUE(fs.Mount(&other));
        ++changes;
        EXPECT_TRUE(fs.Unmount(&gate));
        ++changes;
    });
    // Gives the writer time to reach Mount. If it starts late, the count is still 0, so a slow
    // machine cannot make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(changes.load(), 0);

    // Must come before the joins: the lookup spins until the gate opens, and the writer waits for
    // the lookup.
    gate.open = true;
    lookup.join();
    writer.join();
    // The held lookup still gets the gate, because Unmount could not finish before it. Reading
    // found is fine without a lock, since its thread has been joined.
    EXPECT_EQ(found, &gate);
    EXPECT_EQ(changes.load(), 2);
    EXPECT_STREQ(fs.GetHandlerForPath("gate:level0")->GetName(), "Local");
    EXPECT_EQ(fs.GetHandlerForPath("res:icon"), &other);
    EXPECT_TRUE(fs.Unmount(&other));
}
}
}
