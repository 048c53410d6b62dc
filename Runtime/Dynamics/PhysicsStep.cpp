// The world step: transform changes into the bodies, the kit's step, and the bodies' poses back
// into their transforms, parents first.
#include <initializer_list>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
constexpr const char* kInvalidHandleWarning =
    "Physics.Simulate(...) was called with an invalid scene handle therefore the simulation was not run.";
constexpr const char* kNegativeTimeWarning =
    "Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run.";
constexpr const char* kNestedWarning = "Physics.Simulate(...) was called from a physics callback. This is not supported as it can "
                                       "cause many side effects therefore the simulation was not run.";

void PostPhysicsWarning(const char* text)
{
    DebugStringToFile(text, __FILE__, __LINE__, kScriptingWarning);
}

// Builds a bit mask with one bit per registered system. A negative id stands for no system and is
// skipped, since shifting by it would be undefined; {3, -1, 5} gives 8 + 32 = 40. Ids must stay
// below 64.
uint64_t SystemsMask(std::initializer_list<int32_t> list)
{
    uint64_t systems = 0;
    for (int32_t system : list)
        if (system >= 0)
            systems |= 1ull << system;
    return systems;
}

uint64_t BodySystems()
{
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    return SystemsMask({globals.bodyPositionSystem, globals.bodyRotationSystem, globals.bodyAnimationSystem});
}

uint64_t ColliderSystems()
{
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    return SystemsMask({globals.colliderScaleSystem, globals.colliderPoseSystem});
}

// The step's four systems: what the write-back moved is not pushed into the kit again.
uint64_t WriteBackSystems()
{
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    return SystemsMask({globals.colliderScaleSystem, globals.colliderPoseSystem, globals.bodyPositionSystem, globals.bodyRotationSystem});
}

// The sign test comes first so that an unregistered system reads as not set and never reaches the
// shift.
bool HasSystem(uint64_t mask, int32_t system)
{
    return system >= 0 && (mask & (1ull << system)) != 0;
}

}

// Fetching the changes is what clears them; the two arrays are filled and thrown away. The
// animation system is not in the mask, so its pending changes are left alone.
void ClearBodyTransformChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    const uint64_t systems = WriteBackSystems();
    if (dispatch == nullptr || systems == 0 || (dispatch->GetPendingSystems() & systems) == 0)
        return;
    dynamic_array<TransformAccess> transforms(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    dispatch->GetChangedTransformsWithMasks(systems, transforms, masks);
}

namespace
{
// Carries one body's pose after the step into its transform. It relies on the bodies above having
// been written already, because a parent's write moves the child's transform along with it.
void WriteBack(Rigidbody& body)
{
    physkit::RigidDynamic* actor = body.GetActor();
    if (actor == nullptr)
        return;
    // A sleeping body did not move, so its transform is normally still right. If its parent body
    // is awake, the parent's write has just carried this transform away, and the world pose must
    // be written again.
    if (actor->isSleeping())
    {
        const Rigidbody* parent = body.GetParentBody();
        if (parent == nullptr || parent->GetActor() == nullptr || parent->IsSleeping())
            return;
    }
    // Here the transform leads and the body follows: the pose goes from the transform into the
    // actor, and nothing is written back.
    if (body.GetIsKinematic() && body.IsKinematicTargetFromTransform())
    {
        body.SyncFromTransform(true);
        return;
    }
    // This must come before GetPose. It pulls frozen axes back to the transform's position, which
    // still holds the values from before the write below.
    if (body.GetConstraints() != 0)
        body.ApplyConstraints();
    Quaternionf rotation;
    Vector3f position;
    body.GetPose(rotation, position);
    GameObject& gameObject = body.GetGameObject();
    gameObject.GetTransformPtr<Transform>()->SetPositionAndRotation(position, rotation);
    // Native handlers only: the message is not one scripts receive.
    const int index = kOnDidVelocityChange.messageIndex;
    // The index is checked against the 32 bits of the message mask before the shift. The velocity
    // lives on this stack frame, so a handler may use the pointer only during the call.
    if (index >= 0 && index < 32 && (gameObject.GetSupportedMessages() & (1u << index)) != 0)
    {
        Vector3f velocity = ToVector(actor->getLinearVelocity());
        MessageData data;
        data.type = kOnDidVelocityChange.parameterType;
        data.data = reinterpret_cast<intptr_t>(&velocity);
        SendMessageToComponents(gameObject, kOnDidVelocityChange, data);
    }
}

// The step proper, out of line: an empty scene's step stays a short call.
[[gnu::noinline]] void StepScene(PhysicsScene& scene, float step)
{
    // The capture is scheduled first and waited for before simulate, so it has finished before the
    // step begins to move bodies.
    InterpolationPoseCapture capture;
    capture.Schedule(scene);
    scene.stepping = true;
    scene.lastStepTime = ReadLoadedTimeManager(&TimeManager::GetFixedTime);
    scene.lastStepLength = step;
    capture.Wait();
    // The step runs as engine jobs; this thread helps with them until the completion task ran.
    CompletionTask& completion = GetPhysicsGlobals().completion;
    // This thread gives up its reference only after simulate has been handed the task. Results are
    // fetched after the wait, when the completion task has run, and the write-back reads poses
    // only after that.
    completion.Prepare(*scene.scene, &scene);
    scene.scene->simulate(step, &completion);
    completion.removeReference();
    completion.Wait();
    scene.scene->fetchResults(true);
    // Index 0 holds the bodies at the lowest depth, so walking the buckets upwards writes shallow
    // transforms before deeper ones.
    for (Rigidbody* head : scene.depthBuckets)
        for (Rigidbody* body = head; body != nullptr;)
        {
            // The write-back may re-link this body; its successor is taken first.
            Rigidbody* next = body->GetDepthListNode().next;
            WriteBack(*body);
            body = next;
        }
    // The write-back's own changes are not pushed into the bodies again.
    ClearBodyTransformChanges();
    // Reports go out after the write-back, so receivers find transforms at their new poses. The
    // stepping flag is still set here, which makes Simulate turn down a call from a callback.
    DispatchPhysicsReports(scene);
    scene.stepping = false;
}
}

// Runs one step of the scene behind the handle. The refusals that post a warning come first and
// leave the scene untouched; a missing kit or an empty scene ends the call silently.
void Simulate(int32_t handle, float step)
{
    PhysicsScene* scene = GetPhysicsScene(handle);
    if (scene == nullptr)
    {
        PostPhysicsWarning(kInvalidHandleWarning);
        return;
    }
    // Written as a negated comparison so that zero and NaN are turned down along with negative
    // steps.
    if (!(step > 0.0f))
    {
        PostPhysicsWarning(kNegativeTimeWarning);
        return;
    }
    if (scene->stepping)
    {
        PostPhysicsWarning(kNestedWarning);
        return;
    }
    PhysicsManager* settings = GetPhysicsManagerPtr();
    if (settings != nullptr)
        settings->PostDeferredMessages();
    if (GetPxPhysics() == nullptr)
        return;
    // Pending transform changes must reach the actors before the step, or it would run from old
    // poses.
    SyncTransforms();
    if (settings != nullptr)
        settings->WaitForPendingPhysicsJobs();
    // With no static and no dynamic body the step is skipped whole: the last step's time and
    // length keep their values and no reports are dispatched.
    physkit::SimulationStatistics stats;
    scene->scene->getSimulationStatistics(stats);
    if (stats.nbStaticBodies + stats.nbDynamicBodies == 0)
        return;
    StepScene(*scene, step);
}

namespace
{
// Takes the transforms with pending changes of the systems, clears them, and calls the visit with each
// one's transform, GameObject and change bits.
template<class TVisit>
void TakeChangedTransforms(TransformChangeDispatch& dispatch, uint64_t systems, TVisit visit)
{
    // Leaves before the arrays are set up when none of these systems has a change waiting.
    if (systems == 0 || (dispatch.GetPendingSystems() & systems) == 0)
        return;
    dynamic_array<TransformAccess> transforms(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    dispatch.GetChangedTransformsWithMasks(systems, transforms, masks);
    for (size_t i = 0; i < transforms.size(); ++i)
    {
        // The access names a slot in a hierarchy, and the slot may hold no transform or one
        // without a GameObject. Such an entry is passed over, though its change has already been
        // taken.
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject != nullptr)
            visit(*transform, *gameObject, masks[i]);
    }
}

void SyncColliderTransforms(TransformChangeDispatch& dispatch)
{
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    // A GameObject can carry several colliders, so each component is tested and every collider
    // found gets the same pose and scale flags.
    TakeChangedTransforms(dispatch, ColliderSystems(), [&](Transform&, GameObject& gameObject, uint64_t mask) {
        const bool pose = HasSystem(mask, globals.colliderPoseSystem);
        const bool scale = HasSystem(mask, globals.colliderScaleSystem);
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
            if (auto* collider = dynamic_object_cast<Collider>(&gameObject.GetComponentAt(c)))
                collider->OnTransformChange(pose, scale, false);
    });
}

void SyncBodyTransforms(TransformChangeDispatch& dispatch)
{
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    TakeChangedTransforms(dispatch, BodySystems(), [&](Transform& transform, GameObject& gameObject, uint64_t mask) {
        // Interest can outlive the body.
        Rigidbody* body = gameObject.QueryComponent<Rigidbody>();
        if (body == nullptr || body->GetActor() == nullptr)
            return;
        const bool moved = HasSystem(mask, globals.bodyPositionSystem);
        const bool turned = HasSystem(mask, globals.bodyRotationSystem);
        // Only a kinematic body moved by animation is synced without teleporting. With the
        // position and animation bits set, a kinematic body gets false and a dynamic one true.
        const bool teleport = !(HasSystem(mask, globals.bodyAnimationSystem) && body->GetIsKinematic());
        // When both parts changed they go in as one pose. Otherwise only the changed part is set,
        // and a mask with the animation bit alone does nothing.
        if (moved && turned)
            body->SyncFromTransform(teleport);
        else if (moved)
            body->SetPosition(transform.GetPosition(), teleport, true);
        else if (turned)
            body->SetRotation(transform.GetRotation(), teleport, true);
    });
}
}

void SyncTransforms()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    // Nothing moved: the common case of a step, checked once for both halves (and first with no system at all).
    if (dispatch == nullptr || dispatch->GetPendingSystems() == 0 || (dispatch->GetPendingSystems() & (BodySystems() | ColliderSystems())) == 0)
        return;
    // Bodies first, so colliders pose themselves against the bodies' new poses.
    SyncBodyTransforms(*dispatch);
    SyncColliderTransforms(*dispatch);
}

void SyncTransformsIfAutoSync()
{
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    if (settings != nullptr && settings->GetAutoSyncTransforms())
        SyncTransforms();
}

// Takes the body out of its list; a negative bucket means it is in none. Removing the head needs
// the scene, so callers must unlink while the body's scene handle is still valid.
void UnlinkBodyDepthBucket(Rigidbody& body)
{
    Rigidbody::DepthListNode& node = body.GetDepthListNode();
    if (node.bucket < 0)
        return;
    PhysicsScene* scene = body.GetScene();
    if (node.previous != nullptr)
        node.previous->GetDepthListNode().next = node.next;
    else if (scene != nullptr)
        scene->depthBuckets[node.bucket] = node.next;
    if (node.next != nullptr)
        node.next->GetDepthListNode().previous = node.previous;
    node = Rigidbody::DepthListNode();
}

void SetBodyDepthBucket(PhysicsScene& scene, Rigidbody& body)
{
    Transform* transform = body.GetGameObject().GetTransformPtr<Transform>();
    // Depths past the end share the last bucket: with 8 buckets, depths 7 and 12 would both land
    // in 7. The test below compares bucket numbers only, not scenes, so a body that changes scene
    // must be unlinked first.
    const int bucket = std::min(transform != nullptr ? transform->GetDepth() : 0, PhysicsScene::kDepthBucketCount - 1);
    if (body.GetDepthListNode().bucket == bucket)
        return;
    UnlinkBodyDepthBucket(body);
    // At the end of its bucket.
    Rigidbody::DepthListNode& node = body.GetDepthListNode();
    node.bucket = bucket;
    // The link points at the slot to fill, either the bucket's head or the last body's next, so
    // one write serves both an empty and a filled bucket.
    Rigidbody** link = &scene.depthBuckets[bucket];
    Rigidbody* last = nullptr;
    while (*link != nullptr)
    {
        last = *link;
        link = &last->GetDepthListNode().next;
    }
    *link = &body;
    // Stays null in an empty bucket, which is how the unlinking recognises the head.
    node.previous = last;
}
