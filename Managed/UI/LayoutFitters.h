// Components that size their own rect: SizeFitter makes it as large as the size sources on its object ask, per
// axis, inside the layout rebuild; AspectFitter keeps a width-to-height ratio at once whenever a trigger fires.
#pragma once
#include <cstdint>

#include "Managed/UI/LayoutInterfaces.h"

namespace Managed::OrvanEngine::UI {

class SizeFitter final : public UiBehaviourBase, public SelfLayoutDriver {
    ZORBEL_CLASS(SizeFitter, UiBehaviourBase)
    int32_t widthFit;    // 0 free, 1 min size, 2 preferred size
    int32_t heightFit;
    Ref<RectTransform> rectCache;
    DrivenRectTracker driveTracker;

    void ctor() { UiBehaviourBase::ctor(); }
    int32_t WidthFit() { return widthFit; }
    void SetWidthFit(int32_t value);
    int32_t HeightFit() { return heightFit; }
    void SetHeightFit(int32_t value);
    Ref<RectTransform> OwnRect();
    void MarkDirty();
    void ApplyHorizontal() override;
    void ApplyVertical() override { FitAxis(1); }
    void FitAxis(int32_t axis);

    void OnEnable() override { MarkDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { MarkDirty(); }
};

class AspectFitter final : public UiBehaviourBase, public SelfLayoutDriver {
    ZORBEL_CLASS(AspectFitter, UiBehaviourBase)
    int32_t aspectMode;   // 0 none, 1 width drives height, 2 height drives width, 3 fit in parent, 4 cover parent
    float aspectRatio;
    Ref<RectTransform> rectCache;
    DrivenRectTracker driveTracker;

    void ctor();
    int32_t AspectMode() { return aspectMode; }
    void SetAspectMode(int32_t value);
    float AspectRatio() { return aspectRatio; }
    void SetAspectRatio(float value);
    Ref<RectTransform> OwnRect();
    void MarkDirty() { ApplyAspect(); }
    void ApplyHorizontal() override {}
    void ApplyVertical() override {}
    void ApplyAspect();
    Vector2 ParentSize();
    float SizeDeltaFor(float size, int32_t axis);

    void OnEnable() override { ApplyAspect(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { ApplyAspect(); }
};

void RegisterLayoutFitters(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
