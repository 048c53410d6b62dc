/*
 * Binds the UI's ray queries to the 2D and 3D physics modules, but only those whose internal call
 * can be found at run time. The first get_Instance call creates the shared object, whose
 * constructor looks up each call and wraps a matching forwarding function in a delegate. Users
 * fetch that instance and must test a delegate for null before invoking it.
 */
#include "Managed/UI/PhysicsQueryDelegates.h"

#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine::UI {

namespace {

// Only asks whether the name resolves; the address found is not kept, since the wrappers go
// through the physics classes.
bool Available(const char* internalCall) { return zorbel::LookupInternalCall(internalCall, nullptr) != nullptr; }

// This and the following wrappers have exactly the parameters and result of their callback type,
// so FromLambda can take their address.
bool Raycast3D(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask) { return Physics::Raycast(ray, hit, maxDistance, layerMask); }
Ref<RaycastHitArray> RaycastAll3D(Ray ray, float maxDistance, int32_t layerMask) { return Physics::RaycastAll(ray, maxDistance, layerMask); }
RaycastHit2D Raycast2D(Vector2 origin, Vector2 direction, float distance, int32_t layerMask) {
    return Physics2D::Raycast(origin, direction, distance, layerMask);
}
Ref<Hit2DArray> RayIntersectionAll2D(Ray ray, float distance, int32_t layerMask) {
    return Physics2D::GetRayIntersectionAll(ray, distance, layerMask);
}
// Takes the caller's array for the hits and returns an integer, where RayIntersectionAll2D returns
// an array.
int32_t RayIntersectionInto2D(Ray ray, Ref<Hit2DArray> results, float distance, int32_t layerMask) {
    return Physics2D::GetRayIntersectionNonAlloc(ray, results, distance, layerMask);
}

}  // namespace

// Each query is tested on its own, so a program with only 3D physics gets the two 3D delegates
// while the 2D ones stay null. raycastInto3D is not assigned at all.
void PhysicsQueryDelegates::ctor() {
    System::Object::ctor();
    if (Available(kRaycast3DCall)) raycast3D = Raycast3DCallback::FromLambda(&Raycast3D);
    if (Available(kRaycast2DCall)) raycast2D = Raycast2DCallback::FromLambda(&Raycast2D);
    if (Available(kRayIntersectionAll2DCall))
        rayIntersectionAll2D = GetRayIntersectionAll2DCallback::FromLambda(&RayIntersectionAll2D);
    if (Available(kRaycastAll3DCall)) raycastAll3D = RaycastAll3DCallback::FromLambda(&RaycastAll3D);
    if (Available(kRayIntersectionInto2DCall))
        rayIntersectionInto2D = GetRayIntersectionInto2DCallback::FromLambda(&RayIntersectionInto2D);
}

// Availability is settled when the instance is created: later calls return the same object without
// looking the names up again.
Ref<PhysicsQueryDelegates> PhysicsQueryDelegates::get_Instance() {
    if (zorbel::IsNull(s_Instance)) s_Instance = zorbel::New<PhysicsQueryDelegates>();
    return s_Instance;
}

ZORBEL_CLASS_BEGIN(Raycast3DCallback, "OrvanEngine.UI", "Raycast3DCallback", UiPackageImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(RaycastAll3DCallback, "OrvanEngine.UI", "RaycastAll3DCallback", UiPackageImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(Raycast2DCallback, "OrvanEngine.UI", "Raycast2DCallback", UiPackageImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(GetRayIntersectionAll2DCallback, "OrvanEngine.UI", "GetRayIntersectionAll2DCallback", UiPackageImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(GetRayIntersectionInto2DCallback, "OrvanEngine.UI", "GetRayIntersectionInto2DCallback", UiPackageImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PhysicsQueryDelegates, "OrvanEngine.UI", "PhysicsQueryDelegates", UiPackageImage)
    ZORBEL_FIELD(raycast3D, zorbel::kPublic)
    ZORBEL_FIELD(raycastAll3D, zorbel::kPublic)
    ZORBEL_FIELD(raycast2D, zorbel::kPublic)
    ZORBEL_FIELD(rayIntersectionAll2D, zorbel::kPublic)
    ZORBEL_FIELD(rayIntersectionInto2D, zorbel::kPublic)
    ZORBEL_FIELD(raycastInto3D, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(s_Instance, zorbel::kPrivate)
    ZORBEL_METHOD(get_Instance, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPhysicsQueryDelegates(zorbel::ImageBuilder& b) {
    // The callback types are added ahead of the class whose fields use them.
    b.Add<Raycast3DCallback>();
    b.Add<RaycastAll3DCallback>();
    b.Add<Raycast2DCallback>();
    b.Add<GetRayIntersectionAll2DCallback>();
    b.Add<GetRayIntersectionInto2DCallback>();
    b.Add<PhysicsQueryDelegates>();
}

}  // namespace Managed::OrvanEngine::UI
