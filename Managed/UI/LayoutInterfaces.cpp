#include "Managed/UI/LayoutInterfaces.h"

#include <limits>

#include "Managed/UI/LayoutRebuildTask.h"
#include "Managed/UI/UiPropertyHelpers.h"

namespace Managed::OrvanEngine::UI {

bool TakesPartInLayout(Ref<Component> component) {
    if (!ImplementsLayoutInterface<Behaviour>(component.Object())) return true;
    return static_cast<Behaviour*>(component.Get())->get_isActiveAndEnabled();
}

Ref<RectTransform> AsLiveRect(Ref<Transform> transform) {
    Ref<RectTransform> rect = zorbel::As<RectTransform>(transform);
    if (!rect) return nullptr;
    return rect;
}

namespace layout_query_detail {
float MinWidthOf(LayoutSizeSource& s) { return s.MinWidth(); }
float PreferredWidthOf(LayoutSizeSource& s) { return s.PreferredWidth(); }
float FlexibleWidthOf(LayoutSizeSource& s) { return s.FlexibleWidth(); }
float MinHeightOf(LayoutSizeSource& s) { return s.MinHeight(); }
float PreferredHeightOf(LayoutSizeSource& s) { return s.PreferredHeight(); }
float FlexibleHeightOf(LayoutSizeSource& s) { return s.FlexibleHeight(); }
}  // namespace layout_query_detail

namespace lq = layout_query_detail;

float LayoutQuery::MinSize(Ref<RectTransform> rect, int32_t axis) { return axis == 0 ? MinWidth(rect) : MinHeight(rect); }
float LayoutQuery::PreferredSize(Ref<RectTransform> rect, int32_t axis) {
    return axis == 0 ? PreferredWidth(rect) : PreferredHeight(rect);
}
float LayoutQuery::FlexibleSize(Ref<RectTransform> rect, int32_t axis) {
    return axis == 0 ? FlexibleWidth(rect) : FlexibleHeight(rect);
}
float LayoutQuery::MinWidth(Ref<RectTransform> rect) { return QueryProperty(rect, &lq::MinWidthOf, 0.0f); }
float LayoutQuery::PreferredWidth(Ref<RectTransform> rect) {
    const float minimum = QueryProperty(rect, &lq::MinWidthOf, 0.0f);
    const float preferred = QueryProperty(rect, &lq::PreferredWidthOf, 0.0f);
    return minimum > preferred ? minimum : preferred;
}
float LayoutQuery::FlexibleWidth(Ref<RectTransform> rect) { return QueryProperty(rect, &lq::FlexibleWidthOf, 0.0f); }
float LayoutQuery::MinHeight(Ref<RectTransform> rect) { return QueryProperty(rect, &lq::MinHeightOf, 0.0f); }
float LayoutQuery::PreferredHeight(Ref<RectTransform> rect) {
    const float minimum = QueryProperty(rect, &lq::MinHeightOf, 0.0f);
    const float preferred = QueryProperty(rect, &lq::PreferredHeightOf, 0.0f);
    return minimum > preferred ? minimum : preferred;
}
float LayoutQuery::FlexibleHeight(Ref<RectTransform> rect) { return QueryProperty(rect, &lq::FlexibleHeightOf, 0.0f); }

float LayoutQuery::QueryProperty(Ref<RectTransform> rect, Selector selector, float defaultValue) {
    Ref<LayoutSizeSource> discarded;
    return QueryProperty(rect, selector, defaultValue, discarded);
}

float LayoutQuery::QueryProperty(Ref<RectTransform> rect, Selector selector, float defaultValue,
                                 Ref<LayoutSizeSource>& source) {
    ++queryCount;
    source = nullptr;
    // A missing rect answers 0 rather than the default: callers treat it as an empty object.
    if (!rect) return 0.0f;
    Ref<UiList<Ref<Component>>> sources = ListPool<Ref<Component>>::Get();
    CollectComponentsOf<LayoutSizeSource>(rect, sources);
    float best = defaultValue;
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < sources->get_Count(); ++i) {
        Ref<Component> component = sources->get_Item(i);
        if (!TakesPartInLayout(component)) continue;
        Ref<LayoutSizeSource> candidate = Ref<LayoutSizeSource>::FromObject(component.Object());
        const int32_t p = candidate->Priority();
        if (p < bestPriority) continue;
        const float v = selector(*candidate.Get());
        if (v < 0.0f) continue;
        if (p > bestPriority) {
            best = v;
            bestPriority = p;
            source = candidate;
        } else if (v > best) {
            best = v;
            source = candidate;
        }
    }
    ListPool<Ref<Component>>::Release(sources);
    return best;
}

namespace layout_query_detail {
// One query's running answer under the priority rule.
struct BestValue {
    float value;
    int32_t priority = std::numeric_limits<int32_t>::min();
    void Offer(int32_t p, float v) {
        if (p < priority || v < 0.0f) return;
        if (p > priority) {
            value = v;
            priority = p;
        } else if (v > value) {
            value = v;
        }
    }
};
}  // namespace layout_query_detail

void LayoutQuery::AxisSizes(Ref<RectTransform> rect, int32_t axis, float& minimum, float& preferred, float& flexible) {
    ++queryCount;
    minimum = preferred = flexible = 0.0f;
    if (!rect) return;
    Ref<UiList<Ref<Component>>> sources = ListPool<Ref<Component>>::Get();
    CollectComponentsOf<LayoutSizeSource>(rect, sources);
    lq::BestValue bestMin{0.0f}, bestPreferred{0.0f}, bestFlexible{0.0f};
    for (int32_t i = 0; i < sources->get_Count(); ++i) {
        Ref<Component> component = sources->get_Item(i);
        if (!TakesPartInLayout(component)) continue;
        LayoutSizeSource& source = *Ref<LayoutSizeSource>::FromObject(component.Object()).Get();
        const int32_t p = source.Priority();
        // The priority is asked once per source; each selector is read only when the priority can count.
        if (p >= bestMin.priority) bestMin.Offer(p, axis == 0 ? source.MinWidth() : source.MinHeight());
        if (p >= bestPreferred.priority) bestPreferred.Offer(p, axis == 0 ? source.PreferredWidth() : source.PreferredHeight());
        if (p >= bestFlexible.priority) bestFlexible.Offer(p, axis == 0 ? source.FlexibleWidth() : source.FlexibleHeight());
    }
    ListPool<Ref<Component>>::Release(sources);
    minimum = bestMin.value;
    preferred = bestPreferred.value > bestMin.value ? bestPreferred.value : bestMin.value;
    flexible = bestFlexible.value;
}

void LayoutSizeOverride::ctor() {
    minWidth = minHeight = preferredWidth = preferredHeight = flexibleWidth = flexibleHeight = -1.0f;
    priority = 1;
    UiBehaviourBase::ctor();
}

void LayoutSizeOverride::SetExcludeFromLayout(bool value) {
    if (SetIfChanged(excludeFromLayout, value)) MarkDirty();
}
void LayoutSizeOverride::SetMinWidth(float value) {
    if (SetIfChanged(minWidth, value)) MarkDirty();
}
void LayoutSizeOverride::SetMinHeight(float value) {
    if (SetIfChanged(minHeight, value)) MarkDirty();
}
void LayoutSizeOverride::SetPreferredWidth(float value) {
    if (SetIfChanged(preferredWidth, value)) MarkDirty();
}
void LayoutSizeOverride::SetPreferredHeight(float value) {
    if (SetIfChanged(preferredHeight, value)) MarkDirty();
}
void LayoutSizeOverride::SetFlexibleWidth(float value) {
    if (SetIfChanged(flexibleWidth, value)) MarkDirty();
}
void LayoutSizeOverride::SetFlexibleHeight(float value) {
    if (SetIfChanged(flexibleHeight, value)) MarkDirty();
}
void LayoutSizeOverride::SetPriority(int32_t value) {
    if (SetIfChanged(priority, value)) MarkDirty();
}

void LayoutSizeOverride::MarkDirty() {
    if (!IsActive()) return;
    LayoutRebuildTask::MarkForRebuild(zorbel::As<RectTransform>(get_transform()));
}

void LayoutSizeOverride::OnEnable() {
    UiBehaviourBase::OnEnable();
    MarkDirty();
}

void LayoutSizeOverride::OnDisable() {
    // Marked directly: the component is no longer active here.
    LayoutRebuildTask::MarkForRebuild(zorbel::As<RectTransform>(get_transform()));
    UiBehaviourBase::OnDisable();
}

ZORBEL_INTERFACE_BEGIN(LayoutSizeSource, "OrvanEngine.UI", "LayoutSizeSource", UiPackageImage)
    ZORBEL_METHOD(ComputeHorizontalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ComputeVerticalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MinWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PreferredWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FlexibleWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MinHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PreferredHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FlexibleHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Priority, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(LayoutDriver, "OrvanEngine.UI", "LayoutDriver", UiPackageImage)
    ZORBEL_METHOD(ApplyHorizontal, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyVertical, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

// Implementers also name LayoutDriver: an interface registers no interfaces of its own.
ZORBEL_INTERFACE_BEGIN(LayoutGroupDriver, "OrvanEngine.UI", "LayoutGroupDriver", UiPackageImage)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(SelfLayoutDriver, "OrvanEngine.UI", "SelfLayoutDriver", UiPackageImage)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(LayoutExclusion, "OrvanEngine.UI", "LayoutExclusion", UiPackageImage)
    ZORBEL_METHOD(ExcludeFromLayout, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LayoutQuery, "OrvanEngine.UI", "LayoutQuery", UiPackageImage)
    ZORBEL_METHOD(MinSize, zorbel::kPublic)
    ZORBEL_METHOD(PreferredSize, zorbel::kPublic)
    ZORBEL_METHOD(FlexibleSize, zorbel::kPublic)
    ZORBEL_METHOD(MinWidth, zorbel::kPublic)
    ZORBEL_METHOD(PreferredWidth, zorbel::kPublic)
    ZORBEL_METHOD(FlexibleWidth, zorbel::kPublic)
    ZORBEL_METHOD(MinHeight, zorbel::kPublic)
    ZORBEL_METHOD(PreferredHeight, zorbel::kPublic)
    ZORBEL_METHOD(FlexibleHeight, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LayoutSizeOverride, "OrvanEngine.UI", "LayoutSizeOverride", UiPackageImage)
    ZORBEL_IMPLEMENTS(LayoutSizeSource)
    ZORBEL_IMPLEMENTS(LayoutExclusion)
    ZORBEL_FIELD(excludeFromLayout, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(minWidth, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(minHeight, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(preferredWidth, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(preferredHeight, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(flexibleWidth, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(flexibleHeight, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(priority, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(ExcludeFromLayout, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MinWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PreferredWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FlexibleWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MinHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PreferredHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FlexibleHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Priority, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ComputeHorizontalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ComputeVerticalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnBeforeTransformParentChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTransformParentChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDidApplyAnimationProperties, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterLayoutInterfaces(zorbel::ImageBuilder& b) {
    b.Add<LayoutSizeSource>();
    b.Add<LayoutDriver>();
    b.Add<LayoutGroupDriver>();
    b.Add<SelfLayoutDriver>();
    b.Add<LayoutExclusion>();
    b.Add<LayoutQuery>();
    b.Add<LayoutSizeOverride>();
}

}  // namespace Managed::OrvanEngine::UI
