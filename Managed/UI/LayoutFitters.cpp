/*
 * Holds two components that drive the size of their own rect. SizeFitter only marks its rect when
 * something changes and does the sizing later, in ApplyHorizontal and then ApplyVertical.
 * AspectFitter leaves those two callbacks empty and sets anchors and size directly in ApplyAspect.
 * Both record what they drive in a tracker, which they clear before recording afresh and again
 * when disabled.
 */
#include "Managed/UI/LayoutFitters.h"

#include "Managed/UI/LayoutRebuildTask.h"
#include "Managed/UI/UiPropertyHelpers.h"

namespace Managed::OrvanEngine::UI {

namespace fitter_detail {
constexpr int32_t kDrivenWidth = 4096;
constexpr int32_t kDrivenHeight = 8192;
constexpr int32_t kDrivenStretched = 16134;
}  // namespace fitter_detail

Ref<RectTransform> SizeFitter::OwnRect() {
    // While the cache is empty the lookup is repeated, so a transform that is not a RectTransform
    // keeps giving null.
    if (!rectCache) rectCache = zorbel::As<RectTransform>(get_transform());
    return rectCache;
}

void SizeFitter::SetWidthFit(int32_t value) {
    if (SetIfChanged(widthFit, value)) MarkDirty();
}
void SizeFitter::SetHeightFit(int32_t value) {
    if (SetIfChanged(heightFit, value)) MarkDirty();
}

void SizeFitter::MarkDirty() {
    // Changes made while inactive are only stored; OnEnable calls MarkDirty and so picks them up.
    if (IsActive()) LayoutRebuildTask::MarkForRebuild(OwnRect());
}

void SizeFitter::ApplyHorizontal() {
    // Cleared in the horizontal step alone. ApplyVertical adds to the same tracker, so running it
    // first would lose its entry here.
    driveTracker.Clear();
    FitAxis(0);
}

void SizeFitter::FitAxis(int32_t axis) {
    const int32_t mode = axis == 0 ? widthFit : heightFit;
    Ref<RectTransform> own = OwnRect();
    // A free axis is recorded with no driven properties and its size is left alone.
    if (mode == 0) {
        driveTracker.Add(this, own, 0);
        return;
    }
    driveTracker.Add(this, own, axis == 0 ? fitter_detail::kDrivenWidth : fitter_detail::kDrivenHeight);
    // Only 1 selects the minimum; every other non-zero mode falls through to the preferred size.
    const float size = mode == 1 ? LayoutQuery::MinSize(own, axis) : LayoutQuery::PreferredSize(own, axis);
    own->SetSizeWithCurrentAnchors(static_cast<RectAxis>(axis), size);
}

void SizeFitter::OnDisable() {
    driveTracker.Clear();
    // Marks directly instead of through MarkDirty, whose IsActive test could drop the request
    // while the component is being disabled.
    LayoutRebuildTask::MarkForRebuild(OwnRect());
    UiBehaviourBase::OnDisable();
}

void AspectFitter::ctor() {
    // ApplyAspect divides by the ratio, so a new component starts from 1 rather than 0.
    aspectRatio = 1.0f;
    UiBehaviourBase::ctor();
}

Ref<RectTransform> AspectFitter::OwnRect() {
    if (!rectCache) rectCache = zorbel::As<RectTransform>(get_transform());
    return rectCache;
}

void AspectFitter::SetAspectMode(int32_t value) {
    if (SetIfChanged(aspectMode, value)) ApplyAspect();
}
void AspectFitter::SetAspectRatio(float value) {
    if (SetIfChanged(aspectRatio, value)) ApplyAspect();
}

Vector2 AspectFitter::ParentSize() {
    Ref<RectTransform> parent = AsLiveRect(get_transform()->get_parent());
    // With no live parent rect the size is zero, which makes SizeDeltaFor return the requested
    // size unchanged.
    if (!parent) return Vector2{0.0f, 0.0f};
    const Rect r = parent->get_rect();
    return Vector2{r.m_Width, r.m_Height};
}

// Converts a wanted size into a sizeDelta, which is measured relative to the span between the
// anchors. With a parent of 200, anchors at 0 and 1 and a wanted size of 100, the result is 100 -
// 200 = -100. With equal anchors it is the size itself.
float AspectFitter::SizeDeltaFor(float size, int32_t axis) {
    Ref<RectTransform> own = OwnRect();
    return size - ParentSize()[axis] * (own->get_anchorMax()[axis] - own->get_anchorMin()[axis]);
}

void AspectFitter::ApplyAspect() {
    if (!IsActive()) return;
    // Cleared before the switch, so changing to mode 0 leaves nothing recorded as driven.
    driveTracker.Clear();
    Ref<RectTransform> own = OwnRect();
    switch (aspectMode) {
        case 3:
        case 4: {
            driveTracker.Add(this, own, fitter_detail::kDrivenStretched);
            // Anchors stretched over the parent make a zero sizeDelta mean the parent's full size,
            // so only the other axis needs a correction.
            own->set_anchorMin(Vector2{0.0f, 0.0f});
            own->set_anchorMax(Vector2{1.0f, 1.0f});
            own->set_anchoredPosition(Vector2{0.0f, 0.0f});
            const Vector2 p = ParentSize();
            // Take a 200 by 100 parent and ratio 1: 100 < 200 is true. Mode 3 then takes the else
            // branch, keeps the height and sets the width to 100, so the rect fits inside. Mode 4
            // takes the first branch, keeps the width and sets the height to 200, so it covers the
            // parent.
            if ((p.y * aspectRatio < p.x) != (aspectMode == 3))
                own->set_sizeDelta(Vector2{0.0f, SizeDeltaFor(p.x / aspectRatio, 1)});
            else
                own->set_sizeDelta(Vector2{SizeDeltaFor(p.y * aspectRatio, 0), 0.0f});
            break;
        }
        case 1:
            driveTracker.Add(this, own, fitter_detail::kDrivenHeight);
            // The width is kept and the height follows: width 300 at ratio 1.5 gives height 200.
            own->SetSizeWithCurrentAnchors(RectAxis::Vertical, own->get_rect().m_Width / aspectRatio);
            break;
        case 2:
            driveTracker.Add(this, own, fitter_detail::kDrivenWidth);
            own->SetSizeWithCurrentAnchors(RectAxis::Horizontal, own->get_rect().m_Height * aspectRatio);
            break;
        default: break;
    }
}

void AspectFitter::OnDisable() {
    driveTracker.Clear();
    LayoutRebuildTask::MarkForRebuild(OwnRect());
    UiBehaviourBase::OnDisable();
}

// Only the two fit modes carry SerializeField; the cached rect and the tracker are filled again at
// run time.
ZORBEL_CLASS_BEGIN(SizeFitter, "OrvanEngine.UI", "SizeFitter", UiPackageImage)
    ZORBEL_IMPLEMENTS(SelfLayoutDriver)
    ZORBEL_IMPLEMENTS(LayoutDriver)
    ZORBEL_FIELD(widthFit, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(heightFit, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(rectCache, zorbel::kPrivate)
    ZORBEL_FIELD(driveTracker, zorbel::kPrivate)
    ZORBEL_METHOD(ApplyHorizontal, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyVertical, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRectTransformDimensionsChange, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AspectFitter, "OrvanEngine.UI", "AspectFitter", UiPackageImage)
    ZORBEL_IMPLEMENTS(SelfLayoutDriver)
    ZORBEL_IMPLEMENTS(LayoutDriver)
    ZORBEL_FIELD(aspectMode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(aspectRatio, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(rectCache, zorbel::kPrivate)
    ZORBEL_FIELD(driveTracker, zorbel::kPrivate)
    ZORBEL_METHOD(ApplyHorizontal, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyVertical, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRectTransformDimensionsChange, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterLayoutFitters(zorbel::ImageBuilder& b) {
    b.Add<SizeFitter>();
    b.Add<AspectFitter>();
}

}  // namespace Managed::OrvanEngine::UI
