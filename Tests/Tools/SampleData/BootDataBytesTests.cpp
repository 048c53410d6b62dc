// Bytes of the boot data computed by hand, so that a writer and a reader wrong the same way do
// not pass together, and every stored layout checked to be the class's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"

namespace orvan::test
{
namespace
{
using Bytes = std::vector<uint8_t>;

class BootDataBytesTest : public SampleDataFolderTest
{
protected:
    void SetUp() override
    {
        SampleDataFolderTest::SetUp();
        files = BootDataOf();
        data = WriteDataFolder(files);
    }

    // The stored bytes of one object, located through the file's object table.
    Bytes ObjectBytes(const char* name, int64_t localID)
    {
        SerializedFile* file = Open(name);
        const SerializedObjectEntry* entry = file->FindObject(localID);
        Bytes bytes;
        if (entry != nullptr)
        {
            const Bytes& whole = files.at(name);
            bytes.assign(whole.begin() + static_cast<ptrdiff_t>(entry->byteStart),
                whole.begin() + static_cast<ptrdiff_t>(entry->byteStart + entry->byteSize));
        }
        file->Release();
        return bytes;
    }
    SerializedFile* Open(const char* name)
    {
        SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
        EXPECT_EQ(file->Open((data + "/" + name).c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, 0), 0) << name;
        return file;
    }

    sample::DataFiles files;
    std::string data;
};

void PutWord(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(Bytes& out, const char* text)
{
    const size_t length = std::strlen(text);
    PutWord(out, static_cast<uint32_t>(length));
    out.insert(out.end(), text, text + length);
    out.resize((out.size() + 3) / 4 * 4, 0);
}

TEST_F(BootDataBytesTest, TheTimeManagerIsItsFourFloats)
{
    // 0.02, 0.33333334, 1.0, 0.03 in little-endian single precision.
    const Bytes expected = {0x0A, 0xD7, 0xA3, 0x3C, 0xAB, 0xAA, 0xAA, 0x3E, 0x00, 0x00, 0x80, 0x3F, 0x8F, 0xC2, 0xF5, 0x3C};
    EXPECT_EQ(ObjectBytes("globalgamemanagers", kTimeManagerIndex + 1), expected);
}

TEST_F(BootDataBytesTest, The2DPhysicsSettingsAreTheirDefaultsAndTheSpawnedLayerInStreamOrder)
{
    Bytes expected;
    const uint32_t words[] = {
        0x00000000, 0xC11CF5C3,              // gravity (0, -9.81)
        0, 0, 0,                             // no default material: file 0, path 0 (8 bytes)
        8, 3,                                // velocity and position iterations
        0x3F800000, 0x3E4CCCCD, 0x41000000,  // velocity threshold 1, linear 0.2 and angular 8 correction
        0x42C80000, 0x43B40000,              // translation 100 and rotation 360 limits
        0x3E4CCCCD, 0x3F400000, 0x3F000000,  // Baumgarte 0.2 and 0.75, time to sleep 0.5
        0x3C23D70A, 0x40000000, 0x3C23D70A,  // sleep tolerances 0.01 and 2, contact offset 0.01
        0x00000000,                          // both job flags off, aligned
        100, 30, 100, 200, 200, 50, 50, 100, 100, 100, 1, 10, 10, 50, 50,
        0x01010101, 0x00000000,              // automatic simulation, both query flags, callbacks on disable; reuse and sync off, aligned
        32,
    };
    for (uint32_t word : words)
        PutWord(expected, word);
    // Every layer meets every other, except layer 9 (the level's spawned bodies and their pit), which meets only itself.
    constexpr uint32_t kSpawnedBit = 1u << 9;
    for (int row = 0; row < 32; ++row)
        PutWord(expected, row == 9 ? kSpawnedBit : 0xFFFFFFFFu & ~kSpawnedBit);
    EXPECT_EQ(ObjectBytes("globalgamemanagers", kPhysics2DSettingsIndex + 1), expected);
}

TEST_F(BootDataBytesTest, TheBuildSettingsListOneSceneAndTheEngineVersion)
{
    Bytes expected;
    PutWord(expected, 1);
    PutText(expected, "Assets/Scenes/Boot.scene");
    PutWord(expected, 0); // preloaded plug-ins
    PutWord(expected, 0); // enabled VR devices
    PutWord(expected, 0); // build tags
    expected.resize(expected.size() + 16, 0); // build GUID
    // Shadows, soft shadows, local light shadows, dynamic batching, debug build, mouse events,
    // cluster rendering; then alignment.
    for (uint8_t flag : {1, 1, 1, 1, 1, 1, 0, 0})
        expected.push_back(flag);
    PutText(expected, kEngineVersionText);
    PutWord(expected, 0); // authentication token
    PutWord(expected, 0); // runtime class hashes
    PutWord(expected, 0); // script hashes
    PutWord(expected, 3); // graphics APIs: Metal, OpenGL ES 3, then OpenGL ES 2
    PutWord(expected, 16);
    PutWord(expected, 11);
    PutWord(expected, 8);
    EXPECT_EQ(ObjectBytes("globalgamemanagers", kBuildSettingsIndex + 1), expected);
}

TEST_F(BootDataBytesTest, TheGlobalAssetsFileIsHeaderMetadataAndAnEmptyPreloadList)
{
    ASSERT_STREQ(kEngineVersionText, "6.0.0f1") << "the expected bytes spell the version out";
    const Bytes expected = {
        // Header, big-endian: metadata size 73, file size 109, version 17, data offset 96, little-endian.
        0x00, 0x00, 0x00, 0x49, 0x00, 0x00, 0x00, 0x6D, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x00, 0x00,
        // Metadata (0x14): engine version, target platform 9, no type trees.
        '6', '.', '0', '.', '0', 'f', '1', 0x00, 0x09, 0x00, 0x00, 0x00, 0x00,
        // One type: class 150, not stripped, no script, zero type hash.
        0x01, 0x00, 0x00, 0x00, 0x96, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // One object (0x3C); its local ID 1 lands at a multiple of 4 from the metadata start; data
        // at 0, 13 bytes, type 0.
        0x01, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,
        0x0D, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,
        // No script types, no externals, empty user information; padding to the data offset 0x60.
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00,
        // The preload list: empty name, no assets, no dependencies, explicit layout false.
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(files.at("globalgamemanagers.assets"), expected);
}

// The written type trees equal what each class builds now, so the player takes the binary read.
TEST_F(BootDataBytesTest, EveryStoredLayoutIsTheClassOwnSoNothingIsConverted)
{
    for (const char* name : {"globalgamemanagers", "level0"})
    {
        SerializedFile* file = Open(name);
        EXPECT_TRUE(file->GetExternals().empty()) << name;
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            const TypeDescriptor* type = file->GetTypes()[static_cast<size_t>(entry.typeIndex)].type;
            ASSERT_NE(type, nullptr) << name << " " << entry.localID;
            Object* object = CreateObjectOfType(type, type, 0, kMemBaseObject, kCreateObjectDefault);
            ASSERT_NE(object, nullptr) << type->className;
            const TypeTree* stored = nullptr;
            bool converted = true;
            EXPECT_TRUE(file->ReadObject(entry.localID, 0, false, &stored, &converted, *object));
            EXPECT_NE(stored, nullptr) << type->className;
            EXPECT_FALSE(converted) << type->className;
            DeleteObject(object);
        }
        file->Release();
    }
}

TEST_F(BootDataBytesTest, TheBootConfigurationHoldsOneKeyAtItsDefault)
{
    const Bytes& config = files.at("boot.config");
    EXPECT_EQ(std::string(config.begin(), config.end()), "gfx-enable-gfx-jobs=0\n");
}
}
}
