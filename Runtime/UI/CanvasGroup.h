#pragma once
// Fades, disables or makes click-through a whole UI subtree: its alpha multiplies the alpha of the
// canvas elements below it within their canvas; the two flags are read by the managed UI package.
#include "Runtime/Objects/Behaviour.h"

class Transform;

namespace UI
{
class CanvasGroup : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(CanvasGroup)
public:
    CanvasGroup(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void EnterUpdateLists() override { NotifyCanvasGroupChanged(); }
    void LeaveUpdateLists() override { NotifyCanvasGroupChanged(); }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    float GetAlpha() const { return m_Alpha; }
    // Clamped to [0, 1]; a NaN counts as 0. Notifies the subtree when enabled and changed.
    void SetAlpha(float value);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    // "OnCanvasGroupChanged" to the GameObject and every descendant, when active in the hierarchy.
    void NotifyCanvasGroupChanged();

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled groups' alphas from `from` up to and including `to` (or the root),
// times start; a group that ignores parent groups ends the walk and drops start.
float ComputeGroupAlpha(Transform* from, Transform* to, float start);
}
