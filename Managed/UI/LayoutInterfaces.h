// The contract of automatic layout: size sources report what an object would like to be, drivers move and size
// rects, and LayoutQuery turns every source on one object into one answer per axis (axis 0 width, 1 height; a
// size below 0 means the source does not set it). LayoutSizeOverride lets a designer fix or exclude sizes.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/UI/UiBehaviourBase.h"
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;

class LayoutSizeSource {
    ZORBEL_INTERFACE(LayoutSizeSource)
    virtual void ComputeHorizontalInputs() = 0;
    virtual void ComputeVerticalInputs() = 0;
    virtual float MinWidth() = 0;
    virtual float PreferredWidth() = 0;
    virtual float FlexibleWidth() = 0;
    virtual float MinHeight() = 0;
    virtual float PreferredHeight() = 0;
    virtual float FlexibleHeight() = 0;
    virtual int32_t Priority() = 0;
};

class LayoutDriver {
    ZORBEL_INTERFACE(LayoutDriver)
    virtual void ApplyHorizontal() = 0;
    virtual void ApplyVertical() = 0;
};

// Places its children: changes below an object carrying an active one propagate up through it.
class LayoutGroupDriver : public LayoutDriver {
    ZORBEL_INTERFACE(LayoutGroupDriver)
};

// Sizes its own rect: runs before the other drivers of its object.
class SelfLayoutDriver : public LayoutDriver {
    ZORBEL_INTERFACE(SelfLayoutDriver)
};

class LayoutExclusion {
    ZORBEL_INTERFACE(LayoutExclusion)
    virtual bool ExcludeFromLayout() = 0;
};

// Whether a component is of a class implementing T (or derived from it). The answer per class never changes, so
// the last classes asked are remembered (main thread only, like all layout) instead of walking the class graph.
// Classes and answers sit in two arrays: a record of both would have padding, which a whole-record store may fill
// with whatever a register held, such as a component's address, and the collector scans static data for those.
template<class T>
bool ImplementsLayoutInterface(System::Object* component) {
    static const zorbel::Class* seenClasses[8] = {};
    static bool seenAnswers[8] = {};
    static int32_t next = 0;
    if (component == nullptr) return false;
    const zorbel::Class* klass = component->klass_;
    for (int32_t i = 0; i < 8; ++i)
        if (seenClasses[i] == klass) return seenAnswers[i];
    const bool implements = zorbel::Is<T>(component);
    seenClasses[next] = klass;
    seenAnswers[next] = implements;
    next = (next + 1) % 8;
    return implements;
}

// Every component of the owner's object that implements I, enabled or not, in component order, into a pooled
// list. Asked through a component of the object: the same search, without fetching the game object first.
template<class I>
void CollectComponentsOf(Ref<Component> owner, Ref<UiList<Ref<Component>>> into) {
    owner->GetComponents<Component>(Ref<System::Object>(into));
    for (int32_t i = into->get_Count() - 1; i >= 0; --i)
        if (!ImplementsLayoutInterface<I>(into->get_Item(i).Object())) into->RemoveAt(i);
}

// A Behaviour takes part only while active and enabled; other components always do.
bool TakesPartInLayout(Ref<Component> component);
// The transform as a live RectTransform, else null (a plain Transform counts as missing).
Ref<RectTransform> AsLiveRect(Ref<Transform> transform);

class LayoutQuery final : public System::Object {
    ZORBEL_CLASS(LayoutQuery, System::Object)
    // A plain function: nothing to allocate per query.
    using Selector = float (*)(LayoutSizeSource& source);

    static float MinSize(Ref<RectTransform> rect, int32_t axis);
    static float PreferredSize(Ref<RectTransform> rect, int32_t axis);
    static float FlexibleSize(Ref<RectTransform> rect, int32_t axis);
    static float MinWidth(Ref<RectTransform> rect);
    static float PreferredWidth(Ref<RectTransform> rect);
    static float FlexibleWidth(Ref<RectTransform> rect);
    static float MinHeight(Ref<RectTransform> rect);
    static float PreferredHeight(Ref<RectTransform> rect);
    static float FlexibleHeight(Ref<RectTransform> rect);
    static float QueryProperty(Ref<RectTransform> rect, Selector selector, float defaultValue);
    static float QueryProperty(Ref<RectTransform> rect, Selector selector, float defaultValue,
                               Ref<LayoutSizeSource>& source);

    // MinSize, PreferredSize and FlexibleSize of one axis in a single walk over the sources, with the same answers.
    static void AxisSizes(Ref<RectTransform> rect, int32_t axis, float& minimum, float& preferred, float& flexible);

    // Counts every QueryProperty and AxisSizes call, for tests of how often sizes are asked.
    static inline int64_t queryCount = 0;
};

class LayoutSizeOverride final : public UiBehaviourBase, public LayoutSizeSource, public LayoutExclusion {
    ZORBEL_CLASS(LayoutSizeOverride, UiBehaviourBase)
    bool excludeFromLayout;
    float minWidth;
    float minHeight;
    float preferredWidth;
    float preferredHeight;
    float flexibleWidth;
    float flexibleHeight;
    int32_t priority;

    void ctor();
    bool ExcludeFromLayout() override { return excludeFromLayout; }
    void SetExcludeFromLayout(bool value);
    float MinWidth() override { return minWidth; }
    void SetMinWidth(float value);
    float MinHeight() override { return minHeight; }
    void SetMinHeight(float value);
    float PreferredWidth() override { return preferredWidth; }
    void SetPreferredWidth(float value);
    float PreferredHeight() override { return preferredHeight; }
    void SetPreferredHeight(float value);
    float FlexibleWidth() override { return flexibleWidth; }
    void SetFlexibleWidth(float value);
    float FlexibleHeight() override { return flexibleHeight; }
    void SetFlexibleHeight(float value);
    int32_t Priority() override { return priority; }
    void SetPriority(int32_t value);
    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override {}
    void MarkDirty();

    void OnEnable() override;
    void OnDisable() override;
    void OnBeforeTransformParentChanged() override { MarkDirty(); }
    void OnTransformParentChanged() override { MarkDirty(); }
    void OnDidApplyAnimationProperties() override { MarkDirty(); }
};

void RegisterLayoutInterfaces(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
