/*
 * Finds which graphics of one canvas lie under the pointer and appends a result for each that
 * passes the facing and distance tests. Raycast drives it: it settles the display and the pointer
 * position, asks BlockingDistance how far the ray may reach, lets CollectGraphicHits fill a
 * depth-sorted list, then filters that list. Whether there is an event camera decides much of the
 * path: without one, positions are measured against the screen and graphics count as distance 0.
 * The canvas and the hit list are kept between calls, and the sorting list is shared by all
 * instances.
 */
#include "Managed/UI/CanvasGraphicRaycaster.h"

#include <cmath>
#include <limits>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Managed::OrvanEngine::UI {

namespace graphic_raycast_detail {
// Stands for "nothing blocks": a finite distance below it passes the test in Raycast.
constexpr float kLargestFloat = std::numeric_limits<float>::max();
// Without a camera, the distance blocking objects are looked for over.
constexpr float kNoCameraClipDistance = 100.0f;
// Rotated by a transform's rotation, this gives the direction that transform faces.
const Vector3 kForward{0.0f, 0.0f, 1.0f};
}  // namespace graphic_raycast_detail

// The hit list has to be created here, as Raycast clears it without a null check. A mask of -1 has
// all bits set, so it leaves out no layer.
void CanvasGraphicRaycaster::ctor() {
    ignoreReversedGraphics = true;
    blockingMask = -1;
    hitGraphics = zorbel::New<UiList<Ref<UiGraphic>>>();
    UiRaycasterBase::ctor();
}

// A failed lookup is not remembered: while there is no canvas, each call searches again, so one
// added later is still found.
Ref<Canvas> CanvasGraphicRaycaster::GetCanvas() {
    if (cachedCanvas) return cachedCanvas;
    cachedCanvas = GetComponent<Canvas>();
    return cachedCanvas;
}

// Null means screen coordinates are used directly: for an overlay canvas, and for a camera-space
// canvas with no camera assigned. In the remaining mode a missing camera is replaced by the main
// one.
Ref<Camera> CanvasGraphicRaycaster::get_eventCamera() {
    Ref<Canvas> canvas = GetCanvas();
    if (!canvas) return nullptr;
    const int32_t mode = canvas->get_renderMode();
    if (mode == kOverlay) return nullptr;
    Ref<Camera> world = canvas->get_worldCamera();
    if (mode == kCameraSpace && !world) return nullptr;
    return world ? world : Camera::get_main();
}

// Only overlay canvases have a sort priority of their own; others, and a missing canvas, give the
// smallest integer and so rank below any other value.
int32_t CanvasGraphicRaycaster::get_sortOrderPriority() {
    Ref<Canvas> canvas = GetCanvas();
    return canvas && canvas->get_renderMode() == kOverlay ? canvas->get_sortingOrder() : INT32_MIN;
}

// Follows the same rule as the sort priority, but takes the order from the root canvas, so nested
// overlay canvases under one root give the same value.
int32_t CanvasGraphicRaycaster::get_renderOrderPriority() {
    Ref<Canvas> canvas = GetCanvas();
    return canvas && canvas->get_renderMode() == kOverlay ? canvas->get_rootCanvas()->get_renderOrder() : INT32_MIN;
}

float CanvasGraphicRaycaster::BlockingDistance(Ref<Camera> camera, Ray ray) {
    namespace d = graphic_raycast_detail;
    float clipDistance = d::kNoCameraClipDistance;
    if (camera) {
        // The clip planes are measured along z, so their gap is divided by the ray's z part to get
        // a length along the ray. With planes 0 and 100 and a z part of 0.5, the ray is followed
        // for 200. A z part near zero would make the division blow up, hence infinity.
        const float dz = ray.m_Direction.z;
        clipDistance = Mathf::Approximately(0.0f, dz) ? std::numeric_limits<float>::infinity()
                                                      : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
    }
    float nearest = d::kLargestFloat;
    Ref<PhysicsQueryDelegates> queries = PhysicsQueryDelegates::get_Instance();
    // Kinds are compared for equality, not tested as bits, so a new kind that includes 3D or 2D
    // objects must be added to these conditions.
    const bool threeD = blockingObjects == BlockingObjectsKind::ThreeD || blockingObjects == BlockingObjectsKind::All;
    if (threeD && !zorbel::IsNull(queries->raycast3D) && !zorbel::IsNull(queries->raycastAll3D)) {
        // The first hit the query gives (its order is not by distance).
        Ref<RaycastHitArray> hits = queries->raycastAll3D->Invoke(ray, clipDistance, blockingMask);
        if (!zorbel::IsNull(hits) && hits->Length() > 0) nearest = (*hits)[0].m_Distance;
    }
    const bool twoD = blockingObjects == BlockingObjectsKind::TwoD || blockingObjects == BlockingObjectsKind::All;
    if (twoD && !zorbel::IsNull(queries->raycast2D) && !zorbel::IsNull(queries->rayIntersectionAll2D)) {
        Ref<Hit2DArray> hits = queries->rayIntersectionAll2D->Invoke(ray, clipDistance, blockingMask);
        // The nearest of them, measured from the ray's origin to the hit point: the query's order is not by
        // distance.
        bool any = false;
        float nearest2D = d::kLargestFloat;
        const int32_t count = zorbel::IsNull(hits) ? 0 : hits->Length();
        for (int32_t i = 0; i < count; ++i) {
            const RaycastHit2D hit = (*hits)[i];
            // A 2D hit point has no z, so it is placed on the plane z = 0. From an origin of (0,
            // 0, -12), a hit at (3, 4) is 13 away, the root of 9 + 16 + 144.
            const float distance = Vector3::Distance(ray.m_Origin, Vector3{hit.m_Point.x, hit.m_Point.y, 0.0f});
            if (!any || distance < nearest2D) nearest2D = distance;
            any = true;
        }
        if (any) nearest = nearest2D;
    }
    return nearest;
}

// Appends to the results without clearing them, so hits already in the list stay. Any early return
// leaves the list as it was.
void CanvasGraphicRaycaster::Raycast(Ref<PointerEventInfo> pointer, Ref<RaycastResultList> results) {
    namespace d = graphic_raycast_detail;
    Ref<Canvas> canvas = GetCanvas();
    if (!canvas) return;
    Ref<IndexedSet<Ref<UiGraphic>>> graphics = CanvasGraphicTable::GraphicsOf(canvas);
    if (zorbel::IsNull(graphics) || graphics->get_Count() == 0) return;
    Ref<Camera> camera = get_eventCamera();
    const bool overlay = canvas->get_renderMode() == kOverlay;
    // A canvas drawn without a camera belongs to its own target display, otherwise the camera's
    // display counts.
    const int32_t displayIndex = overlay || !camera ? canvas->get_targetDisplay() : camera->get_targetDisplay();

    Vector3 eventPosition = Display::RelativeMouseAt(Vector3{pointer->position.x, pointer->position.y, 0.0f});
    // An all-zero answer is taken as no per-display position: the raw pointer position is used and
    // the display check is skipped.
    if (eventPosition == Vector3{}) {
        eventPosition = Vector3{pointer->position.x, pointer->position.y, 0.0f};
    } else {
        // Here z carries the index of the display under the pointer, not a depth. It is set to 0
        // after the check so that it does not enter the camera conversions below.
        if (static_cast<int32_t>(eventPosition.z) != displayIndex) return;
        eventPosition.z = 0.0f;
    }

    Vector2 viewport;
    if (!camera) {
        float w = static_cast<float>(Screen::get_width());
        float h = static_cast<float>(Screen::get_height());
        Ref<System::Array<Ref<Display>>> displays = Display::get_displays();
        // Display 0 and an index out of range keep the size of the main screen.
        if (displayIndex > 0 && displayIndex < displays->Length()) {
            w = static_cast<float>((*displays)[displayIndex]->get_systemWidth());
            h = static_cast<float>((*displays)[displayIndex]->get_systemHeight());
        }
        viewport = Vector2{eventPosition.x / w, eventPosition.y / h};
    } else {
        const Vector3 v = camera->ScreenToViewportPoint(eventPosition);
        viewport = Vector2{v.x, v.y};
    }
    // The borders count as inside: exactly 0 and exactly 1 pass.
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f) return;

    float hitDistance = d::kLargestFloat;
    const Ray ray = camera ? camera->ScreenPointToRay(eventPosition) : Ray{};
    // Overlay canvases skip the physics query, so nothing can block them.
    if (!overlay && blockingObjects != BlockingObjectsKind::None) hitDistance = BlockingDistance(camera, ray);

    const Vector2 screenPoint{eventPosition.x, eventPosition.y};
    hitGraphics->Clear();
    CollectGraphicHits(camera, screenPoint, graphics, hitGraphics);
    for (int32_t i = 0; i < hitGraphics->get_Count(); ++i) {
        Ref<UiGraphic> graphic = hitGraphics->get_Item(i);
        Ref<Transform> t = graphic->get_transform();
        if (ignoreReversedGraphics) {
            const Vector3 facing = Quaternion::RotatePoint(t->get_rotation(), d::kForward);
            const Vector3 view = camera ? Quaternion::RotatePoint(camera->get_transform()->get_rotation(), d::kForward) : d::kForward;
            // Keeps only graphics whose forward points along the view. One turned by 180 degrees
            // gives -1 and is dropped, and one seen exactly edge-on gives 0 and is dropped too.
            if (!(Vector3::Dot(view, facing) > 0.0f)) continue;
        }
        float distance = 0.0f;
        if (camera && !overlay) {
            const Vector3 n = t->get_forward();
            // Distance along the ray to the graphic's plane. With the origin at z = -10, the plane
            // at z = 0 and both directions (0, 0, 1), it is 10 / 1 = 10. A negative value means
            // the plane lies behind the origin.
            distance = Vector3::Dot(n, t->get_position() - ray.m_Origin) / Vector3::Dot(n, ray.m_Direction);
            if (distance < 0.0f) continue;
        }
        // A tie goes to the blocker: a graphic at 10 behind a blocker at 10 is dropped.
        if (distance >= hitDistance) continue;
        RaycastResult result{};
        result.m_GameObject = graphic->get_gameObject();
        result.raycaster = this;
        result.distance = distance;
        result.screenPosition = screenPoint;
        // Taken before the Add below, while the list does not yet hold this hit.
        result.index = NextHitIndex(results);
        result.depth = graphic->RenderDepth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        results->Add(result);
    }
}

// Appends to hits, so the caller clears that list first. Candidates gather in the shared scratch
// list, which must be empty on entry and is emptied again at the end.
void CanvasGraphicRaycaster::CollectGraphicHits(Ref<Camera> camera, Vector2 screenPoint,
                                                Ref<IndexedSet<Ref<UiGraphic>>> graphics, Ref<UiList<Ref<UiGraphic>>> hits) {
    if (zorbel::IsNull(s_SortedGraphicsScratch)) s_SortedGraphicsScratch = zorbel::New<UiList<Ref<UiGraphic>>>();
    Ref<UiList<Ref<UiGraphic>>> sorted = s_SortedGraphicsScratch;
    for (int32_t i = 0; i < graphics->get_Count(); ++i) {
        Ref<UiGraphic> graphic = graphics->get_Item(i);
        // A depth of -1 marks a graphic that is not drawn.
        if (graphic->RenderDepth() == -1 || !graphic->HitTestable() || graphic->GetCanvasRenderer()->get_cull()) continue;
        if (!RectTransformUtility::ScreenPointInRect(screenPoint, graphic->GetRectTransform(), camera)) continue;
        // Drops graphics whose position lies beyond the camera's far plane, even if their
        // rectangle covers the point.
        if (camera && camera->WorldToScreenPoint(graphic->GetRectTransform()->get_position()).z > camera->get_farClipPlane())
            continue;
        // The graphic's own test runs last, so it is asked only about points already inside its
        // rectangle.
        if (!graphic->HitTest(screenPoint, camera)) continue;
        sorted->Add(graphic);
    }
    // Highest depth first; an insertion sort, as the lists are short.
    for (int32_t i = 1; i < sorted->get_Count(); ++i) {
        Ref<UiGraphic> moving = sorted->get_Item(i);
        const int32_t depth = moving->RenderDepth();
        int32_t j = i - 1;
        // Moves shallower entries one place back until the slot for this one is free: depths 2, 5,
        // 3 become 5, 2, 3 and then 5, 3, 2. The strict comparison keeps graphics of equal depth
        // in their original order.
        for (; j >= 0 && sorted->get_Item(j)->RenderDepth() < depth; --j) sorted->set_Item(j + 1, sorted->get_Item(j));
        sorted->set_Item(j + 1, moving);
    }
    for (int32_t i = 0; i < sorted->get_Count(); ++i) hits->Add(sorted->get_Item(i));
    // Emptied so that the next call starts clean and the static list does not keep these graphics
    // alive.
    sorted->Clear();
}

// The three settings carry SerializeField; the cached canvas and the hit list, which are filled at
// run time, do not.
ZORBEL_CLASS_BEGIN(CanvasGraphicRaycaster, "OrvanEngine.UI", "CanvasGraphicRaycaster", UiPackageImage)
    ZORBEL_FIELD(ignoreReversedGraphics, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(blockingObjects, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(blockingMask, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(cachedCanvas, zorbel::kPrivate)
    ZORBEL_FIELD(hitGraphics, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_SortedGraphicsScratch, zorbel::kPrivate)
    ZORBEL_METHOD(get_eventCamera, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_sortOrderPriority, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_renderOrderPriority, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Raycast, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterCanvasGraphicRaycaster(zorbel::ImageBuilder& b) {
    // The enum goes in ahead of the class that has a field of its type.
    b.Add<BlockingObjectsKind>();
    b.Add<CanvasGraphicRaycaster>();
}

}  // namespace Managed::OrvanEngine::UI

// Placed at global scope, hence the fully qualified names.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::BlockingObjectsKind, "OrvanEngine.UI", "BlockingObjectsKind", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(None)
    ZORBEL_ENUM_VALUE(TwoD)
    ZORBEL_ENUM_VALUE(ThreeD)
    ZORBEL_ENUM_VALUE(All)
ZORBEL_ENUM_END()
