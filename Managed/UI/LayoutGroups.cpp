/*
 * Arranges child rects in a row or a column in two steps per axis. ComputeHorizontalInputs
 * collects the children, and ComputeAlongAxis stores the group's minimum, preferred and flexible
 * totals; PlaceAlongAxis later combines those totals with the rect's real size to place the same
 * children. The child list and the totals are shared state, so the horizontal compute step has to
 * come before the placing. Changes go through MarkDirty, which requests a rebuild at once or,
 * during a layout pass, leaves it to a coroutine.
 */
#include "Managed/UI/LayoutGroups.h"

#include <algorithm>

#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/LayoutRebuildTask.h"
#include "Managed/UI/UiPropertyHelpers.h"

namespace Managed::OrvanEngine::UI {

namespace layout_group_detail {
constexpr int32_t kDrivenPlaceX = 3842;
constexpr int32_t kDrivenPlaceY = 3844;
constexpr int32_t kDrivenPlaceSizeX = 7938;
constexpr int32_t kDrivenPlaceSizeY = 12036;
}  // namespace layout_group_detail

namespace lgd = layout_group_detail;

void LayoutGroupBase::ctor() {
    margins = zorbel::New<RectOffset>();
    layoutChildren = zorbel::New<UiList<Ref<RectTransform>>>();
    UiBehaviourBase::ctor();
}

Ref<RectOffset> LayoutGroupBase::Margins() {
    // Stored data may lack the record.
    if (zorbel::IsNull(margins)) margins = zorbel::New<RectOffset>();
    // This is the group's own record, not a copy: editing its numbers does not pass through
    // SetMargins, so this class marks nothing for rebuild.
    return margins;
}

void LayoutGroupBase::SetMargins(Ref<RectOffset> value) {
    if (SetIfChanged(margins, value)) MarkDirty();
}

void LayoutGroupBase::SetChildAnchor(int32_t value) {
    if (SetIfChanged(childAnchor, value)) MarkDirty();
}

Ref<RectTransform> LayoutGroupBase::OwnRect() {
    if (!rectCache) rectCache = zorbel::As<RectTransform>(get_transform());
    return rectCache;
}

void LayoutGroupBase::CollectChildren() {
    layoutChildren->Clear();
    Ref<UiList<Ref<Component>>> exclusions = ListPool<Ref<Component>>::Get();
    Ref<RectTransform> own = OwnRect();
    // Without a RectTransform the group simply ends up with no children.
    const int32_t count = own ? own->get_childCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        Ref<RectTransform> child = AsLiveRect(own->GetChild(i));
        if (!child || !child->get_gameObject()->get_activeInHierarchy()) continue;
        CollectComponentsOf<LayoutExclusion>(child, exclusions);
        // A child with no LayoutExclusion component takes part. Otherwise a single component that
        // declines to exclude it is enough: answers of true and false together keep the child in.
        bool takesPart = exclusions->get_Count() == 0;
        for (int32_t e = 0; e < exclusions->get_Count() && !takesPart; ++e)
            takesPart = !Ref<LayoutExclusion>::FromObject(exclusions->get_Item(e).Object())->ExcludeFromLayout();
        exclusions->Clear();
        if (takesPart) layoutChildren->Add(child);
    }
    ListPool<Ref<Component>>::Release(exclusions);
    // Cleared here, at the start of a cycle, because placing on either axis adds to the tracker.
    // Clearing it in a placing step would lose the other axis's entries.
    driveTracker.Clear();
}

void LayoutGroupBase::SetTotals(float minimum, float preferred, float flexible, int32_t axis) {
    totalMin[axis] = minimum;
    totalPreferred[axis] = preferred;
    totalFlexible[axis] = flexible;
}

// Reads childAnchor as a cell in a grid of three columns, counted row by row. Value 5 is column 2
// and row 1, giving 1.0 across and 0.5 down.
float LayoutGroupBase::AlignmentOnAxis(int32_t axis) {
    return axis == 0 ? static_cast<float>(childAnchor % 3) * 0.5f : static_cast<float>(childAnchor / 3) * 0.5f;
}

namespace layout_group_detail {
// The start offset's arithmetic, shared by StartOffset and the cross-axis loop that reads its inputs once.
float OffsetWithinGroup(float leadingMargin, float available, float marginSum, float requiredWithoutMargins, float alignment) {
    // With 100 available, margins of 10 on both sides and content of 40, the required size is 60
    // and the surplus 40; alignment 0.5 gives 10 + 20 = 30. Content of 120 makes the surplus -40,
    // and the offset becomes -10, before the leading edge.
    const float required = requiredWithoutMargins + marginSum;
    const float surplus = available - required;
    return leadingMargin + surplus * alignment;
}
}  // namespace layout_group_detail

// The margins are added inside, so a caller holding a total that already includes them must
// subtract them first, as PlaceAlongAxis does.
float LayoutGroupBase::StartOffset(int32_t axis, float requiredWithoutMargins) {
    Ref<RectOffset> m = Margins();
    const float marginSum = static_cast<float>(axis == 0 ? m->get_horizontal() : m->get_vertical());
    const Rect r = OwnRect()->get_rect();
    const float available = axis == 0 ? r.m_Width : r.m_Height;
    const float leading = static_cast<float>(axis == 0 ? m->get_left() : m->get_top());
    return lgd::OffsetWithinGroup(leading, available, marginSum, requiredWithoutMargins, AlignmentOnAxis(axis));
}

// This overload is for children whose size the group does not drive: it passes the current
// sizeDelta back as the size and records only the placement. Vertical positions are measured
// downwards from the top edge.
void LayoutGroupBase::PlaceChild(Ref<RectTransform> child, int32_t axis, float position) {
    if (!child) return;
    driveTracker.Add(this, child, axis == 0 ? lgd::kDrivenPlaceX : lgd::kDrivenPlaceY);
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, position, child->get_sizeDelta()[axis]);
}

void LayoutGroupBase::PlaceChild(Ref<RectTransform> child, int32_t axis, float position, float size) {
    if (!child) return;
    driveTracker.Add(this, child, axis == 0 ? lgd::kDrivenPlaceSizeX : lgd::kDrivenPlaceSizeY);
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, position, size);
}

// Looks at the direct parent only; a group further up, with a plain object in between, does not
// count.
bool LayoutGroupBase::IsRootGroup() {
    Ref<Transform> parent = get_transform()->get_parent();
    if (!parent) return true;
    Ref<UiList<Ref<Component>>> groups = ListPool<Ref<Component>>::Get();
    CollectComponentsOf<LayoutGroupDriver>(parent, groups);
    const bool root = groups->get_Count() == 0;
    ListPool<Ref<Component>>::Release(groups);
    return root;
}

// Has neither the active test nor the pass test of MarkDirty, so OnDisable and the deferred
// coroutine can rely on it.
void LayoutGroupBase::MarkNow() { LayoutRebuildTask::MarkForRebuild(OwnRect()); }

void LayoutGroupBase::MarkDirty() {
    if (!IsActive()) return;
    // A change made by the running layout pass is put off through a coroutine, so that it does not
    // feed new work into the pass that caused it.
    if (CanvasUpdateQueue::IsInLayoutPass()) {
        StartCoroutine(Ref<System::Collections::IEnumerator>(zorbel::New<DeferredLayoutMark>(Ref<LayoutGroupBase>(this)).Get()));
        return;
    }
    MarkNow();
}

void LayoutGroupBase::OnEnable() {
    UiBehaviourBase::OnEnable();
    MarkDirty();
}

void LayoutGroupBase::OnDisable() {
    driveTracker.Clear();
    // MarkDirty could return early here because the group may no longer count as active.
    MarkNow();
    UiBehaviourBase::OnDisable();
}

void LayoutGroupBase::OnRectTransformDimensionsChange() {
    UiBehaviourBase::OnRectTransformDimensionsChange();
    // A nested group is resized by its parent group's layout, so only the outermost one asks for a
    // rebuild when its size changes.
    if (IsRootGroup()) MarkDirty();
}

// The first call only moves to state 1 and yields; the second marks the group and finishes. State
// -1 falls to the default case, so further calls do nothing.
bool DeferredLayoutMark::MoveNext() {
    switch (state) {
        case 0:
            state = 1;
            return true;
        case 1:
            state = -1;
            // The group may have been destroyed while the coroutine was waiting.
            if (group) group->MarkNow();
            return false;
        default: return false;
    }
}

void LinearLayoutGroup::ctor() {
    // Written straight to the fields, because the setters could call MarkDirty on an object still
    // under construction.
    expandWidth = expandHeight = true;
    driveChildWidth = driveChildHeight = true;
    LayoutGroupBase::ctor();
}

void LinearLayoutGroup::SetItemSpacing(float value) {
    if (SetIfChanged(itemSpacing, value)) MarkDirty();
}
void LinearLayoutGroup::SetExpandWidth(bool value) {
    if (SetIfChanged(expandWidth, value)) MarkDirty();
}
void LinearLayoutGroup::SetExpandHeight(bool value) {
    if (SetIfChanged(expandHeight, value)) MarkDirty();
}
void LinearLayoutGroup::SetDriveChildWidth(bool value) {
    if (SetIfChanged(driveChildWidth, value)) MarkDirty();
}
void LinearLayoutGroup::SetDriveChildHeight(bool value) {
    if (SetIfChanged(driveChildHeight, value)) MarkDirty();
}

void LinearLayoutGroup::ChildSizes(Ref<RectTransform> child, int32_t axis, bool driveSize, bool expand, float& minimum,
                                   float& preferred, float& flexible) {
    if (!driveSize) {
        // An undriven child reports its current sizeDelta as both minimum and preferred, so
        // shrinking or growing between the two has no effect on it.
        minimum = preferred = child->get_sizeDelta()[axis];
        flexible = 0.0f;
    } else {
        LayoutQuery::AxisSizes(child, axis, minimum, preferred, flexible);
    }
    // Expansion raises the weight to at least 1 without lowering a larger one: 0 becomes 1, while
    // 2 stays 2.
    if (expand) flexible = std::max(flexible, 1.0f);
}

void LinearLayoutGroup::ComputeAlongAxis(int32_t axis, bool vertical) {
    Ref<RectOffset> m = Margins();
    const float p = static_cast<float>(axis == 0 ? m->get_horizontal() : m->get_vertical());
    const bool driveSize = axis == 0 ? driveChildWidth : driveChildHeight;
    const bool expand = axis == 0 ? expandWidth : expandHeight;
    // True when the axis runs along the children: axis 0 for a row, axis 1 for a column.
    const bool mainAxis = (axis == 1) == vertical;
    // Minimum and preferred start from the margins, so an empty group still asks for room for
    // them.
    float sumMin = p, sumPreferred = p, sumFlexible = 0.0f;
    const int32_t count = layoutChildren->get_Count();
    for (int32_t i = 0; i < count; ++i) {
        float minimum, preferred, flexible;
        ChildSizes(layoutChildren->get_Item(i), axis, driveSize, expand, minimum, preferred, flexible);
        if (mainAxis) {
            sumMin += minimum + itemSpacing;
            sumPreferred += preferred + itemSpacing;
            sumFlexible += flexible;
        } else {
            // Across the group the children lie side by side, so the largest one decides. The
            // margins are added to each candidate because the running value already contains them.
            sumMin = std::max(minimum + p, sumMin);
            sumPreferred = std::max(preferred + p, sumPreferred);
            sumFlexible = std::max(flexible, sumFlexible);
        }
    }
    // The loop adds one spacing per child, one more than there are gaps. Three children of 50 with
    // spacing 10 and margins of 20 reach 200, and the correction gives 190. An empty group added
    // none, so nothing is taken off.
    if (mainAxis && count > 0) {
        sumMin -= itemSpacing;
        sumPreferred -= itemSpacing;
    }
    // Keeps the preferred total from falling below the minimum, which PlaceAlongAxis depends on
    // when it interpolates between them.
    SetTotals(sumMin, std::max(sumMin, sumPreferred), sumFlexible, axis);
}

void LinearLayoutGroup::PlaceAlongAxis(int32_t axis, bool vertical) {
    const Rect r = OwnRect()->get_rect();
    const float size = axis == 0 ? r.m_Width : r.m_Height;
    const bool driveSize = axis == 0 ? driveChildWidth : driveChildHeight;
    const bool expand = axis == 0 ? expandWidth : expandHeight;
    const float alignment = AlignmentOnAxis(axis);
    Ref<RectOffset> m = Margins();
    const float p = static_cast<float>(axis == 0 ? m->get_horizontal() : m->get_vertical());
    const int32_t count = layoutChildren->get_Count();
    // The opposite of mainAxis in ComputeAlongAxis: this branch handles the cross axis, where each
    // child is fitted on its own and the stored totals are not used.
    if ((axis == 1) != vertical) {
        const float inner = size - p;
        // StartOffset's inputs (own size, margins, anchor) stay put while the children move: read them once.
        const float leading = static_cast<float>(axis == 0 ? m->get_left() : m->get_top());
        for (int32_t i = 0; i < count; ++i) {
            Ref<RectTransform> child = layoutChildren->get_Item(i);
            float minimum, preferred, flexible;
            ChildSizes(child, axis, driveSize, expand, minimum, preferred, flexible);
            // With size 100, margins of 20, minimum 10 and preferred 50, inner is 80. A child
            // without flexible weight stops at 50; a flexible one has the bound 100, so it fills
            // the 80.
            const float upper = flexible > 0.0f ? size : preferred;
            // Min wins when it exceeds the upper bound.
            const float space = inner < minimum ? minimum : (inner > upper ? upper : inner);
            const float start = lgd::OffsetWithinGroup(leading, size, p, space, alignment);
            // An undriven child keeps its size and is aligned within its slot: a slot of 80, a
            // child of 50 and alignment 0.5 shift it by 15.
            if (driveSize)
                PlaceChild(child, axis, start, space);
            else
                PlaceChild(child, axis, start + (space - child->get_sizeDelta()[axis]) * alignment);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m->get_left() : m->get_top());
    // These totals include the margins and come from ComputeAlongAxis, which must have run for
    // this axis with the current children.
    const float sumMin = TotalMin(axis), sumPreferred = TotalPreferred(axis), sumFlexible = TotalFlexible(axis);
    // Spare room is shared out by alignment only if no child is flexible; otherwise the children
    // absorb it and start at the leading margin.
    if (sumFlexible == 0.0f && sumPreferred < size) pos = StartOffset(axis, sumPreferred - p);
    float t = 0.0f;
    // Places the real size between the two totals. Minimum 100, preferred 200 and size 150 give
    // 0.5, so a child with minimum 20 and preferred 60 gets 40. Equal totals skip the division,
    // which would be by zero.
    if (sumMin != sumPreferred) t = std::clamp((size - sumMin) / (sumPreferred - sumMin), 0.0f, 1.0f);
    // Room beyond the preferred total, per unit of flexible weight. Size 260, preferred 200 and
    // weights 1 and 2 give 20 per unit, so the children gain 20 and 40.
    const float extra = size > sumPreferred && sumFlexible > 0.0f ? (size - sumPreferred) / sumFlexible : 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        Ref<RectTransform> child = layoutChildren->get_Item(i);
        float minimum, preferred, flexible;
        // Sizes are queried again with the same arguments as in ComputeAlongAxis. The two calls
        // must stay alike, or the children no longer add up to the stored totals.
        ChildSizes(child, axis, driveSize, expand, minimum, preferred, flexible);
        const float childSize = minimum + (preferred - minimum) * t + flexible * extra;
        if (driveSize)
            PlaceChild(child, axis, pos, childSize);
        else
            PlaceChild(child, axis, pos + (childSize - child->get_sizeDelta()[axis]) * alignment);
        // Advances by the slot rather than the child's own size, so an undriven child still takes
        // up its full share. Negative spacing makes neighbours overlap.
        pos += childSize + itemSpacing;
    }
}

void HorizontalLayoutGroup::ComputeHorizontalInputs() {
    // Must come first: ComputeAlongAxis reads the list that this call refills.
    CollectChildren();
    ComputeAlongAxis(0, false);
}

void VerticalLayoutGroup::ComputeHorizontalInputs() {
    CollectChildren();
    // Axis 0 is the cross axis of a column, so the width comes from the widest child plus margins,
    // with no spacing.
    ComputeAlongAxis(0, true);
}

// Both concrete groups register the same four methods, so the list is kept once and undefined
// after its last use.
#define ORVAN_LAYOUT_SOURCE_METHODS                                                \
    ZORBEL_METHOD(ComputeHorizontalInputs, zorbel::kPublic | zorbel::kMethodVirtual) \
    ZORBEL_METHOD(ComputeVerticalInputs, zorbel::kPublic | zorbel::kMethodVirtual)   \
    ZORBEL_METHOD(ApplyHorizontal, zorbel::kPublic | zorbel::kMethodVirtual)         \
    ZORBEL_METHOD(ApplyVertical, zorbel::kPublic | zorbel::kMethodVirtual)

// Only margins and childAnchor carry SerializeField; the totals and the child list are recomputed
// by the layout steps.
ZORBEL_CLASS_BEGIN(LayoutGroupBase, "OrvanEngine.UI", "LayoutGroupBase", UiPackageImage)
    ZORBEL_IMPLEMENTS(LayoutSizeSource)
    ZORBEL_IMPLEMENTS(LayoutGroupDriver)
    ZORBEL_IMPLEMENTS(LayoutDriver)
    ZORBEL_FIELD(margins, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(childAnchor, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(rectCache, zorbel::kPrivate)
    ZORBEL_FIELD(driveTracker, zorbel::kFamily)
    ZORBEL_FIELD(totalMin, zorbel::kPrivate)
    ZORBEL_FIELD(totalPreferred, zorbel::kPrivate)
    ZORBEL_FIELD(totalFlexible, zorbel::kPrivate)
    ZORBEL_FIELD(layoutChildren, zorbel::kPrivate)
    ZORBEL_METHOD(ComputeHorizontalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MinWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PreferredWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FlexibleWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MinHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PreferredHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FlexibleHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Priority, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRectTransformDimensionsChange, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDidApplyAnimationProperties, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTransformChildrenChanged, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DeferredLayoutMark, "OrvanEngine.UI", "DeferredLayoutMark", UiPackageImage)
    ZORBEL_IMPLEMENTS(System::Collections::IEnumerator)
    ZORBEL_IMPLEMENTS(System::IDisposable)
    ZORBEL_FIELD(group, zorbel::kPrivate)
    ZORBEL_FIELD(state, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LinearLayoutGroup, "OrvanEngine.UI", "LinearLayoutGroup", UiPackageImage)
    ZORBEL_FIELD(itemSpacing, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(expandWidth, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(expandHeight, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(driveChildWidth, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(driveChildHeight, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(HorizontalLayoutGroup, "OrvanEngine.UI", "HorizontalLayoutGroup", UiPackageImage)
    ORVAN_LAYOUT_SOURCE_METHODS
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(VerticalLayoutGroup, "OrvanEngine.UI", "VerticalLayoutGroup", UiPackageImage)
    ORVAN_LAYOUT_SOURCE_METHODS
ZORBEL_CLASS_END()

#undef ORVAN_LAYOUT_SOURCE_METHODS

void RegisterLayoutGroups(zorbel::ImageBuilder& b) {
    b.Add<LayoutGroupBase>();
    b.Add<DeferredLayoutMark>();
    b.Add<LinearLayoutGroup>();
    b.Add<HorizontalLayoutGroup>();
    b.Add<VerticalLayoutGroup>();
    b.AddGenericInstance<UiList<Ref<RectTransform>>>();
}

}  // namespace Managed::OrvanEngine::UI
