/*
 * Bounces particles off planes or world colliders. PreparePlanes turns the module's transforms
 * into plane equations held by the update context, and TransformPlanesToLocal moves them into the
 * system's space when it does not simulate in world space. The update then gathers hits for a
 * range of particles, and CollisionResponse changes position, velocity and age for each hit,
 * triggers sub-emitters and records events. Planes must be prepared before the update, and
 * converted at most once per preparation, since conversion overwrites them. Random numbers come
 * from the module's own four-lane generator.
 */
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "Runtime/Dynamics/IRaycast.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/CollisionCache.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Transform/Transform.h"

namespace collision_module_detail
{
// The next float above 100: removed at the next dead-particle pass.
const float kCollisionKillAge = std::bit_cast<float>(0x42C80001u);
constexpr float kComponentEpsilon = 0.00001f;
constexpr size_t kStackFloats = 1984 / sizeof(float);

// One xorshift step on a single lane; the other three keep their state. The mix of the old x is
// taken first because the shift x, y, z, w then overwrites it.
uint32_t NextLane(RandomGenerator4& r, int lane)
{
    const uint32_t t = r.x[lane] ^ (r.x[lane] << 11);
    r.x[lane] = r.y[lane];
    r.y[lane] = r.z[lane];
    r.z[lane] = r.w[lane];
    r.w[lane] = r.w[lane] ^ (r.w[lane] >> 19) ^ t ^ (t >> 8);
    return r.w[lane];
}

// Keeps the low 23 bits and divides by their largest value, so both ends are reachable: 0 gives 0
// and 0x7FFFFF gives 1.
float LaneUnit(uint32_t w)
{
    return static_cast<float>(w & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

// (n, d) scaled so that |n| = 1, components below the epsilon counting as 0; a zero normal
// leaves the plane as it was.
void NormalizePlane(float n[3], float& d)
{
    // The epsilon affects only the measured length; the components themselves are divided, not
    // zeroed. Scaling d along with them keeps the plane in place: (0, 2, 0) with d -6 becomes (0,
    // 1, 0) with d -3.
    float m[3];
    for (int a = 0; a < 3; ++a)
        m[a] = std::fabs(n[a]) < kComponentEpsilon ? 0.0f : n[a];
    const float length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    if (!(length > 0.0f))
        return;
    for (int a = 0; a < 3; ++a)
        n[a] /= length;
    d /= length;
}

Vector3f V(const float v[3])
{
    return Vector3f(v[0], v[1], v[2]);
}

// Per-hit float arrays: on the stack while they fit in 1984 bytes, else from the temporary allocator.
class HitScratch
{
public:
    // The contents start uninitialised, and Data() is null if the allocation failed, so users
    // check it before writing.
    explicit HitScratch(size_t n)
    {
        if (n <= kStackFloats)
            m_Data = m_Stack;
        else
            m_Data = m_Heap = static_cast<float*>(ORVAN_MALLOC(kMemTempAlloc, n * sizeof(float)));
    }
    ~HitScratch()
    {
        if (m_Heap != nullptr)
            ORVAN_FREE(kMemTempAlloc, m_Heap);
    }
    // A copy would point into the other object's stack array, or free the same heap block a second
    // time.
    HitScratch(const HitScratch&) = delete;
    HitScratch& operator=(const HitScratch&) = delete;
    float* Data() { return m_Data; }

private:
    float m_Stack[kStackFloats];
    float* m_Heap = nullptr;
    float* m_Data = nullptr;
};
}

CollisionModule::CollisionModule(MemLabelId label)
    : m_Dampen(label)
    , m_Bounce(label)
    , m_EnergyLossOnCollision(label)
{
    // Reset does not touch the generator, so it has to be seeded here.
    SeedModuleLanesWithZero(random);
    Reset();
}

CollisionModule::~CollisionModule()
{
    if (cache != nullptr)
        DestroyCollisionCache(cache);
    cache = nullptr;
}

// Leaves the plane list, the collision cache and the random state as they are; only settings
// return to their defaults.
void CollisionModule::Reset()
{
    enabled = false;
    type = kCollisionTypePlanes;
    collisionMode = kCollisionMode3D;
    colliderForce = 0.0f;
    multiplyColliderForceByCollisionAngle = true;
    multiplyColliderForceByParticleSpeed = false;
    multiplyColliderForceByParticleSize = false;
    MinMaxCurveReset(m_Dampen, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(m_Bounce, kMinMaxStateConstant, 1.0f);
    MinMaxCurveReset(m_EnergyLossOnCollision, kMinMaxStateConstant, 0.0f);
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWithDynamic = true;
    maxCollisionShapes = 256;
    interiorCollisions = false;
    collidesWith = 0xFFFFFFFFu;
    quality = 0;
    voxelSize = 0.5f;
    collisionMessages = false;
}

void CollisionModule::ClampSettings()
{
    // An infinite upper bound means that only the lower bound matters for these values.
    const float inf = std::numeric_limits<float>::infinity();
    type = std::clamp(type, 0, 1);
    collisionMode = std::clamp(collisionMode, 0, 1);
    colliderForce = ClampStoredFloat(colliderForce, 0.0f, inf);
    minKillSpeed = ClampStoredFloat(minKillSpeed, 0.0f, inf);
    maxKillSpeed = ClampStoredFloat(maxKillSpeed, 0.0f, inf);
    ClampCurveScalars(m_Dampen, 0.0f, 1.0f);
    // Up to 2, unlike the other two curves: 1 keeps the speed along the normal, and 2 doubles it.
    ClampCurveScalars(m_Bounce, 0.0f, 2.0f);
    ClampCurveScalars(m_EnergyLossOnCollision, 0.0f, 1.0f);
    radiusScale = ClampStoredFloat(radiusScale, 0.0001f, inf);
    voxelSize = ClampStoredFloat(voxelSize, 0.0001f, inf);
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    quality = std::clamp(quality, 0, 2);
}

void CollisionModuleResetRandom(CollisionModule& module, uint32_t seed)
{
    SeedRandomGenerator4(module.random, seed);
}

// Drops the entries but keeps the cache object for further use.
void CollisionModuleClearCache(CollisionModule& module)
{
    if (module.cache != nullptr)
        module.cache->entries.Clear();
}

void CollisionModulePreparePlanes(CollisionModule& module, ParticleUpdateContext& context)
{
    using namespace collision_module_detail;
    const bool wantsCache = module.type == kCollisionTypeWorld && module.quality > 0;
    if (wantsCache && module.cache == nullptr)
        module.cache = CreateCollisionCache();
    // Entries gathered under another type or quality are dropped. The comparison has to come
    // before the two assignments below, which would make it always equal.
    if (module.cache != nullptr && (module.cacheType != module.type || module.cacheQuality != module.quality))
        CollisionModuleClearCache(module);
    module.cacheType = module.type;
    module.cacheQuality = module.quality;

    // Releases the array from the previous preparation. The fields are cleared right away, so
    // every early return below leaves a context with no planes.
    if (context.collisionPlanes != nullptr)
        ORVAN_FREE(kMemTempJobAlloc, context.collisionPlanes);
    context.collisionPlanes = nullptr;
    context.collisionPlaneCount = 0;
    context.collisionPlaneBytes = 0;
    if (module.type != kCollisionTypePlanes)
        return;
    Transform* transforms[6];
    int count = 0;
    for (int32_t id : module.planes)
    {
        // Empty slots, dead objects and objects that are not transforms are skipped, so the
        // resulting planes are packed and their indices need not match the module's slots.
        Object* object = id != 0 ? FindLiveObject(id) : nullptr;
        if (object != nullptr && object->Is<Transform>())
            transforms[count++] = static_cast<Transform*>(object);
    }
    if (count == 0)
        return;
    const size_t bytes = sizeof(CollisionPlane) * static_cast<size_t>(count);
    auto* planes = static_cast<CollisionPlane*>(ORVAN_MALLOC(kMemTempJobAlloc, bytes));
    if (planes == nullptr)
        return;
    for (int k = 0; k < count; ++k)
    {
        // The plane passes through the transform's position and faces along its up axis.
        const Vector3f n = RotateVectorByQuat(transforms[k]->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        const Vector3f position = transforms[k]->GetPosition();
        CollisionPlane& plane = planes[k];
        plane.normal[0] = n.x;
        plane.normal[1] = n.y;
        plane.normal[2] = n.z;
        // Chosen so that Dot(n, x) + distance is the signed height of x above the plane. An
        // upright transform at height 3 gives -3, and a point at height 5 then measures 2.
        plane.distance = -Dot(n, position);
        NormalizePlane(plane.normal, plane.distance);
        plane.instanceID = transforms[k]->GetInstanceID();
    }
    context.collisionPlanes = planes;
    context.collisionPlaneCount = count;
    context.collisionPlaneBytes = bytes;
}

void CollisionModuleTransformPlanesToLocal(const CollisionModule& module, ParticleUpdateContext& context)
{
    using namespace collision_module_detail;
    // World collisions use no planes, and a system simulating in world space can use them as
    // prepared.
    if (module.type == kCollisionTypeWorld || context.readOnlyState == nullptr || context.readOnlyState->moveWithTransform == 1 ||
        context.runtimeState == nullptr)
        return;
    const Matrix4x4f& m = context.runtimeState->worldToLocal;
    auto* planes = static_cast<CollisionPlane*>(context.collisionPlanes);
    for (int k = 0; k < context.collisionPlaneCount; ++k)
    {
        CollisionPlane& plane = planes[k];
        const Vector3f n = V(plane.normal);
        Vector3f local = m.MultiplyVector3(n);
        const float length = Magnitude(local);
        // A matrix that squashes the normal to almost nothing would make the division blow up, so
        // a fixed axis takes its place.
        local = length > kComponentEpsilon ? local / length : Vector3f(0.0f, 0.0f, 1.0f);
        // With a unit normal this is the plane's point nearest the origin: (0, 1, 0) with distance
        // -3 gives (0, 3, 0). Moving that point and measuring again accounts for the matrix's
        // translation and scale.
        const Vector3f point = m.MultiplyPoint3(n * -plane.distance);
        plane.normal[0] = local.x;
        plane.normal[1] = local.y;
        plane.normal[2] = local.z;
        plane.distance = -Dot(local, point);
        NormalizePlane(plane.normal, plane.distance);
    }
}

// The velocity a particle really moves with: its own plus that added by modules, times the speed
// modifier. CollisionResponse reverses exactly this sum when it stores the result, so the two must
// change together.
void ParticleCollisionVelocity(const ParticleBuffer& buffer, size_t i, float out[3])
{
    const float factor = buffer.usesSpeedModifier ? buffer.speedModifier[i] : 1.0f;
    out[0] = (buffer.velocity.x[i] + buffer.moduleVelocity.x[i]) * factor;
    out[1] = (buffer.velocity.y[i] + buffer.moduleVelocity.y[i]) * factor;
    out[2] = (buffer.velocity.z[i] + buffer.moduleVelocity.z[i]) * factor;
}

// With separate sizes per axis the largest counts, so the collision sphere follows the widest
// side.
float ParticleCollisionSize(const ParticleBuffer& buffer, size_t i)
{
    const ParticleVectorChannel& size = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    if (!buffer.uses3DSize)
        return size.x[i];
    return std::max(size.x[i], std::max(size.y[i], size.z[i]));
}

void FindPlaneCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleUpdateContext& context, const ParticleBuffer& buffer,
    const CollisionParameters& parameters, size_t first, size_t end)
{
    const auto* planes = static_cast<const CollisionPlane*>(context.collisionPlanes);
    if (planes == nullptr || context.collisionPlaneCount <= 0)
        return;
    for (size_t p = first; p < end; ++p)
    {
        const Vector3f P(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]);
        float u[3];
        ParticleCollisionVelocity(buffer, p, u);
        const Vector3f U(u[0], u[1], u[2]);
        const float radius = ParticleCollisionSize(buffer, p) * parameters.radiusFactor;
        for (int k = 0; k < context.collisionPlaneCount; ++k)
        {
            const CollisionPlane& plane = planes[k];
            const Vector3f n(plane.normal[0], plane.normal[1], plane.normal[2]);
            const float dist = Dot(n, P) + plane.distance;
            // Particles behind the plane have a negative distance and therefore count as hits too.
            if (dist > radius)
                continue;
            const float m = Dot(U, n);
            // Movement parallel to the plane never reaches it, and m is the divisor below.
            if (m == 0.0f)
                continue;
            // Slides along the velocity to where the sphere just touches the plane. With dist 0.2,
            // radius 0.5 and m -3 the factor is -0.1, which steps back to a distance of 0.5.
            const Vector3f Q = P + U * (-(dist - radius) / m);
            ParticleCollisionHit hit{};
            hit.index = static_cast<uint32_t>(p);
            hit.position[0] = P.x, hit.position[1] = P.y, hit.position[2] = P.z;
            hit.movement[0] = U.x, hit.movement[1] = U.y, hit.movement[2] = U.z;
            hit.normal[0] = n.x, hit.normal[1] = n.y, hit.normal[2] = n.z;
            hit.point[0] = Q.x, hit.point[1] = Q.y, hit.point[2] = Q.z;
            hit.colliderInstanceID = plane.instanceID;
            hit.secondInstanceID = plane.instanceID;
            hits.push_back(hit);
            // The first matching plane in array order wins, so a particle yields at most one plane
            // hit per search.
            break;
        }
    }
}

void CollisionResponse(CollisionModule& module, const ParticleUpdateContext& context, ParticleBuffer& buffer, const CollisionParameters& parameters,
    const dynamic_array<ParticleCollisionHit>& hits, float deltaTime)
{
    using namespace collision_module_detail;
    const size_t count = hits.size();
    if (count == 0)
        return;
    // Rounds up to whole groups of four lanes, so 5 hits use 8 slots.
    const size_t padded = (count + 3) & ~size_t(3);
    HitScratch keepNormalScratch(padded), lossScratch(padded), keepScratch(padded);
    float* keepNormal = keepNormalScratch.Data();
    float* loss = lossScratch.Data();
    float* keep = keepScratch.Data();
    if (keepNormal == nullptr || loss == nullptr || keep == nullptr)
        return;
    for (size_t block = 0; block < padded; block += 4)
    {
        float r[3][4];
        // Three draws per lane for each group, padding lanes included, so how far the generator
        // advances depends only on the number of groups.
        for (int k = 0; k < 3; ++k)
            for (int lane = 0; lane < 4; ++lane)
                r[k][lane] = LaneUnit(NextLane(module.random, lane));
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t h = block + static_cast<size_t>(lane);
            // Holds the share of the normal component to take away, not the share kept: bounce 1
            // gives 0, bounce 0 gives 1, and bounce 2 gives -1, which doubles it. The curves are
            // sampled at time 0, so only the random number varies the result between hits.
            keepNormal[h] = 1.0f - MinMaxCurveEvaluate(*parameters.bounce, 0.0f, r[0][lane]);
            loss[h] = MinMaxCurveEvaluate(*parameters.energyLoss, 0.0f, r[1][lane]);
            keep[h] = 1.0f - MinMaxCurveEvaluate(*parameters.dampen, 0.0f, r[2][lane]);
        }
    }

    const ParticleSystemState* state = context.runtimeState;
    // Without a read-only state the system is treated as simulating in world space, and events are
    // not converted.
    const bool systemInWorld = context.readOnlyState == nullptr || context.readOnlyState->moveWithTransform == 1;
    const size_t particleCount = buffer.GetParticleCount();
    const size_t collisionEmitters = GetSubEmitterGroup(&context, kSubEmitterCollision).count;
    for (size_t h = count; h-- > 0;)
    {
        const ParticleCollisionHit& hit = hits[h];
        // A hit for a padding lane or a particle gone since the query has nothing to act on.
        if (hit.index >= particleCount)
            continue;
        const size_t p = hit.index;
        const Vector3f n = V(hit.normal);
        Vector3f Q = V(hit.point);
        const Vector3f P(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]);
        float u[3];
        ParticleCollisionVelocity(buffer, p, u);
        const Vector3f U(u[0], u[1], u[2]);
        const Vector3f A(buffer.moduleVelocity.x[p], buffer.moduleVelocity.y[p], buffer.moduleVelocity.z[p]);
        if (parameters.cache != nullptr)
        {
            // A cached surface counts only when this update's move crosses its plane.
            const Vector3f D = U * deltaTime;
            const float I = Dot(n, D);
            // The particle is leaving the surface or moving along it, so it cannot strike it; this
            // also keeps a near-zero divisor out of the next step.
            if (I >= 0.0f || std::fabs(I) < 1.1920929e-7f)
                continue;
            const Vector3f S = P - D;
            // Position along this update's move, 0 at its start S and 1 at its end P. For a floor
            // at height 0 and a move from 3 down to -1, t is (0 - 3) / -4 = 0.75, and the contact
            // point moves there.
            const float t = (Dot(n, Q) - Dot(n, S)) / I;
            if (t < 0.0f || t > 1.0f)
                continue;
            Q = S + D * t;
        }
        const float a0 = buffer.lifePercent[p];
        // Loss is a fraction of the whole lifetime while age is in percent: age 30 with loss 0.25
        // becomes 55.
        float age = a0 + loss[h] * 100.0f;
        const float speedSq = SqrMagnitude(U);
        // The speed test uses the velocity before the bounce, in squared form to match the squared
        // limits.
        if (age > 100.0f || speedSq < parameters.minKillSpeedSq || speedSq > parameters.maxKillSpeedSq)
            age = kCollisionKillAge;
        buffer.lifePercent[p] = age;
        const float normAge = std::clamp(age * 0.01f, 0.0f, 1.0f);

        // Mirrors the overshoot past the contact point, then scales it. With Q at the origin, an
        // upward normal and P at (1, -2, 0), the mirror gives (1, 2, 0), dampen 0.5 gives (0.5, 1,
        // 0), and bounce 0 flattens that to (0.5, 0, 0).
        const Vector3f r = P - Q;
        const Vector3f R = (r - n * (2.0f * Dot(r, n))) * keep[h];
        const Vector3f position = Q + R - n * (keepNormal[h] * Dot(R, n));
        buffer.position.x[p] = position.x;
        buffer.position.y[p] = position.y;
        buffer.position.z[p] = position.z;
        Vector3f W = (U - n * (2.0f * Dot(U, n))) * keep[h];
        W = W - n * (keepNormal[h] * Dot(W, n));
        // Undoes ParticleCollisionVelocity, so that the next evaluation yields W again. With
        // modifier 2, W 6 and module velocity 1, the stored value is 6 / 2 - 1 = 2, and (2 + 1) *
        // 2 is 6.
        if (buffer.usesSpeedModifier)
            W = W / buffer.speedModifier[p];
        buffer.velocity.x[p] = W.x - A.x;
        buffer.velocity.y[p] = W.y - A.y;
        buffer.velocity.z[p] = W.z - A.z;

        // Tests the age before this hit: a particle killed by this very collision still triggers
        // sub-emitters and events, while one that was already dead does not.
        if (a0 > 100.0f)
            continue;
        if (collisionEmitters != 0 && state != nullptr)
            for (size_t i = 0; i < collisionEmitters; ++i)
            {
                // Built afresh for each sub-emitter from the system's random state and the
                // particle's seed, so the module's own generator is not advanced.
                EmissionState emission = SeedSubEmitterRandom(state->emissionState.random.x, buffer.randomSeed[p]);
                TriggerSubEmitter(context, emission, kSubEmitterCollision, i, p, 0.0f, 0.0f, normAge, normAge, 0.0f);
            }
        if (buffer.recordsCollisionEvents && hit.colliderInstanceID != 0)
        {
            CollisionEventEntry event{};
            // Contact point and incoming velocity, taken before the response changed the latter.
            event.intersection = Q;
            event.normal = n;
            event.velocity = U;
            if (!systemInWorld && state != nullptr)
            {
                // Normals are carried by the 3x3 part as they are; scripts get them unrenormalised.
                event.intersection = state->localToWorld.MultiplyPoint3(Q);
                event.normal = state->localToWorld.MultiplyVector3(n);
                event.velocity = state->localToWorld.MultiplyVector3(U);
            }
            event.hitColliderId = hit.colliderInstanceID;
            event.receiverId = hit.secondInstanceID;
            buffer.collisionEvents.push_back(event);
        }
    }
    // Brings the buffer back to the count taken before the loop, should triggering sub-emitters
    // have changed it.
    if (buffer.GetParticleCount() != particleCount)
        buffer.Resize(particleCount);
}

void CollisionModuleUpdate(CollisionModule& module, const ParticleUpdateContext& context, ParticleBuffer& buffer, size_t first, size_t end,
    float deltaTime)
{
    if (first >= end)
        return;
    // Has to precede the response, which consults the buffer's flag for each hit.
    buffer.SetCollisionEventsEnabled(module.collisionMessages);
    CollisionParameters parameters;
    parameters.bounce = &module.m_Bounce;
    parameters.energyLoss = &module.m_EnergyLossOnCollision;
    parameters.dampen = &module.m_Dampen;
    parameters.minKillSpeedSq = module.minKillSpeed * module.minKillSpeed;
    parameters.maxKillSpeedSq = module.maxKillSpeed * module.maxKillSpeed;
    // Size is a diameter, hence the half: size 2 at scale 1 gives a radius of 1.
    parameters.radiusFactor = module.radiusScale * 0.5f;
    parameters.isWorld = module.type != kCollisionTypePlanes;
    // A null cache also switches off the crossing test in CollisionResponse, so at quality 0 hits
    // are taken as they come even if a cache object exists.
    parameters.cache = parameters.isWorld && module.quality > 0 ? module.cache : nullptr;
    parameters.voxelSize = module.voxelSize;
    if (parameters.isWorld)
    {
        if (module.collisionMode == kCollisionMode3D)
        {
            parameters.raycast = GetRaycastInterface();
            parameters.scene3D = context.physicsScene3D;
        }
        else
        {
            parameters.physics2D = GetPhysics2DInterface();
            parameters.scene2D = context.physicsScene2D;
        }
    }
    ParticleSystemState* state = context.runtimeState;
    if (state != nullptr)
    {
        parameters.queryBudget = state->collisionQueryBudgetRounded;
        const int64_t stored = state->collisionWindowStart;
        // Keeps the stored start if it lies within this range, else falls back to first. For the
        // range 100 to 200, a stored 150 stays 150, while 50 and 250 both become 100.
        parameters.windowStart = stored < static_cast<int64_t>(end) ? std::max<int64_t>(stored, static_cast<int64_t>(first))
                                                                    : static_cast<int64_t>(first);
    }
    else
        parameters.windowStart = static_cast<int64_t>(first);
    ParticlePhysicsBlock& physics = parameters.physics;
    physics.collidesWith = module.collidesWith;
    physics.maxCollisionShapes = module.maxCollisionShapes;
    physics.colliderForce = module.colliderForce;
    // Moving colliders are considered only at quality 0, the setting that works without the cache.
    physics.collidesWithDynamic = module.collidesWithDynamic && module.quality == 0 ? 1 : 0;
    physics.multiplyColliderForceByParticleSize = module.multiplyColliderForceByParticleSize ? 1 : 0;
    physics.multiplyColliderForceByParticleSpeed = module.multiplyColliderForceByParticleSpeed ? 1 : 0;
    physics.multiplyColliderForceByCollisionAngle = module.multiplyColliderForceByCollisionAngle ? 1 : 0;

    dynamic_array<ParticleCollisionHit> hits(kMemTempJobAlloc);
    hits.reserve(std::min<size_t>(end - first, 32));
    // World collisions are skipped when the chosen physics interface is not available, leaving the
    // particles untouched.
    if (!parameters.isWorld)
        FindPlaneCollisions(hits, context, buffer, parameters, first, end);
    else if (parameters.raycast != nullptr || parameters.physics2D != nullptr)
        FindWorldCollisions(hits, context, buffer, parameters, first, end, deltaTime);
    if (!hits.empty())
    {
        CollisionResponse(module, context, buffer, parameters, hits, deltaTime);
        // The response walks the hits from last to first and appends events in that order, so they
        // are sorted once all are in.
        if (buffer.recordsCollisionEvents)
            SortCollisionEvents(buffer);
    }
}
