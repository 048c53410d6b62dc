// Dynamic actors: their settings, force accumulation, sleeping and the integration of one step.
#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
namespace
{
using namespace math;

using math::Finite;

bool Finite(const Transform& t)
{
    return math::FinitePose(t);
}

// A macro rather than a function, so that __FILE__ and __LINE__ name the setter that refused the
// value.
#define PHYSKIT_REFUSE(foundation, code, text) (foundation).error((code), __FILE__, __LINE__, (text))
}

// Changes the bits and nothing else: no body is woken. The gravity flag is read afresh in
// integrateVelocities, so a change counts from the next step on.
void Actor::setActorFlag(ActorFlag flag, bool value)
{
    const uint8_t bit = static_cast<uint8_t>(flag);
    m_ActorFlags = value ? static_cast<uint8_t>(m_ActorFlags | bit) : static_cast<uint8_t>(m_ActorFlags & ~bit);
}

void RigidActor::setGlobalPose(const Transform& pose, bool autowake)
{
    if (!Finite(pose))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setGlobalPose: the pose must be finite");
        return;
    }
    m_GlobalPose = pose;
    if (m_Scene != nullptr)
    {
        // Contacts found for the old pose no longer hold. Outside a scene there are none to renew.
        m_Scene->markCollisionDirty();
        // A static actor moved under a resting body lets it fall or lifts it.
        if (getConcreteType() == ActorType::eRIGID_STATIC)
            for (uint32_t i = 0; i < m_ShapeCount; ++i)
                m_Scene->wakeTouching(*m_Shapes[i]);
    }
    // The hook runs after the pose is stored. RigidDynamic uses it to wake itself when autowake is
    // set.
    onPoseSet(autowake);
}

void RigidBody::setMass(float mass)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too. A refused
    // value leaves the old mass in place, as the other setters here do with theirs.
    if (!(mass > 0.0f) || !std::isfinite(mass))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setMass: the mass must be positive and finite");
        return;
    }
    m_Mass = mass;
}

void RigidBody::setMassSpaceInertiaTensor(const Vec3& inertia)
{
    // Zero is allowed for a component; spin about that axis then adds nothing to the energy in
    // updateSleepCounter.
    if (!Finite(inertia) || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER,
            "setMassSpaceInertiaTensor: each component must be non-negative and finite");
        return;
    }
    m_Inertia = inertia;
}

void RigidBody::setCMassLocalPose(const Transform& pose)
{
    if (!Finite(pose))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setCMassLocalPose: the pose must be finite");
        return;
    }
    // The rotation is multiplied into the mass frame each step, so it is stored at unit length.
    // The actor's own pose and velocities stay as they are.
    m_CMassLocalPose = Transform(pose.p, Normalized(pose.q));
}

void RigidBody::setLinearVelocity(const Vec3& v, bool autowake)
{
    if (!Finite(v))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setLinearVelocity: the velocity must be finite");
        return;
    }
    m_LinearVelocity = v;
    // With autowake false a sleeping body stores the velocity but stays asleep, and
    // integrateVelocities leaves it alone until something wakes it.
    wakeForUse(autowake);
}

void RigidBody::setAngularVelocity(const Vec3& w, bool autowake)
{
    if (!Finite(w))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setAngularVelocity: the velocity must be finite");
        return;
    }
    m_AngularVelocity = w;
    wakeForUse(autowake);
}

// Shared gate of addForce and addTorque. Its argument is the whole error text, not just the name
// of the call. Kinematic bodies are refused because integrateVelocities never applies pushes to
// them.
bool RigidBody::acceptsForces(const char* call) const
{
    if (m_Scene == nullptr || hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC))
    {
        m_Physics.getFoundation().error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, call);
        return false;
    }
    return true;
}

void RigidBody::addForce(const Vec3& force, ForceMode mode, bool autowake)
{
    if (!Finite(force))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "addForce: the force must be finite");
        return;
    }
    if (!acceptsForces("addForce: the actor must be a non-kinematic actor in a scene"))
        return;
    // The modes are summed apart because the step scales them differently. For an amount of 4,
    // mass 2 and a step of 0.5, a force changes the speed by 4 * 0.5 * 0.5 = 1, an impulse by 2, a
    // velocity change by 4 and an acceleration by 2. A mode not named here counts as a force.
    Vec3* accumulator = mode == ForceMode::eIMPULSE ? &m_Impulse
        : mode == ForceMode::eVELOCITY_CHANGE      ? &m_VelocityChange
        : mode == ForceMode::eACCELERATION         ? &m_Acceleration
                                                   : &m_Force;
    *accumulator = Add(*accumulator, force);
    // If autowake is false and the body sleeps, the push is lost: the next integrateVelocities
    // clears the sums of sleeping bodies.
    wakeForUse(autowake);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode, bool autowake)
{
    if (!Finite(torque))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "addTorque: the torque must be finite");
        return;
    }
    if (!acceptsForces("addTorque: the actor must be a non-kinematic actor in a scene"))
        return;
    // The same four modes as for forces, with the inertia in place of the mass: torque and angular
    // impulse go through the inverse inertia, the other two bypass it.
    Vec3* accumulator = mode == ForceMode::eIMPULSE ? &m_AngularImpulse
        : mode == ForceMode::eVELOCITY_CHANGE      ? &m_AngularVelocityChange
        : mode == ForceMode::eACCELERATION         ? &m_AngularAcceleration
                                                   : &m_Torque;
    *accumulator = Add(*accumulator, torque);
    wakeForUse(autowake);
}

// Drops what was added in this one mode since the last step; the other three sums stay. Unlike
// addForce it needs no scene and does not wake the body.
void RigidBody::clearForce(ForceMode mode)
{
    (mode == ForceMode::eIMPULSE ? m_Impulse : mode == ForceMode::eVELOCITY_CHANGE ? m_VelocityChange
            : mode == ForceMode::eACCELERATION                                    ? m_Acceleration
                                                                                  : m_Force) = Vec3();
}

void RigidBody::clearTorque(ForceMode mode)
{
    (mode == ForceMode::eIMPULSE ? m_AngularImpulse : mode == ForceMode::eVELOCITY_CHANGE ? m_AngularVelocityChange
            : mode == ForceMode::eACCELERATION                                           ? m_AngularAcceleration
                                                                                         : m_Torque) = Vec3();
}

void RigidBody::setRigidBodyFlag(RigidBodyFlag flag, bool value)
{
    const uint8_t bit = static_cast<uint8_t>(flag);
    m_BodyFlags = value ? static_cast<uint8_t>(m_BodyFlags | bit) : static_cast<uint8_t>(m_BodyFlags & ~bit);
    // Clearing the flag resets nothing, so a body turned dynamic again starts from the zero
    // velocities set here, unless they were changed meanwhile.
    if (flag == RigidBodyFlag::eKINEMATIC && value)
    {
        // A kinematic actor moves only to its targets.
        m_LinearVelocity = Vec3();
        m_AngularVelocity = Vec3();
        // integrateVelocities returns early for kinematic bodies without clearing these sums, so
        // old pushes left here would strike once the flag is taken off again.
        m_Force = m_Impulse = m_VelocityChange = m_Acceleration = Vec3();
        m_Torque = m_AngularImpulse = m_AngularVelocityChange = m_AngularAcceleration = Vec3();
    }
}

// The order matters: joints let go first, then the scene, whose removeActor still walks the
// shapes, and only then are the shapes destroyed. The actor must not be used afterwards.
void RigidDynamic::release()
{
    m_Physics.detachJoints(*this);
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this);
    releaseShapes();
    // Fetched before the destructor runs, because m_Physics is a member and may not be read after
    // it.
    Foundation& foundation = m_Physics.getFoundation();
    this->~RigidDynamic();
    foundation.deallocate(this);
}

void RigidDynamic::setLinearDamping(float damping)
{
    if (!(damping >= 0.0f) || !std::isfinite(damping))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setLinearDamping: the damping must be non-negative and finite");
        return;
    }
    m_LinearDamping = damping;
}

void RigidDynamic::setAngularDamping(float damping)
{
    if (!(damping >= 0.0f) || !std::isfinite(damping))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setAngularDamping: the damping must be non-negative and finite");
        return;
    }
    m_AngularDamping = damping;
}

void RigidDynamic::setMaxAngularVelocity(float maxAngularVelocity)
{
    // Infinity is accepted and means no limit, since no squared speed exceeds it. The limit is
    // applied in the next integrateVelocities, not to the present spin.
    if (!(maxAngularVelocity >= 0.0f) || std::isnan(maxAngularVelocity))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setMaxAngularVelocity: the limit must be non-negative");
        return;
    }
    m_MaxAngularVelocity = maxAngularVelocity;
}

void RigidDynamic::setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations)
{
    // Both counts are checked before either is stored, so a refused call changes neither.
    if (positionIterations < 1 || positionIterations > 255 || velocityIterations < 1 || velocityIterations > 255)
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setSolverIterationCounts: the counts must lie in 1..255");
        return;
    }
    m_PositionIterations = positionIterations;
    m_VelocityIterations = velocityIterations;
}

void RigidDynamic::getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const
{
    positionIterations = m_PositionIterations;
    velocityIterations = m_VelocityIterations;
}

// The threshold is compared with energy per unit of mass. At 0 a body never gets ready to sleep,
// because its energy is always at least that.
void RigidDynamic::setSleepThreshold(float threshold)
{
    if (!(threshold >= 0.0f) || !std::isfinite(threshold))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_PARAMETER, "setSleepThreshold: the threshold must be non-negative and finite");
        return;
    }
    m_SleepThreshold = threshold;
}

void RigidDynamic::setWakeCounter(float seconds)
{
    // A negative time becomes 0. Setting 0 does not put the body to sleep, while a positive time
    // wakes it.
    m_WakeCounter = std::max(seconds, 0.0f);
    if (m_WakeCounter > 0.0f)
        m_Sleeping = false;
}

// Refuses with an error where wakeForUse, under the same conditions, quietly does nothing.
void RigidDynamic::wakeUp()
{
    if (m_Scene == nullptr || hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_OPERATION, "wakeUp: the actor must be a non-kinematic actor in a scene");
        return;
    }
    m_Sleeping = false;
    m_WakeCounter = kWakeCounterReset;
}

// The velocities and pending pushes go as well, so the body does not resume its old motion when it
// is woken. A kinematic target already set is kept.
void RigidDynamic::putToSleep()
{
    m_Sleeping = true;
    m_WakeCounter = 0.0f;
    m_LinearVelocity = Vec3();
    m_AngularVelocity = Vec3();
    clearAccumulators();
}

void RigidDynamic::setKinematicTarget(const Transform& target)
{
    if (m_Scene == nullptr || !hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC) || !Finite(target))
    {
        PHYSKIT_REFUSE(m_Physics.getFoundation(), ErrorCode::eINVALID_OPERATION,
            "setKinematicTarget: the actor must be a kinematic actor in a scene and the target finite");
        return;
    }
    // Only noted here: driveToTarget derives velocities from it and moveToTarget applies it. A
    // second call before that replaces the first target.
    m_KinematicTarget = target;
    m_HasKinematicTarget = true;
}

bool RigidDynamic::getKinematicTarget(Transform& target) const
{
    // False once moveToTarget has used the target up; the caller's variable is then left
    // unchanged.
    if (!m_HasKinematicTarget)
        return false;
    target = m_KinematicTarget;
    return true;
}

void RigidDynamic::onPoseSet(bool autowake)
{
    wakeForUse(autowake);
}

// Used by the setters, which are also valid outside a scene and on kinematic bodies, so those
// cases are skipped without an error.
void RigidDynamic::wakeForUse(bool autowake)
{
    if (autowake && m_Scene != nullptr && !hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC))
    {
        m_Sleeping = false;
        m_WakeCounter = kWakeCounterReset;
    }
}

void RigidDynamic::clearAccumulators()
{
    m_Force = m_Impulse = m_VelocityChange = m_Acceleration = Vec3();
    m_Torque = m_AngularImpulse = m_AngularVelocityChange = m_AngularAcceleration = Vec3();
}

// Turns the pushes gathered since the last step into velocity; the pose is left to integratePose.
// The result tells whether anything pushed the body, which is what updateSleepCounter asks for.
bool RigidDynamic::integrateVelocities(float dt, const Vec3& gravity)
{
    if (hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC))
    {
        driveToTarget(dt);
        return false;
    }
    // A sleeping body feels no gravity, and pushes added without waking it are discarded instead
    // of being saved up.
    if (m_Sleeping)
    {
        clearAccumulators();
        return false;
    }
    // Must be read before the sums are cleared. Gravity is left out on purpose of the test:
    // counting it would keep every resting body awake. Pushes that cancel exactly within one mode
    // count as none.
    const bool pushed = Dot(m_Force, m_Force) + Dot(m_Impulse, m_Impulse) + Dot(m_VelocityChange, m_VelocityChange) +
            Dot(m_Acceleration, m_Acceleration) + Dot(m_Torque, m_Torque) + Dot(m_AngularImpulse, m_AngularImpulse) +
            Dot(m_AngularVelocityChange, m_AngularVelocityChange) + Dot(m_AngularAcceleration, m_AngularAcceleration) > 0.0f;

    // Velocities: gravity and the accumulated pushes, then damping, then the angular limit.
    const float invMass = getInvMass();
    Vec3 v = m_LinearVelocity;
    // Gravity is an acceleration, so the mass does not enter.
    if (!hasActorFlag(ActorFlag::eDISABLE_GRAVITY))
        v = Add(v, Scale(gravity, dt));
    v = Add(v, Add(Add(Scale(m_Force, invMass * dt), Scale(m_Impulse, invMass)), Add(m_VelocityChange, Scale(m_Acceleration, dt))));

    // The orientation of the mass frame in the world. The inertia is stored as three values along
    // that frame's axes, so world torques have to be taken through it.
    const Quat massFrame = m_GlobalPose.q * m_CMassLocalPose.q;
    Vec3 w = m_AngularVelocity;
    // Torque acts over the step and is scaled by dt; the angular impulse on the next line acts at
    // once and is not.
    w = Add(w, Scale(ApplyInverseInertia(massFrame, m_Inertia, m_Torque), dt));
    w = Add(w, ApplyInverseInertia(massFrame, m_Inertia, m_AngularImpulse));
    w = Add(w, Add(m_AngularVelocityChange, Scale(m_AngularAcceleration, dt)));
    // A push acts for one step; without this it would be applied again in the next.
    clearAccumulators();

    // The max stops strong damping from reversing the motion. Damping 0.5 with a step of 0.1 keeps
    // 0.95 of the speed; damping 20 would give 1 - 2 = -1 and is held at 0.
    v = Scale(v, std::max(0.0f, 1.0f - m_LinearDamping * dt));
    w = Scale(w, std::max(0.0f, 1.0f - m_AngularDamping * dt));
    m_LinearVelocity = v;
    m_AngularVelocity = w;
    // Comes last so that the limit holds for the velocity actually stored, after pushes and
    // damping.
    limitAngularVelocity();
    return pushed;
}

// Finds the velocities that would carry the body to its target in exactly one step. The pose
// itself does not change until moveToTarget.
void RigidDynamic::driveToTarget(float dt)
{
    // Reset first, so a kinematic body without a target has no driven velocity.
    m_DrivenLinear = m_DrivenAngular = Vec3();
    if (!m_HasKinematicTarget || !(dt > 0.0f))
        return;
    // The path is measured at the centre of mass, not at the actor's origin, because the turn
    // found below is taken about that centre.
    const Vec3 from = m_GlobalPose.transform(m_CMassLocalPose.p);
    const Vec3 to = m_KinematicTarget.transform(m_CMassLocalPose.p);
    // A distance of 1 over a step of 0.5 gives a speed of 2.
    m_DrivenLinear = Scale(Sub(to, from), 1.0f / dt);
    // The turn from the pose to the target, the shorter way round.
    Quat turn = Normalized(m_KinematicTarget.q * m_GlobalPose.q.getConjugate());
    // A quaternion and its negative describe the same rotation, and w < 0 marks the long way
    // round. A turn of 270 degrees has w = cos(135 degrees), about -0.71; negated, it is 90
    // degrees the other way.
    if (turn.w < 0.0f)
        turn = Quat(-turn.x, -turn.y, -turn.z, -turn.w);
    const float s = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z);
    // s is the sine of half the angle. Near zero the axis is not defined, so the spin stays zero.
    if (s > 1e-7f)
    {
        const float angle = 2.0f * std::atan2(s, turn.w);
        // Dividing by s makes the vector part a unit axis, and angle / dt is the rate about it;
        // both are done in one factor.
        m_DrivenAngular = Scale(Vec3(turn.x, turn.y, turn.z), angle / (s * dt));
    }
}

void RigidDynamic::moveToTarget()
{
    // The pose is copied rather than integrated, so rounding in the driven velocities cannot make
    // the body miss its target.
    if (m_HasKinematicTarget)
        m_GlobalPose = m_KinematicTarget;
    // A target serves once. Without a new one the body stands still in the next step.
    m_HasKinematicTarget = false;
    m_DrivenLinear = m_DrivenAngular = Vec3();
}

void RigidDynamic::limitAngularVelocity()
{
    const float speed2 = Dot(m_AngularVelocity, m_AngularVelocity);
    // Scaling keeps the axis and lowers the rate. The strict comparison also means the speed is
    // above zero whenever it divides, even with a limit of 0.
    if (speed2 > m_MaxAngularVelocity * m_MaxAngularVelocity)
        m_AngularVelocity = Scale(m_AngularVelocity, m_MaxAngularVelocity / std::sqrt(speed2));
}

void RigidDynamic::integratePose(float dt)
{
    // The pose turns about the centre of mass, moved also by the step's push-out.
    const Vec3 v = Add(m_LinearVelocity, m_PushLinear);
    const Vec3 w = Add(m_AngularVelocity, m_PushAngular);
    // The push-out moves the pose for this step alone. It is kept out of the stored velocities, so
    // separating bodies does not leave them with extra speed.
    m_PushLinear = m_PushAngular = Vec3();
    const Vec3 centre = Add(m_GlobalPose.transform(m_CMassLocalPose.p), Scale(v, dt));
    Quat q = m_GlobalPose.q;
    const float turnRate = std::sqrt(Dot(w, w));
    const float angle = turnRate * dt;
    // Also guards the division by turnRate below.
    if (angle > 0.0f)
    {
        // Dividing by turnRate turns w into a unit axis within the same factor. For w = (0, 2, 0)
        // and a step of 0.5 the angle is 1, s = sin(0.5) / 2, about 0.24, and the y part is 0.48 =
        // sin(0.5).
        const float s = std::sin(0.5f * angle) / turnRate;
        // The turn goes on the left because w is given in world axes. Normalising keeps rounding
        // from building up over many steps.
        q = Normalized(Quat(w.x * s, w.y * s, w.z * s, std::cos(0.5f * angle)) * q);
    }
    // The centre of mass is already in place, so the origin is found by going back from it along
    // the newly turned offset.
    const Vec3 offset = q.rotate(m_CMassLocalPose.p);
    m_GlobalPose = Transform(Vec3(centre.x - offset.x, centre.y - offset.y, centre.z - offset.z), q);
}

bool RigidDynamic::updateSleepCounter(float dt, bool pushed)
{
    // A body whose mass-normalised kinetic energy stays below the threshold for the wake counter's
    // time, with nothing pushing it, is ready to sleep (its island decides).
    const Vec3& v = m_LinearVelocity;
    const Quat massFrame = m_GlobalPose.q * m_CMassLocalPose.q;
    // The spin is taken into the mass frame, where the inertia has just its three axis values.
    const Vec3 localW = massFrame.rotateInv(m_AngularVelocity);
    const float rotational = localW.x * localW.x * m_Inertia.x + localW.y * localW.y * m_Inertia.y + localW.z * localW.z * m_Inertia.z;
    // Dividing by the mass makes one threshold fit light and heavy bodies alike. A body sliding at
    // 0.2 without spin has 0.5 * 0.04 = 0.02.
    const float energy = 0.5f * (Dot(v, v) + rotational * getInvMass());
    // One push or one lively step restarts the whole wait, so the quiet steps have to follow one
    // another.
    if (pushed || energy >= m_SleepThreshold)
    {
        m_WakeCounter = kWakeCounterReset;
        return false;
    }
    // Held at exactly 0, which makes the equality test below reliable. The result only reports
    // readiness; m_Sleeping is not set here.
    m_WakeCounter = std::max(0.0f, m_WakeCounter - dt);
    return m_WakeCounter == 0.0f;
}
}
