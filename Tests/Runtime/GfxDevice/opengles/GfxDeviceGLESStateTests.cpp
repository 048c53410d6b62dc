// State objects on the GLES device: made once per description, and reaching GL only as the
// differences from what is set, on the recording fake GL.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
using Calls = std::vector<std::string>;

// Sets the two colour factors of target 0 and leaves everything else at its default, which is why
// the expected calls below show 0x0302 and 0x0303 (source alpha, one minus source alpha) for
// colour but 0x0001 and 0x0000 (one, zero) for alpha.
GfxBlendState AlphaBlend()
{
    GfxBlendState state;
    state.renderTarget[0].srcBlend = kBlendSrcAlpha;
    state.renderTarget[0].dstBlend = kBlendOneMinusSrcAlpha;
    return state;
}
}

// Follows one device through a chain of blend states. The steps build on each other: each expected
// list is the difference from the state applied just before, so reordering the steps changes what
// GL should receive.
TEST_F(GfxDeviceGLESFixture, BlendStatesAreMadeOnceAndReachGLOnlyWhenTheyChange)
{
    Create();
    StartFrameOnDisplay();
    const GfxBlendState alpha = AlphaBlend();
    DeviceBlendState* first = device->MakeBlendStateObject(alpha);
    // The same pointer for an equal description is what lets a later apply recognise a state that
    // is already set.
    EXPECT_EQ(device->MakeBlendStateObject(alpha), first);

    device->ApplyBlendState(first);
    device->ApplyBlendState(first);
    // Two applies, one set of calls: the second finds nothing to change. No glColorMask appears
    // because the full write mask is already in force.
    EXPECT_EQ(gl.Calls(), (Calls{"glEnable(0x0BE2)", "glBlendFuncSeparate(0x0302, 0x0303, 0x0001, 0x0000)", "glBlendEquationSeparate(0x8006, 0x8006)"}));

    // Back to opaque: blending goes off, factors and equations stay as they were.
    gl.ClearCalls();
    device->ApplyBlendState(device->MakeBlendStateObject(GfxBlendState()));
    EXPECT_EQ(gl.Calls(), Calls{"glDisable(0x0BE2)"});

    // Only what differs from the last blending state is sent when blending comes back on with
    // nothing but the write mask changed: the full refresh re-sends factors and equations.
    GfxBlendState masked = alpha;
    // Bit 0 of the mask is alpha, so clearing it gives glColorMask(1, 1, 1, 0).
    masked.renderTarget[0].writeMask = kColorWriteAll & ~1u;
    gl.ClearCalls();
    device->ApplyBlendState(device->MakeBlendStateObject(masked));
    EXPECT_EQ(gl.Calls(), (Calls{"glEnable(0x0BE2)", "glColorMask(1, 1, 1, 0)", "glBlendFuncSeparate(0x0302, 0x0303, 0x0001, 0x0000)",
                              "glBlendEquationSeparate(0x8006, 0x8006)"}));
    gl.ClearCalls();
    // Both states blend with the same factors and equations, so with blending already on the mask
    // is the one difference left to send.
    device->ApplyBlendState(first);
    EXPECT_EQ(gl.Calls(), Calls{"glColorMask(1, 1, 1, 1)"});

    // Alpha to coverage follows the record.
    GfxBlendState coverage;
    // This record does not blend, so the change from the alpha state also turns blending off;
    // 0x809E is GL_SAMPLE_ALPHA_TO_COVERAGE.
    coverage.alphaToMask = 1;
    gl.ClearCalls();
    device->ApplyBlendState(device->MakeBlendStateObject(coverage));
    EXPECT_EQ(gl.Calls(), (Calls{"glDisable(0x0BE2)", "glEnable(0x809E)"}));
}

TEST_F(GfxDeviceGLESFixture, ANothingWrittenTargetUsesTheNoColourWriteStateAndATargetWithoutStorageWritesNothing)
{
    Create();
    StartFrameOnDisplay();
    GfxBlendState silent = AlphaBlend();
    // With no channel written the blend factors cannot matter, so the device swaps in its shared
    // no-colour-write state. That is why the single call is the mask and no glEnable(0x0BE2)
    // appears, although the description asks for blending.
    silent.renderTarget[0].writeMask = 0;
    device->ApplyBlendState(device->MakeBlendStateObject(silent));
    EXPECT_EQ(device->GetDeviceState().blendState, device->GetDeviceState().noColorWriteBlendState);
    EXPECT_EQ(gl.Calls(), Calls{"glColorMask(0, 0, 0, 0)"});

    // A colour target with no storage of its own: the state is used with every mask cleared.
    display[0].backBuffer = 0;
    // Entry 0 is passed as the colour surface and entry 1 as the depth surface; both lose their
    // storage, which sets up the colour check and the depth check below.
    display[0].flags = kSurfaceNoGpuStorage;
    display[1].backBuffer = 0;
    display[1].flags = kSurfaceNoGpuStorage;
    device->SetBackBufferFramebuffer(&display[0], &display[1], {kDisplayFramebuffer, platform.currentContext});
    device->StartFrame();
    const GfxBlendState alpha = AlphaBlend();
    device->ApplyBlendState(device->MakeBlendStateObject(alpha));
    // Read back from the device state, because the applied state is not the one handed in: its
    // masks are cleared, while srcBlend still holds the caller's factor.
    const DeviceBlendState* applied = device->GetDeviceState().blendState;
    ASSERT_NE(applied, nullptr);
    for (const GfxRenderTargetBlend& target : applied->sourceState.renderTarget)
        EXPECT_EQ(target.writeMask, 0);
    EXPECT_EQ(applied->sourceState.renderTarget[0].srcBlend, kBlendSrcAlpha);

    // Nor is depth tested or written without depth storage.
    GfxDepthState write;
    // The default description is replaced by noDepthState, the same object the device starts with.
    device->ApplyDepthState(device->MakeDepthStateObject(write));
    EXPECT_EQ(device->GetDeviceState().depthState, device->GetDeviceState().noDepthState);
}

TEST_F(GfxDeviceGLESFixture, BlendEquationsNeedTheCapabilityOfTheirKind)
{
    // One blend operation with the two capabilities that may gate it. An empty expected list means
    // the equation already set in GL is left alone.
    struct Row
    {
        const char* name;
        uint8_t colorOp;
        bool minMax;
        bool advanced;
        Calls expected;
    };
    // The refused rows switch on the other capability, so neither stands in for the other: max
    // needs min-max even when advanced blending exists, and operation 21 needs advanced blending
    // even when min-max exists. Advanced equations go through glBlendEquation because GL does not
    // accept them in the separate form.
    const Row rows[] = {
        {"subtract", kBlendOpSub, false, false, {"glBlendEquationSeparate(0x800A, 0x8006)"}},
        {"max with min-max", kBlendOpMax, true, false, {"glBlendEquationSeparate(0x8008, 0x8006)"}},
        {"max without min-max", kBlendOpMax, false, true, {}},
        {"advanced multiply", 21, false, true, {"glBlendEquation(0x9294)"}},
        {"advanced without the extension", 21, true, false, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new device per row starts from default blending, so an equation set by one row cannot
        // hide or add calls in the next. The capabilities are written after creation and before
        // the state is made.
        Create();
        StartFrameOnDisplay();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasBlendMinMax = row.minMax;
        caps.hasBlendAdvanced = row.advanced;
        GfxBlendState state;
        state.renderTarget[0].blendOp = row.colorOp;
        device->ApplyBlendState(device->MakeBlendStateObject(state));
        // The filter text matches both glBlendEquation and glBlendEquationSeparate, so a call of
        // the wrong form would show up too.
        EXPECT_EQ(Matching(gl.Calls(), {"glBlendEquation"}), row.expected);
        DestroyGlesDevice(device);
    }
}

TEST_F(GfxDeviceGLESFixture, SeparateBlendingSetsEachActiveTargetThroughTheIndexedCalls)
{
    Create();
    StartFrameOnDisplay();
    GfxBlendState state = AlphaBlend();
    state.separateMRTBlend = 1;
    // Bit 3 is red and bit 0 alpha, so 8 | 1 becomes the arguments 1, 0, 0, 1 after the target
    // index in glColorMaski.
    state.renderTarget[0].writeMask = 8 | 1;
    device->ApplyBlendState(device->MakeBlendStateObject(state));
    // The display is the one active target.
    EXPECT_EQ(gl.Calls(), (Calls{"glEnable(0x0BE2)", "glColorMaski(0, 1, 0, 0, 1)", "glBlendFuncSeparatei(0, 0x0302, 0x0303, 0x0001, 0x0000)",
                              "glBlendEquationSeparatei(0, 0x8006, 0x8006)"}));
}

// The reference value is not part of the stencil description. It is passed on apply, so the device
// has to compare the state and the reference together.
TEST_F(GfxDeviceGLESFixture, StencilStatesAreSentOnlyWhenStateOrReferenceChange)
{
    Create();
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = kFuncEqual;
    stencil.stencilPassOpFront = kStencilOpReplace;
    DeviceStencilState* made = device->MakeStencilStateObject(stencil);
    EXPECT_EQ(device->MakeStencilStateObject(stencil), made);
    device->ApplyStencilState(made, 3);
    device->ApplyStencilState(made, 3);
    // Front (0x0404) takes the changed function and pass operation, equal and replace. Back
    // (0x0405) keeps its defaults, always and keep, but still receives the reference 3.
    EXPECT_EQ(gl.Calls(), (Calls{"glEnable(0x0B90)", "glStencilFuncSeparate(0x0404, 0x0202, 3, 255)", "glStencilOpSeparate(0x0404, 0x1E00, 0x1E00, 0x1E01)",
                              "glStencilFuncSeparate(0x0405, 0x0207, 3, 255)", "glStencilOpSeparate(0x0405, 0x1E00, 0x1E00, 0x1E00)", "glStencilMask(255)"}));
    gl.ClearCalls();
    device->ApplyStencilState(made, 4);
    // GL takes the reference as an argument of glStencilFuncSeparate, so moving from 3 to 4
    // re-sends the function for both faces. If the pointer alone were compared, the stencil test
    // would go on using 3.
    EXPECT_EQ(gl.CountCalls("glStencilFuncSeparate("), 2u);
}

TEST_F(GfxDeviceGLESFixture, AForcedCullModeHoldsForEveryRasterStateUntilItIsLifted)
{
    Create();
    GfxRasterState back;
    back.cullMode = kCullBack;
    GfxRasterState front;
    front.cullMode = kCullFront;
    // Forced before any raster state is applied, so the one call comes from the override itself.
    // While it holds, applied states are remembered but do not reach GL.
    device->OverrideCullMode(kCullOff);
    EXPECT_EQ(gl.Calls(), Calls{"glDisable(0x0B44)"});
    gl.ClearCalls();
    device->ApplyRasterState(device->MakeRasterStateObject(front));
    device->ApplyRasterState(device->MakeRasterStateObject(back));
    EXPECT_TRUE(gl.Calls().empty());

    // Lifting it re-applies the state last asked for.
    device->OverrideCullMode(kCullUnknown);
    // The back-culling state was applied last, so 0x0405 (GL_BACK) is sent and not the front
    // value; culling is enabled again because the override had disabled it.
    EXPECT_EQ(gl.Calls(), (Calls{"glCullFace(0x0405)", "glEnable(0x0B44)"}));
}

TEST_F(GfxDeviceGLESFixture, TheFrontFaceFollowsInvertCullingAndMirroring)
{
    Create();
    device->SetMirroredTransform(true);
    device->SetMirroredTransform(true);
    // The repeated call sends nothing. 0x0901 is counter-clockwise and 0x0900 clockwise.
    EXPECT_EQ(gl.Calls(), Calls{"glFrontFace(0x0901)"});
    gl.ClearCalls();
    device->SetInvertCulling(true);
    // Mirroring is still on, so inverting flips the winding a second time, from 0x0901 to 0x0900:
    // the two settings combine instead of one replacing the other.
    EXPECT_EQ(gl.Calls(), Calls{"glFrontFace(0x0900)"});

    // Forgetting the cached state forgets both.
    device->ForgetCachedState();
    EXPECT_FALSE(device->GetDeviceState().mirrored);
    EXPECT_FALSE(device->IsInvertCulling());
}
