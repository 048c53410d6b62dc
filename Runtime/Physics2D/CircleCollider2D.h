#pragma once
// A collider of one circle around its offset, scaled by the larger of the transform's scales.
#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    ORVAN_DECLARE_OBJECT_CLASS(CircleCollider2D)
public:
    static constexpr float kMinRadius = 0.0001f;
    static constexpr float kMaxRadius = 1000000.0f;

    CircleCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    void Reset() override;
    // Fits the circle to the renderer's local bounds; nothing without a renderer.
    void ResetWithContext() override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    int GetCompositeCapability() const override { return 0; }
    bool CreateShapes(ColliderShapeList2D& shapes, const Matrix4x4f& colliderToBody) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    float m_Radius = 0.5f;
};
