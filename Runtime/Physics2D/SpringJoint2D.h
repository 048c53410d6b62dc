#pragma once
// A distance joint between the two anchors: a rigid rod at frequency 0, else a damped spring. The
// distance, damping ratio and frequency change the existing joint in place.
#include "Runtime/Physics2D/AnchoredJoint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    ORVAN_DECLARE_OBJECT_CLASS(SpringJoint2D)
public:
    static constexpr float kMinDistance = 0.005f;
    static constexpr float kMaxValue = 1e6f;

    SpringJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void CreateJoint() override;
    Vector2f GetReactionForce(float deltaTime) const override;
    float GetReactionTorque(float) const override { return 0.0f; }

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool on) { m_AutoConfigureDistance = on; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    // Clamps the three values and writes them into the existing joint.
    void ApplyToJoint();

    bool m_AutoConfigureDistance = true;
    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;
};
