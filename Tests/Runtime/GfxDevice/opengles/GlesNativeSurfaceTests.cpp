// Surfaces over GL objects the platform made, on the recording GL: surfaces without storage, a
// registered GL texture, and a wrapped texture rendered into under its own GL name.
#include "Tests/Runtime/GfxDevice/opengles/GlesRenderTargetFixture.h"

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesNativeSurfaces.h"

using NativeSurfaceFixture = GlesRenderTargetFixture;

TEST_F(NativeSurfaceFixture, ASurfaceWithoutStorageKeepsOnlyItsSizeAndBackBufferFlag)
{
    GlesNativeSurfaceSize size;
    size.width = 640;
    size.height = 480;
    size.backBuffer = true;
    RenderSurfaceBase* surface = CreateNoStorageSurface(*device, true, size);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->flags, kSurfaceNoGpuStorage);
    EXPECT_EQ(surface->scaledWidth, 640);
    EXPECT_EQ(surface->height, 480);
    EXPECT_EQ(surface->backBuffer, 1);
    EXPECT_EQ(*static_cast<RenderSurfaceGLES*>(surface)->sharedRefCount, 1u);
    surface->backBuffer = 0;    // disposable like any render texture
    made.push_back(surface);

    // With the no-storage flag a wrap is the same, whatever else it is given.
    RenderSurfaceBase* wrapped = WrapNativeSurface(*device, nullptr, true, kTexDim2D, 0, 9, GL_RGBA8, kSurfaceNoGpuStorage, size);
    EXPECT_EQ(wrapped->flags, kSurfaceNoGpuStorage);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(wrapped)->renderbuffer, 0u);
    wrapped->backBuffer = 0;
    made.push_back(wrapped);
    EXPECT_EQ(gl.Calls(), std::vector<std::string>{});
}

TEST_F(NativeSurfaceFixture, AWrappedTextureIsRenderedIntoUnderItsOwnGLName)
{
    GlesNativeSurfaceSize size;
    size.width = 32;
    size.height = 16;
    size.samples = 8;
    RenderSurfaceBase* surface = WrapNativeSurface(*device, nullptr, true, kTexDim2D, 0, 0, GL_RGBA8, kSurfaceCreateMipmap | kSurfaceCreateMemoryless, size);
    made.push_back(surface);
    const TextureID texture = RegisterSurfaceTexture(surface, 4321);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(surface->textureID, texture);
    EXPECT_EQ(device->QueryNativeTexture(texture), reinterpret_cast<void*>(uintptr_t{4321}));
    EXPECT_EQ(surface->samples, 4);             // the driver's maximum
    EXPECT_EQ(surface->mipCount, 6);
    EXPECT_EQ(surface->loadAction, kLoadActionDontCare);
    EXPECT_EQ(surface->storeAction, kStoreActionDontCare);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(surface)->graphicsFormat, uint32_t(kFormatRGBA8_UNorm));

    // Wrapping again finds the registered texture rather than making one.
    WrapNativeSurface(*device, surface, true, kTexDim2D, texture, 0, GL_RGBA8, 0, size);
    EXPECT_EQ(gl.CountCalls("glGenTextures"), 0u);
    RenderTargetSetup setup;
    setup.color[0] = surface;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    device->PrepareDraw();
    EXPECT_EQ(Matching(gl.Calls(), {"glFramebufferTexture2D"}), (std::vector<std::string>{"glFramebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, 4321, 0)"}));

    // Without a surface or a name nothing is registered.
    EXPECT_EQ(RegisterSurfaceTexture(nullptr, 0), 0u);
}
