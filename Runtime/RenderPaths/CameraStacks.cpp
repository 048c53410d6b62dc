/*
 * Groups consecutive cameras that share a draw target into stacks, picks one target type per stack
 * and hands out the textures its cameras draw into. The camera loops drive it through the service
 * table filled at the end: one service builds the groups, one loads a state from a group, one
 * gives the textures back. A camera rendered alone gets the same treatment from CameraStackScope.
 * Both routes publish their state through s_CurrentState, which the image-filter step reads.
 * Intermediate textures are made on demand at the current camera's size, so that camera must be
 * set before the first request.
 */
#include "Runtime/RenderPaths/CameraStacks.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraTargets.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"

namespace
{
constexpr uint32_t kClearDepthOnly = 3;
constexpr uint32_t kClearNothing = 4;
constexpr uint32_t kIntermediateFlags = 0x86;
constexpr uint32_t kIntermediateFlagsScaled = 0x486;
constexpr uint32_t kTemporaryDynamicScaleFlag = 0x40;

// Points at s_FrameState while a prepared stack renders, or at the state inside a live
// CameraStackScope.
CameraStackRenderingState* s_CurrentState = nullptr;
CameraStackRenderingState s_FrameState;

// A destroyed object, an object of another type, a disabled camera and an inactive one all come
// back as null, so callers need a single test.
Camera* ResolveActiveCamera(int32_t id)
{
    Camera* camera = dynamic_object_cast<Camera>(InstanceIdToObject(id));
    return camera != nullptr && camera->GetEnabled() && camera->IsActive() ? camera : nullptr;
}

// ID 0 means no target and skips the lookup. An ID that does not resolve to a render texture gives
// null too, which makes the camera look like one that draws to the back buffer.
const RenderTexture* TargetTextureOf(const Camera& camera)
{
    return camera.GetTargetTextureID() != 0 ? dynamic_object_cast<RenderTexture>(InstanceIdToObject(camera.GetTargetTextureID())) : nullptr;
}

bool HasCommandBuffers(const Camera& camera)
{
    for (int event = 0; event < kCameraEventCount; ++event)
        if (!camera.GetCommandBuffers(event).empty())
            return true;
    return false;
}

// One camera with a need sets it for the whole stack, because the cameras share one target.
void OrFlags(CameraStackFlags& into, const CameraStackFlags& flags)
{
    into.forceIntermediate |= flags.forceIntermediate;
    into.hdr |= flags.hdr;
    into.deferred |= flags.deferred;
    into.msaa |= flags.msaa;
    into.dynamicResolution |= flags.dynamicResolution;
    into.commandBuffers |= flags.commandBuffers;
}

bool TierAllowsHDR()
{
    // Without graphics settings to ask, HDR counts as unavailable.
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && const_cast<GraphicsSettings*>(settings)->GetTierSettings(GetGraphicsCaps().activeTier).useHDR;
}

// After grouping: no MSAA for deferred stacks or without more than one sample; HDR only where the
// tier has it.
void SettleStackFlags(CameraStackFlags& flags)
{
    // This has to wait until the whole stack's flags are merged. With a deferred camera and a
    // forward one that allows MSAA, settling per camera would let the forward one's msaa bit
    // return in the OR.
    if (flags.deferred || GetQualityMSAASampleCount() <= 1)
        flags.msaa = false;
    flags.hdr = flags.hdr && TierAllowsHDR();
}

// Null once the texture has been destroyed while the stack renders.
RenderTexture* KeyTargetTexture(const CameraStackRenderingState& state)
{
    // The stored pointer may dangle, so it is compared and not followed until the ID lookup has
    // returned the same address.
    if (state.key.targetTexture == nullptr || FindLiveObject(state.keyTargetTextureID) != state.key.targetTexture)
        return nullptr;
    return const_cast<RenderTexture*>(state.key.targetTexture);
}

// Without the blit pass an intermediate texture could never reach the final target: such a
// stack draws straight into its final target instead, and says so once.
void SettleTargetTypeWithoutBlit(CameraStackRenderingState& state)
{
    const RenderPathSteps& steps = GetRenderPathSteps();
    // A blit step without a canBlitTexture query counts as able to blit.
    if (state.targetType != kStackTargetIntermediate || (steps.blitTexture != nullptr && (steps.canBlitTexture == nullptr || steps.canBlitTexture())))
        return;
    static bool s_Reported = false;
    if (!s_Reported)
    {
        s_Reported = true;
        WarningString("A camera needs an intermediate render target, but textures cannot be blitted in this build: it draws straight into its "
                      "target.");
    }
    state.targetType = state.key.targetTexture != nullptr ? kStackTargetTexture : kStackTargetBackBuffer;
}

// The camera IDs are left to the caller. The texture's ID is read here, while the key's pointer is
// still fresh, because KeyTargetTexture later needs it to tell whether the texture lives. The blit
// fallback runs last since it may overrule the computed type.
void SetUpState(CameraStackRenderingState& state, const CameraTargetKey& key, const CameraStackFlags& flags, bool firstStack)
{
    state.key = key;
    state.keyTargetTextureID = key.targetTexture != nullptr ? key.targetTexture->GetInstanceID() : 0;
    state.flags = flags;
    state.firstStack = firstStack;
    state.targetType = ComputeStackTargetType(key, flags);
    SettleTargetTypeWithoutBlit(state);
}

bool IsStackDynamicallyScaled(const CameraStackRenderingState& state)
{
    // No render texture or surface here is dynamically scalable.
    return state.flags.dynamicResolution;
}

// Sizes of -1 in the pool's requests mean the current camera's pixel size.
bool CurrentCameraPixelRect(void*, RectInt& rect)
{
    const Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr)
        return false;
    rect = RoundRectToPixels(camera->GetPixelRect());
    return rect.width > 0 && rect.height > 0;
}

// Installs the size query on each fetch, so a request with sizes of -1 reaches the pool with a way
// to resolve them.
RenderBufferManager* StackTexturePool()
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (pool != nullptr)
        pool->SetCurrentCameraRectQuery(&CurrentCameraPixelRect, nullptr);
    return pool;
}

RenderTexture* IntermediateTexture(CameraStackRenderingState& state)
{
    // One texture serves the whole stack, sized by the camera that is current at the first
    // request. A failed request leaves null here, so the next call tries again.
    if (state.intermediate != nullptr)
        return state.intermediate;
    RenderBufferManager* pool = StackTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTextureDesc desc;
    desc.width = -1;
    desc.height = -1;
    desc.antiAliasing = state.flags.msaa ? GetQualityMSAASampleCount() : 1;
    desc.colorFormat = state.flags.hdr ? kRTFormatDefaultHDR : kRTFormatDefault;
    desc.depthFormat = 2;
    desc.flags = IsStackDynamicallyScaled(state) ? kIntermediateFlagsScaled : kIntermediateFlags;
    state.intermediate = pool->GetTemporary(desc);
    return state.intermediate;
}
}

CameraTargetKey ComputeCameraTargetKey(const Camera& camera)
{
    CameraTargetKey key;
    key.viewport = camera.GetNormalizedViewportRect();
    key.targetTexture = TargetTextureOf(camera);
    // Explicit target buffers and stereo devices do not exist here: no buffers, never stereo.
    return key;
}

// These are one camera's raw wishes: hdr and msaa ignore the tier, the sample count and the
// deferred rule until SettleStackFlags has run.
CameraStackFlags ComputeCameraStackFlags(const Camera& camera)
{
    CameraStackFlags flags;
    // Image effects read and write textures: such a camera draws into an intermediate one.
    flags.forceIntermediate = camera.GetForceIntoRT() || camera.HasImageEffects();
    flags.hdr = camera.GetAllowHDR();
    const int32_t path = camera.CalculateRenderingPath();
    flags.deferred = path == kRenderPathLegacyDeferred || path == kRenderPathDeferredShading;
    flags.msaa = camera.GetAllowMSAA();
    // No device here supports dynamic resolution.
    flags.dynamicResolution = false;
    flags.commandBuffers = HasCommandBuffers(camera);
    return flags;
}

int32_t GetQualityMSAASampleCount()
{
    if (!GetGraphicsCaps().hasMultisample)
        return 1;
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    // A missing level counts as 1. A setting of 0 becomes 1 and 16 becomes 8, so callers can
    // compare with 1 to see whether multisampling is on.
    return std::clamp(level != nullptr ? level->antiAliasing : 1, 1, 8);
}

// A camera is compared with the last stack alone: targets A, A, B, A give three stacks, which
// keeps the drawing order. A disabled camera is skipped before its key is made, so it does not
// split the run around it.
void FindCameraStacks(const dynamic_array<int32_t>& cameras, dynamic_array<CameraStack>& stacks)
{
    stacks.clear();
    for (int32_t id : cameras)
    {
        const Camera* camera = ResolveActiveCamera(id);
        if (camera == nullptr)
            continue;
        const CameraTargetKey key = ComputeCameraTargetKey(*camera);
        if (stacks.empty() || !CameraTargetKeysEqual(stacks.back().key, key))
            stacks.push_back(CameraStack());
        CameraStack& stack = stacks.back();
        stack.cameras.push_back(id);
        OrFlags(stack.flags, ComputeCameraStackFlags(*camera));
        stack.key = key;
    }
    for (CameraStack& stack : stacks)
        SettleStackFlags(stack.flags);
}

int32_t ComputeStackTargetType(const CameraTargetKey& key, const CameraStackFlags& flags)
{
    // With a target texture the choice rests on its format, its sample count and the hdr and
    // deferred flags; forceIntermediate is not consulted.
    if (key.targetTexture != nullptr)
    {
        const RenderTextureDesc& desc = key.targetTexture->GetDesc();
        const int32_t format = desc.colorFormat;
        const bool hdrFormat = format == 2 || format == 11 || format == 12 || format == 13 || format == 14 || format == 15 || format == 22;
        if (!hdrFormat && flags.hdr && format != 9 && format != 1 && format != 3)
            return kStackTargetIntermediate;
        // A deferred stack reaches a multisampled texture through an intermediate one:
        // antiAliasing 4 gives type 0, antiAliasing 1 gives type 1.
        return flags.deferred && desc.antiAliasing > 1 ? kStackTargetIntermediate : kStackTargetTexture;
    }
    if (!flags.deferred && key.offscreenColorBufferCount > 0)
        return kStackTargetTexture;
    // The last test catches a stack without MSAA on a quality level that asks for it. At 4 samples
    // with msaa off the result is intermediate; at 1 sample msaa is off as well, but the count
    // test fails and the back buffer can be used directly.
    if (flags.forceIntermediate || flags.hdr || flags.deferred || flags.dynamicResolution || (!flags.msaa && GetQualityMSAASampleCount() != 1))
        return kStackTargetIntermediate;
    return kStackTargetBackBuffer;
}

// An empty stack gets camera ID 0. Textures already in the state are left alone, so it must come
// in fresh or released.
void BeginCameraStack(CameraStackRenderingState& state, const CameraStack& stack, bool firstStack)
{
    SetUpState(state, stack.key, stack.flags, firstStack);
    state.firstCamera = stack.cameras.empty() ? 0 : stack.cameras.front();
    state.lastCamera = stack.cameras.empty() ? 0 : stack.cameras.back();
    state.currentCamera = state.firstCamera;
}

// Null has more than one meaning here: the back buffer, a key texture that was destroyed, or an
// intermediate texture the pool could not give.
RenderTexture* GetStackRenderTarget(CameraStackRenderingState& state)
{
    switch (state.targetType)
    {
        case kStackTargetTexture:
            return KeyTargetTexture(state);
        case kStackTargetBackBuffer:
            return nullptr;
        default:
            return IntermediateTexture(state);
    }
}

RenderTexture* GetStackTarget(CameraStackRenderingState& state, bool intermediateWanted)
{
    if (state.targetType == kStackTargetBackBuffer)
        return nullptr;
    if (state.targetType == kStackTargetTexture)
        return KeyTargetTexture(state);
    // The last camera has to deliver the stack's picture, so it is pointed at the final target,
    // null for the back buffer. Earlier cameras get the intermediate texture either way, and the
    // next camera draws on top of it.
    if (!intermediateWanted && IsLastCameraInStack(state))
        return KeyTargetTexture(state);
    return IntermediateTexture(state);
}

// Asks the current camera rather than the key and looks up both camera and texture by ID, so one
// that no longer resolves gives null.
RenderTexture* GetStackFinalTarget(const CameraStackRenderingState& state)
{
    if (state.targetType == kStackTargetBackBuffer)
        return nullptr;
    const Camera* camera = dynamic_object_cast<Camera>(InstanceIdToObject(state.currentCamera));
    return camera != nullptr ? const_cast<RenderTexture*>(TargetTextureOf(*camera)) : nullptr;
}

// Relies on currentCamera being up to date, which GetCurrentCameraStackState sees to in the camera
// loops.
bool IsLastCameraInStack(const CameraStackRenderingState& state)
{
    return state.currentCamera == state.lastCamera;
}

bool NeedsTargetCopyBeforeFirstCamera(const CameraStackRenderingState& state, uint32_t currentCameraClearFlags)
{
    if (state.targetType == kStackTargetTexture || state.targetType == kStackTargetBackBuffer)
        return false;
    // In a stack of two cameras that both have clear flags 4, the first gets the copy and the
    // second does not, because the copy would wipe out what the first drew.
    return state.currentCamera == state.firstCamera && (currentCameraClearFlags == kClearDepthOnly || currentCameraClearFlags == kClearNothing);
}

// Temporaries are cached by kind alone. A second request for a kind returns the first texture even
// when size, format or flags differ, so the first caller in a stack decides them.
RenderTexture* GetBuiltinTemporaryTexture(CameraStackRenderingState& state, int32_t kind, int32_t width, int32_t height, int32_t depthFormat,
    int32_t colorFormat, int32_t readWrite, uint32_t flags, int32_t samples)
{
    if (kind < 0 || kind >= kBuiltinTemporaryKindCount)
    {
        ErrorString(FormatString("Unknown builtin render texture type %i.", kind).c_str());
        return nullptr;
    }
    // Answered ahead of the cache, so slot 1 stays null and the release at the end cannot hand the
    // active texture to the pool.
    if (kind == kBuiltinTemporaryActiveTexture)
        return GetActiveRenderTexture();
    if (state.temporaries[kind] != nullptr)
        return state.temporaries[kind];
    if (IsStackDynamicallyScaled(state))
        flags |= kTemporaryDynamicScaleFlag;
    RenderBufferManager* pool = StackTexturePool();
    RenderTexture* texture = pool != nullptr ? pool->GetTemporarySimple(width, height, depthFormat, colorFormat, readWrite, flags, samples, 0) : nullptr;
    if (texture == nullptr)
        AssertString(FormatString("Failed to create temporary builtin render texture (type %i size %ix%i color format %i depth format %i)", kind,
            width, height, colorFormat, depthFormat)
                         .c_str());
    // A failed request stores null, which leaves the slot empty, and a later request asks the pool
    // again.
    state.temporaries[kind] = texture;
    return texture;
}

// Looks without allocating: a kind not yet requested in this stack gives null, and so does one out
// of range, here without an error.
RenderTexture* PeekBuiltinTemporaryTexture(const CameraStackRenderingState& state, int32_t kind)
{
    if (kind == kBuiltinTemporaryActiveTexture)
        return GetActiveRenderTexture();
    return kind >= 0 && kind < kBuiltinTemporaryKindCount ? state.temporaries[kind] : nullptr;
}

void EndCameraStack(CameraStackRenderingState&)
{
    // Only stereo stacks hand anything to a device at their end, and no stereo device exists here.
}

// The slots are cleared whether or not a pool is left to take the textures, so a second call
// releases nothing twice.
void ReleaseStackTemporaries(CameraStackRenderingState& state)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    for (RenderTexture*& texture : state.temporaries)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTemporary(texture);
        texture = nullptr;
    }
    if (state.intermediate != nullptr && pool != nullptr)
        pool->ReleaseTemporary(state.intermediate);
    state.intermediate = nullptr;
}

// Fetching the state also refreshes its current camera. When the registry has no current stack,
// the state's own value stands.
CameraStackRenderingState* GetCurrentCameraStackState()
{
    // The registry moves its stack's current camera as it renders them.
    if (s_CurrentState != nullptr)
        if (const CameraStack* stack = GetCameraRegistry().GetCurrentStack())
            s_CurrentState->currentCamera = stack->currentCamera;
    return s_CurrentState;
}

// The state and the camera are published before the target is requested, because an intermediate
// texture takes its size from the registry's current camera. The previous camera is kept by ID,
// not by pointer.
CameraStackScope::CameraStackScope(Camera& camera)
{
    CameraRegistry& registry = GetCameraRegistry();
    const Camera* previous = registry.GetCurrentCamera();
    m_PreviousCamera = previous != nullptr ? previous->GetInstanceID() : 0;
    m_PreviousState = s_CurrentState;
    s_CurrentState = &m_State;
    registry.SetCurrentCamera(&camera);

    // Flags as the frame's grouping settles them, for this one camera.
    CameraStackFlags flags = ComputeCameraStackFlags(camera);
    SettleStackFlags(flags);
    SetUpState(m_State, ComputeCameraTargetKey(camera), flags, true);
    const int32_t id = camera.GetInstanceID();
    // The one camera is first, current and last at once, so the copy to the final target runs for
    // it.
    m_State.currentCamera = m_State.firstCamera = m_State.lastCamera = id;
    camera.m_CurrentTargetTexture = GetStackRenderTarget(m_State);
}

CameraStackScope::~CameraStackScope()
{
    ReleaseStackTemporaries(m_State);
    // m_State goes away with the scope, so the global has to stop pointing at it. Nested scopes
    // must therefore end in reverse order.
    s_CurrentState = m_PreviousState;
    // The camera that was current may have been destroyed by the render in between.
    GetCameraRegistry().SetCurrentCamera(dynamic_object_cast<Camera>(FindLiveObject(m_PreviousCamera)));
}

RenderTexture* RunStackImageFilters(RenderTexture* currentTarget, bool afterOpaque)
{
    CameraStackRenderingState* state = GetCurrentCameraStackState();
    if (state == nullptr)
        return currentTarget;
    if (afterOpaque)
        return GetStackRenderTarget(*state);
    // A stack that draws straight to its target gets the same answer from both calls, and so does
    // an earlier camera of an intermediate stack. That leaves the copy below to the last camera.
    RenderTexture* source = GetStackTarget(*state, true);
    RenderTexture* destination = GetStackTarget(*state, false);
    const bool last = IsLastCameraInStack(*state);
    const RenderPathSteps& steps = GetRenderPathSteps();
    if (source != destination && steps.blitTexture != nullptr)
    {
        GfxDevice& device = GetGfxDeviceInstance();
        const RectInt viewport = device.QueryViewportRect();
        uint32_t flags = 1;
        const Camera* camera = GetCameraRegistry().GetCurrentCamera();
        // A texture target receives the copy inside the camera's pixel rectangle; for the back
        // buffer the viewport stays as it was.
        if (destination != nullptr && last && camera != nullptr)
        {
            device.SetViewportRect(RoundRectToPixels(camera->GetPixelRect()));
            flags = 5;
        }
        steps.blitTexture(source, destination, flags);
        device.SetViewportRect(viewport);
    }
    return last ? GetStackFinalTarget(*state) : GetStackRenderTarget(*state);
}

void InstallCameraStackLoopServices()
{
    CameraLoopServices& services = GetCameraLoopServices();
    services.stackRenderTarget = [](Camera& camera) -> RenderTexture* {
        CameraStackRenderingState* state = GetCurrentCameraStackState();
        return state != nullptr ? GetStackRenderTarget(*state) : FindCameraTargetTexture(camera);
    };
    services.needsTargetCopyBeforeFirstCamera = [](Camera& camera) {
        CameraStackRenderingState* state = GetCurrentCameraStackState();
        // Without a state there is no target type to consult, so the clear flags alone decide.
        if (state == nullptr)
            return camera.GetClearFlags() == kClearDepthOnly || camera.GetClearFlags() == kClearNothing;
        return NeedsTargetCopyBeforeFirstCamera(*state, camera.GetClearFlags());
    };
    // Begin and end are separate calls, so the scope lives on the heap and travels as an opaque
    // pointer. The previous camera and state come back when the end call deletes it.
    services.beginSingleCameraStack = [](Camera& camera) -> void* { return ORVAN_NEW(CameraStackScope, kMemRenderer, camera); };
    services.endSingleCameraStack = [](void* scope) { ORVAN_DELETE(static_cast<CameraStackScope*>(scope), kMemRenderer); };
    services.buildStacks = &FindCameraStacks;
    services.prepareStack = [](CameraStack& stack) {
        // Overwriting the state drops its texture pointers without releasing them, so finishStack
        // has to run before the next prepareStack.
        s_FrameState = CameraStackRenderingState();
        BeginCameraStack(s_FrameState, stack, stack.first);
        s_CurrentState = &s_FrameState;
    };
    services.finishStack = [](CameraStack&) {
        if (s_CurrentState == nullptr)
            return;
        EndCameraStack(*s_CurrentState);
        ReleaseStackTemporaries(*s_CurrentState);
        s_CurrentState = nullptr;
    };
}
