// Scenes: their actor lists and the step, which runs as one task on the host's dispatcher.
#include <cmath>
#include <cstring>
#include <thread>

#include "Kits/PhysicsKit/KitContacts.h"
#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
// The dispatcher is dereferenced here, so the description must carry one. The settings are read
// once, and later changes to the description's own fields have no effect.
Scene::Scene(Physics& physics, const SceneDesc& desc)
    : m_Physics(physics)
    , m_Gravity(desc.gravity)
    , m_BounceThresholdVelocity(desc.bounceThresholdVelocity)
    , m_Flags(desc.flags)
    , m_FrictionType(desc.frictionType)
    , m_BroadPhaseType(desc.broadPhaseType)
    , m_EventCallback(desc.simulationEventCallback)
    , m_TaskManager(*desc.cpuDispatcher)
    , m_FilterShader(desc.filterShader)
    , m_FilterShaderData(desc.filterShaderData)
    , m_FilterShaderDataSize(desc.filterShaderDataSize)
{
}

// The actors are unlinked, not destroyed: they outlive the scene and can be added to another one.
Scene::~Scene()
{
    for (uint32_t i = 0; i < m_ActorCount; ++i)
        m_Actors[i]->m_Scene = nullptr;
    if (m_Pairs != nullptr)
    {
        // The pairs live in memory from the foundation, so the destructor is called by hand before
        // the memory is given back.
        m_Pairs->~ScenePairs();
        m_Physics.getFoundation().deallocate(m_Pairs);
    }
    m_Physics.getFoundation().deallocate(m_Actors);
    m_Physics.getFoundation().deallocate(m_Regions);
}

void Scene::release()
{
    // A step still running would touch the freed scene.
    if (m_Stepping)
        fetchResults(true);
    Physics& physics = m_Physics;
    // The reference to the physics object was taken beforehand, because the member cannot be read
    // once the destructor has run.
    this->~Scene();
    physics.getFoundation().deallocate(this);
    --physics.m_SceneCount;
}

void Scene::addActor(Actor& actor)
{
    const Foundation& foundation = m_Physics.getFoundation();
    if (actor.m_Scene != nullptr)
    {
        foundation.error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "the actor already belongs to a scene");
        return;
    }
    if (m_ActorCount == m_ActorCapacity)
    {
        // Room grows from 8 to 16, 32 and so on, so adding many actors seldom copies the list.
        const uint32_t capacity = m_ActorCapacity == 0 ? 8 : m_ActorCapacity * 2;
        auto** grown = static_cast<Actor**>(foundation.allocate(capacity * sizeof(Actor*), "Scene actors", __FILE__, __LINE__));
        // Nothing has changed at this point: the old list is intact and the actor still has no
        // scene.
        if (grown == nullptr)
            return;
        if (m_ActorCount != 0)
            std::memcpy(grown, m_Actors, m_ActorCount * sizeof(Actor*));
        foundation.deallocate(m_Actors);
        m_Actors = grown;
        m_ActorCapacity = capacity;
    }
    m_Actors[m_ActorCount++] = &actor;
    actor.m_Scene = this;
    m_CollisionDirty = true;
}

// Finds the actor by a linear search, then closes the gap. With 5 actors and the one at index 1
// leaving, the 3 pointers behind it move down by one.
void Scene::removeActor(Actor& actor, bool wakeOnLostTouch)
{
    for (uint32_t i = 0; i < m_ActorCount; ++i)
    {
        if (m_Actors[i] != &actor)
            continue;
        auto& rigid = static_cast<RigidActor&>(actor);
        // Done while the actor is still listed and linked to the scene, so the scene can deal with
        // the touches of its shapes first.
        for (uint32_t s = 0; s < rigid.m_ShapeCount; ++s)
            onShapeRemoved(*rigid.m_Shapes[s], true, wakeOnLostTouch);
        // Kept in order: the step visits actors in the order they were added.
        std::memmove(m_Actors + i, m_Actors + i + 1, (m_ActorCount - i - 1) * sizeof(Actor*));
        --m_ActorCount;
        actor.m_Scene = nullptr;
        return;
    }
    m_Physics.getFoundation().error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "the actor is not in this scene");
}

// The flags form a mask: both together count all the actors, and 0 counts none.
uint32_t Scene::getNbActors(uint32_t typeFlags) const
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_ActorCount; ++i)
    {
        const ActorTypeFlag flag = m_Actors[i]->getConcreteType() == ActorType::eRIGID_DYNAMIC ? ActorTypeFlag::eRIGID_DYNAMIC
                                                                                            : ActorTypeFlag::eRIGID_STATIC;
        if ((typeFlags & static_cast<uint32_t>(flag)) != 0)
            ++count;
    }
    return count;
}

void Scene::getSimulationStatistics(SimulationStatistics& stats) const
{
    stats = SimulationStatistics();
    for (uint32_t i = 0; i < m_ActorCount; ++i)
    {
        if (m_Actors[i]->getConcreteType() != ActorType::eRIGID_DYNAMIC)
        {
            ++stats.nbStaticBodies;
            continue;
        }
        // Kinematic actors count as dynamic here, since the test is on the concrete type and not
        // on the body flags.
        ++stats.nbDynamicBodies;
        if (!static_cast<const RigidDynamic*>(m_Actors[i])->isSleeping())
            ++stats.nbActiveDynamicBodies;
    }
}

bool Scene::simulate(float elapsedTime, BaseTask* completionTask)
{
    const Foundation& foundation = m_Physics.getFoundation();
    if (m_Stepping)
    {
        foundation.error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "simulate was called before the last step's fetchResults");
        return false;
    }
    // The negated comparison refuses NaN as well as zero and negative steps.
    if (!(elapsedTime > 0.0f) || !std::isfinite(elapsedTime))
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "the step must be positive and finite");
        return false;
    }
    // All the state of the step is set before the task's reference is dropped below, because the
    // step may then start at once on another thread.
    m_Stepping = true;
    m_StepLength = elapsedTime;
    m_StepDone.store(false, std::memory_order_release);
    m_StepTask.setContinuation(m_TaskManager, completionTask);
    m_StepTask.removeReference();
    return true;
}

void Scene::StepTask::run()
{
    m_Scene.runStep();
}

void Scene::StepTask::release()
{
    // The scene may be fetched, stepped again or released once the flag is up, so the
    // continuation is taken before it.
    BaseTask* continuation = m_Continuation;
    m_Continuation = nullptr;
    // Pairs with the acquiring load in fetchResults: a thread that sees the flag also sees
    // everything the step wrote. From here on neither the scene nor this task is touched, just the
    // local pointer.
    m_Scene.m_StepDone.store(true, std::memory_order_release);
    if (continuation != nullptr)
        continuation->removeReference();
}

bool Scene::fetchResults(bool block)
{
    if (!m_Stepping)
        return false;
    while (!m_StepDone.load(std::memory_order_acquire))
    {
        // Without blocking this is a poll. The step stays pending, and the call can be repeated
        // until it returns true.
        if (!block)
            return false;
        std::this_thread::yield();
    }
    // The step ends here rather than when the task finishes, so simulate is refused until the
    // results are fetched. The reports are then delivered on the calling thread.
    m_Stepping = false;
    deliverReports();
    return true;
}
}
