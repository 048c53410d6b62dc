#pragma once
// What a physics scene's colliders meet: the raycast test, the single raycast, the all-hits raycast,
// the sphere overlap, and the ray against one collider. An unknown scene handle answers false or
// nothing; a hit record is only written when true is returned.
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Collider;
class GameObject;

// The ray's direction is used as given (a unit vector); a distance of +infinity is the largest float.
bool RaycastTest(int32_t sceneHandle, const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
    int32_t triggerInteraction);
bool Raycast(int32_t sceneHandle, const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
    int32_t triggerInteraction, RaycastHit& hit);
// Appends every hit, in the order the scene reports them (not by distance).
void RaycastAll(int32_t sceneHandle, const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
    int32_t triggerInteraction, dynamic_array<RaycastHit>& hits);
// The colliders the sphere meets, those containing the centre included.
void OverlapSphere(int32_t sceneHandle, const Vector3f& centre, float radius, int32_t layerMask, int32_t triggerInteraction,
    dynamic_array<Collider*>& colliders);
// Handed each collider a box overlap meets.
class OverlapColliderCollector
{
public:
    virtual void Collect(Collider* collider, const physkit::OverlapHit& hit) = 0;
    virtual ~OverlapColliderCollector() = default;
};

// The box (half extents, turned by the rotation, at the centre) hands the collector every collider it meets,
// whatever the layer mask, trigger setting or body says (those only ever filter before the hit); keeps none, so
// it answers false.
bool OverlapBoxWithCollector(int32_t sceneHandle, const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
    int32_t layerMask, int32_t triggerInteraction, OverlapColliderCollector& collector);
// The ray against this collider alone; no layer mask or trigger setting applies.
bool RaycastCollider(Collider& collider, const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit);
// The hit collider's body's GameObject when it has a body, else its own; null when the collider is gone.
GameObject* GetHitGameObject(const RaycastHit& hit);
