// Conversion through a temporary render texture on the recording device: the source is drawn into a temporary
// of the destination's size and render format, every mip of it is copied into a destination with mips (only mip
// 0 otherwise), the temporary goes back to the pool, and a source the conversion cannot draw is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/RenderPaths/TextureCopies.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// Logs each slice copy as text, source element and mip first, then the destination's. The tests
// compare the whole list, so the order and number of copies count as well as their arguments.
class ConversionDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void CopyTextureSlice(const TextureSliceCopyDesc& d) override
    {
        slices.push_back("e" + std::to_string(d.sourceElement) + " m" + std::to_string(d.sourceMip) + " -> e" + std::to_string(d.destinationElement) + " m" +
                         std::to_string(d.destinationMip));
    }
    std::vector<std::string> slices;
};

class TextureConversion : public testing::Test
{
protected:
    // The device goes in before the shaders are loaded, as they create their programs on it. The
    // mapper must be installed, filled and indexed before a conversion looks a shader up by name.
    void SetUp() override
    {
        ForgetBlitMaterials();
        SetGfxDeviceInstance(&device);
        Shader* copy = shaders.Load(orvan::test::MaterialTestShaderBytes("Hidden/BlitCopy", false));
        Shader* faces = shaders.Load(orvan::test::MaterialTestShaderBytes("Hidden/ConvertTexture", false));
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        mapper->AddShader(copy->GetInstanceID(), core::string("Hidden/BlitCopy"));
        mapper->AddShader(faces->GetInstanceID(), core::string("Hidden/ConvertTexture"));
        // Runs after both shaders were added, so the index covers both names.
        mapper->RebuildNameIndex();
        CreateSharedPassContext();
        CreateRenderBufferManager();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The caps are global and shared with other tests, so the old values are kept for TearDown
        // before they are overwritten.
        savedSupport = caps.copyTextureSupport;
        savedMaxSize = caps.maxRenderTextureSize;
        renderFormat = GetGraphicsFormatForRenderTextureFormat(0, false);
        // Depends on renderFormat from the line above, which TearDown uses again to restore the
        // same entry.
        savedUsage = caps.formatUsage[renderFormat];
        caps.copyTextureSupport = 0x1F;
        caps.maxRenderTextureSize = 2048;
        // Adds the render bit and keeps the format's other usage bits, so the temporary's format
        // counts as one that can be drawn into.
        caps.formatUsage[renderFormat] |= 1u << kUsageRender;
    }
    // Textures are deleted first, while the device, the buffer manager and the pass context still
    // exist; then the managers go in the reverse order of their creation.
    void TearDown() override
    {
        for (Texture* texture : textures)
            DeleteObject(texture);
        DestroyRenderBufferManager();
        DestroySharedPassContext();
        ForgetBlitMaterials();
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.copyTextureSupport = savedSupport;
        caps.maxRenderTextureSize = savedMaxSize;
        caps.formatUsage[renderFormat] = savedUsage;
    }
    // Builds a 4 x 4 texture and registers it for deletion in TearDown. Six images make it a
    // cubemap, any other count a plain 2D texture. With mips the chain has three levels: 4, 2 and
    // 1.
    template<class T>
    T* Make(int32_t format, bool mips, int32_t images = 1)
    {
        T* texture = CreateObject<T>();
        // EXPECT rather than ASSERT, because the fatal form cannot return from a function that has
        // a result.
        EXPECT_TRUE(texture->InitTexture(4, 4, format, mips ? Texture2D::kMipChain : 0, images, -1, 0, images == 6 ? kTexDimCUBE : kTexDim2D));
        textures.push_back(texture);
        return texture;
    }
    // Counts from the creation of the device, not from the last conversion, so a test that looks
    // at one call has to know the count before it.
    size_t Draws() const { return device.CountOf("DrawGeometry"); }

    // The device outlives the shaders whose programs it made.
    ConversionDevice device;
    orvan::test::MaterialShaderScope shaders;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
    std::vector<Texture*> textures;
    GraphicsFormat renderFormat = kFormatNone;
    uint32_t savedUsage = 0;
    int32_t savedSupport = 0;
    int32_t savedMaxSize = 0;
};

TEST_F(TextureConversion, EveryMipOfTheTemporaryReachesADestinationWithMipsAndOnlyMipZeroOtherwise)
{
    Texture2D* source = Make<Texture2D>(kTexFormatRGBA32, false);
    Texture2D* mipped = Make<Texture2D>(kTexFormatRGB24, true);
    Texture2D* single = Make<Texture2D>(kTexFormatRGB24, false);
    orvan::test::LogCapture log;
    ASSERT_TRUE(ConvertTexture(source, 0, mipped, 0));
    EXPECT_EQ(device.slices, (std::vector<std::string>{"e0 m0 -> e0 m0", "e0 m1 -> e0 m1", "e0 m2 -> e0 m2"}));
    // One draw fills mip 0 of the temporary; the two smaller levels reach the destination without
    // a draw of their own.
    EXPECT_EQ(Draws(), 1u);
    // Without this the list for the second destination would still start with the three copies of
    // the first.
    device.slices.clear();
    ASSERT_TRUE(ConvertTexture(source, 0, single, 0));
    EXPECT_EQ(device.slices, std::vector<std::string>{"e0 m0 -> e0 m0"});
    EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    // Both temporaries went back to the pool.
    EXPECT_EQ(GetRenderBufferManagerPointer()->GetInUseTextureCount(), 0u);
}

TEST_F(TextureConversion, ACubemapIntoAPlainTextureIsRefusedAndItsTemporaryReturned)
{
    // Source and destination share the pixel format, so the refusal can only come from the texture
    // types. The message prints the dimension values, 4 for the cubemap and 2 for the plain
    // texture.
    Cubemap* cube = Make<Cubemap>(kTexFormatRGBA32, false, 6);
    Texture2D* flat = Make<Texture2D>(kTexFormatRGBA32, false);
    const size_t drawsBefore = Draws();
    orvan::test::LogCapture log;
    EXPECT_FALSE(ConvertTexture(cube, 1, flat, 0));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Graphics.ConvertTexture called with unsupported source and destination texture types (src=4 dst=2)"});
    EXPECT_TRUE(device.slices.empty());
    EXPECT_EQ(Draws(), drawsBefore);
    // The refusal must not keep a temporary in use, or every failed call would hold on to one.
    EXPECT_EQ(GetRenderBufferManagerPointer()->GetInUseTextureCount(), 0u);
}

TEST_F(TextureConversion, ACubemapIntoACubemapDrawsEachFaceOfTheTemporary)
{
    Cubemap* from = Make<Cubemap>(kTexFormatRGBA32, false, 6);
    Cubemap* to = Make<Cubemap>(kTexFormatRGBA32, false, 6);
    orvan::test::LogCapture log;
    ASSERT_TRUE(ConvertTexture(from, 2, to, 3));
    // All six faces are drawn although a single element was asked for; just face 2 of the
    // temporary is then copied, into face 3 of the destination.
    EXPECT_EQ(Draws(), 6u);
    EXPECT_EQ(device.slices, std::vector<std::string>{"e2 m0 -> e3 m0"});
    EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
}
}
