/*
 * Checks the free path and file functions against a real temporary folder, comparing their answers
 * with the files on disk, the handler's record of created directories and the captured console
 * text. The fixture mounts the file system before each test, and these functions work through it.
 * Two tests change the current directory, which outlives them, so they put the earlier one back as
 * their last step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
using FileUtilitiesTest = FilesFixture;

TEST_F(FileUtilitiesTest, ExistenceQueriesTellFilesFromDirectories)
{
    // Writing the nested name also brings the folder "a" into being, so one call supplies both a
    // file and a directory to query.
    const std::string file = Write("a/file.bin", "12345");
    const std::string folder = PathOf("a");
    EXPECT_TRUE(IsFileCreated(file.c_str()));
    EXPECT_FALSE(IsDirectoryCreated(file.c_str()));
    EXPECT_TRUE(IsDirectoryCreated(folder.c_str()));
    EXPECT_FALSE(IsFileCreated(folder.c_str()));
    EXPECT_TRUE(IsFileOrDirectoryCreated(folder.c_str()));
    EXPECT_FALSE(IsFileOrDirectoryCreated(""));
    EXPECT_FALSE(IsFileOrDirectoryCreated(PathOf("missing").c_str()));
    EXPECT_EQ(GetFileLength(file.c_str()), 5u);
    EXPECT_TRUE(IsAbsoluteFilePath(file.c_str()));
    EXPECT_FALSE(IsAbsoluteFilePath("relative/path"));
}

TEST_F(FileUtilitiesTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    Write("sub/x.txt", "x");
    // The returned value is the directory that was current before. Without restoring it at the
    // end, later relative paths would resolve against this test's temporary folder.
    const core::string previous = SetCurrentDirectory(temp.Path().string().c_str());
    EXPECT_EQ(std::string(ResolveFileSystemPath("sub/x.txt").c_str()), PathOf("sub/x.txt"));
    EXPECT_TRUE(IsFileCreated("sub/x.txt"));
    SetCurrentDirectory(previous.c_str());
}

TEST_F(FileUtilitiesTest, CreateDirectoryRecursiveCreatesParentsOutermostFirst)
{
    const std::string z = PathOf("x/y/z");
    EXPECT_TRUE(CreateDirectoryRecursive(z.c_str()));
    // The handler notes creations in call order. A parent has to come before its child, because
    // the disk cannot create "x/y" while "x" is absent.
    EXPECT_EQ(handler.CreatedDirectories(), (std::vector<std::string>{PathOf("x"), PathOf("x/y"), z}));
    EXPECT_TRUE(IsDirectoryCreated(z.c_str()));
    // Existing directories are not created again.
    EXPECT_TRUE(CreateDirectoryRecursive(z.c_str()));
    EXPECT_TRUE(CreateDirectoryAt(z.c_str(), false));
    // The count is still the 3 of the first call, so neither the recursive nor the single call
    // asked the handler for a directory that was already there.
    EXPECT_EQ(handler.CreatedDirectories().size(), 3u);
}

TEST_F(FileUtilitiesTest, CreateDirectoryOverAFileFailsAndBelowAFilePrints)
{
    const std::string file = Write("plain", "data");
    LogCapture log;
    EXPECT_FALSE(CreateDirectory(file.c_str()));
    // A file already holding the requested name makes the call fail without printing; the message
    // is expected only for the path below a file.
    EXPECT_TRUE(log.ConsoleText().empty());

    const std::string below = PathOf("plain/child");
    EXPECT_FALSE(CreateDirectory(below.c_str()));
    // Searching with rfind at position 0 means "starts with". The system's reason after "failed: "
    // is not compared, only the text before it and the current directory note that follows.
    EXPECT_EQ(log.ConsoleText().rfind("CreateDirectory '" + below + "' failed: ", 0), 0u) << log.ConsoleText();
    EXPECT_NE(log.ConsoleText().find(" (current dir: "), std::string::npos);
    EXPECT_FALSE(CreateDirectoryRecursive(PathOf("plain/child/grandchild").c_str()));
}

TEST_F(FileUtilitiesTest, EmptyFilesAndDeletion)
{
    const std::string file = PathOf("empty.txt");
    EXPECT_TRUE(CreateEmptyFile(file.c_str()));
    EXPECT_TRUE(IsFileCreated(file.c_str()));
    EXPECT_EQ(GetFileLength(file.c_str()), 0u);
    // Repeating the call on an existing empty file succeeds as well, while a path that names a
    // directory fails.
    EXPECT_TRUE(CreateEmptyFile(file.c_str()));
    EXPECT_FALSE(CreateEmptyFile(temp.Path().string().c_str()));

    Write("tree/a/b.txt", "b");
    EXPECT_FALSE(DeleteFileOrDirectory(PathOf("nothing").c_str(), false));
    EXPECT_TRUE(DeleteFileOrDirectory(file.c_str(), false));
    EXPECT_FALSE(IsFileOrDirectoryCreated(file.c_str()));
    // The tree still holds a folder and a file, so this deletion has to remove the contents too.
    // The std::filesystem check afterwards looks at the disk without going through the code under
    // test.
    EXPECT_TRUE(DeleteFileOrDirectory(PathOf("tree").c_str(), true));
    EXPECT_FALSE(std::filesystem::exists(PathOf("tree")));
}

TEST_F(FileUtilitiesTest, FolderContentsInEachMode)
{
    Write("list/b.txt", "b");
    Write("list/a.txt", "a");
    std::filesystem::create_directory(PathOf("list/sub"));
    const std::string folder = PathOf("list");

    PathSet full{stl_allocator<core::string>(kMemString)};
    ASSERT_TRUE(GetFolderContents(folder.c_str(), full, kFolderContentsFullPaths));
    std::vector<std::string> names;
    for (const core::string& path : full)
        names.push_back(path.c_str());
    // The file b.txt was written first, yet a.txt is expected first: the set yields its paths in
    // sorted order, not in creation order. Folders are listed beside files.
    EXPECT_EQ(names, (std::vector<std::string>{folder + "/a.txt", folder + "/b.txt", folder + "/sub"}));

    PathSet relative{stl_allocator<core::string>(kMemString)};
    ASSERT_TRUE(GetFolderContents(folder.c_str(), relative, kFolderContentsRelativeToPrefix, temp.Path().string().c_str()));
    // The prefix is the temporary folder, one level above the listed one, so "list/" stays in the
    // result.
    EXPECT_EQ(std::string(relative.begin()->c_str()), "list/a.txt");

    const core::string previous = SetCurrentDirectory(folder.c_str());
    PathSet current{stl_allocator<core::string>(kMemString)};
    // An empty folder name stands for the current directory, which was just set to "list", so the
    // entries come back as bare names.
    ASSERT_TRUE(GetFolderContents("", current, kFolderContentsRelativeToCurrentDirectory));
    EXPECT_EQ(std::string(current.begin()->c_str()), "a.txt");
    SetCurrentDirectory(previous.c_str());
}

TEST_F(FileUtilitiesTest, ReadFileRangeReadsExactlyTheRange)
{
    const std::string file = Write("range.bin", "0123456789");
    char buffer[4] = {};
    ASSERT_TRUE(ReadFileRange(file.c_str(), buffer, 3, 4));
    EXPECT_EQ(std::string(buffer, 4), "3456");
    // Bytes 8 to 11 would be needed but the file ends after byte 9. The call fails instead of
    // reporting the 2 bytes that exist.
    EXPECT_FALSE(ReadFileRange(file.c_str(), buffer, 8, 4));
    EXPECT_FALSE(ReadFileRange(PathOf("missing").c_str(), buffer, 0, 1));
}

TEST_F(FileUtilitiesTest, ApplicationFolderIsTheFolderHoldingTheData)
{
    // The platform's application bundle, which holds the "Data" folder.
    EXPECT_EQ(std::string(GetApplicationFolder().c_str()), platform.bundlePath);
}
}
}
