// The display-surface services over a real OpenGL ES device: the records they make wrap the
// shell's GL objects without owning them, keep their texture id across updates, and go back to
// the device.
#include <gtest/gtest.h>

#include <memory>

#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/ResolveProc.h"
#include "Classes/GlesDisplaySurfaceServices.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::shared_ptr<host::gles::Context> s_Master;
GfxDeviceGLES* s_Device = nullptr;

GfxDeviceGLES* TestDevice() { return s_Device; }
GfxDeviceGLES* NoDevice() { return nullptr; }

class GlesDisplaySurfaceServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Device start-up reads the command line, which an earlier run may have left pointing at
        // arguments that are gone.
        static const char* const arguments[] = {"orvan-tests", nullptr};
        ParseCommandLine(1, arguments);
        SetGlesProcResolver(&host::gles::ResolveProc);
        GlesPlatformHooks hooks;
        hooks.adoptMasterGLContext = [](int api) {
            s_Master = host::gles::Context::Create(api);
            return s_Master != nullptr && host::gles::Context::SetCurrent(s_Master);
        };
        hooks.getCurrentGLContext = []() -> GlesPlatformContext {
            std::shared_ptr<host::gles::Context> current = host::gles::Context::Current();
            return current ? static_cast<GlesPlatformContext>(current->NativeHandle()) : kGlesNoContext;
        };
        hooks.getSelectedRenderingAPI = [] { return 3; };
        SetGlesPlatformHooks(hooks);
        {
            orvan::test::LogCapture startUp;
            s_Device = CreateGfxDeviceGLES(11);
        }
        ASSERT_NE(s_Device, nullptr);
    }
    void TearDown() override
    {
        if (s_Device)
        {
            s_Device->~GfxDeviceGLES();
            ORVAN_FREE(kMemGfxDevice, s_Device);
            s_Device = nullptr;
        }
        host::gles::Context::SetCurrent(nullptr);
        s_Master.reset();
        SetGlesPlatformHooks({});
        SetGlesProcResolver(nullptr);
    }

    GlesDisplaySurfaceServices services{&TestDevice};
};

TEST_F(GlesDisplaySurfaceServicesTest, AColourSurfaceWrapsTheShellsObjectsAndKeepsItsTextureIdWhenUpdated)
{
    const int32_t maxSamples = std::max(GetGraphicsCaps().maxMSAASamples, 1);
    RenderSurfaceBase* surface =
        services.MakeEngineSurfaceGLES(nullptr, true, 7, 0, GL_RGBA8, {16, 8, 1, maxSamples + 60, 1});
    ASSERT_NE(surface, nullptr);
    const auto* gles = static_cast<RenderSurfaceGLES*>(surface);
    EXPECT_NE(surface->textureID, 0u);
    EXPECT_EQ(surface->colorSurface, 1);
    EXPECT_EQ(surface->backBuffer, 1);
    EXPECT_FALSE(HasGpuStorage(surface));    // the shell deletes its texture, never the device
    EXPECT_EQ(surface->samples, maxSamples);
    EXPECT_EQ(surface->scaledWidth, 16);

    const TextureID texture = surface->textureID;
    RenderSurfaceBase* updated = services.MakeEngineSurfaceGLES(surface, true, 7, 0, GL_RGBA8, {32, 24, 1, 1, 1});
    EXPECT_EQ(updated, surface);
    EXPECT_EQ(updated->textureID, texture);
    EXPECT_EQ(updated->width, 32);
    EXPECT_EQ(updated->height, 24);
    EXPECT_EQ(updated->samples, 1);

    // A renderbuffer surface gets no texture id.
    RenderSurfaceBase* depth = services.MakeEngineSurfaceGLES(nullptr, false, 0, 5, GL_DEPTH24_STENCIL8, {16, 8, 1, 1, 1});
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->textureID, 0u);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(depth)->renderbuffer, 5u);
    EXPECT_EQ(gles->renderbuffer, 0u);

    services.DestroyEngineSurface(updated);
    services.DestroyEngineSurface(depth);
    services.DestroyEngineSurface(nullptr);
}

TEST_F(GlesDisplaySurfaceServicesTest, ADummySurfaceMadeOverATextureSurfaceDropsItsTexture)
{
    RenderSurfaceBase* surface = services.MakeEngineSurfaceGLES(nullptr, false, 9, 0, GL_RGBA8, {16, 8, 1, 1, 1});
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->textureID, 0u);
    RenderSurfaceBase* dummy = services.MakeDummyDepthSurface(surface, false, {4, 2, 1, 1, 1});
    EXPECT_EQ(dummy, surface);
    EXPECT_EQ(dummy->textureID, 0u);
    EXPECT_EQ(dummy->width, 4);
    EXPECT_FALSE(HasGpuStorage(dummy));
    services.DestroyEngineSurface(dummy);
}

TEST_F(GlesDisplaySurfaceServicesTest, WithoutADeviceNothingIsMadeAndTheBlitSaysItIsUnavailable)
{
    GlesDisplaySurfaceServices withoutDevice(&NoDevice);
    EXPECT_EQ(withoutDevice.MakeEngineSurfaceGLES(nullptr, true, 1, 0, GL_RGBA8, {1, 1, 1, 1, 1}), nullptr);
    EXPECT_EQ(withoutDevice.MakeDummyDepthSurface(nullptr, false, {1, 1, 1, 1, 1}), nullptr);
    EXPECT_FALSE(services.CaptureHookPending());

    orvan::test::LogCapture log;
    services.BlitToSystemBuffers(nullptr, nullptr, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "OpenGL ES device: BlitToSystemBuffers is not available");
}
}
