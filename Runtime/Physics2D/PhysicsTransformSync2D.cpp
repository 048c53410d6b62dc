// Keeping transforms and bodies in agreement: transform edits reach the bodies before a step or a
// query, poses go back to transforms after a step parents first, and interpolating bodies are
// drawn between steps.
#include <algorithm>
#include <cmath>

#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// Distance per axis beyond which a transform no longer counts as holding the pose last drawn for
// its body.
constexpr float kInterpolatedMoveTolerance = 0.0001f;
// A scene that has not stepped yet has a last time step of 0, which falls below this and keeps
// InterpolatePoses from dividing by it.
constexpr float kMinimumTimeStep = 1.1920929e-7f;
constexpr float kRadiansPerDegree = 0.017453292f;

// The entry may be null, so callers check the result before using it.
Transform* TransformAt(const TransformAccess& access)
{
    return access.hierarchy->transforms[access.index];
}

// The angle is in radians, and a quaternion holds half of it: a quarter turn gives z and w of
// about 0.7071.
Quaternionf RotationAboutZ(float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle));
}

// The rotation with its angle about z replaced, keeping its tilt about x and y.
Quaternionf WithBodyAngle(const Quaternionf& rotation, float angle)
{
    // Turns by the difference between the wanted and the present angle, applied on the left so it
    // is about the world z axis. A transform at 30 degrees whose body is at 50 is turned by 20,
    // tilt included.
    return RotationAboutZ(angle - BodyAngleOfRotation(rotation.z, rotation.w)) * rotation;
}

bool IsFinitePose(const orvan::physics2d::Body& body)
{
    return std::isfinite(body.GetPosition().x) && std::isfinite(body.GetPosition().y) && std::isfinite(body.GetAngle());
}

int32_t PosesPerJob()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const int32_t perJob = settings != nullptr ? settings->GetJobOptions().m_InterpolationPosesPerJob : 100;
    // At least 1, so that a setting of 0 or less cannot ask for empty ranges.
    return std::max(perJob, 1);
}

// Runs the function over disjoint ranges of the interpolated-bodies array as parallel jobs (the
// job system's batch count: at most 16) and waits for them.
struct PoseRangeJob
{
    dynamic_array<Rigidbody2DPose*>* poses;
    BlockRange ranges[kMaxBatchJobCount];
    void (*visit)(Rigidbody2DPose& pose, const void* context);
    const void* context;

    // Several of these run at once on separate ranges, so visit may write only to the pose it is
    // given and must treat the context as read-only. Null entries left by removed bodies are
    // skipped.
    static void Run(void* data, uint32_t job)
    {
        auto& self = *static_cast<PoseRangeJob*>(data);
        const BlockRange& range = self.ranges[job];
        for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
            if (Rigidbody2DPose* pose = (*self.poses)[static_cast<size_t>(i)])
                self.visit(*pose, self.context);
    }
};

void ForEachPose(dynamic_array<Rigidbody2DPose*>& poses, void (*visit)(Rigidbody2DPose&, const void*), const void* context)
{
    if (poses.empty())
        return;
    PoseRangeJob job{&poses, {}, visit, context};
    const int32_t jobs = SplitIntoBlockRanges(job.ranges, static_cast<int64_t>(poses.size()), PosesPerJob());
    if (jobs <= 0)
        return;
    JobGroupHandle handle;
    ScheduleJobForEach(handle, &PoseRangeJob::Run, &job, jobs);
    // The job data lives on this stack frame, so the wait must finish before the function returns.
    SyncJobGroup(handle);
}

// Shifts the current pose into the previous one. It must run before the step's result is stored,
// or both ends of the blend would be the same pose and the body would not appear to move.
void SnapshotPose(Rigidbody2DPose& pose, const void*)
{
    const Rigidbody2D& body = *pose.owner;
    if (!body.GetSimulated())
        return;
    // Switching interpolation off drops the history, so a body that gets it back later is not
    // drawn between steps until a new snapshot is taken.
    if (body.GetInterpolation() != 0)
    {
        pose.previousPosition = pose.currentPosition;
        pose.previousRotation = pose.currentRotation;
        pose.hasPrevious = true;
    }
    else
        pose.hasPrevious = false;
}

// Shared by all pose jobs of one frame; t serves blending and elapsed serves extrapolation.
struct InterpolationTime
{
    // Share of the last step that has passed, from 0 to 1.
    float t;
    // Time since the last step, in the clock's units and not clamped, so extrapolation goes on
    // past one step length.
    float elapsed;
};

// Used both when poses are computed and when they are written to transforms. The two must agree,
// or a transform would receive an output that was not refreshed this frame. Sleeping bodies are
// left at the pose they already have.
bool IsDrawnBetweenSteps(const Rigidbody2DPose& pose)
{
    const Rigidbody2D& body = *pose.owner;
    return body.GetSimulated() && body.GetInterpolation() != 0 && pose.hasPrevious && !body.IsSleeping();
}

void InterpolatePose(Rigidbody2DPose& pose, const void* context)
{
    if (!IsDrawnBetweenSteps(pose))
        return;
    const auto& time = *static_cast<const InterpolationTime*>(context);
    const Rigidbody2D& body = *pose.owner;
    // Mode 1 blends the last two poses, so the drawing trails the simulation by up to a step. With
    // t 0.25, x going from 2 to 6 is drawn at 3. The z is carried over, since the simulation has
    // none.
    if (body.GetInterpolation() == 1)
    {
        pose.outputPosition = Vector3f(time.t * pose.currentPosition.x + (1.0f - time.t) * pose.previousPosition.x,
            time.t * pose.currentPosition.y + (1.0f - time.t) * pose.previousPosition.y, pose.previousPosition.z);
        pose.outputRotation = Slerp(pose.previousRotation, pose.currentRotation, time.t);
        return;
    }
    // Other non-zero modes run ahead of the current pose: 2 units per second for 0.01 seconds adds
    // 0.02. A collision in the coming step is not foreseen, so the next pose may pull the body
    // back.
    const Vector2f velocity = body.GetVelocity();
    pose.outputPosition = Vector3f(pose.currentPosition.x + velocity.x * time.elapsed,
        pose.currentPosition.y + velocity.y * time.elapsed, pose.previousPosition.z);
    const float angularVelocity = body.GetAngularVelocity();
    pose.outputRotation = pose.currentRotation;
    // The turn about (0, 0, angular velocity): its sign gives the direction of the sweep.
    if (std::fabs(angularVelocity) > 0.000001f && std::fabs(angularVelocity) >= 0.00001f)
    {
        // Angular velocity is in degrees, the helper takes radians: 90 degrees per second for 0.01
        // seconds is 0.9 degrees, about 0.0157.
        const Quaternionf turn = RotationAboutZ(angularVelocity * time.elapsed * kRadiansPerDegree);
        // A turn that came out as NaN fails this test, and the body keeps its current rotation.
        if (Magnitude(turn) >= 0.00001f)
            pose.outputRotation = turn * pose.currentRotation;
    }
}
}

// Switches change tracking of the body's transform on or off. Without interest, edits to that
// transform are not reported to SyncTransforms.
void PhysicsManager2D::SetRigidbodyInterest(Rigidbody2D& body, bool on)
{
    if (body.GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = body.GetGameObject().GetTransformPtr<Transform>();
    if (transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    // The loop relies on the rigid-body systems being consecutive values from position to
    // animation. A negative entry is a system that was not registered.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (int system = kRigidbodyPositionSystem; system <= kRigidbodyAnimationSystem; ++system)
            if (m_ChangeSystems[system] >= 0)
                dispatch->SetSystemInterested(*access.hierarchy, access.index, m_ChangeSystems[system], on);
    if (TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch(); hierarchy != nullptr && m_RigidbodyHierarchySystem >= 0)
        hierarchy->SetSystemInterested(*access.hierarchy, access.index, m_RigidbodyHierarchySystem, on);
}

void PhysicsManager2D::SetColliderTransformInterest(Transform& transform, bool on)
{
    const TransformAccess access = transform.GetTransformAccess();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch(); dispatch != nullptr && m_ChangeSystems[kColliderSystem] >= 0)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, m_ChangeSystems[kColliderSystem], on);
    if (TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch(); hierarchy != nullptr && m_ColliderHierarchySystem >= 0)
        hierarchy->SetSystemInterested(*access.hierarchy, access.index, m_ColliderHierarchySystem, on);
}

// Colliders on one GameObject share a transform, so interest is counted per object. With two
// colliders the count goes 1, 2, and only the first switches tracking on.
void PhysicsManager2D::AddColliderInterest(Collider2D& collider)
{
    if (collider.GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = collider.GetGameObject().GetTransformPtr<Transform>();
    if (transform == nullptr)
        return;
    if (++m_ColliderInterest[collider.GetGameObject().GetInstanceID()] == 1)
        SetColliderTransformInterest(*transform, true);
}

// Undoes one AddColliderInterest. The collider must still be attached to its GameObject, as the
// count is found by that object's ID; otherwise nothing is released.
void PhysicsManager2D::RemoveColliderInterest(Collider2D& collider)
{
    if (collider.GetGameObjectPtr() == nullptr)
        return;
    const auto found = m_ColliderInterest.find(collider.GetGameObject().GetInstanceID());
    if (found == m_ColliderInterest.end())
        return;
    // While another collider still counts on this transform, tracking stays on.
    if (--found->second > 0)
        return;
    m_ColliderInterest.erase(found);
    if (Transform* transform = collider.GetGameObject().GetTransformPtr<Transform>())
        SetColliderTransformInterest(*transform, false);
}

int32_t PhysicsManager2D::GetColliderInterestCount(int32_t gameObjectID) const
{
    const auto found = m_ColliderInterest.find(gameObjectID);
    return found != m_ColliderInterest.end() ? found->second : 0;
}

// Brings pending transform edits to the bodies first and the colliders second. Fetching the
// changed transforms is what consumes them, so each edit should reach its handler here.
void PhysicsManager2D::SyncTransforms()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
        return;
    // One bit per registered system: systems 3 and 5 give 0b101000.
    uint64_t rigidbodySystems = 0;
    for (int system = kRigidbodyPositionSystem; system <= kRigidbodyAnimationSystem; ++system)
        if (m_ChangeSystems[system] >= 0)
            rigidbodySystems |= 1ull << m_ChangeSystems[system];
    // Tells whether a transform's change mask holds the given system; an unregistered one reads as
    // unchanged, which also avoids a negative shift.
    const auto saw = [this](uint64_t mask, ChangeSystem system) {
        return m_ChangeSystems[system] >= 0 && (mask & (1ull << m_ChangeSystems[system])) != 0;
    };

    if (rigidbodySystems != 0 && (dispatch->GetPendingSystems() & rigidbodySystems) != 0)
    {
        dynamic_array<TransformAccess> transforms(kMemTempAlloc);
        dynamic_array<uint64_t> masks(kMemTempAlloc);
        // The two arrays run in parallel: masks[i] tells which systems saw transforms[i] change.
        dispatch->GetChangedTransformsWithMasks(rigidbodySystems, transforms, masks);
        for (size_t i = 0; i < transforms.size(); ++i)
        {
            Transform* transform = TransformAt(transforms[i]);
            GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            Rigidbody2D* rigidbody = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody2D>() : nullptr;
            // Interest can outlast the body itself, for example while it is not created, and then
            // there is nothing to move.
            if (rigidbody == nullptr || rigidbody->GetBody() == nullptr)
                continue;
            SyncRigidbodyFromTransform(*rigidbody, *transform, saw(masks[i], kRigidbodyPositionSystem),
                saw(masks[i], kRigidbodyRotationSystem), saw(masks[i], kRigidbodyScaleSystem), saw(masks[i], kRigidbodyAnimationSystem));
        }
    }

    // Colliders follow the rigid bodies so that BodyPoseChanged is asked once the bodies have
    // taken their new poses.
    if (!dispatch->HasPendingChanges(m_ChangeSystems[kColliderSystem]))
        return;
    dynamic_array<TransformAccess> transforms(kMemTempAlloc);
    dispatch->GetChangedTransforms(m_ChangeSystems[kColliderSystem], transforms);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    for (const TransformAccess& access : transforms)
    {
        Transform* transform = TransformAt(access);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // Collected first: re-creating fixtures must not run while the component list is walked.
        colliders.clear();
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
            if (auto* collider = dynamic_object_cast<Collider2D>(&gameObject->GetComponentAt(c)); collider != nullptr && collider->GetEnabled())
                colliders.push_back(collider);
        for (Collider2D* collider : colliders)
            if (collider->BodyPoseChanged())
                collider->RecreateFixtures(nullptr);
    }
}

// The flags t, r, s and a say that position, rotation, scale or an animated change was reported.
// Position and rotation move the body; history and joints are then brought in line, except for an
// animated body that is not static, which keeps both.
void PhysicsManager2D::SyncRigidbodyFromTransform(Rigidbody2D& rigidbody, Transform& transform, bool t, bool r, bool s, bool a)
{
    Rigidbody2DPose& pose = rigidbody.GetPose();
    orvan::physics2d::Body& body = *rigidbody.GetBody();
    const bool animated = a && rigidbody.GetBodyType() != Rigidbody2D::kStatic;
    bool teleported = false;
    if (t || r)
    {
        Vector3f position;
        Quaternionf rotation;
        transform.GetPositionAndRotation(position, rotation);
        bool moved = t;
        // An interpolating body's transform may only hold the pose written between steps.
        if (t && pose.hasPrevious && rigidbody.GetInterpolation() == 1)
            moved = std::fabs(position.x - pose.outputPosition.x) > kInterpolatedMoveTolerance ||
                std::fabs(position.y - pose.outputPosition.y) > kInterpolatedMoveTolerance;
        // Must follow the comparison above, which still needs the position last drawn.
        pose.outputPosition = position;
        pose.outputRotation = rotation;
        if (r || moved)
        {
            // Takes only what was edited from the transform. After a pure rotation edit the
            // position stays the body's own, since the transform may hold one drawn between steps.
            const b2Vec2 bodyPosition = t ? b2Vec2(position.x, position.y) : body.GetPosition();
            const float angle = r ? BodyAngleOfRotation(rotation.z, rotation.w) : body.GetAngle();
            body.GetWorld()->SetTransform(&body, bodyPosition, angle);
            rigidbody.OnBodyMoved();
            teleported = true;
        }
    }
    // Leaving before the history reset lets an animated body go on being interpolated from pose to
    // pose instead of jumping.
    if (animated)
        return;
    // With the old history kept, the body would be drawn sliding from where it was before the
    // teleport to where it is now.
    if (teleported)
        pose.ResetHistory();
    if (r)
        rigidbody.EndRotationMove();
    // A scale change alone also gets here: the body has not moved, but its joints are still
    // rebuilt.
    if (t || r || s)
        rigidbody.RecreateAttachedJoints();
}

void PhysicsManager2D::SnapshotPoses(PhysicsScene2D& scene)
{
    ForEachPose(scene.interpolatedBodies, &SnapshotPose, nullptr);
}

// Goes through the depths upward because writing a parent's transform also moves its children,
// which are then put in their own place. Written the other way round, a child would be dragged off
// by its parent.
void PhysicsManager2D::WriteBack(PhysicsScene2D& scene, bool orderChanged)
{
    for (int depth = 0; depth < PhysicsScene2D::kDepthListCount; ++depth)
    {
        for (Rigidbody2D* rigidbody : scene.depthLists[depth])
        {
            WriteBackBody(*rigidbody, depth);
            rigidbody->EndRotationMove();
            Rigidbody2DPose& pose = rigidbody->GetPose();
            // Refills the interpolation list in the same depth order. Entries are appended, so the
            // list must be empty when orderChanged is passed, or a pose would be listed twice. The
            // index kept in the pose lets RemoveFromDepthList find its slot.
            if (orderChanged && rigidbody->GetInterpolation() != 0)
            {
                pose.index = static_cast<int32_t>(scene.interpolatedBodies.size());
                scene.interpolatedBodies.push_back(&pose);
            }
        }
    }
}

// Copies the simulated pose to the transform, or for a kinematic body carried by a moving parent,
// the transform's pose to the body.
void PhysicsManager2D::WriteBackBody(Rigidbody2D& rigidbody, int depth)
{
    if (!rigidbody.GetSimulated())
        return;
    const Rigidbody2D* parent = rigidbody.GetParentRigidbody();
    // A static body under a parent transform is written every step, so it keeps its place in
    // the world when the parent moves.
    if (parent == nullptr && rigidbody.IsSleeping() && !(rigidbody.GetBodyType() == Rigidbody2D::kStatic && depth > 0))
        return;
    orvan::physics2d::Body* body = rigidbody.GetBody();
    if (body == nullptr)
        return;
    Transform& transform = *rigidbody.GetGameObject().GetTransformPtr<Transform>();
    Rigidbody2DPose& pose = rigidbody.GetPose();
    Vector3f position;
    Quaternionf rotation;
    // Read after shallower bodies were written, so it already includes any movement of the
    // parents.
    transform.GetPositionAndRotation(position, rotation);
    // Here the hierarchy leads: the parent's write has just moved this transform, so the body is
    // placed there and woken. Writing the body's pose back instead would leave the child behind.
    if (rigidbody.GetBodyType() == Rigidbody2D::kKinematic && parent != nullptr && !parent->IsSleeping())
    {
        body->GetWorld()->SetTransform(body, b2Vec2(position.x, position.y), BodyAngleOfRotation(rotation.z, rotation.w));
        body->SetAwake(true);
        pose.Store(position, rotation);
        return;
    }
    // Must precede the reads below, so that a NaN or infinite pose never reaches the transform
    // and, through it, the children.
    if (!IsFinitePose(*body))
        rigidbody.ResetNonFinitePose();
    // The body knows only x and y, so the transform keeps its own z.
    const Vector3f placed(body->GetPosition().x, body->GetPosition().y, position.z);
    const Quaternionf turned = WithBodyAngle(rotation, body->GetAngle());
    transform.SetPositionAndRotation(placed, turned);
    // Stores the very values given to the transform; the next snapshot takes them as the start of
    // the blend.
    pose.Store(placed, turned);
}

// Draws the default scene's interpolated bodies between two steps: settle pending edits, compute
// poses in parallel, then write the transforms from this thread.
void PhysicsManager2D::InterpolatePoses()
{
    PhysicsScene2D* scene = GetPhysicsScene(m_DefaultSceneHandle);
    if (scene == nullptr || scene->IsEmpty() || scene->lastTimeStep < kMinimumTimeStep || scene->interpolatedBodies.empty())
        return;
    // Real edits must be handled first, because the clear at the end discards whatever is still
    // pending.
    SyncTransforms();
    const GameClock* clock = GetGameClock();
    // Without a clock the elapsed time is 0, which draws mode 1 at the previous pose and the other
    // modes at the current one.
    const double elapsed = (clock != nullptr ? clock->GetCurrentTime() : scene->lastSimulationTime) - scene->lastSimulationTime;
    InterpolationTime time;
    time.elapsed = static_cast<float>(elapsed);
    // With a step of 0.02, an elapsed 0.005 gives 0.25, and an elapsed 0.03 is held at 1, the
    // current pose.
    time.t = std::clamp(static_cast<float>(elapsed / scene->lastTimeStep), 0.0f, 1.0f);
    ForEachPose(scene->interpolatedBodies, &InterpolatePose, &time);
    // The list is in depth order, so a parent is written before its children here as well. The
    // writes stay out of the jobs because a transform write can affect others in its hierarchy.
    for (Rigidbody2DPose* pose : scene->interpolatedBodies)
        if (pose != nullptr && IsDrawnBetweenSteps(*pose))
            pose->owner->GetGameObject().GetTransformPtr<Transform>()->SetPositionAndRotation(pose->outputPosition, pose->outputRotation);
    // These writes are drawing, not edits: the next sync must not take them for a teleport.
    ClearTransformChanges();
}

// Passes a change of parents on to the rigid body of each transform given; transforms without a
// GameObject or a rigid body are passed over.
void PhysicsManager2D::OnRigidbodyParentsChanged(const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformAt(transforms[i]);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Orvan::Component& component = gameObject->GetComponentAt(c);
            // Exactly the rigid-body type, not one derived from it.
            if (component.GetTypeDescriptor() == Rigidbody2D::GetClassTypeStatic())
            {
                static_cast<Rigidbody2D&>(component).OnTransformParentChanged();
                // Ends the walk after one body, so the component list is not read again after a
                // callback that might change it.
                break;
            }
        }
    }
}

void PhysicsManager2D::OnColliderParentsChanged(const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformAt(transforms[i]);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            auto* collider = dynamic_object_cast<Collider2D>(&gameObject->GetComponentAt(c));
            // A disabled collider, or one outside the update lists, does not end the search; the
            // next component is tried. The first that qualifies gets the one call made for this
            // GameObject.
            if (collider != nullptr && collider->GetEnabled() && collider->IsInUpdateLists())
            {
                collider->OnHierarchyChanged();
                break;
            }
        }
    }
}
