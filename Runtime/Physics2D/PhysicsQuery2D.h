#pragma once
// The ray and point questions a 2D physics scene answers for scripts, the cameras' mouse-event ray
// and the start-in-collider rule. Every query syncs pending transform edits first and answers
// nothing for a missing or empty scene. Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Collider2D;
struct PhysicsScene2D;
namespace orvan::physics2d
{
class Body;
}

// The script-side query filter, passed by value; the managed value has the same layout.
struct ContactFilter2D
{
    static constexpr float kMaxNormalAngle = 359.9999f;

    bool useTriggers = false;
    bool useLayerMask = false;
    bool useDepth = false;
    bool useOutsideDepth = false;
    bool useNormalAngle = false;
    bool useOutsideNormalAngle = false;
    int32_t layerMask = 0;
    float minDepth = 0.0f;
    float maxDepth = 0.0f;
    float minNormalAngle = 0.0f;
    float maxNormalAngle = 0.0f;

    // Infinite depths to the float limits, angles into 0 .. 359.9999, reversed ranges swapped.
    void Normalize();
};
static_assert(sizeof(ContactFilter2D) == 28);

// One hit, the same 36 bytes in native and managed memory; collider 0 means no hit.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    int32_t collider;
};
static_assert(sizeof(RaycastHit2D) == 36);

namespace PhysicsQuery2D
{
// Stands for an infinite query distance.
inline constexpr float kInfiniteDistance = 100000.0f;

// Every accepted collider the 2D ray crosses, nearest first, at most limit of them into hits.
int32_t Raycast(PhysicsScene2D* scene, const Vector2f& origin, const Vector2f& direction, float distance,
    const ContactFilter2D& filter, const Collider2D* ignoredCollider, bool startInColliders, RaycastHit2D* hits,
    int32_t limit);

// The colliders a 3D ray reaches at their own depth inside their shape, in the order it reaches them.
int32_t GetRayIntersectionAll(PhysicsScene2D* scene, const Vector3f& origin, const Vector3f& direction, float distance,
    int32_t layerMask, const Collider2D* ignoredCollider, dynamic_array<RaycastHit2D>& hits);

// The first limit hits of GetRayIntersectionAll, into hits.
int32_t GetRayIntersection(PhysicsScene2D* scene, const Vector3f& origin, const Vector3f& direction, float distance,
    int32_t layerMask, RaycastHit2D* hits, int32_t limit);

// The accepted colliders containing the point, by their transform's depth, ascending.
int32_t OverlapPointAll(PhysicsScene2D* scene, const Vector2f& point, const ContactFilter2D& filter,
    const Collider2D* ignoredCollider, dynamic_array<Collider2D*>& colliders);
}
