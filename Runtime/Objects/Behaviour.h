#pragma once
// A component with an enabled flag that takes part in the per-frame update lists: it is in them
// exactly while it is enabled, attached and its GameObject is active in the hierarchy.
#include "Runtime/Objects/Component.h"

class Behaviour : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(Behaviour)
public:
    Behaviour(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}

    void Deactivate(DeactivateReason reason) override;
    bool HasEnabledFlag() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool value) override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Each subclass joins and leaves the update managers it needs; the base joins none.
    virtual void EnterUpdateLists() {}
    virtual void LeaveUpdateLists() {}

    // The component's stored fields, then "m_Enabled" (one byte, aligned to 4). The remapping kind
    // visits only the component's reference.
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    bool IsInUpdateLists() const { return m_IsInUpdateLists; }
    // Loading sets the stored flag directly.
    void SetEnabledInternal(bool value) { m_Enabled = value ? 1 : 0; }

protected:
    void UpdateEnabledState(bool active);

private:
    uint8_t m_Enabled = 1;
    bool m_IsInUpdateLists = false;
};
