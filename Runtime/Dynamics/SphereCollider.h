#pragma once
// A sphere of m_Radius around m_Center in the GameObject's local space; its kit radius is the
// radius times the largest scale component (at least 1e-5).
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector3.h"

class SphereCollider final : public Collider
{
    ORVAN_DECLARE_OBJECT_CLASS(SphereCollider)
public:
    SphereCollider(MemLabelId label, ObjectCreationMode mode);
    ~SphereCollider() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the sphere to the renderer's bounds in the GameObject's local space; without them, the defaults.
    void ResetWithContext() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    AABB ComputeBoundsAtTransform(Transform& transform) const override;
    void Create(const Rigidbody* ignoredBody) override;
    void ScaleChanged() override;
    void PoseChanged(bool forceMassUpdate) override;
    Matrix4x4f GetShapeWorldMatrix(Transform& transform) const override;
    void MoveStaticActor() override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The kit radius under the transform's scale.
    float GetScaledRadius() const;

private:
    template<class TTransfer>
    void TransferSphere(TTransfer& transfer);

    float m_Radius = 0.5f;
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
};
