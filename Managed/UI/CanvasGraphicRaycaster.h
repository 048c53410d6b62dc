// The raycaster of one canvas: its graphics under the pointer, front to back, each kept only when it faces the
// viewer and lies in front of any blocking physics object.
#pragma once
#include <cstdint>

#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiRaycasters.h"

namespace Managed::OrvanEngine::UI {

enum class BlockingObjectsKind : int32_t { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

class CanvasGraphicRaycaster final : public UiRaycasterBase {
    ZORBEL_CLASS(CanvasGraphicRaycaster, UiRaycasterBase)
    static constexpr int32_t kOverlay = 0;
    static constexpr int32_t kCameraSpace = 1;

    bool ignoreReversedGraphics;
    BlockingObjectsKind blockingObjects;
    int32_t blockingMask;
    Ref<Canvas> cachedCanvas;
    Ref<UiList<Ref<UiGraphic>>> hitGraphics;

    static inline Ref<UiList<Ref<UiGraphic>>> s_SortedGraphicsScratch;

    void ctor();
    Ref<Canvas> GetCanvas();
    Ref<Camera> get_eventCamera() override;
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    bool get_ignoreReversedGraphics() { return ignoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { ignoreReversedGraphics = value; }
    BlockingObjectsKind get_blockingObjects() { return blockingObjects; }
    void set_blockingObjects(BlockingObjectsKind value) { blockingObjects = value; }
    void Raycast(Ref<PointerEventInfo> pointer, Ref<RaycastResultList> results) override;
    // The graphics under the point that are drawn, hit-testable and unculled, highest depth first.
    static void CollectGraphicHits(Ref<Camera> camera, Vector2 screenPoint, Ref<IndexedSet<Ref<UiGraphic>>> graphics,
                                   Ref<UiList<Ref<UiGraphic>>> hits);

private:
    // How far along the ray the nearest blocking physics object lies; the largest float when none does.
    float BlockingDistance(Ref<Camera> camera, Ray ray);
};

void RegisterCanvasGraphicRaycaster(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::BlockingObjectsKind)
