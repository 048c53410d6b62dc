/*
 * Computes the flags, poses and sizes that shapes get from collider settings. The functions are
 * independent and work on their arguments alone, except the box rule, which also keeps a deferred
 * warning in the physics settings in step with the caller's BoxSizeWarning. Sizes pass through a
 * positive floor, so zero or not-a-number products still give a usable dimension.
 */
#include "Runtime/Dynamics/ColliderShapeRules.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/QuaternionOperations.h"

namespace
{
constexpr uint8_t kSimulation = static_cast<uint8_t>(physkit::ShapeFlag::eSIMULATION_SHAPE);
constexpr uint8_t kQuery = static_cast<uint8_t>(physkit::ShapeFlag::eSCENE_QUERY_SHAPE);
constexpr uint8_t kTrigger = static_cast<uint8_t>(physkit::ShapeFlag::eTRIGGER_SHAPE);

// The floor first, so a product that is not a number gives the floor.
float AtLeast(float floor, float value)
{
    return std::max(floor, value);
}
}

uint8_t ApplyShapeFlagRule(uint8_t flags, bool trigger, bool dynamicNonKinematic, bool meshOrHeightField)
{
    // The three managed bits are cleared first, so a shape that changes between trigger and solid
    // keeps none of its old role. Other bits pass through unchanged.
    flags = static_cast<uint8_t>(flags & ~(kSimulation | kQuery | kTrigger));
    if (trigger)
        return static_cast<uint8_t>(flags | kQuery | kTrigger);
    if (!(dynamicNonKinematic && meshOrHeightField))
        flags |= kSimulation;
    return static_cast<uint8_t>(flags | kQuery);
}

bool IsMeshOrHeightField(physkit::GeometryType)
{
    return false;
}

physkit::Transform KitPoseFromMatrix(const Matrix4x4f& m)
{
    Quaternionf rotation;
    Matrix4x4fToQuaternion(m, rotation);
    const Vector3f position = m.GetPosition();
    // The pose holds position and rotation only, so scale has to reach a shape through its size.
    return physkit::Transform(physkit::Vec3(position.x, position.y, position.z), physkit::Quat(rotation.x, rotation.y, rotation.z, rotation.w));
}

AABB BoundsToAABB(const physkit::Bounds3& bounds)
{
    const Vector3f minimum(bounds.minimum.x, bounds.minimum.y, bounds.minimum.z);
    const Vector3f maximum(bounds.maximum.x, bounds.maximum.y, bounds.maximum.z);
    // Corners become centre and half extents: (0, 0, 0) and (2, 4, 6) give (1, 2, 3) for both.
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

float SphereRadiusUnderScale(float radius, const Vector3f& scale)
{
    const float largest = std::max(std::max(std::fabs(scale.x), std::fabs(scale.y)), std::fabs(scale.z));
    return AtLeast(kMinPrimitiveSize, std::fabs(radius * largest));
}

Vector3f BoxHalfExtentsUnderScale(const Vector3f& size, const Vector3f& scale, bool hasShape, int32_t boxInstanceID, BoxSizeWarning& warning)
{
    PhysicsManager* settings = GetPhysicsManagerPtr();
    // The old warning is withdrawn before the sizes are judged again, so a corrected box loses it
    // and a box that is still negative has one entry, not two.
    if (warning.queued && settings != nullptr)
        settings->RemoveDeferredMessage(kBoxNegativeSizeWarning, boxInstanceID);
    warning.queued = false;
    const Vector3f product(size.x * scale.x, size.y * scale.y, size.z * scale.z);
    // The product is tested, not its factors: size -1 under scale -1 gives 1 and no warning.
    if (hasShape && settings != nullptr && (product.x < 0.0f || product.y < 0.0f || product.z < 0.0f))
    {
        settings->AddDeferredMessage(kBoxNegativeSizeWarning, boxInstanceID, true);
        warning.queued = true;
    }
    return Vector3f(AtLeast(kMinBoxHalfExtent, std::fabs(product.x) * 0.5f), AtLeast(kMinBoxHalfExtent, std::fabs(product.y) * 0.5f),
        AtLeast(kMinBoxHalfExtent, std::fabs(product.z) * 0.5f));
}

CapsuleSize CapsuleSizeUnderScale(float radius, float height, int direction, const Vector3f& scale)
{
    const int d = std::clamp(direction, 0, 2);
    // The height follows the capsule's axis and the radius the larger of the other two. Radius
    // 0.5, height 2, direction 1 and scale (1, 2, 3) give length 4, r 1.5, cylinder 1 and
    // halfHeight 0.5.
    const float length = AtLeast(kMinPrimitiveSize, std::fabs(height * scale[d]));
    const float r = radius * std::max(std::fabs(scale[(d + 1) % 3]), std::fabs(scale[(d + 2) % 3]));
    float cylinder = length - 2.0f * r;
    // Written as a negated comparison so that a cylinder that is not a number also takes the
    // floor, as does a capsule shorter than its two caps.
    if (!(cylinder >= kMinPrimitiveSize))
        cylinder = kMinPrimitiveSize;
    return CapsuleSize{AtLeast(kMinPrimitiveSize, r), cylinder * 0.5f};
}
