#pragma once
// Screen-point tests against a rect transform's rectangle, and snapping of points and rectangles to the
// whole pixels of a pixel-perfect canvas. Missing objects are valid inputs: see each function.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;

class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// Whether the screen point lies in the rect's rectangle: through the camera's ray when there is a camera,
// else in the screen plane, where a point on an edge counts as inside. False without a rect.
bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rect, Camera* camera);
// The point snapped to the pixels of the canvas; unchanged when snapping does not apply.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas);
// The rect's rectangle with its edges snapped; the zero rectangle without a rect.
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);

// Distance from p to the quadrilateral c0..c3 in the plane: 0 inside (even-odd rule), else to the nearest edge.
float DistanceToPolygon(const Vector2f corners[4], const Vector2f& p);
float PointSegmentDistance(const Vector3f& p, const Vector3f& a, const Vector3f& b);
}
