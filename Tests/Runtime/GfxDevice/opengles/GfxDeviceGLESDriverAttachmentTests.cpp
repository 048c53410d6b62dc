// Attachments and resolves that only some drivers offer, on the recording GL: multisampled
// render-to-texture, multiview arrays, the OpenGL ES 2.0 resolve and per-layer array resolves.
#include "Tests/Runtime/GfxDevice/opengles/GlesRenderTargetFixture.h"

#include <string>
#include <vector>

namespace
{
// Runs attachment and resolve tests against drivers that each test scripts itself, so the
// inherited SetUp is replaced by an empty one. Extensions and version strings set on gl have to be
// in place when Create runs. Make lists each new surface in made, and Name gives the GL texture
// name that the expected call strings are built from.
struct DriverAttachmentFixture : GlesRenderTargetFixture
{
    // Each test scripts its driver before it creates the device.
    void SetUp() override {}

    RenderSurfaceBase* Make(TextureDimension dim, int samples, int layers, uint32_t flags)
    {
        made.push_back(device->MakeColorSurface(0, 8, 8, samples, layers, dim, kFormatRGBA8_UNorm, flags));
        return made.back();
    }

    std::string Name(const RenderSurfaceBase* surface)
    {
        // The recorded calls are text, so the name that the device returns as a pointer is printed
        // in decimal, as it appears in them.
        return std::to_string(reinterpret_cast<uintptr_t>(device->QueryNativeTexture(surface->textureID)));
    }
};
}

TEST_F(DriverAttachmentFixture, MultisampledTexturesAndMultiviewArraysUseTheDriversOwnAttachments)
{
    gl.SetExtensions({"GL_EXT_multisampled_render_to_texture", "GL_OVR_multiview", "GL_OVR_multiview2"});
    ASSERT_NE(Create(11), nullptr);
    StartFrameOnDisplay();

    RenderSurfaceBase* multisampled = Make(kTexDim2D, 4, 1, 0);
    Bind(multisampled);
    // The prefix also matches the layer and multiview variants, so the one-element list shows that
    // no other texture attach call was made. The final 4 is the sample count.
    EXPECT_EQ(Matching(gl.Calls(), {"glFramebufferTexture"}), (std::vector<std::string>{
        "glFramebufferTexture2DMultisampleEXT(0x8D40, 0x8CE0, 0x0DE1, " + Name(multisampled) + ", 0, 4)"}));

    // Every layer of a multiview array is a view; a single layer asked for is attached as a layer.
    RenderSurfaceBase* views = Make(kTexDim2DArray, 1, 2, kSurfaceMultiview);
    gl.ClearCalls();
    Bind(views, -1);
    Bind(views, 1);
    // Slice -1 gives base view 0 and 2 views, one per layer. Slice 1 gives level 0, layer 1.
    EXPECT_EQ(Matching(gl.Calls(), {"glFramebufferTexture"}), (std::vector<std::string>{
        "glFramebufferTextureMultiviewOVR(0x8CA9, 0x8CE0, " + Name(views) + ", 0, 0, 2)",
        "glFramebufferTextureLayer(0x8D40, 0x8CE0, " + Name(views) + ", 0, 1)"}));
}

TEST_F(DriverAttachmentFixture, OpenGLES2ResolvesTheBoundFramebufferIntoTheDestinationsOwn)
{
    gl.SetVersion("OpenGL ES 2.0 Fake Driver");
    gl.SetInteger(GL_MAJOR_VERSION, 2);
    gl.SetExtensionString("GL_APPLE_framebuffer_multisample GL_OES_packed_depth_stencil");
    ASSERT_NE(Create(8), nullptr);
    ASSERT_EQ(device->GetContextLevel(), kGlesLevelES2);
    StartFrameOnDisplay();

    RenderSurfaceBase* source = MakeRenderbuffer(kFormatRGBA8_UNorm, 4, 8);
    RenderSurfaceBase* destination = Make(kTexDim2D, 1, 1, 0);
    Bind(source);
    const GlesContextObject bound = device->GetFramebufferManager().GetBoundFramebuffer();
    RenderTargetSetup single;
    single.color[0] = destination;
    single.colorCount = 1;
    // Making the destination's framebuffer before ClearCalls keeps its creation out of the
    // expected list.
    const GlesContextObject target = device->GetFramebufferManager().GetOrCreateFramebuffer(single);
    const GlesContextObject read = device->GetApi().GetFramebufferBinding(1);
    gl.ClearCalls();
    device->ResolveColorTarget(source, destination);
    // The resolve call takes no arguments and works from the read binding to the draw binding, so
    // both must be set first. Afterwards the draw binding and then the read binding go back to
    // their earlier values.
    EXPECT_EQ(Matching(gl.Calls(), {"glBindFramebuffer", "glResolve", "glBlit"}), (std::vector<std::string>{
        "glBindFramebuffer(0x8CA8, " + std::to_string(bound.name) + ")",
        "glBindFramebuffer(0x8CA9, " + std::to_string(target.name) + ")",
        "glResolveMultisampleFramebufferAPPLE()",
        "glBindFramebuffer(0x8CA9, " + std::to_string(bound.name) + ")",
        "glBindFramebuffer(0x8CA8, " + std::to_string(read.name) + ")"}));
}

TEST_F(DriverAttachmentFixture, AMultisampledArrayIsResolvedOneLayerAtATime)
{
    ASSERT_NE(Create(11), nullptr);
    StartFrameOnDisplay();
    RenderSurfaceBase* source = Make(kTexDim2DArray, 4, 2, 0);
    RenderSurfaceBase* destination = Make(kTexDim2DArray, 1, 2, 0);
    Bind(source, -1);
    gl.ClearCalls();
    device->ResolveColorTarget(source, destination);
    // A blit reads a single layer of its source, so each layer is attached to the read framebuffer
    // just before its own blit. 0x4000 is the colour bit and 0x2600 is nearest filtering.
    EXPECT_EQ(Matching(gl.Calls(), {"glFramebufferTextureLayer(0x8CA8", "glBlitFramebuffer"}), (std::vector<std::string>{
        "glFramebufferTextureLayer(0x8CA8, 0x8CE0, " + Name(source) + ", 0, 0)",
        "glBlitFramebuffer(0, 0, 8, 8, 0, 0, 8, 8, 0x4000, 0x2600)",
        "glFramebufferTextureLayer(0x8CA8, 0x8CE0, " + Name(source) + ", 0, 1)",
        "glBlitFramebuffer(0, 0, 8, 8, 0, 0, 8, 8, 0x4000, 0x2600)"}));

    // The layer framebuffer goes with the next destroyed surface, as do the destination's two.
    gl.ClearCalls();
    // Leaving the source target first means that no active target is involved when the destination
    // is destroyed.
    device->SetRenderTargets(device->GetFramebufferManager().GetBackBufferSet());
    device->DisposeSurface(&made.back());
    made.pop_back();
    EXPECT_EQ(gl.CountCalls("glDeleteFramebuffers"), 3u);
}
