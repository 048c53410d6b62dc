// Opening the serialized file behind a path name: resource images beside it, built-in resource
// names, and files that are missing or damaged.
#include "Runtime/Serialize/SerializedFileOpening.h"

#include <gtest/gtest.h>

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Runtime/Serialize/SerializedFileFixtures.h"
#include "Tests/Runtime/Serialize/SerializedFileTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
// The handle returned by Open releases its file when it goes out of scope in the test body, which
// is before TearDown destroys the file system.
class SerializedFileOpeningTest : public SerializedFileFixture
{
protected:
    SerializedFileHandle Open(const char* name, const std::string& path)
    {
        SerializedFileHandle handle;
        // Marks the result as unwritten, so a test can tell an open that reported an error from
        // one that left the result alone.
        handle.result = -12345;
        // Name and path are passed apart: the path says what is read from disk, while the name
        // decides whether the file counts as a built-in resource.
        handle.file = OpenSerializedFileWithResourceImages(name, core::string(path.c_str()), &handle.result);
        return handle;
    }
};

TEST_F(SerializedFileOpeningTest, TheResGAndResImagesAreLoadedWholeButNotTheResSImage)
{
    const std::string path = WriteBytes("level.assets", HandWrittenVersion17File());
    temp.WriteFile("level.assets.resG", "GGGG");
    temp.WriteFile("level.assets.res", "RR");
    temp.WriteFile("level.assets.resS", "SSSSSS");
    SerializedFileHandle file = Open("level.assets", path);
    ASSERT_NE(file.file, nullptr);
    EXPECT_EQ(file.result, kSerializedFileLoadErrorNone);
    ASSERT_NE(file->GetResourceImage(0), nullptr);
    ASSERT_NE(file->GetResourceImage(1), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetResourceImage(0)->GetData()), file->GetResourceImage(0)->GetSize()), "GGGG");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetResourceImage(1)->GetData()), file->GetResourceImage(1)->GetSize()), "RR");
    // Slot 0 holds the .resG bytes and slot 1 the .res bytes. The .resS file also exists on disk,
    // yet its slot stays null.
    EXPECT_EQ(file->GetResourceImage(2), nullptr);
    EXPECT_EQ(file->GetObjects().size(), 1u);
}

TEST_F(SerializedFileOpeningTest, BuiltinResourceNamesInAnyLetterCaseOpenAsBuiltinResources)
{
    const std::string path = WriteBytes("orvan default resources", HandWrittenVersion17File());
    struct Case
    {
        const char* name;
        bool builtin;
    };
    // The whole name must match, folder included, with letter case ignored: one extra character at
    // the end or a missing "library/" makes it an ordinary name. Each case opens the same file on
    // disk, so a difference in the options can come only from the name.
    const Case cases[] = {
        {"library/orvan default resources", true},
        {"LIBRARY/Orvan Default Resources", true},
        {"Library/orvan editor resources", true},
        {"library/orvan default resources2", false},
        {"orvan default resources", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsBuiltinResourcesName(c.name), c.builtin) << c.name;
        SerializedFileHandle file = Open(c.name, path);
        ASSERT_NE(file.file, nullptr) << c.name;
        EXPECT_EQ((file->GetOptions() & kLoadBuiltinResources) != 0, c.builtin) << c.name;
    }
}

TEST_F(SerializedFileOpeningTest, AMissingFileOpensNothingSilentlyAndADamagedOneKeepsItsError)
{
    LogCapture log;
    SerializedFileHandle missing = Open("absent.assets", (temp / "absent.assets").string());
    EXPECT_EQ(missing.file, nullptr);
    // The marker is still there, so a missing file is told apart by a null file and an untouched
    // result, not by an error code.
    EXPECT_EQ(missing.result, -12345);
    EXPECT_EQ(log.Count(), 0u);
    // A folder is not a file either.
    SerializedFileHandle folder = Open("folder", temp.Path().string());
    EXPECT_EQ(folder.file, nullptr);

    std::vector<uint8_t> damaged = HandWrittenVersion17File();
    // Keeps only the first 12 bytes, so the path exists but the load fails. The .resG image
    // written beside it does not rescue the open.
    damaged.resize(12);
    const std::string damagedPath = WriteBytes("damaged.assets", damaged);
    temp.WriteFile("damaged.assets.resG", "GGGG");
    SerializedFileHandle file = Open("damaged.assets", damagedPath);
    EXPECT_EQ(file.file, nullptr);
    EXPECT_NE(file.result, kSerializedFileLoadErrorNone);
    // Unlike the missing file, a failed load must overwrite the marker with its own error.
    EXPECT_NE(file.result, -12345);
}
}
}
