#pragma once
// The camera-dependent values billboard shaders orient their quads by: a normal and a tangent
// facing the camera, the camera position with the normal's angle around the up axis, and the
// "BILLBOARD_FACE_CAMERA_POS" keyword. A camera's render sets them and puts back what was there:
//
//     BillboardState state;
//     BeginBillboardState(state, passContext.keywords, device.GetBuiltinParams());
//     SetBillboardCameraParameters(state, faceCameraPosition, worldToCamera, position);
//     ... draw ...
//     EndBillboardState(state);
//
// Main thread.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"

struct BuiltinShaderParams;
struct StaticVertexFormat;

struct BillboardState
{
    ShaderKeywordSet* keywords = nullptr;
    BuiltinShaderParams* builtins = nullptr;
    Vector4f savedNormal = Vector4f(0, 0, 0, 0);
    Vector4f savedTangent = Vector4f(0, 0, 0, 0);
    Vector4f savedCameraParams = Vector4f(0, 0, 0, 0);
    bool savedKeyword = false;
    bool changed = false;
};

void BeginBillboardState(BillboardState& state, ShaderKeywordSet& keywords, BuiltinShaderParams& builtins);
void SetBillboardCameraParameters(BillboardState& state, bool faceCameraPosition, const Matrix4x4f& cameraMatrix, const Vector3f& cameraPosition);
// Sets or clears the keyword and writes Normal = (N, 0), Tangent = (T, 0) and
// CameraParams = (position, angle); returns the angle, in [0, 2 pi).
float ComputeBillboardCameraParameters(ShaderKeywordSet& keywords, BuiltinShaderParams& builtins, bool faceCameraPosition,
    const Matrix4x4f& cameraMatrix, const Vector3f& cameraPosition);
// Puts the saved values back when the parameters were set.
void EndBillboardState(BillboardState& state);

// Billboard geometry: position, a four-component first texture coordinate (the corner's texture
// coordinate and its offset in the quad) and the second texture coordinate.
StaticVertexFormat& GetBillboardVertexFormat();
