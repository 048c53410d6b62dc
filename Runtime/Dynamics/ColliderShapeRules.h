#pragma once
// The rules that turn collider settings into kit shapes: the shape flags of triggers and solids,
// the primitive sizes under a transform's scale (sphere, box with its negative-size warning, capsule),
// and the conversions between the engine's matrices and boxes and the kit's poses and bounds.
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// A trigger queries and triggers and never simulates; a solid queries and simulates, except a mesh or
// height field on a dynamic body that is not kinematic, which only queries.
uint8_t ApplyShapeFlagRule(uint8_t flags, bool trigger, bool dynamicNonKinematic, bool meshOrHeightField);
// Whether the kit geometry is a triangle mesh or a height field (the kit has neither yet).
bool IsMeshOrHeightField(physkit::GeometryType type);

// The rotation of the upper 3x3 and the translation of the last column.
physkit::Transform KitPoseFromMatrix(const Matrix4x4f& m);
AABB BoundsToAABB(const physkit::Bounds3& bounds);

inline constexpr float kMinPrimitiveSize = 1e-5f;
inline constexpr float kMinBoxHalfExtent = 1.1920929e-7f;

// |radius| x the largest |scale| component, at least kMinPrimitiveSize (also when the product is not a number).
float SphereRadiusUnderScale(float radius, const Vector3f& scale);

// The deferred warning a box keeps while its size or scale is negative.
struct BoxSizeWarning
{
    bool queued = false;
};
inline constexpr const char* kBoxNegativeSizeWarning =
    "BoxColliders does not support negative scale or size.\n"
    "The effective box size has been forced positive and is likely to give unexpected collision geometry.\n"
    "If you absolutely need to use negative scaling you can use the convex MeshCollider.";
// Per axis |size x scale| / 2, at least kMinBoxHalfExtent. The box's warning leaves the physics
// settings' deferred list first, and is queued again when the box has a shape and a product is negative.
Vector3f BoxHalfExtentsUnderScale(const Vector3f& size, const Vector3f& scale, bool hasShape, int32_t boxInstanceID, BoxSizeWarning& warning);

struct CapsuleSize
{
    float radius;
    float halfHeight;
};
// direction 0 x, 1 y, 2 z. The radius factor is kept signed (a negative radius gives the floor).
CapsuleSize CapsuleSizeUnderScale(float radius, float height, int direction, const Vector3f& scale);
