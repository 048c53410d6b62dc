// File indices by lower-cased path name, and the path remapping consulted before a file opens.
#include "Runtime/Serialize/PathNameTable.h"

#include <gtest/gtest.h>

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Runtime/Serialize/SerializedFileTestFixture.h"

namespace orvan::test
{
namespace
{
TEST(PathNameTable, APathIsNumberedOnceWhateverItsLetterCaseAndKeepsItsFirstSpelling)
{
    PathNameTable table(kMemSerialization);
    // A lookup that may not add gives -1 for an unknown path and leaves the table empty.
    EXPECT_EQ(table.Insert("Assets/Level.assets", false), -1);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.Insert("Assets/Level.assets", true), 0);
    EXPECT_EQ(table.Insert("Other.assets", true), 1);
    EXPECT_EQ(table.Insert("ASSETS/level.ASSETS", true), 0);
    EXPECT_EQ(table.Insert("assets/level.assets", false), 0);
    // A null path gets no index even when adding is allowed, so the count below stays at 2.
    EXPECT_EQ(table.Insert(nullptr, true), -1);
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_STREQ(table.GetPathName(0).c_str(), "Assets/Level.assets");
    EXPECT_STREQ(table.GetPathName(1).c_str(), "Other.assets");
    // With two entries the valid indices are 0 and 1; one outside them gives an empty name.
    EXPECT_TRUE(table.GetPathName(2).empty());
    EXPECT_TRUE(table.GetPathName(-1).empty());
}

class PathRemapTableTest : public SerializedFileFixture
{
};

TEST_F(PathRemapTableTest, RemappingIsAnExactMatchAndAnEmptyTargetRemovesIt)
{
    // A name without a remapping resolves against the current directory, so this is pointed at the
    // temporary folder to make the expected paths known.
    const core::string previous = SetCurrentDirectory(temp.Path().string().c_str());
    PathRemapTable remap(kMemSerialization);
    remap.Set("library/orvan default resources", "/app/Data/orvan default resources");
    EXPECT_STREQ(remap.RemapToAbsolutePath("library/orvan default resources").c_str(), "/app/Data/orvan default resources");
    // Another spelling is not remapped: it resolves as a path of its own.
    EXPECT_STREQ(remap.RemapToAbsolutePath("Library/orvan default resources").c_str(),
        (temp / "Library/orvan default resources").string().c_str());
    // Setting the same name again replaces its target.
    remap.Set("library/orvan default resources", "/elsewhere");
    EXPECT_STREQ(remap.RemapToAbsolutePath("library/orvan default resources").c_str(), "/elsewhere");
    remap.Set("library/orvan default resources", "");
    EXPECT_STREQ(remap.RemapToAbsolutePath("library/orvan default resources").c_str(),
        (temp / "library/orvan default resources").string().c_str());
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    SetCurrentDirectory(previous.c_str());
}
}
}
