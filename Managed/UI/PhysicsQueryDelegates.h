// The physics ray queries the UI's raycasters use, bound once when the physics services that answer them are in
// the build; a query without them stays empty and its users find no hits.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Managed/UI/UiImage.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;
using Hit2DArray = System::Array<RaycastHit2D>;

class Raycast2DCallback final : public System::TypedDelegate<Raycast2DCallback, RaycastHit2D, Vector2, Vector2, float, int32_t> {
    ZORBEL_CLASS(Raycast2DCallback, System::MulticastDelegate)
};
class GetRayIntersectionAll2DCallback final
    : public System::TypedDelegate<GetRayIntersectionAll2DCallback, Ref<Hit2DArray>, Ray, float, int32_t> {
    ZORBEL_CLASS(GetRayIntersectionAll2DCallback, System::MulticastDelegate)
};
class GetRayIntersectionInto2DCallback final
    : public System::TypedDelegate<GetRayIntersectionInto2DCallback, int32_t, Ray, Ref<Hit2DArray>, float, int32_t> {
    ZORBEL_CLASS(GetRayIntersectionInto2DCallback, System::MulticastDelegate)
};

class PhysicsQueryDelegates final : public System::Object {
    ZORBEL_CLASS(PhysicsQueryDelegates, System::Object)
    // The 3D queries: the build's 3D physics offers no managed ray queries, so these stay empty.
    Ref<System::MulticastDelegate> raycast3D;
    Ref<System::MulticastDelegate> raycastAll3D;
    Ref<Raycast2DCallback> raycast2D;
    Ref<GetRayIntersectionAll2DCallback> rayIntersectionAll2D;
    Ref<GetRayIntersectionInto2DCallback> rayIntersectionInto2D;
    Ref<System::MulticastDelegate> raycastInto3D;

    void ctor();
    static Ref<PhysicsQueryDelegates> get_Instance();
    static inline Ref<PhysicsQueryDelegates> s_Instance;

    static constexpr const char* kRaycast2DCall = "OrvanEngine.PhysicsScene2D::Raycast_Internal_Injected";
    static constexpr const char* kRayIntersectionAll2DCall = "OrvanEngine.Physics2D::GetRayIntersectionAll_Internal_Injected";
    static constexpr const char* kRayIntersectionInto2DCall = "OrvanEngine.PhysicsScene2D::GetRayIntersectionNonAlloc_Internal_Injected";
};

void RegisterPhysicsQueryDelegates(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
