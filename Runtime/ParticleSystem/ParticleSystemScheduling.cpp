// The frame scheduler's shares: the world-collision query budget and the collider-force hand-over.
#include <algorithm>
#include <atomic>

#include "Runtime/Dynamics/IRaycast.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Physics2D/IPhysics2D.h"

namespace
{
// Both values count frames: the countdown has to reach 0 before a query, and the interval is what
// it is reloaded with afterwards.
struct QualityQueries
{
    int32_t interval;
    int32_t countdown;
};

QualityQueries QueriesOfQuality(int32_t quality)
{
    // With 4 and 4, the first query falls on the fifth frame after the change and then on every
    // fifth frame. With 0 and 0 the countdown stays at 0, so no frame is skipped.
    return quality == 2 ? QualityQueries{4, 4} : QualityQueries{0, 0};
}

// Looks at this frame's countdown, so it must be called before the countdown is stepped.
bool NeedsWorldCollisionThisFrame(const ParticleSystem& system)
{
    const CollisionModule& collision = system.modules->collision;
    const GameObject* gameObject = system.GetGameObjectPtr();
    return collision.enabled && collision.type == 1 && system.collisionQueryCountdown == 0 && gameObject != nullptr &&
        gameObject->IsActiveInHierarchy();
}

int32_t ParticleCountOf(const ParticleSystem& system)
{
    // Clamped before the cast, so a huge count cannot turn negative in the budget arithmetic.
    return static_cast<int32_t>(std::min<size_t>(system.GetParticleCount(), INT32_MAX));
}
}

// Fills out with the distinct sub-emitters that have a state, leaving out the system itself. It is
// cleared first, so a disabled module yields an empty list.
void CollectSubEmitterSystems(const ParticleSystem& system, dynamic_array<ParticleSystem*>& out)
{
    out.clear();
    const SubModule& sub = system.modules->sub;
    const size_t configured = SubModuleCountSubEmitters(sub);
    if (!sub.enabled || configured == 0)
        return;
    dynamic_array<ParticleSystem*> listed(kMemTempAlloc);
    // The entries start uninitialized; only the first n, as returned by the listing call, may be
    // read.
    listed.resize_uninitialized(configured);
    int32_t counts[kSubEmitterTypeCount] = {};
    const size_t n = SubModuleGetSubEmitters(sub, listed.data(), nullptr, nullptr, counts);
    for (size_t i = 0; i < n; ++i)
    {
        ParticleSystem* child = listed[i];
        // Callers dereference the state of each returned system without a check, so those without
        // one are dropped here.
        if (child == &system || child->state == nullptr)
            continue;
        if (std::find(out.begin(), out.end(), child) == out.end())
            out.push_back(child);
    }
}

namespace
{
void MarkSubEmittersOf(ParticleSystem& system, dynamic_array<ParticleSystem*>& visited)
{
    dynamic_array<ParticleSystem*> subEmitters(kMemTempAlloc);
    CollectSubEmitterSystems(system, subEmitters);
    for (ParticleSystem* child : subEmitters)
    {
        ParticleSystemState& state = *child->state;
        state.emissionStopped = true;
        state.proceduralInvalid = true;
        state.isSubEmitterOfActive = true;
        // An unlisted sub-emitter is driven by this frame's feeder alone, so what it emits into is
        // marked too; a system met before is not descended into again, so cycles end.
        if (child->activeIndex < 0 && std::find(visited.begin(), visited.end(), child) == visited.end())
        {
            visited.push_back(child);
            MarkSubEmittersOf(*child, visited);
        }
    }
}
}

void MarkSubEmitters(ParticleSystemManager& manager)
{
    // The flags are cleared for the whole list before any marking; in a single loop, a later
    // system's clearing would erase a mark set by an earlier one.
    for (ParticleSystem* system : manager.activeSystems)
        system->state->isSubEmitterOfActive = false;
    // Shared by all the starting systems, so an unlisted sub-emitter fed by several of them is
    // descended into once.
    dynamic_array<ParticleSystem*> visited(kMemTempAlloc);
    for (size_t i = 0; i < manager.activeSystems.size(); ++i)
        MarkSubEmittersOf(*manager.activeSystems[i], visited);
}

// Gives each system its collision queries for the frame, sharing totalBudget in two passes. With a
// budget of 100 and 10, 50 and 80 particles, the share is 33, so the first pass gives 10, 33 and
// 33. The remaining 24 go out in list order, 17 and then 7, ending at 10, 50 and 40.
void UpdateCollisionRaycastBudgets(ParticleSystemManager& manager, int32_t totalBudget)
{
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (ParticleSystem* system : manager.activeSystems)
    {
        const int32_t quality = system->modules->collision.quality;
        // Reloaded only when the quality changes; doing it each frame would keep restarting the
        // countdown.
        if (quality != system->collisionQuality)
        {
            system->collisionQuality = quality;
            const QualityQueries queries = QueriesOfQuality(quality);
            system->collisionQueryInterval = queries.interval;
            system->collisionQueryCountdown = queries.countdown;
        }
        system->collisionQueryBudget = 0;
        if (NeedsWorldCollisionThisFrame(*system))
        {
            // Quality 0 gets one query per particle outside the shared budget and does not reduce
            // it.
            if (quality == 0)
                system->collisionQueryBudget = ParticleCountOf(*system);
            else
                shared.push_back(system);
        }
        if (system->collisionQueryCountdown != 0)
            --system->collisionQueryCountdown;
        else
            system->collisionQueryCountdown = system->collisionQueryInterval;
    }
    // Also keeps the division below from dividing by zero.
    if (shared.empty())
        return;
    const int32_t share = std::max(totalBudget / static_cast<int32_t>(shared.size()), 0);
    int32_t remaining = totalBudget;
    for (ParticleSystem* system : shared)
    {
        system->collisionQueryBudget = std::min(share, ParticleCountOf(*system));
        remaining = std::max(remaining - system->collisionQueryBudget, 0);
    }
    for (ParticleSystem* system : shared)
    {
        // Never more than one query per particle, so what a small system cannot use passes on to
        // the next.
        const int32_t extra = std::min(ParticleCountOf(*system) - system->collisionQueryBudget, remaining);
        system->collisionQueryBudget += extra;
        remaining -= extra;
    }
}

// Hands the collected forces to 2D and 3D physics. A system skipped because its job is running
// keeps its lists for a later call.
void FlushParticlePhysicsQueries(ParticleSystemManager& manager)
{
    for (ParticleSystem* system : manager.activeSystems)
    {
        // A job still running owns its system's lists.
        if (system->hasPendingJob && !IsJobGroupCompleted(system->updateFence))
            continue;
        dynamic_array<ParticleForce2D>& forces = system->state->colliderForces;
        if (!forces.empty())
        {
            if (IPhysics2D* physics = GetPhysics2DInterface())
                physics->ApplyForcesAtPoints(forces);
            // Cleared even when there is no physics interface, so forces do not pile up or get
            // applied twice.
            forces.clear_dealloc();
        }
        dynamic_array<ParticleForce3D>& forces3D = system->state->colliderForces3D;
        if (!forces3D.empty())
        {
            if (IRaycast* raycast = GetRaycastInterface())
                raycast->ApplyParticleForces(forces3D);
            forces3D.clear_dealloc();
        }
    }
}
