// What moves a body: forces and torques with their modes, explosions, its pose and kinematic targets, the
// sync of the actor from the body's transform, and an Animator's root motion.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Runtime/Animation/RootMotionData.h"
#include "Runtime/Dynamics/ActorShapeList.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr const char* kRotationNotUnit = "Rotation quaternions must be unit length.";
// 1e-5 squared in single precision.
constexpr float kPoseToleranceSquared = 9.9999994e-11f;

// Takes the raw integer, so a value outside the enum lands in the default instead of reaching the
// actor. AddRelativeTorque uses this mapping directly; the force methods go through
// ConvertForceMode.
physkit::ForceMode KitForceMode(int32_t mode)
{
    switch (mode)
    {
        case Rigidbody::kImpulse: return physkit::ForceMode::eIMPULSE;
        case Rigidbody::kVelocityChange: return physkit::ForceMode::eVELOCITY_CHANGE;
        case Rigidbody::kAcceleration: return physkit::ForceMode::eACCELERATION;
        default: return physkit::ForceMode::eFORCE;
    }
}

// The actor receives only forces and impulses from AddForce: a velocity change is an impulse and an
// acceleration a force, each scaled by the mass.
physkit::ForceMode ConvertForceMode(Vector3f& force, int32_t mode, float mass)
{
    // The vector is scaled in place together with the returned mode, so the two belong together
    // and callers hand in their own copy.
    const physkit::ForceMode kitMode = KitForceMode(mode);
    if (kitMode == physkit::ForceMode::eVELOCITY_CHANGE)
    {
        // With mass 2, a velocity change of (0, 3, 0) becomes an impulse of (0, 6, 0), which a
        // body of mass 2 turns back into a change of 3.
        force = force * mass;
        return physkit::ForceMode::eIMPULSE;
    }
    if (kitMode == physkit::ForceMode::eACCELERATION)
    {
        force = force * mass;
        return physkit::ForceMode::eFORCE;
    }
    return kitMode;
}

// -0 counts as 0.
bool IsZero(const Vector3f& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Compares the four components, not the angle: a unit q and -q are the same rotation yet come out
// 4 apart, so the caller has to test both signs.
float SquaredDistance(const Quaternionf& a, const Quaternionf& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z) + (a.w - b.w) * (a.w - b.w);
}

float SquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// The message carries the record's address as an integer. The receiver is cast unchecked, which
// holds because InitializeClass registers this handler for the Rigidbody type. The record is
// changed in place, so the sender can see in didApply that the motion was taken.
void OnAnimatorMoveBuiltin(Object* receiver, int, MessageData& data)
{
    if (auto* record = reinterpret_cast<RootMotionData*>(data.data))
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*record);
}
}

void Rigidbody::InitializeClass()
{
    GetMessageHandlers().RegisterMessageHandler(GetClassTypeStatic(), kOnAnimatorMoveBuiltin, &OnAnimatorMoveBuiltin, nullptr);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    // These checks come before the wait, so a body outside a scene or a zero force returns without
    // waiting for the physics jobs.
    if (m_Actor == nullptr || GetScene() == nullptr || !m_InScene || IsZero(force))
        return;
    WaitForPendingPhysicsJobs();
    if (m_IsKinematic)
        return;
    Vector3f converted = force;
    const physkit::ForceMode kitMode = ConvertForceMode(converted, mode, m_Mass);
    m_Actor->addForce(ToKit(converted), kitMode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int32_t mode)
{
    if (m_Actor == nullptr || GetScene() == nullptr || !m_InScene || IsZero(force))
        return;
    WaitForPendingPhysicsJobs();
    // The torque depends on where the centre of mass is, so moved transforms must reach the actor
    // first; AddForce needs no such step. A force of (0, 0, 10) applied 2 units along x from the
    // centre of mass also gives a torque of (0, -20, 0).
    SyncTransformsIfAutoSync();
    if (m_IsKinematic)
        return;
    Vector3f converted = force;
    const physkit::ForceMode kitMode = ConvertForceMode(converted, mode, m_Mass);
    physkit::RigidBodyExt::addForceAtPos(*m_Actor, ToKit(converted), ToKit(position), kitMode, true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int32_t mode)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr || GetScene() == nullptr || !m_InScene)
        return;
    SyncTransformsIfAutoSync();
    // This first query uses the true centre and alone supplies the distance for the falloff; the
    // point may be replaced below.
    float squaredDistance = 0.0f;
    Vector3f point = ClosestPointOnBounds(position, squaredDistance);
    // The explosion acts from below its centre; the falloff keeps the distance to the centre itself.
    const Vector3f below = position - Vector3f(0.0f, upwardsModifier, 0.0f);
    // With a modifier of 2 and a centre at height 0, the push starts from height -2 and so leans
    // upwards. At 0 both centres coincide and the first point is kept.
    if (upwardsModifier != 0.0f)
    {
        float unused = 0.0f;
        point = ClosestPointOnBounds(below, unused);
    }
    // With radius 10 and a nearest point 4 away, the falloff is 1 - 0.4 = 0.6, so a force of 100
    // acts as 60. The cap at 1 keeps it from turning negative beyond the radius, which would pull
    // the body in. A tiny radius is handled first, so nothing is divided by it.
    const float falloff = radius <= 1e-5f ? 1.0f : 1.0f - std::min(std::sqrt(squaredDistance) / radius, 1.0f);
    Vector3f direction = point - below;
    float length = std::sqrt(SquaredLength(direction));
    if (length > 1e-5f)
        direction = direction / length;
    else
    {
        // From inside the bounds: away from the centre of mass, or straight up from it.
        direction = GetWorldCenterOfMass() - below;
        length = std::sqrt(SquaredLength(direction));
        direction = length > 1e-5f ? direction / length : Vector3f(0.0f, 1.0f, 0.0f);
    }
    // Mode conversion and the kinematic check are left to AddForceAtPosition. At or beyond the
    // radius the product is a zero vector, perhaps with -0 components, and that method returns
    // early on it.
    AddForceAtPosition(direction * (falloff * force), point, mode);
}

Vector3f Rigidbody::ClosestPointOnBounds(const Vector3f& point, float& squaredDistance) const
{
    squaredDistance = 0.0f;
    if (m_Actor == nullptr)
        return point;
    const ActorShapeList shapes(*m_Actor);
    if (shapes.size() == 0)
    {
        const Vector3f centre = GetWorldCenterOfMass();
        squaredDistance = SquaredLength(centre - point);
        return centre;
    }
    const physkit::Transform pose = m_Actor->getGlobalPose();
    Vector3f closest = point;
    // Starts at infinity so that the first finite distance measured replaces it.
    squaredDistance = std::numeric_limits<float>::infinity();
    for (physkit::Shape* shape : shapes)
    {
        physkit::SphereGeometry sphere;
        if (!shape->getSphereGeometry(sphere))
            continue;
        // The local pose is relative to the actor, so the actor's pose stands on the left. The box
        // is aligned to the world axes, so the point found can lie off the shape's real surface.
        const physkit::Bounds3 box = physkit::GeometryQuery::getWorldBounds(sphere, pose * shape->getLocalPose(), 1.0f);
        // Clamping each axis gives the nearest point of the box: for a box from (0, 0, 0) to (2,
        // 2, 2), the point (5, 1, -1) becomes (2, 1, 0), at squared distance 9 + 0 + 1 = 10. A
        // point inside stays as it is, at distance 0.
        const Vector3f clamped(std::clamp(point.x, box.minimum.x, box.maximum.x), std::clamp(point.y, box.minimum.y, box.maximum.y),
            std::clamp(point.z, box.minimum.z, box.maximum.z));
        const float distance = SquaredLength(clamped - point);
        // The first shape wins a tie.
        if (distance < squaredDistance)
        {
            squaredDistance = distance;
            closest = clamped;
        }
    }
    return closest;
}

void Rigidbody::ApplyRotation(const Quaternionf& rotation)
{
    // Checked before the actor, so a bad rotation is reported even when there is no actor to turn.
    if (!IsValidRotation(rotation))
    {
        ErrorStringObject(kRotationNotUnit, GetInstanceID());
        return;
    }
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        // The target keeps its position and takes the new rotation. The flag is cleared afterwards
        // because this target did not come from the transform.
        SetKinematicTargetRotation(rotation);
        m_KinematicTargetFromTransform = false;
        return;
    }
    // Only the rotation is replaced, so the body turns about the actor's origin, not its centre of
    // mass. Unlike SetRotation, this leaves the interpolation history alone.
    m_Actor->setGlobalPose(physkit::Transform(m_Actor->getGlobalPose().p, ToKit(rotation)), true);
}

void Rigidbody::ApplyRootMotion(RootMotionData& record)
{
    // didApply makes a record work once: a second delivery does nothing. Without an actor it stays
    // unset, so the motion still counts as not applied.
    if (m_Actor == nullptr || record.didApply)
        return;
    if (m_IsKinematic)
    {
        SyncTransformsIfAutoSync();
        // Must teleport: SetRotation reads the actor's pose again and writes it back whole, so a
        // position that had not yet reached the actor would be undone by the next call.
        SetPosition(ToVector(m_Actor->getGlobalPose().p) + record.deltaPosition, true, false);
        SetRotation(record.targetRotation, true, false);
    }
    else
    {
        const Quaternionf q = GetRotation();
        const physkit::Quat kitRotation = ToKit(q);
        // Turns the frame's displacement into a velocity: 0.1 units in a 0.02 second frame is 0.1
        // * 50 = 5 units per second.
        const float inverseDeltaTime = ReadLoadedTimeManager(&TimeManager::GetInvDeltaTime);
        // In the body's frame: the animation sets the horizontal motion, the gravity weight blends the vertical one
        // between the simulated and the animated.
        const physkit::Vec3 velocity = kitRotation.rotateInv(m_Actor->getLinearVelocity());
        const physkit::Vec3 animated = kitRotation.rotateInv(ToKit(record.deltaPosition * inverseDeltaTime));
        const float weight = record.gravityWeight;
        // Weight 1 keeps the simulated vertical speed, weight 0 takes the animated one. With
        // weight 0.25, a simulated -4 and an animated 2 give -1 + 1.5 = 0.5.
        const physkit::Vec3 local(animated.x, weight * velocity.y + (1.0f - weight) * animated.y, animated.z);
        if (!m_Actor->hasActorFlag(physkit::ActorFlag::eDISABLE_GRAVITY))
            if (const PhysicsManager* settings = GetPhysicsManagerPtr())
                // A force, not scaled by the mass: what of gravity the animation takes over.
                AddForce(settings->GetGravity() * -(1.0f - weight), kForce);
        // Rotated back with the same rotation that brought both velocities into the body's frame,
        // read before ApplyRotation turns the actor.
        SetVelocity(ToVector(kitRotation.rotate(local)));
        ApplyRotation(record.targetRotation);
    }
    record.didApply = true;
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int32_t mode)
{
    if (m_Actor == nullptr || GetScene() == nullptr || !m_InScene || IsZero(torque))
        return;
    WaitForPendingPhysicsJobs();
    // The torque is given in the body's frame and turned by the actor's rotation, so that must be
    // current. For a body turned 90 degrees about z, a torque of (1, 0, 0) acts as (0, 1, 0) in
    // the world.
    SyncTransformsIfAutoSync();
    if (m_IsKinematic)
        return;
    // The mode is passed on as it is and the torque is not scaled.
    m_Actor->addTorque(m_Actor->getGlobalPose().q.rotate(ToKit(torque)), KitForceMode(mode), true);
}

// Reports the actor's pose as it stands, without the transform sync that GetRotation does first.
// Without an actor both outputs are still written, as identity and origin.
void Rigidbody::GetPose(Quaternionf& rotation, Vector3f& position) const
{
    if (m_Actor == nullptr)
    {
        rotation = Quaternionf::identity();
        position = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const physkit::Transform pose = m_Actor->getGlobalPose();
    rotation = ToQuaternion(pose.q);
    position = ToVector(pose.p);
}

Quaternionf Rigidbody::GetRotation() const
{
    SyncTransformsIfAutoSync();
    return m_Actor != nullptr ? ToQuaternion(m_Actor->getGlobalPose().q) : Quaternionf::identity();
}

// After a position or rotation change: a kinematic body remembers where its target came from, a moving one drops its
// interpolation history, and a teleport moves the actor at once.
void Rigidbody::FinishPoseChange(const physkit::Transform& pose, bool teleport, bool fromTransform)
{
    if (m_IsKinematic)
        m_KinematicTargetFromTransform = fromTransform;
    else
        MarkInterpolationReset();
    // Relies on the callers having returned already when there is no actor.
    if (teleport)
        m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetPosition(const Vector3f& position, bool teleport, bool fromTransform)
{
    if (m_Actor == nullptr)
        return;
    // The actor's pose is set as a whole, so the current one is read to keep the rotation.
    physkit::Transform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    WaitForPendingPhysicsJobs();
    // Done for a teleport too: otherwise a target set earlier would still name the old place.
    if (m_IsKinematic)
        SetKinematicTargetPosition(position);
    FinishPoseChange(pose, teleport, fromTransform);
}

void Rigidbody::SetRotation(const Quaternionf& rotation, bool teleport, bool fromTransform)
{
    if (!IsValidRotation(rotation))
    {
        ErrorStringObject(kRotationNotUnit, GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    physkit::Transform pose = m_Actor->getGlobalPose();
    // Passed on as given, not normalised.
    pose.q = ToKit(rotation);
    WaitForPendingPhysicsJobs();
    if (m_IsKinematic)
        SetKinematicTargetRotation(rotation);
    FinishPoseChange(pose, teleport, fromTransform);
}

void Rigidbody::SetKinematicTargetPosition(const Vector3f& position)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr || !m_InScene || m_Actor->getScene() == nullptr)
        return;
    physkit::Transform start;
    // A pending target is extended rather than replaced, so a position and a rotation set one
    // after the other, in either order, both survive. Without one, the actor's synced pose
    // supplies the rotation.
    if (!m_Actor->getKinematicTarget(start))
    {
        SyncTransformsIfAutoSync();
        start = m_Actor->getGlobalPose();
    }
    start.p = ToKit(position);
    m_Actor->setKinematicTarget(start);
}

void Rigidbody::SetKinematicTargetRotation(const Quaternionf& rotation)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr || !m_InScene || m_Actor->getScene() == nullptr)
        return;
    physkit::Transform start;
    // The counterpart of the position setter: a pending target at (1, 0, 0) keeps that position
    // and takes only the new rotation.
    if (!m_Actor->getKinematicTarget(start))
    {
        SyncTransformsIfAutoSync();
        start = m_Actor->getGlobalPose();
    }
    start.q = ToKit(rotation);
    m_Actor->setKinematicTarget(start);
}

void Rigidbody::SyncFromTransform(bool teleport)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransformPtr<Transform>();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    if (m_IsKinematic)
    {
        physkit::Transform current;
        if (!m_Actor->getKinematicTarget(current))
            current = m_Actor->getGlobalPose();
        // Compared with the pending target if there is one, since that is where the body is
        // heading. A transform that already agrees sets no new target.
        if (!PoseMatchesTransform(transform, ToQuaternion(current.q), ToVector(current.p)))
            SetKinematicTarget(position, rotation);
        m_KinematicTargetFromTransform = true;
    }
    else
        MarkInterpolationReset();
    const physkit::Transform pose = m_Actor->getGlobalPose();
    // Compared separately with the actor's own pose, because a kinematic body's target can match
    // the transform while the actor has not moved there yet.
    if (teleport && !PoseMatchesTransform(transform, ToQuaternion(pose.q), ToVector(pose.p)))
        m_Actor->setGlobalPose(physkit::Transform(ToKit(position), ToKit(rotation)), true);
}

bool Rigidbody::IsValidRotation(const Quaternionf& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    // Lengths between about 0.99 and 1.01 pass, which leaves room for rounding: (0, 0, 0, 1.005)
    // is accepted, (0, 0, 0, 1.02) and the zero quaternion are not.
    return std::fabs(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) - 1.0f) < 0.01f;
}

bool Rigidbody::PoseMatchesTransform(Transform& transform, const Quaternionf& rotation, const Vector3f& position)
{
    Vector3f worldPosition;
    Quaternionf worldRotation;
    transform.GetPositionAndRotation(worldPosition, worldRotation);
    const Vector3f d = worldPosition - position;
    // Both sides are squared, which saves the root: an offset of 2e-5 along one axis gives 4e-10
    // and fails.
    if (d.x * d.x + d.y * d.y + d.z * d.z > kPoseToleranceSquared)
        return false;
    const Quaternionf negated(-rotation.x, -rotation.y, -rotation.z, -rotation.w);
    return SquaredDistance(worldRotation, rotation) <= kPoseToleranceSquared || SquaredDistance(worldRotation, negated) <= kPoseToleranceSquared;
}
