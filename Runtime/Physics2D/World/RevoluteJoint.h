#pragma once
// A revolute joint: the two anchors coincide and the bodies turn about them, with an optional
// motor on the relative speed and optional limits on the relative angle (measured from the
// reference angle).
#include <box2d/b2_math.h>

#include "Runtime/Physics2D/World/Joint.h"

namespace orvan::physics2d
{
struct RevoluteJointDef
{
    b2Vec2 localAnchorA{0.0f, 0.0f};
    b2Vec2 localAnchorB{0.0f, 0.0f};
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f;
    float maxMotorTorque = 0.0f;
};

class RevoluteJoint : public Joint
{
public:
    RevoluteJoint(Body* bodyA, Body* bodyB, bool collideConnected, const RevoluteJointDef& def);

    float GetReferenceAngle() const { return m_ReferenceAngle; }
    bool IsLimitEnabled() const { return m_EnableLimit; }
    void EnableLimit(bool on);
    float GetLowerLimit() const { return m_LowerAngle; }
    float GetUpperLimit() const { return m_UpperAngle; }
    void SetLimits(float lower, float upper);
    bool IsMotorEnabled() const { return m_EnableMotor; }
    void EnableMotor(bool on);
    float GetMotorSpeed() const { return m_MotorSpeed; }
    void SetMotorSpeed(float speed);
    float GetMaxMotorTorque() const { return m_MaxMotorTorque; }
    void SetMaxMotorTorque(float torque);
    // The relative angle of body B to body A, from the reference angle.
    float GetJointAngle() const;
    b2Vec2 GetReactionForce(float inverseDt) const { return inverseDt * b2Vec2(m_Impulse.x, m_Impulse.y); }
    float GetReactionTorque(float inverseDt) const { return inverseDt * m_Impulse.z; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    enum LimitState
    {
        kInactiveLimit,
        kAtLowerLimit,
        kAtUpperLimit,
        kEqualLimits
    };
    void WakeBodies();

    b2Vec2 m_LocalAnchorA;
    b2Vec2 m_LocalAnchorB;
    float m_ReferenceAngle;
    bool m_EnableLimit;
    float m_LowerAngle;
    float m_UpperAngle;
    bool m_EnableMotor;
    float m_MotorSpeed;
    float m_MaxMotorTorque;
    b2Vec3 m_Impulse{0.0f, 0.0f, 0.0f};
    float m_MotorImpulse = 0.0f;
    LimitState m_LimitState = kInactiveLimit;

    // Solver temporaries.
    b2Vec2 m_RA{0.0f, 0.0f};
    b2Vec2 m_RB{0.0f, 0.0f};
    b2Vec2 m_LocalCenterA{0.0f, 0.0f};
    b2Vec2 m_LocalCenterB{0.0f, 0.0f};
    float m_InvMassA = 0.0f;
    float m_InvMassB = 0.0f;
    float m_InvIA = 0.0f;
    float m_InvIB = 0.0f;
    b2Mat33 m_Mass;
    float m_MotorMass = 0.0f;
};
}
