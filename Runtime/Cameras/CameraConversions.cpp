// Conversions between world, screen and viewport coordinates, rays from the screen, frustum
// corners and the ray casts that pick objects under a screen point.
#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// A fixed depth at which a pixel is unprojected. The exact value matters little, because the
// callers move the point along the pixel's line to the distance they want.
constexpr float kUnprojectDepth = 0.95f;
constexpr float kClipEpsilon = 1e-7f;

struct PixelRect
{
    int x, y, width, height;
};

// Rounds both edges and subtracts, so rectangles that share an edge leave no gap and do not
// overlap. With x = 33.4 and width = 33.4 the edges 33.4 and 66.8 become 33 and 67, giving width
// 34, where rounding the width alone would give 33.
PixelRect RoundRectToPixels(const Rectf& r)
{
    const int x = int(std::floor(r.x + 0.5f));
    const int y = int(std::floor(r.y + 0.5f));
    return {x, y, int(std::floor(r.x + r.width + 0.5f)) - x, int(std::floor(r.y + r.height + 0.5f)) - y};
}

// The view axis (minus the view z axis) of a camera-to-world matrix, normalised.
Vector3f ForwardAxis(const Matrix4x4f& cameraToWorld)
{
    const Vector3f z = cameraToWorld.GetAxisZ();
    const float length = Magnitude(z);
    return length > 0.0f ? -z / length : Vector3f(0.0f, 0.0f, 1.0f);
}

// The point at normalised device (x, y, depth) in world space; false when w is degenerate.
bool UnprojectNDC(const Matrix4x4f& clipToWorld, float x, float y, float depth, Vector3f& out)
{
    const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(x, y, depth, 1.0f));
    if (std::fabs(p.w) <= kClipEpsilon)
        return false;
    out = Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
    return true;
}

// The world point under a pixel whose distance along the view axis is `distance`.
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const PixelRect& rect,
    bool orthographic, Vector3f& out)
{
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    // Maps pixels to -1..1: in a rectangle at x = 0 with width 800, pixel 600 gives 600 * 2 / 800
    // - 1 = 0.5. WorldToScreenPoint does the reverse.
    const float x = (p.x - float(rect.x)) * 2.0f / float(rect.width) - 1.0f;
    const float y = (p.y - float(rect.y)) * 2.0f / float(rect.height) - 1.0f;
    Vector3f inPlane;
    if (!UnprojectNDC(clipToWorld, x, y, kUnprojectDepth, inPlane))
        return false;
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = ForwardAxis(cameraToWorld);
    const Vector3f toPoint = inPlane - position;
    const float along = Dot(toPoint, forward);
    if (orthographic)
    {
        // View lines are parallel here, so the point slides along the view axis from its present
        // distance to p.z and keeps its place across the view.
        out = inPlane + forward * (p.z - along);
        return true;
    }
    if (std::fabs(along) <= kClipEpsilon)
        return false;
    // Perspective lines meet at the camera position, so the offset from it is scaled: a point 50
    // along the axis that is wanted at 10 takes 10 / 50 = 0.2 of its offset.
    out = position + toPoint * (p.z / along);
    return true;
}
}

// Uses the same matrix whichever eye is asked for. The returned z is the distance along the view
// axis, not a clip depth, and is negative behind the camera. ScreenToWorldPoint takes z in the
// same sense, so the two can be chained.
Vector3f Camera::WorldToScreenPoint(const Vector3f& p, int, bool* ok) const
{
    const PixelRect rect = RoundRectToPixels(GetScreenViewportRect(true));
    const Vector4f clip = GetWorldToClipMatrix().MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    // The flag lets a caller tell a failed projection from a real result, since failure returns a
    // plain zero vector.
    if (ok != nullptr)
        *ok = std::fabs(clip.w) > kClipEpsilon;
    if (std::fabs(clip.w) <= kClipEpsilon)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const float x = float(rect.x) + (clip.x / clip.w + 1.0f) * float(rect.width) / 2.0f;
    const float y = float(rect.y) + (clip.y / clip.w + 1.0f) * float(rect.height) / 2.0f;
    const float z = Dot(p - cameraToWorld.GetPosition(), ForwardAxis(cameraToWorld));
    return Vector3f(x, y, z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p, int eye) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(p, eye));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& v) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& p, int) const
{
    const PixelRect rect = RoundRectToPixels(GetScreenViewportRect(true));
    Matrix4x4f clipToWorld;
    Vector3f result;
    // Two failures share the error and the zero result: a matrix that cannot be inverted, and a
    // refusal by CameraUnProject, for example for an empty rectangle.
    if (!GetWorldToClipMatrix().InvertFull(clipToWorld)
        || !CameraUnProject(p, GetCameraToWorldMatrix(), clipToWorld, rect, m_Orthographic, result))
    {
        ErrorString(FormatString("Screen position out of view frustum (screen pos %f, %f, %f) (Camera rect %d %d %d %d)", p.x, p.y, p.z,
            rect.x, rect.y, rect.width, rect.height)
                        .c_str());
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    return result;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v, int eye) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(v), eye);
}

Ray Camera::ScreenPointToRay(const Vector2f& p, int) const
{
    const PixelRect rect = RoundRectToPixels(GetScreenViewportRect(true));
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Matrix4x4f clipToWorld;
    const bool inverted = GetWorldToClipMatrix().InvertFull(clipToWorld);
    const float nearPlane = GetNear();
    Vector3f onNear;
    Vector3f onFar;
    bool ok = inverted && CameraUnProject(Vector3f(p.x, p.y, nearPlane), cameraToWorld, clipToWorld, rect, m_Orthographic, onNear);
    // Orthographic rays share the view axis as their direction; only the origin moves with the
    // pixel.
    if (ok && m_Orthographic)
        return Ray(onNear, ForwardAxis(cameraToWorld));
    // A second point further along the pixel's line gives the direction. With a near plane of 0.3
    // the two points lie at distances 0.3 and 1000.3.
    ok = ok && CameraUnProject(Vector3f(p.x, p.y, nearPlane + 1000.0f), cameraToWorld, clipToWorld, rect, false, onFar);
    if (ok)
    {
        const Vector3f direction = onFar - onNear;
        const float length = Magnitude(direction);
        if (length > 0.0f)
            return Ray(onNear, direction / length);
    }
    // A rectangle with no positive value, such as an empty one at the origin, gets the fallback
    // ray without an error message.
    if (rect.x > 0 || rect.y > 0 || rect.width > 0 || rect.height > 0)
        ErrorString(FormatString("Screen position out of view frustum (screen pos %f, %f) (Camera rect %d %d %d %d)", p.x, p.y, rect.x, rect.y,
            rect.width, rect.height)
                        .c_str());
    return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
}

Ray Camera::ViewportPointToRay(const Vector2f& v, int eye) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(v.x, v.y, 0.0f));
    return ScreenPointToRay(Vector2f(screen.x, screen.y), eye);
}

// Only x and y come from the inverse projection. z is handed back as given, also on failure, when
// x and y are zero.
Vector3f Camera::ViewportToCameraPoint(const Vector3f& v) const
{
    Matrix4x4f inverseProjection;
    if (!GetProjectionMatrix().InvertFull(inverseProjection))
        return Vector3f(0.0f, 0.0f, v.z);
    const float nearPlane = GetNear();
    const float farPlane = GetFar();
    const Vector4f p = inverseProjection.MultiplyVector4(
        Vector4f(2.0f * v.x - 1.0f, 2.0f * v.y - 1.0f, 2.0f * ((v.z - nearPlane) / farPlane) - 1.0f, 1.0f));
    if (std::fabs(p.w) <= kClipEpsilon)
        return Vector3f(0.0f, 0.0f, v.z);
    return Vector3f(p.x / p.w, p.y / p.w, v.z);
}

void Camera::CalculateFrustumCorners(const Rectf& viewport, float distance, Vector3f corners[4]) const
{
    Matrix4x4f inverseProjection;
    const bool inverted = GetProjectionMatrix().InvertFull(inverseProjection);
    // The corners run (min x, min y), (min x, max y), (max x, max y), (max x, min y), and the
    // results keep that order.
    const float points[4][2] = {{viewport.x, viewport.y}, {viewport.x, viewport.y + viewport.height},
        {viewport.x + viewport.width, viewport.y + viewport.height}, {viewport.x + viewport.width, viewport.y}};
    for (int i = 0; i < 4; ++i)
    {
        Vector3f corner(0.0f, 0.0f, 0.0f);
        if (inverted)
        {
            const Vector4f p = inverseProjection.MultiplyVector4(Vector4f(points[i][0] * 2.0f - 1.0f, points[i][1] * 2.0f - 1.0f, kUnprojectDepth, 1.0f));
            // z is negated so that points in front of the camera get a positive depth. The scaling
            // below then brings that depth to distance: a corner at depth 10 with distance 5 is
            // halved.
            if (std::fabs(p.w) > kClipEpsilon)
                corner = Vector3f(p.x / p.w, p.y / p.w, -p.z / p.w);
        }
        // A degenerate corner stays at zero rather than dividing by its zero depth.
        corners[i] = corner.z != 0.0f ? corner * (distance / corner.z) : corner;
    }
}

namespace
{
GameObject* CameraRaycast(GameObject* (*raycast)(const Ray&, float, uint32_t), const Ray& ray, float distance, uint32_t mask)
{
    // A missing ray cast hook counts as a miss, as does a distance too short to hit anything.
    if (distance < 1.1920929e-7f || raycast == nullptr)
        return nullptr;
    const float length = Magnitude(ray.m_Direction);
    if (length <= 1e-5f)
        return nullptr;
    // The direction is normalised so that distance is a length along the ray, not a multiple of
    // the direction given.
    return raycast(Ray(ray.m_Origin, ray.m_Direction / length), distance, mask);
}

// Layer 2 never answers a camera's ray.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;
}

GameObject* Camera::RaycastTry(const Ray& ray, float distance, uint32_t layerMask) const
{
    // A layer must pass every mask. With layerMask all ones, culling mask 5 and event mask 7, 5 &
    // 7 & ~4 leaves 1, so only layer 0 can answer.
    return CameraRaycast(GetCameraServices().raycast3D, ray, distance, layerMask & GetCullingMask() & GetEventMask() & ~kIgnoreRaycastLayerBit);
}

GameObject* Camera::RaycastTry2D(const Ray& ray, float distance, uint32_t layerMask) const
{
    return CameraRaycast(GetCameraServices().raycast2D, ray, distance, layerMask & GetCullingMask() & GetEventMask() & ~kIgnoreRaycastLayerBit);
}
