#pragma once
// The component through which the scene is seen: its stored fields, the projection and viewport it
// computes from them and its transform, the conversions between world, screen and viewport
// coordinates, and its place in the camera registry while it is enabled.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/ImageFilterLists.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"

class Camera;
class GameObject;
struct RenderSurfaceBase;
class RenderTexture;
class RenderingCommandBuffer;

enum CameraClearFlags : uint32_t
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepth = 3,
    kCameraClearNothing = 4,
};

enum CameraProjectionMode : int32_t
{
    kProjectionExplicit = 0,
    kProjectionFromFields = 1,
    kProjectionPhysical = 2,
};

enum CameraGateFit : int32_t
{
    kGateFitNone = 0,
    kGateFitVertical = 1,
    kGateFitHorizontal = 2,
    kGateFitFill = 3,
    kGateFitOverscan = 4,
};

enum CameraDepthTextureMode : uint32_t
{
    kDepthTextureDepth = 1u << 0,
    kDepthTextureDepthNormals = 1u << 1,
    kDepthTextureMotionVectors = 1u << 2,
};

// Eye index of the conversions: 2 is the mono matrices.
enum CameraEye : int
{
    kCameraEyeLeft = 0,
    kCameraEyeRight = 1,
    kCameraEyeMono = 2,
};

inline constexpr int kCameraEventCount = 25;

// A native callback run before a camera event's command buffers: kind 1 before event 10, kind 0
// before event 16, kind 2 before event 17.
struct CameraRenderCallback
{
    void (*function)(Camera& camera, void* userData) = nullptr;
    void* userData = nullptr;
    int kind = 0;
};
inline constexpr float kMinFieldOfView = 1e-5f;
inline constexpr float kMaxFieldOfView = 179.0f;

class Camera : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Camera)
public:
    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    // The component's reference, then the target texture.
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;
    // Registers "is ortho graphic" as the older name of "orthographic".
    static void InitializeClass();

    // Plain accessors; the clip planes and sizes mark the projection dirty.
    float GetNear() const { return m_NearClip; }
    void SetNear(float value);
    float GetFar() const { return m_FarClip; }
    void SetFar(float value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float value);
    void ResetAspect();
    bool HasImplicitAspect() const { return m_ImplicitAspect; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }
    int32_t GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    bool GetAllowHDR() const { return m_HDR; }
    void SetAllowHDR(bool value) { m_HDR = value; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    bool GetForceIntoRT() const { return m_ForceIntoRT; }
    void SetForceIntoRT(bool value) { m_ForceIntoRT = value; }
    bool GetAllowDynamicResolution() const { return m_AllowDynamicResolution; }
    void SetAllowMSAA(bool value) { m_AllowMSAA = value; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool value) { m_OcclusionCulling = value; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    // Motion vectors without depth add depth, with a warning.
    void SetDepthTextureMode(uint32_t mode);
    int32_t GetTargetTextureID() const { return m_TargetTexture; }
    // Moves the camera between the on- and off-screen lists when it is enabled.
    void SetTargetTextureID(int32_t instanceID);
    bool HasTargetTexture() const;
    // Always 0 on this platform.
    int32_t GetTargetDisplay() const { return 0; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    int32_t GetProjectionMatrixMode() const { return m_ProjectionMatrixMode; }
    int32_t GetGateFitMode() const { return m_GateFitMode; }
    void SetGateFitMode(int32_t mode);
    const Vector2f& GetSensorSize() const { return m_SensorSize; }
    void SetSensorSize(const Vector2f& size);
    const Vector2f& GetLensShift() const { return m_LensShift; }
    void SetLensShift(const Vector2f& shift);
    float GetFocalLength() const { return m_FocalLength; }
    void SetFocalLength(float value);
    void SetUsePhysicalProperties(bool physical);
    float GetStereoConvergence() const { return m_StereoConvergence; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    bool GetUseJitteredProjectionForTransparent() const { return m_UseJitteredProjectionForTransparent; }
    void SetUseJitteredProjectionForTransparent(bool value) { m_UseJitteredProjectionForTransparent = value; }
    int32_t GetCameraType() const { return m_CameraType; }
    void SetCameraType(int32_t type) { m_CameraType = type; }
    bool IsProjectionDirty() const { return m_DirtyProjectionMatrix; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }

    // Field of view, clamped to [1e-5, 179]; in physical mode the focal length follows.
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    float GetPhysicalFieldOfView() const { return m_PhysicalFieldOfView; }
    const Vector2f& GetPhysicalLensShift() const { return m_PhysicalLensShift; }

    // Matrices.
    Matrix4x4f GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    const Matrix4x4f& GetNonObliqueProjectionMatrix() const;
    // The projection with its near plane moved to `nearPlane` (the far plane kept), for the skybox.
    Matrix4x4f GetProjectionMatrixWithNear(float nearPlane) const;
    void SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix);
    const Matrix4x4f& GetNonJitteredProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    const Matrix4x4f& GetCullingMatrix() const;
    // True while the view follows the transform, and while the projection is the camera's own.
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsImplicitProjectionMatrix() const { return m_ProjectionMatrixMode != kProjectionExplicit; }
    void SetCullingMatrix(const Matrix4x4f& matrix);
    void ResetCullingMatrix();
    Vector3f GetPosition() const;
    // In physical mode (x, y) is the view-space lens offset at distance 1; else (0, 0, 1).
    Vector3f GetViewSpaceLensOffset() const;

    // Viewport and validity.
    Rectf GetScreenViewportRect(bool scaled = true) const;
    Rectf GetPixelRect() const { return GetScreenViewportRect(true); }
    int GetPixelWidth() const;
    int GetPixelHeight() const;
    bool IsValidToRender() const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    Vector2f GetFrustumSize(float distance) const;
    float GetFarPlaneWorldWidth() const;
    int32_t CalculateRenderingPath() const;

    // Conversions; `eye` is a CameraEye.
    Vector3f WorldToScreenPoint(const Vector3f& p, int eye = kCameraEyeMono, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& p, int eye = kCameraEyeMono) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p, int eye = kCameraEyeMono) const;
    Vector3f ViewportToWorldPoint(const Vector3f& v, int eye = kCameraEyeMono) const;
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToScreenPoint(const Vector3f& v) const;
    Ray ScreenPointToRay(const Vector2f& p, int eye = kCameraEyeMono) const;
    Ray ViewportPointToRay(const Vector2f& v, int eye = kCameraEyeMono) const;
    Vector3f ViewportToCameraPoint(const Vector3f& v) const;
    // The four corners of a viewport rectangle at a distance, in camera space.
    void CalculateFrustumCorners(const Rectf& viewport, float distance, Vector3f corners[4]) const;
    GameObject* RaycastTry(const Ray& ray, float distance, uint32_t layerMask) const;
    GameObject* RaycastTry2D(const Ray& ray, float distance, uint32_t layerMask) const;

    // Motion vectors.
    Matrix4x4f GetDeviceViewProjection() const;
    void ResetMotionVectorMatrices();
    void StoreLastViewProjection() { m_PreviousViewProjMatrix = m_LastViewProjMatrix; }
    void SetLastViewProjection(const Matrix4x4f& matrix) { m_LastViewProjMatrix = matrix; }
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjMatrix; }
    const Matrix4x4f& GetLastViewProjection() const { return m_LastViewProjMatrix; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    void SetVelocityAndLastPosition(const Vector3f& velocity, const Vector3f& lastPosition)
    {
        m_Velocity = velocity;
        m_LastPosition = lastPosition;
    }

    // Command buffers of the 25 camera events, each listed with a mask: an event runs those whose mask
    // shares a bit with the one it is run with. False (and nothing done) for an event outside 0-24 or a
    // null buffer.
    bool AddCommandBuffer(int event, RenderingCommandBuffer* buffer, int32_t mask = -1);
    bool RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveAllCommandBuffers();
    // This camera's lists become copies of the source's: a buffer copy of its own for every listing, with the
    // same masks; the source keeps its buffers. False, with the lists left empty, when buffers cannot be copied.
    bool CopyCommandBuffersFrom(const Camera& source);
    const dynamic_array<RenderingCommandBuffer*>& GetCommandBuffers(int event) const { return m_RenderEvents[event]; }
    const dynamic_array<int32_t>& GetCommandBufferMasks(int event) const { return m_RenderEventMasks[event]; }

    // Image effects of script components on the camera's game object.
    void AddImageEffect(const ImageFilter& filter) { AddImageFilter(m_ImageFilters, filter); }
    void RemoveImageEffect(const ImageFilter& filter) { RemoveImageFilter(m_ImageFilters, filter); }
    // Any effect in either list: the camera then draws into an intermediate texture.
    bool HasImageEffects() const { return HasImageFilters(m_ImageFilters); }
    const ImageFilterLists& GetImageEffects() const { return m_ImageFilters; }

    // Re-entrancy guards of culling and rendering.
    bool m_IsRendering = false;
    bool m_IsRenderingFromStereo = false;
    bool m_IsInScriptRender = false;
    bool m_IsCulling = false;
    dynamic_array<CameraRenderCallback> m_RenderCallbacks{kMemRenderer};
    float m_LayerCullDistances[32] = {};
    bool m_LayerCullSpherical = false;

    // Render targets: the texture drawn into right now (the target texture or the camera
    // stack's), the explicit buffers of SetTargetBuffers (slot 0 empty: the back buffer), and the
    // depth textures of one render, temporaries of the pool.
    static constexpr int kMaxTargetBuffers = 8;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderSurfaceBase* m_TargetColorBuffers[kMaxTargetBuffers] = {};
    RenderTexture* m_TargetBufferTextures[kMaxTargetBuffers] = {};
    int32_t m_TargetColorBufferCount = 1;
    RenderSurfaceBase* m_TargetDepthBuffer = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    // The shadow maps of the frame's renders of this camera, and the frame they belong to.
    CameraShadowCache m_ShadowMapCache;
    int32_t m_ShadowMapCacheFrame = -1;
    RenderTexture* m_ODSWorldTexture = nullptr;
    int32_t m_ODSWorldShader = 0;
    // The shader that replaces every object's own in the camera's cullings and renders
    // (instance ID, 0 for none) and the tag whose value picks each object's sub-shader.
    int32_t m_ReplacementShader = 0;
    core::string m_ReplacementTag;
    // Set while the current target is a half or float texture.
    bool m_HDRTarget = false;

private:
    void SetDirty();
    void UpdatePhysicalProperties();
    void ComputeProjection(Matrix4x4f& out) const;
    // The camera's stored fields in stored order, for the binary kinds.
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    // Stored.
    uint32_t m_ClearFlags = kCameraClearSkybox;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    int32_t m_ProjectionMatrixMode = kProjectionFromFields;
    Vector2f m_SensorSize{36.0f, 24.0f};
    Vector2f m_LensShift{0.0f, 0.0f};
    int32_t m_GateFitMode = kGateFitHorizontal;
    float m_FocalLength = 50.0f;
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int32_t m_RenderingPath = -1;
    int32_t m_TargetTexture = 0;
    int32_t m_TargetDisplay = 0;
    int32_t m_TargetEye = 3;
    bool m_HDR = true;
    bool m_AllowMSAA = true;
    bool m_AllowDynamicResolution = false;
    bool m_ForceIntoRT = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;

    // Run-time state.
    Matrix4x4f m_WorldToCameraMatrix;
    bool m_ImplicitWorldToCameraMatrix = true;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable bool m_DirtyProjectionMatrix = true;
    mutable Matrix4x4f m_NonObliqueProjectionMatrix;
    mutable bool m_DirtyNonObliqueProjection = true;
    bool m_ImplicitNonObliqueProjection = true;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_CullingMatrix;
    bool m_ImplicitCullingMatrix = true;
    Matrix4x4f m_PreviousViewProjMatrix;
    Matrix4x4f m_LastViewProjMatrix;
    Matrix4x4f m_NonJitteredProjectionMatrix;
    bool m_UseNonJitteredProjection = false;
    bool m_UseJitteredProjectionForTransparent = true;
    float m_Aspect = 1.0f;
    bool m_ImplicitAspect = true;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    uint32_t m_DepthTextureMode = 0;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0.0f, 0.0f, 1.0f};
    int32_t m_CameraType = 1;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    float m_PhysicalFieldOfView = 60.0f;
    Vector2f m_PhysicalLensShift{0.0f, 0.0f};
    dynamic_array<RenderingCommandBuffer*> m_RenderEvents[kCameraEventCount];
    dynamic_array<int32_t> m_RenderEventMasks[kCameraEventCount];
    ImageFilterLists m_ImageFilters;
};

// Every camera, enabled or not (the run-time static "AllCameras" of area "Managers"). Order is not
// kept: removal moves the last camera into the freed slot.
dynamic_array<Camera*>& GetAllCameras();
// The list as it stands, taken under the lock the loading thread adds cameras under.
void CopyAllCameras(dynamic_array<Camera*>& out);
