#pragma once
// Small operations on the device's transform state that every render path uses: scoped save and
// restore of the matrices, orthographic loads for full-screen and pixel-space drawing, whole-pixel
// viewports, the camera clip-plane shader values, frustum planes of a matrix, and projecting
// points between world and screen for a camera.
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;

struct DeviceMatricesState
{
    GfxDevice* device = nullptr;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

struct ViewProjectionState
{
    GfxDevice* device = nullptr;
    Matrix4x4f view;
    Matrix4x4f projection;
};

struct StereoMatricesScope
{
    GfxDevice* device = nullptr;
    bool pushed = false;
};

void SaveDeviceMatrices(DeviceMatricesState& state, GfxDevice& device);
void RestoreDeviceMatrices(DeviceMatricesState& state);
void SaveViewProjection(ViewProjectionState& state, GfxDevice& device);
void RestoreViewProjection(ViewProjectionState& state);
void BeginStereoMatricesScope(StereoMatricesScope& scope, GfxDevice& device);
void EndStereoMatricesScope(StereoMatricesScope& scope);

// The six planes of the device's projection times its view, into the built-in vectors
// "orvan_CameraWorldClipPlanes0" to "5".
void UpdateCameraWorldClipPlanes(GfxDevice& device);

void LoadUnitOrthoProjection(GfxDevice& device, float zNear, float zFar);
void LoadOrthoForRect(const Rectf& rect, GfxDevice& device, bool setView);

// Where display sizes come from (the screen manager's for the main display, the display records
// for the others); false for a display it does not know.
using DisplayPixelSizeQuery = bool (*)(int displayIndex, int& width, int& height);
void SetDisplayPixelSizeQuery(DisplayPixelSizeQuery query);
// Viewport and orthographic projection covering the whole display, on the current device.
void LoadPixelMatrixForDisplay(int displayIndex);

// Left and bottom round to nearest; right and top edges are truncated, a negative edge to 0.
RectInt RoundRectToPixels(const Rectf& rect);
void SetViewportFromRect(const Rectf& rect);

// Left, right, bottom, top, near, far from a matrix acting on column vectors; normals unit length.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);
// The same with the far plane normalised without overflow or a zero divide.
void ExtractProjectionPlanesRobust(const Matrix4x4f& matrix, Plane planes[6]);

// Screen position with z the distance in front of the camera; false and zero on the camera plane.
bool ProjectWorldToScreen(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const Rectf& viewport,
                          Vector3f& out);
// The world point at the screen point's depth; false and zero when the ray cannot be built.
bool UnprojectScreenToWorld(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport,
                            Vector3f& out);
