// The registry of enabled raycasters and the two raycasters for physics scenes: the camera ray of a pointer cast
// into the 3D or the 2D physics world through the queries PhysicsQueryDelegates found.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/UI/PhysicsQueryDelegates.h"
#include "Managed/UI/UiEventData.h"
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine::UI {

using RaycastResultList = UiList<RaycastResult>;

class RaycasterRegistry final : public System::Object {
    ZORBEL_CLASS(RaycasterRegistry, System::Object)
    // Once only.
    static void Add(Ref<UiRaycasterBase> raycaster);
    static void Remove(Ref<UiRaycasterBase> raycaster);
    // In the order they were enabled; callers only read it.
    static Ref<UiList<Ref<UiRaycasterBase>>> All();
    static inline Ref<UiList<Ref<UiRaycasterBase>>> s_Raycasters;
};

class PhysicsSceneRaycaster : public UiRaycasterBase {
    ZORBEL_CLASS(PhysicsSceneRaycaster, UiRaycasterBase)
    static constexpr int32_t kNoCameraDepth = 0xFFFFFF;

    Ref<Camera> cachedCamera;
    int32_t eventMask;
    int32_t maxHits;
    int32_t lastMaxHits;
    Ref<RaycastHitArray> hitBuffer3D;

    void ctor();
    // The camera on this object, else the main camera.
    Ref<Camera> get_eventCamera() override;
    int32_t CameraDepth();
    int32_t get_eventMask() { return eventMask; }
    void set_eventMask(int32_t value) { eventMask = value; }
    int32_t get_maxHits() { return maxHits; }
    void set_maxHits(int32_t value) { maxHits = value; }
    // The camera's culling mask and the event mask; all layers without a camera.
    int32_t EffectiveMask();
    // The camera's ray through the pointer and the length to cast it over; false without a camera.
    bool RayAndDistance(Ref<PointerEventInfo> pointer, Ray& ray, float& distance);
    // The camera's ray into the 3D physics scene, hits nearest first; nothing when the query is missing.
    void Raycast(Ref<PointerEventInfo> pointer, Ref<RaycastResultList> results) override;
};

class Physics2DSceneRaycaster final : public PhysicsSceneRaycaster {
    ZORBEL_CLASS(Physics2DSceneRaycaster, PhysicsSceneRaycaster)
    Ref<Hit2DArray> hitBuffer2D;

    void ctor() { PhysicsSceneRaycaster::ctor(); }
    // Hits in the query's order; their sprite renderers' layer and order sort them later.
    void Raycast(Ref<PointerEventInfo> pointer, Ref<RaycastResultList> results) override;
};

// The results list's count, as the hit's index.
inline float NextHitIndex(Ref<RaycastResultList> results) { return static_cast<float>(results->get_Count()); }

void RegisterUiRaycasters(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
