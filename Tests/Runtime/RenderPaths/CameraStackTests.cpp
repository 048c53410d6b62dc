// Camera stacks: consecutive cameras with equal target keys group, each stack picks its target
// type, and built-in temporaries are per stack, asked of the pool at most once per kind.
#include "Runtime/RenderPaths/CameraStacks.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Works on stacks in two ways: by driving a CameraStackRenderingState by hand, where the test
// itself moves currentCamera along, or through CameraStackScope, which does that for a single
// camera.
class CameraStackTest : public orvan::test::CameraTest
{
protected:
    // Keeps the order of the list, which matters because FindCameraStacks groups neighbours only.
    dynamic_array<int32_t> Ids(std::initializer_list<Camera*> list)
    {
        dynamic_array<int32_t> ids(kMemTempAlloc);
        for (Camera* camera : list)
            ids.push_back(camera->GetInstanceID());
        return ids;
    }
};

TEST_F(CameraStackTest, OnlyConsecutiveEqualKeysShareAStackAndHDRNeedsTheTier)
{
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    Camera* c = MakeCamera("C");
    Camera* d = MakeCamera("D");
    Camera* off = MakeCamera("Off");
    // Half the width gives C a different key from the others, so it ends the stack of A and B.
    c->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    // Asking for HDR is not part of the key: B still joins A's stack.
    b->SetAllowHDR(true);
    // A disabled camera is left out altogether. Five ids go in, and the three stacks hold 2 + 1 +
    // 1 = 4 cameras.
    off->SetEnabled(false);
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    FindCameraStacks(Ids({a, b, off, c, d}), stacks);
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_EQ(stacks[0].cameras.size(), 2u);
    EXPECT_EQ(stacks[0].cameras[1], b->GetInstanceID());
    EXPECT_EQ(stacks[1].cameras.size(), 1u);
    EXPECT_EQ(stacks[1].cameras[0], c->GetInstanceID());
    // A equals D, but C lies between them.
    EXPECT_EQ(stacks[2].cameras.size(), 1u);
    EXPECT_EQ(stacks[2].cameras[0], d->GetInstanceID());
    // HDR was asked for, and then kept only where the tier has it (no graphics settings here).
    EXPECT_FALSE(stacks[0].flags.hdr);
    EXPECT_EQ(stacks[1].key.viewport.width, 0.5f);
}

TEST_F(CameraStackTest, TheTargetTypeFollowsTheStacksNeeds)
{
    struct Case
    {
        CameraStackFlags flags;
        int32_t offscreenBuffers;
        int32_t type;
    };
    CameraStackFlags none, force, hdr, deferred;
    force.forceIntermediate = true;
    hdr.hdr = true;
    deferred.deferred = true;
    // Each of the three flags is enough by itself to require an intermediate. An offscreen colour
    // buffer turns a plain stack from the back buffer to a texture target, but the last row shows
    // that the deferred flag still wins over it.
    const Case cases[] = {
        {none, 0, kStackTargetBackBuffer},
        {force, 0, kStackTargetIntermediate},
        {hdr, 0, kStackTargetIntermediate},
        {deferred, 0, kStackTargetIntermediate},
        {none, 1, kStackTargetTexture},
        {deferred, 1, kStackTargetIntermediate},
    };
    for (const Case& c : cases)
    {
        CameraTargetKey key;
        key.offscreenColorBufferCount = c.offscreenBuffers;
        EXPECT_EQ(ComputeStackTargetType(key, c.flags), c.type) << c.offscreenBuffers;
    }
}

TEST_F(CameraStackTest, ABackBufferStackRendersStraightToTheScreenAndCopiesNothingFirst)
{
    Camera* first = MakeCamera("First");
    Camera* last = MakeCamera("Last");
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    FindCameraStacks(Ids({first, last}), stacks);
    ASSERT_EQ(stacks.size(), 1u);
    CameraStackRenderingState state;
    BeginCameraStack(state, stacks[0], true);
    EXPECT_EQ(state.targetType, kStackTargetBackBuffer);
    // Null stands for the back buffer in all three getters, so a caller must not read it as a
    // failure here.
    EXPECT_EQ(GetStackRenderTarget(state), nullptr);
    EXPECT_EQ(GetStackTarget(state, true), nullptr);
    EXPECT_EQ(GetStackFinalTarget(state), nullptr);
    // BeginCameraStack does not by itself make the last camera current. The answer changes only
    // once currentCamera holds the last id of the stack.
    EXPECT_FALSE(IsLastCameraInStack(state));
    EXPECT_FALSE(NeedsTargetCopyBeforeFirstCamera(state, 4));
    state.currentCamera = last->GetInstanceID();
    EXPECT_TRUE(IsLastCameraInStack(state));
    // Over an intermediate texture the first camera that keeps what is there needs a copy.
    state.targetType = kStackTargetIntermediate;
    // The target type is changed by hand above, and the first camera is made current again because
    // the question concerns only that one. Clear flags 3 and 4 keep what the target holds and so
    // need the copy, while 2 does not.
    state.currentCamera = first->GetInstanceID();
    EXPECT_TRUE(NeedsTargetCopyBeforeFirstCamera(state, 3));
    EXPECT_TRUE(NeedsTargetCopyBeforeFirstCamera(state, 4));
    EXPECT_FALSE(NeedsTargetCopyBeforeFirstCamera(state, 2));
}

TEST_F(CameraStackTest, BuiltinTemporaryKindsOutsideTheTableAreRefusedAndEmptySlotsAnswerNothing)
{
    CameraStackRenderingState state;
    orvan::test::LogCapture log;
    EXPECT_EQ(GetBuiltinTemporaryTexture(state, 20, 16, 16, 0, 0, 1, 0, 1), nullptr);
    EXPECT_EQ(GetBuiltinTemporaryTexture(state, -1, 16, 16, 0, 0, 1, 0, 1), nullptr);
    // One error for each kind refused above, 20 and -1. It is counted before the failing request
    // further down, which logs text of its own.
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
    EXPECT_EQ(PeekBuiltinTemporaryTexture(state, 4), nullptr);
    EXPECT_EQ(PeekBuiltinTemporaryTexture(state, 25), nullptr);
    // Without a pool a request fails with its assertion text, and the slot stays empty.
    EXPECT_EQ(GetBuiltinTemporaryTexture(state, 4, -1, -1, 0, 0, 1, 0, 1), nullptr);
    EXPECT_NE(log.ConsoleText().find("Failed to create temporary builtin render texture (type 4 size -1x-1 color format 0 depth format 0)"),
        std::string::npos)
        << log.ConsoleText();
    // Releasing a state whose slots are all empty must be harmless.
    ReleaseStackTemporaries(state);
    EXPECT_EQ(state.intermediate, nullptr);
}

TEST_F(CameraStackTest, ABuiltinTemporaryIsAskedOfThePoolOncePerKindAndGoesBackWhenTheStackEnds)
{
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t savedNpot = caps.npotRenderTextureSupport;
    const int32_t savedMax = caps.maxRenderTextureSize;
    // The usage bits are saved whole and put back whole, since the render bit is added with an OR
    // and may have been set already.
    const auto savedUsage = caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)];
    caps.npotRenderTextureSupport = 1;
    caps.maxRenderTextureSize = 2048;
    // The pool is to make real textures of format 0 here, so the caps must say that this format
    // can be rendered to.
    caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] |= 1u << kUsageRender;
    RenderBufferManager* savedPool = GetRenderBufferManagerPointer();
    RenderBufferManager pool;
    SetRenderBufferManager(&pool);
    {
        CameraStackRenderingState state;
        RenderTexture* depthNormals = GetBuiltinTemporaryTexture(state, 4, 64, 64, 0, 0, 1, 0, 1);
        ASSERT_NE(depthNormals, nullptr);
        // The second request for kind 4 is answered from the state's own slot, hence the same
        // pointer. Kind 7 below asks for the same size and format but has another slot, so it gets
        // a texture of its own.
        EXPECT_EQ(GetBuiltinTemporaryTexture(state, 4, 64, 64, 0, 0, 1, 0, 1), depthNormals);
        RenderTexture* normals = GetBuiltinTemporaryTexture(state, 7, 64, 64, 0, 0, 1, 0, 1);
        ASSERT_NE(normals, nullptr);
        EXPECT_NE(normals, depthNormals);
        EXPECT_EQ(PeekBuiltinTemporaryTexture(state, 4), depthNormals);
        ReleaseStackTemporaries(state);
        EXPECT_EQ(PeekBuiltinTemporaryTexture(state, 4), nullptr);
        EXPECT_EQ(PeekBuiltinTemporaryTexture(state, 7), nullptr);
        // Both went back to the pool: the same request is served from them.
        RenderTexture* again = pool.GetTemporarySimple(64, 64, 0, 0, 1, 0, 1, 0);
        // Either texture may come back, because the test does not depend on the order in which the
        // pool searches its free entries.
        EXPECT_TRUE(again == depthNormals || again == normals);
        pool.ReleaseTemporary(again);
    }
    // The pool is emptied while the recording device is still installed, so its textures are let
    // go under the device they were made on. Only then do the former pool, caps and device return.
    pool.Cleanup();
    SetRenderBufferManager(savedPool);
    caps.npotRenderTextureSupport = savedNpot;
    caps.maxRenderTextureSize = savedMax;
    caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] = savedUsage;
    SetGfxDeviceInstance(previous);
}
}

namespace
{
// A pool that makes default-format textures on a recording device, and the blit recorded.
struct StackTexturesScope
{
    // Holds the arguments of one blit. A null destination means the back buffer.
    struct Blit
    {
        RenderTexture* source;
        RenderTexture* destination;
        uint32_t flags;
    };
    // Static, so that the blit callback, a lambda that captures nothing, can reach the list
    // without a scope object.
    static std::vector<Blit>& Blits()
    {
        static std::vector<Blit> blits;
        return blits;
    }

    // With withBlit false the blit step is left empty, which is how a test gets a stack that
    // cannot copy its intermediate to the screen.
    StackTexturesScope(bool withBlit)
    {
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        savedNpot = caps.npotRenderTextureSupport;
        savedMax = caps.maxRenderTextureSize;
        savedUsage = caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)];
        caps.npotRenderTextureSupport = 1;
        caps.maxRenderTextureSize = 2048;
        caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] |= 1u << kUsageRender;
        savedPool = GetRenderBufferManagerPointer();
        SetRenderBufferManager(&pool);
        savedSteps = GetRenderPathSteps();
        // The list outlives each scope, so blits from an earlier test have to be dropped here.
        Blits().clear();
        // Cleared first in both cases, so that a blit installed before the scope cannot stay in
        // place when none is wanted.
        GetRenderPathSteps().blitTexture = nullptr;
        if (withBlit)
            GetRenderPathSteps().blitTexture = [](RenderTexture* source, RenderTexture* destination, uint32_t flags) {
                Blits().push_back({source, destination, flags});
            };
    }
    ~StackTexturesScope()
    {
        // Undoes the constructor's changes. The pool is cleaned up before the earlier device
        // returns, so its textures are released under the device that made them.
        GetRenderPathSteps() = savedSteps;
        pool.Cleanup();
        SetRenderBufferManager(savedPool);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotRenderTextureSupport = savedNpot;
        caps.maxRenderTextureSize = savedMax;
        caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] = savedUsage;
        SetGfxDeviceInstance(previousDevice);
    }

    // Declared before the pool, so it is destroyed after it: members go in reverse order.
    orvan::test::RecordingGfxDevice device;
    RenderBufferManager pool;
    GfxDevice* previousDevice;
    RenderBufferManager* savedPool;
    RenderPathSteps savedSteps;
    int32_t savedNpot;
    int32_t savedMax;
    uint32_t savedUsage;
};

TEST_F(CameraStackTest, ACameraRenderedAloneDrawsIntoItsStacksIntermediateWhichReachesTheScreenAtItsEnd)
{
    StackTexturesScope textures(true);
    Camera* outer = MakeCamera("Outer");
    Camera* alone = MakeCamera("Alone");
    // Without this the plain camera would draw straight to the back buffer. Forcing it into a
    // texture is what makes its stack take an intermediate.
    alone->SetForceIntoRT(true);
    // Another camera is current beforehand, so the checks after the scope can tell a restored
    // camera from one that was merely cleared.
    GetCameraRegistry().SetCurrentCamera(outer);
    // Taken before the scope begins, whatever it is, to be compared with the state found after the
    // scope ends.
    CameraStackRenderingState* frameState = GetCurrentCameraStackState();
    {
        // The scope builds a stack of just this camera, makes its state and the camera current,
        // and takes the intermediate from the pool at once: one texture is in use before anything
        // is drawn.
        CameraStackScope scope(*alone);
        CameraStackRenderingState& state = scope.GetState();
        EXPECT_EQ(GetCurrentCameraStackState(), &state);
        EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), alone);
        ASSERT_EQ(state.targetType, kStackTargetIntermediate);
        EXPECT_TRUE(state.firstStack);
        ASSERT_NE(state.intermediate, nullptr);
        EXPECT_EQ(alone->m_CurrentTargetTexture, state.intermediate);
        // True straight away, unlike after a bare BeginCameraStack, because the scope has already
        // made its only camera the current one.
        EXPECT_TRUE(IsLastCameraInStack(state));
        EXPECT_EQ(textures.pool.GetInUseTextureCount(), 1u);

        // After opaque objects the camera keeps drawing into the intermediate texture.
        EXPECT_EQ(RunStackImageFilters(state.intermediate, true), state.intermediate);
        EXPECT_TRUE(StackTexturesScope::Blits().empty());
        // At its end the intermediate is copied to the back buffer, which the camera draws into next.
        EXPECT_EQ(RunStackImageFilters(state.intermediate, false), nullptr);
        // The single blit belongs to the end-of-camera call, since the list was still empty after
        // the opaque one. The null returned there is the same null as the blit's destination:
        // drawing goes on in the back buffer.
        ASSERT_EQ(StackTexturesScope::Blits().size(), 1u);
        EXPECT_EQ(StackTexturesScope::Blits()[0].source, state.intermediate);
        EXPECT_EQ(StackTexturesScope::Blits()[0].destination, nullptr);
        EXPECT_EQ(StackTexturesScope::Blits()[0].flags, 1u);
    }
    EXPECT_EQ(GetCurrentCameraStackState(), frameState);
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), outer);
    // The intermediate went back to the pool when the scope closed, without a call by the test.
    EXPECT_EQ(textures.pool.GetInUseTextureCount(), 0u);
}

TEST_F(CameraStackTest, AStackOfTwoCamerasCopiesOnlyAfterItsLastAndOnlyItsFirstCameraTakesTheScreenIn)
{
    StackTexturesScope textures(true);
    Camera* first = MakeCamera("First");
    Camera* last = MakeCamera("Last");
    first->SetForceIntoRT(true);
    // Both cameras get the same clear flags, so a different answer from
    // NeedsTargetCopyBeforeFirstCamera can come only from their place in the stack.
    first->SetClearFlags(3);
    last->SetClearFlags(3);
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    FindCameraStacks(Ids({first, last}), stacks);
    // Forcing the first camera into a texture does not change its key, so the two still share a
    // stack, and the need of one camera gives the whole stack an intermediate.
    ASSERT_EQ(stacks.size(), 1u);
    CameraStackRenderingState state;
    BeginCameraStack(state, stacks[0], true);
    ASSERT_EQ(state.targetType, kStackTargetIntermediate);
    // Made current before the first request for the target, as that request creates the
    // intermediate and the checks below expect this camera's pixel size.
    GetCameraRegistry().SetCurrentCamera(first);
    RenderTexture* intermediate = GetStackRenderTarget(state);
    ASSERT_NE(intermediate, nullptr);
    // The size of the camera that asked first.
    EXPECT_EQ(intermediate->GetDesc().width, int32_t(first->GetPixelRect().width));
    EXPECT_EQ(intermediate->GetDesc().height, int32_t(first->GetPixelRect().height));
    EXPECT_TRUE(NeedsTargetCopyBeforeFirstCamera(state, first->GetClearFlags()));
    // Another camera still has to draw, so the end of the first one hands back the same texture
    // and records no blit.
    EXPECT_EQ(RunStackImageFilters(intermediate, false), intermediate);
    EXPECT_TRUE(StackTexturesScope::Blits().empty());

    // Moves the stack on by hand, which CameraStackScope is not there to do. The last camera needs
    // no copy in: it draws over what the first one left in the shared intermediate.
    state.currentCamera = last->GetInstanceID();
    EXPECT_FALSE(NeedsTargetCopyBeforeFirstCamera(state, last->GetClearFlags()));
    EXPECT_EQ(GetStackRenderTarget(state), intermediate);
    // Also done by hand here. It gives the intermediate back to the pool, as the count of zero
    // confirms.
    ReleaseStackTemporaries(state);
    EXPECT_EQ(textures.pool.GetInUseTextureCount(), 0u);
}

TEST_F(CameraStackTest, WithoutABlitAStackThatWantsAnIntermediateDrawsStraightIntoItsTarget)
{
    StackTexturesScope textures(false);
    Camera* camera = MakeCamera("Forced");
    camera->SetForceIntoRT(true);
    {
        CameraStackScope scope(*camera);
        // The camera is forced into a texture just as in the tests above, yet the type falls back
        // to the back buffer: with no blit, an intermediate could never reach the screen. Nothing
        // is taken from the pool either.
        EXPECT_EQ(scope.GetState().targetType, kStackTargetBackBuffer);
        EXPECT_EQ(camera->m_CurrentTargetTexture, nullptr);
        EXPECT_EQ(textures.pool.GetInUseTextureCount(), 0u);
    }
    EXPECT_EQ(GetCurrentCameraStackState(), nullptr);
}

TEST_F(CameraStackTest, ATargetTextureDestroyedWhileItsStackRendersIsNoLongerReached)
{
    RenderTexture* target = CreateObject<RenderTexture>();
    CameraStack stack;
    // The stack is put together by hand, so only the key names the texture. The camera itself is
    // not given a target.
    stack.cameras.push_back(MakeCamera("ToTexture")->GetInstanceID());
    stack.key.targetTexture = target;
    CameraStackRenderingState state;
    BeginCameraStack(state, stack, true);
    ASSERT_EQ(state.targetType, kStackTargetTexture);
    EXPECT_EQ(GetStackRenderTarget(state), target);
    EXPECT_EQ(GetStackTarget(state, false), target);
    // Deleted while the state is still in use. Both getters must notice that the object is gone
    // and answer null, not the address they returned a moment ago.
    DeleteObject(target);
    EXPECT_EQ(GetStackRenderTarget(state), nullptr);
    EXPECT_EQ(GetStackTarget(state, false), nullptr);
}

TEST_F(CameraStackTest, ATargetTexturesFormatAndSamplesDecideWhetherItsStackNeedsAnIntermediate)
{
    struct Case
    {
        int32_t format;
        int32_t samples;
        bool hdr, deferred;
        int32_t type;
    };
    // Rows are meant to be read in pairs. The first two differ only in the HDR flag, which sends
    // format 0 to an intermediate. The last two differ only in the deferred flag, so four samples
    // alone do not rule out drawing straight into the texture.
    const Case cases[] = {
        {0, 1, false, false, kStackTargetTexture},
        // An 8-bit target cannot hold an HDR stack's colour; half, depth and shadow-map targets can.
        {0, 1, true, false, kStackTargetIntermediate},
        {2, 1, true, false, kStackTargetTexture},
        {9, 1, true, false, kStackTargetTexture},
        {1, 1, true, false, kStackTargetTexture},
        // A deferred stack cannot draw into a multisampled texture.
        {0, 4, false, true, kStackTargetIntermediate},
        {0, 4, false, false, kStackTargetTexture},
    };
    RenderTexture* target = CreateObject<RenderTexture>();
    ASSERT_NE(target, nullptr);
    for (const Case& c : cases)
    {
        target->SetColorFormat(c.format);
        target->SetAntiAliasing(c.samples);
        // A fresh key and fresh flags for each row, while the one texture is changed in place.
        // Nothing carries over, as both its format and its sample count are set every time.
        CameraTargetKey key;
        key.targetTexture = target;
        CameraStackFlags flags;
        flags.hdr = c.hdr;
        flags.deferred = c.deferred;
        EXPECT_EQ(ComputeStackTargetType(key, flags), c.type) << c.format << " " << c.samples << " " << c.hdr << c.deferred;
    }
    DeleteObject(target);
}
}
