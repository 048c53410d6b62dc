/*
 * Keeps two anchors together with impulses, and drives or bounds the relative angle.
 * InitVelocityConstraints must run first in a solve: it caches arms, masses and the limit state
 * that the other two slots read, and applies the impulses kept from the previous step.
 * SolveVelocityConstraints then refines those accumulated impulses, and SolvePositionConstraints
 * moves the positions directly to remove the remaining drift. All three exchange state with the
 * rest of the island through the velocity and position arrays in the solver data, indexed by the
 * island indices.
 */
#include "Runtime/Physics2D/World/RevoluteJoint.h"

#include <box2d/b2_common.h>
#include <box2d/b2_time_step.h>

#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/World/Body.h"

namespace orvan::physics2d
{
RevoluteJoint::RevoluteJoint(Body* bodyA, Body* bodyB, bool collideConnected, const RevoluteJointDef& def)
    : Joint(bodyA, bodyB, collideConnected)
    , m_LocalAnchorA(def.localAnchorA)
    , m_LocalAnchorB(def.localAnchorB)
    , m_ReferenceAngle(def.referenceAngle)
    , m_EnableLimit(def.enableLimit)
    , m_LowerAngle(def.lowerAngle)
    , m_UpperAngle(def.upperAngle)
    , m_EnableMotor(def.enableMotor)
    , m_MotorSpeed(def.motorSpeed)
    , m_MaxMotorTorque(def.maxMotorTorque)
{
    // b2Mat33's default constructor leaves its elements unset.
    m_Mass.SetZero();
}

// Shared by the setters. A static body is passed false, so it is not woken along with its partner.
void RevoluteJoint::WakeBodies()
{
    GetBodyA()->SetAwake(GetBodyA()->GetType() != kStaticBody);
    GetBodyB()->SetAwake(GetBodyB()->GetType() != kStaticBody);
}

void RevoluteJoint::EnableLimit(bool on)
{
    // A call that changes nothing returns before the bodies are woken and the accumulated limit
    // impulse is lost.
    if (on == m_EnableLimit)
        return;
    WakeBodies();
    m_EnableLimit = on;
    m_Impulse.z = 0.0f;
}

void RevoluteJoint::SetLimits(float lower, float upper)
{
    if (lower != m_LowerAngle || upper != m_UpperAngle)
    {
        WakeBodies();
        // The stored impulse belongs to the old limits; kept, it would be applied again by the
        // next warm start.
        m_Impulse.z = 0.0f;
        m_LowerAngle = lower;
        m_UpperAngle = upper;
    }
}

// Wakes the bodies even if the value is the same. The motor impulse is not cleared here:
// InitVelocityConstraints drops it once the motor is off.
void RevoluteJoint::EnableMotor(bool on)
{
    WakeBodies();
    m_EnableMotor = on;
}

void RevoluteJoint::SetMotorSpeed(float speed)
{
    WakeBodies();
    m_MotorSpeed = speed;
}

void RevoluteJoint::SetMaxMotorTorque(float torque)
{
    WakeBodies();
    m_MaxMotorTorque = torque;
}

float RevoluteJoint::GetJointAngle() const
{
    // Reads the bodies' own angles, whereas the solver slots use the angles in the solver data.
    // The difference is not wrapped to a single turn.
    return GetBodyB()->GetAngle() - GetBodyA()->GetAngle() - m_ReferenceAngle;
}

void RevoluteJoint::InitVelocityConstraints(const b2SolverData& data)
{
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    m_LocalCenterA = GetBodyA()->GetLocalCenter();
    m_LocalCenterB = GetBodyB()->GetLocalCenter();
    m_InvMassA = GetBodyA()->GetInverseMass();
    m_InvMassB = GetBodyB()->GetInverseMass();
    m_InvIA = GetBodyA()->GetInverseInertia();
    m_InvIB = GetBodyB()->GetInverseInertia();

    const float aA = data.positions[indexA].a;
    b2Vec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    const float aB = data.positions[indexB].a;
    b2Vec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;
    const b2Rot qA(aA), qB(aB);

    // Arms from each centre of mass to its anchor, turned to world orientation.
    m_RA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    m_RB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);

    const float mA = m_InvMassA, mB = m_InvMassB, iA = m_InvIA, iB = m_InvIB;
    // With both inverse inertias zero neither body can turn: the angular row of the matrix would
    // be all zeros and not solvable, so motor and limit are skipped throughout.
    const bool fixedRotation = (iA + iB == 0.0f);
    // Symmetric matrix giving the change in relative anchor velocity (x, y) and relative spin (z)
    // per unit impulse. With A immovable, B of inverse mass and inertia 1 and an arm of (1,0),
    // ey.y is 2, ez.y is 1 and ez.z is 1: a unit upward impulse adds 2 to the anchor's speed and 1
    // to the spin.
    m_Mass.ex.x = mA + mB + m_RA.y * m_RA.y * iA + m_RB.y * m_RB.y * iB;
    m_Mass.ey.x = -m_RA.y * m_RA.x * iA - m_RB.y * m_RB.x * iB;
    m_Mass.ez.x = -m_RA.y * iA - m_RB.y * iB;
    m_Mass.ex.y = m_Mass.ey.x;
    m_Mass.ey.y = mA + mB + m_RA.x * m_RA.x * iA + m_RB.x * m_RB.x * iB;
    m_Mass.ez.y = m_RA.x * iA + m_RB.x * iB;
    m_Mass.ex.z = m_Mass.ez.x;
    m_Mass.ey.z = m_Mass.ez.y;
    m_Mass.ez.z = iA + iB;

    m_MotorMass = iA + iB;
    if (m_MotorMass > 0.0f)
        m_MotorMass = 1.0f / m_MotorMass;
    if (!m_EnableMotor || fixedRotation)
        m_MotorImpulse = 0.0f;

    if (m_EnableLimit && !fixedRotation)
    {
        const float jointAngle = aB - aA - m_ReferenceAngle;
        // A range this narrow is treated as a locked angle, since the joint would otherwise flip
        // between the two limits.
        if (b2Abs(m_UpperAngle - m_LowerAngle) < 2.0f * b2_angularSlop)
            m_LimitState = kEqualLimits;
        else if (jointAngle <= m_LowerAngle)
        {
            // The lower limit pushes with positive impulses and the upper one with negative, so a
            // total built up in another state must not carry over. Staying at the same limit keeps
            // it for warm starting.
            if (m_LimitState != kAtLowerLimit)
                m_Impulse.z = 0.0f;
            m_LimitState = kAtLowerLimit;
        }
        else if (jointAngle >= m_UpperAngle)
        {
            if (m_LimitState != kAtUpperLimit)
                m_Impulse.z = 0.0f;
            m_LimitState = kAtUpperLimit;
        }
        else
        {
            m_LimitState = kInactiveLimit;
            m_Impulse.z = 0.0f;
        }
    }
    else
        m_LimitState = kInactiveLimit;

    if (data.step.warmStarting)
    {
        // Impulses scale with step length: after a step half as long as the last, the ratio is 0.5
        // and half of the old impulse is applied.
        m_Impulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;
        const b2Vec2 P(m_Impulse.x, m_Impulse.y);
        vA -= mA * P;
        wA -= iA * (b2Cross(m_RA, P) + m_MotorImpulse + m_Impulse.z);
        vB += mB * P;
        wB += iB * (b2Cross(m_RB, P) + m_MotorImpulse + m_Impulse.z);
    }
    else
    {
        m_Impulse.SetZero();
        m_MotorImpulse = 0.0f;
    }

    // Written back so that whatever is solved next in the island sees the warm-started velocities.
    data.velocities[indexA].v = vA;
    data.velocities[indexA].w = wA;
    data.velocities[indexB].v = vB;
    data.velocities[indexB].w = wB;
}

// The motor goes first and the anchor constraint last, so the anchors have the final word in each
// pass.
void RevoluteJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    b2Vec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    b2Vec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;
    const float mA = m_InvMassA, mB = m_InvMassB, iA = m_InvIA, iB = m_InvIB;
    const bool fixedRotation = (iA + iB == 0.0f);

    // At equal limits the angle is locked, and a motor would only fight that.
    if (m_EnableMotor && m_LimitState != kEqualLimits && !fixedRotation)
    {
        const float Cdot = wB - wA - m_MotorSpeed;
        float impulse = -m_MotorMass * Cdot;
        const float oldImpulse = m_MotorImpulse;
        const float maxImpulse = data.step.dt * m_MaxMotorTorque;
        // The total is clamped, not the increment, so later passes can take impulse back. With a
        // torque of 60 and a step of 1/60 the cap is 1: a total of 0.9 plus 0.3 is cut to 1, and
        // 0.1 is applied.
        m_MotorImpulse = b2Clamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    if (m_EnableLimit && m_LimitState != kInactiveLimit && !fixedRotation)
    {
        const b2Vec2 Cdot1 = vB + b2Cross(wB, m_RB) - vA - b2Cross(wA, m_RA);
        const float Cdot2 = wB - wA;
        const b2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);
        // Anchor and limit are solved as one system, because an impulse on either disturbs the
        // other.
        b2Vec3 impulse = -m_Mass.Solve33(Cdot);
        if (m_LimitState == kEqualLimits)
            m_Impulse += impulse;
        else if (m_LimitState == kAtLowerLimit || m_LimitState == kAtUpperLimit)
        {
            const float newImpulse = m_Impulse.z + impulse.z;
            // A limit may push the bodies back into range but never pull them towards itself, so a
            // total of the wrong sign means the limit has to let go.
            if ((m_LimitState == kAtLowerLimit && newImpulse < 0.0f) || (m_LimitState == kAtUpperLimit && newImpulse > 0.0f))
            {
                // The angular total is brought to exactly zero, and x and y are solved again with
                // that removal moved to the right-hand side. At the lower limit, a total of 0.3
                // with an increment of -0.5 would give -0.2, so -0.3 is applied instead.
                const b2Vec2 rhs = -Cdot1 + m_Impulse.z * b2Vec2(m_Mass.ez.x, m_Mass.ez.y);
                const b2Vec2 reduced = m_Mass.Solve22(rhs);
                impulse.x = reduced.x;
                impulse.y = reduced.y;
                impulse.z = -m_Impulse.z;
                m_Impulse.x += reduced.x;
                m_Impulse.y += reduced.y;
                m_Impulse.z = 0.0f;
            }
            else
                m_Impulse += impulse;
        }
        const b2Vec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (b2Cross(m_RA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (b2Cross(m_RB, P) + impulse.z);
    }
    else
    {
        const b2Vec2 Cdot = vB + b2Cross(wB, m_RB) - vA - b2Cross(wA, m_RA);
        // Solve22 uses just the upper-left 2x2 block, leaving the angle free.
        const b2Vec2 impulse = m_Mass.Solve22(-Cdot);
        m_Impulse.x += impulse.x;
        m_Impulse.y += impulse.y;
        vA -= mA * impulse;
        wA -= iA * b2Cross(m_RA, impulse);
        vB += mB * impulse;
        wB += iB * b2Cross(m_RB, impulse);
    }

    data.velocities[indexA].v = vA;
    data.velocities[indexA].w = wA;
    data.velocities[indexB].v = vB;
    data.velocities[indexB].w = wB;
}

bool RevoluteJoint::SolvePositionConstraints(const b2SolverData& data)
{
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    b2Vec2 cA = data.positions[indexA].c;
    float aA = data.positions[indexA].a;
    b2Vec2 cB = data.positions[indexB].c;
    float aB = data.positions[indexB].a;
    b2Rot qA(aA), qB(aB);
    const float mA = m_InvMassA, mB = m_InvMassB, iA = m_InvIA, iB = m_InvIB;
    const bool fixedRotation = (iA + iB == 0.0f);
    const Physics2DTuning& tuning = GetPhysics2DTuning();

    float angularError = 0.0f;
    // The limit state is the one chosen in InitVelocityConstraints, but the angle is measured
    // afresh, as positions have moved since.
    if (m_EnableLimit && m_LimitState != kInactiveLimit && !fixedRotation)
    {
        const float angle = aB - aA - m_ReferenceAngle;
        float limitImpulse = 0.0f;
        if (m_LimitState == kEqualLimits)
        {
            const float C = b2Clamp(angle - m_LowerAngle, -tuning.maxAngularCorrection, tuning.maxAngularCorrection);
            limitImpulse = -m_MotorMass * C;
            angularError = b2Abs(C);
        }
        else if (m_LimitState == kAtLowerLimit)
        {
            float C = angle - m_LowerAngle;
            angularError = -C;
            // The slop is left uncorrected so that the limit stays in contact. With a slop of
            // about 0.035 and an angle 0.1 below the limit, the reported error is 0.1 but the
            // correction is 0.065, if the tuning's maximum allows it. Inside the range the clamp
            // gives 0.
            C = b2Clamp(C + b2_angularSlop, -tuning.maxAngularCorrection, 0.0f);
            limitImpulse = -m_MotorMass * C;
        }
        else
        {
            float C = angle - m_UpperAngle;
            angularError = C;
            C = b2Clamp(C - b2_angularSlop, 0.0f, tuning.maxAngularCorrection);
            limitImpulse = -m_MotorMass * C;
        }
        aA -= iA * limitImpulse;
        aB += iB * limitImpulse;
    }

    // The limit correction has just turned the bodies, so the arms must be rebuilt before the
    // anchor gap is measured.
    qA.Set(aA);
    qB.Set(aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    const b2Vec2 C = cB + rB - cA - rA;
    const float positionError = C.Length();
    // Built from the new arms; m_Mass still describes the pose at the start of the solve.
    b2Mat22 K;
    K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    const b2Vec2 impulse = -K.Solve(C);
    cA -= mA * impulse;
    aA -= iA * b2Cross(rA, impulse);
    cB += mB * impulse;
    aB += iB * b2Cross(rB, impulse);

    data.positions[indexA].c = cA;
    data.positions[indexA].a = aA;
    data.positions[indexB].c = cB;
    data.positions[indexB].a = aB;
    // Both errors were measured before this call's correction, so a call that closes a large gap
    // still returns false.
    return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
}
}
