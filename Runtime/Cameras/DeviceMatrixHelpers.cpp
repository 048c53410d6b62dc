/*
 * Loads, saves and reads back the transform matrices of a GfxDevice, and does the plane and point
 * arithmetic built on them. Both restore functions reload the device recorded at save time and
 * then recompute the world clip planes, because those depend on projection and view.
 * UpdateCameraWorldClipPlanes takes its planes from ExtractProjectionPlanes and writes them to the
 * built-in shader parameters. The display-size query is the one piece of mutable global state, and
 * it has to be set before LoadPixelMatrixForDisplay can work.
 */
#include "Runtime/Cameras/DeviceMatrixHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// First of six consecutive vector slots: the planes occupy 90 to 95.
constexpr int kCameraWorldClipPlanesVector = 90;
DisplayPixelSizeQuery gDisplayPixelSizeQuery = nullptr;

Vector4f MatrixRow(const Matrix4x4f& m, int row) { return m.GetRow(row); }

// Dividing normal and distance by the same length leaves the plane where it was and makes the
// distance a true one: row (0, 0, 2, 4) gives normal (0, 0, 1) and distance 2. The normal must not
// be zero.
Plane PlaneFromRow(const Vector4f& row)
{
    const Vector3f normal(row.x, row.y, row.z);
    const float length = Magnitude(normal);
    return Plane(normal / length, row.w / length);
}

Vector4f AddRows(const Vector4f& a, const Vector4f& b, float sign)
{
    return Vector4f(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
}

// Float to int32 for an edge: in range, and never undefined for huge or non-finite values.
int64_t ClampEdge(float value)
{
    // Written as a negated test so that NaN, which fails the comparison, lands on the minimum too.
    if (!(value > -2147483648.0f))
        return INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int64_t>(value);
}

int32_t ClampToInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Rounds down as the pixel snapping does: truncation, after stepping a negative value below the
// next integer.
int64_t FloorEdge(float coordinate)
{
    // Adding a half first turns the floor into a round to nearest: 2.5 gives 3, and -1.2 becomes
    // -0.7, then about -1.7, which truncates to -1.
    const float v = coordinate + 0.5f;
    return v >= 0.0f ? ClampEdge(v) : ClampEdge(v - 0.99999994f);
}

// The far-side edges truncate toward zero as unsigned values; a negative edge becomes 0 (clamped
// here first, since converting a negative float to unsigned is undefined).
int64_t TruncateFarEdge(float edge) { return edge > 0.0f ? ClampEdge(edge) : 0; }

float DotRow(const Vector4f& row, const Vector3f& p) { return row.x * p.x + row.y * p.y + row.z * p.z + row.w; }
}

void SaveDeviceMatrices(DeviceMatricesState& state, GfxDevice& device)
{
    state.device = &device;
    state.view = device.QueryViewMatrix();
    state.world = device.QueryWorldMatrix();
    state.projection = device.QueryProjectionMatrix();
}

// Needs an earlier SaveDeviceMatrices on the same state, since the device pointer starts out null.
void RestoreDeviceMatrices(DeviceMatricesState& state)
{
    GfxDevice& device = *state.device;
    device.LoadProjectionMatrix(state.projection);
    device.LoadViewMatrix(state.view);
    device.LoadWorldMatrix(state.world);
    UpdateCameraWorldClipPlanes(device);
}

void SaveViewProjection(ViewProjectionState& state, GfxDevice& device)
{
    state.device = &device;
    state.view = device.QueryViewMatrix();
    state.projection = device.QueryProjectionMatrix();
}

void RestoreViewProjection(ViewProjectionState& state)
{
    GfxDevice& device = *state.device;
    device.LoadProjectionMatrix(state.projection);
    device.LoadViewMatrix(state.view);
    UpdateCameraWorldClipPlanes(device);
}

void BeginStereoMatricesScope(StereoMatricesScope& scope, GfxDevice& device)
{
    scope.device = &device;
    // Remembered so that the end call restores exactly when this one saved, even if the stereo
    // mode changes in between.
    scope.pushed = device.GetSinglePassStereoMode() != 0;
    if (scope.pushed)
        device.SaveStereoMatrices();
}

void EndStereoMatricesScope(StereoMatricesScope& scope)
{
    if (scope.pushed)
        scope.device->RestoreStereoMatrices();
    scope.pushed = false;
}

void UpdateCameraWorldClipPlanes(GfxDevice& device)
{
    Matrix4x4f viewProjection = device.QueryDeviceProjectionMatrix();
    // Projection times view takes world points to clip space, so the planes read from the product
    // are in world space.
    viewProjection.MultiplyInPlace(device.QueryViewMatrix());
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    BuiltinShaderParams& params = device.GetBuiltinParams();
    for (int i = 0; i < 6; ++i)
        params.vectors[kCameraWorldClipPlanesVector + i] = Vector4f(planes[i].normal, planes[i].distance);
    params.changed = 1;
}

void LoadUnitOrthoProjection(GfxDevice& device, float zNear, float zFar)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
    device.LoadProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadViewMatrix(identity);
}

void LoadOrthoForRect(const Rectf& rect, GfxDevice& device, bool setView)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    device.LoadProjectionMatrix(projection);
    if (setView)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.LoadViewMatrix(identity);
    }
}

void SetDisplayPixelSizeQuery(DisplayPixelSizeQuery query) { gDisplayPixelSizeQuery = query; }

void LoadPixelMatrixForDisplay(int displayIndex)
{
    int width = 0, height = 0;
    if (gDisplayPixelSizeQuery == nullptr || !gDisplayPixelSizeQuery(displayIndex, width, height))
    {
        ErrorString(FormatString("LoadPixelMatrixForDisplay: display %d has no known size.", displayIndex).c_str());
        return;
    }
    const Rectf rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    GfxDevice& device = GetGfxDeviceInstance();
    // Viewport and projection come from the same rectangle, so one unit is one pixel: on a 1920 x
    // 1080 display, x = 960 is the horizontal centre.
    device.SetViewportRect(RoundRectToPixels(rect));
    LoadOrthoForRect(rect, device, true);
}

// Edges are rounded, not sizes: x = 0.4 with width 10.3 gives a left edge of 0 and a right edge of
// 11.2 truncated to 11, so width 11. The subtraction stays in 64 bits because the span between two
// extreme int32 edges does not fit in 32.
RectInt RoundRectToPixels(const Rectf& rect)
{
    const int64_t left = FloorEdge(rect.x);
    const int64_t bottom = FloorEdge(rect.y);
    const int64_t right = TruncateFarEdge(rect.x + rect.width + 0.5f);
    const int64_t top = TruncateFarEdge(rect.y + rect.height + 0.5f);
    RectInt result;
    result.x = ClampToInt32(left);
    result.y = ClampToInt32(bottom);
    result.width = ClampToInt32(right - left);
    result.height = ClampToInt32(top - bottom);
    return result;
}

void SetViewportFromRect(const Rectf& rect) { GetGfxDeviceInstance().SetViewportRect(RoundRectToPixels(rect)); }

// A point is inside when -w <= x <= w, and likewise for y and z, so w + x >= 0 is the left plane
// and w - x >= 0 the right one. The normals therefore point into the volume.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6])
{
    const Vector4f r0 = MatrixRow(matrix, 0), r1 = MatrixRow(matrix, 1), r2 = MatrixRow(matrix, 2), r3 = MatrixRow(matrix, 3);
    planes[0] = PlaneFromRow(AddRows(r3, r0, 1.0f));
    planes[1] = PlaneFromRow(AddRows(r3, r0, -1.0f));
    planes[2] = PlaneFromRow(AddRows(r3, r1, 1.0f));
    planes[3] = PlaneFromRow(AddRows(r3, r1, -1.0f));
    planes[4] = PlaneFromRow(AddRows(r3, r2, 1.0f));
    planes[5] = PlaneFromRow(AddRows(r3, r2, -1.0f));
}

void ExtractProjectionPlanesRobust(const Matrix4x4f& matrix, Plane planes[6])
{
    ExtractProjectionPlanes(matrix, planes);
    const Vector4f far = AddRows(MatrixRow(matrix, 3), MatrixRow(matrix, 2), -1.0f);
    Vector3f normal(far.x, far.y, far.z);
    // Components this small count as zero; if all three do, there is no direction to normalise and
    // the fixed fallback normal is used.
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(normal[axis]) <= 1e-16f)
            normal[axis] = 0.0f;
    const float largest = std::max({std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)});
    if (largest == 0.0f)
    {
        planes[5] = Plane(Vector3f(0.0f, 1.0f, 0.0f), far.w);
        return;
    }
    // Scaling by the largest component first keeps the squares finite for huge and tiny matrices.
    const Vector3f scaled = normal / largest;
    const float inverseLength = 1.0f / (Magnitude(scaled) * largest);
    planes[5] = Plane(normal * inverseLength, far.w * inverseLength);
}

// The result must not share storage with the point, because x and y are written while the point is
// still being read.
bool ProjectWorldToScreen(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const Rectf& viewport,
                          Vector3f& out)
{
    const float w = DotRow(worldToClip.GetRow(3), point);
    if (std::fabs(w) <= 1e-7f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    // The range -1 to 1 is stretched over the viewport: 0 in a viewport 800 wide starting at 0
    // gives 400.
    out.x = viewport.x + (DotRow(worldToClip.GetRow(0), point) / w + 1.0f) * viewport.width * 0.5f;
    out.y = viewport.y + (DotRow(worldToClip.GetRow(1), point) / w + 1.0f) * viewport.height * 0.5f;
    // The camera looks down its negative z axis, hence the sign: points in front get a positive
    // depth.
    out.z = -Dot(point - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ());
    return true;
}

bool UnprojectScreenToWorld(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport,
                            Vector3f& out)
{
    out = Vector3f(0.0f, 0.0f, 0.0f);
    const float e = (screen.x - static_cast<float>(viewport.x)) * 2.0f / static_cast<float>(viewport.width) - 1.0f;
    const float f = (screen.y - static_cast<float>(viewport.y)) * 2.0f / static_cast<float>(viewport.height) - 1.0f;
    // The depth 0.95 cancels out: it just picks a point on the ray, whose distance d is exchanged
    // for screen.z below.
    const Vector4f q = clipToWorld.MultiplyVector4(Vector4f(e, f, 0.95f, 1.0f));
    if (std::fabs(q.w) <= 1e-7f)
        return false;
    const Vector3f u = Vector3f(q.x, q.y, q.z) / q.w;
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forwardAxis = cameraToWorld.GetAxisZ();
    const float d = -Dot(u - position, forwardAxis);
    if (std::fabs(d) < 0.000001f)
        return false;
    const Vector4f lastRow = clipToWorld.GetRow(3);
    // A last row of (0, 0, 0, 1) means no perspective divide, so rays run parallel and the point
    // slides along the view axis: with d = 5 and screen.z = 2 it moves back by 3. Otherwise the
    // ray starts at the camera, and scaling it by 2 / 5 gives the wanted depth.
    if (lastRow.x == 0.0f && lastRow.y == 0.0f && lastRow.z == 0.0f && lastRow.w == 1.0f)
        out = u - (-forwardAxis) * (d - screen.z);
    else
        out = position + (u - position) * (screen.z / d);
    return true;
}
