#pragma once
// Joints of the physics kit: the distance joint, which keeps two anchor points (one frame on each
// actor, or in the world for a null actor) within a range of distances, hard or through a spring.
//
//     physkit::DistanceJoint* joint = physkit::DistanceJointCreate(*physics, body, physkit::Transform(physkit::Identity),
//         nullptr, physkit::Transform(physkit::Vec3(0, 5, 0), physkit::Quat()));   // hangs the body from (0, 5, 0)
//     joint->setStiffness(10.0f);
//     joint->setDistanceJointFlags(joint->getDistanceJointFlags() | 0xE);           // max, min and spring on
//     joint->setBreakForce(50.0f, 3.4028235e38f);
//     joint->setConstraintFlag(physkit::ConstraintFlag::eREPORTING, true);          // breaks reach onConstraintBreak
//     ...
//     joint->release();
//
// A joint acts in the step of the scene its actors are in, while every actor it names is in that one
// scene and at least one of them is dynamic; otherwise it waits. Its bodies form one island with it
// (they sleep and wake together). Two actors a joint ties do not collide with each other unless the
// joint's eCOLLISION_ENABLED flag is set. A joint whose constraint force of a step exceeds its break
// force (or whose torque exceeds its break torque) gets eBROKEN, stops acting and, with eREPORTING, is
// reported to the scene's event callback at the next fetchResults (the info's external reference is
// the joint). Releasing an actor detaches it from its joints: that side then holds to the world point
// where its frame was. All calls are for the main thread, between steps.
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
enum class ConstraintFlag : uint16_t
{
    eBROKEN = 1 << 0,
    eCOLLISION_ENABLED = 1 << 3,
    eREPORTING = 1 << 4,
    // Stored; the kit's solver has no preprocessing to turn off.
    eDISABLE_PREPROCESSING = 1 << 8,
};

// What the solver sees of a joint.
class Constraint
{
public:
    // The force and torque the joint put on actor 0 in its last step (in the world frame); zero before
    // any step. A distance joint pulls or pushes along the line between its anchors only, so its torque
    // about them is zero. A broken joint keeps the values of the step it broke in.
    void getForce(Vec3& linear, Vec3& angular) const;
    uint16_t getFlags() const;
    // Stored; finite and not negative.
    void setMinResponseThreshold(float threshold);
    float getMinResponseThreshold() const { return m_MinResponseThreshold; }
    // The joint; typeID receives its kind.
    void* getExternalReference(uint32_t& typeID) const;

private:
    friend class Joint;
    friend struct detail::JointStep;
    explicit Constraint(Joint& joint) : m_Joint(joint) {}
    Joint& m_Joint;
    Vec3 m_Force;
    Vec3 m_Torque;
    float m_MinResponseThreshold = 0.0f;
};

enum class JointConcreteType : uint32_t
{
    eDISTANCE = 1,
};

class Joint
{
public:
    // Leaves the physics object's list and frees the joint.
    void release();
    Physics& getPhysics() const { return m_Physics; }
    JointConcreteType getConcreteType() const { return m_Type; }

    // Null means the world; two nulls or the same actor twice are refused.
    void setActors(RigidActor* actor0, RigidActor* actor1);
    void getActors(RigidActor*& actor0, RigidActor*& actor1) const;
    // The joint's frame on actor 0 or 1, in that actor's frame (in the world for a null actor). Finite;
    // the rotation is normalised.
    void setLocalPose(uint32_t actor, const Transform& pose);
    Transform getLocalPose(uint32_t actor) const;
    // Not negative (and not NaN); +infinity never breaks.
    void setBreakForce(float force, float torque);
    void getBreakForce(float& force, float& torque) const;
    // eBROKEN is the kit's to set: a request to change it is refused.
    void setConstraintFlag(ConstraintFlag flag, bool value);
    uint16_t getConstraintFlags() const { return m_Flags; }
    // Each scales the inverse mass or inertia that actor 0 or 1 shows to this joint; finite, not negative.
    void setInvMassScale0(float scale);
    float getInvMassScale0() const { return m_InvMassScale[0]; }
    void setInvMassScale1(float scale);
    float getInvMassScale1() const { return m_InvMassScale[1]; }
    void setInvInertiaScale0(float scale);
    float getInvInertiaScale0() const { return m_InvInertiaScale[0]; }
    void setInvInertiaScale1(float scale);
    float getInvInertiaScale1() const { return m_InvInertiaScale[1]; }
    Constraint* getConstraint() { return &m_Constraint; }
    const Constraint* getConstraint() const { return &m_Constraint; }
    // The next joint made with the same physics object, in creation order.
    Joint* getNext() const { return m_Next; }

    void* userData = nullptr;

protected:
    Joint(Physics& physics, JointConcreteType type, RigidActor* actor0, const Transform& frame0, RigidActor* actor1, const Transform& frame1);
    ~Joint() = default;
    void reportError(ErrorCode code, const char* text) const;
    // Appends a new joint to its physics object's list.
    void link();
    // The joint's actors moved or the joint changed: their sleeping bodies wake for the next step.
    void wakeActors() const;
    bool isBroken() const { return (m_Flags & static_cast<uint16_t>(ConstraintFlag::eBROKEN)) != 0; }

    friend class Physics;
    friend class Constraint;
    friend struct detail::JointStep;
    Physics& m_Physics;
    JointConcreteType m_Type;
    RigidActor* m_Actors[2];
    Transform m_LocalPoses[2];
    float m_BreakForce = 3.4028235e38f;
    float m_BreakTorque = 3.4028235e38f;
    uint16_t m_Flags = 0;
    float m_InvMassScale[2] = {1.0f, 1.0f};
    float m_InvInertiaScale[2] = {1.0f, 1.0f};
    Constraint m_Constraint{*this};
    Joint* m_Previous = nullptr;
    Joint* m_Next = nullptr;
};

enum class DistanceJointFlag : uint16_t
{
    eMAX_DISTANCE_ENABLED = 1 << 1,
    eMIN_DISTANCE_ENABLED = 1 << 2,
    eSPRING_ENABLED = 1 << 3,
};

// Keeps the distance between its two anchor points within [minimum, maximum] for the limits whose flags
// are on. A limit acts once the distance leaves the range by more than the tolerance, and then holds the
// distance at the limit. With the spring flag the limits are soft: the force along the line is stiffness x
// the excess over the limit plus damping x the speed along the line (solved implicitly, so stiff springs stay
// stable). A minimum above the maximum (both on) counts as a maximum equal to the minimum, reported once.
// A new joint: minimum 0, maximum 0, tolerance 0.025, stiffness 0, damping 0, only the maximum on.
class DistanceJoint final : public Joint
{
public:
    // The distance between the anchor points now.
    float getDistance() const;
    // Each distance, the tolerance, the stiffness and the damping: finite and not negative.
    void setMinDistance(float distance);
    float getMinDistance() const { return m_MinDistance; }
    void setMaxDistance(float distance);
    float getMaxDistance() const { return m_MaxDistance; }
    void setTolerance(float tolerance);
    float getTolerance() const { return m_Tolerance; }
    void setStiffness(float stiffness);
    float getStiffness() const { return m_Stiffness; }
    void setDamping(float damping);
    float getDamping() const { return m_Damping; }
    // DistanceJointFlag bits; others are dropped.
    void setDistanceJointFlags(uint16_t flags);
    void setDistanceJointFlag(DistanceJointFlag flag, bool value);
    uint16_t getDistanceJointFlags() const { return m_DistanceFlags; }

private:
    friend DistanceJoint* DistanceJointCreate(Physics&, RigidActor*, const Transform&, RigidActor*, const Transform&);
    friend struct detail::JointStep;
    DistanceJoint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1, const Transform& frame1)
        : Joint(physics, JointConcreteType::eDISTANCE, actor0, frame0, actor1, frame1)
    {
    }
    bool setNonNegative(float& field, float value, const char* text);

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Tolerance = 0.025f;
    float m_Stiffness = 0.0f;
    float m_Damping = 0.0f;
    uint16_t m_DistanceFlags = static_cast<uint16_t>(DistanceJointFlag::eMAX_DISTANCE_ENABLED);
    bool m_ReportedInvertedRange = false;
};

// Null, reported, for two null actors, the same actor twice, frames that are not finite, or without memory.
DistanceJoint* DistanceJointCreate(Physics& physics, RigidActor* actor0, const Transform& localFrame0, RigidActor* actor1,
    const Transform& localFrame1);
}
