/*
 * Keeps a camera's settings, its projection state and its listings in step. Setters that affect
 * the projection mark the cached matrices dirty instead of computing them, and an implicit aspect
 * is derived again when the viewport rectangle or target changes or the camera is enabled. The
 * camera is in the lock-guarded list of all cameras from construction to clean-up, and in the
 * registry while enabled. Command buffers live in two parallel lists per event, buffer and mask at
 * the same index. Outside services are reached through function pointers, tested for null before
 * use.
 */
#include "Runtime/Cameras/Camera.h"

#include <algorithm>

#include "Runtime/Cameras/CameraAnimationBinding.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LODGroupManager.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_CLASS(Camera, &Camera::InitializeClass, nullptr, &DestroyCameraAnimationBinding)

namespace
{
RuntimeStatic<dynamic_array<Camera*>> s_AllCameras(kMemDynamicArray, "Managers", "AllCameras");

// Cameras are made on the loading thread too, while the main thread walks the list.
Mutex& AllCamerasLock()
{
    // Built on the first call, which C++ makes thread-safe, so it is ready whichever thread
    // creates the first camera.
    static Mutex lock;
    return lock;
}

// Does nothing for a camera that is not listed, so the clean-up and the destructor can both call
// it.
void RemoveFromAllCameras(Camera* camera)
{
    Mutex::AutoLock lock(AllCamerasLock());
    dynamic_array<Camera*>& cameras = *s_AllCameras;
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        if (cameras[i] != camera)
            continue;
        cameras[i] = cameras.back();
        cameras.pop_back();
        return;
    }
}

void TakeTransparencySortFromSettings(int32_t& mode, Vector3f& axis)
{
    // Without settings both values stay as they were: in the constructor, the defaults from the
    // class.
    if (const GraphicsSettings* settings = GetGraphicsSettingsPtr())
    {
        mode = settings->GetTransparencySortMode();
        axis = settings->GetTransparencySortAxis();
    }
}
}

dynamic_array<Camera*>& GetAllCameras()
{
    return *s_AllCameras;
}

// The caller can walk the copy without holding the lock. It holds plain pointers and does not keep
// the cameras alive.
void CopyAllCameras(dynamic_array<Camera*>& out)
{
    Mutex::AutoLock lock(AllCamerasLock());
    out = *s_AllCameras;
}

void Camera::InitializeClass()
{
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    CreateCameraAnimationBinding();
}

Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_NonObliqueProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    m_CullingMatrix.SetIdentity();
    m_PreviousViewProjMatrix.SetIdentity();
    m_LastViewProjMatrix.SetIdentity();
    m_NonJitteredProjectionMatrix.SetIdentity();
    TakeTransparencySortFromSettings(m_TransparencySortMode, m_TransparencySortAxis);
    // GetAllCameras takes no lock itself, so the constructor must hold it around the push.
    Mutex::AutoLock lock(AllCamerasLock());
    GetAllCameras().push_back(this);
}

Camera::~Camera()
{
    // Normally gone since the clean-up; a camera deleted without it must not stay listed.
    RemoveFromAllCameras(this);
    CameraShadowCacheReleaseAll(m_ShadowMapCache);
}

// Fields not set here, such as the culling mask, gate fit and target texture, keep their values.
void Camera::Reset()
{
    Behaviour::Reset();
    m_FocalLength = 50.0f;
    m_SensorSize = Vector2f(36.0f, 24.0f);
    m_LensShift = Vector2f(0.0f, 0.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_ProjectionMatrixMode = kProjectionFromFields;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = -1;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    TakeTransparencySortFromSettings(m_TransparencySortMode, m_TransparencySortAxis);
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kCameraClearSkybox;
    SetDirty();
    m_TargetDisplay = 0;
    m_TargetEye = 3;
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    // An orthographic camera may keep a zero or negative near plane; a perspective one may not.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Runs after the near plane is settled, since it builds on it: near 0.3 with far 0.2 gives far
    // 0.31.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
    // Must come before the physical test below, so an orthographic camera skips the sensor and
    // focal length work.
    if (m_Orthographic)
        m_ProjectionMatrixMode = kProjectionFromFields;
    if (m_ProjectionMatrixMode == kProjectionPhysical)
    {
        m_SensorSize.x = std::max(m_SensorSize.x, 0.1f);
        m_SensorSize.y = std::max(m_SensorSize.y, 0.1f);
        if (m_ImplicitAspect)
            ResetAspect();
        SetFocalLength(m_FocalLength);
    }
    if (m_ProjectionMatrixMode != kProjectionExplicit)
        m_ImplicitNonObliqueProjection = true;
    m_FieldOfView = std::clamp(m_FieldOfView, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if ((mode & 1) == 0 && IsInUpdateLists())
    {
        // A changed depth or target re-sorts the camera.
        GetCameraRegistry().Remove(*this);
        GetCameraRegistry().Add(*this);
    }
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0 && GetCameraServices().registerImageEffects != nullptr)
        GetCameraServices().registerImageEffects(*this);
    SetDirty();
    // The load may have changed the viewport rectangle or target. An aspect set by hand is left
    // alone, because ResetAspect would turn it back into an implicit one.
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::EnterUpdateLists()
{
    GetCameraRegistry().Add(*this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Motion starts afresh from the current position, so a move made while the camera was disabled
    // does not count as velocity.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    ResetMotionVectorMatrices();
}

// Disabling clears the intermediate renderers; deleting them is left to CleanupBeforeDestroy.
void Camera::LeaveUpdateLists()
{
    CameraServices& services = GetCameraServices();
    if (services.clearIntermediateRenderers != nullptr)
        services.clearIntermediateRenderers(*this);
    GetCameraRegistry().Remove(*this);
}

void Camera::CleanupBeforeDestroy()
{
    RemoveAllCommandBuffers();
    CameraServices& services = GetCameraServices();
    if (m_TargetTexture != 0 && services.releaseRenderTextureSurfaces != nullptr)
        services.releaseRenderTextureSurfaces(m_TargetTexture);
    if (services.releaseCameraResources != nullptr)
        services.releaseCameraResources(*this);
    // LOD state is kept under the camera's instance ID, so it has to be dropped along with the
    // camera.
    if (LODGroupManager* lodGroups = GetLODGroupManager())
        lodGroups->RemoveCameraState(GetInstanceID());
    RemoveFromAllCameras(this);
    if (services.deleteIntermediateRenderers != nullptr)
        services.deleteIntermediateRenderers(*this);
    // The base class goes last, as the steps above still hand out this camera and its ID.
    Behaviour::CleanupBeforeDestroy();
}

// Just sets flags, so several setters in a row cost no matrix work.
void Camera::SetDirty()
{
    m_DirtyProjectionMatrix = true;
    m_DirtyNonObliqueProjection = true;
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    SetDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    SetDirty();
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    SetDirty();
}

void Camera::SetOrthographic(bool value)
{
    // Setting the current value again must not disturb the mode: an explicit or physical
    // projection survives it, while a real switch falls back to the fields.
    if (value == m_Orthographic)
        return;
    m_Orthographic = value;
    m_ProjectionMatrixMode = kProjectionFromFields;
    SetDirty();
}

void Camera::SetAspect(float value)
{
    m_Aspect = value;
    SetDirty();
    // From here on, viewport and target changes leave the aspect alone until ResetAspect is
    // called.
    m_ImplicitAspect = false;
    if (m_ProjectionMatrixMode == kProjectionPhysical)
        UpdatePhysicalProperties();
}

void Camera::ResetAspect()
{
    const Rectf rect = GetScreenViewportRect(true);
    // A viewport of 1920 by 1080 gives about 1.78; one of zero height gives 1 instead of a
    // division by zero.
    m_Aspect = rect.height == 0.0f ? 1.0f : rect.width / rect.height;
    m_ImplicitAspect = true;
    SetDirty();
    if (m_ProjectionMatrixMode == kProjectionPhysical)
        UpdatePhysicalProperties();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    // Stored first, because the aspect below is derived from the viewport.
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_ProjectionMatrixMode == kProjectionPhysical)
        SetFocalLength(m_FocalLength);
}

void Camera::SetDepthTextureMode(uint32_t mode)
{
    // Looks at these two bits alone: mode 4 becomes 5 and mode 6 becomes 7, both with the warning,
    // while 5 passes silently.
    if ((mode & (kDepthTextureDepth | kDepthTextureMotionVectors)) == kDepthTextureMotionVectors)
    {
        const GameObject* gameObject = GetGameObjectPtr();
        WarningStringObject(FormatString("Motion vectors require depth texture for camera with name '%s'. Adding this flag to depthTextureMode.",
                                gameObject != nullptr ? gameObject->GetName() : "")
                                .c_str(),
            GetInstanceID());
        mode |= kDepthTextureDepth;
    }
    m_DepthTextureMode = mode;
}

// A non-zero ID is not enough: the size query must also succeed for it. The size itself is
// discarded.
bool Camera::HasTargetTexture() const
{
    if (m_TargetTexture == 0)
        return false;
    const CameraServices& services = GetCameraServices();
    int width = 0;
    int height = 0;
    return services.getRenderTextureSize != nullptr && services.getRenderTextureSize(m_TargetTexture, false, width, height);
}

void Camera::SetTargetTextureID(int32_t instanceID)
{
    if (instanceID == m_TargetTexture)
        return;
    m_TargetTexture = instanceID;
    if (IsInUpdateLists())
    {
        GetCameraRegistry().Remove(*this);
        GetCameraRegistry().Add(*this);
    }
    // The new target can have another size, and with it another implicit aspect.
    if (m_ImplicitAspect)
        ResetAspect();
}

bool Camera::AddCommandBuffer(int event, RenderingCommandBuffer* buffer, int32_t mask)
{
    if (event < 0 || event >= kCameraEventCount || buffer == nullptr)
        return false;
    // One reference is taken per listing, so a buffer added twice is retained twice and released
    // twice on removal.
    if (GetCameraServices().retainCommandBuffer != nullptr)
        GetCameraServices().retainCommandBuffer(buffer);
    m_RenderEvents[event].push_back(buffer);
    m_RenderEventMasks[event].push_back(mask);
    return true;
}

namespace
{
// The others keep their order and their masks.
void RemoveEveryListing(dynamic_array<RenderingCommandBuffer*>& list, dynamic_array<int32_t>& masks, RenderingCommandBuffer* buffer)
{
    // Compacts both lists in place; kept never passes i, so no unread element is overwritten.
    // Removing A from [A, B, A, C] leaves [B, C] with their masks and releases A twice.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == buffer)
        {
            if (GetCameraServices().releaseCommandBuffer != nullptr)
                GetCameraServices().releaseCommandBuffer(buffer);
            continue;
        }
        masks[kept] = masks[i];
        list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
    masks.resize_uninitialized(kept);
}
}

bool Camera::RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= kCameraEventCount || buffer == nullptr)
        return false;
    RemoveEveryListing(m_RenderEvents[event], m_RenderEventMasks[event], buffer);
    // The result is true even when the buffer was not listed for this event.
    return true;
}

bool Camera::CopyCommandBuffersFrom(const Camera& source)
{
    // Without this test, copying a camera onto itself would empty the very lists it is about to
    // read.
    if (&source == this)
        return true;
    RemoveAllCommandBuffers();
    auto copy = GetCameraServices().copyCommandBuffer;
    if (copy == nullptr)
        return false;
    for (int event = 0; event < kCameraEventCount; ++event)
    {
        for (size_t i = 0; i < source.m_RenderEvents[event].size(); ++i)
        {
            RenderingCommandBuffer* buffer = copy(source.m_RenderEvents[event][i]);
            // A buffer that fails to copy is skipped together with its mask, so the two lists stay
            // aligned.
            if (buffer == nullptr)
                continue;
            m_RenderEvents[event].push_back(buffer);
            // A listing without a stored mask gets -1, all bits set, which matches any non-zero
            // mask.
            m_RenderEventMasks[event].push_back(i < source.m_RenderEventMasks[event].size() ? source.m_RenderEventMasks[event][i] : -1);
        }
    }
    return true;
}

void Camera::RemoveAllCommandBuffers()
{
    for (dynamic_array<RenderingCommandBuffer*>& list : m_RenderEvents)
    {
        for (RenderingCommandBuffer* buffer : list)
        {
            if (GetCameraServices().releaseCommandBuffer != nullptr)
                GetCameraServices().releaseCommandBuffer(buffer);
        }
        list.clear_dealloc();
    }
    // The masks must be emptied with the buffers, or later additions would pair with old masks.
    for (dynamic_array<int32_t>& masks : m_RenderEventMasks)
        masks.clear_dealloc();
}
