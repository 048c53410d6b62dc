// Where UI graphics may draw: stencil masks (each enclosing mask level one stencil bit, up to 8 levels) and
// rectangular clip masks (the intersection of the enclosing clip masks' rects in root-canvas space, with culling of
// graphics wholly outside). Maskable graphics take part in both.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/UiGraphics.h"

namespace Managed::OrvanEngine::UI {

// Declared ahead because MaskableUiGraphic stores a reference to its clip mask, while the full
// class appears further down.
class RectClipMask;

// Lets hierarchy code ask a component to recompute its stencil state without knowing its concrete
// class.
class StencilMaskable {
    ZORBEL_INTERFACE(StencilMaskable)
    virtual void RecalculateStencil() = 0;
};

// The contract between a clip mask and whatever it clips. A rectangle is passed together with its
// own validity flag, so an implementer has to look at validRect before relying on clipRect.
class RectClippable {
    ZORBEL_INTERFACE(RectClippable)
    virtual Ref<GameObject> ClippableObject() = 0;
    virtual void RecalculateClipParent() = 0;
    virtual Ref<RectTransform> ClippableRect() = 0;
    virtual void CullByRect(Rect clipRect, bool validRect) = 0;
    virtual void ApplyClipRect(Rect clipRect, bool validRect) = 0;
};

// A named, non-generic type over the bool event, which gives the event its own class entry in the
// type system. Its ctor only runs the base constructor.
class CullChangedEvent final : public Events::OrvanEvent1<bool> {
    ZORBEL_CLASS(CullChangedEvent, Events::OrvanEvent1<bool>)
    void ctor() { Events::OrvanEvent1<bool>::ctor(); }
};

// Joins both masking schemes in one graphic: the stencil side works through the material returned
// by ModifiedMaterial, the rectangle side through the RectClippable calls.
class MaskableUiGraphic : public UiGraphic, public RenderMaterialModifier, public RectClippable, public StencilMaskable {
    ZORBEL_CLASS(MaskableUiGraphic, UiGraphic)
    bool recalcStencil;
    Ref<Material> maskMaterial;
    // One half of a two-way link: the clip mask lists its targets in clipTargets. A change of
    // parent has to update both halves, or a mask keeps clipping a graphic that has left it.
    Ref<RectClipMask> parentClipper;
    bool maskable;
    Ref<CullChangedEvent> onCullChanged;
    int32_t stencilDepth;
    Ref<System::Array<Vector3>> corners;

    void ctor();
    bool Maskable() { return maskable; }
    void SetMaskable(bool value);
    Ref<CullChangedEvent> OnCullChanged() { return onCullChanged; }
    // Replaces the whole event object, so listeners added to the previous one are not carried
    // over.
    void SetOnCullChanged(Ref<CullChangedEvent> value) { onCullChanged = value; }
    // Returns the stored depth without walking the hierarchy, so it is only as current as the last
    // recalculation.
    int32_t StencilDepthNow() { return stencilDepth; }
    Ref<Material> ModifiedMaterial(Ref<Material> baseMaterial) override;
    void CullByRect(Rect clipRect, bool validRect) override;
    void UpdateCull(bool cull);
    void ApplyClipRect(Rect clipRect, bool validRect) override;
    Rect RootCanvasRect();
    // Outside notifications take the same path as a direct call to UpdateClipParent, so there is
    // one place where the clip parent is chosen.
    void RecalculateClipParent() override { UpdateClipParent(); }
    void RecalculateStencil() override;
    Ref<GameObject> ClippableObject() override { return get_gameObject(); }
    Ref<RectTransform> ClippableRect() override { return GetRectTransform(); }
    void UpdateClipParent();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
};

// Takes part in hit testing as well as drawing, since it is both a raycast filter and a material
// modifier.
class UiMask final : public UiBehaviourBase, public RaycastHitFilter, public RenderMaterialModifier {
    ZORBEL_CLASS(UiMask, UiBehaviourBase)
    Ref<RectTransform> cachedRectTransform;
    bool showGraphic;
    Ref<UiGraphic> cachedGraphic;
    Ref<Material> maskMaterial;
    Ref<Material> unmaskMaterial;

    // With one bit per level, the first level uses 1 << 0 = 1 and the eighth 1 << 7 = 128.
    // Together they make 255, which fills an 8-bit stencil value, so a ninth level would have no
    // bit left.
    static constexpr int32_t kMaxDepth = 8;

    void ctor();
    virtual bool MaskEnabled();
    bool ShowGraphic() { return showGraphic; }
    void SetShowGraphic(bool value);
    Ref<UiGraphic> Graphic();
    Ref<RectTransform> GetRectTransform();
    bool IsHitLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) override;
    Ref<Material> ModifiedMaterial(Ref<Material> baseMaterial) override;
    void OnEnable() override;
    void OnDisable() override;
};

// The two corner arrays belong to the instance rather than to a single call, while the result is
// returned by value.
class RectCornerMapper final : public System::Object {
    ZORBEL_CLASS(RectCornerMapper, System::Object)
    Ref<System::Array<Vector3>> worldCorners;
    Ref<System::Array<Vector3>> canvasCorners;
    void ctor();
    Rect CanvasRectOf(Ref<RectTransform> rect, Ref<Canvas> canvas);
};

class RectClipMask final : public UiBehaviourBase, public RectClipper, public RaycastHitFilter {
    ZORBEL_CLASS(RectClipMask, UiBehaviourBase)
    Ref<RectCornerMapper> cornerMapper;
    Ref<RectTransform> cachedRectTransform;
    // Held through the interface, so a class other than MaskableUiGraphic can be clipped too if it
    // implements RectClippable.
    Ref<UiList<Ref<RectClippable>>> clipTargets;
    bool recalcClippers;
    Ref<UiList<Ref<RectClipMask>>> clippers;
    Rect lastClipRect;
    bool forceClip;
    Ref<Canvas> cachedCanvas;
    Ref<System::Array<Vector3>> corners;

    void ctor();
    Ref<RectTransform> GetRectTransform();
    bool IsHitLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) override;
    void AddClippable(Ref<RectClippable> clippable);
    void RemoveClippable(Ref<RectClippable> clippable);
    Rect CanvasRect();
    Ref<Canvas> GetCanvas();
    Rect RootCanvasRect();
    void PerformClip() override;
    // Reads the list directly, so clipTargets must already have been created.
    int32_t TargetCount() { return clipTargets->get_Count(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
};

// Hierarchy queries of masking and clipping, without state.
class MaskQueries final : public System::Object {
    ZORBEL_CLASS(MaskQueries, System::Object)
    static void NotifyStencilChanged(Ref<Component> mask);
    static void NotifyClipChanged(Ref<Component> mask);
    static Ref<Transform> FindSortingRoot(Ref<Transform> start);
    static int32_t StencilDepth(Ref<Transform> start, Ref<Transform> stopAfter);
    static bool IsSameOrAncestor(Ref<Transform> candidate, Ref<Transform> node);
    static Ref<RectClipMask> NearestRectClipMask(Ref<RectClippable> clippable);
    // Results go into a list supplied by the caller, so the caller decides whether that list is
    // reused between calls.
    static void RectClipMaskChain(Ref<RectClipMask> clipMask, Ref<UiList<Ref<RectClipMask>>> output);
};

void RegisterUiMasking(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
