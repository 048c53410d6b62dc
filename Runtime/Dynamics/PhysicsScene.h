#pragma once
// Physics scenes: one kit scene each with its controller manager, its own material and the
// receiver of its step's reports, reached through integer handles that are never reused, with
// the scene's bodies in 64 buckets by hierarchy depth (parents before children) and the time of its
// last step. The default scene exists from the module's start-up to its shutdown.
#include <cstdint>
#include <unordered_map>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class GameObject;
class IRaycast;
class Rigidbody;
struct PhysicsScene;

// Where a scene's step reports arrive; one per scene, for its record.
class SimulationCallbackReceiver final : public physkit::SimulationEventCallback
{
public:
    explicit SimulationCallbackReceiver(PhysicsScene& scene) : m_Scene(scene) {}
    PhysicsScene& GetScene() const { return m_Scene; }

private:
    PhysicsScene& m_Scene;
};

// One per body whose interpolation mode is not none, while the body is in a scene; the last step's
// starting pose of an interpolating body, and whether the next step follows a teleport.
struct RigidbodyInterpolation
{
    RigidbodyInterpolation* previous = nullptr;
    RigidbodyInterpolation* next = nullptr;
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    Quaternionf previousRotation = Quaternionf::identity();
    Rigidbody* body = nullptr;
    int32_t reset = 1;
};

struct PhysicsScene
{
    static constexpr int kDepthBucketCount = 64;

    int32_t handle = -1;
    physkit::Scene* scene = nullptr;
    physkit::ControllerManager* controllerManager = nullptr;
    // Static and dynamic friction 1, restitution 0.01.
    physkit::Material* material = nullptr;
    SimulationCallbackReceiver* callbackReceiver = nullptr;
    // The broad-phase regions added when the kit scene was made.
    dynamic_array<int32_t> regionIDs{kMemPhysics};
    Rigidbody* depthBuckets[kDepthBucketCount] = {};
    RigidbodyInterpolation* interpolationHead = nullptr;
    RigidbodyInterpolation* interpolationTail = nullptr;
    double lastStepTime = 0.0;
    float lastStepLength = 0.0f;
    bool stepping = false;
};

struct PhysicsGlobals
{
    // Shared by every scene's step: one step runs at a time.
    CompletionTask completion;
    // In creation order; made at start-up and freed at shutdown (null meanwhile).
    dynamic_array<PhysicsScene*>* scenes = nullptr;
    int32_t defaultSceneHandle = -1;
    int32_t nextHandle = 0;
    bool initialized = false;
    // The module's raycast interface object, published from start-up to shutdown.
    IRaycast* raycast = nullptr;
    // The transform-change systems of colliders and bodies (-1 when not registered).
    int32_t colliderScaleSystem = -1;
    int32_t colliderPoseSystem = -1;
    int32_t bodyPositionSystem = -1;
    int32_t bodyRotationSystem = -1;
    int32_t bodyAnimationSystem = -1;
    int32_t colliderHierarchySystem = -1;
    int32_t bodyHierarchySystem = -1;
    // Registered colliders per GameObject instance ID; a GameObject's transform takes interest in
    // the collider systems while it has any.
    std::unordered_map<int32_t, int32_t> colliderRegistrations;
};

// The scenes in creation order; empty while the module is down.
const dynamic_array<PhysicsScene*>& GetPhysicsSceneList();

PhysicsGlobals& GetPhysicsGlobals();

// Start-up and shutdown of the module (the physics settings' class initialisation and cleanup run
// them once the module is registered).
void PhysicsStartup();
void PhysicsShutdown();
bool IsPhysicsStarted();

// -1 when the kit is not running or its scene could not be made (logged).
int32_t CreatePhysicsScene();
void DestroyPhysicsScene(int32_t handle);
bool IsDefaultPhysicsScene(int32_t handle);
int32_t GetDefaultPhysicsSceneHandle();
PhysicsScene* GetPhysicsScene(int32_t handle);
// The physics scene of the loaded scene that holds the object's root; the default scene when the
// object is in no loaded scene or its handle (-1, or one already released) names no scene.
PhysicsScene* GetPhysicsSceneForGameObject(const GameObject& gameObject);
// After a level unload: each scene whose kit scene holds no actor is made again, so settings
// loaded since reach it.
void RecreateEmptyPhysicsScenes();

// The world step of the scene of the handle, with warnings for a bad handle, a step that is not
// positive and a call from inside a step.
void Simulate(int32_t handle, float step);
// Pushes transform changes made since the last step into the bodies.
void SyncTransforms();
// SyncTransforms when the physics settings ask for automatic sync.
void SyncTransformsIfAutoSync();
// Links the body into the scene's bucket of its depth (capped at 63), first unlinking it.
void SetBodyDepthBucket(PhysicsScene& scene, Rigidbody& body);
void UnlinkBodyDepthBucket(Rigidbody& body);

// Interpolated bodies between fixed steps: the transforms of awake interpolated bodies go back to
// their simulated poses before a frame's fixed steps, and after them each is drawn between (or
// beyond) its last two poses by the frame's time.
void ResetInterpolatedTransforms(PhysicsScene& scene);
void InterpolateBodies(PhysicsScene& scene);
// The step's capture: clears every reset flag and keeps each interpolating body's pose as its previous one.
void CaptureInterpolationPoses(PhysicsScene& scene);
// Drops the pending body changes of the transforms, so poses the module wrote are not pushed back.
void ClearBodyTransformChanges();
void AppendInterpolationRecord(PhysicsScene& scene, RigidbodyInterpolation& record);
void UnlinkInterpolationRecord(PhysicsScene& scene, RigidbodyInterpolation& record);
