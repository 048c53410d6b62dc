#pragma once
// A camera's side of culling: the options it culls with, the guard against culling the same
// camera inside its own culling, the "OnPreCull" notification, the camera's culling parameters
// and the order of the culling steps. The result is a culling results record the render entry
// consumes; a camera that cannot be culled leaves it not culled.
#include <cstdint>

#include "Runtime/Cameras/CameraCullingSource.h"
#include "Runtime/Cameras/CullResults.h"

class Camera;
class IRendererOcclusionSystem;
class Object;

enum CameraCullingFlag : uint32_t
{
    // Cull even when "OnPreCull" disabled the camera or its game object.
    kCullFlagEvenIfDisabled = 1u << 0,
    kCullFlagOcclusion = 1u << 1,
    kCullFlagLights = 1u << 2,
    kCullFlagReflectionProbes = 1u << 3,
    kCullFlagStereo = 1u << 4,
};

struct CameraCullingOptions
{
    Camera* camera = nullptr;
    const Object* replacementShader = nullptr;
    int32_t replacementTag = 0;
    uint32_t flags = 0;
};

// What camera culling asks of areas outside it; a null entry is skipped.
struct CameraCullingServices
{
    // The managed pre-cull callback, called only while managed scripting runs.
    void (*invokeManagedPreCull)(Camera& camera) = nullptr;
    // The culling scene's occlusion system; null: no occlusion data.
    IRendererOcclusionSystem* (*getOcclusionSystem)() = nullptr;
};
CameraCullingServices& GetCameraCullingServices();

// What the culling parameters read of a camera component.
class CameraCullingAdapter final : public CameraCullingSource
{
public:
    explicit CameraCullingAdapter(const Camera& camera) : m_Camera(camera) {}
    bool CanRender() const override;
    int32_t GetInstanceID() const override;
    bool IsOrthographic() const override;
    float GetFieldOfView() const override;
    float GetOrthographicSize() const override;
    float GetAspect() const override;
    float GetNear() const override;
    float GetFar() const override;
    Rectf GetPixelRect() const override;
    uint32_t GetCullingMask() const override;
    const float* GetLayerCullDistances() const override;
    bool GetLayerCullSpherical() const override;
    Matrix4x4f GetCullingMatrix() const override;
    Matrix4x4f GetWorldToCameraMatrix() const override;
    Matrix4x4f GetCameraToWorldMatrix() const override;
    bool IsImplicitWorldToCameraMatrix() const override;
    Matrix4x4f GetProjectionMatrix() const override;
    bool IsImplicitProjectionMatrix() const override;
    Matrix4x4f GetStereoWorldToClipMatrix(int eye) const override;
    Vector3f GetPosition() const override;
    Quaternionf GetRotation() const override;
    Vector3f GetVelocity() const override;
    float GetFarPlaneWorldWidth() const override;
    bool GetSceneCullingMaskOverride(uint64_t& mask) const override;

private:
    const Camera& m_Camera;
};

// False, with the parameters untouched, when the camera cannot render.
bool CameraFillCullingParameters(const Camera& camera, SceneCullingParameters& parameters);
// "OnPreCull" to the camera's game object and the managed callback; restores the registry's
// current camera and stack when the callbacks changed them. False when the camera, or its game
// object, is no longer enabled and the options do not cull it anyway.
bool DispatchOnPreCull(Camera& camera, const CameraCullingOptions& options);
void CullCamera(Camera& camera, const CameraCullingOptions& options, CullResults& results, bool sendPreCull);
// The frame loop's culling: lights and reflection probes, occlusion when the camera asks for it.
void CullCameraDefault(Camera& camera, CullResults& results, uint32_t extraFlags);
// A script-driven render: culls even a camera its "OnPreCull" disabled.
void CullCameraForScriptRender(Camera& camera, const Object* replacementShader, const char* replacementTag, CullResults& results);

void ResetLightCountsAndOcclusion(CullResults& results, const void* occlusionVisibility);

// The frame loop's culling entries: culling results made per camera and culled by default.
void InstallCameraCullingLoopServices();
