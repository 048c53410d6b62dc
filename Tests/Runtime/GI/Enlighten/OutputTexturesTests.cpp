/*
 * Checks how GI outputs reach the atlas textures. The first test builds an updater from a
 * descriptor and reads back what it tells the kit: pixel address, pitch and accepted format. The
 * fixture tests ask for the output pixels of a system, which makes the texture set of its atlas on
 * demand, counts a user and leaves new textures dirty. An upload clears the dirty marks, and a
 * release destroys a set only when its user count is zero; the tests lower that count by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Runtime/GI/Enlighten/OrvanGPUTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/GI/Enlighten/GISceneFixture.h"

namespace
{
using orvan::test::GuidOf;
using orvan::test::H;

TEST(OutputUpdaterTest, TheUpdaterPointsTheKitAtItsPixelsAndAcceptsOnlyItsFormat)
{
    const int64_t liveBefore = Geo::GetLiveBlockCount();
    struct Case
    {
        int32_t output;
        int32_t irradianceFormat;
        int32_t kitFormat;
    };
    // For output 0 the kit format follows the irradiance format, 22 giving 11 and 4 giving 3.
    // Output 1 gets 3 in both cases.
    const Case cases[] = {{0, 22, 11}, {1, 22, 3}, {0, 4, 3}, {1, 4, 3}};
    // Only addresses are compared and no pixel is touched, so 16 bytes are enough despite the
    // pitch of 1024.
    uint8_t pixels[16] = {};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.output << " " << c.irradianceFormat);
        OrvanGPUTextureUpdaterDesc desc;
        desc.kitFormat = GetKitOutputFormat(c.output, c.irradianceFormat);
        EXPECT_EQ(desc.kitFormat, c.kitFormat);
        // 256 texels of 4 bytes make the 1024 expected below. The pitch is independent of the
        // descriptor's width, which is only 4.
        desc.rowPitch = GetOutputRowPitch(256, 4);
        desc.width = 4;
        desc.height = 2;
        // The offset shows that the updater hands out exactly the address it was given.
        desc.pixels = pixels + 4;
        desc.outputIndex = c.output;
        // The texture takes over the updater: releasing the texture is the only clean-up here, and
        // the live block count at the end requires both to be gone.
        OrvanGPUTexture* texture = OrvanGPUTexture::Create(OrvanGPUTextureUpdater::Create(desc));
        ASSERT_NE(texture, nullptr);
        Enlighten::IGpuTextureUpdater* updater = texture->GetUpdater();
        EXPECT_EQ(updater->GetRowPitch(), 1024);
        EXPECT_EQ(updater->GetSlicePitch(), 0);
        EXPECT_TRUE(updater->IsWritable());
        EXPECT_EQ(updater->GetPixelData(0), pixels + 4);
        // The argument does not change the address: 0 and 7 give the same one.
        EXPECT_EQ(updater->GetPixelData(7), pixels + 4);
        EXPECT_EQ(updater->IsFormatSupported(11), c.kitFormat == 11);
        EXPECT_EQ(updater->IsFormatSupported(3), c.kitFormat == 3);
        EXPECT_FALSE(updater->IsFormatSupported(5));
        texture->Release();
    }
    EXPECT_EQ(OrvanGPUTexture::Create(nullptr), nullptr);
    EXPECT_EQ(Geo::GetLiveBlockCount(), liveBefore);
}

using AtlasTexturesTest = orvan::test::GISceneFixture;

TEST_F(AtlasTexturesTest, SystemsOfOneAtlasShareASetAndWriteTheirOwnRectangle)
{
    WriteSystem(H(2));   // its RGBX texture is 2 x 1 texels {1, 2}
    ASSERT_TRUE(LoadAll(H(2)));
    store.reset();
    ASSERT_TRUE(manager->dataStore.LoadSystemCore(folder, H(2)));

    AtlasTextureSet* first = nullptr;
    AtlasTextureSet* second = nullptr;
    uint8_t* a0 = static_cast<uint8_t*>(GetSystemOutputPixels(*manager, GuidOf(H(1)), first, 0, Mapping()));
    uint8_t* a1 = static_cast<uint8_t*>(GetSystemOutputPixels(*manager, GuidOf(H(1)), first, 1, Mapping()));
    uint8_t* b0 = static_cast<uint8_t*>(GetSystemOutputPixels(*manager, GuidOf(H(2)), second, 0, Mapping()));
    uint8_t* b1 = static_cast<uint8_t*>(GetSystemOutputPixels(*manager, GuidOf(H(2)), second, 1, Mapping()));
    AtlasTextureSet* set = OnlySet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(first, set);
    EXPECT_EQ(second, set);
    // Each of the four requests, two systems with two outputs, added one user to the shared set.
    EXPECT_EQ(set->userCount.load(), 4);
    EXPECT_EQ(set->pendingCount.load(), 0);

    Texture2D* irradiance = set->GetTexture(0);
    Texture2D* directionality = set->GetTexture(1);
    Texture2D* rgbx = set->GetTexture(2);
    ASSERT_TRUE(irradiance && directionality && rgbx);
    // rfind from position 0 can match only at the start, which makes this a test of the prefix.
    EXPECT_EQ(std::string(irradiance->GetName()).rfind("Orvan GI (8x8) Irradiance", 0), 0u);
    EXPECT_EQ(std::string(directionality->GetName()), "Orvan GI (8x8) Realtime Directionality");
    // The size of an irradiance texel depends on the format in use, so it is read from the
    // texture; the directionality texture has a fixed 4 bytes.
    const int32_t bpp0 = int32_t(GetTextureFormatBytesPerPixel(irradiance->GetTextureFormat()));
    EXPECT_EQ(a0, irradiance->GetTexData()->pixels.data());
    EXPECT_EQ(b0, irradiance->GetTexData()->pixels.data() + 6 * 8 * bpp0 + 4 * bpp0);
    EXPECT_EQ(a1, directionality->GetTexData()->pixels.data());
    // The second system starts at texel (4, 6) of the 8 x 8 atlas. With 4 bytes per texel that is
    // 6 * 8 * 4 + 4 * 4 = 208 bytes into the texture.
    EXPECT_EQ(b1, directionality->GetTexData()->pixels.data() + 6 * 8 * 4 + 4 * 4);
    EXPECT_TRUE(set->dirty[0] && set->dirty[1] && set->dirty[2]);
    EXPECT_FALSE(set->valid[0] || set->valid[1]);
    // Texture 2 is valid at once because its texels come from loaded data, while the other two
    // have no results yet.
    EXPECT_TRUE(set->valid[2]);
    // The second system's RGBX texels sit at its offset in texture 2; the first has none loaded.
    uint32_t texel = 0;
    // Column 5 is one texel to the right of the system's origin at column 4, so it holds the
    // second of its two texels, 2.
    std::memcpy(&texel, rgbx->GetTexData()->pixels.data() + (6 * 8 + 5) * 4, 4);
    EXPECT_EQ(texel, 2u);
    std::memcpy(&texel, rgbx->GetTexData()->pixels.data(), 4);
    EXPECT_EQ(texel, 0u);

    EXPECT_EQ(GetOutputRowPitch(GuidOf(H(1)), 1, Mapping()), 8 * 4);
    EXPECT_EQ(GetOutputRowPitch(GuidOf(H(1)), 0, Mapping()), 8 * bpp0);
    // A system that is not in the mapping has the pitch 0.
    EXPECT_EQ(GetOutputRowPitch(GuidOf(H(9)), 0, Mapping()), 0);
    // From the offset (4, 6), 4 x 2 texels just fit, as 4 + 4 and 6 + 2 both reach 8. One more row
    // or column would run over the edge.
    EXPECT_TRUE(SystemFitsAtlas(GuidOf(H(2)), 4, 2, Mapping()));
    EXPECT_FALSE(SystemFitsAtlas(GuidOf(H(2)), 4, 3, Mapping()));
    EXPECT_FALSE(SystemFitsAtlas(GuidOf(H(2)), 5, 2, Mapping()));

    // Uploads clear the dirty flags once.
    EXPECT_TRUE(UploadDirtyAtlasTextures(*manager));
    EXPECT_FALSE(set->dirty[0] || set->dirty[1] || set->dirty[2]);
    EXPECT_FALSE(UploadDirtyAtlasTextures(*manager));

    // In use: the frame's release keeps it, releasing everything logs and keeps the record.
    ReleaseUnusedAtlasTextures(*manager);
    EXPECT_EQ(OnlySet(), set);
    {
        orvan::test::LogCapture log;
        ReleaseAllAtlasTextures(*manager);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Attempting to release atlas texture that is in use. Cannot release texture."});
    }
    EXPECT_EQ(OnlySet(), set);
    EXPECT_EQ(set->GetTexture(0), irradiance);

    // The last user gone, the next frame destroys the textures and the record.
    const int32_t ids[3] = {set->textures[0], set->textures[1], set->textures[2]};
    // Cancels the four requests. The following release destroys the record, so set must not be
    // used after it, and the texture IDs had to be copied first.
    set->userCount.fetch_sub(4);
    ReleaseUnusedAtlasTextures(*manager);
    EXPECT_TRUE(manager->atlasTexturesByHash.empty());
    for (int32_t id : ids)
        EXPECT_EQ(InstanceIdToObject(id), nullptr);
}

TEST_F(AtlasTexturesTest, ADeletedTextureIsRemadeAndASystemWithoutAnAtlasGetsNone)
{
    AtlasTextureSet* atlas = nullptr;
    ASSERT_NE(GetSystemOutputPixels(*manager, GuidOf(H(1)), atlas, 0, Mapping()), nullptr);
    AtlasTextureSet* set = OnlySet();
    ASSERT_NE(set, nullptr);
    UploadDirtyAtlasTextures(*manager);
    // Set by hand, after the upload cleared the dirty marks, so that the opposite values seen
    // below can only come from remaking the texture.
    set->valid[0] = true;
    const int32_t old = set->textures[0];
    // Deleted without telling the set, which still holds the old instance ID and has to notice
    // that it no longer leads to a texture.
    DeleteObject(set->GetTexture(0));
    ASSERT_NE(GetSystemOutputPixels(*manager, GuidOf(H(1)), atlas, 0, Mapping()), nullptr);
    EXPECT_NE(set->textures[0], old);
    EXPECT_NE(set->GetTexture(0), nullptr);
    EXPECT_TRUE(set->dirty[0]);
    EXPECT_FALSE(set->valid[0]);
    EXPECT_EQ(set->userCount.load(), 2);

    // Not in the mapping, or pointing at an atlas it does not have.
    EXPECT_EQ(GetSystemOutputPixels(*manager, GuidOf(H(9)), atlas, 0, Mapping()), nullptr);
    EXPECT_EQ(atlas, nullptr);
    Mapping().m_Systems[1].atlasIndex = 3;
    // Preset to a real set, so the null seen afterwards shows that a failed request clears the
    // caller's pointer.
    atlas = set;
    EXPECT_EQ(GetSystemOutputPixels(*manager, GuidOf(H(2)), atlas, 1, Mapping()), nullptr);
    EXPECT_EQ(atlas, nullptr);
    // Failed requests add no user; the 2 comes from the two successful ones above.
    EXPECT_EQ(set->userCount.load(), 2);
    // A set that still has users is not released, so the count is reset before the fixture is torn
    // down.
    set->userCount.store(0);
}
}
