// The canvas update queue: UI elements that need layout or graphics rebuilt queue themselves during the frame and
// are rebuilt together, layout stages first, then every clipper's pass, then the graphic stages, just before the
// canvases render.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine::UI {

enum class RebuildStage : int32_t {
    LayoutStageEarly = 0,
    LayoutStageMain = 1,
    LayoutStageLate = 2,
    GraphicStageMain = 3,
    GraphicStageLate = 4,
};

class RebuildableElement {
    ZORBEL_INTERFACE(RebuildableElement)
    virtual void RebuildForStage(RebuildStage stage) = 0;
    virtual Ref<Transform> ElementTransform() = 0;
    virtual void LayoutPassDone() = 0;
    virtual void GraphicPassDone() = 0;
    virtual bool IsDestroyed() = 0;
};

class RectClipper {
    ZORBEL_INTERFACE(RectClipper)
    virtual void PerformClip() = 0;
};

// The rect clippers whose clipping pass runs between the layout and the graphic stages.
class ClipperSet final : public System::Object {
    ZORBEL_CLASS(ClipperSet, System::Object)
    Ref<IndexedSet<Ref<RectClipper>>> clippers;

    void ctor();
    static Ref<ClipperSet> get_Instance();
    static void Register(Ref<RectClipper> clipper);
    static void Unregister(Ref<RectClipper> clipper);
    static void ClipAll();

    static inline Ref<ClipperSet> s_Instance;
};

class CanvasUpdateQueue final : public System::Object {
    ZORBEL_CLASS(CanvasUpdateQueue, System::Object)
    using ElementSet = IndexedSet<Ref<RebuildableElement>>;
    bool inLayoutPass;
    bool inGraphicPass;
    Ref<ElementSet> layoutList;
    Ref<ElementSet> graphicList;

    void ctor();
    static Ref<CanvasUpdateQueue> get_Instance();
    static bool QueueLayoutRebuild(Ref<RebuildableElement> element);
    static bool TryQueueLayoutRebuild(Ref<RebuildableElement> element) { return QueueLayoutRebuild(element); }
    // Refused with an error while the graphic stages run.
    static bool QueueGraphicRebuild(Ref<RebuildableElement> element);
    static void UnqueueElement(Ref<RebuildableElement> element);
    static void UnqueueLayout(Ref<RebuildableElement> element);
    static void UnqueueGraphic(Ref<RebuildableElement> element);
    static bool IsInLayoutPass() { return get_Instance()->inLayoutPass; }
    static bool IsInGraphicPass() { return get_Instance()->inGraphicPass; }

    // The will-render handler: every queued rebuild of the frame.
    void RunQueuedRebuilds();
    void DropInvalidElements();
    static bool IsElementValid(Ref<RebuildableElement> element);
    static int32_t CountAncestors(Ref<Transform> transform);
    static int32_t CompareLayoutDepth(Ref<RebuildableElement> a, Ref<RebuildableElement> b);
    // The intersection of the masks' canvas rectangles, and whether it is non-empty.
    template<class MaskList>
    static Rect CombineClipRects(MaskList masks, bool& valid);
    static Rect IntersectRects(Rect a, Rect b);

    static inline Ref<CanvasUpdateQueue> s_Instance;

private:
    void RunStages(Ref<ElementSet> list, int32_t first, int32_t last);
};

template<class MaskList>
Rect CanvasUpdateQueue::CombineClipRects(MaskList masks, bool& valid) {
    valid = false;
    if (zorbel::IsNull(masks) || masks->get_Count() == 0) return Rect{0.0f, 0.0f, 0.0f, 0.0f};
    Rect r = masks->get_Item(0)->CanvasRect();
    for (int32_t i = 0; i < masks->get_Count(); ++i) r = IntersectRects(r, masks->get_Item(i)->CanvasRect());
    if (!(r.m_Width > 0.0f) || !(r.m_Height > 0.0f)) return Rect{0.0f, 0.0f, 0.0f, 0.0f};
    valid = true;
    return Rect{r.m_XMin, r.m_YMin, (r.m_XMin + r.m_Width) - r.m_XMin, (r.m_YMin + r.m_Height) - r.m_YMin};
}

void RegisterCanvasUpdateQueue(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::RebuildStage)
