/*
 * Answers the culling code's questions about a camera straight from public fields, so a changed
 * field shows in the next call and nothing is cached. The view comes from position and rotation,
 * the projection from the lens fields, and the culling matrix from those two. Setting an optional
 * matrix replaces its step, and the steps built on it pick up the replacement.
 */
#pragma once
// A camera for culling tests: a transform (position and rotation), projection values, masks and
// layer distances as plain fields; its matrices follow them unless a test sets one directly.
#include <optional>

#include "Runtime/Cameras/CameraCullingParameters.h"

namespace orvan::test
{
class TestCullingCamera final : public CameraCullingSource
{
public:
    bool canRender = true;
    int32_t instanceID = -1234;
    bool orthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float aspect = 1.5f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Rectf pixelRect = Rectf(0, 0, 480, 320);
    uint32_t cullingMask = ~0u;
    float layerDistances[32] = {};
    bool layerSpherical = false;
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    Vector3f velocity = Vector3f(0, 0, 0);
    float farPlaneWidth = 0.0f;
    // Empty means no override, which differs from a mask of 0: that one is still reported as an
    // override.
    std::optional<uint64_t> sceneMask;
    // Matrices a script set; none means the camera computes them.
    std::optional<Matrix4x4f> projection;
    std::optional<Matrix4x4f> worldToCamera;
    std::optional<Matrix4x4f> cullingMatrix;
    // One per eye, identity until a test fills them in; they don't follow the other fields.
    Matrix4x4f stereo[2];

    TestCullingCamera()
    {
        stereo[0].SetIdentity();
        stereo[1].SetIdentity();
    }

    bool CanRender() const override { return canRender; }
    int32_t GetInstanceID() const override { return instanceID; }
    bool IsOrthographic() const override { return orthographic; }
    float GetFieldOfView() const override { return fieldOfView; }
    float GetOrthographicSize() const override { return orthographicSize; }
    float GetAspect() const override { return aspect; }
    float GetNear() const override { return nearClip; }
    float GetFar() const override { return farClip; }
    Rectf GetPixelRect() const override { return pixelRect; }
    uint32_t GetCullingMask() const override { return cullingMask; }
    const float* GetLayerCullDistances() const override { return layerDistances; }
    bool GetLayerCullSpherical() const override { return layerSpherical; }

    Matrix4x4f GetCullingMatrix() const override
    {
        if (cullingMatrix)
            return *cullingMatrix;
        // Both factors come through their getters, so a projection or view set by a test flows
        // into the culling matrix.
        Matrix4x4f m = GetProjectionMatrix();
        m.MultiplyInPlace(GetWorldToCameraMatrix());
        return m;
    }
    // The camera looks down its local -z; the view also flips z, as cameras do.
    Matrix4x4f GetWorldToCameraMatrix() const override
    {
        if (worldToCamera)
            return *worldToCamera;
        Matrix4x4f flip, inverse;
        flip.SetScale(Vector3f(1, 1, -1));
        inverse.SetTRInverse(position, rotation);
        // The inverse transform acts first and the flip on its result: for an unrotated camera at
        // the origin, a point at z = 10 comes out at z = -10.
        flip.MultiplyInPlace(inverse);
        return flip;
    }
    Matrix4x4f GetCameraToWorldMatrix() const override
    {
        Matrix4x4f inverse;
        // Inverts the view actually in use, a set one included. A set matrix may have no inverse,
        // and the result is then the identity.
        if (!GetWorldToCameraMatrix().InvertFull(inverse))
            inverse.SetIdentity();
        return inverse;
    }
    bool IsImplicitWorldToCameraMatrix() const override { return !worldToCamera.has_value(); }
    Matrix4x4f GetProjectionMatrix() const override
    {
        // A set projection is returned as it is, while GetNear and GetFar still report the fields,
        // so a test that needs them to agree must set both.
        return projection ? *projection : CalculateStandardProjection(*this, nearClip, farClip);
    }
    bool IsImplicitProjectionMatrix() const override { return !projection.has_value(); }
    Matrix4x4f GetStereoWorldToClipMatrix(int eye) const override { return stereo[eye]; }
    // Read from the field even when worldToCamera is set; the two can differ.
    Vector3f GetPosition() const override { return position; }
    Quaternionf GetRotation() const override { return rotation; }
    Vector3f GetVelocity() const override { return velocity; }
    float GetFarPlaneWorldWidth() const override { return farPlaneWidth; }
    bool GetSceneCullingMaskOverride(uint64_t& mask) const override
    {
        // Without an override the caller's mask is left untouched and the result is false.
        if (sceneMask)
            mask = *sceneMask;
        return sceneMask.has_value();
    }
};
}
