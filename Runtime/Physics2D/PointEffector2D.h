#pragma once
// An effector that pushes (positive magnitude) or pulls every dynamic body touching its colliders
// along the line from a source point, with a random variation drawn once per step, an optional
// fall-off with distance and optional drag.
#include <cstdint>

#include "Runtime/Physics2D/Effector2D.h"

class PointEffector2D : public Effector2D
{
    ORVAN_DECLARE_OBJECT_CLASS(PointEffector2D)
public:
    enum ForcePoint : int32_t
    {
        kRigidbodyPoint = 0,
        kColliderPoint = 1,
    };
    enum ForceMode : int32_t
    {
        kConstant = 0,
        kInverseLinear = 1,
        kInverseSquared = 2,
    };
    static constexpr float kMaxMagnitude = 1e6f;

    PointEffector2D(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode) {}

    void Reset() override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void ApplyEffect(float deltaTime) override;

    float GetForceMagnitude() const { return m_ForceMagnitude; }
    // Clamped; a value that is not finite is refused with a warning.
    void SetForceMagnitude(float value);
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float value);
    float GetDistanceScale() const { return m_DistanceScale; }
    void SetDistanceScale(float value);
    int32_t GetForceMode() const { return m_ForceMode; }
    void SetForceMode(int32_t mode);
    int32_t GetForceSource() const { return m_ForceSource; }
    void SetForceSource(int32_t source);
    int32_t GetForceTarget() const { return m_ForceTarget; }
    void SetForceTarget(int32_t target);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);

    // The generator's next value in [0, 1].
    float NextRandom();

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    float m_ForceMagnitude = -10.0f;
    float m_ForceVariation = 0.0f;
    float m_DistanceScale = 1.0f;
    int32_t m_ForceSource = kRigidbodyPoint;
    int32_t m_ForceTarget = kRigidbodyPoint;
    int32_t m_ForceMode = kConstant;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.0f;
    // Seed 0 spread with 1812433253: every effector draws the same sequence.
    uint32_t m_RandomState[4] = {0u, 1u, 0x6C078966u, 0x714ACB3Fu};
};
