#pragma once
// The 3D physics module: its registration with the engine's modules, the internal calls of the
// managed API, and the physics interface the rest of the engine reaches it through.
#include "Runtime/Dynamics/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    bool OverlapBoxWithCollector(int32_t sceneHandle, const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
        int32_t layerMask, int32_t triggerInteraction, OverlapColliderCollector& collector) override;
    bool DescribeColliderShape(const Orvan::Component* collider, ColliderShapeDescription& description) override;
    void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
        dynamic_array<Orvan::Component*>& colliders) override;
    void SetBodyState(Orvan::Component& body, const PhysicsBodyState& state) override;
    void GetBodyState(const Orvan::Component& body, PhysicsBodyState& state) override;
    Vector3f GetBodyVelocity(const Orvan::Component& body) const override;
    Vector3f GetGravity() const override;
    bool IsBodyKinematic(const Orvan::Component& body) const override;
    void SetCapsuleHeight(Orvan::Component& collider, float height) override;
    ScriptingObjectRef MakeManagedCollision(const void* collisionRecord) override;
    int32_t GetColliderMaterial(const Orvan::Component& collider) const override;
    int32_t GetMeshColliderMesh(const Orvan::Component& collider) const override;
    void* CreatePhysXMeshWithOptions(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f& matrix, int32_t transformMode) override;
    void CookMeshToBytes(Mesh& mesh, bool convex, int32_t unused0, int32_t unused1, dynamic_array<uint8_t>& bytes) override;
    void ReservedOperation() override {}
    void ReleasePhysXObject(void* object) override;
    void* CreateHeightField(const void* description) override;
    void ReleaseTriangleMesh(void* mesh) override;
    void ReleaseConvexMesh(void* mesh) override;
    void* CreatePhysXMeshFromBytes(bool convex, const void* bytes, int32_t count) override;
    void FreeBuffer(void* buffer) override;
    void SyncTransformsIfAuto() override;
    bool GetAutoSyncTransforms() const override;
    void SetAutoSyncTransforms(bool value) override;
    int32_t CreatePhysicsScene() override;
    void ReleasePhysicsScene(int32_t handle) override;
    bool IsDefaultPhysicsScene(int32_t handle) const override;
    int32_t GetDefaultPhysicsScene() const override;
    int32_t GetPhysicsSceneOf(const GameObject& gameObject) const override;
};

// Registers the module's start and stop and its internal calls; before the engine starts.
void RegisterPhysicsModule();
void PhysicsModuleInitialize();
void PhysicsModuleCleanup();
// Between the module's start and stop.
bool IsPhysicsModuleRunning();

// Registers every 3D physics internal call.
void RegisterPhysicsBindings();
// The scene queries' calls; run by RegisterPhysicsBindings.
void RegisterPhysicsQueryBindings();
