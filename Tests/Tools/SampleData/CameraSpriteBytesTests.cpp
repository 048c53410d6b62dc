// The camera-sprite stage's "Main Camera", worked out by hand from the camera's stored layout, and
// the stage read back through the engine's file reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleRenderTexture.h"

namespace orvan::test
{
namespace
{
// Builds by hand the bytes a main camera should be stored as, and checks them against what the
// generated stage's level0 file holds. CameraBlockFixture gathers the raw values that
// HandComputedMainCamera appends in order. The test fixture makes the stage in SetUp, keeps it in
// memory and writes it to a folder; ObjectBytes then opens the written level0 to locate an object
// and cuts its bytes out of the copy in memory. The tests compare those bytes and the type the
// file records for the object.
class CameraBlockFixture
{
public:
    void I32(int32_t v) { Put(&v, 4); }
    void I64(int64_t v) { Put(&v, 8); }
    void F32(float v) { Put(&v, 4); }
    void U8(uint8_t v) { Put(&v, 1); }
    std::vector<uint8_t> bytes;

private:
    // Copies the value as it lies in memory, so the block has the host's byte order. Nothing is
    // aligned here: the caller has to append each padding byte itself.
    void Put(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

std::vector<uint8_t> HandComputedMainCamera()
{
    CameraBlockFixture f;
    f.I32(0); // m_GameObject: this file, local ID 1
    f.I64(sample::kMainCameraGameObjectLocalID);
    // The reference above fills bytes 0 to 11, so this flag is byte 12 and the three zeros bring
    // the next word to offset 16.
    f.U8(1); // m_Enabled, then padding
    f.U8(0);
    f.U8(0);
    f.U8(0);
    f.I32(2); // m_ClearFlags: solid colour
    // Kept as divisions because the comparison is byte for byte: a rounded decimal such as 0.502
    // for 128/255 would store different bits.
    for (float c : {64.0f / 255.0f, 128.0f / 255.0f, 191.0f / 255.0f, 1.0f})
        f.F32(c); // background: whole steps of 1/255
    f.I32(1); // m_projectionMatrixMode
    for (float v : {36.0f, 24.0f, 0.0f, 0.0f})
        f.F32(v); // sensor size, lens shift
    f.I32(2); // m_GateFitMode
    f.F32(50.0f);
    for (float v : {0.0f, 0.0f, 1.0f, 1.0f})
        f.F32(v); // viewport
    f.F32(0.3f);
    f.F32(1000.0f);
    f.F32(60.0f);
    f.U8(1); // orthographic, then padding
    f.U8(0);
    f.U8(0);
    f.U8(0);
    f.F32(1.0f); // orthographic size
    f.F32(0.0f); // m_Depth
    f.I32(-1); // m_CullingMask: every layer
    f.I32(-1); // m_RenderingPath
    // An empty reference still takes its full 12 bytes, here offsets 112 to 123.
    f.I32(0); // m_TargetTexture: none
    f.I64(0);
    f.I32(0); // m_TargetDisplay
    f.I32(3); // m_TargetEye
    // Five one-byte flags and three bytes of padding, so the floats after them start at offset
    // 140.
    for (uint8_t b : {0, 0, 0, 0, 0, 0, 0, 0})
        f.U8(b); // HDR, MSAA, dynamic resolution, force into RT, occlusion culling; padding
    f.F32(10.0f);
    f.F32(0.022f);
    // The block comes to 148 bytes; a field added, dropped or resized on either side fails the
    // comparison.
    return f.bytes;
}

class CameraSpriteStageTest : public SampleDataFolderTest
{
protected:
    void SetUp() override
    {
        SampleDataFolderTest::SetUp();
        sample::SampleDataSession session;
        files = sample::MakeCameraSpriteData(session);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // empty stage.
        ASSERT_FALSE(files.empty());
        data = WriteDataFolder(files);
    }
    // When the file has no such object, the result is empty and type keeps the caller's value.
    std::vector<uint8_t> ObjectBytes(int64_t localID, const TypeDescriptor** type = nullptr)
    {
        SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
        // EXPECT rather than ASSERT, since ASSERT macros return without a value and so need a void
        // function.
        EXPECT_EQ(file->Open((data + "/level0").c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, 0), 0);
        const SerializedObjectEntry* entry = file->FindObject(localID);
        std::vector<uint8_t> bytes;
        if (entry != nullptr)
        {
            const std::vector<uint8_t>& whole = files.at("level0");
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

TEST_F(CameraSpriteStageTest, TheMainCameraBlockIsItsFieldsInStoredOrder)
{
    const TypeDescriptor* type = nullptr;
    EXPECT_EQ(ObjectBytes(sample::kMainCameraLocalID, &type), HandComputedMainCamera());
    EXPECT_EQ(type, Camera::GetClassTypeStatic());
    // The other files are the boot data's.
    EXPECT_EQ(files.count("globalgamemanagers"), 1u);
}

TEST_F(CameraSpriteStageTest, TheCameraTargetRenderTextureIsTheSampleRenderTexture)
{
    const TypeDescriptor* type = nullptr;
    RenderTexture* expected = CreateObject<RenderTexture>();
    FillSampleRenderTexture(*expected);
    EXPECT_EQ(ObjectBytes(sample::kCameraTargetTextureLocalID, &type), WriteSampleRenderTextureBytes(*expected, kReadWriteFromSerializedFile));
    EXPECT_EQ(type, RenderTexture::GetClassTypeStatic());
    // The expected bytes follow whatever FillSampleRenderTexture sets, so these two checks pin
    // values that the byte comparison alone would not.
    EXPECT_EQ(expected->GetDesc().width, 64);
    EXPECT_EQ(expected->GetDesc().depthFormat, 2);
    DeleteObject(expected);
}

TEST_F(CameraSpriteStageTest, TheSceneCarriesItsEnvironmentManagers)
{
    const TypeDescriptor* type = nullptr;
    EXPECT_FALSE(ObjectBytes(sample::kRenderSettingsLocalID, &type).empty());
    EXPECT_EQ(type, RenderSettings::GetClassTypeStatic());
    EXPECT_FALSE(ObjectBytes(sample::kLightmapSettingsLocalID, &type).empty());
    EXPECT_EQ(type, LightmapSettings::GetClassTypeStatic());
}
}
}
