/*
 * Exercises the in-memory file system through paths that start with "mem:". The fixture mounts it
 * for each test, and the static helpers then write, read and list through the same FileAccessor
 * and file system calls as other code. The tests cover folded names, locking by open mode, copies
 * that share their bytes, and the conditions under which delete and move refuse to act. Listings
 * are compared in order, so they also pin the sorting of entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Tests/Runtime/VirtualFileSystem/FileSystemFixture.h"

namespace orvan::test
{
namespace
{
class MemoryFileSystemTest : public FileSystemFixture
{
protected:
    // Mounting has to follow the base set-up, and TearDown unmounts before the base cleans up, so
    // the handler is mounted only while the fixture is ready.
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        memory = &GetFileSystem()->GetMemoryFileSystem();
        GetFileSystem()->Mount(memory);
    }
    void TearDown() override
    {
        GetFileSystem()->Unmount(memory);
        FileSystemFixture::TearDown();
    }

    // Returns true only if the open succeeded and the full length was written. The accessor is
    // destroyed on return, so the file is closed before the caller's next step.
    static bool WriteFile(const char* path, const std::string& text, FileOpenMode mode = kFileOpenWrite)
    {
        FileAccessor file;
        uint64_t written = 0;
        return file.Open(path, mode) && file.Write(text.size(), text.data(), &written) && written == text.size();
    }
    // Returns a marker text on failure, so a failed comparison shows which step went wrong. An
    // empty file skips Read, because a read that gets no bytes may return false.
    static std::string ReadFile(const char* path)
    {
        FileAccessor file;
        if (!file.Open(path, kFileOpenRead))
            return "<not opened>";
        std::string text(static_cast<size_t>(file.Size()), '\0');
        uint64_t read = 0;
        if (!text.empty() && !file.Read(text.size(), text.data(), &read))
            return "<not read>";
        return text;
    }
    // Marks directories with a slash at the end and keeps the order of the listing. A failed call
    // gives "<failed>", which cannot be confused with an empty directory.
    static std::vector<std::string> List(const char* path, bool recursive, uint32_t flags = 0)
    {
        FileEntryInfoList list;
        std::vector<std::string> paths;
        if (!GetFileSystem()->Enumerate(path, list, recursive, flags))
            return {"<failed>"};
        for (size_t i = 0; i < list.size(); ++i)
            paths.push_back(std::string(list[i].path) + (list[i].isDirectory ? "/" : ""));
        return paths;
    }
    static bool Exists(const char* path) { return FileSystemEntry(path).Exists(); }

    // Belongs to the file system object, so the fixture mounts and unmounts it but does not delete
    // it.
    MemoryFileSystem* memory = nullptr;
};

TEST_F(MemoryFileSystemTest, RootIsStoredWithoutItsSlashAndKeysFoldCase)
{
    EXPECT_STREQ(memory->GetRoot().c_str(), "mem:");
    struct Case
    {
        const char* path;
        const char* key;
    } cases[] = {
        {"mem:/", ""},
        {"mem:", ""},
        {"mem:/Dir/File.TXT", "dir/file.txt"},
        {"mem:///a/", "a"},
        {"prefix/mem:/a/b", "a/b"},
        {"No/Root/", "no/root"},
    };
    // The key loses everything up to and including the root, then the slashes at both ends, and is
    // lower-cased. "prefix/mem:/a/b" becomes "a/b", and a path without the root is only trimmed
    // and folded.
    for (const Case& c : cases)
        EXPECT_STREQ(memory->NormalizePath(c.path).c_str(), c.key) << c.path;
}

// Lookups ignore case, but the spelling of the first write is what a listing shows. Writing the
// file does not add an entry for its folder: the recursive listing holds the file alone.
TEST_F(MemoryFileSystemTest, FilesWriteAndReadBackUnderAnyLetterCase)
{
    ASSERT_TRUE(WriteFile("mem:/Saves/Slot1.dat", "progress"));
    EXPECT_EQ(ReadFile("mem:/saves/slot1.DAT"), "progress");
    EXPECT_STREQ(FileSystemEntry("mem:/x").handler->GetName(), "Memory");
    EXPECT_EQ(FileSystemEntry("mem:/SAVES/slot1.dat").Size(), 8u);

    // Listing with the root shows the root and the path as first written; without it, the path alone.
    EXPECT_EQ(List("mem:/", true), (std::vector<std::string>{"mem:/Saves/Slot1.dat"}));

    // Appending keeps the bytes; writing truncates them.
    ASSERT_TRUE(WriteFile("mem:/saves/slot1.dat", "+more", kFileOpenAppend));
    EXPECT_EQ(ReadFile("mem:/saves/slot1.dat"), "progress+more");
    ASSERT_TRUE(WriteFile("mem:/saves/slot1.dat", "new"));
    // The new text is shorter than the 13 bytes it replaces, so leftover bytes would show.
    EXPECT_EQ(ReadFile("mem:/saves/slot1.dat"), "new");
}

TEST_F(MemoryFileSystemTest, ReadersAndWritersFollowTheEntryState)
{
    ASSERT_TRUE(WriteFile("mem:/f", "abc"));
    {
        FileAccessor reader;
        ASSERT_TRUE(reader.Open("mem:/f", kFileOpenRead));
        FileAccessor writer;
        // An open reader does not keep a writer out, but once the writer is there further opens
        // fail, for reading as well as writing.
        EXPECT_TRUE(writer.Open("mem:/f", kFileOpenReadWrite));
        FileSystemEntry entry("mem:/f");
        EXPECT_TRUE(entry.IsLocked());
        FileAccessor second;
        EXPECT_FALSE(second.Open("mem:/f", kFileOpenRead));
        EXPECT_FALSE(second.Open("mem:/f", kFileOpenWrite));
    }
    EXPECT_FALSE(FileSystemEntry("mem:/f").IsLocked());
    // Opening for read-write without writing leaves the bytes as they were.
    EXPECT_EQ(ReadFile("mem:/f"), "abc");

    FileAccessor missing;
    EXPECT_FALSE(missing.Open("mem:/absent", kFileOpenRead));
    // Unlike the local handler, a missing file leaves no error code here, so callers must go by
    // the return value.
    EXPECT_EQ(missing.GetEntry().lastError, 0u);
    FileAccessor badMode;
    EXPECT_FALSE(badMode.Open("mem:/f", static_cast<FileOpenMode>(4)));

    // A file opened for writing or appending cannot read.
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/f", kFileOpenAppend));
    char byte = 0;
    uint64_t read = 0;
    // The file holds bytes at offset 0, so the refusal comes from the mode and not from the end of
    // the file.
    EXPECT_FALSE(writer.ReadAt(0, 1, &byte, &read));
}

TEST_F(MemoryFileSystemTest, CopySharesBytesUntilTheCopyIsWritten)
{
    ASSERT_TRUE(WriteFile("mem:/source", "original"));
    FileSystemEntry source("mem:/source");
    FileSystemEntry copy("mem:/copy");
    ASSERT_TRUE(memory->Copy(source, copy));
    EXPECT_EQ(ReadFile("mem:/copy"), "original");

    // Writing truncates, so the copy must first get a store of its own or the source would lose
    // its text too.
    ASSERT_TRUE(WriteFile("mem:/copy", "changed"));
    EXPECT_EQ(ReadFile("mem:/copy"), "changed");
    EXPECT_EQ(ReadFile("mem:/source"), "original");

    // A file whose store another entry still shares closes like any other.
    ASSERT_TRUE(memory->Copy(source, copy));
    // The same separation from the other side: now the source is written while the copy still
    // shares its store.
    ASSERT_TRUE(WriteFile("mem:/source", "rewritten"));
    EXPECT_FALSE(FileSystemEntry("mem:/source").IsLocked());
    EXPECT_EQ(ReadFile("mem:/source"), "rewritten");
    // Can succeed only if the previous close released the entry, because a file left marked as
    // being written refuses to open.
    ASSERT_TRUE(WriteFile("mem:/source", "again"));

    FileSystemEntry directory("mem:/dir");
    ASSERT_TRUE(directory.CreateAsDirectory());
    EXPECT_FALSE(memory->Copy(directory, copy));
    FileSystemEntry absent("mem:/absent");
    EXPECT_FALSE(memory->Copy(absent, copy));
}

TEST_F(MemoryFileSystemTest, CreateRefusesWhatExists)
{
    FileSystemEntry file("mem:/file");
    EXPECT_TRUE(file.CreateAsFile());
    EXPECT_FALSE(file.CreateAsFile());
    // Files and directories share one set of names, so the file blocks a directory as well.
    EXPECT_FALSE(file.CreateAsDirectory());
    EXPECT_EQ(file.lastError, kFileSystemErrorAlreadyExists);
    EXPECT_FALSE(file.IsDirectory());

    FileSystemEntry directory("mem:/Dir");
    EXPECT_TRUE(directory.CreateAsDirectory());
    EXPECT_EQ(directory.lastError, 0u);
    EXPECT_TRUE(FileSystemEntry("mem:/dir").IsDirectory());

    // The first argument selects the bits to change and the second gives their new value: (4, 4)
    // sets the flag and (4, 0) clears it.
    EXPECT_TRUE(file.SetFileFlags(4, 4));
    EXPECT_TRUE(memory->IsFileFlagged(file));
    EXPECT_TRUE(file.SetFileFlags(4, 0));
    EXPECT_FALSE(memory->IsFileFlagged(file));
    FileSystemEntry absent("mem:/absent");
    EXPECT_FALSE(absent.SetFileFlags(4, 4));

    core::string parent;
    EXPECT_TRUE(memory->GetParentDirectory("mem:/Dir/child", parent));
    EXPECT_STREQ(parent.c_str(), "mem:/Dir");
    // The parent must exist as a directory entry, whereas the local handler only cuts the string.
    EXPECT_FALSE(memory->GetParentDirectory("mem:/missing/child", parent));
    EXPECT_STREQ(memory->GetLastPathComponent("mem:/Dir/child"), "child");
    EXPECT_STREQ(memory->GetLastPathComponent("a\\b"), "b");
}

// One delete and the entries that must remain, written without the root and in listing order, with
// a slash after directories.
struct DeleteCase
{
    const char* target;
    bool recursive;
    bool result;
    std::vector<std::string> left;
};

TEST_F(MemoryFileSystemTest, DeleteChecksEverythingBeforeRemovingAnything)
{
    // Deleting "dir" recursively must spare "dirx", which only shares its first letters. The root
    // cannot be deleted, and a refused delete leaves the tree whole.
    const DeleteCase cases[] = {
        {"mem:/dir", false, false, {"dir/", "dir/a", "dir/sub/", "dir/sub/b", "dirx", "empty/"}},
        {"mem:/dir", true, true, {"dirx", "empty/"}},
        {"mem:/empty", false, true, {"dir/", "dir/a", "dir/sub/", "dir/sub/b", "dirx"}},
        {"mem:/dir/a", false, true, {"dir/", "dir/sub/", "dir/sub/b", "dirx", "empty/"}},
        {"mem:/", true, false, {"dir/", "dir/a", "dir/sub/", "dir/sub/b", "dirx", "empty/"}},
        {"mem:/absent", true, false, {"dir/", "dir/a", "dir/sub/", "dir/sub/b", "dirx", "empty/"}},
    };
    for (const DeleteCase& c : cases)
    {
        SCOPED_TRACE(c.target);
        // The tree is rebuilt for each row. Results are ignored here and in the clean-up below,
        // since what a row leaves behind differs.
        for (const char* directory : {"mem:/dir", "mem:/dir/sub", "mem:/empty"})
            FileSystemEntry(directory).CreateAsDirectory();
        for (const char* file : {"mem:/dir/a", "mem:/dir/sub/b", "mem:/dirx"})
            ASSERT_TRUE(WriteFile(file, "x"));
        EXPECT_EQ(FileSystemEntry(c.target).Delete(c.recursive), c.result);
        std::vector<std::string> left;
        for (const std::string& path : c.left)
            left.push_back("mem:/" + path);
        EXPECT_EQ(List("mem:", true), left);
        FileSystemEntry("mem:/dir").Delete(true);
        FileSystemEntry("mem:/dirx").Delete(false);
        FileSystemEntry("mem:/empty").Delete(false);
    }
}

TEST_F(MemoryFileSystemTest, NonRecursiveDeleteIsRefusedBesideASiblingWithTheSamePrefix)
{
    ASSERT_TRUE(FileSystemEntry("mem:/dir").CreateAsDirectory());
    ASSERT_TRUE(WriteFile("mem:/dirx", "x"));
    // The directory has no children; what makes the plain delete fail is "dirx", whose key begins
    // with the same letters. In the table above, "empty" has no such neighbour and is removed.
    EXPECT_FALSE(FileSystemEntry("mem:/dir").Delete(false));
    EXPECT_TRUE(Exists("mem:/dir"));
}

TEST_F(MemoryFileSystemTest, EnumerateListsChildrenDescendantsAndAppliesFilters)
{
    FileSystemEntry("mem:/Dir").CreateAsDirectory();
    FileSystemEntry("mem:/dir/Sub").CreateAsDirectory();
    for (const char* file : {"mem:/dir/a.TMP", "mem:/dir/Sub/b", "mem:/dir/.hidden", "mem:/dir/CVS", "mem:/dirx"})
        ASSERT_TRUE(WriteFile(file, "x"));

    // Entries sort by folded key, so "a.TMP" comes before "CVS", which plain byte order would
    // reverse.
    EXPECT_EQ(List("mem:/dir", false), (std::vector<std::string>{"mem:/dir/.hidden", "mem:/dir/a.TMP", "mem:/dir/CVS", "mem:/dir/Sub/"}));
    EXPECT_EQ(List("mem:/dir", true),
        (std::vector<std::string>{"mem:/dir/.hidden", "mem:/dir/a.TMP", "mem:/dir/CVS", "mem:/dir/Sub/", "mem:/dir/Sub/b"}));
    // The dot file disappears along with the others, so this handler counts it among the visible
    // files.
    EXPECT_EQ(List("mem:/dir", true, kEnumerateSkipVisibleFiles), (std::vector<std::string>{"mem:/dir/Sub/"}));
    // Sub goes as a directory and a.TMP as a temporary file, which leaves .hidden and CVS to the
    // version-control flag. The result is an empty list and not a failure.
    EXPECT_EQ(List("mem:/dir", false, kEnumerateSkipVisibleDirectories | kEnumerateSkipVersionControlAndBackups | kEnumerateSkipTemporaryFiles),
        (std::vector<std::string>{}));
    EXPECT_EQ(List("mem:/", false), (std::vector<std::string>{"mem:/Dir/", "mem:/dirx"}));
    EXPECT_EQ(List("mem:/missing", false), (std::vector<std::string>{"<failed>"}));

    FileEntryInfoList list;
    FileSystemEntry plain("mem:/dir");
    // The entry was bound to the memory handler by its "mem:" path; replacing the text afterwards
    // gives a path without the root, and the listed paths then come back without it too.
    std::strcpy(plain.path, "dir");
    ASSERT_TRUE(memory->Enumerate(plain, list, false, nullptr, 0));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[3].path, "dir/Sub");
}

TEST_F(MemoryFileSystemTest, MoveCarriesADirectoryWithEverythingUnderIt)
{
    FileSystemEntry("mem:/Old").CreateAsDirectory();
    ASSERT_TRUE(WriteFile("mem:/old/A", "a"));
    ASSERT_TRUE(WriteFile("mem:/old/sub/b", "b"));
    FileSystemEntry from("mem:/old");
    FileSystemEntry to("mem:/New");
    {
        FileAccessor writer;
        ASSERT_TRUE(writer.Open("mem:/old/A", kFileOpenAppend));
        // A file being written anywhere below blocks the whole move, and nothing has moved when it
        // fails.
        EXPECT_FALSE(memory->Move(from, to));
        EXPECT_TRUE(Exists("mem:/old/a"));
    }
    ASSERT_TRUE(memory->Move(from, to));
    // The directory takes the spelling of the target, while the parts below it keep their own:
    // "old/A" becomes "New/A".
    EXPECT_EQ(List("mem:/", true), (std::vector<std::string>{"mem:/New/", "mem:/New/A", "mem:/New/sub/b"}));
    EXPECT_EQ(ReadFile("mem:/new/a"), "a");
    EXPECT_EQ(ReadFile("mem:/new/sub/b"), "b");
    EXPECT_FALSE(Exists("mem:/old"));

    // Nothing moves onto a directory, onto itself or from the root.
    FileSystemEntry("mem:/target").CreateAsDirectory();
    FileSystemEntry target("mem:/target");
    FileSystemEntry moved("mem:/new");
    EXPECT_FALSE(memory->Move(moved, target));
    EXPECT_FALSE(memory->Move(moved, moved));
    FileSystemEntry root("mem:/");
    EXPECT_FALSE(memory->Move(root, to));
}

struct LiesUnderCase
{
    const char* path;
    const char* directory;
    bool result;
};

TEST(PathLiesUnderTest, ComparesFoldedPrefixesAtPathBoundaries)
{
    // A match must end at a path boundary: "a/bc" starts with "a/b", but the next character is "c"
    // and not a slash. Equal paths count as lying under each other, and an empty directory
    // contains everything.
    const LiesUnderCase cases[] = {
        {"a/b/c", "a/b/", true},
        {"a/b", "a/b", true},
        {"a/bc", "a/b", false},
        {"a/b/c", "A/B", true},
        {"a", "a/b", false},
        {"anything", "", true},
        {"a/b/", "a/b", true},
        {"x/b", "a/b", false},
    };
    for (const LiesUnderCase& c : cases)
        EXPECT_EQ(PathLiesUnder(c.path, c.directory), c.result) << c.path << " under " << c.directory;
}
}
}
