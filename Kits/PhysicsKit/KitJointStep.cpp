// Distance joints in the step. Each acting joint gives one row along the line between its anchors: a
// hard limit pushes the distance back with a share of the excess per step; a spring is solved as an
// implicit (soft) constraint, so its force is stiffness x excess + damping x speed without the blow-up
// of an explicit spring at large stiffness.
#include "Kits/PhysicsKit/KitJointStep.h"

#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/KitBodyKinds.h"
#include "Kits/PhysicsKit/KitMath.h"

namespace physkit
{
using namespace math;

namespace detail
{
namespace
{
// The share of a hard limit's excess the pose gives back per step.
constexpr float kLimitShare = 0.8f;
constexpr float kDegenerateLength = 1e-6f;

// The joint acts in this scene: every actor it names is in it, and one of them is a body that moves.
bool ActsIn(const Scene& scene, RigidActor* const actors[2])
{
    bool moving = false;
    for (int k = 0; k < 2; ++k)
    {
        if (actors[k] == nullptr)
            continue;
        if (actors[k]->getScene() != &scene)
            return false;
        moving |= AsDynamic(actors[k]) != nullptr && !IsKinematic(actors[k]);
    }
    return moving;
}
}

Vec3 JointStep::sideVelocity(const JointRow& row, int k)
{
    if (RigidDynamic* body = row.bodies[k])
        return Add(body->m_LinearVelocity, Cross(body->m_AngularVelocity, row.offsets[k]));
    if (RigidDynamic* body = row.driven[k])
        return Add(body->m_DrivenLinear, Cross(body->m_DrivenAngular, row.offsets[k]));
    return Vec3();
}

void JointStep::prepareSpring(JointRow& row, const DistanceJoint& joint, float length, bool maxOn, bool minOn, float maxDistance, float k, float dt)
{
    // The spring acts once the distance is out of range by more than the tolerance, on the excess over the limit.
    float excess = 0.0f;
    if (maxOn && length > maxDistance + joint.m_Tolerance)
    {
        row.sign = -1;
        excess = length - maxDistance;
    }
    else if (minOn && length < joint.m_MinDistance - joint.m_Tolerance)
    {
        row.sign = 1;
        excess = length - joint.m_MinDistance;
    }
    const float softness = dt * (joint.m_Damping + dt * joint.m_Stiffness);
    if (row.sign == 0 || !(softness > 0.0f))
    {
        row.sign = 0;
        return;
    }
    row.gamma = 1.0f / softness;
    row.bias = excess * dt * joint.m_Stiffness * row.gamma;
    row.mass = 1.0f / (k + row.gamma);
}

void JointStep::prepareLimit(JointRow& row, const DistanceJoint& joint, float length, bool maxOn, bool minOn, float maxDistance, float k, float dt)
{
    // Speculative: a limit acts once the distance is out of range by more than the tolerance, or would be by the
    // end of the step, and then lets the distance close only up to it. What is already beyond is pushed back
    // through the pose alone, so no velocity is left over once the distance is back in range.
    const float speed = Dot(Sub(sideVelocity(row, 0), sideVelocity(row, 1)), row.normal);
    const float outerRoom = maxDistance + joint.m_Tolerance - length;
    const float innerRoom = length - (joint.m_MinDistance - joint.m_Tolerance);
    if (maxOn && (outerRoom < 0.0f || speed * dt > outerRoom))
    {
        row.sign = -1;
        row.bias = -std::max(outerRoom, 0.0f) / dt;
        if (outerRoom < 0.0f)
            row.pushTarget = -kLimitShare * (length - maxDistance) / dt;
    }
    else if (minOn && (innerRoom < 0.0f || -speed * dt > innerRoom))
    {
        row.sign = 1;
        row.bias = std::max(innerRoom, 0.0f) / dt;
        if (innerRoom < 0.0f)
            row.pushTarget = kLimitShare * (joint.m_MinDistance - length) / dt;
    }
    row.mass = 1.0f / k;
}

void JointStep::gather(Scene& scene, float dt, KitVector<JointRow>& rows)
{
    ScenePairs& cache = *scene.m_Pairs;
    for (Joint* base = scene.m_Physics.getFirstJoint(); base != nullptr; base = base->getNext())
    {
        if (base->isBroken() || base->getConcreteType() != JointConcreteType::eDISTANCE)
            continue;
        auto& joint = static_cast<DistanceJoint&>(*base);
        if (!ActsIn(scene, joint.m_Actors))
            continue;
        // A sleeping body tied to an awake one wakes with it.
        RigidDynamic* bodies[2] = {Solvable(joint.m_Actors[0]), Solvable(joint.m_Actors[1])};
        for (int k = 0; k < 2; ++k)
        {
            RigidDynamic* resting = AsDynamic(joint.m_Actors[k]);
            if (bodies[k] == nullptr && bodies[1 - k] != nullptr && resting != nullptr && !IsKinematic(resting) && resting->isSleeping())
            {
                resting->wakeUp();
                bodies[k] = resting;
            }
        }
        if (bodies[0] == nullptr && bodies[1] == nullptr)
            continue;

        JointRow row;
        row.joint = &joint;
        Vec3 anchors[2];
        for (int k = 0; k < 2; ++k)
        {
            RigidActor* actor = joint.m_Actors[k];
            anchors[k] = actor != nullptr ? (actor->getGlobalPose() * joint.m_LocalPoses[k]).p : joint.m_LocalPoses[k].p;
            row.bodies[k] = bodies[k];
            row.driven[k] = IsKinematic(actor) ? static_cast<RigidDynamic*>(actor) : nullptr;
            const RigidDynamic* side = row.bodies[k] != nullptr ? row.bodies[k] : row.driven[k];
            row.offsets[k] = side != nullptr ? Sub(anchors[k], CentreOfMass(*side)) : Vec3();
        }
        const Vec3 d = Sub(anchors[0], anchors[1]);
        const float length = std::sqrt(Dot(d, d));
        row.normal = length > kDegenerateLength ? Scale(d, 1.0f / length) : Vec3(0.0f, 1.0f, 0.0f);

        const uint16_t flags = joint.m_DistanceFlags;
        const bool maxOn = (flags & static_cast<uint16_t>(DistanceJointFlag::eMAX_DISTANCE_ENABLED)) != 0;
        const bool minOn = (flags & static_cast<uint16_t>(DistanceJointFlag::eMIN_DISTANCE_ENABLED)) != 0;
        const bool spring = (flags & static_cast<uint16_t>(DistanceJointFlag::eSPRING_ENABLED)) != 0;
        float maxDistance = joint.m_MaxDistance;
        if (maxOn && minOn && joint.m_MinDistance > maxDistance)
        {
            maxDistance = joint.m_MinDistance;
            if (!joint.m_ReportedInvertedRange)
            {
                joint.m_ReportedInvertedRange = true;
                cache.rangeNotices.push_back(&joint);
            }
        }
        float k = 0.0f;
        for (int side = 0; side < 2; ++side)
        {
            RigidDynamic* body = row.bodies[side];
            if (body == nullptr)
                continue;
            const Vec3 rn = Cross(row.offsets[side], row.normal);
            k += body->getInvMass() * joint.m_InvMassScale[side] +
                joint.m_InvInertiaScale[side] * Dot(ApplyInverseInertia(MassFrame(*body), body->m_Inertia, rn), rn);
        }
        if (k > 0.0f)
        {
            if (spring)
                prepareSpring(row, joint, length, maxOn, minOn, maxDistance, k, dt);
            else
                prepareLimit(row, joint, length, maxOn, minOn, maxDistance, k, dt);
        }
        rows.push_back(row);
    }
}

bool JointStep::blocksContact(const Scene& scene, const RigidActor* actor0, const RigidActor* actor1)
{
    for (const Joint* joint = scene.m_Physics.getFirstJoint(); joint != nullptr; joint = joint->getNext())
    {
        if (joint->isBroken() || (joint->m_Flags & static_cast<uint16_t>(ConstraintFlag::eCOLLISION_ENABLED)) != 0)
            continue;
        if ((joint->m_Actors[0] == actor0 && joint->m_Actors[1] == actor1) || (joint->m_Actors[0] == actor1 && joint->m_Actors[1] == actor0))
            return true;
    }
    return false;
}

void JointStep::solve(JointRow& row)
{
    if (row.sign == 0)
        return;
    const float speed = Dot(Sub(sideVelocity(row, 0), sideVelocity(row, 1)), row.normal);
    const float before = row.impulse;
    const float wanted = before - row.mass * (speed + row.bias + row.gamma * before);
    row.impulse = row.sign < 0 ? std::min(wanted, 0.0f) : std::max(wanted, 0.0f);
    apply(row, row.impulse - before, false);
    if (row.pushTarget == 0.0f)
        return;
    const float pushSpeed = Dot(Sub(pushVelocity(row, 0), pushVelocity(row, 1)), row.normal);
    const float pushBefore = row.pushImpulse;
    const float pushWanted = pushBefore - row.mass * (pushSpeed - row.pushTarget);
    row.pushImpulse = row.sign < 0 ? std::min(pushWanted, 0.0f) : std::max(pushWanted, 0.0f);
    apply(row, row.pushImpulse - pushBefore, true);
}

Vec3 JointStep::pushVelocity(const JointRow& row, int k)
{
    RigidDynamic* body = row.bodies[k];
    return body == nullptr ? Vec3() : Add(body->m_PushLinear, Cross(body->m_PushAngular, row.offsets[k]));
}

void JointStep::apply(JointRow& row, float delta, bool push)
{
    const Joint& joint = *row.joint;
    for (int side = 0; side < 2; ++side)
    {
        RigidDynamic* body = row.bodies[side];
        if (body == nullptr)
            continue;
        const Vec3 impulse = Scale(row.normal, side == 0 ? delta : -delta);
        const Vec3 linear = Scale(impulse, body->getInvMass() * joint.m_InvMassScale[side]);
        const Vec3 angular = Scale(ApplyInverseInertia(MassFrame(*body), body->m_Inertia, Cross(row.offsets[side], impulse)), joint.m_InvInertiaScale[side]);
        Vec3& v = push ? body->m_PushLinear : body->m_LinearVelocity;
        Vec3& w = push ? body->m_PushAngular : body->m_AngularVelocity;
        v = Add(v, linear);
        w = Add(w, angular);
    }
}

void JointStep::finish(Scene& scene, const KitVector<JointRow>& rows, float dt)
{
    for (const JointRow& row : rows)
    {
        Joint& joint = *row.joint;
        joint.m_Constraint.m_Force = Scale(row.normal, row.impulse / dt);
        joint.m_Constraint.m_Torque = Vec3();
        const float force = std::sqrt(Dot(joint.m_Constraint.m_Force, joint.m_Constraint.m_Force));
        // The torque is zero, so only the force can break a distance joint.
        if (!(force > joint.m_BreakForce))
            continue;
        joint.m_Flags = static_cast<uint16_t>(joint.m_Flags | static_cast<uint16_t>(ConstraintFlag::eBROKEN));
        if ((joint.m_Flags & static_cast<uint16_t>(ConstraintFlag::eREPORTING)) != 0)
        {
            ConstraintInfo info;
            info.constraint = &joint.m_Constraint;
            info.externalReference = joint.m_Constraint.getExternalReference(info.type);
            scene.m_Pairs->breaks.push_back(info);
        }
    }
}

void JointStep::deliver(Scene& scene)
{
    ScenePairs& cache = *scene.m_Pairs;
    for (Joint* joint : cache.rangeNotices)
        joint->reportError(ErrorCode::eDEBUG_WARNING, "DistanceJoint: the minimum distance lies above the maximum; the maximum is taken as the minimum");
    cache.rangeNotices.clear();
    if (!cache.breaks.empty() && scene.m_EventCallback != nullptr)
        scene.m_EventCallback->onConstraintBreak(cache.breaks.data(), static_cast<uint32_t>(cache.breaks.size()));
    cache.breaks.clear();
}
}
}
