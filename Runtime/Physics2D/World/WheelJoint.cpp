/*
 * Lets body B's anchor slide along an axis fixed in body A, with a spring along that axis and a
 * motor on the relative spin. InitVelocityConstraints prepares three independent scalar
 * constraints (line, spring, motor) and applies the impulses kept from the last step.
 * SolveVelocityConstraints solves them one after another without testing whether they are enabled,
 * since a disabled one has been given zero mass. SolvePositionConstraints uses the cached body
 * masses and corrects only drift off the line.
 */
#include "Runtime/Physics2D/World/WheelJoint.h"

#include <box2d/b2_common.h>
#include <box2d/b2_time_step.h>

#include "Runtime/Physics2D/World/Body.h"

namespace orvan::physics2d
{
// Takes the anchor and axis in world space and stores them in body space, using the transforms the
// bodies have at the call. The axis is a direction, so only the rotation applies to it.
void WheelJointDef::Initialize(const Body* bodyA, const Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis)
{
    localAnchorA = b2MulT(bodyA->GetTransform(), anchor);
    localAnchorB = b2MulT(bodyB->GetTransform(), anchor);
    localAxisA = b2MulT(bodyA->GetTransform().q, axis);
}

WheelJoint::WheelJoint(Body* bodyA, Body* bodyB, bool collideConnected, const WheelJointDef& def)
    : Joint(bodyA, bodyB, collideConnected)
    , m_LocalAnchorA(def.localAnchorA)
    , m_LocalAnchorB(def.localAnchorB)
    , m_LocalXAxisA(def.localAxisA)
    , m_FrequencyHz(def.frequencyHz)
    , m_DampingRatio(def.dampingRatio)
    , m_EnableMotor(def.enableMotor)
    , m_MaxMotorTorque(def.maxMotorTorque)
    , m_MotorSpeed(def.motorSpeed)
{
    m_LocalXAxisA.Normalize();
    // The perpendicular is taken after normalizing, so it has unit length as well: axis (1,0)
    // gives (0,1).
    m_LocalYAxisA = b2Cross(1.0f, m_LocalXAxisA);
    // The solver fills m_Ax only while the spring has a frequency, yet reads it regardless.
    m_Ax.SetZero();
    m_Ay.SetZero();
}

void WheelJoint::InitVelocityConstraints(const b2SolverData& data)
{
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    m_LocalCenterA = GetBodyA()->GetLocalCenter();
    m_LocalCenterB = GetBodyB()->GetLocalCenter();
    m_InvMassA = GetBodyA()->GetInverseMass();
    m_InvMassB = GetBodyB()->GetInverseMass();
    m_InvIA = GetBodyA()->GetInverseInertia();
    m_InvIB = GetBodyB()->GetInverseInertia();
    const float mA = m_InvMassA, mB = m_InvMassB, iA = m_InvIA, iB = m_InvIB;

    const b2Vec2 cA = data.positions[indexA].c;
    const float aA = data.positions[indexA].a;
    b2Vec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    const b2Vec2 cB = data.positions[indexB].c;
    const float aB = data.positions[indexB].a;
    b2Vec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;
    const b2Rot qA(aA), qB(aB);

    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    const b2Vec2 d = cB + rB - cA - rA;

    // The line: B's anchor may not leave it.
    m_Ay = b2Mul(qA, m_LocalYAxisA);
    // A's arm reaches to B's anchor, not just its own, because the line turns with A. With rA
    // (1,0), d (2,0) and m_Ay (0,1) the lever is 3.
    m_SAy = b2Cross(d + rA, m_Ay);
    m_SBy = b2Cross(rB, m_Ay);
    m_Mass = mA + mB + iA * m_SAy * m_SAy + iB * m_SBy * m_SBy;
    // Zero when nothing can move along this direction; the mass then stays 0 and the constraint
    // applies no impulse.
    if (m_Mass > 0.0f)
        m_Mass = 1.0f / m_Mass;

    // The soft spring along the axis.
    m_SpringMass = 0.0f;
    // Reset up front, so that a zero frequency or two immovable bodies leave the spring without
    // effect.
    m_Bias = 0.0f;
    m_Gamma = 0.0f;
    if (m_FrequencyHz > 0.0f)
    {
        m_Ax = b2Mul(qA, m_LocalXAxisA);
        m_SAx = b2Cross(d + rA, m_Ax);
        m_SBx = b2Cross(rB, m_Ax);
        const float invMass = mA + mB + iA * m_SAx * m_SAx + iB * m_SBx * m_SBx;
        if (invMass > 0.0f)
        {
            m_SpringMass = 1.0f / invMass;
            const float C = b2Dot(d, m_Ax);
            const float omega = 2.0f * b2_pi * m_FrequencyHz;
            const float damping = 2.0f * m_SpringMass * m_DampingRatio * omega;
            const float k = m_SpringMass * omega * omega;
            const float h = data.step.dt;
            // Turns stiffness and damping into a softness and a bias that stay stable at large
            // steps. With an inverse mass of 1, 1 Hz, a damping ratio of 0.5, a step of 0.1 and a
            // stretch of 0.1, k is about 39.5 and damping 6.28, giving a gamma near 0.977, a bias
            // near 0.386 and a spring mass near 0.506.
            m_Gamma = h * (damping + h * k);
            if (m_Gamma > 0.0f)
                m_Gamma = 1.0f / m_Gamma;
            m_Bias = C * h * k * m_Gamma;
            m_SpringMass = invMass + m_Gamma;
            if (m_SpringMass > 0.0f)
                m_SpringMass = 1.0f / m_SpringMass;
        }
    }
    else
    {
        // m_Ax may still hold an older direction here, so a leftover impulse would be warm-started
        // along it.
        m_SpringImpulse = 0.0f;
    }

    if (m_EnableMotor)
    {
        m_MotorMass = iA + iB;
        if (m_MotorMass > 0.0f)
            m_MotorMass = 1.0f / m_MotorMass;
    }
    else
    {
        // Zero mass is what switches the motor off in SolveVelocityConstraints, which does not
        // look at the flag.
        m_MotorMass = 0.0f;
        m_MotorImpulse = 0.0f;
    }

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        m_SpringImpulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;
        // Spring and line push along their own directions; the motor adds torque alone, so it is
        // missing from the linear part.
        const b2Vec2 P = m_Impulse * m_Ay + m_SpringImpulse * m_Ax;
        const float LA = m_Impulse * m_SAy + m_SpringImpulse * m_SAx + m_MotorImpulse;
        const float LB = m_Impulse * m_SBy + m_SpringImpulse * m_SBx + m_MotorImpulse;
        vA -= m_InvMassA * P;
        wA -= m_InvIA * LA;
        vB += m_InvMassB * P;
        wB += m_InvIB * LB;
    }
    else
    {
        m_Impulse = 0.0f;
        m_SpringImpulse = 0.0f;
        m_MotorImpulse = 0.0f;
    }
    data.velocities[indexA].v = vA;
    data.velocities[indexA].w = wA;
    data.velocities[indexB].v = vB;
    data.velocities[indexB].w = wB;
}

// The line is solved last, so that the spring and motor can't leave sideways velocity behind at
// the end of a pass.
void WheelJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    const float mA = m_InvMassA, mB = m_InvMassB, iA = m_InvIA, iB = m_InvIB;
    b2Vec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    b2Vec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;

    {
        const float Cdot = b2Dot(m_Ax, vB - vA) + m_SBx * wB - m_SAx * wA;
        // The gamma term weakens the push as the total grows, which makes this a spring and not a
        // rigid stop. From rest, the numbers above give about -0.506 * 0.386 = -0.195, pulling B
        // back along the axis.
        const float impulse = -m_SpringMass * (Cdot + m_Bias + m_Gamma * m_SpringImpulse);
        m_SpringImpulse += impulse;
        const b2Vec2 P = impulse * m_Ax;
        vA -= mA * P;
        wA -= iA * impulse * m_SAx;
        vB += mB * P;
        wB += iB * impulse * m_SBx;
    }
    {
        const float Cdot = wB - wA - m_MotorSpeed;
        float impulse = -m_MotorMass * Cdot;
        const float oldImpulse = m_MotorImpulse;
        const float maxImpulse = data.step.dt * m_MaxMotorTorque;
        // The torque bound applies to the sum over all passes of the step, so only the part that
        // fits under it is applied.
        m_MotorImpulse = b2Clamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }
    {
        const float Cdot = b2Dot(m_Ay, vB - vA) + m_SBy * wB - m_SAy * wA;
        const float impulse = -m_Mass * Cdot;
        // Not clamped, since the line must hold B's anchor from both sides.
        m_Impulse += impulse;
        const b2Vec2 P = impulse * m_Ay;
        vA -= mA * P;
        wA -= iA * impulse * m_SAy;
        vB += mB * P;
        wB += iB * impulse * m_SBy;
    }
    data.velocities[indexA].v = vA;
    data.velocities[indexA].w = wA;
    data.velocities[indexB].v = vB;
    data.velocities[indexB].w = wB;
}

// Stretch along the axis is not an error here; that is left to the spring's velocity constraint.
bool WheelJoint::SolvePositionConstraints(const b2SolverData& data)
{
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    b2Vec2 cA = data.positions[indexA].c;
    float aA = data.positions[indexA].a;
    b2Vec2 cB = data.positions[indexB].c;
    float aB = data.positions[indexB].a;
    const b2Rot qA(aA), qB(aB);

    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    const b2Vec2 d = (cB - cA) + rB - rA;
    // The axis and levers are computed again because the angles have changed since
    // InitVelocityConstraints.
    const b2Vec2 ay = b2Mul(qA, m_LocalYAxisA);
    const float sAy = b2Cross(d + rA, ay);
    const float sBy = b2Cross(rB, ay);
    const float C = b2Dot(d, ay);
    const float k = m_InvMassA + m_InvMassB + m_InvIA * sAy * sAy + m_InvIB * sBy * sBy;
    // A zero k means neither body can move, so no correction is made and the division is avoided.
    // With d (2,0.1), ay (0,1) and only B movable, with inverse mass 1 and no rotation, the
    // impulse is -0.1 and B drops by 0.1 onto the line.
    const float impulse = k != 0.0f ? -C / k : 0.0f;
    const b2Vec2 P = impulse * ay;
    cA -= m_InvMassA * P;
    aA -= m_InvIA * impulse * sAy;
    cB += m_InvMassB * P;
    aB += m_InvIB * impulse * sBy;
    data.positions[indexA].c = cA;
    data.positions[indexA].a = aA;
    data.positions[indexB].c = cB;
    data.positions[indexB].a = aB;
    // C is the drift found on entry, so success is reported by the pass after the one that removed
    // it.
    return b2Abs(C) <= b2_linearSlop;
}
}
