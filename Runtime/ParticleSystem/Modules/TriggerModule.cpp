/*
 * Tests particles against the trigger colliders and applies the module's inside, outside, enter
 * and exit actions. TriggerModuleGatherColliders fills the context's collider arrays, which
 * TriggerModuleUpdate then relies on. The update packs the particles' movement into blocks of
 * four, lets 3D and 2D physics mark them, and compares the marks with the triggerInside bits kept
 * from the previous update. Callback actions fill the buffer's lists, kills end the particle's
 * life, and both go through TriggerModuleReportParticle to run the trigger sub-emitters.
 */
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"

#include <algorithm>

#include "Runtime/Dynamics/IRaycast.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/IPhysics2D.h"

namespace trigger_module_detail
{
// The end of a particle's life by a trigger: removed at the next dead-particle pass with a step.
constexpr float kTriggerKillAge = 100.0f;

void KillAndReport(uint32_t particle, const ParticleUpdateContext& context, ParticleBuffer& buffer)
{
    // The age is set before the report, so sub-emitters started by a kill see a normalized age of
    // 1. The null list means the kill is not recorded for a callback.
    buffer.lifePercent[particle] = kTriggerKillAge;
    TriggerModuleReportParticle(nullptr, particle, context, buffer);
}

// Both test forms share one layout; the 2D one is filled and read back column by column.
void TestTriggerBlocks2D(IPhysics2D& physics, dynamic_array<TriggerOverlapBlock>& blocks, const ParticleUpdateContext& context)
{
    dynamic_array<ParticleTriggerBlock2D> blocks2D(kMemTempJobAlloc);
    blocks2D.resize_uninitialized(blocks.size());
    for (size_t b = 0; b < blocks.size(); ++b)
        for (int lane = 0; lane < 4; ++lane)
        {
            const TriggerOverlapBlock& from = blocks[b];
            ParticleTriggerBlock2D& to = blocks2D[b];
            to.rows0[lane] = static_cast<float>(from.index[lane]);
            to.positionX[lane] = from.previousX[lane];
            to.positionY[lane] = from.previousY[lane];
            to.rows3[lane] = from.previousZ[lane];
            to.nextX[lane] = from.currentX[lane];
            to.nextY[lane] = from.currentY[lane];
            to.rows6[lane] = from.currentZ[lane];
            to.rows7[lane] = from.radius[lane];
            // The result of the 3D test travels along and is combined by OR below, so a particle
            // counts as inside when either kind of collider contains it.
            to.result[lane] = static_cast<int32_t>(from.result[lane]);
        }
    physics.TestParticlesAgainstColliders(blocks2D.data(), blocks2D.size(), context.triggerColliders2D, context.triggerCollider2DCount);
    for (size_t b = 0; b < blocks.size(); ++b)
        for (int lane = 0; lane < 4; ++lane)
            blocks[b].result[lane] |= static_cast<uint32_t>(blocks2D[b].result[lane]) & 1u;
}

// A particle beyond the tracked bits counts as not inside, so its first overlap is an enter.
bool WasInside(const ParticleBuffer& buffer, uint32_t particle)
{
    return buffer.tracksTriggerInside && particle < buffer.triggerInside.GetBitCount() && buffer.triggerInside.Test(particle);
}
}

TriggerModule::TriggerModule(MemLabelId)
{
    Reset();
}

void TriggerModule::Reset()
{
    enabled = false;
    inside = kTriggerKill;
    outside = kTriggerIgnore;
    enter = kTriggerIgnore;
    exit = kTriggerIgnore;
    radiusScale = 1.0f;
}

// Rebuilds both collider arrays from the module's shape references. Null or dead references, and
// objects that are not components on a game object, are skipped.
void TriggerModuleGatherColliders(const TriggerModule& module, ParticleUpdateContext& context)
{
    context.triggerCollider2DCount = 0;
    context.triggerCollider3DCount = 0;
    const IRaycast* raycast = GetRaycastInterface();
    for (int32_t id : module.collisionShapes)
    {
        Object* object = id != 0 ? FindLiveObject(id) : nullptr;
        auto* shape = object != nullptr ? dynamic_object_cast<Orvan::Component>(object) : nullptr;
        GameObject* gameObject = shape != nullptr ? shape->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // The first collider component found on the game object stands for the whole object, so
        // the search stops there even when the array is full. Each kind takes at most 6: with
        // eight 3D shapes, the last two are ignored.
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Orvan::Component& component = gameObject->GetComponentAt(c);
            if (raycast != nullptr && raycast->IsCollider(component))
            {
                if (context.triggerCollider3DCount < 6)
                    context.triggerColliders3D[context.triggerCollider3DCount++] = &component;
                break;
            }
            if (auto* collider = dynamic_object_cast<Collider2D>(&component))
            {
                if (context.triggerCollider2DCount < 6)
                    context.triggerColliders2D[context.triggerCollider2DCount++] = collider;
                break;
            }
        }
    }
}

void TriggerModuleReportParticle(dynamic_array<uint32_t>* list, uint32_t particle, const ParticleUpdateContext& context, ParticleBuffer& buffer)
{
    // The list entry is made before the checks below, so callbacks get the particle even when the
    // sub-emitter module is off.
    if (list != nullptr)
        list->push_back(particle);
    ParticleSystem* system = context.system;
    if (system == nullptr || context.runtimeState == nullptr || !system->modules->sub.enabled || particle >= buffer.GetParticleCount())
        return;
    const size_t emitters = GetSubEmitterGroup(&context, kSubEmitterTrigger).count;
    const float normAge = std::clamp(buffer.lifePercent[particle] * 0.01f, 0.0f, 1.0f);
    for (size_t i = 0; i < emitters; ++i)
    {
        // Each sub-emitter starts from its own local emission state, seeded from the system's
        // random state and the particle's seed, so nothing carries over from the one before.
        EmissionState emission = SeedSubEmitterRandom(context.runtimeState->emissionState.random.x, buffer.randomSeed[particle]);
        TriggerSubEmitter(context, emission, kSubEmitterTrigger, i, particle, 0.0f, 0.0f, normAge, normAge, 0.0f);
    }
}

void TriggerModuleUpdate(const TriggerModule& module, const ParticleUpdateContext& context, ParticleBuffer& buffer, size_t first, size_t end,
    float deltaTime)
{
    using namespace trigger_module_detail;
    // These two describe the current update, so they are emptied even when the function returns
    // early. The enter and exit lists are only appended to here.
    buffer.triggerInsideList.resize_uninitialized(0);
    buffer.triggerOutsideList.resize_uninitialized(0);
    if (first >= end ||
        (module.inside == kTriggerIgnore && module.outside == kTriggerIgnore && module.enter == kTriggerIgnore && module.exit == kTriggerIgnore))
        return;
    const bool tracking = module.NeedsInsideTracking();
    buffer.SetTriggerInsideTracking(tracking);
    // The bits must cover the whole particle count, or newer particles would be neither remembered
    // nor seen to leave.
    if (tracking && buffer.triggerInside.GetBitCount() < buffer.GetParticleCount())
        buffer.triggerInside.Resize(buffer.GetParticleCount(), false);

    // An interface is fetched only when colliders of its kind were gathered, so both null covers
    // no colliders as well as no physics.
    IRaycast* raycast = context.triggerCollider3DCount > 0 ? GetRaycastInterface() : nullptr;
    IPhysics2D* physics2D = context.triggerCollider2DCount > 0 ? GetPhysics2DInterface() : nullptr;
    if (raycast == nullptr && physics2D == nullptr)
    {
        // Nothing to be inside of: whoever was inside has left.
        if (tracking)
        {
            const size_t n = std::min<size_t>(end, buffer.triggerInside.GetBitCount());
            for (size_t p = 0; p < n; ++p)
            {
                if (!buffer.triggerInside.Test(p))
                    continue;
                // These exits are recorded directly, without TriggerModuleReportParticle, so they
                // start no trigger sub-emitters.
                if (module.exit == kTriggerCallback)
                    buffer.triggerExitList.push_back(static_cast<uint32_t>(p));
                else if (module.exit == kTriggerKill)
                    buffer.lifePercent[p] = kTriggerKillAge;
            }
            // Clearing the bits makes the exit fire once; the next update finds nobody inside.
            buffer.triggerInside.ClearAll();
        }
        return;
    }

    const ParticleSystemState* state = context.runtimeState;
    // Colliders are tested in world space, so positions simulated in another space are converted
    // first.
    const bool toWorld = context.readOnlyState != nullptr && context.readOnlyState->moveWithTransform != 1 && state != nullptr;
    const size_t count = end - first;
    dynamic_array<TriggerOverlapBlock> blocks(kMemTempJobAlloc);
    // Rounded up to whole blocks: 10 particles take 3 blocks, the last with two spare lanes. The
    // memory is uninitialized, so the loop has to write every lane.
    blocks.resize_uninitialized((count + 3) / 4);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        TriggerOverlapBlock& block = blocks[b];
        for (int lane = 0; lane < 4; ++lane)
        {
            block.result[lane] = 0;
            const size_t p = first + 4 * b + static_cast<size_t>(lane);
            if (p >= end)
            {
                block.index[lane] = static_cast<int32_t>(end);
                // Spare lanes repeat lane 0, which is always a real particle because a block
                // exists only if it holds at least one. Their results are never read back.
                block.previousX[lane] = block.previousX[0], block.previousY[lane] = block.previousY[0], block.previousZ[lane] = block.previousZ[0];
                block.currentX[lane] = block.currentX[0], block.currentY[lane] = block.currentY[0], block.currentZ[lane] = block.currentZ[0];
                block.radius[lane] = block.radius[0];
                continue;
            }
            Vector3f current(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]);
            const Vector3f velocity(buffer.velocity.x[p] + buffer.moduleVelocity.x[p], buffer.velocity.y[p] + buffer.moduleVelocity.y[p],
                buffer.velocity.z[p] + buffer.moduleVelocity.z[p]);
            // The start of the movement is found by stepping back along the total velocity: at x =
            // 5 with velocity 2 + 1 and a step of 0.5, it is 3.5. This comes before the conversion
            // because velocity is in the same space as position.
            Vector3f previous = current - velocity * deltaTime;
            if (toWorld)
            {
                previous = state->localToWorld.MultiplyPoint3(previous);
                current = state->localToWorld.MultiplyPoint3(current);
            }
            block.index[lane] = static_cast<int32_t>(p);
            block.previousX[lane] = previous.x, block.previousY[lane] = previous.y, block.previousZ[lane] = previous.z;
            block.currentX[lane] = current.x, block.currentY[lane] = current.y, block.currentZ[lane] = current.z;
            block.radius[lane] = module.radiusScale * 0.5f * ParticleCollisionSize(buffer, p);
        }
    }
    if (raycast != nullptr)
        raycast->TestParticleTriggers(blocks.data(), blocks.size(), context.triggerColliders3D, context.triggerCollider3DCount);
    if (physics2D != nullptr)
        TestTriggerBlocks2D(*physics2D, blocks, context);

    dynamic_array<uint32_t> entries(kMemTempJobAlloc);
    entries.resize_uninitialized(count);
    // Index and result share one number, the lowest bit meaning inside: particle 5 inside gives
    // 11, outside 10. Indices must therefore stay below 2^31.
    for (size_t i = 0; i < count; ++i)
        entries[i] = (static_cast<uint32_t>(first + i) << 1) | (blocks[i / 4].result[i % 4] & 1u);
    auto forEach = [&](bool insideWanted, auto&& visit) {
        for (uint32_t entry : entries)
            if (((entry & 1u) != 0) == insideWanted)
                visit(entry >> 1);
    };
    // Callbacks run before any kill, so they report the particle's real age rather than the kill
    // age. A particle that just entered lands in both the inside and the enter list when both ask
    // for callbacks.
    if (module.inside == kTriggerCallback)
        forEach(true, [&](uint32_t p) { TriggerModuleReportParticle(&buffer.triggerInsideList, p, context, buffer); });
    if (module.outside == kTriggerCallback)
        forEach(false, [&](uint32_t p) { TriggerModuleReportParticle(&buffer.triggerOutsideList, p, context, buffer); });
    if (module.enter == kTriggerCallback)
        forEach(true, [&](uint32_t p) {
            if (!WasInside(buffer, p))
                TriggerModuleReportParticle(&buffer.triggerEnterList, p, context, buffer);
        });
    if (module.exit == kTriggerCallback)
        forEach(false, [&](uint32_t p) {
            if (WasInside(buffer, p))
                TriggerModuleReportParticle(&buffer.triggerExitList, p, context, buffer);
        });
    // Exit kills still need the previous update's bits, so they must run before the bits are
    // overwritten below.
    if (module.exit == kTriggerKill)
        forEach(false, [&](uint32_t p) {
            if (WasInside(buffer, p))
                KillAndReport(p, context, buffer);
        });
    // From here on the bits hold this update's result, which makes WasInside useless for enter and
    // exit until the next update. Particles outside [first, end) keep their bits.
    if (tracking)
        for (uint32_t entry : entries)
            if ((entry >> 1) < buffer.triggerInside.GetBitCount())
                buffer.triggerInside.Set(entry >> 1, (entry & 1u) != 0);
    // Either setting kills every particle now inside; no comparison with the previous update is
    // made.
    if (module.inside == kTriggerKill || module.enter == kTriggerKill)
        forEach(true, [&](uint32_t p) { KillAndReport(p, context, buffer); });
    if (module.outside == kTriggerKill)
        forEach(false, [&](uint32_t p) { KillAndReport(p, context, buffer); });
}
