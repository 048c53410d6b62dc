#pragma once
// What the per-type visibility callbacks and the render entry know of the view they serve.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Camera;

// What a reflection probe's render sets up for the view it draws: the face's matrices, the
// probe's position, clip planes and projection kind.
struct ReflectionProbeRenderSetup
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position = Vector3f(0, 0, 0);
    float nearClip = 0.0f;
    float farClip = 0.0f;
    bool orthographic = false;
};

// The source word of a view drawn for a reflection probe.
inline constexpr int32_t kCameraRenderInfoFromProbe = 1;

struct CameraRenderInfo
{
    // The camera's kind word, or 1 for a reflection probe.
    int32_t source = 0;
    Matrix4x4f viewMatrix;
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Quaternionf rotation = Quaternionf::identity();
    Vector3f velocity = Vector3f(0, 0, 0);
    float farPlaneWidth = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    bool orthographic = false;
    bool fromProbe = false;
    // Set for the view of a shadow-casting light; cameras and probes leave it clear.
    bool shadowCaster = false;

    // The camera's values; `viewMatrix` is the matrix the caller passes.
    static void FromCamera(CameraRenderInfo& out, const Camera& camera, const Matrix4x4f& viewMatrix);
    // The probe's values, source 1. A probe is placed by its position alone, so its rotation is
    // the identity (each face's orientation is in its world-to-camera matrix); it does not move.
    static void FromProbe(CameraRenderInfo& out, const ReflectionProbeRenderSetup& setup, const Matrix4x4f& viewMatrix);
};

struct CullResults;

// Each renderer type's visibility callbacks with that type's visible renderers, for every type
// whose list is not empty.
void InvokeVisibleRendererCallbacks(const CullResults& results, const CameraRenderInfo& info);
