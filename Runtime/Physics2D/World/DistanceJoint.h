#pragma once
// A distance joint: the two anchors keep a given distance, rigidly (frequency 0) or as a damped
// spring. Length, frequency and damping ratio may be written while the joint exists.
#include <box2d/b2_math.h>

#include "Runtime/Physics2D/World/Joint.h"

namespace orvan::physics2d
{
struct DistanceJointDef
{
    b2Vec2 localAnchorA{0.0f, 0.0f};
    b2Vec2 localAnchorB{0.0f, 0.0f};
    float length = 1.0f;
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

class DistanceJoint : public Joint
{
public:
    DistanceJoint(Body* bodyA, Body* bodyB, bool collideConnected, const DistanceJointDef& def);

    float GetLength() const { return m_Length; }
    void SetLength(float length) { m_Length = length; }
    float GetFrequency() const { return m_FrequencyHz; }
    void SetFrequency(float hz) { m_FrequencyHz = hz; }
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio) { m_DampingRatio = ratio; }
    // The force the joint applied in the last step, for the inverse step inverseDt.
    b2Vec2 GetReactionForce(float inverseDt) const { return inverseDt * m_Impulse * m_U; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    b2Vec2 m_LocalAnchorA;
    b2Vec2 m_LocalAnchorB;
    float m_Length;
    float m_FrequencyHz;
    float m_DampingRatio;
    float m_Impulse = 0.0f;
    float m_Gamma = 0.0f;
    float m_Bias = 0.0f;

    // Solver temporaries.
    b2Vec2 m_U{0.0f, 0.0f};
    b2Vec2 m_RA{0.0f, 0.0f};
    b2Vec2 m_RB{0.0f, 0.0f};
    b2Vec2 m_LocalCenterA{0.0f, 0.0f};
    b2Vec2 m_LocalCenterB{0.0f, 0.0f};
    float m_InvMassA = 0.0f;
    float m_InvMassB = 0.0f;
    float m_InvIA = 0.0f;
    float m_InvIB = 0.0f;
    float m_Mass = 0.0f;
};
}
