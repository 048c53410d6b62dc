// Files read from the application's asset catalog under "res:".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Foundation/Sandbox.h"
#include "Host/UIKit/DataAsset.h"
#include "Platform/iOS/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// Lays out a bundle in a temporary folder with two files under "Assets" and one beside it under
// "Data". The outside file lets a test tell a lookup confined to the catalog from one that can
// reach the whole bundle.
class AssetCatalog : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string bytes(120, '\0');
        // Each byte holds its own offset, so the contents of a read show where it started: the
        // byte at 90 is 90. With 120 bytes the values don't wrap.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i);
        m_Bundle.WriteFile("Assets/Textures/a.png", bytes);
        m_Bundle.WriteFile("Assets/empty.bin", "");
        // Seen from "Assets", the name "../Data/secret.txt" leads to this file. It has to exist,
        // or the lookups that must refuse such names would fail merely because nothing is there.
        m_Bundle.WriteFile("Data/secret.txt", "not an asset");
        host::foundation::SetMainBundleFolder(m_Bundle.Path());
    }
    void TearDown() override
    {
        // The bundle folder and the data asset flag are set through free functions and outlive the
        // fixture, so both are put back here for the next test. TearDown runs before m_Bundle is
        // destroyed, so the setting is dropped while the folder object still exists.
        host::foundation::SetMainBundleFolder(std::nullopt);
        host::uikit::SetDataAssetClassPresent(true);
    }

    // An entry for `path` bound to the handler under test.
    FileSystemEntry Entry(const char* path)
    {
        FileSystemEntry entry;
        std::snprintf(entry.path, sizeof(entry.path), "%s", path);
        m_Handler.BindEntry(entry);
        return entry;
    }

    orvan::test::TempFolder m_Bundle;
    AssetCatalogFileSystemHandler m_Handler;
};

TEST_F(AssetCatalog, PathsNameAssetsWithOrWithoutTheSlashAfterTheRoot)
{
    EXPECT_STREQ(m_Handler.GetName(), "AssetCatalog");
    EXPECT_EQ(m_Handler.AssetName("res:/Textures/a.png"), "Textures/a.png");
    EXPECT_EQ(m_Handler.AssetName("res:Textures/a.png"), "Textures/a.png");
    // A whole run of slashes after the root is dropped, not just one.
    EXPECT_EQ(m_Handler.AssetName("res:///a"), "a");
    // This name shares only the first two letters of the root, yet these and the slash are still
    // removed, leaving "x".
    EXPECT_EQ(m_Handler.AssetName("re/x"), "x");
    EXPECT_EQ(m_Handler.ToAbsolutePath("Textures/a.png"), "res:/Textures/a.png");
    EXPECT_EQ(m_Handler.ToAbsolutePath("/Textures/a.png"), "res:/Textures/a.png");
    EXPECT_TRUE(m_Handler.IsPathHandled("res:/x"));
    // The root counts only at the very start of the path, so a leading slash makes it a path for
    // some other handler.
    EXPECT_FALSE(m_Handler.IsPathHandled("/res:/x"));
    EXPECT_FALSE(m_Handler.IsPathHandled("mem:/x"));

    for (const char* path : {"res:Textures/a.png", "res:/Textures/a.png"})
    {
        FileSystemEntry entry = Entry(path);
        EXPECT_TRUE(m_Handler.Exists(entry)) << path;
        EXPECT_EQ(m_Handler.Size(entry), 120u) << path;
    }
    // Missing assets, and names that would leave the catalog for the rest of the bundle.
    for (const char* path : {"res:/missing", "res:/../Data/secret.txt", "res:/Textures/../../Data/secret.txt"})
    {
        FileSystemEntry entry = Entry(path);
        EXPECT_FALSE(m_Handler.Exists(entry)) << path;
        // Zero is also the size of an empty asset such as "empty.bin", so Size alone can't tell a
        // missing asset from an empty one; Exists can.
        EXPECT_EQ(m_Handler.Size(entry), 0u) << path;
        EXPECT_FALSE(m_Handler.Open(entry, kFileOpenRead, 0)) << path;
    }
}

TEST_F(AssetCatalog, ReadsAndSeeksStayInsideTheAsset)
{
    FileSystemEntry entry = Entry("res:/Textures/a.png");
    ASSERT_TRUE(m_Handler.Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(entry.handler, &m_Handler);
    EXPECT_EQ(entry.accessor, &m_Handler);
    EXPECT_EQ(m_Handler.Size(entry), 120u);

    // Each row acts on the position the previous row left.
    struct Row
    {
        const char* what;
        bool seek;
        int64_t offset;    // seek offset, or read offset (-1: read at the current position)
        int origin;
        uint64_t count;
        bool ok;
        uint64_t bytesRead;
        uint64_t position;
    };
    // Reads and seeks treat the end differently. A read at 90 is cut to the 30 bytes left and
    // stops at 120, while a read at 200 succeeds with no bytes and leaves the position at 200. A
    // seek to 121 is refused and the position stays put. Offsets from the end count backwards, so
    // 20 lands on 120 - 20 = 100. Adding INT64_MAX to 100 would overflow a signed sum, so that row
    // must be refused before any wrapped result is used.
    const Row rows[] = {
        {"read 100 at 90", false, 90, 0, 100, true, 30, 120},
        {"read at 200", false, 200, 0, 10, true, 0, 200},
        {"read on from past the end", false, -1, 0, 10, true, 0, 200},
        {"seek past the end from the start", true, 121, kFileOriginBegin, 0, false, 0, 200},
        {"seek 20 back from the end", true, 20, kFileOriginEnd, 0, true, 0, 100},
        {"read on", false, -1, 0, 4, true, 4, 104},
        {"seek back 4", true, -4, kFileOriginCurrent, 0, true, 0, 100},
        {"seek before the start", true, -1, kFileOriginBegin, 0, false, 0, 100},
        {"seek back past the start", true, -101, kFileOriginCurrent, 0, false, 0, 100},
        {"seek from the end further than the length", true, 121, kFileOriginEnd, 0, false, 0, 100},
        {"seek the huge way forward", true, INT64_MAX, kFileOriginCurrent, 0, false, 0, 100},
        {"seek to the end", true, 0, kFileOriginEnd, 0, true, 0, 120},
        {"an unknown origin rewinds", true, 55, 7, 0, true, 0, 0},
        {"read from the start", false, -1, 0, 3, true, 3, 3},
        {"read at a negative offset gone unsigned", false, -5, 0, 3, false, 0, 3},
    };
    for (const Row& row : rows)
    {
        uint8_t buffer[128] = {};
        // A value no row expects, so a read that fails or returns nothing must still write 0 to
        // the count.
        uint64_t bytesRead = 999;
        bool ok;
        if (row.seek)
            ok = m_Handler.Seek(entry, row.offset, FileOrigin(row.origin));
        else if (row.offset == -1)
            ok = m_Handler.Read(entry, row.count, buffer, &bytesRead);
        else
            ok = m_Handler.ReadAt(entry, uint64_t(row.offset), row.count, buffer, &bytesRead);
        EXPECT_EQ(ok, row.ok) << row.what;
        if (!row.seek)
        {
            EXPECT_EQ(bytesRead, row.bytesRead) << row.what;
            // The row gives the position after the read, so subtracting the count gives where it
            // began: 120 - 30 = 90 for the first row, and buffer[0] must be 90.
            const uint64_t start = row.position - row.bytesRead;
            for (uint64_t i = 0; i < row.bytesRead; ++i)
                EXPECT_EQ(buffer[i], uint8_t(start + i)) << row.what << " byte " << i;
        }
        EXPECT_EQ(m_Handler.Position(entry), row.position) << row.what;
    }

    EXPECT_TRUE(m_Handler.Close(entry));
    EXPECT_EQ(entry.handlerData, 0u);
    // The first Close zeroed handlerData, so a second one has nothing to close and reports false.
    // Reads and seeks on the entry then fail too, with the count set to 0.
    EXPECT_FALSE(m_Handler.Close(entry));
    uint64_t bytesRead = 7;
    uint8_t byte = 0;
    EXPECT_FALSE(m_Handler.Read(entry, 1, &byte, &bytesRead));
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_FALSE(m_Handler.Seek(entry, 0, kFileOriginBegin));
    EXPECT_EQ(m_Handler.Position(entry), 0u);
}

TEST_F(AssetCatalog, NothingIsWritten)
{
    for (FileOpenMode mode : {kFileOpenWrite, kFileOpenReadWrite, kFileOpenAppend})
    {
        FileSystemEntry entry = Entry("res:/Textures/a.png");
        EXPECT_FALSE(m_Handler.Open(entry, mode, 0)) << mode;
        // A refused open leaves the entry unbound to a file, so there is nothing to close
        // afterwards.
        EXPECT_EQ(entry.handlerData, 0u);
    }
    // An asset of zero length can still be opened; emptiness isn't taken for absence.
    FileSystemEntry entry = Entry("res:/empty.bin");
    ASSERT_TRUE(m_Handler.Open(entry, kFileOpenRead, 0));
    // An entry that already holds an open file keeps it rather than losing it to a second open.
    const uint64_t first = entry.handlerData;
    EXPECT_FALSE(m_Handler.Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(entry.handlerData, first);
    uint64_t written = 9;
    EXPECT_FALSE(m_Handler.Write(entry, 1, "x", &written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(m_Handler.WriteAt(entry, 0, 1, "x", &written));
    EXPECT_FALSE(m_Handler.SetLength(entry, 0));
    EXPECT_TRUE(m_Handler.IsReadOnly(entry));
    EXPECT_EQ(m_Handler.Size(entry), 0u);
    EXPECT_TRUE(m_Handler.Close(entry));
}

TEST_F(AssetCatalog, ASystemWithoutDataAssetsLogsEachLookUp)
{
    // The flag has to change before the first lookup, and TearDown turns it back on even when an
    // expectation fails.
    host::uikit::SetDataAssetClassPresent(false);
    orvan::test::LogCapture log;
    FileSystemEntry entry = Entry("res:/Textures/a.png");
    EXPECT_FALSE(m_Handler.Open(entry, kFileOpenRead, 0));
    EXPECT_FALSE(m_Handler.Exists(entry));
    EXPECT_EQ(m_Handler.Size(entry), 0u);
    const std::string line = "Asset catalog file system is available since iOS9 (path: \"Textures/a.png\")";
    // Open, Exists and Size each look the asset up and each log the same line, so the message
    // isn't limited to the first failure. It quotes the asset name without "res:/".
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{line, line, line}));
}
}
