/*
 * Runs the local-disk handler of the virtual file system against real files below the fixture's
 * temp folder. A typical test lays out input with Write, drives the handler through a
 * FileSystemEntry, a FileAccessor or its own LocalFileSystemPosix, and then reads the disk back
 * with Contents or ModeOf, so that a true return value alone does not pass. Failures are checked
 * through the bool result and, where a reason is expected, the entry's lastError. Process-wide
 * state such as HOME is changed through ScopedEnvironment, which puts it back when the scope ends.
 * Tests of platform folders and backup flags use the fixture's platform object in place of the
 * disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"
#include "Tests/Runtime/VirtualFileSystem/FileSystemFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
using LocalFileSystemTest = FileSystemFixture;

// Masks off the file type and keeps the permission, set-id and sticky bits, so the result compares
// directly with octal literals such as 0640. The path must exist, because info is filled only by a
// successful stat.
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Sets an environment variable for the scope of a test and restores it afterwards.
class ScopedEnvironment
{
public:
    // A null value removes the variable, which is a different state from setting it to an empty
    // string.
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        // getenv returns a pointer into the environment that the setenv below may invalidate, so
        // the old text is copied into m_Old before anything changes.
        const char* old = std::getenv(name);
        m_HadValue = old != nullptr;
        if (m_HadValue)
            m_Old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_HadValue)
            setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_Old;
    // Tells a variable that was unset from one that was set to an empty string; m_Old is empty in
    // both cases.
    bool m_HadValue = false;
};

// One row of the open-mode table: the file before the open, the mode, and what must follow. When
// opens is false the test stops there, and the last two fields are not read.
struct OpenCase
{
    // Becomes the suffix of the generated test name, so it must be unique and hold only characters
    // that googletest accepts in names.
    const char* name;
    FileOpenMode mode;
    const char* existing;   // null: no file before the open
    bool opens;
    uint64_t positionAfterOpen;
    const char* afterWritingXY;   // null: the write must fail
};

// The fixture is a plain one, so the parameter interface is mixed in to provide GetParam.
class LocalOpenModeTest : public FileSystemFixture, public ::testing::WithParamInterface<OpenCase> {};

// Opens the file, writes two bytes at the position the open left, and compares the whole file. The
// two bytes show where the mode put the position and whether the old text survived.
TEST_P(LocalOpenModeTest, OpensCreatesTruncatesAndPositionsAsTheModeSays)
{
    const OpenCase& c = GetParam();
    std::string path = PathOf("file");
    if (c.existing != nullptr)
        Write("file", c.existing);

    FileAccessor file;
    ASSERT_EQ(file.Open(path.c_str(), c.mode), c.opens);
    if (!c.opens)
    {
        // The accessor owns the entry it opened, so the reason for a failed open is read from
        // there.
        EXPECT_EQ(file.GetEntry().lastError, kFileSystemErrorNotFound);
        return;
    }
    EXPECT_EQ(file.Position(), c.positionAfterOpen);
    uint64_t written = 0;
    EXPECT_EQ(file.Write(2, "XY", &written), c.afterWritingXY != nullptr);
    // The file is closed before its contents are compared, so the check sees the finished file.
    EXPECT_TRUE(file.Close());
    // After a refused write the old text must be intact; a row with neither text expects an empty
    // string.
    EXPECT_EQ(Contents(path), c.afterWritingXY != nullptr ? c.afterWritingXY : (c.existing ? c.existing : ""));
}

// Starting from "hello", read-write overwrites the first two bytes and gives "XYllo", while append
// starts at 5 and gives "helloXY". The row with mode 9 expects the behaviour of reading: the open
// succeeds at position 0 and the write is refused.
INSTANTIATE_TEST_SUITE_P(Modes, LocalOpenModeTest,
    ::testing::Values(
        OpenCase{"ReadMissing", kFileOpenRead, nullptr, false, 0, nullptr},
        OpenCase{"ReadExisting", kFileOpenRead, "hello", true, 0, nullptr},
        OpenCase{"WriteTruncates", kFileOpenWrite, "hello", true, 0, "XY"},
        OpenCase{"WriteCreates", kFileOpenWrite, nullptr, true, 0, "XY"},
        OpenCase{"ReadWriteKeeps", kFileOpenReadWrite, "hello", true, 0, "XYllo"},
        OpenCase{"ReadWriteCreatesEmpty", kFileOpenReadWrite, nullptr, true, 0, "XY"},
        OpenCase{"AppendAfterLastByte", kFileOpenAppend, "hello", true, 5, "helloXY"},
        OpenCase{"AppendCreates", kFileOpenAppend, nullptr, true, 0, "XY"},
        OpenCase{"UnknownModeReads", static_cast<FileOpenMode>(9), "hello", true, 0, nullptr}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Pins the contract that read loops depend on: a short read still returns true, and false comes
// only with zero bytes.
TEST_F(LocalFileSystemTest, ReadStopsWithFalseAndZeroBytesAtTheEnd)
{
    std::string path = Write("file", "abcdef");
    FileAccessor file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileOpenRead));
    EXPECT_EQ(file.Size(), 6u);
    char buffer[8] = {};
    // Starts at a value no read here can produce, so a count left untouched would show.
    uint64_t got = 99;
    // ReadAt also moves the position: 2 + 3 = 5, which leaves one of the six bytes for the next
    // read.
    EXPECT_TRUE(file.ReadAt(2, 3, buffer, &got));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, 3), "cde");
    EXPECT_EQ(file.Position(), 5u);
    EXPECT_TRUE(file.Read(8, buffer, &got));
    EXPECT_EQ(got, 1u);
    EXPECT_FALSE(file.Read(8, buffer, &got));
    EXPECT_EQ(got, 0u);
    // Counted from the end, -2 lands on 6 - 2 = 4; the relative seek then adds 1.
    EXPECT_TRUE(file.Seek(-2, kFileOriginEnd));
    EXPECT_EQ(file.Position(), 4u);
    EXPECT_TRUE(file.Seek(1, kFileOriginCurrent));
    EXPECT_EQ(file.Position(), 5u);
}

// Calls the handler directly with an entry that has no open file, which FileAccessor would
// otherwise stand in front of.
TEST_F(LocalFileSystemTest, OperationsWithoutAnOpenFileFailAndCloseSucceeds)
{
    FileSystemEntry entry(PathOf("never-opened").c_str());
    FileSystemHandler& local = *entry.handler;
    char buffer[4];
    // Preset to 7 so that the zero checked after Read must have been stored by the call.
    uint64_t count = 7;
    EXPECT_FALSE(local.Read(entry, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(local.Write(entry, 4, buffer, &count));
    EXPECT_FALSE(local.Seek(entry, 0, kFileOriginBegin));
    EXPECT_EQ(local.Position(entry), 0u);
    // The refused calls leave lastError clear, so here a caller can learn of the failure only from
    // the return value.
    EXPECT_EQ(entry.lastError, kFileSystemErrorNone);
    EXPECT_TRUE(local.Close(entry));
}

TEST(FileSystemErrorFromErrnoTest, MapsEveryErrnoToItsCode)
{
    // EPERM and EACCES share one code, and errors without a code of their own, such as EIO and
    // ENOSPC, become the general failure.
    const std::pair<int, FileSystemError> cases[] = {
        {0, kFileSystemErrorNone}, {ENOENT, kFileSystemErrorNotFound}, {EEXIST, kFileSystemErrorAlreadyExists},
        {EPERM, kFileSystemErrorAccessDenied}, {EACCES, kFileSystemErrorAccessDenied}, {EXDEV, kFileSystemErrorCrossDevice},
        {EIO, kFileSystemErrorFailed}, {ENOSPC, kFileSystemErrorFailed}};
    for (const auto& [error, code] : cases)
        EXPECT_EQ(FileSystemErrorFromErrno(error), code) << error;
}

TEST_F(LocalFileSystemTest, CreateReportsWhatAlreadyExists)
{
    std::string folder = PathOf("folder");
    FileSystemEntry directory(folder.c_str());
    EXPECT_TRUE(directory.CreateAsDirectory());
    // umask can be read only by setting it, so it is set to 0 and put back at once. The expected
    // mode is 0755 without the masked bits: a mask of 022 leaves 0755, and 077 leaves 0700.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(ModeOf(folder), 0755u & ~mask);
    EXPECT_FALSE(directory.CreateAsDirectory());
    EXPECT_EQ(directory.lastError, kFileSystemErrorAlreadyExists);
    // A directory already holds the name, so creating a file there is refused as well.
    EXPECT_FALSE(directory.CreateAsFile());

    FileSystemEntry file((folder + "/new").c_str());
    EXPECT_TRUE(file.CreateAsFile());
    EXPECT_EQ(Contents(folder + "/new"), "");
    EXPECT_FALSE(file.CreateAsFile());

    // Creation makes one level only. The parent "missing" does not exist, so the error is "not
    // found" and no chain of folders appears.
    FileSystemEntry deep(PathOf("missing/deeper").c_str());
    EXPECT_FALSE(deep.CreateAsDirectory());
    EXPECT_EQ(deep.lastError, kFileSystemErrorNotFound);
}

// Covers the three ways a path becomes absolute: it already starts with a slash, it starts with
// "~" and takes HOME, or it is joined to the current directory.
TEST_F(LocalFileSystemTest, AbsolutePathsFollowHomeAndTheCurrentDirectory)
{
    ScopedEnvironment home("HOME", "/home/player");
    LocalFileSystemPosix local;
    SetCurrentDirectory("/data");
    const std::pair<const char*, const char*> cases[] = {
        {"/etc/x", "/etc/x"}, {"~", "/home/player"}, {"~/saves/a", "/home/player/saves/a"},
        {"level0", "/data/level0"}, {"a/b", "/data/a/b"}};
    for (const auto& [path, expected] : cases)
        EXPECT_STREQ(local.ToAbsolutePath(path).c_str(), expected) << path;
    // The join must not double the separator: "/data/" and "level0" still give "/data/level0".
    SetCurrentDirectory("/data/");
    EXPECT_STREQ(local.ToAbsolutePath("level0").c_str(), "/data/level0");
    SetCurrentDirectory("");
    EXPECT_TRUE(local.IsAbsolutePath("/x"));
    // A "~" path does not count as absolute even though ToAbsolutePath expands it, so callers must
    // convert it first.
    EXPECT_FALSE(local.IsAbsolutePath("~/x"));
}

TEST_F(LocalFileSystemTest, ParentDirectoryAndLastComponent)
{
    LocalFileSystemPosix local;
    // Separators at the end are dropped before the last component is cut, so "/a/b/" gives "/a"
    // rather than "/a/b". Backslashes count as separators and come back as forward slashes.
    const std::pair<const char*, const char*> parents[] = {
        {"/a/b/c", "/a/b"}, {"/a/b/", "/a"}, {"a\\b\\c", "a/b"}, {"a/b\\\\", "a"}};
    for (const auto& [path, expected] : parents)
    {
        core::string parent;
        EXPECT_TRUE(local.GetParentDirectory(path, parent)) << path;
        EXPECT_STREQ(parent.c_str(), expected) << path;
    }
    core::string none;
    // A single component has no parent, and a slash after it does not change that.
    EXPECT_FALSE(local.GetParentDirectory("name", none));
    EXPECT_FALSE(local.GetParentDirectory("name/", none));

    // These rules differ from those for parents. A backslash splits only when the path has no
    // forward slash, so "a/b\\c" yields "b\\c", and a slash at the end yields an empty name.
    const std::pair<const char*, const char*> components[] = {
        {"name", "name"}, {"dir\\file", "file"}, {"a/b\\c", "b\\c"}, {"/a/b/", ""}, {"/a/b", "b"}};
    for (const auto& [path, expected] : components)
        EXPECT_STREQ(local.GetLastPathComponent(path), expected) << path;
}

TEST_F(LocalFileSystemTest, RecursiveDeleteRemovesALinkToADirectoryNotWhatItPointsTo)
{
    // Lies beside the tree, not in it, and is reachable from it only through the link made below.
    std::string outside = Write("outside/keep.txt", "keep");
    Write("tree/a.txt", "a");
    Write("tree/sub/b.txt", "b");
    ASSERT_EQ(symlink(PathOf("outside").c_str(), PathOf("tree/sub/link").c_str()), 0);
    // Points back at its own ancestor, so a delete that followed links would walk in a circle.
    ASSERT_EQ(symlink(PathOf("tree").c_str(), PathOf("tree/sub/loop").c_str()), 0);

    FileSystemEntry tree(PathOf("tree").c_str());
    EXPECT_TRUE(tree.Delete(true));
    EXPECT_FALSE(tree.Exists());
    EXPECT_EQ(Contents(outside), "keep");
}

TEST_F(LocalFileSystemTest, DeleteReportsFailure)
{
    Write("full/a.txt", "a");
    FileSystemEntry full(PathOf("full").c_str());
    // A plain delete must refuse a directory that still has a file in it and leave it in place.
    EXPECT_FALSE(full.Delete(false));
    EXPECT_TRUE(full.Exists());

    FileSystemEntry missing(PathOf("missing").c_str());
    EXPECT_FALSE(missing.Delete(false));
    EXPECT_EQ(missing.lastError, kFileSystemErrorNotFound);
    // A recursive delete that could not remove anything says so.
    EXPECT_FALSE(missing.handler->DeleteRecursive(missing));
}

// Builds a small tree in which each filter flag has something to drop and something to keep, for
// the listing tests that follow.
class LocalEnumerateTest : public FileSystemFixture
{
protected:
    void SetUp() override
    {
        // The base set-up must run first, because Write and PathOf rely on the fixture's folder.
        FileSystemFixture::SetUp();
        // The text lengths matter as well as the names: the size test adds them up, so changing
        // one here changes its expected totals.
        Write("visible.txt", "12345");
        Write(".hidden", "1");
        Write("backup~", "12");
        Write("scratch.TMP", "123");
        Write("CVS/entries", "1234567");
        Write("build.tmp/out", "1");
        Write(".cache/blob", "1");
        Write("sub/inner.txt", "1234");
        // A link to a directory, used to show that listings report it but do not enter it.
        symlink(PathOf("sub").c_str(), PathOf("link").c_str());
    }

    // Lists the temp folder and returns names relative to it. A set is used because the order in
    // which a file system returns directory entries is not fixed.
    std::set<std::string> List(uint32_t flags, bool recursive = false)
    {
        FileEntryInfoList list;
        FileSystemEntry root(temp.Path().c_str());
        EXPECT_TRUE(root.handler->Enumerate(root, list, recursive, nullptr, flags));
        std::set<std::string> names;
        // Listed paths begin with the root and a slash, so skipping size() + 1 characters turns
        // "<root>/sub/inner.txt" into "sub/inner.txt".
        for (size_t i = 0; i < list.size(); ++i)
            names.insert(list[i].path + temp.Path().string().size() + 1);
        return names;
    }
};

TEST_F(LocalEnumerateTest, FiltersSkipWhatTheirFlagsName)
{
    using Names = std::set<std::string>;
    const Names all = {"visible.txt", ".hidden", "backup~", "scratch.TMP", "CVS", "build.tmp", ".cache", "sub", "link"};
    // Each row is what remains after one flag. 2 drops the dot file and 4 the dot directory. 8
    // drops the visible files and 16 the visible directories, the link among them. 0x20 drops dot
    // names, "backup~" and CVS. 0x40 drops scratch.TMP but keeps build.tmp, which is a directory.
    const std::pair<uint32_t, Names> cases[] = {
        {0, all},
        {2, {"visible.txt", "backup~", "scratch.TMP", "CVS", "build.tmp", ".cache", "sub", "link"}},
        {4, {"visible.txt", ".hidden", "backup~", "scratch.TMP", "CVS", "build.tmp", "sub", "link"}},
        {8, {".hidden", "CVS", "build.tmp", ".cache", "sub", "link"}},
        {16, {"visible.txt", ".hidden", "backup~", "scratch.TMP", ".cache"}},
        {0x20, {"visible.txt", "scratch.TMP", "build.tmp", "sub", "link"}},
        {0x40, {"visible.txt", ".hidden", "backup~", "CVS", "build.tmp", ".cache", "sub", "link"}},
    };
    for (const auto& [flags, expected] : cases)
        EXPECT_EQ(List(flags), expected) << "flags " << flags;
}

TEST_F(LocalEnumerateTest, RecursiveListingDescendsIntoDirectoriesButNotIntoLinks)
{
    // This link leads back to the listed root, so a listing that followed it would not end.
    ASSERT_EQ(symlink(temp.Path().c_str(), PathOf("sub/up").c_str()), 0);
    // The presence of "build.tmp/out" shows that the temporary-file filter neither hides nor
    // blocks a directory with such a name.
    std::set<std::string> names = List(0x20 | 0x40, true);
    EXPECT_EQ(names, (std::set<std::string>{"visible.txt", "build.tmp", "build.tmp/out", "sub", "sub/inner.txt", "sub/up", "link"}));

    FileEntryInfoList list;
    FileSystemEntry root(temp.Path().c_str());
    // Without 0x40 this listing also contains scratch.TMP, which the checks below expect to be
    // neither link nor directory.
    ASSERT_TRUE(root.handler->Enumerate(root, list, true, nullptr, 0x20));
    for (size_t i = 0; i < list.size(); ++i)
    {
        std::string name = list[i].path + temp.Path().string().size() + 1;
        bool link = name == "link" || name == "sub/up";
        EXPECT_EQ(list[i].isSymLink, link ? 1 : 0) << name;
        // A link to a directory carries both marks, so code that descends on isDirectory alone
        // would follow it. The conditional binds last, so the whole chain of || is its condition.
        EXPECT_EQ(list[i].isDirectory, name == "sub" || name == "build.tmp" || link ? 1 : 0) << name;
        EXPECT_NE(list[i].lastModified, 0u) << name;
    }
}

TEST_F(LocalEnumerateTest, TotalSizeAddsFileSizesAndListsNothing)
{
    FileEntryInfoList list;
    FileSystemEntry root(temp.Path().c_str());
    uint64_t total = 0;
    // Enumerate takes the address of a pointer, so a caller can pass a place for the sum, a
    // pointer that is null, or no pointer at all. This test covers the three forms.
    uint64_t* totalPointer = &total;
    ASSERT_TRUE(root.handler->Enumerate(root, list, false, &totalPointer, 0x80));
    EXPECT_TRUE(list.empty());
    // The four files at the top level add up to 11; directories and the link contribute nothing.
    EXPECT_EQ(total, 5u + 1u + 2u + 3u);

    // Cleared so that the second sum cannot contain the first.
    total = 0;
    // The recursive sum is 13. The seven bytes in CVS/entries are left out because a filtered
    // directory is not entered either.
    ASSERT_TRUE(root.handler->Enumerate(root, list, true, &totalPointer, 0x80 | 0x20));
    // visible.txt, scratch.TMP, build.tmp/out, sub/inner.txt; the link is not followed.
    EXPECT_EQ(total, 5u + 3u + 1u + 4u);
    // With nowhere to store the sum, the call still succeeds.
    uint64_t* nothing = nullptr;
    EXPECT_TRUE(root.handler->Enumerate(root, list, true, &nothing, 0x80));
    EXPECT_TRUE(root.handler->Enumerate(root, list, true, nullptr, 0x80));
}

TEST_F(LocalEnumerateTest, ListingAMissingDirectoryFails)
{
    FileEntryInfoList list;
    // The failure lets a caller tell a missing directory from an empty one.
    EXPECT_FALSE(GetFileSystem()->Enumerate(PathOf("missing").c_str(), list, false, 0));
}

TEST_F(LocalEnumerateTest, ListingRecordsLieInBlocksThatNeverMove)
{
    FileEntryInfoList list;
    // The address is kept while a hundred more records are appended. Code that holds a record
    // pointer during a listing relies on it staying valid.
    FileEntryInfo* first = list.Append();
    std::strcpy(first->path, "first");
    for (int i = 0; i < 100; ++i)
        list.Append();
    EXPECT_EQ(list.size(), 101u);
    EXPECT_EQ(&list[0], first);
    EXPECT_STREQ(list[0].path, "first");
    // Append hands out a record with its flag already clear, though nothing here wrote to it.
    EXPECT_EQ(list[100].isDirectory, 0);
}

TEST_F(LocalFileSystemTest, ListingRefusesAPathLongerThanARecordHolds)
{
    // Deep enough that the full paths pass the 1,039 characters a record can hold.
    std::string relative;
    // Each round adds a component of 200 letters and a slash, which stays below the usual limit of
    // 255 bytes for one name while the whole path grows past the record size.
    while (temp.Path().string().size() + relative.size() < kFileSystemEntryPathSize + 10)
        relative += std::string(200, 'd') + "/";
    Write(relative + "file", "x");
    FileEntryInfoList list;
    FileSystemEntry root(temp.Path().c_str());
    LogCapture log;
    // One path that does not fit fails the whole listing, so a cut-off name is not passed on as a
    // real one.
    EXPECT_FALSE(root.handler->Enumerate(root, list, true, nullptr, 0));
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    // Records added before the refusal may remain in the list, so they are checked to fit with
    // their terminator.
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_LT(std::strlen(list[i].path), kFileSystemEntryPathSize - 1);
}

TEST_F(LocalFileSystemTest, CopyMovesEveryByteInChunksAndKeepsPermissions)
{
    std::string data;
    // The alphabet repeats every 26 bytes, so a lost or misplaced chunk shows up as shifted
    // letters unless the shift is a multiple of 26.
    for (int i = 0; i < 200000; ++i)
        data += static_cast<char>('a' + i % 26);
    std::string source = Write("source", data);
    // An unusual mode, so the check on the copy cannot pass just because new files get it by
    // default.
    chmod(source.c_str(), 0640);
    FileSystemEntry from(source.c_str());
    FileSystemEntry to(PathOf("copy").c_str());
    ASSERT_TRUE(from.handler->Copy(from, to));
    EXPECT_EQ(Contents(PathOf("copy")), data);
    EXPECT_EQ(ModeOf(PathOf("copy")), 0640u);
}

TEST_F(LocalFileSystemTest, CopyOfAnEmptyFileKeepsItsPermissions)
{
    std::string source = Write("empty", "");
    // With no bytes to move, the copy must still reach the step that sets the permissions.
    chmod(source.c_str(), 0604);
    // The old text shows that the target is emptied even though nothing is written to it.
    Write("target", "old contents");
    FileSystemEntry from(source.c_str());
    FileSystemEntry to(PathOf("target").c_str());
    ASSERT_TRUE(from.handler->Copy(from, to));
    EXPECT_EQ(Contents(PathOf("target")), "");
    EXPECT_EQ(ModeOf(PathOf("target")), 0604u);
}

TEST_F(LocalFileSystemTest, CopyFailsForAMissingSourceAndOntoItself)
{
    FileSystemEntry missing(PathOf("missing").c_str());
    FileSystemEntry to(PathOf("target").c_str());
    EXPECT_FALSE(missing.handler->Copy(missing, to));
    EXPECT_EQ(missing.lastError, kFileSystemErrorNotFound);
    // The source has to be checked before the destination is created, or a failed copy would leave
    // an empty file behind.
    EXPECT_FALSE(to.Exists());

    // Opening the destination would truncate the source.
    std::string source = Write("source", "precious");
    FileSystemEntry from(source.c_str());
    // Spells the same file as "./source", so comparing the two path strings would not reveal that
    // they match.
    FileSystemEntry same((PathOf(".") + "/source").c_str());
    EXPECT_FALSE(from.handler->Copy(from, same));
    EXPECT_EQ(Contents(source), "precious");
}

TEST_F(LocalFileSystemTest, MoveRenamesAndReportsAMissingSource)
{
    std::string source = Write("a", "moved");
    FileSystemEntry from(source.c_str());
    FileSystemEntry to(PathOf("b").c_str());
    ASSERT_TRUE(from.handler->Move(from, to));
    EXPECT_EQ(Contents(PathOf("b")), "moved");
    EXPECT_FALSE(from.Exists());
    // The first move emptied the source path, so repeating it is the missing-source case.
    EXPECT_FALSE(from.handler->Move(from, to));
    EXPECT_EQ(from.lastError, kFileSystemErrorNotFound);
}

// Follows one lock from taking to release, seen from the holder, from a second entry for the same
// file and from the folder around it.
TEST_F(LocalFileSystemTest, LockIsExclusiveAcrossOpenFilesAndNeverWaits)
{
    std::string path = Write("locked", "data");
    FileSystemEntry holder(path.c_str());
    ASSERT_TRUE(holder.Lock(kFileLockExclusive));
    // The entry keeps the open file in handle for as long as it holds the lock; zero means that it
    // holds nothing.
    EXPECT_NE(holder.handle, 0u);

    FileSystemEntry other(path.c_str());
    // Both entries live in one process, so the lock has to conflict between separate opens and not
    // only between processes.
    EXPECT_FALSE(other.Lock(kFileLockExclusive));
    EXPECT_EQ(other.handle, 0u);
    EXPECT_FALSE(other.Lock(kFileLockShared));
    EXPECT_TRUE(other.IsLocked());

    // The folder holds a locked file; the link back up the tree is not followed.
    ASSERT_EQ(symlink(temp.Path().c_str(), PathOf("up").c_str()), 0);
    // For a directory, IsLocked looks through the contents and reports a lock found on a file
    // inside.
    FileSystemEntry folder(temp.Path().c_str());
    EXPECT_TRUE(folder.IsLocked());

    // Unlocking also gives up the open file, which is why handle returns to zero.
    EXPECT_TRUE(holder.Lock(kFileLockUnlock));
    EXPECT_EQ(holder.handle, 0u);
    EXPECT_FALSE(other.IsLocked());
    EXPECT_FALSE(folder.IsLocked());
    // With no lock held there is nothing to release, and the call says so.
    EXPECT_FALSE(holder.Lock(kFileLockUnlock));
}

TEST_F(LocalFileSystemTest, SharedLocksCoexistAndBlockAnExclusiveOne)
{
    std::string path = Write("shared", "data");
    FileSystemEntry first(path.c_str());
    FileSystemEntry second(path.c_str());
    FileSystemEntry writer(path.c_str());
    ASSERT_TRUE(first.Lock(kFileLockShared));
    ASSERT_TRUE(second.Lock(kFileLockShared));
    EXPECT_FALSE(writer.Lock(kFileLockExclusive));
    // Both shared holders must let go before the writer can succeed; one remaining lock would be
    // enough to refuse it.
    EXPECT_TRUE(first.Lock(kFileLockUnlock));
    EXPECT_TRUE(second.Lock(kFileLockUnlock));
    EXPECT_TRUE(writer.Lock(kFileLockExclusive));
    EXPECT_TRUE(writer.Lock(kFileLockUnlock));
}

TEST_F(LocalFileSystemTest, LockHandsTheOpenFileToTheAccessor)
{
    std::string path = Write("locked", "data");
    {
        FileSystemEntry entry(path.c_str());
        FileAccessor file;
        // Passing an accessor hands over the open file together with its lock. The entry ends with
        // handle 0, and from then on the lock lasts as long as the accessor keeps the file open.
        ASSERT_TRUE(entry.Lock(kFileLockExclusive, &file));
        EXPECT_EQ(entry.handle, 0u);
        EXPECT_TRUE(file.IsOpen());
        char buffer[4];
        uint64_t got = 0;
        EXPECT_TRUE(file.Read(4, buffer, &got));
        EXPECT_EQ(got, 4u);
        EXPECT_TRUE(FileSystemEntry(path.c_str()).IsLocked());
    }
    // Destroying the accessor closed the file and so released the lock.
    EXPECT_FALSE(FileSystemEntry(path.c_str()).IsLocked());
}

TEST_F(LocalFileSystemTest, LockingAFileThatCannotBeOpenedFails)
{
    // The parent folder is missing, so the file can be neither opened nor created, and the entry
    // must not keep a handle.
    FileSystemEntry entry(PathOf("missing/file").c_str());
    EXPECT_FALSE(entry.Lock(kFileLockExclusive));
    EXPECT_EQ(entry.handle, 0u);
    EXPECT_EQ(entry.lastError, kFileSystemErrorNotFound);
    EXPECT_FALSE(entry.IsLocked());
}

// The two calls are not inverses. From 0666, read-only clears 0222 and gives 0444; writable adds
// only 0200 and gives 0644, so group and others do not get their write bits back.
TEST_F(LocalFileSystemTest, ReadOnlyClearsEveryWriteBitAndWritableSetsTheOwnerBit)
{
    std::string path = Write("file", "x");
    chmod(path.c_str(), 0666);
    FileSystemEntry entry(path.c_str());
    FileSystemHandler& local = *entry.handler;
    EXPECT_FALSE(local.IsReadOnly(entry));
    ASSERT_TRUE(local.SetReadOnly(entry, true));
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_TRUE(local.IsReadOnly(entry));
    ASSERT_TRUE(local.SetReadOnly(entry, false));
    EXPECT_EQ(ModeOf(path), 0644u);
}

TEST_F(LocalFileSystemTest, QueriesAboutOneFile)
{
    std::string path = Write("file", "12345");
    FileSystemEntry entry(path.c_str());
    FileSystemHandler& local = *entry.handler;
    // Sets access and modification time to a known whole second, so the converted value can be
    // checked exactly.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // Seconds become units of 100 nanoseconds before the offset is added: 10000000000000000 +
    // 621355968000000000 = 631355968000000000.
    EXPECT_EQ(local.GetLastModified(entry), 1000000000ull * 10000000ull + 621355968000000000ull);
    ASSERT_TRUE(local.Touch(entry));
    EXPECT_GT(local.GetLastModified(entry), 1000000000ull * 10000000ull + 621355968000000000ull);

    EXPECT_EQ(entry.Size(), 5u);
    // Cuts the file from five bytes to two, the size that GetPhysicalLocation must report below.
    ASSERT_TRUE(local.SetLength(entry, 2));
    EXPECT_EQ(Contents(path), "12");

    core::string where;
    // The offset starts at 9 so that the expected 0 has to come from the call.
    uint64_t offset = 9, size = 0;
    ASSERT_TRUE(entry.GetPhysicalLocation(where, offset, size));
    EXPECT_STREQ(where.c_str(), path.c_str());
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(size, 2u);
    EXPECT_TRUE(local.IsDirectlyReadable(entry, 0));
    EXPECT_FALSE(local.IsDirectlyReadable(entry, 1));
    EXPECT_FALSE(local.IsSymLink(entry));
    EXPECT_FALSE(local.IsFileFlagged(entry));

    // Preset to the wrong answer, so Exists must write the flag for a plain file too.
    bool isDirectory = true;
    EXPECT_TRUE(entry.Exists(isDirectory));
    EXPECT_FALSE(isDirectory);
    FileSystemEntry folder(temp.Path().c_str());
    EXPECT_TRUE(folder.Exists(isDirectory));
    EXPECT_TRUE(isDirectory);

    FileSystemEntry missing(PathOf("missing").c_str());
    EXPECT_FALSE(missing.GetPhysicalLocation(where, offset, size));
    // A missing file gives zeros here. Zero is also the size of an empty file, so callers that
    // care must ask Exists.
    EXPECT_EQ(local.GetLastModified(missing), 0u);
    EXPECT_EQ(missing.Size(), 0u);
    EXPECT_FALSE(local.IsDirectlyReadable(missing, 0));
}

TEST_F(LocalFileSystemTest, ResolveRealPathFollowsLinksAndDots)
{
    std::string target = Write("real/file", "x");
    ASSERT_EQ(symlink(PathOf("real").c_str(), PathOf("alias").c_str()), 0);
    FileSystemEntry link(PathOf("alias/../alias/file").c_str());
    FileSystemEntry resolved;
    ASSERT_TRUE(link.handler->ResolveRealPath(link, resolved));
    // The expected path goes through realpath as well, because the temp folder may itself lie
    // behind a link.
    char expected[PATH_MAX];
    ASSERT_NE(realpath(target.c_str(), expected), nullptr);
    EXPECT_STREQ(resolved.Path(), expected);
    // The entry was default-constructed, so resolving must bind a handler to it as well as fill in
    // the path.
    EXPECT_NE(resolved.handler, nullptr);
}

TEST_F(LocalFileSystemTest, ReservedOperationIsUnsupported)
{
    FileSystemEntry entry(PathOf("x").c_str());
    EXPECT_FALSE(entry.handler->ReservedOperation(entry));
    EXPECT_EQ(entry.lastError, kFileSystemErrorNotSupported);
    EXPECT_FALSE(entry.handler->ReservedQueryA(entry, 1));
    FileSystemReservedRecord record = entry.handler->ReservedQueryB(entry);
    EXPECT_EQ(record.first, 0u);
    EXPECT_EQ(record.second, 0u);
}

TEST_F(LocalFileSystemTest, UserConfigFolderIsCreatedOnceWithItsMessage)
{
    // HOME points into the temp folder, so the real user's configuration is not touched and the
    // folder does not exist yet.
    ScopedEnvironment home("HOME", temp.Path().c_str());
    LocalFileSystemPosix local;
    std::string expected = PathOf(".config/orvan3d");
    {
        LogCapture log;
        EXPECT_STREQ(local.GetUserConfigFolder().c_str(), expected.c_str());
        EXPECT_EQ(log.ConsoleText(), "Creating user config folder: " + expected + "\n");
    }
    // Only the owner gets access to the new folder.
    EXPECT_EQ(ModeOf(expected), 0700u);
    {
        // A second call finds the folder in place, so it must return the same path without
        // repeating the message.
        LogCapture log;
        EXPECT_STREQ(local.GetUserConfigFolder().c_str(), expected.c_str());
        EXPECT_EQ(log.ConsoleText(), "");
    }
    EXPECT_STREQ(local.GetLibraryPath().c_str(), expected.c_str());
    EXPECT_STREQ(local.GetCachesPath().c_str(), (expected + "/Caches").c_str());
    // Asking for the caches path is enough to create that folder.
    EXPECT_TRUE(FileSystemEntry((expected + "/Caches").c_str()).IsDirectory());
}

TEST_F(LocalFileSystemTest, UserConfigFolderIsEmptyWithoutHome)
{
    // The loop covers an unset HOME and an empty one. The cast gives both elements the type const
    // char*, without which the braced list has no common type.
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        ScopedEnvironment home("HOME", value);
        LocalFileSystemPosix local;
        LogCapture log;
        EXPECT_STREQ(local.GetUserConfigFolder().c_str(), "");
        EXPECT_EQ(log.ConsoleText(), "");
    }
}

TEST_F(LocalFileSystemTest, PosixApplicationFoldersAreEmptyBased)
{
    LocalFileSystemPosix local;
    EXPECT_STREQ(local.GetApplicationContentsPath().c_str(), "");
    EXPECT_STREQ(local.GetApplicationPath().c_str(), "");
    // An empty base is joined without a separator, giving "Data" and not "/Data", which would name
    // a folder at the root.
    EXPECT_STREQ(local.GetDataPath().c_str(), "Data");
    EXPECT_STREQ(local.GetManagedPath().c_str(), "Data/Managed");
    EXPECT_STREQ(local.GetName(), "Local");
    EXPECT_STREQ(local.GetNativePath("a/b").c_str(), "a/b");
    EXPECT_TRUE(local.CanResolveRelativePath("a"));
}

TEST_F(LocalFileSystemTest, PlatformFoldersAreAskedOnceAndKept)
{
    LocalFileSystemHandler& local = GetFileSystem()->GetLocalHandler();
    EXPECT_STREQ(local.GetApplicationContentsPath().c_str(), "/app/Game.app");
    EXPECT_STREQ(local.GetApplicationPath().c_str(), "/app/Game.app");
    EXPECT_STREQ(local.GetDataPath().c_str(), "/app/Game.app/Data");
    EXPECT_STREQ(local.GetManagedPath().c_str(), "/app/Game.app/Data/Managed");
    EXPECT_STREQ(local.GetCachesPath().c_str(), "/user/Caches");
    EXPECT_STREQ(local.GetLibraryPath().c_str(), "/user/Library");
    // Changes the platform's answer after the first query; the getter must go on returning the
    // path it kept.
    platform.bundlePath = "/elsewhere";
    EXPECT_STREQ(local.GetApplicationPath().c_str(), "/app/Game.app");
    // Seven getter calls have been made above, yet the count stands at 3, so the getters built on
    // the bundle path share one answer.
    EXPECT_EQ(platform.folderQueries, 3);
    EXPECT_STREQ(GetFileSystem()->GetApplicationPath().c_str(), "/app/Game.app");
}

TEST_F(LocalFileSystemTest, AvailableDiskSpace)
{
    LocalFileSystemPosix local;
    uint64_t bytes = 0;
    EXPECT_TRUE(local.GetAvailableDiskSpace(temp.Path().c_str(), bytes));
    EXPECT_GT(bytes, 0u);
    // Capturing starts after the successful query, so the text compared is that of the failing
    // one.
    LogCapture log;
    EXPECT_FALSE(local.GetAvailableDiskSpace("/no/such/folder", bytes));
    EXPECT_EQ(log.ConsoleText(), "statvfs failed with errno=2; path was /no/such/folder\n");
}

// One call to SetFileFlags and the request to the platform that it must cause.
struct BackupFlagCase
{
    uint32_t mask;
    uint32_t value;
    int requests;   // 0 none, 1 exclude, -1 include again
};

TEST_F(LocalFileSystemTest, BackupFlagsReachThePlatform)
{
    // Bits 1 and 8 concern backups. A mask with either and a value with either asks for exclusion,
    // even when they differ, as in {1, 8}. With neither in the value, the file is included again
    // only if the mask holds 8, so {8, 0} sends a request and {1, 0} sends none.
    const BackupFlagCase cases[] = {
        {1, 1, 1}, {8, 8, 1}, {1, 8, 1}, {9, 0, -1}, {8, 0, -1}, {1, 0, 0}, {4, 4, 0}, {0, 1, 0}, {2, 2, 0}};
    std::string path = Write("save", "x");
    for (const BackupFlagCase& c : cases)
    {
        // Emptied for each row so that the size checked below counts this row's requests only.
        platform.backupRequests.clear();
        FileSystemEntry entry(path.c_str());
        EXPECT_TRUE(entry.SetFileFlags(c.mask, c.value)) << c.mask << " " << c.value;
        if (c.requests == 0)
        {
            EXPECT_TRUE(platform.backupRequests.empty()) << c.mask << " " << c.value;
            continue;
        }
        ASSERT_EQ(platform.backupRequests.size(), 1u) << c.mask << " " << c.value;
        EXPECT_EQ(platform.backupRequests[0].path, path);
        EXPECT_EQ(platform.backupRequests[0].exclude, c.requests == 1) << c.mask << " " << c.value;
    }
    // A refusal by the platform reaches the caller only when a request is made: bit 1 now fails,
    // while bit 4 sends nothing and still succeeds.
    platform.backupResult = false;
    FileSystemEntry entry(path.c_str());
    EXPECT_FALSE(entry.SetFileFlags(1, 1));
    EXPECT_TRUE(entry.SetFileFlags(4, 4));
}
}
}
