#pragma once
// A joint that keeps its two anchors within [m_MinDistance, m_MaxDistance] through the kit's distance
// joint, with a spring of m_Spring and a damper of m_Damper; m_Tolerance is how far out of range the
// distance may go before the spring acts.
#include <bit>

#include "Runtime/Dynamics/Joint.h"

namespace Orvan
{
class SpringJoint final : public Joint
{
    ORVAN_DECLARE_OBJECT_CLASS(SpringJoint)
public:
    // Spring and damper at most this (one float step below the largest), distances at most 3.4028230e36,
    // the tolerance at least 1e-20.
    static constexpr float kMaxStrength = std::bit_cast<float>(0x7F7FFFFEu);
    static constexpr float kMaxDistance = std::bit_cast<float>(0x7C23D708u);
    static constexpr float kMinTolerance = std::bit_cast<float>(0x1E3CE509u);

    SpringJoint(MemLabelId label, ObjectCreationMode mode);
    ~SpringJoint() override;

    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;
    void Create() override;
    // Only while the GameObject is active and the kit joint usable.
    void SetupJointFrames(int32_t flags) override;

    void SetSpring(float spring);
    float GetSpring() const { return m_Spring; }
    void SetDamper(float damper);
    float GetDamper() const { return m_Damper; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetTolerance() const { return m_Tolerance; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    // The kit joint's minimum with the smaller, then its maximum with the larger of the two distances.
    void ApplyDistancesOrdered();

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Spring = 10.0f;
    float m_Damper = 0.2f;
    float m_Tolerance = 0.025f;
};
}
