/*
 * Connects a managed culling group to its native counterpart and delivers the native side's change
 * records to a script handler. Construction registers the group and stores its handle; the setters
 * pass cameras, spheres and distances straight through. During culling the engine calls
 * SendEvents, which unpacks the records and invokes the handler once for each. Dispose and
 * Finalize release the native group by different engine calls, and both use a zero handle to mean
 * that nothing is left.
 */
#include "Managed/Engine/CoreModule/CullingGroup.h"

#include <cstring>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

namespace {
using NativeArray = zorbel::ArrayObject*;
}

// Init receives the managed object itself, which lets the native side hand the same group back to
// SendEvents later.
void CullingGroup::ctor() { m_NativeHandle = Init(this); }

System::IntPtr CullingGroup::Init(Ref<CullingGroup> group) {
    return System::IntPtr{ZORBEL_ICALL(intptr_t(native::Obj), "OrvanEngine.CullingGroup::Init(System.Object)")(native::Raw(group))};
}

void CullingGroup::set_targetCamera(Ref<Camera> camera) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), "OrvanEngine.CullingGroup::set_targetCamera(OrvanEngine.Camera)")(this, native::Raw(camera));
}

void CullingGroup::SetBoundingSpheres(Ref<System::Array<BoundingSphere>> array) {
    // The array object is passed whole, not a pointer to its elements, so the engine can see its
    // length as well as its spheres.
    ZORBEL_ICALL(void(native::Obj, NativeArray), "OrvanEngine.CullingGroup::SetBoundingSpheres(OrvanEngine.BoundingSphere[])")(
        this, static_cast<NativeArray>(array.Get()));
}

void CullingGroup::SetBoundingSphereCount(int32_t count) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.CullingGroup::SetBoundingSphereCount(System.Int32)")(this, count);
}

void CullingGroup::SetBoundingDistances(Ref<System::Array<float>> distances) {
    ZORBEL_ICALL(void(native::Obj, NativeArray), "OrvanEngine.CullingGroup::SetBoundingDistances(System.Single[])")(
        this, static_cast<NativeArray>(distances.Get()));
}

void CullingGroup::SetDistanceReferencePoint(Vector3 point) {
    // Passes the address of the local copy of the point, which is valid for the length of this
    // call.
    ZORBEL_ICALL(void(native::Obj, native::In), "OrvanEngine.CullingGroup::SetDistanceReferencePoint_InternalVector3_Injected(OrvanEngine.Vector3&)")(
        this, &point);
}

void CullingGroup::Dispose() {
    // The native side refuses a zero handle; a group already released has nothing to give back.
    if (m_NativeHandle.value == 0) return;
    // The handle must still be set during this call and is zeroed only afterwards; if the call
    // raises, it stays set and the finalizer can still act on it.
    DisposeInternal();
    m_NativeHandle = System::IntPtr::Zero();
}

void CullingGroup::Finalize() {
    // Set up before the early return below, so the base finalizer also runs for a group that
    // Dispose has already released. Dispose does not suppress finalization, so that path is an
    // ordinary one.
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    if (m_NativeHandle.value == 0) return;
    // A group that was never disposed goes through this separate engine call instead of
    // DisposeInternal.
    FinalizerFailure();
    m_NativeHandle = System::IntPtr::Zero();
}

void CullingGroup::SendEvents(Ref<CullingGroup> group, System::IntPtr events, int32_t count) {
    if (zorbel::IsNull(group)) zorbel::RaiseNullReference();
    // With no handler or no records the method returns before events is used, so the address does
    // not matter in those cases.
    if (zorbel::IsNull(group->m_OnStateChanged) || count < 1) return;
    const auto* records = reinterpret_cast<const uint8_t*>(events.value);
    for (int32_t i = 0; i < count; ++i) {
        // A listener may clear the handler: the records left are then not delivered.
        Ref<StateChanged> handler = group->m_OnStateChanged;
        // The handler is read again for every record: one replaced during the batch receives the
        // records that follow. An exception from a handler ends the loop and drops the rest.
        if (zorbel::IsNull(handler)) return;
        CullingGroupEvent record;
        // Records are 8 bytes apart, so a count of 3 reads offsets 0, 8 and 16. Copying avoids any
        // demand on the alignment of events and gives the handler a value of its own.
        std::memcpy(&record, records + static_cast<size_t>(i) * sizeof(CullingGroupEvent), sizeof(record));
        handler->Invoke(record);
    }
}

void CullingGroup::DisposeInternal() {
    ZORBEL_ICALL(void(native::Obj), "OrvanEngine.CullingGroup::DisposeInternal()")(this);
}

void CullingGroup::FinalizerFailure() {
    ZORBEL_ICALL(void(native::Obj), "OrvanEngine.CullingGroup::FinalizerFailure()")(this);
}

// The two padding bytes of the record are not listed as a field; they exist only to keep the C++
// layout at 8 bytes.
ZORBEL_STRUCT_BEGIN(CullingGroupEvent, "OrvanEngine", "CullingGroupEvent", CoreModuleImage)
    ZORBEL_FIELD(m_Index, zorbel::kPrivate)
    ZORBEL_FIELD(m_PrevState, zorbel::kPrivate)
    ZORBEL_FIELD(m_ThisState, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(BoundingSphere, "OrvanEngine", "BoundingSphere", CoreModuleImage)
    ZORBEL_FIELD(position, zorbel::kPublic)
    ZORBEL_FIELD(radius, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CullingGroup, "OrvanEngine", "CullingGroup", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kAssembly)
    ZORBEL_FIELD(m_OnStateChanged, zorbel::kPrivate)
    ZORBEL_METHOD(ctor, zorbel::kPublic)
    ZORBEL_METHOD(set_onStateChanged, zorbel::kPublic)
    ZORBEL_METHOD(get_onStateChanged, zorbel::kPublic)
    ZORBEL_METHOD(set_targetCamera, zorbel::kPublic)
    ZORBEL_METHOD(SetBoundingSpheres, zorbel::kPublic)
    ZORBEL_METHOD(SetBoundingSphereCount, zorbel::kPublic)
    ZORBEL_METHOD(SetBoundingDistances, zorbel::kPublic)
    ZORBEL_METHOD(SetDistanceReferencePoint, zorbel::kPublic)
    ZORBEL_METHOD(Init, zorbel::kPrivate)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_METHOD(SendEvents, zorbel::kPrivate)
    ZORBEL_METHOD(DisposeInternal, zorbel::kPrivate)
    ZORBEL_METHOD(FinalizerFailure, zorbel::kPrivate)
    ZORBEL_NESTED(StateChanged)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(CullingGroup::StateChanged, CullingGroup, "StateChanged", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
