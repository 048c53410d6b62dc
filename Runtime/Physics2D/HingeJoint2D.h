#pragma once
// A revolute joint about the anchors, with an optional motor and optional angle limits (degrees
// here, radians in the world). A re-creation after a body moved keeps the reference angle.
#include "Runtime/Physics2D/AnchoredJoint2D.h"

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

class HingeJoint2D : public AnchoredJoint2D
{
    ORVAN_DECLARE_OBJECT_CLASS(HingeJoint2D)
public:
    static constexpr float kMaxValue = 1e6f;

    HingeJoint2D(MemLabelId label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void CreateJoint() override;
    void DestroyJoint(bool forgetReferenceAngle) override;
    Vector2f GetReactionForce(float deltaTime) const override;
    float GetReactionTorque(float deltaTime) const override;

    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Clamps, stores and switches the motor on.
    void SetMotor(const JointMotor2D& motor);
    bool GetUseLimits() const { return m_UseLimits; }
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    // Clamps, stores and switches the limits on.
    void SetLimits(const JointAngleLimits2D& limits);
    bool HasSavedReferenceAngle() const { return m_HasSavedReferenceAngle; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void Clamp();

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointAngleLimits2D m_AngleLimits;
    float m_SavedReferenceAngle = 0.0f;
    bool m_HasSavedReferenceAngle = false;
};
