// The level stage's scene as stored: a script's field of a serializable nested class is in the component's bytes,
// as the player's reader, which knows the script assemblies, reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::test
{
namespace
{
using Bytes = std::vector<uint8_t>;

int32_t WordAt(const Bytes& bytes, size_t offset)
{
    int32_t value = 0;
    if (offset + sizeof(value) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

int64_t LongAt(const Bytes& bytes, size_t offset)
{
    int64_t value = 0;
    if (offset + sizeof(value) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

class LevelSceneBytesTest : public SampleDataFolderTest
{
protected:
    void SetUp() override
    {
        SampleDataFolderTest::SetUp();
        sample::SampleDataSession session;
        files = sample::MakeLevelData(session);
        data = WriteDataFolder(files);
    }

    Bytes ObjectBytes(int64_t localID, const std::string& fileName = "level0")
    {
        SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
        EXPECT_EQ(file->Open((data + "/" + fileName).c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, 0), 0);
        Bytes bytes;
        if (const SerializedObjectEntry* entry = file->FindObject(localID))
        {
            const Bytes& whole = files.at(fileName);
            bytes.assign(whole.begin() + static_cast<ptrdiff_t>(entry->byteStart),
                whole.begin() + static_cast<ptrdiff_t>(entry->byteStart + entry->byteSize));
        }
        file->Release();
        return bytes;
    }

    sample::DataFiles files;
    std::string data;
};

TEST_F(LevelSceneBytesTest, TheLevelFileScreenStoresItsTextEventAsAnEmptyListenerList)
{
    // The game object: its component count, then (file, path) pairs; the screen comes after the transform.
    const Bytes owner = ObjectBytes(sample::kLevelFilesID);
    ASSERT_EQ(WordAt(owner, 0), 2);
    const int64_t screenID = LongAt(owner, 4 + 12 + 4);
    ASSERT_GT(screenID, 0);

    // The screen: its game object, enabled and aligned, its script, its name; then the event's listener count.
    const Bytes screen = ObjectBytes(screenID);
    constexpr size_t kNameAt = 12 + 4 + 12;
    const size_t nameLength = static_cast<size_t>(WordAt(screen, kNameAt));
    const size_t fieldsAt = kNameAt + 4 + (nameLength + 3) / 4 * 4;
    ASSERT_EQ(screen.size(), fieldsAt + 4);
    EXPECT_EQ(WordAt(screen, fieldsAt), 0);
}

// Every draw through the level's sprite shader is a quad of one colour, so the level stores the shader's form that
// drops quads of colour alpha 0 (the board stacks many), under the shader's own name and local ID.
TEST_F(LevelSceneBytesTest, TheLevelStoresTheSpriteShaderThatDropsQuadsOfAlphaZero)
{
    const Bytes shader = ObjectBytes(sample::kSpriteShaderLocalID, sample::kSampleGlobalAssetsFileName);
    ASSERT_FALSE(shader.empty());
    EXPECT_EQ(shader, sample::SpriteShaderBytes(true));
    EXPECT_NE(shader, sample::SpriteShaderBytes());
}
}
}
