/*
 * Checks how a GI data hash and a stream tag become a relative path, which solver platform name an
 * index gives, and how a data file is opened under a base folder. The open test works on a
 * temporary folder and compares the logged text exactly, so a change of wording in the opener
 * fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/File.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
Hash128 CountingHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.Bytes()[i] = uint8_t(i);
    return hash;
}

TEST(GIDataFiles, RelativePathIsTheHashInHexUnderItsFirstByte)
{
    struct Case
    {
        const char* tag;
        const char* expected;
    };
    const Case cases[] = {
        {kGIInputWorkspaceTag, "00/000102030405060708090a0b0c0d0e0f.iws.neo"},
        {kGIVisibilityTag, "00/000102030405060708090a0b0c0d0e0f.vis"},
        {kGISystemCoreTag, "00/000102030405060708090a0b0c0d0e0f.rsc.neo"},
        {kGIProbeSetCoreTag, "00/000102030405060708090a0b0c0d0e0f.rpc.neo"},
        {kGIChartMapTag, "00/000102030405060708090a0b0c0d0e0f.ecm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(BuildGIDataRelativePath(CountingHash(), c.tag).c_str()), c.expected);

    Hash128 high;
    // Only the first and last bytes are set: the folder must repeat byte 0 (fe), and each zero
    // byte in between must still print both of its digits.
    high.Bytes()[0] = 0xfe;
    high.Bytes()[15] = 0xa1;
    EXPECT_EQ(std::string(BuildGIDataRelativePath(high, "pos").c_str()), "fe/fe0000000000000000000000000000a1.pos");
}

TEST(GIDataFiles, SolverPlatformNames)
{
    // -1 gives the same name as 5, while -2, 6 and 100 lie outside the named indices and still get
    // a name, nil.
    const std::pair<int, const char*> cases[] = {{0, "ref"}, {1, "sse"}, {2, "nil"}, {4, "nil"}, {5, "neo"}, {-1, "neo"}, {6, "nil"}, {-2, "nil"}, {100, "nil"}};
    for (const auto& [index, name] : cases)
        EXPECT_STREQ(GetGISolverPlatformName(index), name) << index;
    EXPECT_TRUE(IsRealtimeGIAvailable());
}

using GIDataFileOpen = orvan::test::FilesFixture;

TEST_F(GIDataFileOpen, OpensUnderTheBaseFolderAndReportsMissingFilesUnlessQuiet)
{
    const std::string base = PathOf("GI/Level");
    Write("GI/Level/00/x.vis", "data");
    File file;
    EXPECT_TRUE(OpenGIDataFile(file, base.c_str(), "00/x.vis", false));
    file.Close();

    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(OpenGIDataFile(file, base.c_str(), "00/y.vis", true));
        EXPECT_EQ(log.Count(), 0u);
    }
    orvan::test::LogCapture log;
    // The base now ends in a slash, yet the absolute path in the message has just one slash
    // between the base and the relative path.
    EXPECT_FALSE(OpenGIDataFile(file, (base + "/").c_str(), "00/y.vis", false));
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"Failed opening GI file at relative path: '00/y.vis'. Absolute path: '" + base + "/00/y.vis'.\n"});
}
}
