/*
 * Mirrors hinge settings kept in degrees into a revolute joint that takes radians. The component's
 * fields are the source: CreateJoint passes them on as a whole, and the setters update the fields
 * first and then the joint, if there is one, so settings made earlier are not lost. DestroyJoint
 * can save the reference angle, which lets a rebuilt joint measure from the same zero.
 */
#include "Runtime/Physics2D/HingeJoint2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/RevoluteJoint.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"

ORVAN_IMPLEMENT_CLASS(HingeJoint2D, nullptr, nullptr, nullptr)

namespace
{
constexpr float kMinHingeReactionStep = 1e-4f;

float ClampFinite(float value, float lower, float upper, float fallback)
{
    // The test comes first because std::clamp hands NaN back unchanged. Infinity also gives the
    // fallback, not the nearest bound.
    return std::isfinite(value) ? std::clamp(value, lower, upper) : fallback;
}

// The cast is unchecked and relies on CreateJoint adopting nothing but revolute joints. Null stays
// null, which the callers test for.
orvan::physics2d::RevoluteJoint* Revolute(orvan::physics2d::Joint* joint)
{
    return static_cast<orvan::physics2d::RevoluteJoint*>(joint);
}
}

template<class TTransfer>
void JointMotor2D::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
    transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
}

template<class TTransfer>
void JointAngleLimits2D::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_LowerAngle, "m_LowerAngle");
    transfer.Transfer(m_UpperAngle, "m_UpperAngle");
}

void HingeJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

// Limits each value on its own and does not order the two angles; that happens when they are
// handed to the joint.
void HingeJoint2D::Clamp()
{
    // Values that are not finite are refused as the stored defaults.
    m_Motor.m_MotorSpeed = ClampFinite(m_Motor.m_MotorSpeed, -kMaxValue, kMaxValue, 0.0f);
    m_Motor.m_MaximumMotorForce = ClampFinite(m_Motor.m_MaximumMotorForce, 0.0f, kMaxValue, 10000.0f);
    m_AngleLimits.m_LowerAngle = ClampFinite(m_AngleLimits.m_LowerAngle, -kMaxValue, kMaxValue, 0.0f);
    m_AngleLimits.m_UpperAngle = ClampFinite(m_AngleLimits.m_UpperAngle, -kMaxValue, kMaxValue, 359.0f);
}

void HingeJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    Clamp();
}

// Shared by all four transfers, so the field order and the alignment after each bool are the
// stored layout, and changing either changes the format.
template<class TTransfer>
void HingeJoint2D::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

void HingeJoint2D::TransferWrite(StreamWriteTransfer& transfer)
{
    AnchoredJoint2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void HingeJoint2D::TransferRead(StreamReadTransfer& transfer)
{
    AnchoredJoint2D::TransferRead(transfer);
    TransferFields(transfer);
}

void HingeJoint2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    AnchoredJoint2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void HingeJoint2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    AnchoredJoint2D::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void HingeJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    AnchoredJoint2D::AwakeAfterLoad(mode);
    if ((mode & 16) == 0)
        return;
    // SetMotor and SetLimits switch their feature on as a side effect. The loaded flags are
    // therefore kept aside and put back, on the joint too; otherwise this path would leave the
    // motor and the limits on whatever was loaded.
    const bool useMotor = m_UseMotor, useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    m_UseMotor = useMotor;
    m_UseLimits = useLimits;
    if (auto* joint = Revolute(GetJoint()))
    {
        joint->EnableMotor(m_UseMotor);
        joint->EnableLimit(m_UseLimits);
    }
}

void HingeJoint2D::DestroyJoint(bool forgetReferenceAngle)
{
    if (forgetReferenceAngle)
        m_HasSavedReferenceAngle = false;
    else if (auto* joint = Revolute(GetJoint()))
    {
        // Must be read before the base class destroys the joint below. If there is no joint, an
        // angle saved earlier stays in place.
        m_SavedReferenceAngle = joint->GetReferenceAngle();
        m_HasSavedReferenceAngle = true;
    }
    AnchoredJoint2D::DestroyJoint(forgetReferenceAngle);
}

void HingeJoint2D::CreateJoint()
{
    orvan::physics2d::Body* bodyA = nullptr;
    orvan::physics2d::Body* bodyB = nullptr;
    // Without both bodies no joint is made; the settings stay in the fields for a later call.
    if (!FindBodies(bodyA, bodyB))
        return;
    orvan::physics2d::RevoluteJointDef def;
    // The reference is the relative rotation that counts as zero. With A at 10 and B at 40 degrees
    // it is 30, so the new joint starts at angle 0. If the joint is rebuilt with that saved 30
    // after B has turned to 60, it starts at 20, and the limits keep their meaning.
    def.referenceAngle = m_HasSavedReferenceAngle ? m_SavedReferenceAngle : bodyB->GetAngle() - bodyA->GetAngle();
    ComputeAnchors(*bodyA, *bodyB, def.localAnchorA, def.localAnchorB);
    def.enableLimit = m_UseLimits;
    // The angles may be stored in either order: 90 and -45 reach the joint as -45 to 90, while the
    // fields keep what was set.
    def.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kPhysics2DDegreesToRadians;
    def.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kPhysics2DDegreesToRadians;
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kPhysics2DDegreesToRadians;
    // The one motor value passed without conversion: it is a torque limit, not an angle or an
    // angular speed.
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    AdoptJoint(GetScene()->world->CreateJoint<orvan::physics2d::RevoluteJoint>(bodyA, bodyB, GetEnableCollision(), def));
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    Clamp();
    // Assigning a motor also switches it on, with or without a joint. A caller that wants it off
    // has to clear the flag afterwards, as AwakeAfterLoad does.
    m_UseMotor = true;
    if (auto* joint = Revolute(GetJoint()))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kPhysics2DDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = limits;
    // Clamping comes before the joint is touched, so it receives finite values within range.
    Clamp();
    m_UseLimits = true;
    if (auto* joint = Revolute(GetJoint()))
    {
        joint->EnableLimit(true);
        joint->SetLimits(std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kPhysics2DDegreesToRadians,
            std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kPhysics2DDegreesToRadians);
    }
}

Vector2f HingeJoint2D::GetReactionForce(float deltaTime) const
{
    const auto* joint = static_cast<const orvan::physics2d::RevoluteJoint*>(GetJoint());
    // The cutoff rules out a division by zero and keeps the inverse step at about 10000 or less.
    // Zero, negative and very short steps report no force.
    if (joint == nullptr || deltaTime < kMinHingeReactionStep)
        return Vector2f(0.0f, 0.0f);
    // The joint takes the inverse of the step, which turns the impulse of a step into a force:
    // 0.02 seconds gives a factor of 50.
    const b2Vec2 force = joint->GetReactionForce(1.0f / deltaTime);
    return Vector2f(force.x, force.y);
}

float HingeJoint2D::GetReactionTorque(float deltaTime) const
{
    const auto* joint = static_cast<const orvan::physics2d::RevoluteJoint*>(GetJoint());
    // Same cutoff as for the force, so both read zero for the same steps.
    if (joint == nullptr || deltaTime < kMinHingeReactionStep)
        return 0.0f;
    return joint->GetReactionTorque(1.0f / deltaTime);
}
