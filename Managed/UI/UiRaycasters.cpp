/*
 * Turns a pointer position into hit results for physics objects seen by a camera. Enabling a
 * raycaster enters it in one static list and disabling takes it out. Both Raycast methods take the
 * event camera, get a ray and its length from RayAndDistance, query physics through the shared
 * delegates with EffectiveMask, and append their results to the caller's list without clearing it.
 */
#include "Managed/UI/UiRaycasters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Managed/UI/UiConstants.h"

namespace Managed::OrvanEngine::UI {

// The list is made on first use, so callers never get null and all share the same instance.
Ref<UiList<Ref<UiRaycasterBase>>> RaycasterRegistry::All() {
    if (zorbel::IsNull(s_Raycasters)) s_Raycasters = zorbel::New<UiList<Ref<UiRaycasterBase>>>();
    return s_Raycasters;
}

void RaycasterRegistry::Add(Ref<UiRaycasterBase> raycaster) {
    // A raycaster is listed at most once, which is why a single Remove is enough to take it out.
    if (All()->Contains(raycaster)) return;
    All()->Add(raycaster);
}

void RaycasterRegistry::Remove(Ref<UiRaycasterBase> raycaster) {
    if (All()->Contains(raycaster)) All()->Remove(raycaster);
}

void UiRaycasterBase::OnEnable() {
    UiBehaviourBase::OnEnable();
    RaycasterRegistry::Add(this);
}

void UiRaycasterBase::OnDisable() {
    // The reverse order of OnEnable: the raycaster leaves the list before the base class is
    // disabled.
    RaycasterRegistry::Remove(this);
    UiBehaviourBase::OnDisable();
}

Ref<System::String> UiRaycasterBase::ToString() {
    const std::string camera = get_eventCamera() ? get_eventCamera()->get_name()->ToUtf8() : std::string("Null");
    const std::string text = "Name: " + get_gameObject()->get_name()->ToUtf8() + "\neventCamera: " + camera +
                             "\nsortOrderPriority: " + std::to_string(get_sortOrderPriority()) +
                             "\nrenderOrderPriority: " + std::to_string(get_renderOrderPriority());
    return System::String::FromUtf8(text.c_str());
}

void PhysicsSceneRaycaster::ctor() {
    // All bits set, so by default the camera's culling mask alone decides which layers are hit.
    eventMask = -1;
    UiRaycasterBase::ctor();
}

Ref<Camera> PhysicsSceneRaycaster::get_eventCamera() {
    // Only a camera on this object is cached. The main camera is asked for on each call, so a
    // change of main camera takes effect at once.
    if (!cachedCamera) cachedCamera = GetComponent<Camera>();
    return cachedCamera ? cachedCamera : Camera::get_main();
}

int32_t PhysicsSceneRaycaster::CameraDepth() {
    Ref<Camera> camera = get_eventCamera();
    // The cast drops the fraction: depths 1.2 and 1.8 both give 1, and -0.5 gives 0.
    return camera ? static_cast<int32_t>(camera->get_depth()) : kNoCameraDepth;
}

int32_t PhysicsSceneRaycaster::EffectiveMask() {
    Ref<Camera> camera = get_eventCamera();
    // A layer must be in both masks: culling bits 0101 and event bits 0110 leave 0100. Without a
    // camera every layer passes.
    return camera ? (camera->get_cullingMask() & eventMask) : -1;
}

// When this returns false, ray and distance are left as the caller set them.
bool PhysicsSceneRaycaster::RayAndDistance(Ref<PointerEventInfo> pointer, Ray& ray, float& distance) {
    Ref<Camera> camera = get_eventCamera();
    if (!camera) return false;
    ray = camera->ScreenPointToRay(Vector3{pointer->position.x, pointer->position.y, 0.0f});
    const float dz = ray.m_Direction.z;
    // The clip planes' separation is stretched by the ray's slant so that the ray reaches the far
    // plane: planes 100 apart with a z direction of 0.5 give 200. The absolute value covers rays
    // towards negative z, and a z direction near zero gets infinity instead of a division.
    distance = Mathf::Approximately(0.0f, dz)
                   ? std::numeric_limits<float>::infinity()
                   : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
    return true;
}

void PhysicsSceneRaycaster::Raycast(Ref<PointerEventInfo> pointer, Ref<RaycastResultList> results) {
    Ref<Camera> camera = get_eventCamera();
    // A pointer outside the camera's part of the screen hits nothing, which matters when several
    // cameras share the screen.
    if (!camera || !camera->get_pixelRect().Contains(pointer->position)) return;
    Ray ray{};
    float distance = 0.0f;
    if (!RayAndDistance(pointer, ray, distance)) return;
    const int32_t mask = EffectiveMask();
    Ref<PhysicsQueryDelegates> queries = PhysicsQueryDelegates::get_Instance();
    int32_t count = 0;
    // Zero means no limit: the query returns its own array, and its length is the hit count.
    if (maxHits == 0) {
        if (zorbel::IsNull(queries->raycastAll3D)) return;
        hitBuffer3D = queries->raycastAll3D->Invoke(ray, distance, mask);
        count = zorbel::IsNull(hitBuffer3D) ? 0 : hitBuffer3D->Length();
    } else {
        // No 3D query fills a caller's buffer, so this stays empty.
        if (zorbel::IsNull(queries->raycastInto3D)) return;
    }
    // Must come before the next line, which takes the address of element 0 and so needs at least
    // one hit.
    if (count == 0) return;
    RaycastHit* hits = &(*hitBuffer3D)[0];
    // Nearest first, so the results are appended in order of distance. Hits at equal distance may
    // come in either order, since std::sort is not stable.
    if (count > 1) std::sort(hits, hits + count, [](const RaycastHit& a, const RaycastHit& b) { return a.m_Distance < b.m_Distance; });
    for (int32_t i = 0; i < count; ++i) {
        const RaycastHit& hit = hits[i];
        Ref<Collider> collider = hit.get_collider();
        RaycastResult result{};
        // A hit without a collider is still appended, with a null object.
        result.m_GameObject = collider ? collider->get_gameObject() : nullptr;
        result.raycaster = this;
        result.distance = hit.m_Distance;
        result.index = NextHitIndex(results);
        result.worldPosition = hit.m_Point;
        result.worldNormal = hit.m_Normal;
        result.screenPosition = pointer->position;
        results->Add(result);
    }
}

void Physics2DSceneRaycaster::Raycast(Ref<PointerEventInfo> pointer, Ref<RaycastResultList> results) {
    Ref<Camera> camera = get_eventCamera();
    if (!camera) return;
    Ray ray{};
    float distance = 0.0f;
    if (!RayAndDistance(pointer, ray, distance)) return;
    const int32_t mask = EffectiveMask();
    Ref<PhysicsQueryDelegates> queries = PhysicsQueryDelegates::get_Instance();
    int32_t count = 0;
    if (maxHits == 0) {
        if (zorbel::IsNull(queries->rayIntersectionAll2D)) return;
        hitBuffer2D = queries->rayIntersectionAll2D->Invoke(ray, distance, mask);
        count = zorbel::IsNull(hitBuffer2D) ? 0 : hitBuffer2D->Length();
    } else {
        if (zorbel::IsNull(queries->rayIntersectionInto2D)) return;
        // The buffer is made again only when the limit changes.
        if (lastMaxHits != maxHits || zorbel::IsNull(hitBuffer2D)) {
            // A negative limit gives an empty array, because an array cannot have a negative
            // length.
            hitBuffer2D = Hit2DArray::New(maxHits < 0 ? 0 : maxHits);
            lastMaxHits = maxHits;
        }
        count = queries->rayIntersectionInto2D->Invoke(ray, hitBuffer2D, distance, mask);
        // Keeps the loop inside the buffer whatever count the delegate reports. The buffer is
        // reused, so entries from count onwards may be left from an earlier query and must not be
        // read.
        if (count > hitBuffer2D->Length()) count = hitBuffer2D->Length();
    }
    const Vector3 eye = camera->get_transform()->get_position();
    for (int32_t i = 0; i < count; ++i) {
        const RaycastHit2D hit = (*hitBuffer2D)[i];
        Ref<Collider2D> collider = hit.get_collider();
        // Unlike the 3D version, a hit without a collider is dropped, as the object and its
        // renderer are read from it.
        if (!collider) continue;
        Ref<GameObject> object = collider->get_gameObject();
        Ref<SpriteRenderer> renderer = object->GetComponent<SpriteRenderer>();
        RaycastResult result{};
        result.m_GameObject = object;
        result.raycaster = this;
        const Vector3 point{hit.m_Point.x, hit.m_Point.y, 0.0f};
        // Measured from the camera to the hit point on the z = 0 plane, not taken from the hit: an
        // eye at (0, 0, -12) and a hit at (3, 4) give 13.
        result.distance = Vector3::Distance(eye, point);
        result.index = NextHitIndex(results);
        // An object without a sprite renderer gets layer and order 0.
        result.sortingLayer = renderer ? renderer->get_sortingLayerID() : 0;
        result.sortingOrder = renderer ? renderer->get_sortingOrder() : 0;
        result.worldPosition = point;
        result.worldNormal = Vector3{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        result.screenPosition = pointer->position;
        results->Add(result);
    }
}

ZORBEL_CLASS_BEGIN(RaycasterRegistry, "OrvanEngine.UI", "RaycasterRegistry", UiPackageImage)
    ZORBEL_STATIC_FIELD(s_Raycasters, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PhysicsSceneRaycaster, "OrvanEngine.UI", "PhysicsSceneRaycaster", UiPackageImage)
    ZORBEL_FIELD(cachedCamera, zorbel::kPrivate)
    ZORBEL_FIELD(eventMask, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(maxHits, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(lastMaxHits, zorbel::kFamily)
    ZORBEL_FIELD(hitBuffer3D, zorbel::kPrivate)
    ZORBEL_METHOD(get_eventCamera, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Raycast, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Physics2DSceneRaycaster, "OrvanEngine.UI", "Physics2DSceneRaycaster", UiPackageImage)
    ZORBEL_FIELD(hitBuffer2D, zorbel::kPrivate)
    ZORBEL_METHOD(Raycast, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiRaycasters(zorbel::ImageBuilder& b) {
    b.Add<RaycasterRegistry>();
    b.Add<PhysicsSceneRaycaster>();
    // Added after PhysicsSceneRaycaster, whose camera, mask and ray steps it uses.
    b.Add<Physics2DSceneRaycaster>();
}

}  // namespace Managed::OrvanEngine::UI
