#pragma once
// Physics scenes: one kit scene each with its controller manager, its own material and the
// receiver of its step's reports, reached through integer handles that are never reused, with
// the scene's bodies in 64 buckets by hierarchy depth (parents before children) and the time of its
// last step. The default scene exists from the module's start-up to its shutdown.
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class Collider;
class GameObject;
namespace Orvan
{
class Joint;
}
class IRaycast;
class Rigidbody;
struct PhysicsScene;

// Where a scene's step reports arrive; one per scene, for its record. It only buffers: the
// dispatch after the step turns the buffers into messages.
class SimulationCallbackReceiver final : public physkit::SimulationEventCallback
{
public:
    explicit SimulationCallbackReceiver(PhysicsScene& scene) : m_Scene(scene) {}
    PhysicsScene& GetScene() const { return m_Scene; }

    void onConstraintBreak(physkit::ConstraintInfo* infos, uint32_t count) override;
    void onWake(physkit::Actor**, uint32_t) override {}
    void onSleep(physkit::Actor**, uint32_t) override {}
    void onContact(const physkit::ContactPairHeader& header, const physkit::ContactPair* pairs, uint32_t count) override;
    void onTrigger(physkit::TriggerPair* pairs, uint32_t count) override;
    void onAdvance(const physkit::RigidBody* const*, const physkit::Transform*, uint32_t) override {}

private:
    PhysicsScene& m_Scene;
};

struct ContactPointRecord
{
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f point{0.0f, 0.0f, 0.0f};
    // As the kit gives it: from shape 1 towards shape 0.
    Vector3f normal{0.0f, 0.0f, 0.0f};
    float separation = 0.0f;
};

// One buffered contact report; the side selector says which side a collision message goes to.
struct CollisionRecord
{
    uint32_t events = 0;
    uint8_t side = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f totalImpulse{0.0f, 0.0f, 0.0f};
    // Body 0's velocity minus body 1's (a static side counts as still).
    Vector3f relativeVelocity{0.0f, 0.0f, 0.0f};
    std::list<ContactPointRecord> points;
};

struct BufferedTriggerPair
{
    // 4 touch found, 16 touch lost.
    int32_t status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

// (trigger shape, other shape) by the kit's shape serials, so the order never depends on addresses.
struct TriggerKey
{
    uint64_t trigger = 0;
    uint64_t other = 0;
    bool operator<(const TriggerKey& o) const { return trigger != o.trigger ? trigger < o.trigger : other < o.other; }
    bool operator==(const TriggerKey& o) const { return trigger == o.trigger && other == o.other; }
};

struct TriggerEntry
{
    uint8_t removed = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

// Overlapping trigger pairs: set A gets "OnTriggerStay" every step, set B holds the others.
struct TriggerPairSet
{
    std::map<TriggerKey, TriggerEntry> entries;
    // Keys marked removed since the last purge.
    dynamic_array<TriggerKey> removals{kMemPhysics};
    std::unordered_map<const Collider*, std::vector<TriggerKey>> keysOf;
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
    // Filled by the receiver during fetchResults, emptied by the dispatch after the step.
    std::vector<BufferedTriggerPair> bufferedTriggers;
    std::vector<CollisionRecord> collisions;
    std::vector<int32_t> brokenJoints;
    static constexpr int kStaySet = 0;
    static constexpr int kQuietSet = 1;
    TriggerPairSet triggerSets[2];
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
    // The joints with a kit joint, in the order they were first set up.
    std::vector<Orvan::Joint*> joints;
    // The Collision object and contact array every collision message reuses when the settings say so.
    GCHandleRecord cachedCollision;
    GCHandleRecord cachedContacts;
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
// The step's capture: clears every reset flag and keeps each interpolating body's pose as its
// previous one, as a parallel-for of at least 256 records per job.
struct InterpolationPoseCapture
{
    dynamic_array<RigidbodyInterpolation*> records{kMemTempJobAlloc};
    size_t jobCount = 0;
    JobGroupHandle handle;
    void Schedule(PhysicsScene& scene);
    void Wait();
};
void CaptureInterpolationPoses(PhysicsScene& scene);
// Drops the pending body changes of the transforms, so poses the module wrote are not pushed back.
void ClearBodyTransformChanges();
void AppendInterpolationRecord(PhysicsScene& scene, RigidbodyInterpolation& record);
void UnlinkInterpolationRecord(PhysicsScene& scene, RigidbodyInterpolation& record);
