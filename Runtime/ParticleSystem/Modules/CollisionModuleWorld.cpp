// The world-mode search: swept spheres of this update's moves go to physics in one call; at the
// lower qualities only a budgeted window is asked, its hits fill the collision cache and the other
// particles look theirs up there.
#include <algorithm>
#include <cmath>

#include "Runtime/Dynamics/IRaycast.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/CollisionCache.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Physics2D/IPhysics2D.h"

namespace collision_world_detail
{
// Adding 3 and clearing the low two bits gives the next multiple of four: 5 becomes 8, while 0 and
// 8 stay as they are.
int64_t RoundUpToFour(int64_t n)
{
    return (n + 3) & ~int64_t(3);
}

// True when particle positions are already in world space; a context with no read-only state
// counts as such, so nothing gets converted for it.
bool SystemInWorld(const ParticleUpdateContext& context)
{
    return context.readOnlyState == nullptr || context.readOnlyState->moveWithTransform == 1;
}

// Where particle p started this update's move and where it is now, in world space.
void WorldMove(const ParticleUpdateContext& context, const ParticleBuffer& buffer, size_t p, float deltaTime, Vector3f& start, Vector3f& current)
{
    float u[3];
    ParticleCollisionVelocity(buffer, p, u);
    current = Vector3f(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]);
    // The particles have already moved, so the start is found by stepping back along the velocity:
    // at x = 5 with velocity 10 and a step of 0.1, the move began at x = 4.
    start = current - Vector3f(u[0], u[1], u[2]) * deltaTime;
    if (!SystemInWorld(context) && context.runtimeState != nullptr)
    {
        start = context.runtimeState->localToWorld.MultiplyPoint3(start);
        current = context.runtimeState->localToWorld.MultiplyPoint3(current);
    }
}

void Store3(float out[3], const Vector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
}

void QueryParticleCollisions(const CollisionParameters& parameters, ParticleSystem* system, float deltaTime, const ParticleRayBlock* blocks,
    size_t blockCount, uint32_t end, dynamic_array<ParticleCollisionHit>& hits)
{
    if (parameters.raycast != nullptr)
    {
        dynamic_array<ParticleForce3D> scratchForces(kMemTempJobAlloc);
        // Forces go straight into the system's own list so that they outlast this call; without a
        // system they land in a scratch list that is dropped on return.
        dynamic_array<ParticleForce3D>& forces = system != nullptr ? system->state->colliderForces3D : scratchForces;
        parameters.raycast->CollideParticles(parameters.scene3D, deltaTime, blocks, blockCount, end, parameters.physics, hits, forces);
        return;
    }
    // With no 2D interface, or a scene still at its default of -1, the query adds nothing and hits
    // stays as it was.
    if (parameters.physics2D == nullptr || parameters.scene2D < 0)
        return;
    // The 2D world takes its own block form (the end's z is not read there) and hands back records
    // with a unit move and the forces for the bodies it hit.
    dynamic_array<ParticleBlock2D> blocks2D(kMemTempJobAlloc);
    // The storage starts uninitialized, so the loop has to write each lane, padding lanes
    // included.
    blocks2D.resize_uninitialized(blockCount);
    for (size_t b = 0; b < blockCount; ++b)
        for (int lane = 0; lane < 4; ++lane)
        {
            ParticleBlock2D& to = blocks2D[b];
            const ParticleRayBlock& from = blocks[b];
            to.index[lane] = from.index[lane];
            to.positionX[lane] = from.startX[lane];
            to.positionY[lane] = from.startY[lane];
            to.positionZ[lane] = from.startZ[lane];
            to.nextX[lane] = from.endX[lane];
            to.nextY[lane] = from.endY[lane];
            to.unused[lane] = from.endZ[lane];
            to.radius[lane] = from.radius[lane];
        }
    ParticleCollisionSettings2D settings;
    // The cast keeps the bit pattern: a mask of all layers, 0xFFFFFFFF, becomes -1.
    settings.layerMask = static_cast<int32_t>(parameters.physics.collidesWith);
    settings.maxCollisionShapes = parameters.physics.maxCollisionShapes;
    settings.colliderForce = parameters.physics.colliderForce;
    settings.collidesWithDynamic = parameters.physics.collidesWithDynamic != 0;
    settings.multiplyColliderForceByParticleSize = parameters.physics.multiplyColliderForceByParticleSize != 0;
    settings.multiplyColliderForceByParticleSpeed = parameters.physics.multiplyColliderForceByParticleSpeed != 0;
    settings.multiplyColliderForceByCollisionAngle = parameters.physics.multiplyColliderForceByCollisionAngle != 0;
    dynamic_array<ParticleCollision2D> collisions(kMemTempJobAlloc);
    dynamic_array<ParticleForce2D> scratchForces(kMemTempJobAlloc);
    dynamic_array<ParticleForce2D>& forces = system != nullptr ? system->state->colliderForces : scratchForces;
    const ParticleTimeValues2D times{deltaTime};
    parameters.physics2D->FindParticleCollisions(parameters.scene2D, times, blocks2D.data(), blockCount, static_cast<int32_t>(end), settings,
        collisions, forces);
    for (const ParticleCollision2D& c : collisions)
    {
        ParticleCollisionHit hit{};
        hit.index = static_cast<uint32_t>(c.particleIndex);
        collision_world_detail::Store3(hit.position, c.position);
        collision_world_detail::Store3(hit.movement, c.direction);
        collision_world_detail::Store3(hit.normal, c.normal);
        collision_world_detail::Store3(hit.point, c.contactPosition);
        hit.colliderInstanceID = c.collider;
        hit.secondInstanceID = c.body;
        hits.push_back(hit);
    }
}

// Queries first, then converts the new hits, stores them, and looks up the rest, so the lookups
// already see what this call found. Hits are appended with the window's first, then those of the
// particles before and after it, so the list need not be in particle order.
void FindWorldCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleUpdateContext& context, ParticleBuffer& buffer,
    CollisionParameters& parameters, size_t first, size_t end, float deltaTime)
{
    using namespace collision_world_detail;
    CollisionCache* cache = parameters.cache;
    size_t windowBegin = first, windowEnd = end;
    if (cache != nullptr)
    {
        // A start outside the range is clamped into it. At or past the end the window is empty,
        // and each particle is served by the lookups instead.
        windowBegin = static_cast<size_t>(std::clamp<int64_t>(parameters.windowStart, static_cast<int64_t>(first), static_cast<int64_t>(end)));
        // A negative budget counts as zero. With range 0 to 100, start 80 and budget 33, the
        // window is 80 to 100: 20 particles are processed, 13 of the budget are left, and that
        // rounds up to 16.
        windowEnd = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(end),
            static_cast<int64_t>(windowBegin) + std::max<int64_t>(parameters.queryBudget, 0)));
        const int64_t processed = static_cast<int64_t>(windowEnd - windowBegin);
        const int64_t remaining = parameters.queryBudget > processed ? RoundUpToFour(parameters.queryBudget - processed) : 0;
        if (ParticleSystemState* state = context.runtimeState)
        {
            // The start advances by the whole budget rather than by the number processed, so 80
            // with budget 33 is stored as 113. This needs the original budget, hence
            // parameters.queryBudget is replaced afterwards.
            state->collisionWindowStart = parameters.windowStart + parameters.queryBudget;
            state->collisionQueryBudgetRounded = remaining;
        }
        parameters.queryBudget = remaining;
    }
    if (windowEnd > windowBegin)
    {
        const size_t n = windowEnd - windowBegin;
        // Rounded up to whole blocks: 10 particles take 3 blocks, the last with two padding lanes.
        // Lane 0 of a block is thereby a real particle, which the padding below relies on when it
        // copies from it.
        const size_t blockCount = (n + 3) / 4;
        dynamic_array<ParticleRayBlock> blocks(kMemTempJobAlloc);
        blocks.resize_uninitialized(blockCount);
        // Four cells long: a voxel size of 0.5 gives probes of 2 units.
        const float probe = 4.0f * parameters.voxelSize;
        for (size_t b = 0; b < blockCount; ++b)
        {
            ParticleRayBlock& block = blocks[b];
            for (int lane = 0; lane < 4; ++lane)
            {
                const size_t p = windowBegin + 4 * b + static_cast<size_t>(lane);
                if (p >= windowEnd)
                {
                    // Padding repeats the first ray and carries exactly the end handed to the query.
                    block.index[lane] = static_cast<int32_t>(end);
                    block.startX[lane] = block.startX[0], block.startY[lane] = block.startY[0], block.startZ[lane] = block.startZ[0];
                    block.endX[lane] = block.endX[0], block.endY[lane] = block.endY[0], block.endZ[lane] = block.endZ[0];
                    block.radius[lane] = block.radius[0];
                    continue;
                }
                Vector3f start, current;
                float u[3];
                ParticleCollisionVelocity(buffer, p, u);
                const Vector3f position(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]);
                start = position - Vector3f(u[0], u[1], u[2]) * deltaTime;
                current = position;
                if (cache != nullptr)
                {
                    const Vector3f move = position - start;
                    const float lengthSq = SqrMagnitude(move);
                    // With a cache the ray has the probe's length whatever the particle's own
                    // move: at probe length 2, moves of 0.1 and of 5 both end 2 units from the
                    // start. It can thus find surfaces ahead of the particle, for later lookups to
                    // use. A move of almost no length has no usable direction and becomes a ray
                    // that stays at its start.
                    current = lengthSq > 1e-30f ? start + move * (probe / std::sqrt(lengthSq)) : start;
                }
                // Converted after the stretch, so the probe length is measured in the system's
                // simulation space and any scale in localToWorld applies to it as well.
                if (!SystemInWorld(context) && context.runtimeState != nullptr)
                {
                    start = context.runtimeState->localToWorld.MultiplyPoint3(start);
                    current = context.runtimeState->localToWorld.MultiplyPoint3(current);
                }
                block.index[lane] = static_cast<int32_t>(p);
                block.startX[lane] = start.x, block.startY[lane] = start.y, block.startZ[lane] = start.z;
                block.endX[lane] = current.x, block.endY[lane] = current.y, block.endZ[lane] = current.z;
                block.radius[lane] = ParticleCollisionSize(buffer, p) * parameters.radiusFactor;
            }
        }
        // The caller's list may already hold hits; those from this index on are new, and they
        // alone are converted and cached.
        const size_t before = hits.size();
        QueryParticleCollisions(parameters, context.system, deltaTime, blocks.data(), blockCount, static_cast<uint32_t>(end), hits);
        // Point and normal return to local space, where the particles live, but position and
        // movement stay in world space. The cache depends on this split: it is given world moves
        // both when storing and when looking up, and hands back points and normals that are
        // already local.
        if (!SystemInWorld(context) && context.runtimeState != nullptr)
            for (size_t h = before; h < hits.size(); ++h)
            {
                ParticleCollisionHit& hit = hits[h];
                const Vector3f point = context.runtimeState->worldToLocal.MultiplyPoint3(Vector3f(hit.point[0], hit.point[1], hit.point[2]));
                Vector3f normal = context.runtimeState->worldToLocal.MultiplyVector3(Vector3f(hit.normal[0], hit.normal[1], hit.normal[2]));
                const float lengthSq = SqrMagnitude(normal);
                // A scaled transform changes the normal's length, so it is made unit length again;
                // one that collapses to almost nothing is replaced by +Z to avoid dividing by
                // zero.
                normal = lengthSq > 1e-30f ? normal / std::sqrt(lengthSq) : Vector3f(0.0f, 0.0f, 1.0f);
                Store3(hit.point, point);
                Store3(hit.normal, normal);
            }
        if (cache != nullptr)
        {
            // A full cache starts over rather than growing without end.
            if (cache->entries.size() >= kCollisionCacheMaxEntries)
                cache->entries.Clear();
            for (size_t h = before; h < hits.size(); ++h)
            {
                const ParticleCollisionHit& hit = hits[h];
                StoreCollision(*cache, Vector3f(hit.position[0], hit.position[1], hit.position[2]),
                    Vector3f(hit.movement[0], hit.movement[1], hit.movement[2]), Vector3f(hit.normal[0], hit.normal[1], hit.normal[2]),
                    Vector3f(hit.point[0], hit.point[1], hit.point[2]), hit.colliderInstanceID, hit.secondInstanceID, parameters.voxelSize);
            }
        }
    }
    // Runs even when the window was empty. The two ranges are what the window left out: for a
    // window of 80 to 100 in 0 to 100, the first covers 0 to 80 and the second is empty.
    if (cache != nullptr)
    {
        FindCachedCollisions(hits, context, buffer, parameters, first, windowBegin, deltaTime);
        FindCachedCollisions(hits, context, buffer, parameters, windowEnd, end, deltaTime);
    }
}

void FindCachedCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleUpdateContext& context, const ParticleBuffer& buffer,
    const CollisionParameters& parameters, size_t first, size_t end, float deltaTime)
{
    using namespace collision_world_detail;
    if (parameters.cache == nullptr)
        return;
    const CollisionCache& cache = *parameters.cache;
    for (size_t p = first; p < end; ++p)
    {
        Vector3f start, current;
        // Uses the particle's real move for this step, not the stretched probe of the query, and
        // in world space to match what was stored.
        WorldMove(context, buffer, p, deltaTime, start, current);
        const Vector3f move = current - start;
        Vector3f normal, point;
        int32_t collider = 0, second = 0;
        // A particle with no matching entry gets no hit in this update.
        if (!FindCollision(cache, start, move, normal, point, collider, second, parameters.voxelSize))
            continue;
        ParticleCollisionHit hit;
        hit.index = static_cast<uint32_t>(p);
        Store3(hit.position, start);
        Store3(hit.movement, move);
        // Normal and point are taken over unconverted, since they were stored in the system's
        // simulation space.
        Store3(hit.normal, normal);
        Store3(hit.point, point);
        hit.colliderInstanceID = collider;
        hit.secondInstanceID = second;
        hits.push_back(hit);
    }
}
