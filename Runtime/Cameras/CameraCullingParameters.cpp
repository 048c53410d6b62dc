/*
 * Turns a camera's answers into the culling record: frustum planes, per-layer far distances,
 * matrices, and a second set of planes for shadows. CalculateCameraCullingParameters runs the
 * steps in an order that matters, since the view direction and position found early on place the
 * near and far planes of both sets, and the projection's own near and far decide which matrix the
 * shadow planes come from. A separate helper at the end merges a pass's state overrides into a
 * state set.
 */
#include "Runtime/Cameras/CameraCullingParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
constexpr float kDirectionEpsilon = 0.00001f;

// The viewing direction: minus the camera-to-world z axis, zero when that axis has no length.
Vector3f ViewDirection(const Matrix4x4f& cameraToWorld)
{
    const Vector3f axis = cameraToWorld.GetAxisZ();
    const float length = Magnitude(axis);
    return length > kDirectionEpsilon ? -(axis / length) : Vector3f(0.0f, 0.0f, 0.0f);
}

// The comparison with zero is exact, so the smallest skew or rotation term counts. An off-centre
// perspective has such terms in its third column, which sends ProjectionNearFar to the camera's
// own clip distances.
bool HasOffDiagonalUpperLeft(const Matrix4x4f& m)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
    return false;
}

// Reads the distances back from the clip planes: row 3 plus row 2 gives the near plane, row 3
// minus row 2 the far one, each divided by its normal's length. With near 1 and far 3, a
// perspective has row 2 = (0, 0, -2, -3) and row 3 = (0, 0, -1, 0), so near is 3 / 3 = 1 and far
// is 3 / 1 = 3.
void ProjectionNearFar(const CameraCullingSource& camera, const Matrix4x4f& m, float& zNear, float& zFar)
{
    if (camera.IsImplicitProjectionMatrix() || HasOffDiagonalUpperLeft(m))
    {
        zNear = camera.GetNear();
        zFar = camera.GetFar();
        return;
    }
    const Vector3f nearNormal(m.Get(2, 0) + m.Get(3, 0), m.Get(2, 1) + m.Get(3, 1), m.Get(2, 2) + m.Get(3, 2));
    const Vector3f farNormal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    zNear = -(m.Get(2, 3) + m.Get(3, 3)) / Magnitude(nearNormal);
    zFar = (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(farNormal);
}

// Whether the clip cube's far corners lie where the near corners, pushed out from the camera by
// far / near, land: false for off-centre, oblique and other custom projections.
bool IsFrustumConsistent(const Matrix4x4f& clipToWorld, const Vector3f& position, float projectionNear, float projectionFar)
{
    Vector3f corners[8];
    ExtractFrustumCorners(clipToWorld, corners);
    const float ratio = projectionFar / projectionNear;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& nearCorner = corners[i];
        const Vector3f& farCorner = corners[i + 4];
        const Vector3f pushed = position + (nearCorner - position) * ratio;
        // Both sides are squared, so a corner may miss by a tenth of its near-to-far edge. An
        // orthographic box does not widen with depth: with half size 5, near 1 and far 3, the
        // pushed corner lands at 15 instead of 5 and the test fails.
        if (SqrMagnitude(pushed - farCorner) > 0.01f * SqrMagnitude(farCorner - nearCorner))
            return false;
    }
    return true;
}

// Points inside give a positive value against both planes, whose distances are measured along v
// from p. With v = (0, 0, 1), p = (0, 0, 10), near 1 and far 100, the distances become -11 and
// 110, which puts the planes at z = 11 and z = 110. The four side planes stay as they were.
void RebuildNearAndFar(Plane planes[6], const Vector3f& v, const Vector3f& p, float zNear, float zFar)
{
    planes[kPlaneNear] = Plane(v, -Dot(v, p) - zNear);
    planes[kPlaneFar] = Plane(-v, Dot(v, p) + zFar);
}

bool HasCustomRenderPipeline()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // An ID that no longer resolves to an object counts as no pipeline.
    return settings != nullptr && settings->GetCustomRenderPipeline() != 0 && InstanceIdToObject(settings->GetCustomRenderPipeline()) != nullptr;
}
}

float GetCameraShadowFarDistance(float farClip)
{
    if (HasCustomRenderPipeline())
        return farClip;
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    // A far clip of 1000 with a shadow distance of 150 gives 150, while a far clip of 50 stays 50.
    // Without a quality level the far clip stands.
    return level != nullptr ? std::min(farClip, level->shadowDistance) : farClip;
}

Matrix4x4f CalculateStandardProjection(const CameraCullingSource& camera, float zNear, float zFar)
{
    Matrix4x4f projection;
    if (camera.IsOrthographic())
    {
        // The orthographic size is half the height: size 5 with aspect 2 spans -10 to 10 across
        // and -5 to 5 up.
        const float size = camera.GetOrthographicSize();
        const float width = size * camera.GetAspect();
        projection.SetOrtho(-width, width, -size, size, zNear, zFar);
    }
    else
        projection.SetPerspective(camera.GetFieldOfView(), camera.GetAspect(), zNear, zFar);
    return projection;
}

bool CalculateCameraCullingParameters(const CameraCullingSource& camera, CullingParameters& parameters)
{
    if (!camera.CanRender())
        return false;

    // The base part.
    parameters.worldToClipMatrix = camera.GetCullingMatrix();
    parameters.position = parameters.lodPosition = camera.GetPosition();
    ExtractProjectionPlanes(parameters.worldToClipMatrix, parameters.cullingPlanes);
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f v = ViewDirection(cameraToWorld);
    const Vector3f p = cameraToWorld.GetPosition();
    const float nearClip = camera.GetNear(), farClip = camera.GetFar();
    float farPlaneOffset;
    // The offset is the part of the far plane's distance that does not depend on how far the plane
    // reaches, so adding a reach to it gives a plane distance. With a script-set view matrix the
    // extracted planes are kept, and subtracting the far clip recovers that part.
    if (camera.IsImplicitWorldToCameraMatrix())
    {
        RebuildNearAndFar(parameters.cullingPlanes, v, p, nearClip, farClip);
        farPlaneOffset = Dot(v, p);
    }
    else
        farPlaneOffset = parameters.cullingPlanes[kPlaneFar].distance - farClip;
    parameters.isOrthographic = camera.IsOrthographic();
    parameters.fieldOfView = camera.GetFieldOfView();
    parameters.orthoSize = camera.GetOrthographicSize();
    const Rectf pixelRect = camera.GetPixelRect();
    parameters.cameraPixelHeight = static_cast<int32_t>(pixelRect.height);
    parameters.cullingPlaneCount = 6;
    parameters.cullingMask = camera.GetCullingMask();
    parameters.sceneMask = uint64_t(1) << 63;

    const float* distances = camera.GetLayerCullDistances();
    const bool spherical = camera.GetLayerCullSpherical();
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
    {
        const float distance = distances != nullptr ? distances[layer] : 0.0f;
        // Planar values are plane distances, with the far clip standing in for a layer that has
        // none. If the offset is 10 and the far clip 1000, a layer distance of 50 gives 60 and a
        // distance of 0 gives 1010. Spherical values are plain radii, and a 0 stays 0.
        parameters.layerFarCullDistances[layer] = spherical ? distance : farPlaneOffset + (distance != 0.0f ? distance : farClip);
        parameters.cameraLayerCullDistances[layer] = distance;
    }
    parameters.layerCull = spherical ? kLayerCullSpherical : kLayerCullPlanar;
    parameters.cameraInstanceID = camera.GetInstanceID();
    parameters.cameraSceneOnly = 0;

    parameters.pixelRect[0] = pixelRect.x;
    parameters.pixelRect[1] = pixelRect.y;
    parameters.pixelRect[2] = pixelRect.width;
    parameters.pixelRect[3] = pixelRect.height;
    parameters.viewDirection = v;
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    ProjectionNearFar(camera, projection, parameters.projectionNear, parameters.projectionFar);
    parameters.nearClipPlane = nearClip;
    parameters.farClipPlane = farClip;
    parameters.aspect = camera.GetAspect();

    const Matrix4x4f view = camera.GetWorldToCameraMatrix();
    // This is built from projection and view even when a script set the culling matrix, so it can
    // differ from worldToClipMatrix above.
    parameters.worldToClip = projection;
    parameters.worldToClip.MultiplyInPlace(view);
    // A singular matrix falls back to identity, so the record holds a defined value.
    if (!view.InvertFull(parameters.cameraToWorld))
        parameters.cameraToWorld.SetIdentity();
    if (!parameters.worldToClip.InvertFull(parameters.clipToWorld))
        parameters.clipToWorld.SetIdentity();

    if (IsFrustumConsistent(parameters.clipToWorld, parameters.position, parameters.projectionNear, parameters.projectionFar))
        parameters.shadowWorldToClip = parameters.worldToClip;
    else
    {
        // The replacement projection uses the camera's clip distances, not those read from the
        // matrix. clipToWorld is then overwritten as well, so in both branches it pairs with
        // shadowWorldToClip, and here it is no longer the inverse of worldToClip.
        parameters.shadowWorldToClip = CalculateStandardProjection(camera, nearClip, farClip);
        parameters.shadowWorldToClip.MultiplyInPlace(view);
        if (!parameters.shadowWorldToClip.InvertFull(parameters.clipToWorld))
            parameters.clipToWorld.SetIdentity();
    }
    parameters.standardProjection = CalculateStandardProjection(camera, parameters.projectionNear, parameters.projectionFar);
    // X or y terms in the depth row mean that depth varies across the view, so the near plane is
    // tilted.
    parameters.projectionIsOblique = projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f ? 1 : 0;

    parameters.eulerAngles = QuaternionToEuler(camera.GetRotation(), RotationOrder::ZXY);
    parameters.velocity = camera.GetVelocity();
    parameters.farPlaneWidth = camera.GetFarPlaneWorldWidth();

    const float shadowFar = GetCameraShadowFarDistance(farClip);
    ExtractProjectionPlanes(parameters.shadowWorldToClip, parameters.shadowCullingPlanes);
    // This must follow the extraction, which writes all six planes, and precede the copy below. It
    // is what limits the shadow planes to the shadow distance.
    RebuildNearAndFar(parameters.shadowCullingPlanes, v, p, nearClip, shadowFar);
    parameters.shadowFarPlaneOffset = Dot(v, p);
    std::memcpy(parameters.shadowCullingPlanesCopy, parameters.shadowCullingPlanes, sizeof(parameters.shadowCullingPlanes));

    parameters.layerCullSpherical = spherical ? 1 : 0;
    parameters.stereoWorldToClip[0] = camera.GetStereoWorldToClipMatrix(0);
    parameters.stereoWorldToClip[1] = camera.GetStereoWorldToClipMatrix(1);

    uint64_t overrideMask = 0;
    // Replaces the default mask set earlier, which stays when the camera has no override.
    if (camera.GetSceneCullingMaskOverride(overrideMask))
        parameters.sceneMask = overrideMask;
    return true;
}

// The mask decides, not the pointers: a selected null pointer still replaces the state, and an
// unselected one is ignored. A mask of 9 (1 + 8) takes blend and stencil, and the stencil
// reference changes only along with the stencil state.
void ApplyPassStateOverrides(const PassStateOverrides& overrides, PassStateSet& states, int32_t& stencilRef)
{
    if ((overrides.mask & 1u) != 0)
        states.blendState = overrides.blendState;
    if ((overrides.mask & 2u) != 0)
        states.rasterState = overrides.rasterState;
    if ((overrides.mask & 4u) != 0)
        states.depthState = overrides.depthState;
    if ((overrides.mask & 8u) != 0)
    {
        states.stencilState = overrides.stencilState;
        stencilRef = overrides.stencilRef;
    }
}
