/*
 * Holds the process-wide table of function pointers through which render passes are called,
 * together with the default functions behind it. The defaults are thin adapters: they turn the
 * table's signatures into calls to the render loops, the halo manager and the image filter chain,
 * and fetch global objects where the signature does not supply them. Replacing an entry changes
 * the pass for everyone who calls through the table, until ResetRenderPathSteps runs.
 */
#include "Runtime/RenderPaths/RenderPathSteps.h"

#include <utility>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/HaloManager.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/DeferredShadingPath.h"
#include "Runtime/RenderPaths/LegacyDeferredPath.h"
#include "Runtime/RenderPaths/ForwardRenderLoop.h"
#include "Runtime/RenderPaths/ImageEffectChain.h"
#include "Runtime/RenderPaths/MotionVectorPass.h"
#include "Runtime/RenderPaths/RenderLoop.h"

namespace
{
// Fog counts as off while there are no render settings.
bool GetSceneFog()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr && settings->m_Fog;
}

void SetSceneFog(bool fog)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetUseFog(fog);
}

// Entries not assigned here, such as blitTexture and depthPass, stay null through the struct's
// initialisers.
RenderPathSteps MakeDefaultSteps()
{
    RenderPathSteps steps;
    steps.forward = &RunForwardRenderLoop;
    steps.deferredShading = &RenderDeferredShadingPath;
    steps.legacyDeferred = &RenderLegacyDeferredPath;
    steps.motionVectors = &RenderMotionVectors;
    steps.hasHalos = &HaloManagerHasHalos;
    steps.drawHalos = &RenderHalos;
    steps.runImageFilters = &RunImageFilterList;
    steps.getFog = &GetSceneFog;
    steps.setFog = &SetSceneFog;
    return steps;
}

// Built during static initialisation, whose order between source files is not fixed, so entries
// should be replaced only after it.
RenderPathSteps s_Steps = MakeDefaultSteps();
}

RenderPathSteps& GetRenderPathSteps()
{
    return s_Steps;
}

void ResetRenderPathSteps()
{
    // Assigns the whole table, so replaced entries without a default go back to null too.
    s_Steps = MakeDefaultSteps();
}

void RunForwardRenderLoop(RenderLoopContext& context, dynamic_array<RenderObject>& list, CullResults& results, ForwardPassKind kind,
    uint32_t flags)
{
    // Both opaque kinds count as opaque, but only kForwardOpaqueClearsCamera passes true for the
    // clearing argument. Flags other than the leftovers bit are not passed on.
    const bool opaque = kind != kForwardTransparent;
    const bool leftover = (flags & kForwardLeftoversFlag) != 0;
    PrepareForwardLoop(context, list, results, opaque, leftover, kind == kForwardOpaqueClearsCamera, flags & kForwardLeftoversFlag);
}

void RenderDeferredShadingPath(RenderLoopContext& context, dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& leftovers,
    CullResults& results, DeferredPathOutput& output)
{
    DoDeferredRenderLoop(context, opaque, leftovers, results, output);
}

void RenderLegacyDeferredPath(RenderLoopContext& context, dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& leftovers,
    CullResults& results, DeferredPathOutput& output)
{
    DoLegacyDeferredRenderLoop(context, opaque, leftovers, results, output);
}

void RenderMotionVectors(RenderLoopContext& context, CullResults&)
{
    RenderCameraMotionVectors(context);
}

bool HaloManagerHasHalos()
{
    const HaloManager* halos = GetHaloManager();
    return halos != nullptr && halos->HasHalosToRender(false);
}

void RenderHalos(RenderLoopContext&, const Matrix4x4f& view)
{
    HaloManager* halos = GetHaloManager();
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    // The device is fetched only once it is known to exist.
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
    ShaderPassContext* passContext = GetSharedPassContext();
    // The halos need all four objects; if one is missing, nothing is drawn.
    if (halos == nullptr || camera == nullptr || device == nullptr || passContext == nullptr)
        return;
    halos->RenderHalos(view, camera->GetCullingMask(), camera->GetPosition(), *passContext, *device);
}

// The loop supplies only the camera. Null means there is no camera, and outside a stack the
// filters are skipped.
RenderTexture* RunImageFilterList(CameraRenderLoop& loop, const dynamic_array<ImageFilter>& filters, bool afterOpaque)
{
    if (loop.camera == nullptr)
        return nullptr;
    // Outside a camera stack the camera keeps drawing where it draws.
    if (GetCurrentCameraStackState() == nullptr)
        return loop.camera->GetCurrentTarget();
    return afterOpaque ? RunOpaqueImageFilters(filters) : RunFinalImageFilters(filters);
}
