// The physics ray queries the UI's raycasters use, bound once when the physics services that answer them are in
// the build; a query without them stays empty and its users find no hits.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Managed/Engine/PhysicsModule/Physics.h"
#include "Managed/UI/UiImage.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;
using Hit2DArray = System::Array<RaycastHit2D>;

// The template arguments are the class itself, then the result, then the parameters in call order.
// The hit comes back through the reference, and the bool reports whether there was one.
class Raycast3DCallback final : public System::TypedDelegate<Raycast3DCallback, bool, Ray, RaycastHit&, float, int32_t> {
    ZORBEL_CLASS(Raycast3DCallback, System::MulticastDelegate)
};
class RaycastAll3DCallback final : public System::TypedDelegate<RaycastAll3DCallback, Ref<RaycastHitArray>, Ray, float, int32_t> {
    ZORBEL_CLASS(RaycastAll3DCallback, System::MulticastDelegate)
};
// Returns the hit struct by value, so there is no separate flag as in the 3D version.
class Raycast2DCallback final : public System::TypedDelegate<Raycast2DCallback, RaycastHit2D, Vector2, Vector2, float, int32_t> {
    ZORBEL_CLASS(Raycast2DCallback, System::MulticastDelegate)
};
class GetRayIntersectionAll2DCallback final
    : public System::TypedDelegate<GetRayIntersectionAll2DCallback, Ref<Hit2DArray>, Ray, float, int32_t> {
    ZORBEL_CLASS(GetRayIntersectionAll2DCallback, System::MulticastDelegate)
};
// The integer result belongs with the caller's array, which may be longer than the number of hits.
class GetRayIntersectionInto2DCallback final
    : public System::TypedDelegate<GetRayIntersectionInto2DCallback, int32_t, Ray, Ref<Hit2DArray>, float, int32_t> {
    ZORBEL_CLASS(GetRayIntersectionInto2DCallback, System::MulticastDelegate)
};

// A null field means that the query is not available, not that it found nothing, so users check
// the field before Invoke.
class PhysicsQueryDelegates final : public System::Object {
    ZORBEL_CLASS(PhysicsQueryDelegates, System::Object)
    Ref<Raycast3DCallback> raycast3D;
    Ref<RaycastAll3DCallback> raycastAll3D;
    Ref<Raycast2DCallback> raycast2D;
    Ref<GetRayIntersectionAll2DCallback> rayIntersectionAll2D;
    Ref<GetRayIntersectionInto2DCallback> rayIntersectionInto2D;
    // No 3D query writes into a caller's buffer, so this stays empty.
    Ref<System::MulticastDelegate> raycastInto3D;

    void ctor();
    static Ref<PhysicsQueryDelegates> get_Instance();
    // Null until the first get_Instance call, then shared by all users.
    static inline Ref<PhysicsQueryDelegates> s_Instance;

    // These names must match the registered internal calls exactly: with a misspelt one the lookup
    // fails and the delegate stays null without an error. They name the low-level call, which may
    // sit in another class than the method the wrapper uses, as here with PhysicsScene and
    // Physics::Raycast.
    static constexpr const char* kRaycast3DCall = "OrvanEngine.PhysicsScene::Internal_Raycast_Injected";
    static constexpr const char* kRaycastAll3DCall = "OrvanEngine.Physics::Internal_RaycastAll_Injected";
    static constexpr const char* kRaycast2DCall = "OrvanEngine.PhysicsScene2D::Raycast_Internal_Injected";
    static constexpr const char* kRayIntersectionAll2DCall = "OrvanEngine.Physics2D::GetRayIntersectionAll_Internal_Injected";
    static constexpr const char* kRayIntersectionInto2DCall = "OrvanEngine.PhysicsScene2D::GetRayIntersectionNonAlloc_Internal_Injected";
};

void RegisterPhysicsQueryDelegates(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
