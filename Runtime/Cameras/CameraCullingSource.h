#pragma once
// What the culling parameters read of a camera: its render test, projection values, masks and
// layer distances, its matrices and its transform. The camera component answers these.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class CameraCullingSource
{
public:
    virtual ~CameraCullingSource() = default;

    // False for an empty or off-screen viewport, a far clip not beyond the near clip, or a zero
    // orthographic size or field of view.
    virtual bool CanRender() const = 0;
    virtual int32_t GetInstanceID() const = 0;

    virtual bool IsOrthographic() const = 0;
    virtual float GetFieldOfView() const = 0;
    virtual float GetOrthographicSize() const = 0;
    virtual float GetAspect() const = 0;
    virtual float GetNear() const = 0;
    virtual float GetFar() const = 0;
    virtual Rectf GetPixelRect() const = 0;
    virtual uint32_t GetCullingMask() const = 0;
    // 32 per-layer distances, 0 = none.
    virtual const float* GetLayerCullDistances() const = 0;
    virtual bool GetLayerCullSpherical() const = 0;

    // Projection times view unless a culling matrix was set by script.
    virtual Matrix4x4f GetCullingMatrix() const = 0;
    virtual Matrix4x4f GetWorldToCameraMatrix() const = 0;
    virtual Matrix4x4f GetCameraToWorldMatrix() const = 0;
    // True while the view matrix follows the transform (none was set by script).
    virtual bool IsImplicitWorldToCameraMatrix() const = 0;
    virtual Matrix4x4f GetProjectionMatrix() const = 0;
    // True while the projection is the camera's own standard one (none was set by script).
    virtual bool IsImplicitProjectionMatrix() const = 0;
    virtual Matrix4x4f GetStereoWorldToClipMatrix(int eye) const = 0;

    // The transform's world position and rotation.
    virtual Vector3f GetPosition() const = 0;
    virtual Quaternionf GetRotation() const = 0;
    virtual Vector3f GetVelocity() const = 0;
    virtual float GetFarPlaneWorldWidth() const = 0;

    // The scene override's culling mask, when the camera has one.
    virtual bool GetSceneCullingMaskOverride(uint64_t& mask) const = 0;
};
