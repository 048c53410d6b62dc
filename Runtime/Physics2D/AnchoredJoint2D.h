#pragma once
// A joint with an anchor on each body; with automatic configuration the connected anchor is put
// where the own anchor is in the world when the joint is made.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Joint2D.h"

#include <box2d/b2_math.h>

class AnchoredJoint2D : public Joint2D
{
    ORVAN_DECLARE_OBJECT_CLASS(AnchoredJoint2D)
public:
    AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}

    void Reset() override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);

protected:
    template<class TTransfer>
    void TransferAnchorFields(TTransfer& transfer);
    // The local anchors on bodies A and B; configures the connected anchor when asked to.
    void ComputeAnchors(const orvan::physics2d::Body& bodyA, const orvan::physics2d::Body& bodyB, b2Vec2& localA, b2Vec2& localB);
    void SetAutoConfigureDefault(bool on) { m_AutoConfigureConnectedAnchor = on; }

private:
    bool m_AutoConfigureConnectedAnchor = true;
    Vector2f m_Anchor{0.0f, 0.0f};
    Vector2f m_ConnectedAnchor{0.0f, 0.0f};
};
