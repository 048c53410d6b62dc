#pragma once
// What the per-type visibility callbacks and the render entry know of the view they serve.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Camera;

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

    // The camera's values; `viewMatrix` is the matrix the caller passes.
    static void FromCamera(CameraRenderInfo& out, const Camera& camera, const Matrix4x4f& viewMatrix);
};

struct CullResults;

// Each renderer type's visibility callbacks with that type's visible renderers, for every type
// whose list is not empty.
void InvokeVisibleRendererCallbacks(const CullResults& results, const CameraRenderInfo& info);
