// Layout groups arrange the child rects of their object: the shared base (children taking part, margins, child
// anchor, the totals reported to the parent, placing helpers) and the linear groups, one row or one column that
// share space between min and preferred sizes and hand surplus out by flexible weight.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/UI/LayoutInterfaces.h"

namespace Managed::OrvanEngine::UI {

class LayoutGroupBase : public UiBehaviourBase, public LayoutSizeSource, public LayoutGroupDriver {
    ZORBEL_CLASS(LayoutGroupBase, UiBehaviourBase)
    Ref<RectOffset> margins;
    int32_t childAnchor;
    Ref<RectTransform> rectCache;
    DrivenRectTracker driveTracker;
    Vector2 totalMin;
    Vector2 totalPreferred;
    Vector2 totalFlexible;
    Ref<UiList<Ref<RectTransform>>> layoutChildren;

    void ctor();
    Ref<RectOffset> Margins();
    void SetMargins(Ref<RectOffset> value);
    int32_t ChildAnchor() { return childAnchor; }
    void SetChildAnchor(int32_t value);
    Ref<RectTransform> OwnRect();

    // The base horizontal compute collects the children taking part; derived groups call it first.
    void ComputeHorizontalInputs() override { CollectChildren(); }
    float MinWidth() override { return totalMin.x; }
    float PreferredWidth() override { return totalPreferred.x; }
    float FlexibleWidth() override { return totalFlexible.x; }
    float MinHeight() override { return totalMin.y; }
    float PreferredHeight() override { return totalPreferred.y; }
    float FlexibleHeight() override { return totalFlexible.y; }
    int32_t Priority() override { return 0; }

    void CollectChildren();
    float TotalMin(int32_t axis) { return totalMin[axis]; }
    float TotalPreferred(int32_t axis) { return totalPreferred[axis]; }
    float TotalFlexible(int32_t axis) { return totalFlexible[axis]; }
    void SetTotals(float minimum, float preferred, float flexible, int32_t axis);
    float AlignmentOnAxis(int32_t axis);
    float StartOffset(int32_t axis, float requiredWithoutMargins);
    void PlaceChild(Ref<RectTransform> child, int32_t axis, float position);
    void PlaceChild(Ref<RectTransform> child, int32_t axis, float position, float size);
    bool IsRootGroup();
    // While the update queue runs its layout stages the mark waits one frame.
    void MarkDirty();
    void MarkNow();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override { MarkDirty(); }
    virtual void OnTransformChildrenChanged() { MarkDirty(); }
};

// The coroutine of a deferred mark: yields once, then marks the group (unless disposed first).
class DeferredLayoutMark final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable {
    ZORBEL_CLASS(DeferredLayoutMark, System::Object)
    Ref<LayoutGroupBase> group;
    int32_t state;

    void ctor(Ref<LayoutGroupBase> owner) {
        group = owner;
        System::Object::ctor();
    }
    Ref<System::Object> get_Current() override { return nullptr; }
    void Reset() override { zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported."); }
    void Dispose() override { state = -1; }
    bool MoveNext() override;
};

class LinearLayoutGroup : public LayoutGroupBase {
    ZORBEL_CLASS(LinearLayoutGroup, LayoutGroupBase)
    float itemSpacing;
    bool expandWidth;
    bool expandHeight;
    bool driveChildWidth;
    bool driveChildHeight;

    void ctor();
    float ItemSpacing() { return itemSpacing; }
    void SetItemSpacing(float value);
    bool ExpandWidth() { return expandWidth; }
    void SetExpandWidth(bool value);
    bool ExpandHeight() { return expandHeight; }
    void SetExpandHeight(bool value);
    bool DriveChildWidth() { return driveChildWidth; }
    void SetDriveChildWidth(bool value);
    bool DriveChildHeight() { return driveChildHeight; }
    void SetDriveChildHeight(bool value);

    void ComputeAlongAxis(int32_t axis, bool vertical);
    void PlaceAlongAxis(int32_t axis, bool vertical);
    static void ChildSizes(Ref<RectTransform> child, int32_t axis, bool driveSize, bool expand, float& minimum,
                           float& preferred, float& flexible);
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
    ZORBEL_CLASS(HorizontalLayoutGroup, LinearLayoutGroup)
    void ctor() { LinearLayoutGroup::ctor(); }
    void ComputeHorizontalInputs() override;
    void ComputeVerticalInputs() override { ComputeAlongAxis(1, false); }
    void ApplyHorizontal() override { PlaceAlongAxis(0, false); }
    void ApplyVertical() override { PlaceAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
    ZORBEL_CLASS(VerticalLayoutGroup, LinearLayoutGroup)
    void ctor() { LinearLayoutGroup::ctor(); }
    void ComputeHorizontalInputs() override;
    void ComputeVerticalInputs() override { ComputeAlongAxis(1, true); }
    void ApplyHorizontal() override { PlaceAlongAxis(0, true); }
    void ApplyVertical() override { PlaceAlongAxis(1, true); }
};

void RegisterLayoutGroups(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
