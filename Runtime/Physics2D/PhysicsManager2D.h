#pragma once
// The 2D physics manager: owns every physics scene by handle, creates the default scene, runs the
// simulation step and the fixed-update step, and builds the collision objects handed to scripts.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Physics2D/IPhysics2D.h"

class Collider2D;
class Rigidbody2D;
class Transform;
struct PhysicsScene2D;
struct TransformAccess;

inline constexpr const char* kSimulateNegativeTimeMessage =
    "2D Physics Simulate(...) was called with a negative time.  This is not supported therefore the simulation was not run.";
inline constexpr const char* kSimulateFromCallbackMessage =
    "2D Physics Simulate(...) was called from a physics callback.  This is not supported as it can cause many side "
    "effects therefore the simulation was not run.";

class PhysicsManager2D final : public IPhysics2D
{
public:
    static constexpr int32_t kMinimumReusedContactArrayLength = 128;

    PhysicsManager2D();
    // Destroys the scenes still alive and releases the cached script objects.
    ~PhysicsManager2D() override;

    void FixedStep() override;
    void InterpolatePoses() override;
    ScriptingObjectRef CreateScriptCollision(const ContactPair2D& pair) override;
    bool GetRayIntersection(int32_t sceneHandle, const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) override;
    void FindParticleCollisions(int32_t sceneHandle, const ParticleTimeValues2D& times, const ParticleBlock2D* blocks,
        size_t blockCount, int32_t liveParticleCount, const ParticleCollisionSettings2D& settings,
        dynamic_array<ParticleCollision2D>& collisions, dynamic_array<ParticleForce2D>& forces) override;
    void TestParticlesAgainstColliders(ParticleTriggerBlock2D* blocks, size_t blockCount, Collider2D* const* colliders,
        int32_t colliderCount) override;
    GameObject* GetHitGameObject(const RaycastHit2D& hit) override;
    void ApplyForcesAtPoints(const dynamic_array<ParticleForce2D>& forces) override;
    Vector2f GetBodyVelocity(const Rigidbody2D* body) override;
    bool IsKinematic(const Rigidbody2D* body) override;
    void AutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool on) override;
    bool GetAutoSyncTransforms() const override;
    int32_t CreatePhysicsScene() override;
    void DestroyPhysicsScene(int32_t handle) override;
    bool IsDefaultPhysicsScene(int32_t handle) const override { return handle == m_DefaultSceneHandle; }
    int32_t GetDefaultPhysicsSceneHandle() const override { return m_DefaultSceneHandle; }
    int32_t GetPhysicsSceneHandle(const GameObject& gameObject) const override;
    PhysicsManager2D* GetPhysicsManager2D() override { return this; }

    PhysicsScene2D* GetPhysicsScene(int32_t handle) const;
    PhysicsScene2D* GetPhysicsSceneOf(const GameObject& gameObject) const { return GetPhysicsScene(GetPhysicsSceneHandle(gameObject)); }
    // The simulation step of one scene; false (with a warning) for a negative step or a call from
    // inside a step, true otherwise.
    bool Simulate(PhysicsScene2D* scene, float timeStep);
    // Sets the gravity of every world; a gravity other than (0, 0) wakes every dynamic body whose
    // gravity scale is not 0.
    void PushGravity(const Vector2f& gravity);
    // Pushes transform edits since the last step into the bodies and collider shapes.
    void SyncTransforms();
    // The body's pose to its transform after a step, parents first; rebuilds the
    // interpolated-bodies array when the order changed.
    void WriteBack(PhysicsScene2D& scene, bool orderChanged);
    // The current pose of every interpolating body becomes its previous pose.
    void SnapshotPoses(PhysicsScene2D& scene);

    // The rigid body's transform reports position, rotation, scale, animation and parent changes.
    void SetRigidbodyInterest(Rigidbody2D& body, bool on);
    // Counted per GameObject: its transform reports changes while it has a collider.
    void AddColliderInterest(Collider2D& collider);
    void RemoveColliderInterest(Collider2D& collider);
    int32_t GetColliderInterestCount(int32_t gameObjectID) const;
    // The two hierarchy systems' callbacks.
    void OnRigidbodyParentsChanged(const TransformAccess* transforms, uint32_t count);
    void OnColliderParentsChanged(const TransformAccess* transforms, uint32_t count);

    // Class initialisation of the settings: the two loop functions, the scene-unload and
    // domain-unload callbacks, five transform-change and two hierarchy-change systems, the default scene.
    void InitializeChangeTracking();
    // Undoes InitializeChangeTracking.
    void CleanupChangeTracking();
    // After a scene unload: every empty scene gets a fresh world.
    void RecreateEmptyWorlds();
    // Before the managed domain unloads: the cached collision object and contact array are let go.
    void ReleaseCachedScriptObjects();

    int32_t GetNextSceneHandle() const { return m_NextSceneHandle; }
    size_t GetSceneCount() const { return m_Scenes.size(); }
    const GCHandleRecord& GetCachedCollision() const { return m_CachedCollision; }
    const GCHandleRecord& GetCachedContactArray() const { return m_CachedContacts; }

    // The change systems' handles, -1 while not registered, in the order they are registered.
    enum ChangeSystem
    {
        kRigidbodyPositionSystem,
        kRigidbodyRotationSystem,
        kRigidbodyScaleSystem,
        kRigidbodyAnimationSystem,
        kColliderSystem,
        kChangeSystemCount
    };
    int32_t GetChangeSystem(ChangeSystem system) const { return m_ChangeSystems[system]; }
    int32_t GetRigidbodyHierarchySystem() const { return m_RigidbodyHierarchySystem; }
    int32_t GetColliderHierarchySystem() const { return m_ColliderHierarchySystem; }

private:
    void CreateWorld(PhysicsScene2D& scene);
    void DestroyWorld(PhysicsScene2D& scene);
    void ClearTransformChanges();
    void StepEffectors(PhysicsScene2D& scene, float timeStep);
    void SyncRigidbodyFromTransform(Rigidbody2D& rigidbody, Transform& transform, bool t, bool r, bool s, bool a);
    void WriteBackBody(Rigidbody2D& rigidbody, int depth);
    void SetColliderTransformInterest(Transform& transform, bool on);

    using SceneMap = std::map<int32_t, PhysicsScene2D*, std::less<int32_t>, stl_allocator<std::pair<const int32_t, PhysicsScene2D*>>>;

    MemLabelId m_Label;
    int32_t m_ChangeSystems[kChangeSystemCount] = {-1, -1, -1, -1, -1};
    int32_t m_RigidbodyHierarchySystem = -1;
    int32_t m_ColliderHierarchySystem = -1;
    SceneMap m_Scenes;
    std::map<int32_t, int32_t, std::less<int32_t>, stl_allocator<std::pair<const int32_t, int32_t>>> m_ColliderInterest;
    int32_t m_DefaultSceneHandle = -1;
    int32_t m_NextSceneHandle = 0;
    int32_t m_MinimumReusedContactArrayLength = kMinimumReusedContactArrayLength;
    GCHandleRecord m_CachedCollision;
    GCHandleRecord m_CachedContacts;
};

// The single manager: null before the module starts and after it stops.
PhysicsManager2D* GetPhysicsManager2D();
