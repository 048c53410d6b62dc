/*
 * Lets the render loop draw a camera through an adapter that forwards its questions and actions to
 * the camera and the camera functions. DefaultCameraRenderFunction builds the adapter and a loop
 * context for each render, runs the chosen path and then the image filters, and tears the context
 * down. InstallCameraRenderLoopServices has to run before the camera services can reach this code,
 * as it fills in their renderCamera entry. The camera also carries state between renders: its
 * current target and its cached shadow maps.
 */
#include "Runtime/RenderPaths/CameraRenderLoopAdapter.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/SkyboxRender.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/BillboardCameraParameters.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/RenderPaths/DepthAndReplacementPasses.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

CameraRenderLoopAdapter::CameraRenderLoopAdapter(Camera& camera, ShaderPassContext& passContext, GfxDevice& device)
    : m_Camera(camera), m_PassContext(passContext), m_Device(device)
{
}

Matrix4x4f CameraRenderLoopAdapter::GetWorldToCameraMatrix() const { return m_Camera.GetWorldToCameraMatrix(); }
Vector3f CameraRenderLoopAdapter::GetPosition() const { return m_Camera.GetPosition(); }
// A stack's intermediate texture is drawn whole; any other target at the camera's pixel rect.
Rectf CameraRenderLoopAdapter::GetRenderRectangle() const
{
    const RectInt rect = GetCameraRenderPixelRect(m_Camera);
    return Rectf(float(rect.x), float(rect.y), float(rect.width), float(rect.height));
}
int32_t CameraRenderLoopAdapter::GetCameraKind() const { return m_Camera.GetCameraType(); }
bool CameraRenderLoopAdapter::GetOrthographic() const { return m_Camera.GetOrthographic(); }
// Mode 0 means the camera has no sort mode of its own and leaves the choice to the graphics
// settings.
bool CameraRenderLoopAdapter::UsesGraphicsSettingsTransparencySort() const { return m_Camera.GetTransparencySortMode() == 0; }
int32_t CameraRenderLoopAdapter::GetTransparencySortMode() const { return m_Camera.GetTransparencySortMode(); }
Vector3f CameraRenderLoopAdapter::GetTransparencySortAxis() const { return m_Camera.GetTransparencySortAxis(); }
uint32_t CameraRenderLoopAdapter::GetClearFlags() const { return m_Camera.GetClearFlags(); }
bool CameraRenderLoopAdapter::HasSkyboxMaterial() const { return GetSkyboxMaterial(m_Camera) != nullptr; }

void CameraRenderLoopAdapter::DrawSkybox()
{
    RenderSkybox(GetSkyboxMaterial(m_Camera), m_Camera, m_PassContext, m_Device);
}

void CameraRenderLoopAdapter::ClearCameraTarget()
{
    ClearCamera(m_Camera, false, m_Device);
}

// Differs from ClearCameraTarget only in the flag, which is true here.
void CameraRenderLoopAdapter::ClearCameraTargetColour()
{
    ClearCamera(m_Camera, true, m_Device);
}

uint32_t CameraRenderLoopAdapter::GetDepthTextureMode() const { return m_Camera.GetDepthTextureMode(); }

void CameraRenderLoopAdapter::InvokeCommandBuffers(int event, RenderNodeQueue& queue)
{
    FireCameraEvent(m_Camera, event, m_PassContext, &queue);
}

void CameraRenderLoopAdapter::ApplyRenderSetup(int flags)
{
    SetupCameraRender(m_Camera, m_PassContext, flags, m_Device);
}

Matrix4x4f CameraRenderLoopAdapter::GetProjectionMatrix() const { return m_Camera.GetProjectionMatrix(); }

// The answer is always true, unlike the stereo variant, which returns false and leaves its output
// untouched.
bool CameraRenderLoopAdapter::GetNonJitteredProjectionMatrix(Matrix4x4f& out) const
{
    out = m_Camera.GetNonJitteredProjectionMatrix();
    return true;
}

bool CameraRenderLoopAdapter::GetUseJitteredProjectionForTransparent() const { return m_Camera.GetUseJitteredProjectionForTransparent(); }
// The eye index is ignored, so both eyes get the camera's ordinary projection; GetStereoViewMatrix
// does the same with the view.
Matrix4x4f CameraRenderLoopAdapter::GetStereoProjectionMatrix(int) const { return m_Camera.GetProjectionMatrix(); }
bool CameraRenderLoopAdapter::GetStereoNonJitteredProjectionMatrix(int, Matrix4x4f&) const { return false; }
Matrix4x4f CameraRenderLoopAdapter::GetStereoViewMatrix(int) const { return m_Camera.GetWorldToCameraMatrix(); }

RenderTexture* CameraRenderLoopAdapter::GetCurrentTarget() const { return m_Camera.m_CurrentTargetTexture; }
// Writes the camera's own field and not a copy, so the change is still there after this adapter is
// gone. The cubemap capture sets the same field before each face.
void CameraRenderLoopAdapter::SetCurrentTarget(RenderTexture* texture) { m_Camera.m_CurrentTargetTexture = texture; }
bool CameraRenderLoopAdapter::IsHDRInUse() const { return m_Camera.m_HDRTarget; }
float CameraRenderLoopAdapter::GetNearClip() const { return m_Camera.GetNear(); }
float CameraRenderLoopAdapter::GetFarClip() const { return m_Camera.GetFar(); }
bool CameraRenderLoopAdapter::IsImplicitProjection() const { return m_Camera.IsImplicitProjectionMatrix(); }
float CameraRenderLoopAdapter::GetFieldOfView() const { return m_Camera.GetFieldOfView(); }
float CameraRenderLoopAdapter::GetAspect() const { return m_Camera.GetAspect(); }
Matrix4x4f CameraRenderLoopAdapter::GetCameraToWorldMatrix() const { return m_Camera.GetCameraToWorldMatrix(); }
Vector3f CameraRenderLoopAdapter::ViewportToWorldPoint(const Vector3f& point) const { return m_Camera.ViewportToWorldPoint(point); }

RenderSurfaceBase* CameraRenderLoopAdapter::GetExplicitDepthBuffer() const
{
    // Only target buffers set together with their colour make an explicit depth buffer.
    return m_Camera.m_TargetColorBuffers[0] != nullptr ? m_Camera.m_TargetDepthBuffer : nullptr;
}

// Renders the camera once with the given path, using cull results the caller has already filled.
// The steps are nested: the context is made first and released last, with the billboard state
// opened and closed inside it.
void DefaultCameraRenderFunction::Render(Camera& camera, int32_t renderingPath, CullResults& results)
{
    CameraRenderLoopAdapter adapter(camera, m_PassContext, m_Device);
    CameraRenderLoop loop;
    // A failed context returns before the billboard state begins, so there is nothing to undo.
    if (CreateRenderLoopContext(adapter, results, loop, 0) == nullptr)
        return;
    const ImageFilterLists& effects = camera.GetImageEffects();
    // List 0 holds the filters for the opaque stage, and list 1 those run by RenderImageFilters
    // after the path.
    loop.opaqueImageFilters = effects.lists[0];
    loop.imageFilters = effects.lists[1];
    // Billboards face this camera while it draws; the values before it come back afterwards.
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    BillboardState billboards;
    BeginBillboardState(billboards, m_PassContext.keywords, m_Device.GetBuiltinParams());
    // Without quality settings or a current level, billboards do not face the camera position.
    SetBillboardCameraParameters(billboards, level != nullptr && level->billboardsFaceCameraPosition, camera.GetWorldToCameraMatrix(),
        camera.GetPosition());
    // A camera's shadow maps serve every render of it within one frame.
    const TimeManager* time = GetTimeManagerPtr();
    const int32_t frame = time != nullptr ? time->GetRenderFrameCount() : -1;
    // Two renders in frame 120 share the maps: the first releases the old ones and stores 120, the
    // second finds 120 and keeps them. The test for a negative frame is needed because without a
    // time manager the frame is -1 each time, which would match the stored -1 and keep old maps
    // for good.
    if (frame != camera.m_ShadowMapCacheFrame || frame < 0)
    {
        CameraShadowCacheReleaseAll(camera.m_ShadowMapCache);
        camera.m_ShadowMapCacheFrame = frame;
    }
    // The cache is passed by address so that maps made by this render remain on the camera for the
    // next one.
    RunRenderPath(loop, renderingPath, results, &camera.m_ShadowMapCache);
    // Must follow the path, whose finished image these filters work on, and precede the release of
    // the loop they read.
    RenderImageFilters(loop, false);
    EndBillboardState(billboards);
    ReleaseRenderLoopContext(loop);
}

void InstallCameraRenderLoopServices()
{
    // The camera's depth textures and replacement renders draw through the render paths' passes.
    InstallDepthAndReplacementPasses();
    // The lambda captures nothing, which allows it to be used as a plain function pointer; the
    // pass context and device are therefore fetched at each call.
    GetCameraLoopServices().renderCamera = [](Camera& camera, void* results, int renderFlags, void (*afterRender)()) {
        ShaderPassContext* passContext = GetSharedPassContext();
        // With no results, pass context or device nothing is drawn, and afterRender is not called
        // either.
        if (results == nullptr || passContext == nullptr || !IsGfxDeviceCreated())
            return;
        GfxDevice& device = GetGfxDeviceInstance();
        DefaultCameraRenderFunction function(*passContext, device);
        // The service passes results as an untyped pointer, so callers must hand in a CullResults
        // and nothing else.
        RenderCamera(camera, *static_cast<CullResults*>(results), *passContext, renderFlags, function, afterRender, device);
    };
}
