/*
 * Mounts archives as a file system over a data folder: they are written to a temporary folder,
 * registered or mounted, and their nodes are then opened, listed and located by ordinary paths.
 * Tests that go through MountPlayerDataArchive check the console and log output and the fallback
 * to loose files. The others build an ArchiveFileSystem themselves and mount it only where files
 * are opened through FileAccessor; listing and physical lookups ask the archive object directly.
 * Most expected offsets and listings rest on the layout WritePlayerData produces, so a change
 * there moves numbers in several tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Tests/Runtime/VirtualFileSystem/ArchiveFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

class ArchiveFileSystemTest : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        // MountPlayerDataArchive reaches ArchiveFileSystem through this factory; tests that
        // construct the archive object themselves do not depend on it.
        SetPlayerDataArchiveFactory(&CreateArchiveFileSystem);
        dataFolder = PathOf("Data");
    }

    // An archive with level0 (LZ4), globalgamemanagers (stored), a directory and two nodes in it.
    std::string WritePlayerData() const
    {
        ArchiveWriter writer;
        // This text is 25 bytes long, a length that the block layout below and the seek and
        // physical location tests repeat as a number.
        writer.AddFile("globalgamemanagers", BytesOf("managers from the archive"));
        writer.AddFile("level0", MakeCompressibleBytes(5000, 1));
        writer.AddDirectory("dir");
        writer.AddFile("dir/x.resource", BytesOf("x"));
        writer.AddFile("dirx", BytesOf("sibling"));
        // The stored block ends exactly where globalgamemanagers does, and the LZ4 block covers
        // level0 from 25 to 5025. The physical location test needs the first node wholly in stored
        // bytes and the second wholly in compressed ones.
        writer.AddBlock(0, false, 25);
        writer.AddBlock(2, false, 5000);
        return WriteArchive("Data/data.orvan3d", writer.Build().bytes);
    }

    // Failures come back as marker texts, so a comparison tells a file that did not open from one
    // that is empty or unreadable.
    static std::string ReadFile(const std::string& path)
    {
        FileAccessor file;
        if (!file.Open(path.c_str(), kFileOpenRead))
            return "<not opened>";
        std::string text(static_cast<size_t>(file.Size()), '\0');
        uint64_t read = 0;
        // An empty file skips the read and yields an empty string.
        if (!text.empty() && !file.Read(text.size(), text.data(), &read))
            return "<not read>";
        // Cutting to the delivered count makes a short read show up as a mismatch instead of
        // trailing zeros.
        text.resize(read);
        return text;
    }

    // Returns the listed paths in the order Enumerate gave them, directories marked by a trailing
    // slash. A refused listing gives the marker, which keeps it apart from a successful listing
    // without entries.
    static std::vector<std::string> List(ArchiveFileSystem& archive, const std::string& path, bool recursive, uint32_t flags = 0)
    {
        FileSystemEntry entry(path.c_str());
        FileEntryInfoList list;
        if (!archive.Enumerate(entry, list, recursive, nullptr, flags))
            return {"<failed>"};
        std::vector<std::string> paths;
        for (size_t i = 0; i < list.size(); ++i)
            paths.push_back(std::string(list[i].path) + (list[i].isDirectory ? "/" : ""));
        return paths;
    }

    std::string dataFolder;
};

TEST_F(ArchiveFileSystemTest, PlayerDataArchiveNodesReadAsFilesOfTheDataFolderAndShadowLooseFiles)
{
    const std::string archive = WritePlayerData();
    Write("Data/globalgamemanagers", "loose managers");
    Write("Data/loose.txt", "only loose");

    LogCapture log;
    ASSERT_TRUE(GetFileSystem()->MountPlayerDataArchive(dataFolder.c_str(), archive.c_str()));
    // The loading line appears in the console text but does not count as a captured message, so
    // both checks can hold together.
    EXPECT_EQ(log.ConsoleText(), "Loading player data from " + archive + "\n");
    EXPECT_EQ(log.Count(), 0u);

    // The archive is asked first: its node wins over the loose file of the same path.
    EXPECT_EQ(ReadFile(dataFolder + "/globalgamemanagers"), "managers from the archive");
    EXPECT_EQ(ReadFile(dataFolder + "/level0"), Text(MakeCompressibleBytes(5000, 1)));
    EXPECT_EQ(ReadFile(dataFolder + "/loose.txt"), "only loose");
    EXPECT_TRUE(FileSystemEntry((dataFolder + "/level0").c_str()).Exists());
    EXPECT_EQ(FileSystemEntry((dataFolder + "/level0").c_str()).Size(), 5000u);
    EXPECT_TRUE(FileSystemEntry((dataFolder + "/dir").c_str()).IsDirectory());
    // Paths are not tidied up before the lookup: with a doubled slash the node is not found, and
    // this test writes no loose level0 that could answer instead.
    EXPECT_EQ(ReadFile(dataFolder + "//level0"), "<not opened>");
}

TEST_F(ArchiveFileSystemTest, DamagedArchiveFailsToMountWithItsReasonAndLooseFilesStillServe)
{
    ArchiveWriter writer;
    writer.AddFile("level0", BytesOf("archive level"));
    // The sum walks the block info: 16 bytes before the block count, 4 for the count, 10 for the
    // single block record, 4 for the node count and 8 for the node's offset, which leads to its
    // size field. The size becomes 1000 while the stream holds just the 13 bytes of "archive
    // level".
    ArchiveImage image = writer.Build();
    // A node reaching past the data stream.
    SetU64(image.bytes, image.blockInfoOffset + 16 + 4 + 10 + 4 + 8, 1000);
    const std::string archive = WriteArchive("Data/data.orvan3d", image.bytes);
    Write("Data/level0", "loose level");

    LogCapture log;
    EXPECT_FALSE(GetFileSystem()->MountPlayerDataArchive(dataFolder.c_str(), archive.c_str()));
    const std::string console = log.ConsoleText();
    // A starts-with check, because other console text may stand between the loading line and the
    // failure line.
    EXPECT_EQ(console.rfind("Loading player data from " + archive + "\n", 0), 0u) << console;
    const std::string failed = "Failed to install Player data archive: " + archive + "!\n";
    // The min keeps the start position from wrapping below zero when the console text is shorter
    // than the expected ending; the comparison then fails normally instead of substr throwing.
    EXPECT_EQ(console.substr(console.size() - std::min(console.size(), failed.size())), failed);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Unable to read header from archive file: " + archive}));
    EXPECT_EQ(ReadFile(dataFolder + "/level0"), "loose level");
}

TEST_F(ArchiveFileSystemTest, NodesOpenSeekAndReadWithinTheirRange)
{
    // The mount point is given with a trailing slash here to show that it is dropped.
    ArchiveFileSystem archive(kMemFile, (dataFolder + "/").c_str());
    EXPECT_STREQ(archive.GetMountPoint().c_str(), dataFolder.c_str());
    ASSERT_TRUE(archive.RegisterArchiveFile(WritePlayerData().c_str(), nullptr));
    GetFileSystem()->Mount(&archive);

    FileAccessor file;
    ASSERT_TRUE(file.Open((dataFolder + "/globalgamemanagers").c_str(), kFileOpenRead));
    EXPECT_EQ(file.Size(), 25u);
    char text[8] = {};
    uint64_t read = 0;
    // Reads 4 bytes at position 4, "gers" out of "managers", and leaves the position at 8, from
    // which the relative seek by 10 reaches 18.
    ASSERT_TRUE(file.ReadAt(4, 4, text, &read));
    EXPECT_EQ(std::string(text, read), "gers");
    EXPECT_EQ(file.Position(), 8u);
    EXPECT_TRUE(file.Seek(10, kFileOriginCurrent));
    EXPECT_EQ(file.Position(), 18u);
    // A seek must land on an existing byte: with a size of 25, position 25 is refused and 24 is
    // accepted.
    EXPECT_FALSE(file.Seek(25, kFileOriginBegin));
    EXPECT_TRUE(file.Seek(24, kFileOriginBegin));
    // Offsets from the end count backwards, so 1 means 25 - 1 = 24.
    EXPECT_TRUE(file.Seek(1, kFileOriginEnd));
    EXPECT_EQ(file.Position(), 24u);
    // Reading is more lenient than seeking: a read at the very end succeeds with 0 bytes, and one
    // starting past it fails.
    ASSERT_TRUE(file.ReadAt(25, 4, text, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(file.ReadAt(26, 4, text, &read));
    uint64_t written = 0;
    EXPECT_FALSE(file.Write(1, "x", &written));
    file.Close();

    // The node that ends the data stream has no block holding its end.
    FileAccessor last;
    ASSERT_TRUE(last.Open((dataFolder + "/dirx").c_str(), kFileOpenRead));
    EXPECT_FALSE(last.ReadAt(7, 1, text, &read));
    last.Close();

    for (FileOpenMode mode : {kFileOpenWrite, kFileOpenReadWrite, kFileOpenAppend})
    {
        FileAccessor writer;
        EXPECT_FALSE(writer.Open((dataFolder + "/level0").c_str(), mode));
    }
    FileAccessor missing;
    EXPECT_FALSE(missing.Open((dataFolder + "/absent").c_str(), kFileOpenRead));
    // A path that is not in the archive fails to open without leaving an error code on the entry.
    EXPECT_EQ(missing.GetEntry().lastError, 0u);
    // The archive object is local to the test, so it is unmounted before it goes out of scope.
    GetFileSystem()->Unmount(&archive);
}

TEST_F(ArchiveFileSystemTest, EnumerateWalksNodeKeysInOrder)
{
    ArchiveFileSystem archive(kMemFile, dataFolder.c_str());
    ASSERT_TRUE(archive.RegisterArchiveFile(WritePlayerData().c_str(), nullptr));
    // The order is that of the node paths, where '/' sorts before 'x', so dir precedes dirx. The
    // nested dir/x.resource is left out of a listing that is not recursive.
    EXPECT_EQ(List(archive, dataFolder, false), (std::vector<std::string>{dataFolder + "/dir/", dataFolder + "/dirx", dataFolder + "/globalgamemanagers", dataFolder + "/level0"}));
    // A sibling whose name merely begins with the directory's is listed too.
    EXPECT_EQ(List(archive, dataFolder + "/dir", false), (std::vector<std::string>{dataFolder + "/dir/x.resource", dataFolder + "/dirx"}));
    // Here the listing succeeds and is empty, whereas "level" on the next line fails: being the
    // beginning of the node name level0 does not make it a directory.
    EXPECT_EQ(List(archive, dataFolder + "/dir/", true, kEnumerateSkipVisibleFiles), (std::vector<std::string>{}));
    EXPECT_EQ(List(archive, dataFolder + "/level", false), (std::vector<std::string>{"<failed>"}));

    core::string parent;
    EXPECT_TRUE(archive.GetParentDirectory((dataFolder + "/dir/x.resource").c_str(), parent));
    EXPECT_STREQ(parent.c_str(), (dataFolder + "/dir").c_str());
    // level0 sits directly under the mount point, which is not a node of the archive, so no parent
    // is reported.
    EXPECT_FALSE(archive.GetParentDirectory((dataFolder + "/level0").c_str(), parent));
}

TEST_F(ArchiveFileSystemTest, LaterArchivesServeSharedNodesAndAnArchiveMountsOnce)
{
    ArchiveWriter first;
    first.AddFile("shared", BytesOf("first"));
    first.AddFile("only-first", BytesOf("1"));
    ArchiveWriter second;
    second.AddFile("shared", BytesOf("second"));
    const std::string firstPath = WriteArchive("Data/first.orvan3d", first.Build().bytes);
    const std::string secondPath = WriteArchive("Data/second.orvan3d", second.Build().bytes);

    ArchiveFileSystem archive(kMemFile, dataFolder.c_str());
    ASSERT_TRUE(archive.RegisterArchiveFile(firstPath.c_str(), nullptr));
    ASSERT_TRUE(archive.RegisterArchiveFile(secondPath.c_str(), nullptr));
    {
        LogCapture log;
        // Registering the same path again is refused silently and must not change which archive
        // serves the shared node below.
        EXPECT_FALSE(archive.RegisterArchiveFile(firstPath.c_str(), nullptr));
        EXPECT_EQ(log.Count(), 0u);
    }
    GetFileSystem()->Mount(&archive);
    EXPECT_EQ(ReadFile(dataFolder + "/shared"), "second");
    EXPECT_EQ(ReadFile(dataFolder + "/only-first"), "1");
    GetFileSystem()->Unmount(&archive);
}

TEST_F(ArchiveFileSystemTest, PhysicalLocationOnlyForNodesInStoredBlocks)
{
    const std::string path = WritePlayerData();
    ArchiveFileSystem archive(kMemFile, dataFolder.c_str());
    ASSERT_TRUE(archive.RegisterArchiveFile(path.c_str(), nullptr));
    FileSystemEntry stored((dataFolder + "/globalgamemanagers").c_str());
    core::string physical;
    uint64_t offset = 0;
    uint64_t size = 0;
    ASSERT_TRUE(archive.GetPhysicalLocation(stored, physical, offset, size));
    EXPECT_STREQ(physical.c_str(), path.c_str());
    EXPECT_EQ(size, 25u);
    // The offset counts from the start of the archive file, not of the data stream, so the node's
    // bytes can be taken straight from the raw file.
    EXPECT_EQ(Contents(path).substr(static_cast<size_t>(offset), 25), "managers from the archive");
    FileSystemEntry compressed((dataFolder + "/level0").c_str());
    EXPECT_FALSE(archive.GetPhysicalLocation(compressed, physical, offset, size));
}
}
}
