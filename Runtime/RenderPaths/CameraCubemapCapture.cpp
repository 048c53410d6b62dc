/*
 * Draws one camera up to six times into a pooled temporary texture, copying each result into its
 * cubemap face before the next draw reuses the texture. The target is classified first, then
 * device state and camera settings are saved, overridden for the loop and restored. A Cubemap
 * receives its faces by pixel readback and one final upload, while a cube render texture receives
 * them by blits. Rendering can run outside code that destroys the camera, so the camera is looked
 * up again by instance ID around each draw and before its settings are restored.
 */
#include "Runtime/RenderPaths/CameraCubemapCapture.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraScriptRender.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/CameraTargets.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/SkyboxGeometry.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/CameraRenderLoopAdapter.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int32_t kCaptureCubeDimension = 4;
constexpr int32_t kDepthCode = 2;
// Every face draw: even when disabled, from outside the frame loop.
constexpr int kFaceRenderFlags = kCameraRenderEvenIfDisabled | kCameraRenderFromFrameLoop;
constexpr int32_t kForwardPath = 1;
constexpr int32_t kVertexLitPath = 3;
constexpr int32_t kUIHooklessStereoMode = 2;

// The format must hold exactly one %s, which takes the camera's name. The instance ID ties the
// message to the camera.
void CubemapError(const Camera& camera, const char* format)
{
    ErrorStringObject(FormatString(format, camera.GetName()).c_str(), camera.GetInstanceID());
}

bool IsCubemapCaptureFormat(int32_t format, int32_t deviceType)
{
    for (int32_t allowed : {3, 4, 5, 6, 9, 17, 20, 62})
        if (format == allowed)
            return true;
    // Format 7 depends on the device: it is accepted for these three renderer values and refused
    // for the others.
    return format == 7 && (deviceType == 8 || deviceType == 11 || deviceType == 16);
}

// After a successful ClassifyTarget exactly one of the two pointers is set, and the capture
// chooses between readback and blit by testing them.
struct CaptureTarget
{
    Cubemap* cubemap = nullptr;
    RenderTexture* cube = nullptr;
    int32_t size = 0;
    int32_t colorFormat = kRTFormatDefault;
    int32_t antiAliasing = 1;
};

// Tells the two kinds of target apart by their dynamic type and fills the output only on success.
// A null target matches neither cast and ends at the last error. A Cubemap leaves colour format
// and antialiasing at their defaults, as those describe the temporary texture and not the
// cubemap's own pixels.
bool ClassifyTarget(const Camera& camera, Texture* target, const GfxDevice& device, CaptureTarget& out)
{
    if (Cubemap* cubemap = dynamic_cast<Cubemap*>(target))
    {
        if (!cubemap->IsReadable())
        {
            CubemapError(camera, "Unable to render to cubemap for camera with name '%s'. Make sure it's marked as 'Readable'.");
            return false;
        }
        if (!IsCubemapCaptureFormat(cubemap->GetTextureFormat(), int32_t(device.GetRenderer())))
        {
            CubemapError(camera,
                "Unsupported texture format while rendering to cubemap for camera with name '%s'. Needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf.");
            return false;
        }
        out.cubemap = cubemap;
        out.size = cubemap->GetDataWidth();
        return true;
    }
    if (RenderTexture* texture = dynamic_cast<RenderTexture*>(target))
    {
        if (texture->GetDimension() != kCaptureCubeDimension)
        {
            CubemapError(camera, "Render texture must be a cubemap for camera with name '%s'");
            return false;
        }
        out.cube = texture;
        out.size = texture->GetDesc().width;
        out.colorFormat = texture->GetDesc().colorFormat;
        // A description with 0 samples counts as 1, meaning no multisampling.
        out.antiAliasing = std::max(1, texture->GetDesc().antiAliasing);
        return true;
    }
    CubemapError(camera, "A valid cubemap texture or render texture must be provided for camera with name '%s'.");
    return false;
}

// The camera settings a capture overrides, put back after it.
struct SavedCameraSettings
{
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool implicitAspect = true;
    int32_t renderingPath = -1;
    // Kept as an instance ID and not as a pointer, because the texture may be destroyed while the
    // faces render.
    int32_t targetTexture = 0;
    int32_t cameraType = 0;
    bool renderingFromStereo = false;
};

// Builds the world-to-camera matrix for one face. For stereo modes other than 0 and 1 only the
// position is used, so the faces stay aligned with the world axes however the camera is turned.
Matrix4x4f FaceViewMatrix(const Camera& camera, int32_t face, int32_t stereoMode)
{
    Matrix4x4f basis;
    basis.SetIdentity();
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            basis.Get(row, column) = kCubemapFaceBases[face][row][column];
    Matrix4x4f toCamera;
    GameObject* go = camera.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransformPtr() : nullptr;
    // The eyes of an omni-directional capture turn with the camera.
    if ((stereoMode == 0 || stereoMode == 1) && transform != nullptr)
        toCamera.SetTRInverse(transform->GetPosition(), transform->GetRotation());
    else
        toCamera.SetTranslate(-camera.GetPosition());
    Matrix4x4f view;
    // The product applies toCamera first and the face basis second: points are moved relative to
    // the camera and then turned towards the face. The other order would rotate about the world
    // origin.
    MultiplyMatrices3x4(basis, toCamera, view);
    return view;
}

// Into the Cubemap's face: the rendered pixels, downsampled first when supersampling.
void ReadFaceIntoCubemap(const Camera& camera, ShaderPassContext& passContext, RenderTexture& rendered, const CaptureTarget& target, int32_t face,
    int32_t supersample)
{
    RenderTexture* source = &rendered;
    RenderTexture* downsampled = nullptr;
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (supersample >= 2)
    {
        // The downsampled copy has the size of the cubemap face and no depth. With size 128 and
        // supersample 2, a 256 pixel render is reduced to 128 here.
        downsampled = pool != nullptr ? pool->GetTemporarySimple(target.size, target.size, 0, target.colorFormat, 0, 0, 1, 0) : nullptr;
        if (downsampled == nullptr)
        {
            CubemapError(camera, "Error while rendering to cubemap for camera with name '%s'. Failed to get temporary render texture.");
            return;
        }
        BlitTexture(passContext, &rendered, downsampled, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
        source = downsampled;
    }
    // ReadPixels takes its pixels from the active render texture, so the source must be made
    // active first.
    RenderTexture::SetActive(source);
    target.cubemap->ReadPixels(face, 0, 0, target.size, target.size, 0, 0, 0);
    if (downsampled != nullptr)
        pool->ReleaseTemporary(downsampled);
}

// Into the cube render texture's face, whose earlier contents are not needed.
void BlitFaceIntoCube(GfxDevice& device, ShaderPassContext& passContext, RenderTexture& rendered, RenderTexture& cube, int32_t face)
{
    // The face is selected here, and the blit below is given 0 in place of kBlitBindTarget, so
    // this call has to come before it.
    RenderTexture::SetActive(&cube, 0, face);
    RenderSurfaceBase* color = cube.GetColorSurface();
    if (color != nullptr)
        device.DiscardSurfaceContents(&color);
    BlitTexture(passContext, &rendered, &cube, 0, Vector2f(1, 1), Vector2f(0, 0), 0);
}
}

bool RenderCameraToCubemap(Camera& camera, Texture* target, uint32_t faceMask, void (*callback)(void*), void* userData, int32_t supersample,
    int32_t stereoMode)
{
    GfxDevice* devicePointer = GetGfxDeviceInstancePointer();
    ShaderPassContext* passContextPointer = GetSharedPassContext();
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    // Without a device, pass context or pool the capture fails without an error message, and
    // nothing has been changed yet.
    if (devicePointer == nullptr || passContextPointer == nullptr || pool == nullptr)
        return false;
    GfxDevice& device = *devicePointer;
    ShaderPassContext& passContext = *passContextPointer;
    CaptureTarget capture;
    if (!ClassifyTarget(camera, target, device, capture))
        return false;
    if (!GetGraphicsCaps().hasRenderToCubemap)
        return false;
    // A frame is opened only when the caller is not already inside one. Each exit after this point
    // must close it under the same condition, or the caller's own frame would be ended or this one
    // left open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.StartFrame();
    if (!device.IsDeviceUsable())
    {
        if (beganFrame)
            device.FinishFrame();
        return false;
    }

    PrepareFrameRenderData();
    // Zero and negative factors count as 1, which keeps the render size from becoming zero or
    // negative.
    supersample = std::max(supersample, 1);
    const int32_t renderSize = capture.size * supersample;
    RenderTexture* rendered = pool->GetTemporarySimple(renderSize, renderSize, kDepthCode, capture.colorFormat, 0, 0, capture.antiAliasing, 0);
    if (rendered == nullptr)
    {
        CubemapError(camera, "Error while rendering to cubemap for camera with name '%s'. Failed to get temporary render texture.");
        if (beganFrame)
            device.FinishFrame();
        return false;
    }

    // The ID outlives the camera, so comparing its live object with the reference's address shows
    // whether the camera still exists.
    const int32_t id = camera.GetInstanceID();
    CameraRenderState savedState;
    SaveRenderState(savedState, passContext, device);
    SavedCameraSettings saved;
    // Must be read before SetTargetTexture below replaces it with the temporary texture.
    saved.targetTexture = camera.GetTargetTextureID();
    SetTargetTexture(camera, rendered);
    CameraRegistry& registry = GetCameraRegistry();
    CameraStack stack;
    // The camera renders as a stack of its own, whatever stack it normally belongs to.
    stack.cameras.push_back(id);
    stack.currentCamera = id;
    const CameraLoopServices& loop = GetCameraLoopServices();
    void* stackScope = loop.beginSingleCameraStack != nullptr ? loop.beginSingleCameraStack(camera) : nullptr;
    registry.SetCurrentCamera(&camera);
    registry.SetCurrentStack(&stack);

    saved.fieldOfView = camera.GetFieldOfView();
    saved.aspect = camera.GetAspect();
    // The flag is saved beside the number, since restoring just the number would turn an implicit
    // aspect into a fixed one.
    saved.implicitAspect = camera.HasImplicitAspect();
    saved.renderingPath = camera.GetRenderingPath();
    saved.cameraType = camera.GetCameraType();
    saved.renderingFromStereo = camera.m_IsRenderingFromStereo;
    // Six square views of 90 degrees meet at their edges and cover the whole sphere; another angle
    // or aspect would leave gaps or overlaps.
    camera.SetFieldOfView(90.0f);
    camera.SetAspect(1.0f);
    // Paths 1 and 3 are kept as they are; a camera that resolves to any other path is switched to
    // 1 for the capture.
    const int32_t path = camera.CalculateRenderingPath();
    if (path != kForwardPath && path != kVertexLitPath)
        camera.SetRenderingPath(kForwardPath);
    // Cube faces are mirrored.
    const bool invertedCulling = device.IsInvertCulling();
    // The current state is flipped and not simply set to true, so a caller that already inverted
    // culling still gets the opposite winding.
    device.SetInvertCulling(!invertedCulling);
    if (capture.cube != nullptr)
        capture.cube->DiscardContents(true, true);

    DefaultCameraRenderFunction renderFunction(passContext, device);
    for (int32_t face = 0; face < 6 && FindLiveObject(id) == &camera; ++face)
    {
        // Bit i stands for face i: mask 63 draws all six, and mask 5 draws faces 0 and 2.
        if ((faceMask & (1u << face)) == 0)
            continue;
        // All faces share this one texture, so it is assigned again before each draw and must be
        // copied out before the next.
        camera.m_CurrentTargetTexture = rendered;
        camera.SetWorldToCameraMatrix(FaceViewMatrix(camera, face, stereoMode));
        if (HasScriptableRenderPipeline())
        {
            UpdateCameraVelocity(camera);
            RenderCameraScriptable(camera, passContext, kFaceRenderFlags, callback, userData);
        }
        else
        {
            // Each face looks in another direction, so culling is done afresh after the face's
            // view matrix is set.
            CullResults results;
            CullCameraForScriptRender(camera, nullptr, nullptr, results);
            UpdateCameraVelocity(camera);
            RenderCamera(camera, results, passContext, kFaceRenderFlags, renderFunction, nullptr, device);
            if (FindLiveObject(id) == &camera && GetCameraServices().clearIntermediateRenderers != nullptr)
                GetCameraServices().clearIntermediateRenderers(camera);
        }
        // A camera destroyed by its own render ends the loop before the callbacks and the copy
        // below would use it.
        if (FindLiveObject(id) != &camera)
            break;
        if (stereoMode != kUIHooklessStereoMode && camera.GetCameraType() != 4)
            GetGlobalCallbacks().cameraDidRender.Invoke(camera);
        if (capture.cubemap != nullptr)
            ReadFaceIntoCubemap(camera, passContext, *rendered, capture, face, supersample);
        else
            BlitFaceIntoCube(device, passContext, *rendered, *capture.cube, face);
    }

    // These settings live on the camera, so they are skipped if it is gone. The device state,
    // stack scope and temporary texture below are released either way.
    if (FindLiveObject(id) == &camera)
    {
        camera.SetCameraType(saved.cameraType);
        camera.m_IsRenderingFromStereo = saved.renderingFromStereo;
        camera.ResetWorldToCameraMatrix();
        camera.SetRenderingPath(saved.renderingPath);
        camera.SetFieldOfView(saved.fieldOfView);
        if (saved.implicitAspect)
            camera.ResetAspect();
        else
            camera.SetAspect(saved.aspect);
        // The lookup by ID avoids using a stale pointer to a target destroyed during the capture.
        RenderTexture* previousTarget = dynamic_object_cast<RenderTexture>(FindLiveObject(saved.targetTexture));
        SetTargetTexture(camera, previousTarget);
    }
    if (stackScope != nullptr && loop.endSingleCameraStack != nullptr)
        loop.endSingleCameraStack(stackScope);
    RestoreRenderState(savedState, passContext, device);
    device.SetInvertCulling(invertedCulling);
    pool->ReleaseTemporary(rendered);
    if (capture.cubemap != nullptr)
    {
        // The faces were read in one at a time, and a single upload after the last one serves them
        // all.
        capture.cubemap->SetStoredColorSpaceNoApply(1);
        capture.cubemap->UploadTexture(false);
    }
    if (beganFrame)
        device.FinishFrame();
    return true;
}
