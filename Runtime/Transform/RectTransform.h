#pragma once
// The transform of UI elements: a Transform that also places a rectangle relative to its parent's
// rectangle through two anchors (fractions of the parent rectangle), an anchored position (the
// pivot relative to the anchors' reference point), a size delta (added to the distance between
// the anchors) and a pivot (the fraction of its own rectangle that sits at the local position).
// Its local x and y follow from those values; when the local position is moved through the plain
// Transform setters, the anchored position follows once the pending change is applied.
//
//     rt->SetAnchorMin(Vector2f(0, 0));
//     rt->SetAnchorMax(Vector2f(1, 1));
//     rt->SetSizeDelta(Vector2f(0, 0));   // stretches over the parent's rectangle
//     Rectf r = rt->GetRect();            // in its own space, origin at the pivot
#include <cstdint>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Transform/Transform.h"

namespace UI
{
// What RememberWorldPlacement keeps for RestoreWorldPlacement: the rectangle's size and the world
// position. Cloning takes it from the source and restores it on the clone.
struct RectTransformWorldPlacement
{
    Vector2f size;
    Vector3f worldPosition;
};

class RectTransform : public Transform
{
    ORVAN_DECLARE_OBJECT_CLASS(RectTransform)
public:
    RectTransform(MemLabelId label, ObjectCreationMode mode);
    ~RectTransform() override;

    void Reset() override;
    // Sizes the rectangle after the GameObject's sprite, when it has a sprite renderer.
    void ResetWithContext() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateReason reason) override;
    // Resets the rect values only; the anchored position stays.
    void ResetAfterTransformReplaced() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The rectangle in the transform's own space, recomputed when dirty.
    Rectf GetRect();

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Applies pending position changes first.
    Vector2f GetAnchoredPosition();

    // Each ignores a value within 10 units in the last place of the current one in both
    // components; otherwise it stores it, updates the rectangle and sends
    // "OnRectTransformDimensionsChange" where rectangles changed.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // Recomputes the local position and the rectangle; when the rectangle changed, the
    // RectTransform children are updated, then (with sendMessages) this GameObject is told.
    void UpdateRectTransform(bool sendMessages);
    // Turns the pending local-position changes of this transform's topmost pending ancestor's
    // subtree into anchored positions (through the setter when viaSetter). Does nothing inside
    // another getter or setter.
    void ApplyPendingPositionChanges(bool viaSetter);
    // The same for every RectTransform with a pending change, in every hierarchy.
    static void FlushPendingPositionChanges();

    // Reparenting (and cloning) with the world pose kept: the rectangle's size and world position
    // before, and the anchored values that keep them under the new parent after.
    RectTransformWorldPlacement RememberWorldPlacement();
    void RestoreWorldPlacement(const RectTransformWorldPlacement& placement);

    // Stores the anchored position as loaded data would, with no update or message: the loading
    // repair sets it before the transform is woken, which then places the local position by it.
    void SetAnchoredPositionForLoad(const Vector2f& value) { m_AnchoredPosition = value; }
    // Derives the anchored position from the local position, so the next rect update leaves the
    // object where it is (a rect transform replacing a plain one starts from its position).
    void TakeAnchoredPositionFromLocal() { UpdateAnchoredPositionFromLocal(false); }

    // Asks the managed layer to let drivers reapply what they drive on this transform.
    void SendReapplyDrivenProperties();
    // Drivers are not tracked here: these record nothing.
    void SetDrivenByObject(Object*) {}
    Object* GetDrivenByObject() const { return nullptr; }
    void SetDrivenProperties(uint32_t) {}

    bool IsRectDirty() const { return m_RectDirty != 0; }
    // The update depth of the getters and setters (0 outside them).
    static int GetUpdateDepth();
    // The change system of pending position changes and the parent-changed system (-1 before the
    // class is initialised).
    static int GetGlobalTChangeSystem();
    static int GetParentHierarchyChangeSystem();

private:
    enum UpdateResult : int
    {
        kLocalPositionMoved = 1,
        kRectChanged = 2,
    };

    void GetAnchorReferencePoints(Vector2f& minRef, Vector2f& maxRef);
    Vector2f GetAnchoredPivotPosition(const Vector2f& minRef, const Vector2f& maxRef) const;
    int UpdateRectInternal();
    void UpdateAnchoredPositionFromLocal(bool viaSetter);
    void SetRectValue(Vector2f RectTransform::*field, const Vector2f& value);
    void SetDefaultRectValues();

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    uint8_t m_AnchorsAuthoritative;
    uint8_t m_RectDirty;
};

// Whether the two floats lie within 10 units in the last place of each other; values of
// different sign only when they compare equal.
bool RectValueCloseEnough(float a, float b);

// The animation area's custom property binding of the class: made when the class initialises and
// destroyed at its cleanup. The animation area installs the pair at static initialisation; a
// program without it has none.
struct RectTransformAnimationBindingHooks
{
    void (*create)() = nullptr;
    void (*destroy)() = nullptr;
};
void SetRectTransformAnimationBindingHooks(RectTransformAnimationBindingHooks hooks);
}
