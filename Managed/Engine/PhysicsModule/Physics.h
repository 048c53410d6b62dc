// The 3D physics module's scene queries as scripts see them: the hit record in the module's layout, the scene handle
// with its raycasts, and the static queries on the default scene with every overload's defaults.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;
class Collider;
class Rigidbody;

// 0: as the physics settings say; 1: triggers are left out; 2: triggers are hit.
enum class QueryTriggerInteraction : int32_t { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Written by the module byte for byte.
struct RaycastHit {
    ZORBEL_STRUCT(RaycastHit)
    Vector3 m_Point;
    Vector3 m_Normal;
    uint32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    int32_t m_Collider;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // The object of the stored ID when it is a collider, else null.
    Ref<Collider> get_collider() const;
    // Null when the collider is null or gone.
    Ref<Rigidbody> get_rigidbody() const;
};
static_assert(sizeof(RaycastHit) == 44 && offsetof(RaycastHit, m_FaceID) == 24 && offsetof(RaycastHit, m_Collider) == 40);

using RaycastHitArray = System::Array<RaycastHit>;

// Every layer but layer 2.
inline constexpr int32_t kDefaultRaycastLayers = -5;
inline constexpr int32_t kAllLayers = -1;
inline constexpr float kQueryInfinity = std::numeric_limits<float>::infinity();

// One 32-bit scene handle; equality and hash are the handle's.
struct PhysicsScene {
    ZORBEL_STRUCT(PhysicsScene)
    int32_t m_Handle;

    int32_t GetHashCode() const { return m_Handle; }
    bool Equals(PhysicsScene other) const { return m_Handle == other.m_Handle; }
    // False for null and for anything that is not a scene handle.
    bool Equals(Ref<System::Object> other) const;
    Ref<System::String> ToString() const;

    // A zero or denormal direction hits nothing without asking the module.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kQueryInfinity, int32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // The hit is zeroed first.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance = kQueryInfinity,
        int32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    static bool Internal_RaycastTest(PhysicsScene scene, Ray ray, float maxDistance, int32_t layerMask,
        QueryTriggerInteraction queryTriggerInteraction);
    static bool Internal_Raycast(PhysicsScene scene, Ray ray, float maxDistance, RaycastHit& hit, int32_t layerMask,
        QueryTriggerInteraction queryTriggerInteraction);
};
static_assert(sizeof(PhysicsScene) == 4);

// Every query asks for the default scene anew.
class Physics final {
public:
    static PhysicsScene get_defaultPhysicsScene();

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kQueryInfinity, int32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance = kQueryInfinity,
        int32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Ray ray, float maxDistance = kQueryInfinity, int32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance = kQueryInfinity, int32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    // Unsorted; an empty array, never null, without hits or for a zero direction.
    static Ref<RaycastHitArray> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kQueryInfinity,
        int32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static Ref<RaycastHitArray> RaycastAll(Ray ray, float maxDistance = kQueryInfinity, int32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    static Ref<System::Array<Ref<Collider>>> OverlapSphere(Vector3 position, float radius, int32_t layerMask = kAllLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    static Ref<RaycastHitArray> Internal_RaycastAll(PhysicsScene scene, Ray ray, float maxDistance, int32_t layerMask,
        QueryTriggerInteraction queryTriggerInteraction);
    static Ref<System::Array<Ref<Collider>>> OverlapSphere_Internal(PhysicsScene scene, Vector3 position, float radius, int32_t layerMask,
        QueryTriggerInteraction queryTriggerInteraction);
};

}  // namespace Managed::OrvanEngine
