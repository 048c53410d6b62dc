// The glyph texture services over Texture2D, against a recording device: which objects serve as
// glyph textures, what a prepared texture is, and which writes reach the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Texture2DGlyphTextures.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Installs a recording device for the duration of a test, so texture uploads can be counted and
// their arguments compared.
class Texture2DGlyphTexturesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override
    {
        // Objects are looked up by ID, so one that is already gone is skipped instead of being
        // deleted twice.
        for (int32_t id : made)
            if (Object* object = InstanceIdToObject(id))
                DeleteObject(object);
        // Restored only after the objects are deleted, so their textures are released while the
        // recording device is still installed.
        SetGfxDeviceInstance(previous);
    }
    template<class T>
    T* Make()
    {
        T* object = CreateObject<T>();
        made.push_back(object->GetInstanceID());
        return object;
    }
    // Counts from the last ClearCalls, not per write.
    size_t RegionUploads() const { return device.CountOf("LoadTexture2DRegion"); }

    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = nullptr;
    TextRendering::Texture2DGlyphTextures services;
    std::vector<int32_t> made;
};

TEST_F(Texture2DGlyphTexturesTest, OnlyA2DTextureIsPreparedAsAnAlpha8GlyphTextureWithoutMips)
{
    Texture2D* texture = Make<Texture2D>();
    // Starts with another size and format, so the checks below show that preparing replaces both.
    ASSERT_TRUE(texture->InitTexture(32, 16, kTexFormatRGBA32));
    EXPECT_EQ(services.GetTextureWidth(texture->GetInstanceID()), 32);
    Cubemap* cubemap = Make<Cubemap>();
    Material* material = Make<Material>();
    // An object of another type and the ID 0 both give the width 0 instead of failing.
    EXPECT_EQ(services.GetTextureWidth(material->GetInstanceID()), 0);
    EXPECT_EQ(services.GetTextureWidth(0), 0);

    EXPECT_FALSE(services.PrepareGlyphTexture(cubemap->GetInstanceID(), 256, 256)) << "a cubemap is not a 2D texture";
    EXPECT_FALSE(services.PrepareGlyphTexture(material->GetInstanceID(), 256, 256));
    ASSERT_TRUE(services.PrepareGlyphTexture(texture->GetInstanceID(), 256, 128));
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetDataHeight(), 128);
    EXPECT_EQ(texture->GetStoredTextureFormat(), kTexFormatAlpha8);
    EXPECT_FALSE(texture->HasMipMaps());
    EXPECT_TRUE(texture->IsUploaded());
    // The font supplies the contents: no CPU image is kept and nothing reloads it from one.
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_EQ(texture->GetTexData(), nullptr);
    EXPECT_FALSE(texture->CanReloadData());
    orvan::test::LogCapture log;
    // One more than 16384. The refusal is logged as well as returned, so the capture is set up
    // just before the call.
    EXPECT_FALSE(services.PrepareGlyphTexture(texture->GetInstanceID(), 16385, 16)) << "beyond the largest texture";
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Texture has out of range width / height"});
}

TEST_F(Texture2DGlyphTexturesTest, GlyphRectanglesInsideTheTextureReachTheDeviceAsAlpha8Regions)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(services.PrepareGlyphTexture(texture->GetInstanceID(), 64, 64));
    const std::vector<uint8_t> pixels(64 * 64, 7);
    // Drops the calls made while preparing the texture, so that only glyph writes are counted.
    device.ClearCalls();
    services.WriteGlyphPixels(texture->GetInstanceID(), 3, 5, 10, 12, pixels.data());
    ASSERT_EQ(RegionUploads(), 1u);
    // The device is addressed by the texture's device ID, not by the instance ID passed to the
    // service.
    EXPECT_EQ(device.Calls().back(), "LoadTexture2DRegion(" + std::to_string(texture->GetTextureID()) + ", 3, 5, 10, 12, " +
                                         std::to_string(int(kFormatAlpha8_UNorm)) + ")");
    // Empty glyphs and rectangles reaching outside the texture are not written.
    struct Case
    {
        int x, y, width, height;
    };
    // The first rectangle has no width. The next two end at 60 + 5 = 65, past the 64 pixels of an
    // edge, the fourth starts at -1 and the last is 65 wide. The count has to stay at 1 after all
    // of them.
    for (const Case& c : {Case{0, 0, 0, 5}, Case{60, 0, 5, 5}, Case{0, 60, 5, 5}, Case{-1, 0, 2, 2}, Case{0, 0, 65, 1}})
        services.WriteGlyphPixels(texture->GetInstanceID(), c.x, c.y, c.width, c.height, pixels.data());
    EXPECT_EQ(RegionUploads(), 1u);
    // A rectangle may end exactly on the edge: 0 + 64 = 64 is still inside.
    services.WriteGlyphPixels(texture->GetInstanceID(), 0, 0, 64, 64, pixels.data());
    EXPECT_EQ(RegionUploads(), 2u) << "the whole texture is inside";
}

TEST_F(Texture2DGlyphTexturesTest, AMaterialsTextureIsItsMainTexture)
{
    Texture2D* texture = Make<Texture2D>();
    Material* material = Make<Material>();
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    // Sets the saved property directly, by instance ID; the service is expected to return that
    // same ID.
    material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = texture->GetInstanceID();
    EXPECT_EQ(services.GetMaterialMainTexture(material->GetInstanceID()), texture->GetInstanceID());
    EXPECT_EQ(services.GetMaterialMainTexture(texture->GetInstanceID()), 0) << "not a material";
    // Glyph pixels go straight to the device as regions, which matches the prepared texture
    // keeping no CPU image.
    EXPECT_FALSE(services.WritesGlyphsThroughCPUImage());
}
}  // namespace
