/*
 * Fills the update context with what collision and trigger passes need before the update job runs,
 * and publishes that context on the system's state for the length of a scope. Disabled modules are
 * skipped and cost no lookups.
 */
#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"

#include "Runtime/Dynamics/IRaycast.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Physics2D/IPhysics2D.h"

void PrepareCollisionAndTriggers(ParticleUpdateContext& context, ParticleSystem& system)
{
    ParticleSystemModules& modules = *system.modules;
    const GameObject* gameObject = system.GetGameObjectPtr();
    CollisionModule& collision = modules.collision;
    if (collision.enabled)
    {
        // Order matters: the planes have to be prepared before they can be moved into local space.
        CollisionModulePreparePlanes(collision, context);
        CollisionModuleTransformPlanesToLocal(collision, context);
        // Rounds up to a multiple of four: 5 becomes 8, while 8 and 0 stay. Widening to 64 bits
        // first keeps the + 3 from overflowing near the int limit.
        system.state->collisionQueryBudgetRounded = (static_cast<int64_t>(system.collisionQueryBudget) + 3) & ~int64_t(3);
        // Only world collision needs a scene, and only the one matching its mode is set. Without a
        // game object or physics interface the context keeps its handles as they were.
        if (collision.type == kCollisionTypeWorld && gameObject != nullptr)
        {
            if (collision.collisionMode == kCollisionMode2D)
            {
                if (IPhysics2D* physics = GetPhysics2DInterface())
                    context.physicsScene2D = physics->GetPhysicsSceneHandle(*gameObject);
            }
            else if (const IRaycast* raycast = GetRaycastInterface())
                context.physicsScene3D = raycast->GetParticleSceneHandle(*gameObject);
        }
    }
    if (modules.trigger.enabled)
        TriggerModuleGatherColliders(modules.trigger, context);
}

// Saves the previous pointer before replacing it, so scopes can nest. The context is held by
// address and must outlive the scope.
ActiveUpdateContextScope::ActiveUpdateContextScope(ParticleSystem& system, const ParticleUpdateContext& context)
    : m_System(system)
    , m_Previous(system.state->updateContext)
{
    system.state->updateContext = &context;
}

ActiveUpdateContextScope::~ActiveUpdateContextScope()
{
    // The state may be gone by the time the scope ends; then there is nothing to restore.
    if (m_System.state != nullptr)
        m_System.state->updateContext = m_Previous;
}
