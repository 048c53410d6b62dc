#pragma once
// World-space descriptions of collider shapes for the module interface: the sphere of the sphere collider, and the
// box, capsule and mesh rules for shapes of those kinds, each from the collider's Transform.
#include "Runtime/Dynamics/ColliderShapeRules.h"
#include "Runtime/Dynamics/IPhysics.h"

class Transform;

// Size (d, d, d), d = 2 |radius| x the largest absolute lossy-scale component (no lower bound).
void DescribeSphereShape(Transform& transform, const Vector3f& center, float radius, ColliderShapeDescription& description);
// Size 2 x the box rule's half extents (with its negative-size warning).
void DescribeBoxShape(Transform& transform, const Vector3f& center, const Vector3f& size, bool hasShape, int32_t boxInstanceID,
    BoxSizeWarning& warning, ColliderShapeDescription& description);
// Direction 0 x, 1 y, 2 z: the rotation turns y onto that axis; size (2r, cylinder + 2r, 2r).
void DescribeCapsuleShape(Transform& transform, const Vector3f& center, float radius, float height, int direction,
    ColliderShapeDescription& description);
// At the Transform's origin, sized by the diagonal of its world scale matrix.
void DescribeMeshShape(Transform& transform, Mesh& mesh, ColliderShapeDescription& description);
