#pragma once
// The 3D physics module's interface, as the rest of the engine reaches it through GetPhysicsInterface (null while no
// 3D physics module runs). Bodies and colliders are passed as components and checked by the module; physics meshes,
// height fields and their descriptions are the module's own objects, opaque here.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class GameObject;
class Mesh;
class OverlapColliderCollector;
namespace Orvan
{
class Component;
}

enum ColliderShapeKind : int32_t
{
    kColliderShapeMesh = 0,
    kColliderShapeBox = 1,
    kColliderShapeSphere = 2,
    kColliderShapeCapsule = 3,
};

// A collider's shape in world space: position and rotation of its centre and its full size per axis.
struct ColliderShapeDescription
{
    Orvan::Component* collider = nullptr;
    int32_t kind = 0;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f size = Vector3f(0.0f, 0.0f, 0.0f);
    // Mesh shapes only.
    Mesh* mesh = nullptr;
};

#pragma pack(push, 1)
struct PhysicsBodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};
#pragma pack(pop)
static_assert(sizeof(PhysicsBodyState) == 52);

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // The box hands the collector every collider it meets (Physics scene queries).
    virtual bool OverlapBoxWithCollector(int32_t sceneHandle, const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
        int32_t layerMask, int32_t triggerInteraction, OverlapColliderCollector& collector) = 0;
    // False for null, a component that is not a collider, or a collider of a kind with no description.
    virtual bool DescribeColliderShape(const Orvan::Component* collider, ColliderShapeDescription& description) = 0;
    // The colliders of the object and its descendants; disabled ones removed (order not kept) unless asked for.
    virtual void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
        dynamic_array<Orvan::Component*>& colliders) = 0;
    // body is a Rigidbody; anything else is left alone.
    virtual void SetBodyState(Orvan::Component& body, const PhysicsBodyState& state) = 0;
    virtual void GetBodyState(const Orvan::Component& body, PhysicsBodyState& state) = 0;
    virtual Vector3f GetBodyVelocity(const Orvan::Component& body) const = 0;
    // The physics settings' gravity vector.
    virtual Vector3f GetGravity() const = 0;
    virtual bool IsBodyKinematic(const Orvan::Component& body) const = 0;
    virtual void SetCapsuleHeight(Orvan::Component& collider, float height) = 0;
    // The managed Collision of a collision message's parameter (the module's buffered contact report), as the side
    // the report's selector names sees it; null without scripts.
    virtual ScriptingObjectRef MakeManagedCollision(const void* collisionRecord) = 0;
    virtual int32_t GetColliderMaterial(const Orvan::Component& collider) const = 0;
    virtual int32_t GetMeshColliderMesh(const Orvan::Component& collider) const = 0;
    // A new convex or triangle physics mesh of the mesh's geometry, or null.
    virtual void* CreatePhysXMeshWithOptions(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f& matrix, int32_t transformMode) = 0;
    // The cooked bytes, or the array emptied when cooking fails; the two numbers are not read.
    virtual void CookMeshToBytes(Mesh& mesh, bool convex, int32_t unused0, int32_t unused1, dynamic_array<uint8_t>& bytes) = 0;
    // Kept for the interface's order; no caller and nothing to do.
    virtual void ReservedOperation() = 0;
    // Releases a physics mesh or height field the module made.
    virtual void ReleasePhysXObject(void* object) = 0;
    // A height field from the module's height-field description, or null.
    virtual void* CreateHeightField(const void* description) = 0;
    virtual void ReleaseTriangleMesh(void* mesh) = 0;
    virtual void ReleaseConvexMesh(void* mesh) = 0;
    // Null for bytes the module did not cook, damaged bytes, or a count that is not positive.
    virtual void* CreatePhysXMeshFromBytes(bool convex, const void* bytes, int32_t count) = 0;
    // A buffer of the standard allocator; null is ignored.
    virtual void FreeBuffer(void* buffer) = 0;
    // Pushes transform changes into the bodies when the physics settings ask for automatic sync.
    virtual void SyncTransformsIfAuto() = 0;
    virtual bool GetAutoSyncTransforms() const = 0;
    virtual void SetAutoSyncTransforms(bool value) = 0;
    virtual int32_t CreatePhysicsScene() = 0;
    virtual void ReleasePhysicsScene(int32_t handle) = 0;
    virtual bool IsDefaultPhysicsScene(int32_t handle) const = 0;
    virtual int32_t GetDefaultPhysicsScene() const = 0;
    // The handle the object's loaded scene records; the default one outside any loaded scene.
    virtual int32_t GetPhysicsSceneOf(const GameObject& gameObject) const = 0;
};
