/*
 * Binds cameras to the surfaces they draw into and undoes those bindings when a texture or surface
 * goes away. Changes of target run through SetTargetBuffers, which fills the camera's explicit
 * slots before it stores the target texture ID. The ID and the raw pointers are separate state:
 * the ID is resolved through the object registry at each use, while the pointers have to be
 * cleared by the release and destruction callbacks installed here.
 */
#include "Runtime/Cameras/CameraTargets.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
const char* TargetCameraName(const Camera& camera)
{
    const GameObject* go = camera.GetGameObjectPtr();
    return go != nullptr ? go->GetName() : "";
}

void ResetExplicitBuffers(Camera& camera)
{
    std::fill(std::begin(camera.m_TargetColorBuffers), std::end(camera.m_TargetColorBuffers), nullptr);
    std::fill(std::begin(camera.m_TargetBufferTextures), std::end(camera.m_TargetBufferTextures), nullptr);
    camera.m_TargetDepthBuffer = nullptr;
    // The count goes back to 1, not 0, in line with the lower bound SetTargetBuffers clamps to;
    // slot 0 is then simply null.
    camera.m_TargetColorBufferCount = 1;
}

bool BuffersUnchanged(const Camera& camera, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth)
{
    if (count != camera.m_TargetColorBufferCount || depth != camera.m_TargetDepthBuffer)
        return false;
    for (int i = 0; i < count; ++i)
        if (colors[i] != camera.m_TargetColorBuffers[i])
            return false;
    return true;
}
}

RenderTexture* FindCameraTargetTexture(const Camera& camera)
{
    const int32_t id = camera.GetTargetTextureID();
    // The cast also gives null when the ID belongs to an object of another type.
    return id != 0 ? dynamic_object_cast<RenderTexture>(InstanceIdToObject(id)) : nullptr;
}

RenderTexture* GetCameraBuiltinTarget(const Camera& camera, int type)
{
    switch (type)
    {
    case 4: return camera.m_DepthNormalsTexture;
    case 3: return camera.m_DepthTexture;
    case 2: return camera.m_CurrentTargetTexture;
    default: return nullptr;
    }
}

void SetTargetTexture(Camera& camera, RenderTexture* texture)
{
    if (texture != nullptr)
    {
        // The texture must be created before its surfaces are asked for, since those pointers are
        // what the camera stores.
        if (!texture->IsCreated())
            texture->Create();
        RenderSurfaceBase* color = texture->GetColorSurface();
        SetTargetBuffers(camera, texture, 1, &color, texture->GetDepthSurface(), &texture);
        return;
    }
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    // Before a device exists both surfaces stay null, but the camera is still switched to the
    // screen.
    if (IsGfxDeviceCreated())
    {
        color = GetGfxDeviceInstance().QueryBackBufferColor();
        depth = GetGfxDeviceInstance().QueryBackBufferDepth();
    }
    RenderTexture* none = nullptr;
    SetTargetBuffers(camera, nullptr, 1, &color, depth, &none);
}

void SetTargetBuffers(Camera& camera, RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
    RenderTexture* const* textures)
{
    // A count of 0 becomes 1 and a count of 12 becomes 8, so the arrays passed in need at least
    // one entry.
    count = std::clamp(count, 1, Camera::kMaxTargetBuffers);
    const int32_t id = texture != nullptr ? texture->GetInstanceID() : 0;
    // With a texture, an equal ID alone ends the call and the surfaces are not compared. Without
    // one the ID is 0 for every screen or explicit-buffer target, so the surfaces themselves
    // decide.
    if (id == camera.GetTargetTextureID() && (texture != nullptr || BuffersUnchanged(camera, count, colors, depth)))
        return;
    // Emptying every slot first matters when the count shrinks: going from three buffers to one
    // must not leave old pointers in slots 1 and 2.
    ResetExplicitBuffers(camera);
    for (int i = 0; i < count; ++i)
    {
        camera.m_TargetColorBuffers[i] = colors != nullptr ? colors[i] : nullptr;
        camera.m_TargetBufferTextures[i] = textures != nullptr ? textures[i] : nullptr;
    }
    camera.m_TargetColorBufferCount = count;
    camera.m_TargetDepthBuffer = depth;
    camera.m_CurrentTargetTexture = texture;
    // Moves an enabled camera between the on- and off-screen lists and refreshes an implicit
    // aspect; a camera being rendered now keeps drawing into its new target.
    camera.SetTargetTextureID(id);
    if (camera.HasImplicitAspect())
        camera.ResetAspect();
}

void OnRenderSurfacesReleased(RenderSurfaceBase* surface, RenderTexture& texture)
{
    const int32_t textureID = texture.GetInstanceID();
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    CopyAllCameras(cameras);
    for (Camera* camera : cameras)
    {
        if (camera == nullptr)
            continue;
        // Worked out before the reset below, which wipes the slots it looks at; the warning
        // further down still needs the answer.
        bool explicitMatch = false;
        for (int i = 0; i < camera->m_TargetColorBufferCount && !explicitMatch; ++i)
            explicitMatch = camera->m_TargetColorBuffers[i] == surface;
        explicitMatch = explicitMatch || camera->m_TargetDepthBuffer == surface;
        // The camera's target texture ID is left as it is, so a camera that targets this texture
        // still names it after losing its surfaces.
        if (camera->GetTargetTextureID() == textureID || explicitMatch)
            ResetExplicitBuffers(*camera);
        if (camera->m_CurrentTargetTexture == &texture)
            camera->m_CurrentTargetTexture = nullptr;
        if (explicitMatch && camera->GetTargetTextureID() == 0 && camera->GetEnabled())
            WarningString(FormatString("Releasing a render texture which is being used as a camera target (via Camera.SetTargetBuffers) for camera "
                                       "with name '%s'.",
                TargetCameraName(*camera))
                              .c_str());
    }
}

void OnRenderTextureDestroyed(int32_t renderTextureInstanceID)
{
    // An ID of 0 means no target texture; without this return every camera drawing to the screen
    // would match and log an error if enabled.
    if (renderTextureInstanceID == 0)
        return;
    // Resetting a camera's target may move it between registry lists, never in or out of this one.
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    CopyAllCameras(cameras);
    for (Camera* camera : cameras)
    {
        if (camera == nullptr || camera->GetTargetTextureID() != renderTextureInstanceID)
            continue;
        // The new ID 0 differs from the camera's current one, so SetTargetBuffers cannot return
        // early and the back buffer is bound.
        SetTargetTexture(*camera, nullptr);
        if (camera->GetEnabled())
            ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", camera->GetInstanceID());
    }
}

CameraTargetHolder* GetCameraTargetHolder()
{
    CameraRegistry* registry = GetCameraRegistryIfCreated();
    return registry != nullptr ? &registry->GetTargetHolder() : nullptr;
}

RenderTexture* CameraTargetHolderGetTexture(const CameraTargetHolder& holder)
{
    return holder.textureID != 0 ? dynamic_object_cast<RenderTexture>(InstanceIdToObject(holder.textureID)) : nullptr;
}

void CameraTargetHolderSetTexture(CameraTargetHolder& holder, RenderTexture* texture)
{
    holder.textureID = texture != nullptr ? texture->GetInstanceID() : 0;
}

void OnRenderTextureDestroyed(RenderTexture& texture)
{
    // Runs first, while the cameras' target IDs still name the texture; the loop below then clears
    // pointers held by cameras that target something else, such as a depth texture.
    OnRenderTextureDestroyed(texture.GetInstanceID());
    if (CameraTargetHolder* holder = GetCameraTargetHolder(); holder != nullptr && holder->textureID == texture.GetInstanceID())
        CameraTargetHolderSetTexture(*holder, nullptr);
    // The texture is going away: no camera may keep reaching it.
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    CopyAllCameras(cameras);
    for (Camera* camera : cameras)
    {
        if (camera == nullptr)
            continue;
        // The list holds the addresses of the camera's members so that the match can be nulled in
        // place.
        for (RenderTexture** slot : {&camera->m_CurrentTargetTexture, &camera->m_DepthTexture, &camera->m_DepthNormalsTexture, &camera->m_ODSWorldTexture})
            if (*slot == &texture)
                *slot = nullptr;
        // Goes over the whole array and not just the slots in use.
        for (RenderTexture*& slot : camera->m_TargetBufferTextures)
            if (slot == &texture)
                slot = nullptr;
    }
}

bool RenderingCameraViewport(RectInt& viewport)
{
    const Camera* camera = GetCameraRegistry().GetCurrentCamera();
    // The viewport is left untouched when the answer is false.
    if (camera == nullptr || !camera->m_IsRendering)
        return false;
    viewport = RoundRectToPixels(camera->GetPixelRect());
    return true;
}

void InstallCameraRenderTextureCallbacks()
{
    SetRenderTextureDestroyedCallback([](RenderTexture& texture) { OnRenderTextureDestroyed(texture); });
    SetRenderSurfacesReleasedCallback(&OnRenderSurfacesReleased);
    SetBackBufferViewportQuery(&RenderingCameraViewport);
}

void SeedTargetFromScreen(Camera& camera, GfxDevice& device)
{
    RenderTexture* target = camera.m_CurrentTargetTexture;
    if (target == nullptr)
        return;
    // No XR device exists here, so the source is the camera's target texture or the screen.
    RenderTexture* source = FindCameraTargetTexture(camera);
    // Source and target are the same texture, so its contents are already in place.
    if (source == target)
        return;
    // Saved only after the early returns, which leave the active target alone.
    RenderTexture* previous = GetActiveRenderTexture(0);
    const RectInt rect = RoundRectToPixels(camera.GetPixelRect());
    // GrabPixels reads from the active target, so the source has to be active during the copy; a
    // null source stands for the screen.
    RenderTexture::SetActive(source);
    // The texture copies from the active target in the device's own coordinates, so a texture
    // source needs no flip of its own here.
    target->GrabPixels(rect.x, rect.y, rect.width, rect.height);
    // Only colour was copied, so for this mode depth is set to 1 and stencil to 0. The clear acts
    // on the active target, hence the switch, and its flags leave out colour, so the copied pixels
    // survive and the black argument has no effect.
    if (camera.GetClearFlags() == kCameraClearNothing)
    {
        RenderTexture::SetActive(target);
        device.ClearTargets(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    }
    RenderTexture::SetActive(previous);
}
