// Render textures on the GLES device: their GL storage, how their framebuffers attach them, their
// destruction in this and other contexts, and reading the bound target back, on the recording GL.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

namespace
{
// Creates render textures through the device, binds them and checks the GL calls that follow.
// SetUp starts an ES 3.0 device with a colour-only display, MakeColor lists each surface in made,
// and TearDown disposes of what is listed there. Targets wraps one surface in a setup, and
// TextureName gives the GL name that expected calls contain.
struct RenderSurfaceFixture : GfxDeviceGLESFixture
{
    // Hides the base fixture's 7000, so the display here is framebuffer 7.
    static constexpr GLuint kDisplayFramebuffer = 7;

    void SetUp() override
    {
        ASSERT_NE(Create(11), nullptr);
        display.width = display.scaledWidth = 16;
        display.height = display.scaledHeight = 8;
        display.colorSurface = 1;
        display.backBuffer = 1;
        display.renderbuffer = 5;
        device->SetBackBufferFramebuffer(&display, nullptr, {kDisplayFramebuffer, platform.currentContext});
        gl.ClearCalls();
    }

    void TearDown() override
    {
        // Going back to the back buffer first keeps the loop from destroying an active target,
        // which would log a warning.
        device->SetRenderTargets(device->GetFramebufferManager().GetBackBufferSet());
        // Taken by reference because DisposeSurface wants the address of the slot itself. Tests
        // that dispose of made.back() leave the slot in the list, so it comes through here again.
        for (RenderSurfaceBase*& surface : made)
            device->DisposeSurface(&surface);
    }

    RenderSurfaceBase* MakeColor(TextureDimension dim, int layers = 1)
    {
        made.push_back(device->MakeColorSurface(0, 32, 32, 1, layers, dim, kFormatRGBA8_UNorm, 0));
        return made.back();
    }

    // Face -1 asks for no particular cube face.
    static RenderTargetSetup Targets(RenderSurfaceBase* color, int cubeFace = -1)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.cubeFace = cubeFace;
        return setup;
    }

    int TextureName(const RenderSurfaceBase* surface)
    {
        // The surface's textureID is the device's own number. The GL name is a separate value,
        // which the device returns in the form of a pointer.
        return static_cast<int>(reinterpret_cast<uintptr_t>(device->QueryNativeTexture(surface->textureID)));
    }

    RenderSurfaceGLES display{};
    std::vector<RenderSurfaceBase*> made;
};
}

TEST_F(RenderSurfaceFixture, AColourTargetGetsATextureWithClampedBilinearSamplingAndIsAttachedAsIt)
{
    RenderSurfaceBase* target = MakeColor(kTexDim2D);
    ASSERT_NE(target->textureID, 0u);
    const int name = TextureName(target);
    // Looking for renderbuffer storage as well shows that the target is backed by a texture alone.
    // It has one level of 0x8058, which is RGBA8.
    EXPECT_EQ(Matching(gl.Calls(), {"glTexStorage2D", "glRenderbufferStorage"}),
        (std::vector<std::string>{"glTexStorage2D(0x0DE1, 1, 0x8058, 32, 32)"}));
    EXPECT_EQ(gl.CountCalls("glTexParameteri(0x0DE1, 0x2802, 0x812F)"), 1u);    // clamp to edge
    EXPECT_EQ(gl.CountCalls("glTexParameteri(0x0DE1, 0x2801, 0x2601)"), 1u);    // linear

    gl.ClearCalls();
    device->SetRenderTargets(Targets(target));
    // Preparing a draw makes sure the new target has been applied before the attach calls are
    // checked.
    device->PrepareDraw();
    EXPECT_EQ(Matching(gl.Calls(), {"glFramebufferTexture2D", "glFramebufferRenderbuffer"}),
        (std::vector<std::string>{"glFramebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, " + std::to_string(name) + ", 0)"}));
}

TEST_F(RenderSurfaceFixture, ACubeTargetAttachesTheFaceItIsAskedForAndOutOfRangeFacesClamp)
{
    RenderSurfaceBase* cube = MakeColor(kTexDimCUBE);
    const std::string name = std::to_string(TextureName(cube));
    // The GL target is 0x8515 plus the face, so face 2 gives 0x8517. Face 7 is clamped to 5 and
    // gives 0x851A, and -1 is treated as face 0.
    const struct
    {
        int face;
        const char* faceTarget;
    } cases[] = {{-1, "0x8515"}, {0, "0x8515"}, {2, "0x8517"}, {5, "0x851A"}, {7, "0x851A"}};
    for (const auto& c : cases)
    {
        // Empties the cache so that each case has to build its framebuffer. A cached one would be
        // returned without any attach call to check.
        device->GetFramebufferManager().DeleteAllFramebuffers(true);
        gl.ClearCalls();
        device->GetFramebufferManager().GetOrCreateFramebuffer(Targets(cube, c.face));
        EXPECT_EQ(Matching(gl.Calls(), {"glFramebufferTexture2D"}),
            (std::vector<std::string>{"glFramebufferTexture2D(0x8D40, 0x8CE0, " + std::string(c.faceTarget) + ", " + name + ", 0)"}))
            << "face " << c.face;
    }
}

TEST_F(RenderSurfaceFixture, ArrayTargetsAttachOneLayerAndMipLevelsPastTheChainUseTheLast)
{
    RenderSurfaceBase* array = MakeColor(kTexDim2DArray, 4);
    const std::string name = std::to_string(TextureName(array));
    RenderTargetSetup setup = Targets(array);
    // Slice 3 is the last of the four layers. Mip 2 is clamped to 0, so the call ends in level 0,
    // layer 3.
    setup.depthSlice = 3;
    setup.mipLevel = 2;    // the surface has one mip
    gl.ClearCalls();
    device->GetFramebufferManager().GetOrCreateFramebuffer(setup);
    EXPECT_EQ(Matching(gl.Calls(), {"glFramebufferTexture"}),
        (std::vector<std::string>{"glFramebufferTextureLayer(0x8D40, 0x8CE0, " + name + ", 0, 3)"}));
}

TEST_F(RenderSurfaceFixture, DestroyingTheActiveTargetDeletesItsFramebufferAndTheNextDrawGoesToTheBackBuffer)
{
    RenderSurfaceBase* target = MakeColor(kTexDim2D);
    device->SetRenderTargets(Targets(target));
    device->PrepareDraw();
    const GlesContextObject framebuffer = device->GetFramebufferManager().GetBoundFramebuffer();
    // Makes sure the target really was bound; otherwise the checks below would be looking at the
    // display's framebuffer.
    ASSERT_NE(framebuffer.name, kDisplayFramebuffer);
    // Looked up now, because the device can no longer translate the textureID once the surface is
    // gone.
    const std::string texture = std::to_string(TextureName(target));
    gl.ClearCalls();
    {
        orvan::test::LogCapture log;
        device->DisposeSurface(&made.back());
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"RenderTexture warning: Destroying active render texture. Switching to main context."}));
    }
    // The framebuffer goes before the texture attached to it.
    EXPECT_EQ(Matching(gl.Calls(), {"glDeleteFramebuffers", "glDeleteTextures"}), (std::vector<std::string>{
        "glDeleteFramebuffers(1, " + std::to_string(framebuffer.name) + ")",
        "glDeleteTextures(1, " + texture + ")"}));
    // No targets are set here: the device itself has fallen back to the back buffer, and this draw
    // binds it.
    device->PrepareDraw();
    EXPECT_EQ(device->GetFramebufferManager().GetBoundFramebuffer().name, kDisplayFramebuffer);
    EXPECT_EQ(device->QueryActiveColorSurface(0), device->QueryBackBufferColor());
}

TEST_F(RenderSurfaceFixture, ATargetDestroyedWhileAnotherContextIsCurrentLosesItsFramebufferThereOnlyOnReturn)
{
    RenderSurfaceBase* target = MakeColor(kTexDim2D);
    const GlesContextObject inMaster = device->GetFramebufferManager().GetOrCreateFramebuffer(Targets(target));
    device->SetActiveContext(0x20);
    gl.ClearCalls();
    device->DisposeSurface(&made.back());
    // The framebuffer belongs to the master context. Deleting its name here could hit an unrelated
    // object of context 0x20, so the deletion waits for the switch back.
    EXPECT_EQ(gl.CountCalls("glDeleteFramebuffers"), 0u);
    device->SetActiveContext(kGlesMasterContextKey);
    EXPECT_EQ(gl.CountCalls("glDeleteFramebuffers(1, " + std::to_string(inMaster.name) + ")"), 1u);
}

TEST_F(RenderSurfaceFixture, AliasedSurfacesKeepTheSharedGlObjectsUntilTheLastGoes)
{
    RenderSurfaceBase* target = MakeColor(kTexDim2D);
    // Fetched before the surface is disposed of, since the counter has to be read after the record
    // is gone.
    uint32_t* shared = static_cast<RenderSurfaceGLES*>(target)->sharedRefCount;
    ASSERT_NE(shared, nullptr);
    *shared += 1;    // a second surface shares the objects
    gl.ClearCalls();
    device->DisposeSurface(&made.back());
    EXPECT_EQ(gl.CountCalls("glDeleteTextures"), 0u);
    EXPECT_EQ(*shared, 1u);
    // The count went from 1 to 2 and back to 1, so the device still sees an owner and leaves the
    // counter allocated. The second surface does not really exist, so the test frees it.
    ORVAN_FREE(kMemGfxDevice, shared);
}

TEST_F(RenderSurfaceFixture, ReadBackReadsTheBoundTargetAsBytesAndAnEmptyRectangleReadsNothing)
{
    RenderSurfaceBase* target = MakeColor(kTexDim2D);
    device->SetRenderTargets(Targets(target));
    const GlesContextObject framebuffer = device->GetFramebufferManager().GetOrCreateFramebuffer(Targets(target));
    uint32_t pixels[6] = {};
    gl.ClearCalls();
    // The arguments are two corners, with the second one exclusive: 4 - 1 = 3 columns and 4 - 2 =
    // 2 rows, which fills the six pixels exactly.
    EXPECT_TRUE(device->CaptureRectToRGBA(1, 2, 4, 4, pixels));
    const std::string name = std::to_string(framebuffer.name);
    EXPECT_EQ(Matching(gl.Calls(), {"glReadPixels", "glBindFramebuffer(0x8CA8"}), (std::vector<std::string>{
        "glBindFramebuffer(0x8CA8, " + name + ")",
        "glReadPixels(1, 2, 3, 2, 0x1908, 0x1401)",
        "glBindFramebuffer(0x8CA8, 0)"}));
    // The array started as zeros, so a filled last element shows that the data reached the end.
    EXPECT_EQ(pixels[5], 0x7F7F7F7Fu);

    gl.ClearCalls();
    // Left equals right, so the width is 0. That counts as success even without a destination.
    EXPECT_TRUE(device->CaptureRectToRGBA(3, 3, 3, 9, nullptr));
    EXPECT_EQ(gl.CountCalls("glReadPixels"), 0u);

    orvan::test::LogCapture log;
    // Here the right edge 2 lies left of 4. Unlike a zero width, this is an error, even though the
    // destination is valid.
    EXPECT_FALSE(device->CaptureRectToRGBA(4, 0, 2, 2, pixels));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"OpenGL ES device: read-back rectangle is empty or has no destination"}));
}

TEST_F(RenderSurfaceFixture, AResolveBlitsTheBoundColourIntoTheDestinationsFramebuffer)
{
    // MakeColor gives both surfaces one sample, so what is tested is the bindings and the
    // rectangle, not the averaging of samples.
    RenderSurfaceBase* multisampled = MakeColor(kTexDim2D);
    RenderSurfaceBase* resolved = MakeColor(kTexDim2D);
    device->SetRenderTargets(Targets(multisampled));
    const GlesContextObject source = device->GetFramebufferManager().GetOrCreateFramebuffer(Targets(multisampled));
    // Made in advance because creating a framebuffer also binds it to 0x8CA9, which would upset
    // the count of one at the end.
    const GlesContextObject destination = device->GetFramebufferManager().GetOrCreateFramebuffer(Targets(resolved));
    gl.ClearCalls();
    device->ResolveColorTarget(multisampled, resolved);
    // Both the read framebuffer and its read buffer are put back after the blit, so later reads
    // find the state they had before.
    EXPECT_EQ(Matching(gl.Calls(), {"glBindFramebuffer(0x8CA8", "glReadBuffer", "glBlitFramebuffer"}), (std::vector<std::string>{
        "glBindFramebuffer(0x8CA8, " + std::to_string(source.name) + ")",
        "glReadBuffer(0x8CE0)",
        "glBlitFramebuffer(0, 0, 32, 32, 0, 0, 32, 32, 0x4000, 0x2600)",
        "glBindFramebuffer(0x8CA8, 0)",
        "glReadBuffer(0x0000)"}))    // the read buffer the blit found
        << "destination framebuffer " << destination.name;
    EXPECT_EQ(gl.CountCalls("glBindFramebuffer(0x8CA9, " + std::to_string(destination.name) + ")"), 1u);
}

TEST_F(RenderSurfaceFixture, ResolvesOfDepthOrIntoSurfacesWithoutATextureAreRefused)
{
    RenderSurfaceBase* color = MakeColor(kTexDim2D);
    made.push_back(device->MakeDepthSurface(0, 32, 32, 1, 1, kTexDim2D, kFormatD24_UNorm_S8_UInt, 0));
    RenderSurfaceBase* depth = made.back();
    // Marked as colour so that it passes the first check and fails on the missing texture. It
    // lives on the stack and stays out of made, so TearDown does not dispose of it.
    RenderSurfaceGLES noTexture{};
    noTexture.colorSurface = 1;
    const struct
    {
        RenderSurfaceBase* source;
        RenderSurfaceBase* destination;
        const char* warning;
    } cases[] = {
        {depth, color, "RenderTexture: Resolving non-color surfaces."},
        {color, &noTexture, "RenderTexture: Resolving NULL buffers."},
    };
    for (const auto& c : cases)
    {
        gl.ClearCalls();
        orvan::test::LogCapture log;
        device->ResolveColorTarget(c.source, c.destination);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.warning});
        EXPECT_EQ(gl.CountCalls("glBlitFramebuffer"), 0u);
    }
}

TEST_F(RenderSurfaceFixture, AnAliasNamesTheSameTextureAndLeavesItToTheOriginalWhenDestroyed)
{
    RenderSurfaceBase* original = MakeColor(kTexDim2D);
    const int name = TextureName(original);
    // The alias is not listed in made, so the test has to dispose of it itself.
    RenderSurfaceBase* alias = device->AllocateSurfaceRecord(true);
    device->CopySurfaceRecord(alias, original);
    // The alias needs an ID of its own, set after the record copy, so that two device IDs can lead
    // to one GL texture.
    alias->textureID = 77;
    device->AliasSurfaceStorage(alias, original->textureID);
    EXPECT_EQ(TextureName(alias), name);
    // One count for the original and one for the alias.
    EXPECT_EQ(*static_cast<RenderSurfaceGLES*>(alias)->sharedRefCount, 2u);

    gl.ClearCalls();
    device->DisposeSurface(&alias);
    EXPECT_EQ(gl.CountCalls("glDeleteTextures"), 0u);
    // Destroying the alias removes its ID 77, while the original's ID still leads to the texture.
    EXPECT_EQ(device->QueryNativeTexture(77), nullptr);
    EXPECT_EQ(TextureName(original), name);

    device->DisposeSurface(&made.back());
    // The original is now the last owner, so this is the disposal that deletes the GL texture.
    EXPECT_EQ(gl.CountCalls("glDeleteTextures(1, " + std::to_string(name) + ")"), 1u);
}
