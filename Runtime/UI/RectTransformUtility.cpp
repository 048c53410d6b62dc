/*
 * Tests screen points against a rectangle and moves points or rectangles in a transform's local
 * space onto the pixel grid of a canvas. The hit test goes through a camera ray when there is a
 * camera, otherwise through a flat polygon distance. Both pixel-adjust functions first ask whether
 * snapping applies, then build a snapper holding the matrices, scale and origin, and return their
 * input geometry unchanged if either step declines. That order matters, because the first step
 * rules out the null pointers and the zero scale that the second and the rounding rely on.
 */
#include "Runtime/UI/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
// Below this the homogeneous divide is treated as a point at infinity.
constexpr float kMinHomogeneousW = 0.0000001f;
constexpr int32_t kWorldSpaceRenderMode = 2;

// Matrix elements are stored by column, with the translation in 12 to 14. On a false return out is
// the zero vector, so it is written either way.
bool ProjectPoint(const Matrix4x4f& m, const Vector3f& p, Vector3f& out)
{
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (std::fabs(w) <= kMinHomogeneousW)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    out = Vector3f(x / w, y / w, z / w);
    return true;
}

struct PixelSnapper
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    float scale = 1.0f;
    float originX = 0.0f;
    float originY = 0.0f;

    Vector2f Snap(const Vector2f& point) const
    {
        Vector3f q;
        ProjectPoint(toCanvas, Vector3f(point.x, point.y, 0.0f), q);
        // Rounds to the nearest 1/scale step counted from the origin, halves going up. With scale
        // 2, origin 10 and q.x 13.3, floor(6.6 + 0.5) is 7, giving 10 + 3.5 = 13.5.
        q.x = originX + std::floor(scale * (q.x - originX) + 0.5f) / scale;
        q.y = originY + std::floor(scale * (q.y - originY) + 0.5f) / scale;
        Vector3f back;
        if (!ProjectPoint(fromCanvas, q, back))
            return Vector2f(0.0f, 0.0f);
        return Vector2f(back.x, back.y);
    }
};

bool SnappingApplies(Transform* transform, Canvas* canvas)
{
    if (transform == nullptr || canvas == nullptr)
        return false;
    if (canvas->GetEffectiveRenderMode() == kWorldSpaceRenderMode)
        return false;
    // Snap divides by this same root scale factor.
    if (canvas->GetRootCanvas()->GetScaleFactor() == 0.0f)
        return false;
    return canvas->GetPixelPerfect();
}

// The outermost canvas of the unbroken run of pixel-perfect canvases from this one up.
bool MakeSnapper(Transform& transform, Canvas& canvas, PixelSnapper& snapper)
{
    Canvas* reference = &canvas;
    for (Canvas* parent = canvas.GetParentCanvas(); parent != nullptr && parent->GetPixelPerfect(); parent = parent->GetParentCanvas())
        reference = parent;
    RectTransform* referenceRect = reference->GetCanvasRectTransform();
    if (referenceRect == nullptr)
        return false;
    snapper.scale = canvas.GetRootCanvas()->GetScaleFactor();
    const Rectf origin = referenceRect->GetRect();
    snapper.originX = origin.x;
    snapper.originY = origin.y;
    snapper.toCanvas = referenceRect->GetWorldToLocalMatrix();
    // Combined, the matrix takes a point from the transform's local space to the reference
    // canvas's local space, where the rounding is done.
    snapper.toCanvas.MultiplyInPlace(transform.GetLocalToWorldMatrix());
    snapper.toCanvas.InvertFull(snapper.fromCanvas);
    return true;
}
}

float PointSegmentDistance(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    const float lengthSquared = SqrMagnitude(d);
    if (lengthSquared == 0.0f)
        return Magnitude(p - a);
    // t is the position of p's projection along the segment. For a (0,0,0), b (4,0,0) and p
    // (7,4,0), t is 28/16 = 1.75, past the end, so the result is the distance to b, 5.
    const float t = Dot(d, p - a) / lengthSquared;
    if (t < 0.0f)
        return Magnitude(p - a);
    if (t > 1.0f)
        return Magnitude(p - b);
    return Magnitude(p - (a + d * t));
}

float DistanceToPolygon(const Vector2f c[4], const Vector2f& p)
{
    bool inside = false;
    const int edges[4][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
    for (const auto& edge : edges)
    {
        const Vector2f& ci = c[edge[0]];
        const Vector2f& cj = c[edge[1]];
        // An edge counts when its ends lie on different sides of p's horizontal line and it
        // crosses to the right of p; an odd count means inside. The first test also keeps the
        // divisor from being zero, as horizontal edges fail it.
        if ((p.y < ci.y) != (p.y < cj.y) && p.x < ci.x + (p.y - ci.y) * (cj.x - ci.x) / (cj.y - ci.y))
            inside = !inside;
    }
    if (inside)
        return 0.0f;
    const Vector3f q(p.x, p.y, 0.0f);
    float best = INFINITY;
    for (int i = 0; i < 4; ++i)
    {
        const Vector2f& a = c[i];
        const Vector2f& b = c[(i + 1) % 4];
        best = std::min(best, PointSegmentDistance(q, Vector3f(a.x, a.y, 0.0f), Vector3f(b.x, b.y, 0.0f)));
    }
    return best;
}

bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rect, Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf r = rect->GetRect();
    // Corners run around the perimeter, as the two triangles sharing diagonal 0-2 and the polygon
    // edges both need.
    const Vector3f world[4] = {
        rect->TransformPoint(Vector3f(r.x, r.y, 0.0f)),
        rect->TransformPoint(Vector3f(r.x, r.y + r.height, 0.0f)),
        rect->TransformPoint(Vector3f(r.x + r.width, r.y + r.height, 0.0f)),
        rect->TransformPoint(Vector3f(r.x + r.width, r.y, 0.0f)),
    };
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        return IntersectRayTriangle(ray, world[0], world[1], world[2]) || IntersectRayTriangle(ray, world[0], world[2], world[3]);
    }
    // Without a camera, world x and y are compared directly with the screen point. Distance zero
    // also accepts a point on the border.
    const Vector2f flat[4] = {{world[0].x, world[0].y}, {world[1].x, world[1].y}, {world[2].x, world[2].y}, {world[3].x, world[3].y}};
    return DistanceToPolygon(flat, screenPoint) == 0.0f;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas)
{
    PixelSnapper snapper;
    if (!SnappingApplies(transform, canvas) || !MakeSnapper(*transform, *canvas, snapper))
        return point;
    return snapper.Snap(point);
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf{0.0f, 0.0f, 0.0f, 0.0f};
    const Rectf r = rect->GetRect();
    PixelSnapper snapper;
    if (!SnappingApplies(rect, canvas) || !MakeSnapper(*rect, *canvas, snapper))
        return r;
    // Each edge is snapped by its midpoint, and the size comes from the snapped edges. With no
    // rotation, scale 1 and origin 0, x 0.4 and width 10.3 give edges 0 and 11, so width 11.
    const Vector2f left = snapper.Snap(Vector2f(r.x, r.y + r.height * 0.5f));
    const Vector2f bottom = snapper.Snap(Vector2f(r.x + r.width * 0.5f, r.y));
    const Vector2f right = snapper.Snap(Vector2f(r.x + r.width, r.y + r.height * 0.5f));
    const Vector2f top = snapper.Snap(Vector2f(r.x + r.width * 0.5f, r.y + r.height));
    return Rectf{left.x, bottom.y, right.x - left.x, top.y - bottom.y};
}
}
