// The camera-sprite stage's sprite material, worked out by hand from the material's stored layout,
// and the graphics settings naming it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::test
{
namespace
{
// Spells out a sprite material's stored bytes by hand and compares them with the object found in
// the generated globalgamemanagers.assets. MaterialBlock appends numbers and padded strings, and
// HandComputedSpriteMaterial calls it in stored order. The fixture's SetUp generates the files and
// writes them to a folder, which has to happen before ObjectBytes can open one of them and look up
// a local ID.
class MaterialBlock
{
public:
    void I32(int32_t v) { Put(&v, 4); }
    void I64(int64_t v) { Put(&v, 8); }
    void F32(float v) { Put(&v, 4); }
    // Stores the length, then the characters without their terminating zero, then zeros up to a
    // multiple of four. "_Color" takes 4 + 6 + 2 = 12 bytes, "_MainTex" 4 + 8 with no padding, and
    // an empty string just its 4-byte length.
    void Str(const char* s)
    {
        const size_t n = std::strlen(s);
        I32(int32_t(n));
        Put(s, n);
        // Padding is measured on the whole block, which works because every other append is 4 or 8
        // bytes long, so each string starts on a multiple of four.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    std::vector<uint8_t> bytes;

private:
    void Put(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

std::vector<uint8_t> HandComputedSpriteMaterial()
{
    MaterialBlock f;
    f.Str(sample::kSpriteMaterialName);
    f.I32(0); // m_Shader: this file, the sprite shader
    f.I64(sample::kSpriteShaderLocalID);
    f.Str(""); // m_ShaderKeywords
    f.I32(4); // m_LightmapFlags
    // One zero word stands for two one-byte flags and two padding bytes.
    f.I32(0); // both bools, padding
    f.I32(-1); // m_CustomRenderQueue
    f.I32(0); // stringTagMap
    f.I32(0); // disabledShaderPasses
    // A count comes before its entries: one here, so a single name, texture reference and four
    // floats follow.
    f.I32(1); // m_TexEnvs
    f.Str("_MainTex");
    f.I32(0); // no texture
    f.I64(0);
    for (float v : {1.0f, 1.0f, 0.0f, 0.0f})
        f.F32(v);
    // A count of zero has no entries after it, so the next word is already the count of colours.
    f.I32(0); // m_Floats
    f.I32(1); // m_Colors
    f.Str("_Color");
    for (float v : {1.0f, 1.0f, 1.0f, 1.0f})
        f.F32(v);
    return f.bytes;
}

class CameraSpriteMaterialTest : public SampleDataFolderTest
{
protected:
    void SetUp() override
    {
        SampleDataFolderTest::SetUp();
        sample::SampleDataSession session;
        files = sample::MakeCameraSpriteData(session);
        ASSERT_FALSE(files.empty());
        data = WriteDataFolder(files);
    }
    std::vector<uint8_t> ObjectBytes(const char* fileName, int64_t localID, const TypeDescriptor** type = nullptr)
    {
        SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
        EXPECT_EQ(file->Open((data + "/" + fileName).c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, 0), 0);
        const SerializedObjectEntry* entry = file->FindObject(localID);
        std::vector<uint8_t> bytes;
        if (entry != nullptr)
        {
            // The same name picks the file on disk and its copy in memory, so the entry's offsets
            // fit the bytes they are applied to.
            const std::vector<uint8_t>& whole = files.at(fileName);
            bytes.assign(whole.begin() + static_cast<ptrdiff_t>(entry->byteStart),
                whole.begin() + static_cast<ptrdiff_t>(entry->byteStart + entry->byteSize));
            if (type != nullptr)
                *type = file->GetTypes()[size_t(entry->typeIndex)].type;
        }
        file->Release();
        return bytes;
    }

    sample::DataFiles files;
    std::string data;
};

TEST_F(CameraSpriteMaterialTest, TheSpriteMaterialBlockIsItsFieldsInStoredOrder)
{
    const TypeDescriptor* type = nullptr;
    const std::vector<uint8_t> bytes = ObjectBytes("globalgamemanagers.assets", sample::kSpriteMaterialLocalID, &type);
    const std::vector<uint8_t> expected = HandComputedSpriteMaterial();
    // Stops here if the object was not found or its length differs, which keeps the loop below
    // inside both vectors.
    ASSERT_EQ(bytes.size(), expected.size());
    // Compared one at a time so that a failure names the offset of the first wrong byte; the casts
    // print numbers instead of characters.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(int(bytes[i]), int(expected[i])) << "byte " << i;
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->persistentTypeID, 21);
    // A fresh null pointer, so the check below proves that this lookup set it and not the one
    // before.
    const TypeDescriptor* spriteType = nullptr;
    EXPECT_FALSE(ObjectBytes("globalgamemanagers.assets", sample::kSpriteLocalID, &spriteType).empty());
    ASSERT_NE(spriteType, nullptr);
    EXPECT_EQ(spriteType->persistentTypeID, 213);
}
}
}
