/*
 * Runs 3D raycasts and sphere overlaps against a physics scene and turns hit records back into
 * objects. The static queries fetch the default scene on each call. Raycasts then reduce the
 * direction to unit length, and stop without asking the engine when that fails; overlaps skip that
 * step. The internal functions at the end of each path pass structs by address and enums as 32-bit
 * integers, as their signature strings require.
 */
#include "Managed/Engine/PhysicsModule/Physics.h"

#include <cmath>
#include <string>

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Zorbel/Corlib/String.h"

namespace Managed::OrvanEngine {

using namespace native;

namespace {

// The smallest positive float: a direction no longer than this names no way to cast.
constexpr float kSmallestDirection = 1.401298e-45f;

// The direction made unit, or false when it is too short to be one.
bool UnitRay(Vector3 origin, Vector3 direction, Ray& ray) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated comparison so that a NaN length is refused too: NaN > x is false, and
    // the negation makes it true. The output ray is left untouched in that case.
    if (!(length > kSmallestDirection)) return false;
    // A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The origin is kept as
    // given.
    ray = Ray{origin, Vector3{direction.x / length, direction.y / length, direction.z / length}};
    return true;
}

}  // namespace

Ref<Collider> RaycastHit::get_collider() const {
    // The hit stores only an instance ID, so each call looks the object up again. The lookup
    // yields a plain Object, which is then narrowed to Collider.
    return zorbel::As<Collider>(Ref<System::Object>(Object::FindObjectFromInstanceID(m_Collider)));
}

Ref<Rigidbody> RaycastHit::get_rigidbody() const {
    Ref<Collider> collider = get_collider();
    // A hit without a collider gives null here instead of raising.
    return collider ? collider->get_attachedRigidbody() : nullptr;
}

bool PhysicsScene::Equals(Ref<System::Object> other) const {
    // The type test has to come before the read below, which would otherwise interpret another
    // object's bytes as a handle.
    if (!other || !zorbel::Is<PhysicsScene>(other.Get())) return false;
    // A boxed value begins after the 16-byte object header, so the handle is read from there.
    const auto* boxed = reinterpret_cast<const PhysicsScene*>(reinterpret_cast<const uint8_t*>(other.Get()) + 16);
    return boxed->m_Handle == m_Handle;
}

// A handle of 7 prints as (7).
Ref<System::String> PhysicsScene::ToString() const { return System::String::FromUtf8("(" + std::to_string(m_Handle) + ")"); }

bool PhysicsScene::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    Ray ray{};
    // The distance is not rescaled with the direction: (0, 0, 10) with a maxDistance of 5 is cast
    // as (0, 0, 1) over 5 units, not 50.
    if (!UnitRay(origin, direction, ray)) return false;
    return Internal_RaycastTest(*this, ray, maxDistance, layerMask, queryTriggerInteraction);
}

bool PhysicsScene::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    // Cleared before the direction is checked, so an early false leaves a zeroed record rather
    // than the caller's previous hit.
    hitInfo = RaycastHit{};
    Ray ray{};
    if (!UnitRay(origin, direction, ray)) return false;
    return Internal_Raycast(*this, ray, maxDistance, hitInfo, layerMask, queryTriggerInteraction);
}

bool PhysicsScene::Internal_RaycastTest(PhysicsScene scene, Ray ray, float maxDistance, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    // Scene and ray are by-value parameters, so the addresses passed are those of local copies
    // that live until the call returns.
    return ZORBEL_ICALL(bool(In, In, float, int32_t, int32_t),
        "OrvanEngine.PhysicsScene::Internal_RaycastTest_Injected(OrvanEngine.PhysicsScene&,OrvanEngine.Ray&,System.Single,System.Int32,"
        "OrvanEngine.QueryTriggerInteraction)")(&scene, &ray, maxDistance, layerMask, static_cast<int32_t>(queryTriggerInteraction));
}

bool PhysicsScene::Internal_Raycast(PhysicsScene scene, Ray ray, float maxDistance, RaycastHit& hit, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    // The hit goes out by address straight to the caller's record, and sits between the distance
    // and the mask. That order must match the signature string.
    return ZORBEL_ICALL(bool(In, In, float, Out, int32_t, int32_t),
        "OrvanEngine.PhysicsScene::Internal_Raycast_Injected(OrvanEngine.PhysicsScene&,OrvanEngine.Ray&,System.Single,OrvanEngine.RaycastHit&,"
        "System.Int32,OrvanEngine.QueryTriggerInteraction)")(
        &scene, &ray, maxDistance, &hit, layerMask, static_cast<int32_t>(queryTriggerInteraction));
}

PhysicsScene Physics::get_defaultPhysicsScene() {
    // Starts with a zero handle, which the engine call overwrites through the pointer.
    PhysicsScene scene{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Physics::get_defaultPhysicsScene_Injected(OrvanEngine.PhysicsScene&)")(&scene);
    return scene;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction) {
    return get_defaultPhysicsScene().Raycast(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    return get_defaultPhysicsScene().Raycast(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction) {
    // Unpacking the ray sends its direction through the same length check and normalisation as a
    // loose vector.
    return Raycast(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction) {
    return Raycast(ray.get_origin(), ray.get_direction(), hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

Ref<RaycastHitArray> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    Ray ray{};
    // A direction that is too short gives an empty array, not null, so a caller can loop over the
    // result without a special case.
    if (!UnitRay(origin, direction, ray)) return RaycastHitArray::New(0);
    return Internal_RaycastAll(get_defaultPhysicsScene(), ray, maxDistance, layerMask, queryTriggerInteraction);
}

Ref<RaycastHitArray> Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction) {
    return RaycastAll(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, queryTriggerInteraction);
}

Ref<System::Array<Ref<Collider>>> Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    // There is no direction to normalise, so position and radius reach the engine exactly as
    // given.
    return OverlapSphere_Internal(get_defaultPhysicsScene(), position, radius, layerMask, queryTriggerInteraction);
}

Ref<RaycastHitArray> Physics::Internal_RaycastAll(PhysicsScene scene, Ray ray, float maxDistance, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    // The engine hands back an untyped object, which Result turns into a typed array reference.
    return Result<RaycastHitArray>(ZORBEL_ICALL(Obj(In, In, float, int32_t, int32_t),
        "OrvanEngine.Physics::Internal_RaycastAll_Injected(OrvanEngine.PhysicsScene&,OrvanEngine.Ray&,System.Single,System.Int32,"
        "OrvanEngine.QueryTriggerInteraction)")(&scene, &ray, maxDistance, layerMask, static_cast<int32_t>(queryTriggerInteraction)));
}

Ref<System::Array<Ref<Collider>>> Physics::OverlapSphere_Internal(PhysicsScene scene, Vector3 position, float radius, int32_t layerMask,
    QueryTriggerInteraction queryTriggerInteraction) {
    return Result<System::Array<Ref<Collider>>>(ZORBEL_ICALL(Obj(In, In, float, int32_t, int32_t),
        "OrvanEngine.Physics::OverlapSphere_Internal_Injected(OrvanEngine.PhysicsScene&,OrvanEngine.Vector3&,System.Single,System.Int32,"
        "OrvanEngine.QueryTriggerInteraction)")(&scene, &position, radius, layerMask, static_cast<int32_t>(queryTriggerInteraction)));
}

// These entries name the hit's fields for the runtime and must follow the struct when a field is
// renamed.
ZORBEL_STRUCT_BEGIN(RaycastHit, "OrvanEngine", "RaycastHit", PhysicsModuleImage)
    ZORBEL_FIELD(m_Point, zorbel::kAssembly)
    ZORBEL_FIELD(m_Normal, zorbel::kAssembly)
    ZORBEL_FIELD(m_FaceID, zorbel::kAssembly)
    ZORBEL_FIELD(m_Distance, zorbel::kAssembly)
    ZORBEL_FIELD(m_UV, zorbel::kAssembly)
    ZORBEL_FIELD(m_Collider, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(PhysicsScene, "OrvanEngine", "PhysicsScene", PhysicsModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterPhysicsQueryClasses(zorbel::ImageBuilder& b) {
    b.Add<RaycastHit>();
    b.Add<PhysicsScene>();
}

}  // namespace Managed::OrvanEngine
