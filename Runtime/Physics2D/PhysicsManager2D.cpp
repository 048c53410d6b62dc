/*
 * Keeps the physics scenes in a map by handle and takes a scene through a fixed step order:
 * transform edits in, poses snapshotted, world stepped, poses written back, then effectors, joint
 * breaking and contact messages. A scene's world, contact store, filter and listener are built and
 * torn down together, in an order set by the pointers between them. Settings and time sources may
 * be absent, and fallback values then apply. Gravity is pushed into the worlds when asked, while
 * iteration counts and job options are read again for each step.
 */
#include "Runtime/Physics2D/PhysicsManager2D.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsContacts2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Physics2D/WorldContactFilter2D.h"
#include "Runtime/Physics2D/WorldContactListener2D.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

using orvan::physics2d::Body;
using orvan::physics2d::BodyDef;
using orvan::physics2d::World;

namespace
{
// The settings' solver iterations before they load.
constexpr int32_t kDefaultVelocityIterations = 8;
constexpr int32_t kDefaultPositionIterations = 3;
}

PhysicsManager2D* GetPhysicsManager2D()
{
    IPhysics2D* physics = GetPhysics2DInterface();
    return physics != nullptr ? physics->GetPhysicsManager2D() : nullptr;
}

PhysicsManager2D::PhysicsManager2D()
    : m_Label(kMemPhysics2D)
    , m_Scenes(stl_allocator<std::pair<const int32_t, PhysicsScene2D*>>(kMemPhysics2D))
    , m_ColliderInterest(stl_allocator<std::pair<const int32_t, int32_t>>(kMemPhysics2D))
{
}

PhysicsManager2D::~PhysicsManager2D()
{
    ReleaseCachedScriptObjects();
    // Destroying a scene erases its map entry, so the loop takes begin() afresh each round instead
    // of holding an iterator that would go stale.
    while (!m_Scenes.empty())
        DestroyPhysicsScene(m_Scenes.begin()->first);
}

// Null for an unknown handle, the initial default handle of -1 included. Simulate accepts that
// null, so FixedStep passes the result straight on.
PhysicsScene2D* PhysicsManager2D::GetPhysicsScene(int32_t handle) const
{
    const auto found = m_Scenes.find(handle);
    return found != m_Scenes.end() ? found->second : nullptr;
}

// Looks up the scene through the root of the hierarchy. The fallback of 0 is also a real handle:
// the first scene created gets it.
int32_t PhysicsManager2D::GetPhysicsSceneHandle(const GameObject& gameObject) const
{
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return 0;
    RuntimeScene* scene = transform->GetRoot().GetRuntimeScene();
    return scene != nullptr ? scene->GetPhysics2DSceneHandle() : 0;
}

int32_t PhysicsManager2D::CreatePhysicsScene()
{
    // Destroying a scene does not wind the counter back, so a stale handle finds nothing rather
    // than a newer scene: after creating 0 and 1 and destroying 1, the next is 2.
    const int32_t handle = m_NextSceneHandle++;
    PhysicsScene2D* scene = ORVAN_NEW(PhysicsScene2D, m_Label, m_Label, handle);
    CreateWorld(*scene);
    m_Scenes.emplace(handle, scene);
    return handle;
}

void PhysicsManager2D::DestroyPhysicsScene(int32_t handle)
{
    const auto found = m_Scenes.find(handle);
    if (found == m_Scenes.end())
    {
        // A stale handle names nothing to free; saying so beats dereferencing it.
        WarningString(FormatString("2D Physics scene %d cannot be destroyed: no physics scene has that handle.", handle).c_str());
        return;
    }
    PhysicsScene2D* scene = found->second;
    DestroyWorld(*scene);
    ORVAN_DELETE(scene, m_Label);
    m_Scenes.erase(found);
}

void PhysicsManager2D::CreateWorld(PhysicsScene2D& scene)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, 0.0f);
    scene.world = ORVAN_NEW(World, m_Label, b2Vec2(gravity.x, gravity.y));
    // The store must exist before the listener, which is given a reference to it.
    scene.contacts = ORVAN_NEW(PhysicsContacts2D, m_Label, m_Label);
    scene.contactFilter = ORVAN_NEW(WorldContactFilter2D, m_Label, scene);
    scene.contactListener = ORVAN_NEW(WorldContactListener2D, m_Label, *scene.contacts);
    scene.world->SetContactFilter(scene.contactFilter);
    scene.world->SetContactListener(scene.contactListener);
    // Each world gets one static body of its own, which DestroyWorld destroys explicitly and
    // Simulate leaves out when it sizes the interpolated list.
    BodyDef ground;
    ground.type = orvan::physics2d::kStaticBody;
    ground.gravityScale = 1.0f;
    scene.groundBody = scene.world->CreateBody(ground);
}

void PhysicsManager2D::DestroyWorld(PhysicsScene2D& scene)
{
    if (scene.world == nullptr)
        return;
    // Detached before they are deleted, so the world never holds a pointer to a freed listener or
    // filter while its bodies go.
    scene.world->SetContactListener(nullptr);
    scene.world->SetContactFilter(nullptr);
    ORVAN_DELETE(scene.contactListener, m_Label);
    scene.contactListener = nullptr;
    ORVAN_DELETE(scene.contactFilter, m_Label);
    scene.contactFilter = nullptr;
    scene.world->DestroyBody(scene.groundBody);
    scene.groundBody = nullptr;
    ORVAN_DELETE(scene.world, m_Label);
    scene.world = nullptr;
    // After the world: destroying its fixtures still reports ended contacts to the store.
    ORVAN_DELETE(scene.contacts, m_Label);
    scene.contacts = nullptr;
    scene.interpolatedBodies.clear();
    scene.interpolatedBodies.shrink_to_fit();
}

// Handles and scene records stay valid, but pointers into a replaced world do not, and the new
// contact store counts steps from 0 again. Scenes with content are skipped because their bodies
// live in the old world.
void PhysicsManager2D::RecreateEmptyWorlds()
{
    for (auto& entry : m_Scenes)
    {
        PhysicsScene2D& scene = *entry.second;
        if (!scene.IsEmpty())
            continue;
        DestroyWorld(scene);
        CreateWorld(scene);
    }
}

void PhysicsManager2D::PushGravity(const Vector2f& gravity)
{
    const b2Vec2 g(gravity.x, gravity.y);
    // A sleeping body is not integrated, so without a wake it would hang still under the new
    // gravity. Zero gravity pulls on nothing, so (0, 0) leaves sleepers asleep while (0, -9.81)
    // wakes them.
    const bool wakes = gravity.x != 0.0f || gravity.y != 0.0f;
    for (auto& entry : m_Scenes)
    {
        World* world = entry.second->world;
        if (world == nullptr)
            continue;
        world->SetGravity(g);
        if (!wakes)
            continue;
        for (Body* body : world->GetMovingBodies())
            if (body->GetType() == orvan::physics2d::kDynamicBody && body->GetGravityScale() != 0.0f)
                body->SetAwake(true);
    }
}

bool PhysicsManager2D::Simulate(PhysicsScene2D* scene, float timeStep)
{
    // Comes before the other checks, so a null or empty scene reports success even for a negative
    // step, with no warning and no step counted.
    if (scene == nullptr || scene->IsEmpty())
        return true;
    if (timeStep < 0.0f)
    {
        WarningString(kSimulateNegativeTimeMessage);
        return false;
    }
    // The flag is per scene and stays set until the contact messages are out, so a callback cannot
    // step its own scene again but this check does not stop it stepping another.
    if (scene->simulating)
    {
        WarningString(kSimulateFromCallbackMessage);
        return false;
    }
    // Any return added below must clear this flag, or the scene would refuse every later step.
    scene->simulating = true;
    SyncTransforms();
    const GameClock* clock = GetGameClock();
    scene->lastSimulationTime = clock != nullptr ? clock->GetFixedTime() : 0.0;
    scene->lastTimeStep = timeStep;
    // The snapshot reads only the poses of the last write-back, which the step does not touch.
    SnapshotPoses(*scene);
    // Counted first, so contacts reported during the step already see the new number; the first
    // step of a store runs as 1.
    scene->contacts->IncrementStepCount();
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // A change of the settings' job options takes effect at the next step.
    if (settings != nullptr)
        scene->world->SetJobOptions(settings->GetJobOptions());
    scene->world->Step(timeStep, settings != nullptr ? settings->GetVelocityIterations() : kDefaultVelocityIterations,
        settings != nullptr ? settings->GetPositionIterations() : kDefaultPositionIterations);
    // Impact steps are rare and worth seeing: a bullet that still went through would otherwise pass unnoticed.
    if (scene->world->GetContinuousIslandCount() > 0)
        LogString(FormatString("2D physics step %d: %d island batches, %d impact islands",
            scene->contacts->GetStepCount(), scene->world->GetDiscreteIslandBatchCount(),
            scene->world->GetContinuousIslandCount()).c_str());
    if (scene->orderChanged)
    {
        scene->interpolatedBodies.clear();
        // Room for every body but the ground body: a count of 6 reserves 5. The list itself is
        // filled by WriteBack.
        scene->interpolatedBodies.reserve(static_cast<size_t>(std::max(scene->world->GetBodyCount() - 1, 0)));
    }
    WriteBack(*scene, scene->orderChanged);
    // Cleared only after WriteBack has used it; left set, it would force a rebuild on each step.
    scene->orderChanged = false;
    // Drops the changes the write-back itself caused, which the next SyncTransforms would
    // otherwise take for user edits. It must run before the effectors and messages, so that
    // transform edits made from callbacks survive until the next sync.
    ClearTransformChanges();
    StepEffectors(*scene, timeStep);
    Joint2D::BreakOverloadedJoints(*scene, timeStep);
    // Runs last, so callbacks see the poses of this step. Outside play the pairs' states still
    // move on, but no messages are sent.
    scene->contacts->ProcessPairs(nullptr, IsGamePlaying());
    scene->simulating = false;
    return true;
}

void PhysicsManager2D::StepEffectors(PhysicsScene2D& scene, float timeStep)
{
    // Copied: an effector's step does not change the list, but a removal must never skip one.
    dynamic_array<Effector2D*> effectors(kMemTempAlloc);
    effectors.reserve(scene.effectors.size());
    for (Effector2D* effector : scene.effectors)
        effectors.push_back(effector);
    for (Effector2D* effector : effectors)
        if (!effector->GetContacts().empty())
            effector->ApplyEffect(timeStep);
}

void PhysicsManager2D::ClearTransformChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
        return;
    uint64_t systems = 0;
    // Builds one bit per registered system: handles 3 and 5 give 40. Unregistered ones hold -1,
    // which is no valid shift, and the 64-bit one keeps handles above 31 working.
    for (int32_t system : m_ChangeSystems)
        if (system >= 0)
            systems |= 1ull << system;
    if (systems == 0 || (dispatch->GetPendingSystems() & systems) == 0)
        return;
    dynamic_array<TransformAccess> transforms(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    // Called for its effect on the dispatch; both lists are dropped unread.
    dispatch->GetChangedTransformsWithMasks(systems, transforms, masks);
}

// Steps the default scene alone; other scenes advance only through explicit Simulate calls.
// Without settings nothing runs, whereas a missing time manager just means the default timestep.
void PhysicsManager2D::FixedStep()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings == nullptr || !settings->GetAutoSimulation())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    Simulate(GetPhysicsScene(m_DefaultSceneHandle), time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedTimestep);
}

// With the option off, edits wait for the next Simulate of a non-empty scene, which syncs
// regardless of it.
void PhysicsManager2D::AutoSyncTransforms()
{
    if (GetAutoSyncTransforms())
        SyncTransforms();
}

// Without settings the value is dropped, and the getter keeps answering false.
void PhysicsManager2D::SetAutoSyncTransforms(bool on)
{
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        settings->SetAutoSyncTransforms(on);
}

bool PhysicsManager2D::GetAutoSyncTransforms() const
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetAutoSyncTransforms();
}
