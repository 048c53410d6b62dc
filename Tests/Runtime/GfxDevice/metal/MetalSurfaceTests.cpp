/*
 * Exercises the device's record for a render surface: the textures made for it, how they are
 * rescaled or made again, and how a record is filled from a plug-in's description or copied from
 * another surface. Records are found by the address of the RenderSurfaceBase, so tests destroy the
 * storage of surfaces on the stack before leaving. In a record, texture is the main texture, and
 * second is the single-sample resolve texture of a multisampled colour surface or the stencil
 * texture of a depth surface. The format mapping is checked on its own, without a device.
 */
#include <gtest/gtest.h>

#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/metal/MetalExternalSurfaces.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

namespace
{
using MetalSurfaceTest = orvan::test::MetalDeviceTest;
namespace mtl = host::metal;

// The scaled size starts equal to the full size, so a surface is unscaled until
// SetSurfaceResolutionScale is called. No storage exists yet.
RenderSurfaceBase Surface(bool color, uint16_t width, uint16_t height, uint8_t samples, uint32_t flags = 0)
{
    RenderSurfaceBase surface{};
    surface.colorSurface = color ? 1 : 0;
    surface.width = surface.scaledWidth = width;
    surface.height = surface.scaledHeight = height;
    surface.samples = samples;
    surface.dim = kTexDim2D;
    surface.depth = 1;
    surface.flags = flags;
    return surface;
}

// The stencil test is an exact match: passing false skips combined formats and returns one with
// depth alone. 0 means none was found among 1 to 199.
GraphicsFormat FirstDepthFormat(bool stencil)
{
    for (int32_t f = 1; f < 200; ++f)
    {
        const auto format = static_cast<GraphicsFormat>(f);
        if (IsDepthFormat(format) && IsStencilFormat(format) == stencil)
            return format;
    }
    return static_cast<GraphicsFormat>(0);
}

TEST_F(MetalSurfaceTest, MultisampledColourSurfacesGetAtMostFourSamplesAndASingleSampleResolveTexture)
{
    RenderSurfaceBase surface = Surface(true, 64, 32, 8);
    const GraphicsFormat format = GetGraphicsFormatForRenderTextureFormat(7, false);
    ASSERT_TRUE(device->CreateColorSurfaceStorage(&surface, format));
    const MetalSurfaceTextures* textures = device->GetSurfaces().Find(&surface);
    ASSERT_NE(textures, nullptr);
    ASSERT_TRUE(textures->texture && textures->second);
    const mtl::TextureDescriptor& main = textures->texture->Descriptor();
    EXPECT_EQ(main.textureType, mtl::kTextureType2DMultisample);
    EXPECT_EQ(main.sampleCount, 4u);
    EXPECT_EQ(main.pixelFormat, mtl::kPixelFormatRGBA8Unorm);
    EXPECT_EQ(main.usage, uint32_t(mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget));
    const mtl::TextureDescriptor& resolve = textures->second->Descriptor();
    EXPECT_EQ(resolve.textureType, mtl::kTextureType2D);
    EXPECT_EQ(resolve.sampleCount, 1u);
    EXPECT_EQ(resolve.width, 64u);

    // Made again (not dynamically scalable): the texture stays, the resolve texture is new and
    // named after the texture.
    const auto kept = textures->texture;
    // Both copies are shared pointers of the test's own. Without oldResolve holding the first
    // resolve texture alive, the new one could land at the same address and the comparison would
    // fail for no reason.
    const auto oldResolve = textures->second;
    kept->SetLabel("Glow");
    ASSERT_TRUE(device->CreateColorSurfaceStorage(&surface, format));
    textures = device->GetSurfaces().Find(&surface);
    EXPECT_EQ(textures->texture, kept);
    EXPECT_NE(textures->second, oldResolve);
    EXPECT_EQ(textures->second->Label(), "Glow resolved");

    device->DestroySurfaceStorage(&surface);
    EXPECT_EQ(device->GetSurfaces().Find(&surface), nullptr);
}

TEST_F(MetalSurfaceTest, DepthAndStencilAreSeparateTexturesAndMemorylessResolvesArePrivate)
{
    RenderSurfaceBase depth = Surface(false, 16, 16, 1);
    ASSERT_NE(FirstDepthFormat(true), 0);
    ASSERT_TRUE(device->CreateDepthSurfaceStorage(&depth, FirstDepthFormat(true)));
    const MetalSurfaceTextures* textures = device->GetSurfaces().Find(&depth);
    ASSERT_TRUE(textures && textures->texture && textures->second);
    EXPECT_EQ(textures->texture->Descriptor().pixelFormat, mtl::kPixelFormatDepth32Float);
    EXPECT_EQ(textures->second->Descriptor().pixelFormat, mtl::kPixelFormatStencil8);
    EXPECT_EQ(textures->depthKind, 2);

    RenderSurfaceBase depthOnly = Surface(false, 16, 16, 1);
    ASSERT_TRUE(device->CreateDepthSurfaceStorage(&depthOnly, FirstDepthFormat(false)));
    EXPECT_EQ(device->GetSurfaces().Find(&depthOnly)->second, nullptr);

    RenderSurfaceBase memoryless = Surface(true, 16, 16, 4, kSurfaceCreateMemoryless);
    ASSERT_TRUE(device->CreateColorSurfaceStorage(&memoryless, GetGraphicsFormatForRenderTextureFormat(0, false)));
    textures = device->GetSurfaces().Find(&memoryless);
    // Memoryless contents live only within a render pass. The four-sample texture can do with
    // that, while the resolve texture has to hold the result afterwards and so gets private
    // storage.
    EXPECT_EQ(textures->texture->Descriptor().storageMode, mtl::kStorageModeMemoryless);
    EXPECT_EQ(textures->second->Descriptor().storageMode, mtl::kStorageModePrivate);
    for (RenderSurfaceBase* surface : {&depth, &depthOnly, &memoryless})
        device->DestroySurfaceStorage(surface);
}

TEST_F(MetalSurfaceTest, RescalingMakesTheTexturesAtTheRoundedUpSizeOnce)
{
    RenderSurfaceBase surface = Surface(true, 1000, 500, 1, kSurfaceCreateDynamicScale);
    ASSERT_TRUE(device->CreateColorSurfaceStorage(&surface, GetGraphicsFormatForRenderTextureFormat(0, true)));
    EXPECT_EQ(device->GetSurfaces().Find(&surface)->texture->Descriptor().pixelFormat, mtl::kPixelFormatBGRA8Unorm_sRGB);
    // Each scale applies to the full size, not to the last scaled one: 0.75 gives 1000 x 0.75 =
    // 750 and 500 x 0.75 = 375, and the later 0.5 by 0.25 gives 500 by 125, where 750 x 0.5 would
    // have given 375.
    device->SetSurfaceResolutionScale(&surface, 0.75f, 0.75f);
    EXPECT_EQ(surface.scaledWidth, 750);
    EXPECT_EQ(surface.scaledHeight, 375);
    const auto scaled = device->GetSurfaces().Find(&surface)->texture;
    EXPECT_EQ(scaled->Descriptor().width, 750u);
    EXPECT_EQ(scaled->Descriptor().height, 375u);
    // Repeating the scale leaves the size as it is, so the very same texture has to be found;
    // scaled keeps it alive for the comparison.
    device->SetSurfaceResolutionScale(&surface, 0.75f, 0.75f);
    EXPECT_EQ(device->GetSurfaces().Find(&surface)->texture, scaled);
    device->SetSurfaceResolutionScale(&surface, 0.5f, 0.25f);
    EXPECT_EQ(device->GetSurfaces().Find(&surface)->texture->Descriptor().width, 500u);
    EXPECT_EQ(surface.scaledHeight, 125);
    device->DestroySurfaceStorage(&surface);
}

TEST_F(MetalSurfaceTest, APluginsSurfaceTakesItsDescriptionAndItsTextureUnderTheSurfacesId)
{
    MetalExternalSurfaceDesc desc;
    desc.width = 64;
    desc.height = 32;
    desc.samples = 8;
    desc.mipCount = 3;
    desc.backBuffer = true;
    // With a null surface the call allocates the record, which is why this one is freed with
    // FreeSurfaceRecord at the end; made, further down, lives on the stack and is returned as
    // given.
    RenderSurfaceBase* surface =
        SetUpExternalSurface(*device, nullptr, true, kTexDim2D, 0, kSurfaceCreateMemoryless | kSurfaceCreateMipmap, desc);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->colorSurface, 1);
    EXPECT_EQ(surface->width, 64);
    EXPECT_EQ(surface->scaledHeight, 32);
    EXPECT_EQ(surface->samples, 4) << "at most four";
    EXPECT_EQ(surface->mipCount, 3);
    EXPECT_EQ(surface->backBuffer, 1);
    EXPECT_EQ(surface->loadAction, kLoadActionDontCare) << "memoryless";
    EXPECT_EQ(surface->storeAction, kStoreActionDontCare);

    // The plug-in's texture goes under a new id the surface keeps, then under that id again.
    const auto texture = host->NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, 64, 32));
    // The first call makes a new id and stores it in textureID. The second keeps that id and swaps
    // the texture behind it, so whoever refers to the id finds the new texture.
    const TextureID id = RegisterSurfaceTexture(*device, surface, texture);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(surface->textureID, id);
    ASSERT_NE(TexturesMetal::FindEntry(id), nullptr);
    EXPECT_EQ(TexturesMetal::FindEntry(id)->texture, texture);
    const auto other = host->NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, 64, 32));
    EXPECT_EQ(RegisterSurfaceTexture(*device, surface, other), id);
    EXPECT_EQ(TexturesMetal::FindEntry(id)->texture, other);
    EXPECT_EQ(RegisterSurfaceTexture(*device, nullptr, other), 0u);
    device->GetTextures().DeleteTexture(id);

    // Without storage the surface keeps only its size and lets go of what it had.
    RenderSurfaceBase made = Surface(true, 16, 16, 1);
    ASSERT_TRUE(device->CreateColorSurfaceStorage(&made, GetGraphicsFormatForRenderTextureFormat(0, false)));
    desc.width = 8;
    desc.backBuffer = false;
    EXPECT_EQ(SetUpExternalSurface(*device, &made, true, kTexDim2D, 0, kSurfaceCreateFailed, desc), &made);
    EXPECT_EQ(made.flags, uint32_t(kSurfaceCreateFailed));
    EXPECT_EQ(made.width, 8);
    EXPECT_EQ(made.backBuffer, 0);
    // The record itself stays and only its texture is gone; DestroySurfaceStorage below is what
    // removes the record.
    EXPECT_EQ(device->GetSurfaces().Find(&made)->texture, nullptr);
    device->DestroySurfaceStorage(&made);

    RenderSurfaceBase* empty = AllocExternalSurface(*device, false, desc);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->colorSurface, 0);
    EXPECT_EQ(empty->flags, uint32_t(kSurfaceCreateFailed));
    EXPECT_EQ(empty->width, 8);
    device->FreeSurfaceRecord(empty);
    device->FreeSurfaceRecord(surface);
}

TEST_F(MetalSurfaceTest, ACopiedRecordShowsTheSourcesTexturesAndKeepsItsRequestsForTheSameTexture)
{
    const GraphicsFormat format = GetGraphicsFormatForRenderTextureFormat(0, false);
    RenderSurfaceBase source = Surface(true, 32, 32, 4);
    RenderSurfaceBase sameTexture = Surface(true, 32, 32, 4);
    RenderSurfaceBase smaller = Surface(true, 16, 16, 4);
    // sameTexture and smaller first get textures of their own, so finding the source's afterwards
    // proves that the copy replaced them.
    for (RenderSurfaceBase* surface : {&source, &sameTexture, &smaller})
        ASSERT_TRUE(device->CreateColorSurfaceStorage(surface, format));
    // The source holds 4 and the two targets 1, so the value left after the copy tells which side
    // won.
    device->SetResolveFlags(&source, 4);
    device->SetResolveFlags(&sameTexture, 1);
    device->SetResolveFlags(&smaller, 1);
    // Copied by value, so the comparison stays with the textures the source had before the copies.
    const MetalSurfaceTextures original = *device->GetSurfaces().Find(&source);

    device->CopySurfaceRecord(&sameTexture, &source);
    device->CopySurfaceRecord(&smaller, &source);
    for (RenderSurfaceBase* copy : {&sameTexture, &smaller})
    {
        const MetalSurfaceTextures* textures = device->GetSurfaces().Find(copy);
        ASSERT_NE(textures, nullptr);
        EXPECT_EQ(textures->texture, original.texture);
        EXPECT_EQ(textures->second, original.second);
        EXPECT_EQ(copy->width, 32);
    }
    // sameTexture matched the source in texture id and size before the copy and keeps its 1.
    // smaller was 16 by 16 against 32 by 32, so it takes over the 4.
    EXPECT_EQ(device->GetSurfaces().Find(&sameTexture)->resolveRequests, 1u) << "same id and size: its own";
    EXPECT_EQ(device->GetSurfaces().Find(&smaller)->resolveRequests, 4u);
    for (RenderSurfaceBase* surface : {&source, &sameTexture, &smaller})
        device->DestroySurfaceStorage(surface);
}

TEST(MetalSurfaceFormatTest, RenderTextureFormatsMapToTheirPixelFormats)
{
    EXPECT_EQ(MetalPixelFormatForRenderTextureFormat(0, true), mtl::kPixelFormatBGRA8Unorm_sRGB);
    // The sRGB argument only counts where the format has such a variant: 0 turns into an sRGB
    // format, the half-float 2 stays as it is.
    EXPECT_EQ(MetalPixelFormatForRenderTextureFormat(2, true), mtl::kPixelFormatRGBA16Float);
    // Invalid is returned for a gap between mapped values, as here, and likewise for 29 and -1.
    EXPECT_EQ(MetalPixelFormatForRenderTextureFormat(3, false), mtl::kPixelFormatInvalid);
    EXPECT_EQ(MetalPixelFormatForRenderTextureFormat(24, false), mtl::kPixelFormatRGBA16Uint);
    EXPECT_EQ(MetalPixelFormatForRenderTextureFormat(27, true), mtl::kPixelFormatBGR10_XR_sRGB);
    EXPECT_EQ(MetalPixelFormatForRenderTextureFormat(28, false), mtl::kPixelFormatR16Unorm);
    EXPECT_EQ(MetalPixelFormatForRenderTextureFormat(29, false), mtl::kPixelFormatInvalid);
    EXPECT_EQ(MetalPixelFormatForRenderTextureFormat(-1, false), mtl::kPixelFormatInvalid);
}
}
