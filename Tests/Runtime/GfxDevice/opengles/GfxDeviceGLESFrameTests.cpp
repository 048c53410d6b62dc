// Frames on the GLES device: the back buffer the platform hands over, clears, load and store
// actions, and the end-of-frame work, on the recording fake GL.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

namespace
{
// Runs whole frames on a display described by the test's own color and depth records.
// StartWithDisplay creates the device, hands it those records and clears the recorded calls, so a
// test sees just the GL work that it causes afterwards.
struct FrameFixture : GfxDeviceGLESFixture
{
    // Hides the base fixture's 7000. StartWithDisplay uses this 7, while the inherited
    // StartFrameOnDisplay still uses the base value.
    static constexpr GLuint kDisplayFramebuffer = 7;

    // A 16x8 display with a colour renderbuffer and, optionally, a packed depth-stencil one.
    void StartWithDisplay(bool withDepth)
    {
        ASSERT_NE(Create(11), nullptr);
        color.width = color.scaledWidth = 16;
        color.height = color.scaledHeight = 8;
        color.colorSurface = 1;
        color.backBuffer = 1;
        color.renderbuffer = 5;
        // Copied after the size and back buffer mark are set, so that just the fields that differ
        // for depth need changing below.
        depth = color;
        depth.colorSurface = 0;
        depth.renderbuffer = 6;
        depth.graphicsFormat = kFormatD24_UNorm_S8_UInt;
        device->SetBackBufferFramebuffer(&color, withDepth ? &depth : nullptr, {kDisplayFramebuffer, platform.currentContext});
        gl.ClearCalls();
    }

    RenderSurfaceGLES color{};
    RenderSurfaceGLES depth{};
};

const ColorRGBAf kBlue(0.0f, 0.0f, 1.0f, 1.0f);
}

TEST_F(FrameFixture, TheBackBufferIsTheDevicesCopyOfTheDisplaySurfaces)
{
    StartWithDisplay(true);
    RenderSurfaceBase* backColor = device->QueryBackBufferColor();
    ASSERT_NE(backColor, nullptr);
    // A different address with the same renderbuffer numbers shows that the device keeps its own
    // records and does not point at the caller's.
    EXPECT_NE(backColor, &color);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(backColor)->renderbuffer, 5u);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(device->QueryBackBufferDepth())->renderbuffer, 6u);
    EXPECT_EQ(device->QuerySurfaceRecordSize(true), 64u);

    device->StartFrame();
    // No SetRenderTargets call is needed: starting the frame makes the back buffer the active
    // target.
    EXPECT_EQ(device->QueryActiveColorSurface(0), backColor);
    EXPECT_EQ(device->QueryActiveColorCount(), 1);
    EXPECT_TRUE(device->IsInsideFrame());
}

// Checks when the clear that a frame starts with can be replaced by the caller's. One recorded
// glClear means that the two were merged; two mean that the frame's own clear ran first. The mask
// 0x4500 is colour 0x4000 plus stencil 0x400 plus depth 0x100, so a colour-only clear on a display
// with depth cannot stand in for it, but on a display without depth 0x4000 is all there is.
TEST_F(FrameFixture, AClearRightAfterBeginFrameClearsOnceOnlyWhenItCoversTheWholeBackBuffer)
{
    struct Row
    {
        const char* name;
        bool withDepth;
        uint32_t flags;
        RectInt viewport;
        std::vector<std::string> clears;
    };
    const RectInt whole{0, 0, 16, 8};
    const Row rows[] = {
        {"everything", true, kGfxClearAll, whole, {"glClear(0x4500)"}},
        {"colour of a display without depth", false, kGfxClearColor, whole, {"glClear(0x4000)"}},
        {"colour only, depth left", true, kGfxClearColor, whole, {"glClear(0x4500)", "glClear(0x4000)"}},
        {"part of the display", true, kGfxClearAll, {0, 0, 8, 8}, {"glClear(0x4500)", "glClear(0x4500)"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StartWithDisplay(row.withDepth);
        device->StartFrame();
        // The viewport must be set before the clear, since it decides whether the clear covers the
        // whole 16x8 display. The 8x8 row covers half of it and so gets both clears.
        device->SetViewportRect(row.viewport);
        device->ClearTargets(row.flags, kBlue, 1.0f, 0);
        EXPECT_EQ(Matching(gl.Calls(), {"glClear("}), row.clears);
        device->FinishFrame();
        // Each row starts a fresh device. The helper also sets the pointer to null, so the
        // fixture's destructor does not destroy the last one again.
        DestroyGlesDevice(device);
    }
}

TEST_F(FrameFixture, AFrameThatDrawsWithoutClearingStartsFromOpaqueBlack)
{
    StartWithDisplay(true);
    device->StartFrame();
    // No clear was asked for, so preparing the draw has to issue the frame's own clear before
    // anything can be drawn.
    device->PrepareDraw();
    EXPECT_EQ(Matching(gl.Calls(), {"glClear"}), (std::vector<std::string>{
        "glClearColor(0, 0, 0, 1)", "glClearDepthf(1)", "glClearStencil(0)", "glClear(0x4500)"}));
    // Bound once: a second draw changes nothing.
    gl.ClearCalls();
    device->PrepareDraw();
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(FrameFixture, EndFrameDropsTheDisplayDepthAndFencesThePoolsFrame)
{
    StartWithDisplay(true);
    device->StartFrame();
    device->ClearTargets(kGfxClearAll, kBlue, 1.0f, 0);
    gl.ClearCalls();
    device->FinishFrame();
    // Depth 0x8D00 and stencil 0x8D20 are dropped, while colour is left out of the list because it
    // is still to be presented. The display is framebuffer object 7 here, so the attachment point
    // names apply rather than those of GL's default framebuffer.
    EXPECT_EQ(gl.CountCalls("glInvalidateFramebuffer(0x8D40, 2, [0x8D00, 0x8D20])"), 1u);
    EXPECT_EQ(gl.CountCalls("glFenceSync("), 1u);
    EXPECT_FALSE(device->IsInsideFrame());

    device->PresentBackBuffer();
    EXPECT_EQ(platform.presents, 1);
}

TEST_F(FrameFixture, SettingTheSameTargetsAgainChangesNothingUnlessAskedToApplyNow)
{
    StartWithDisplay(false);
    device->StartFrame();
    device->ClearTargets(kGfxClearColor, kBlue, 1.0f, 0);
    // Taken after the clear, so that the work of starting the frame is not counted as a change.
    const int changes = device->GetFrameStats().renderTargetChanges;
    // This is a copy, so setting its flags below does not alter the manager's own back buffer set.
    RenderTargetSetup same = device->GetFramebufferManager().GetBackBufferSet();
    gl.ClearCalls();
    device->SetRenderTargets(same);
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, changes);
    EXPECT_FALSE(device->GetFramebufferManager().IsPending());

    same.flags = kRenderTargetApplyNow;
    device->SetRenderTargets(same);
    // The flag makes an identical set count as a change, and it is applied at once, so nothing is
    // left pending.
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, changes + 1);
    EXPECT_FALSE(device->GetFramebufferManager().IsPending());
}

namespace
{
// Adds an off-screen target to the display fixture. The records are filled in by hand with
// renderbuffer numbers 11 and 12 instead of being created through the device. The returned setup
// points at the fixture's members, so a second call to Target changes what an earlier setup refers
// to.
struct TargetFixture : FrameFixture
{
    // A 32x32 render target on renderbuffers: colour 11, packed depth-stencil 12.
    RenderTargetSetup Target(bool colorHasStorage)
    {
        // Starts from the display records, so StartWithDisplay must have run first: the colour
        // mark and the depth-stencil format come from there. The back buffer mark is then cleared,
        // because this is not the display.
        target = color;
        target.backBuffer = 0;
        target.width = target.height = 32;
        target.renderbuffer = 11;
        target.flags = colorHasStorage ? 0u : kSurfaceNoGpuStorage;
        targetDepth = depth;
        targetDepth.backBuffer = 0;
        targetDepth.width = targetDepth.height = 32;
        targetDepth.renderbuffer = 12;
        RenderTargetSetup setup;
        setup.color[0] = &target;
        setup.colorCount = 1;
        setup.depth = &targetDepth;
        return setup;
    }

    RenderSurfaceGLES target{};
    RenderSurfaceGLES targetDepth{};
};
}

TEST_F(TargetFixture, AFramebufferIsMadeOncePerAttachmentSet)
{
    StartWithDisplay(false);
    GlesFramebufferManager& manager = device->GetFramebufferManager();
    const RenderTargetSetup setup = Target(true);
    const GlesContextObject made = manager.GetOrCreateFramebuffer(setup);
    // A packed depth-stencil renderbuffer is attached twice, once as depth 0x8D00 and once as
    // stencil 0x8D20, which is why 12 appears in two calls. Binding 0x8CA9 is enough for the
    // attach calls on 0x8D40, since in ES 3.0 both mean the draw framebuffer.
    EXPECT_EQ(Matching(gl.Calls(), {"glGenFramebuffers", "glFramebufferRenderbuffer", "glBindFramebuffer"}),
        (std::vector<std::string>{
            "glGenFramebuffers(1)",
            "glBindFramebuffer(0x8CA9, " + std::to_string(made.name) + ")",
            "glFramebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, 11)",
            "glFramebufferRenderbuffer(0x8D40, 0x8D00, 0x8D41, 12)",
            "glFramebufferRenderbuffer(0x8D40, 0x8D20, 0x8D41, 12)",
            "glBindFramebuffer(0x8CA9, 0)",    // back to what was bound
        }));
    EXPECT_EQ(made.context, platform.currentContext);

    gl.ClearCalls();
    EXPECT_EQ(manager.GetOrCreateFramebuffer(setup), made);
    // A repeated lookup is answered from the cache without a single GL call, not even a bind.
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(TargetFixture, ALoneColourWithoutStorageLeavesADepthOnlyFramebuffer)
{
    StartWithDisplay(false);
    const RenderTargetSetup setup = Target(false);
    // The setup still says one colour, but a surface without GPU storage is left out of the
    // attachment set, so the count drops from 1 to 0.
    EXPECT_EQ(GlesAttachmentSet::FromSetup(setup).colorCount, 0u);
    device->GetFramebufferManager().GetOrCreateFramebuffer(setup);
    EXPECT_EQ(Matching(gl.Calls(), {"glFramebufferRenderbuffer"}), (std::vector<std::string>{
        "glFramebufferRenderbuffer(0x8D40, 0x8D00, 0x8D41, 12)",
        "glFramebufferRenderbuffer(0x8D40, 0x8D20, 0x8D41, 12)"}));
}

TEST_F(TargetFixture, LeavingATargetDropsWhatItNeedNotStore)
{
    StartWithDisplay(false);
    RenderTargetSetup setup = Target(true);
    setup.colorStoreAction[0] = kStoreActionDontCare;
    setup.depthStoreAction = kStoreActionStore;
    device->StartFrame();
    device->SetRenderTargets(setup);
    // Preparing a draw gets the target bound, so that there is something to leave in the next
    // step.
    device->PrepareDraw();
    gl.ClearCalls();
    // The drop happens on the switch itself, with no draw in between. Depth is to be stored, so
    // the list holds one attachment, colour 0x8CE0.
    device->SetRenderTargets(device->GetFramebufferManager().GetBackBufferSet());
    EXPECT_EQ(Matching(gl.Calls(), {"glInvalidateFramebuffer"}), (std::vector<std::string>{
        "glInvalidateFramebuffer(0x8D40, 1, [0x8CE0])"}));
}

TEST_F(TargetFixture, SurfacesDestroyedInAnotherContextLoseTheirFramebuffersWhenThatContextReturns)
{
    StartWithDisplay(false);
    // Made while the master context is current, so it can be deleted only there: framebuffer
    // objects are not shared between contexts.
    const GlesContextObject made = device->GetFramebufferManager().GetOrCreateFramebuffer(Target(true));
    const size_t cached = device->GetFramebufferManager().GetCachedFramebufferCount();
    device->SetActiveContext(0x20);
    // The master's manager only notes the renderbuffer while another context is current.
    device->GetContextRegistry()->GetMaster()->framebuffers->DeferSurfaceObjects(0, 11, 0);
    gl.ClearCalls();
    device->SetActiveContext(kGlesMasterContextKey);
    EXPECT_EQ(gl.CountCalls("glDeleteFramebuffers(1, " + std::to_string(made.name) + ")"), 1u);
    EXPECT_EQ(device->GetFramebufferManager().GetCachedFramebufferCount(), cached - 1);
}

TEST_F(TargetFixture, EachContextMakesItsOwnFramebufferForTheSameTargets)
{
    StartWithDisplay(false);
    const RenderTargetSetup setup = Target(true);
    const GlesContextObject inMaster = device->GetFramebufferManager().GetOrCreateFramebuffer(setup);
    device->SetActiveContext(0x20);
    const GlesContextObject inOther = device->GetFramebufferManager().GetOrCreateFramebuffer(setup);
    // The same attachments give a second object, because a framebuffer name from one context means
    // nothing in another.
    EXPECT_NE(inOther.name, inMaster.name);
    EXPECT_EQ(inOther.context, reinterpret_cast<GlesPlatformContext>(0x20));
    EXPECT_EQ(inMaster.context, platform.currentContext);
}
