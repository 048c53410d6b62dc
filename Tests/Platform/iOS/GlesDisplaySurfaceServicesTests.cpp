// The display-surface services over a real OpenGL ES device: the records they make wrap the
// shell's GL objects without owning them, keep their texture id across updates, and go back to
// the device.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/ResolveProc.h"
#include "Classes/GlesBlitHelper.h"
#include "Classes/GlesDisplaySurfaceServices.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Platform/iOS/BridgeEngine.h"
#include "Tests/Support/IOSBridge/RecordingBridgeEngine.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Assigned by the adoptMasterGLContext hook while the device starts, and held until TearDown so
// that the context outlives the device that uses it.
std::shared_ptr<host::gles::Context> s_Master;
GfxDeviceGLES* s_Device = nullptr;

// A getter rather than the pointer itself: the fixture's services member is constructed before
// SetUp has made a device, so the device has to be looked up at the time of each call.
GfxDeviceGLES* TestDevice() { return s_Device; }

// Looks a GL entry point up by name and casts it to the type the caller gives. Nothing checks that
// the type and the name belong together, so each call must spell out a matching pair.
template <typename Function>
Function GL(const char* name)
{
    return reinterpret_cast<Function>(host::gles::ResolveProc(name));
}
GfxDeviceGLES* NoDevice() { return nullptr; }

class GlesDisplaySurfaceServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Device start-up reads the command line, which an earlier run may have left pointing at
        // arguments that are gone.
        static const char* const arguments[] = {"orvan-tests", nullptr};
        // The array has static storage because the command line goes on pointing at it after SetUp
        // has returned.
        ParseCommandLine(1, arguments);
        // The resolver and the hooks must be in place before CreateGfxDeviceGLES, which gets its
        // GL functions and its context through them.
        SetGlesProcResolver(&host::gles::ResolveProc);
        GlesPlatformHooks hooks;
        hooks.adoptMasterGLContext = [](int api) {
            s_Master = host::gles::Context::Create(api);
            // Succeeds only if the context was created and also made current; a failed creation
            // stops before SetCurrent is tried.
            return s_Master != nullptr && host::gles::Context::SetCurrent(s_Master);
        };
        hooks.getCurrentGLContext = []() -> GlesPlatformContext {
            std::shared_ptr<host::gles::Context> current = host::gles::Context::Current();
            // With no current context there is no handle to ask for, so the null pointer is turned
            // into kGlesNoContext instead of being dereferenced.
            return current ? static_cast<GlesPlatformContext>(current->NativeHandle()) : kGlesNoContext;
        };
        hooks.getSelectedRenderingAPI = [] { return 3; };
        SetGlesPlatformHooks(hooks);
        {
            // This capture lives only for the block, so it takes the start-up messages and has
            // ended before a test opens a capture of its own.
            orvan::test::LogCapture startUp;
            s_Device = CreateGfxDeviceGLES(11);
        }
        ASSERT_NE(s_Device, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after the fatal assertion in SetUp has failed, and then there is no
        // device to destroy.
        if (s_Device)
        {
            // The device is destroyed in two steps, the destructor and then the return of its
            // memory under the kMemGfxDevice label. Both come before the context is released, so
            // the destructor still runs with GL current.
            s_Device->~GfxDeviceGLES();
            ORVAN_FREE(kMemGfxDevice, s_Device);
            s_Device = nullptr;
        }
        // The context is first made not current and then released; after that the hooks and the
        // resolver are emptied, so that no later test reaches this fixture's context through them.
        host::gles::Context::SetCurrent(nullptr);
        s_Master.reset();
        SetGlesPlatformHooks({});
        SetGlesProcResolver(nullptr);
    }

    GlesDisplaySurfaceServices services{&TestDevice};
};

TEST_F(GlesDisplaySurfaceServicesTest, AColourSurfaceWrapsTheShellsObjectsAndKeepsItsTextureIdWhenUpdated)
{
    // The floor of 1 covers a device that reports no multisampling. The request is then 60 above
    // the limit and must come back clamped: with a limit of 4, 64 samples are asked for and 4 are
    // recorded.
    const int32_t maxSamples = std::max(GetGraphicsCaps().maxMSAASamples, 1);
    // A null first argument asks for a new record. The 7 is only a number here, never generated
    // through GL, which is enough because the record merely wraps the name it is given.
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
    // Handing the existing record back updates it in place: the pointer and the texture id stay,
    // while the size goes from 16x8 to 32x24 and the sample count drops to 1.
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
    // This still points at the colour record, so it also shows that making the depth surface left
    // the colour surface without a renderbuffer.
    EXPECT_EQ(gles->renderbuffer, 0u);

    // The updated pointer and the first one are the same record, so it is destroyed once. A null
    // surface is accepted and ignored.
    services.DestroyEngineSurface(updated);
    services.DestroyEngineSurface(depth);
    services.DestroyEngineSurface(nullptr);
}

TEST_F(GlesDisplaySurfaceServicesTest, ADummySurfaceMadeOverATextureSurfaceDropsItsTexture)
{
    // The second argument is false this time, yet the record gets a texture id, because it is made
    // over texture 9 and no renderbuffer.
    RenderSurfaceBase* surface = services.MakeEngineSurfaceGLES(nullptr, false, 9, 0, GL_RGBA8, {16, 8, 1, 1, 1});
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->textureID, 0u);
    // The texture record is passed in and reused: the same pointer comes back with texture id 0
    // and the new width of 4.
    RenderSurfaceBase* dummy = services.MakeDummyDepthSurface(surface, false, {4, 2, 1, 1, 1});
    EXPECT_EQ(dummy, surface);
    EXPECT_EQ(dummy->textureID, 0u);
    EXPECT_EQ(dummy->width, 4);
    EXPECT_FALSE(HasGpuStorage(dummy));
    services.DestroyEngineSurface(dummy);
}

TEST_F(GlesDisplaySurfaceServicesTest, WithoutADeviceNothingIsMadeAndABlitWithoutSurfacesDoesNothing)
{
    // The getter returns null, so both make functions have to give null back instead of a record
    // without a device.
    GlesDisplaySurfaceServices withoutDevice(&NoDevice);
    EXPECT_EQ(withoutDevice.MakeEngineSurfaceGLES(nullptr, true, 1, 0, GL_RGBA8, {1, 1, 1, 1, 1}), nullptr);
    EXPECT_EQ(withoutDevice.MakeDummyDepthSurface(nullptr, false, {1, 1, 1, 1, 1}), nullptr);
    EXPECT_FALSE(services.CaptureHookPending());

    // The blit is tried with null surfaces both with and without a device, and the empty log shows
    // that neither call reports anything.
    orvan::test::LogCapture log;
    services.BlitToSystemBuffers(nullptr, nullptr, nullptr);
    withoutDevice.BlitToSystemBuffers(nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(GlesDisplaySurfaceServicesTest, TheBlitDrawsTheTextureUnderTheSourcesIdIntoTheSystemSurface)
{
    // A 4x2 source: left half red, right half green.
    GLuint texture = 0;
    GL<PFNGLGENTEXTURESPROC>("glGenTextures")(1, &texture);
    GL<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> texels;
    // Each row is two red texels followed by two green ones, four bytes each, so the 4x2 image
    // takes 32 bytes.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            texels.insert(texels.end(), {uint8_t(x < 2 ? 255 : 0), uint8_t(x < 2 ? 0 : 255), 0, 255});
    GL<PFNGLTEXIMAGE2DPROC>("glTexImage2D")(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter needs mipmaps, and with only level 0 uploaded the texture would
    // be incomplete. Nearest sampling also keeps the red and green edge sharp, which the exact
    // comparison of pixels below relies on.
    for (GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
        GL<PFNGLTEXPARAMETERIPROC>("glTexParameteri")(GL_TEXTURE_2D, parameter, GL_NEAREST);
    GL<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, 0);
    RenderSurfaceBase* source = services.MakeEngineSurfaceGLES(nullptr, true, texture, 0, GL_RGBA8, {4, 2, 1, 1, 1});
    ASSERT_NE(source, nullptr);
    // The surface's id now stands for the shell's GL texture.
    const GlesTextureRecord* record = FindGlesTextureRecord(source->textureID);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, texture);
    EXPECT_EQ(record->target, static_cast<GLenum>(GL_TEXTURE_2D));

    // An 8x4 displayable renderbuffer.
    GLuint renderbuffer = 0;
    GL<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers")(1, &renderbuffer);
    GL<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer")(GL_RENDERBUFFER, renderbuffer);
    GL<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage")(GL_RENDERBUFFER, GL_RGBA8, 8, 4);
    GL<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer")(GL_RENDERBUFFER, 0);
    RenderSurfaceBase* systemColor = services.MakeEngineSurfaceGLES(nullptr, true, 0, renderbuffer, GL_RGBA8, {8, 4, 1, 1, 1});
    RenderSurfaceBase* systemDepth = services.MakeDummyDepthSurface(nullptr, false, {8, 4, 1, 1, 1});
    // The shell registers its displayable framebuffer for the system pair.
    GLuint framebuffer = 0;
    GL<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &framebuffer);
    GL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
    GL<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer")(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                                                      renderbuffer);
    GL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, 0);
    // Framebuffer objects are not shared between GL contexts, so the name is registered together
    // with the context it was made in.
    s_Device->SetBackBufferFramebuffer(systemColor, systemDepth, {framebuffer, GlesGetCurrentGLContext()});

    services.BlitToSystemBuffers(source, systemColor, systemDepth);
    // The framebuffer is bound again for reading, so the result does not depend on what the blit
    // left bound. The 8x4 pixels of four bytes need 128 bytes.
    GL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_READ_FRAMEBUFFER, framebuffer);
    std::vector<uint8_t> pixels(8 * 4 * 4);
    GL<PFNGLREADPIXELSPROC>("glReadPixels")(0, 0, 8, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* pixel = &pixels[size_t(y * 8 + x) * 4];
            // The target is twice the source in both directions, so the edge moves from x = 2 to x
            // = 4. In row 1, pixel 3 starts at byte (8 + 3) * 4 = 44 and is red, and pixel 4
            // starts at byte 48 and is green.
            EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{x < 4 ? 255 : 0, x < 4 ? 0 : 255, 0, 255}))
                << "at " << x << ", " << y;
        }

    // An id past the texture-id map is reported and not looked up.
    const TextureID kept = source->textureID;
    // 0x100000 is 1048576, one more than the largest id the message names.
    source->textureID = 0x100000;
    {
        orvan::test::LogCapture log;
        services.BlitToSystemBuffers(source, systemColor, systemDepth);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Resource ID out of range in GetResource: 1048576 (max is 1048575)"});
    }
    // The real id has to be back before the surface is destroyed, since that is the id whose
    // texture record must be removed.
    source->textureID = kept;

    // The shell's texture outlives the surface that wrapped it: the shell deletes it itself.
    services.DestroyEngineSurface(source);
    services.DestroyEngineSurface(systemColor);
    services.DestroyEngineSurface(systemDepth);
    // Destroying the surface removes the device's record of the texture, but the GL object itself
    // is still there.
    EXPECT_EQ(FindGlesTextureRecord(kept), nullptr);
    EXPECT_TRUE(GL<PFNGLISTEXTUREPROC>("glIsTexture")(texture));
    // TearDown makes no such call, so the blit helper is destroyed here, while the device and its
    // context still exist.
    DestroyGLESBlitHelper();
    GL<PFNGLDELETETEXTURESPROC>("glDeleteTextures")(1, &texture);
    GL<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers")(1, &renderbuffer);
    GL<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")(1, &framebuffer);
}
}

namespace
{
// Reading the settings needs no device, only a bridge engine, so each row sets up a recording
// engine and the services get a getter that returns null.
TEST(GlesDisplaySurfaceSettings, TheSurfaceIsAskedForWhatThePlayerAndQualitySettingsSay)
{
    const struct
    {
        bool framebufferOnly;
        bool noDepthAndStencil;
        int memorylessMode;
        int antiAliasing;
        // An antialiasing value of -1 stands for missing quality settings and must come out as no
        // value, while 0 is a real setting and must come out as 0.
        std::optional<int> expectedAntiAliasing;
    } cases[] = {
        {false, false, 0, 0, 0},
        {true, true, 2, 4, 4},
        {false, true, 1, -1, std::nullopt},    // no quality settings
    };
    for (const auto& c : cases)
    {
        orvan::test::RecordingBridgeEngine engine;
        engine.settings.metalFramebufferOnly = c.framebufferOnly;
        engine.settings.disableDepthAndStencilBuffers = c.noDepthAndStencil;
        engine.settings.framebufferDepthMemorylessMode = c.memorylessMode;
        engine.qualityAntiAliasing = c.antiAliasing;
        SetBridgeEngine(&engine);
        const EngineSurfaceSettings settings = GlesDisplaySurfaceServices(&NoDevice).SurfaceSettings();
        // The engine is local to this pass of the loop, so the bridge must let go of it before it
        // is destroyed.
        SetBridgeEngine(nullptr);
        EXPECT_EQ(settings.metalFramebufferOnly, c.framebufferOnly) << c.antiAliasing;
        EXPECT_EQ(settings.disableDepthAndStencilBuffers, c.noDepthAndStencil) << c.antiAliasing;
        EXPECT_EQ(settings.framebufferDepthMemorylessMode, c.memorylessMode) << c.antiAliasing;
        EXPECT_EQ(settings.qualityAntiAliasing, c.expectedAntiAliasing) << c.antiAliasing;
    }
}
}
