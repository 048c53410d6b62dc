/*
 * Holds two anchor points at a set distance, either rigidly or, with a frequency above zero, as a
 * damped spring. InitVelocityConstraints caches masses, arms, axis and effective mass and must
 * precede both solve methods, which rely on those members. Velocity solving accumulates one
 * impulse along the axis; position solving corrects the remaining length error of the rigid form
 * only.
 */
#include "Runtime/Physics2D/World/DistanceJoint.h"

#include <box2d/b2_common.h>
#include <box2d/b2_time_step.h>

#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/World/Body.h"

namespace orvan::physics2d
{
DistanceJoint::DistanceJoint(Body* bodyA, Body* bodyB, bool collideConnected, const DistanceJointDef& def)
    : Joint(bodyA, bodyB, collideConnected)
    , m_LocalAnchorA(def.localAnchorA)
    , m_LocalAnchorB(def.localAnchorB)
    , m_Length(def.length)
    , m_FrequencyHz(def.frequencyHz)
    , m_DampingRatio(def.dampingRatio)
{
}

void DistanceJoint::InitVelocityConstraints(const b2SolverData& data)
{
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    m_LocalCenterA = GetBodyA()->GetLocalCenter();
    m_LocalCenterB = GetBodyB()->GetLocalCenter();
    m_InvMassA = GetBodyA()->GetInverseMass();
    m_InvMassB = GetBodyB()->GetInverseMass();
    m_InvIA = GetBodyA()->GetInverseInertia();
    m_InvIB = GetBodyB()->GetInverseInertia();

    const b2Vec2 cA = data.positions[indexA].c;
    const float aA = data.positions[indexA].a;
    b2Vec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    const b2Vec2 cB = data.positions[indexB].c;
    const float aB = data.positions[indexB].a;
    b2Vec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;
    const b2Rot qA(aA), qB(aB);

    // Arms run from the centre of mass to the anchor, because the solver's positions are centres
    // of mass.
    m_RA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    m_RB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    m_U = cB + m_RB - cA - m_RA;
    const float length = m_U.Length();
    // Anchors that almost coincide give no reliable direction. A zero axis makes the velocity
    // impulses vanish instead of dividing by a tiny length.
    if (length > b2_linearSlop)
        m_U *= 1.0f / length;
    else
        m_U.SetZero();

    const float crAu = b2Cross(m_RA, m_U);
    const float crBu = b2Cross(m_RB, m_U);
    // Inverse effective mass along the axis; it is zero when neither body can move, hence the test
    // before inverting.
    float invMass = m_InvMassA + m_InvIA * crAu * crAu + m_InvMassB + m_InvIB * crBu * crBu;
    m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    if (m_FrequencyHz > 0.0f)
    {
        // The soft form: a spring of this frequency and damping ratio on the length error.
        const float C = length - m_Length;
        const float omega = 2.0f * b2_pi * m_FrequencyHz;
        // Damping and stiffness are derived from the rigid effective mass, so they must be
        // computed before m_Mass is replaced below.
        const float d = 2.0f * m_Mass * m_DampingRatio * omega;
        const float k = m_Mass * omega * omega;
        const float h = data.step.dt;
        // With mass 1, omega 10, damping ratio 0.5 and a step of 0.1, d is 10 and k is 100. The
        // sum is 0.1 * (10 + 10) = 2, so gamma is 0.5, the bias is 5 times the length error and
        // the softened mass is 1 / 1.5.
        m_Gamma = h * (d + h * k);
        m_Gamma = m_Gamma != 0.0f ? 1.0f / m_Gamma : 0.0f;
        m_Bias = C * h * k * m_Gamma;
        invMass += m_Gamma;
        m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;
    }
    else
    {
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        // Rescales the last impulse to the new step length before applying it along the current
        // axis.
        m_Impulse *= data.step.dtRatio;
        const b2Vec2 P = m_Impulse * m_U;
        vA -= m_InvMassA * P;
        wA -= m_InvIA * b2Cross(m_RA, P);
        vB += m_InvMassB * P;
        wB += m_InvIB * b2Cross(m_RB, P);
    }
    else
        m_Impulse = 0.0f;

    data.velocities[indexA].v = vA;
    data.velocities[indexA].w = wA;
    data.velocities[indexB].v = vB;
    data.velocities[indexB].w = wB;
}

void DistanceJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    b2Vec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    b2Vec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;

    const b2Vec2 vpA = vA + b2Cross(wA, m_RA);
    const b2Vec2 vpB = vB + b2Cross(wB, m_RB);
    const float Cdot = b2Dot(m_U, vpB - vpA);
    // Gamma times the accumulated impulse lets the spring yield as it loads up; in the rigid form
    // gamma and bias are zero and only the relative speed counts. The total is not clamped, so the
    // joint both pushes and pulls.
    const float impulse = -m_Mass * (Cdot + m_Bias + m_Gamma * m_Impulse);
    m_Impulse += impulse;
    const b2Vec2 P = impulse * m_U;
    vA -= m_InvMassA * P;
    wA -= m_InvIA * b2Cross(m_RA, P);
    vB += m_InvMassB * P;
    wB += m_InvIB * b2Cross(m_RB, P);

    data.velocities[indexA].v = vA;
    data.velocities[indexA].w = wA;
    data.velocities[indexB].v = vB;
    data.velocities[indexB].w = wB;
}

bool DistanceJoint::SolvePositionConstraints(const b2SolverData& data)
{
    // A spring has no rigid length to restore.
    if (m_FrequencyHz > 0.0f)
        return true;
    const int32_t indexA = GetIslandIndexA();
    const int32_t indexB = GetIslandIndexB();
    b2Vec2 cA = data.positions[indexA].c;
    float aA = data.positions[indexA].a;
    b2Vec2 cB = data.positions[indexB].c;
    float aB = data.positions[indexB].a;
    const b2Rot qA(aA), qB(aB);

    // Arms and axis are taken afresh from the current poses, while the effective mass is still the
    // one from initialisation.
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    b2Vec2 u = cB + rB - cA - rA;
    const float length = u.Normalize();
    const float maxCorrection = GetPhysics2DTuning().maxLinearCorrection;
    // Limits one pass: a length of 5 against a target of 4 with a maximum of 0.2 corrects 0.2 and
    // leaves the rest to later passes.
    const float C = b2Clamp(length - m_Length, -maxCorrection, maxCorrection);
    const float impulse = -m_Mass * C;
    const b2Vec2 P = impulse * u;
    cA -= m_InvMassA * P;
    aA -= m_InvIA * b2Cross(rA, P);
    cB += m_InvMassB * P;
    aB += m_InvIB * b2Cross(rB, P);

    data.positions[indexA].c = cA;
    data.positions[indexA].a = aA;
    data.positions[indexB].c = cB;
    data.positions[indexB].a = aB;
    // Judges the error found before this correction, so a pass that has just repaired a large
    // error still returns false.
    return b2Abs(C) < b2_linearSlop;
}
}
