/*
 * Turns a collider's local settings and its Transform into a world-space description of kind,
 * position, rotation, size and mesh. The four functions are independent of each other, and each
 * fills those five fields, so a description can be reused from one shape to the next. Box and
 * capsule sizes go through the shape rules and their lower bounds, while the sphere and mesh sizes
 * are taken from the lossy scale here.
 */
#include "Runtime/Dynamics/ColliderShapeDescriptions.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Transform/Transform.h"

namespace
{
float LargestAbs(const Vector3f& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
}

void DescribeSphereShape(Transform& transform, const Vector3f& center, float radius, ColliderShapeDescription& description)
{
    description.kind = kColliderShapeSphere;
    description.position = transform.TransformPoint(center);
    description.rotation = transform.GetRotation();
    // Radius -0.5 under scale (1, -3, 2) gives 2 x 0.5 x 3 = 3: signs drop out and the largest
    // axis wins, so the sphere stays round under uneven scale.
    const float d = 2.0f * std::fabs(radius) * LargestAbs(transform.GetLossyScale());
    description.size = Vector3f(d, d, d);
    description.mesh = nullptr;
}

void DescribeBoxShape(Transform& transform, const Vector3f& center, const Vector3f& size, bool hasShape, int32_t boxInstanceID,
    BoxSizeWarning& warning, ColliderShapeDescription& description)
{
    description.kind = kColliderShapeBox;
    description.position = transform.TransformPoint(center);
    description.rotation = transform.GetRotation();
    // The rule returns half extents, hence the doubling. The call also withdraws or queues the
    // negative-size warning, so describing a box changes the warning state.
    description.size = BoxHalfExtentsUnderScale(size, transform.GetLossyScale(), hasShape, boxInstanceID, warning) * 2.0f;
    description.mesh = nullptr;
}

void DescribeCapsuleShape(Transform& transform, const Vector3f& center, float radius, float height, int direction,
    ColliderShapeDescription& description)
{
    const CapsuleSize capsule = CapsuleSizeUnderScale(radius, height, direction, transform.GetLossyScale());
    description.kind = kColliderShapeCapsule;
    description.position = transform.TransformPoint(center);
    // A quarter turn about z takes y to x; about x, y to z.
    const float half = std::sqrt(0.5f);
    Quaternionf turn(0.0f, 0.0f, 0.0f, 1.0f);
    if (direction == 0)
        turn = Quaternionf(0.0f, 0.0f, -half, half);
    else if (direction == 2)
        turn = Quaternionf(half, 0.0f, 0.0f, half);
    // The turn stands on the right, so it acts in the collider's own space before the world
    // rotation.
    description.rotation = transform.GetRotation() * turn;
    const float r = capsule.radius;
    // halfHeight covers the cylinder alone, so both caps are added. Radius 0.5 and height 2 at
    // unit scale give halfHeight 0.5 and size (1, 2, 1).
    description.size = Vector3f(2.0f * r, 2.0f * capsule.halfHeight + 2.0f * r, 2.0f * r);
    description.mesh = nullptr;
}

void DescribeMeshShape(Transform& transform, Mesh& mesh, ColliderShapeDescription& description)
{
    description.kind = kColliderShapeMesh;
    description.position = transform.GetPosition();
    description.rotation = transform.GetRotation();
    // The diagonal of the world scale matrix: the world rotation and scale with the rotation taken out.
    description.size = transform.GetLossyScale();
    // Only the pointer is kept, so the mesh must outlive the description.
    description.mesh = &mesh;
}
