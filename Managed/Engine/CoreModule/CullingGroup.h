// OrvanEngine.CullingGroup: visibility and distance-band notices for a set of spheres, handed by the native
// culling to the group's handler one event record at a time.
#pragma once
#include <cstddef>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class Camera;

// A sphere of a group, read by the native culling straight from the array it is given.
struct BoundingSphere {
    ZORBEL_STRUCT(BoundingSphere)
    Vector3 position;
    float radius;
};
static_assert(sizeof(BoundingSphere) == 16, "spheres travel as 16-byte records");

// One sphere's change, laid out as the native culling writes it.
struct CullingGroupEvent {
    ZORBEL_STRUCT(CullingGroupEvent)
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
    uint8_t m_Unused[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "events travel as packed 8-byte records");

class CullingGroup final : public System::Object {
    ZORBEL_CLASS(CullingGroup, System::Object)
    class StateChanged final : public System::TypedDelegate<StateChanged, void, CullingGroupEvent> {
        ZORBEL_CLASS(StateChanged, System::MulticastDelegate)
    };

    System::IntPtr m_NativeHandle;
    Ref<StateChanged> m_OnStateChanged;

    // Makes the native group (registered with the culling at once).
    void ctor();
    void set_onStateChanged(Ref<StateChanged> value) { m_OnStateChanged = value; }
    Ref<StateChanged> get_onStateChanged() { return m_OnStateChanged; }
    // The camera whose culling reports visibility; null reports none.
    void set_targetCamera(Ref<Camera> camera);
    // The group reads the array's spheres every culling; the count starts at the array's length.
    void SetBoundingSpheres(Ref<System::Array<BoundingSphere>> array);
    void SetBoundingSphereCount(int32_t count);
    // Band limits by distance from the reference point; the band is how many a sphere's surface lies beyond.
    void SetBoundingDistances(Ref<System::Array<float>> distances);
    void SetDistanceReferencePoint(Vector3 point);

    // Releases the native group once; a second call has nothing left to release.
    void Dispose();
    void Finalize() override;
    // Called by the native culling with `count` packed records at `events`.
    static void SendEvents(Ref<CullingGroup> group, System::IntPtr events, int32_t count);

    void DisposeInternal();
    void FinalizerFailure();
    static System::IntPtr Init(Ref<CullingGroup> group);
};
static_assert(offsetof(CullingGroup, m_NativeHandle) == 16, "the native group's address is the first field");

}  // namespace Managed::OrvanEngine
