// Joint objects: creation into the physics object's list, their settings, and what a released actor
// leaves behind. The step's part is in KitJointStep.cpp.
#include <cmath>
#include <new>

#include "Kits/PhysicsKit/KitBodyKinds.h"
#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitJoints.h"

namespace physkit
{
namespace
{
// A NaN fails the first comparison and an infinity fails isfinite, so a setter that checks with
// this stores neither.
bool NonNegativeFinite(float value)
{
    return value >= 0.0f && std::isfinite(value);
}
}

void Constraint::getForce(Vec3& linear, Vec3& angular) const
{
    linear = m_Force;
    angular = m_Torque;
}

uint16_t Constraint::getFlags() const
{
    return m_Joint.getConstraintFlags();
}

// A refused threshold is reported through the joint and the earlier value stays in force.
void Constraint::setMinResponseThreshold(float threshold)
{
    if (!NonNegativeFinite(threshold))
    {
        m_Joint.reportError(ErrorCode::eINVALID_PARAMETER, "setMinResponseThreshold: the threshold must be non-negative and finite");
        return;
    }
    m_MinResponseThreshold = threshold;
}

// The untyped pointer holds a Joint*, so a caller casts it back to Joint* first and uses typeID to
// decide which concrete joint to go down to.
void* Constraint::getExternalReference(uint32_t& typeID) const
{
    typeID = static_cast<uint32_t>(m_Joint.getConcreteType());
    return &m_Joint;
}

// Both rotations are normalized, so later pose products need no rescaling. Construction neither
// lists the joint nor wakes its bodies; link() does both and has to follow.
Joint::Joint(Physics& physics, JointConcreteType type, RigidActor* actor0, const Transform& frame0, RigidActor* actor1, const Transform& frame1)
    : m_Physics(physics)
    , m_Type(type)
    , m_Actors{actor0, actor1}
    , m_LocalPoses{Transform(frame0.p, math::Normalized(frame0.q)), Transform(frame1.p, math::Normalized(frame1.q))}
{
}

void Joint::reportError(ErrorCode code, const char* text) const
{
    // The file and line expand here, so errors sent through this helper carry this position; the
    // text is what tells the failing call apart.
    m_Physics.getFoundation().error(code, __FILE__, __LINE__, text);
}

// Appends at the tail, keeping the list in creation order. The conditional picks the pointer to
// write: the old tail's m_Next, or the list head when the list was empty. Calling it twice for one
// joint would corrupt the links and the count.
void Joint::link()
{
    m_Previous = m_Physics.m_LastJoint;
    (m_Physics.m_LastJoint != nullptr ? m_Physics.m_LastJoint->m_Next : m_Physics.m_FirstJoint) = this;
    m_Physics.m_LastJoint = this;
    ++m_Physics.m_JointCount;
    wakeActors();
}

void Joint::release()
{
    // Bodies that came to rest under the joint's hold must move again once it is gone, and the
    // actors can only be reached while the joint exists.
    wakeActors();
    // Taken as a local because m_Physics is a member of the joint, yet the allocator is needed
    // after the destructor has run.
    Physics& physics = m_Physics;
    (m_Previous != nullptr ? m_Previous->m_Next : physics.m_FirstJoint) = m_Next;
    (m_Next != nullptr ? m_Next->m_Previous : physics.m_LastJoint) = m_Previous;
    --physics.m_JointCount;
    // The memory came from the foundation with placement new, so the destructor is called by hand
    // on the concrete type before the block goes back.
    if (m_Type == JointConcreteType::eDISTANCE)
        static_cast<DistanceJoint*>(this)->~DistanceJoint();
    physics.getFoundation().deallocate(this);
}

void Joint::wakeActors() const
{
    for (RigidActor* actor : m_Actors)
    {
        // Passed over are sides without a dynamic body, bodies outside a scene, kinematic bodies
        // and bodies already awake.
        RigidDynamic* body = detail::AsDynamic(actor);
        if (body != nullptr && body->getScene() != nullptr && !body->hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC) && body->isSleeping())
            body->wakeUp();
    }
}

void Joint::setActors(RigidActor* actor0, RigidActor* actor1)
{
    if ((actor0 == nullptr && actor1 == nullptr) || actor0 == actor1)
    {
        reportError(ErrorCode::eINVALID_PARAMETER, "setActors: a joint needs two different actors, or one and the world");
        return;
    }
    // The old pair is woken before the change, the new pair after it. Going from A and B to A and
    // C, B is freed and C is newly held, and both have to react. The local poses are kept and now
    // apply to the new actors.
    wakeActors();
    m_Actors[0] = actor0;
    m_Actors[1] = actor1;
    wakeActors();
}

void Joint::getActors(RigidActor*& actor0, RigidActor*& actor1) const
{
    actor0 = m_Actors[0];
    actor1 = m_Actors[1];
}

void Joint::setLocalPose(uint32_t actor, const Transform& pose)
{
    if (actor > 1 || !math::FinitePose(pose))
    {
        reportError(ErrorCode::eINVALID_PARAMETER, "setLocalPose: the actor index must be 0 or 1 and the pose finite");
        return;
    }
    m_LocalPoses[actor] = Transform(pose.p, math::Normalized(pose.q));
    wakeActors();
}

// An index above 1 reads side 1 without an error, unlike setLocalPose, which refuses it.
Transform Joint::getLocalPose(uint32_t actor) const
{
    return m_LocalPoses[actor > 1 ? 1 : actor];
}

void Joint::setBreakForce(float force, float torque)
{
    // Written as negated comparisons so that NaN is refused too. Infinity passes, and both limits
    // are checked before either is stored.
    if (!(force >= 0.0f) || !(torque >= 0.0f))
    {
        reportError(ErrorCode::eINVALID_PARAMETER, "setBreakForce: the limits must not be negative");
        return;
    }
    m_BreakForce = force;
    m_BreakTorque = torque;
}

void Joint::getBreakForce(float& force, float& torque) const
{
    force = m_BreakForce;
    torque = m_BreakTorque;
}

void Joint::setConstraintFlag(ConstraintFlag flag, bool value)
{
    const uint16_t bit = static_cast<uint16_t>(flag);
    if (flag == ConstraintFlag::eBROKEN)
    {
        reportError(ErrorCode::eINVALID_OPERATION, "setConstraintFlag: only the kit breaks a joint");
        return;
    }
    // The bitwise operators promote to int, hence the casts back. With flags 5 and bit 4, clearing
    // leaves 1 and setting leaves 5.
    m_Flags = value ? static_cast<uint16_t>(m_Flags | bit) : static_cast<uint16_t>(m_Flags & ~bit);
    // Sleeping bodies would not notice that contacts between them are now allowed or blocked.
    if (flag == ConstraintFlag::eCOLLISION_ENABLED)
        wakeActors();
}

// Generates the four scale setters with one check; #NAME puts the setter's own name at the head of
// the message. A refused scale leaves the field as it was.
#define PHYSKIT_JOINT_SCALE_SETTER(NAME, FIELD)                                                           \
    void Joint::NAME(float scale)                                                                         \
    {                                                                                                     \
        if (!NonNegativeFinite(scale))                                                                    \
        {                                                                                                 \
            reportError(ErrorCode::eINVALID_PARAMETER, #NAME ": the scale must be non-negative and finite"); \
            return;                                                                                       \
        }                                                                                                 \
        FIELD = scale;                                                                                    \
    }
PHYSKIT_JOINT_SCALE_SETTER(setInvMassScale0, m_InvMassScale[0])
PHYSKIT_JOINT_SCALE_SETTER(setInvMassScale1, m_InvMassScale[1])
PHYSKIT_JOINT_SCALE_SETTER(setInvInertiaScale0, m_InvInertiaScale[0])
PHYSKIT_JOINT_SCALE_SETTER(setInvInertiaScale1, m_InvInertiaScale[1])
#undef PHYSKIT_JOINT_SCALE_SETTER

float DistanceJoint::getDistance() const
{
    Vec3 anchors[2];
    // A side without an actor is tied to the world, so its local pose is already a world pose.
    // Anchors at (3, 4, 0) and the origin give a distance of 5.
    for (int k = 0; k < 2; ++k)
        anchors[k] = m_Actors[k] != nullptr ? (m_Actors[k]->getGlobalPose() * m_LocalPoses[k]).p : m_LocalPoses[k].p;
    const Vec3 d = math::Sub(anchors[0], anchors[1]);
    return std::sqrt(math::Dot(d, d));
}

// Returns whether the value was stored, so callers can tie follow-up work to success. A refused
// value changes nothing and wakes nobody.
bool DistanceJoint::setNonNegative(float& field, float value, const char* text)
{
    if (!NonNegativeFinite(value))
    {
        reportError(ErrorCode::eINVALID_PARAMETER, text);
        return false;
    }
    field = value;
    wakeActors();
    return true;
}

// A minimum above the maximum is accepted here, since moving a range from 1..2 to 3..4 may pass
// through 3..2. Clearing the mark lets an inverted range be reported again after either limit
// changes.
void DistanceJoint::setMinDistance(float distance)
{
    if (setNonNegative(m_MinDistance, distance, "setMinDistance: the distance must be non-negative and finite"))
        m_ReportedInvertedRange = false;
}

void DistanceJoint::setMaxDistance(float distance)
{
    if (setNonNegative(m_MaxDistance, distance, "setMaxDistance: the distance must be non-negative and finite"))
        m_ReportedInvertedRange = false;
}

void DistanceJoint::setTolerance(float tolerance)
{
    setNonNegative(m_Tolerance, tolerance, "setTolerance: the tolerance must be non-negative and finite");
}

void DistanceJoint::setStiffness(float stiffness)
{
    setNonNegative(m_Stiffness, stiffness, "setStiffness: the stiffness must be non-negative and finite");
}

void DistanceJoint::setDamping(float damping)
{
    setNonNegative(m_Damping, damping, "setDamping: the damping must be non-negative and finite");
}

void DistanceJoint::setDistanceJointFlags(uint16_t flags)
{
    // Bits outside the three known flags are dropped silently; the rest replace the whole set.
    constexpr uint16_t kKnown = static_cast<uint16_t>(DistanceJointFlag::eMAX_DISTANCE_ENABLED) |
        static_cast<uint16_t>(DistanceJointFlag::eMIN_DISTANCE_ENABLED) | static_cast<uint16_t>(DistanceJointFlag::eSPRING_ENABLED);
    m_DistanceFlags = static_cast<uint16_t>(flags & kKnown);
    wakeActors();
}

void DistanceJoint::setDistanceJointFlag(DistanceJointFlag flag, bool value)
{
    const uint16_t bit = static_cast<uint16_t>(flag);
    // Goes through the full setter so that the mask and the waking apply here too.
    setDistanceJointFlags(value ? static_cast<uint16_t>(m_DistanceFlags | bit) : static_cast<uint16_t>(m_DistanceFlags & ~bit));
}

DistanceJoint* DistanceJointCreate(Physics& physics, RigidActor* actor0, const Transform& localFrame0, RigidActor* actor1, const Transform& localFrame1)
{
    const Foundation& foundation = physics.getFoundation();
    // All arguments are checked before memory is taken, so these refusals have nothing to undo.
    if ((actor0 == nullptr && actor1 == nullptr) || actor0 == actor1)
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "DistanceJointCreate: a joint needs two different actors, or one and the world");
        return nullptr;
    }
    if (!math::FinitePose(localFrame0) || !math::FinitePose(localFrame1))
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "DistanceJointCreate: the frames must be finite");
        return nullptr;
    }
    void* block = foundation.allocate(sizeof(DistanceJoint), "DistanceJoint", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* joint = new (block) DistanceJoint(physics, actor0, localFrame0, actor1, localFrame1);
    // Only after construction, because linking publishes the joint in the physics object's list
    // and reads its actors. From then on it lives until release().
    joint->link();
    return joint;
}

void Physics::detachJoints(const RigidActor& actor)
{
    for (Joint* joint = m_FirstJoint; joint != nullptr; joint = joint->m_Next)
        for (int k = 0; k < 2; ++k)
            if (joint->m_Actors[k] == &actor)
            {
                // The anchor is frozen where it stands in the world, which must happen while the
                // actor still has its pose. An unrotated actor at (5, 0, 0) with a local anchor at
                // (1, 0, 0) leaves the anchor at (6, 0, 0).
                joint->m_LocalPoses[k] = actor.getGlobalPose() * joint->m_LocalPoses[k];
                // Cleared before waking, so only the remaining partner is woken. If that one is
                // detached later, the joint stays listed with both sides null.
                joint->m_Actors[k] = nullptr;
                joint->wakeActors();
            }
}
}
