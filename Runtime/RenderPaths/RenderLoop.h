#pragma once
// One camera's render: the per-render context every path, pass and job receives, the holder each
// camera keeps of it, and the dispatcher that turns the culling results into the opaque and
// transparent lists and runs the rendering path and the fixed steps after it.
//
//     CreateRenderLoopContext(camera, results, loop, stereoTargetKind);
//     RunRenderPath(loop, camera.CalculateRenderingPath(), results, shadowMapCache);
//     RenderImageFilters(loop, false);      // the camera's final filters
//     ReleaseRenderLoopContext(loop);
//
// Main thread only; jobs of the paths share the context through its atomic reference count.
#include <atomic>
#include <cstdint>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/RenderPaths/PerObjectLightLists.h"
#include "Runtime/Cameras/RenderItems.h"

#include "Runtime/Cameras/ImageFilterLists.h"

struct CullResults;
class RenderNodeQueue;
class RenderTexture;
struct RenderSurfaceBase;
struct SceneRenderData;
struct ShaderPassContext;

// What the dispatcher asks of the camera it renders.
class RenderLoopCamera
{
public:
    virtual ~RenderLoopCamera() = default;

    virtual Matrix4x4f GetWorldToCameraMatrix() const = 0;
    virtual Vector3f GetPosition() const = 0;
    // The whole target for a texture target the camera does not own, else its pixel rectangle.
    virtual Rectf GetRenderRectangle() const = 0;
    virtual int32_t GetCameraKind() const = 0;
    virtual bool GetOrthographic() const = 0;
    // Transparency sorting: the graphics settings' mode and axis, or the camera's own.
    virtual bool UsesGraphicsSettingsTransparencySort() const = 0;
    virtual int32_t GetTransparencySortMode() const = 0;
    virtual Vector3f GetTransparencySortAxis() const = 0;
    virtual uint32_t GetClearFlags() const = 0;
    virtual bool HasSkyboxMaterial() const = 0;
    virtual void DrawSkybox() = 0;
    // Clears the camera's part of the current target as its clear flags say.
    virtual void ClearCameraTarget() = 0;
    // The same for colour alone: the deferred paths' final passes keep the depth and stencil they drew.
    virtual void ClearCameraTargetColour() { ClearCameraTarget(); }
    // Bit 0 depth, bit 1 depth-normals, bit 2 motion vectors.
    virtual uint32_t GetDepthTextureMode() const = 0;
    // The camera's command buffers of one camera event.
    virtual void InvokeCommandBuffers(int event, RenderNodeQueue& queue) = 0;
    // Applies the matrices and built-in camera values; flag 4 also binds the target and viewport.
    virtual void ApplyRenderSetup(int flags) = 0;
    virtual Matrix4x4f GetProjectionMatrix() const = 0;
    // False when no non-jittered projection is set.
    virtual bool GetNonJitteredProjectionMatrix(Matrix4x4f& out) const = 0;
    virtual bool GetUseJitteredProjectionForTransparent() const = 0;
    virtual bool IsStereo() const = 0;
    virtual Matrix4x4f GetStereoProjectionMatrix(int eye) const = 0;
    virtual bool GetStereoNonJitteredProjectionMatrix(int eye, Matrix4x4f& out) const = 0;
    virtual Matrix4x4f GetStereoViewMatrix(int eye) const = 0;
    // 0 not stereo, 1 stereo, 2 single-pass stereo device.
    virtual int GetTemporaryTextureStereoMode() const = 0;
    // The render texture the camera draws into now (null: the back buffer).
    virtual RenderTexture* GetCurrentTarget() const { return nullptr; }
    virtual void SetCurrentTarget(RenderTexture*) {}

    // What the deferred paths read beside the above.
    // The current target is a half or float texture.
    virtual bool IsHDRInUse() const { return false; }
    virtual float GetNearClip() const { return 0.3f; }
    virtual float GetFarClip() const { return 1000.0f; }
    // True while the projection follows the field of view and aspect (none was set by script).
    virtual bool IsImplicitProjection() const { return true; }
    virtual float GetFieldOfView() const { return 60.0f; }
    virtual float GetAspect() const { return 1.0f; }
    virtual Matrix4x4f GetCameraToWorldMatrix() const
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
    // A viewport point (x, y in 0..1, z the distance) in world space.
    virtual Vector3f ViewportToWorldPoint(const Vector3f& point) const { return point; }
    // The depth buffer set with the camera's target buffers, null for none.
    virtual RenderSurfaceBase* GetExplicitDepthBuffer() const { return nullptr; }
    // 0 by default, 1 front to back, 2 none.
    virtual int32_t GetOpaqueSortMode() const { return 0; }
    virtual bool ClearsStencilAfterLightingPass() const { return false; }
};

struct RenderLoopContext;

// One per camera, made with the camera and destroyed with it.
struct CameraRenderLoop
{
    RenderLoopContext* context = nullptr;
    // Image filters that run after opaque geometry, and those that run at the end of the camera.
    // Copies of the camera's lists taken when its render starts.
    dynamic_array<ImageFilter> opaqueImageFilters{kMemRenderer};
    dynamic_array<ImageFilter> imageFilters{kMemRenderer};
    // The camera being rendered, set with the context.
    RenderLoopCamera* camera = nullptr;
};

// The culling results' shadow data and the camera values the paths read, copied once per render.
struct ShadowCullSnapshot
{
    ShadowCullData data;
    bool valid = false;
};

struct RenderLoopContext
{
    int32_t memoryLabel = 0;
    std::atomic<int32_t> refCount{1};
    RenderLoopCamera* camera = nullptr;
    ShadowCullSnapshot shadowCullSnapshot;
    // Room for the camera's matrices while the forward path renders shadow maps.
    Matrix4x4f savedCameraMatrices[3];
    void* shadowMapCache = nullptr;
    Matrix4x4f worldToCameraMatrix;
    Rectf renderRect;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    Vector3f transparencySortAxis = Vector3f(0, 0, 1);
    int32_t transparencySortMode = 0;
    int32_t cameraKind = 0;
    int32_t transformUpdateIndex = 0;
    int32_t stereoTargetKind = 0;
    // The rendering path being run (1 forward).
    int32_t renderingPath = 1;
    SceneRenderData* sharedScene = nullptr;
    RenderNodeQueue* nodeQueue = nullptr;
    RenderNodeQueue* commandBufferQueue = nullptr;
    dynamic_array<RenderObject> opaqueList{kMemTempJobAlloc};
    dynamic_array<RenderObject> transparentList{kMemTempJobAlloc};
    const Object* replacementShader = nullptr;
    int32_t replacementTag = 0;
    CameraRenderLoop* owner = nullptr;
    // The prepared nodes' lights and reflection probes, built in jobs from the shared scene.
    PerObjectLightingLists objectLists;
};

// The actual rendering paths.
enum RenderingPath : int32_t
{
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathLegacyDeferred = 2,
    kRenderPathDeferredShading = 3,
};

// Render queues up to this one go to the opaque list.
inline constexpr int32_t kLastOpaqueRenderQueue = 2500;
// The forward path's marker for opaque objects a deferred path left to it.
inline constexpr uint32_t kForwardLeftoversFlag = 128;

// A zeroed context with one reference, the camera, the slot and the shared scene (one reference
// taken) with its queues; stored in the slot. Null when memory runs out.
RenderLoopContext* CreateRenderLoopContext(RenderLoopCamera& camera, CullResults& results, CameraRenderLoop& slot, int32_t stereoTargetKind);
// Nothing without a context in the loop.
void RunRenderPath(CameraRenderLoop& loop, int32_t path, CullResults& results, void* shadowMapCache);
// Drops the camera's reference (the last one destroys the context) and clears the slot.
void ReleaseRenderLoopContext(CameraRenderLoop& slot);
void RetainRenderLoopContext(RenderLoopContext& context);
void ReleaseRenderLoopContextReference(RenderLoopContext* context);
// Runs the after-opaque or the end-of-camera filter list between its camera events.
void RenderImageFilters(CameraRenderLoop& loop, bool afterOpaque);
void RenderForwardLeftovers(int32_t path, RenderLoopContext& context, CullResults& results, RenderTexture* depthTexture,
    RenderTexture* depthNormalsTexture, bool depthIsSeparateCopy, dynamic_array<RenderObject>& leftovers);
void AddForwardObjectsToDepthTextures(RenderLoopContext& context, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
    dynamic_array<RenderObject>& list, bool depthIsSeparateCopy, bool skipDepth, bool fromLeftovers, ShaderPassContext* passContext);

// The steps of RunRenderPath.
void SetupRenderLoopSorting(RenderLoopContext& context);
// Larger sortDistance is nearer. An unknown mode sorts as mode 1 (perspective).
void CalculateRenderObjectDistance(const RenderLoopContext& context, const Vector3f& center, float bias, float& sortDistance, float& viewDepth);
// One render object per material of every prepared node, into the opaque and transparent lists.
void BuildRenderObjectLists(RenderLoopContext& context, const CullResults& results);
void RenderHalosForCamera(RenderLoopContext& context);
void ApplyCameraProjectionAndView(RenderLoopCamera& camera, bool useProjectionMatrix);
