#pragma once
// A wheel joint: body B's anchor stays on a line through body A's anchor along an axis fixed in
// body A, with an optional spring along the axis (frequency 0 keeps it off) and an optional motor
// on the relative rotation. The rigid bodies use it, with the ground as body A, to freeze one
// coordinate of a body.
#include <box2d/b2_math.h>

#include "Runtime/Physics2D/World/Joint.h"

namespace orvan::physics2d
{
struct WheelJointDef
{
    b2Vec2 localAnchorA{0.0f, 0.0f};
    b2Vec2 localAnchorB{0.0f, 0.0f};
    b2Vec2 localAxisA{1.0f, 0.0f};
    bool enableMotor = false;
    float maxMotorTorque = 0.0f;
    float motorSpeed = 0.0f;
    float frequencyHz = 2.0f;
    float dampingRatio = 0.7f;

    // Anchors from one world point, the axis from a world direction (normalised here).
    void Initialize(const Body* bodyA, const Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis);
};

class WheelJoint : public Joint
{
public:
    WheelJoint(Body* bodyA, Body* bodyB, bool collideConnected, const WheelJointDef& def);

    const b2Vec2& GetLocalAxisA() const { return m_LocalXAxisA; }
    float GetFrequency() const { return m_FrequencyHz; }
    float GetDampingRatio() const { return m_DampingRatio; }
    bool IsMotorEnabled() const { return m_EnableMotor; }
    // The accumulated impulse of the line constraint in the last step.
    float GetLineImpulse() const { return m_Impulse; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    b2Vec2 m_LocalAnchorA;
    b2Vec2 m_LocalAnchorB;
    b2Vec2 m_LocalXAxisA;
    b2Vec2 m_LocalYAxisA;
    float m_FrequencyHz;
    float m_DampingRatio;
    bool m_EnableMotor;
    float m_MaxMotorTorque;
    float m_MotorSpeed;

    float m_Impulse = 0.0f;
    float m_MotorImpulse = 0.0f;
    float m_SpringImpulse = 0.0f;

    // Solver temporaries.
    b2Vec2 m_LocalCenterA;
    b2Vec2 m_LocalCenterB;
    float m_InvMassA = 0.0f;
    float m_InvMassB = 0.0f;
    float m_InvIA = 0.0f;
    float m_InvIB = 0.0f;
    b2Vec2 m_Ax;
    b2Vec2 m_Ay;
    float m_SAx = 0.0f;
    float m_SBx = 0.0f;
    float m_SAy = 0.0f;
    float m_SBy = 0.0f;
    float m_Mass = 0.0f;
    float m_MotorMass = 0.0f;
    float m_SpringMass = 0.0f;
    float m_Bias = 0.0f;
    float m_Gamma = 0.0f;
};
}
