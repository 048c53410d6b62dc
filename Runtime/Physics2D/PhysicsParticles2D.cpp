/*
 * Sweeps particles as circles against the fixtures of one physics scene and turns the earliest
 * impact of each into a collision record and, for dynamic bodies, a force record.
 * FindParticleCollisions bounds the live moves with one box, collects candidate fixtures from the
 * broad phase once, then has a block collider prune them per column and run time-of-impact tests.
 * The candidate list is shared by the blocks of a call, its masks rewritten for each block. Forces
 * are only recorded there; ApplyForcesAtPoints puts them on the bodies in a separate call. The
 * trigger test uses point and ray tests instead and takes no account of particle size.
 */
#include "Runtime/Physics2D/PhysicsParticles2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/Fixture.h"

namespace
{
constexpr float kParticleBoxMargin = 0.00001f;
// Columns with a radius at or below this get no impact test, though they still count toward the
// boxes.
constexpr float kMinParticleRadius = 0.0001f;
constexpr float kMinParticleMove = 0.00001f;
// Separations below this are pushed out of the collider.
constexpr float kParticlePushOutSeparation = 0.0000011920929f;
// Depth of overlap that is left uncorrected when the contact position is pushed out.
constexpr float kParticleLinearSlop = 0.005f;
constexpr float kParticlePi = 3.14159265f;

// A fixture child in the box of all the particles, with the columns of the current block whose
// swept box overlaps its broad-phase box.
struct ParticleCandidate2D
{
    // The broad phase's fattened box, larger than the shape itself. An overlap with it means only
    // that the impact test is worth running.
    b2AABB box;
    const orvan::physics2d::Fixture* fixture;
    int32_t childIndex;
    // One entry per column, 1 to test and 0 to skip. MarkColumns rewrites it for each block, so it
    // says nothing about any other block.
    int32_t mask[4];
};

// The candidate walk over the broad phase: the first fixtures the tree finds that particles may
// hit, at most the settings' number of them.
class ParticleCandidateQuery2D
{
public:
    ParticleCandidateQuery2D(const orvan::physics2d::BroadPhase& broadPhase, const ParticleCollisionSettings2D& settings,
        dynamic_array<ParticleCandidate2D>& candidates)
        : m_BroadPhase(broadPhase)
        , m_Settings(settings)
        , m_Candidates(candidates)
    {
    }

    // The tree goes on while this returns true and stops at false. Rejected fixtures therefore
    // return true and do not use up the shape limit.
    bool QueryCallback(int32_t proxyId)
    {
        const auto* proxy = static_cast<const orvan::physics2d::FixtureProxy*>(m_BroadPhase.GetUserData(proxyId));
        const orvan::physics2d::Fixture& fixture = *proxy->fixture;
        if (fixture.IsSensor())
            return true;
        // The setting shuts out dynamic bodies only; static and kinematic ones pass whatever it
        // says.
        if (fixture.GetBody()->GetType() == orvan::physics2d::kDynamicBody && !m_Settings.collidesWithDynamic)
            return true;
        const auto* collider = static_cast<const Collider2D*>(fixture.GetUserData());
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
            return true;
        if ((static_cast<int32_t>(collider->GetGameObject().GetLayerMask()) & m_Settings.layerMask) == 0)
            return true;
        m_Candidates.push_back(ParticleCandidate2D{m_BroadPhase.GetFatAABB(proxyId), &fixture, proxy->childIndex, {0, 0, 0, 0}});
        // The limit is tested after the push. With a limit of 2, the first fixture gives 1 < 2 and
        // the walk goes on, the second gives 2 < 2 and ends it. A limit of 0 would still collect
        // one, which is why FindParticleCollisions returns early for it.
        return static_cast<int32_t>(m_Candidates.size()) < m_Settings.maxCollisionShapes;
    }

private:
    const orvan::physics2d::BroadPhase& m_BroadPhase;
    const ParticleCollisionSettings2D& m_Settings;
    dynamic_array<ParticleCandidate2D>& m_Candidates;
};

bool BoxesOverlap(const b2AABB& a, const b2AABB& b)
{
    // Touching counts.
    return !(b.lowerBound.x > a.upperBound.x || b.lowerBound.y > a.upperBound.y || a.lowerBound.x > b.upperBound.x ||
        a.lowerBound.y > b.upperBound.y);
}

// The collider's manifold against the particle circle at the centre, collider first, so the
// normal points from the collider toward the particle; false when the kinds have no contact.
bool EvaluateParticleManifold(const orvan::physics2d::Fixture& fixture, const b2CircleShape& particle,
    const b2Transform& particleXf, b2Manifold& manifold)
{
    const b2Transform& bodyXf = fixture.GetBody()->GetTransform();
    const b2Shape* shape = fixture.GetShape();
    switch (shape->GetType())
    {
        case b2Shape::e_circle:
            b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(shape), bodyXf, &particle, particleXf);
            return true;
        case b2Shape::e_polygon:
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(shape), bodyXf, &particle, particleXf);
            return true;
        default:
            return false;
    }
}

// Lives within one FindParticleCollisions call, since it keeps references to that call's arguments
// and candidates. Blocks must go through it one after another, because the masks of the current
// block sit in the shared candidates. Results are appended to the output arrays.
class ParticleBlockCollider2D
{
public:
    ParticleBlockCollider2D(const ParticleTimeValues2D& times, const ParticleCollisionSettings2D& settings,
        int32_t liveParticleCount, PhysicsParticles2D::ColumnPruning pruning, dynamic_array<ParticleCandidate2D>& candidates,
        dynamic_array<ParticleCollision2D>& collisions, dynamic_array<ParticleForce2D>& forces)
        : m_Times(times)
        , m_Settings(settings)
        , m_LiveCount(liveParticleCount)
        , m_Pruning(pruning)
        , m_Candidates(candidates)
        , m_Collisions(collisions)
        , m_Forces(forces)
    {
    }

    void Collide(const ParticleBlock2D& block)
    {
        bool columnOverlaps[4] = {false, false, false, false};
        // Must come first: it fills the masks that CollideColumn reads.
        if (!MarkColumns(block, columnOverlaps))
            return;
        // Columns past the live particles are padding. With 6 live particles and a block holding
        // indices 4 to 7, the columns of 6 and 7 are skipped.
        for (int column = 0; column < 4; ++column)
            if (block.index[column] < m_LiveCount && columnOverlaps[column] && block.radius[column] > kMinParticleRadius)
                CollideColumn(block, column);
    }

private:
    // The column masks of every candidate; false when no column overlaps any candidate.
    bool MarkColumns(const ParticleBlock2D& block, bool (&columnOverlaps)[4])
    {
        // One radius, the block's largest, widens all four boxes, padding columns included. Too
        // large a value costs extra impact tests but loses no hit.
        float radius = 0.0f;
        for (int column = 0; column < 4; ++column)
            radius = std::max(radius, block.radius[column]);
        b2AABB columns[4];
        for (int column = 0; column < 4; ++column)
        {
            // The box covers the whole move, not just its ends: x from 1 to 3 with radius 0.5
            // gives 0.5 to 3.5.
            columns[column].lowerBound.Set(std::min(block.positionX[column], block.nextX[column]) - radius,
                std::min(block.positionY[column], block.nextY[column]) - radius);
            columns[column].upperBound.Set(std::max(block.positionX[column], block.nextX[column]) + radius,
                std::max(block.positionY[column], block.nextY[column]) + radius);
        }
        bool any = false;
        const bool everyCandidate = m_Pruning == PhysicsParticles2D::ColumnPruning::kEveryCandidate;
        for (ParticleCandidate2D& candidate : m_Candidates)
            for (int column = 0; column < 4; ++column)
            {
                // The conditional binds last, so this reads as (everyCandidate or overlap) ? 1 :
                // 0.
                candidate.mask[column] = everyCandidate || BoxesOverlap(columns[column], candidate.box) ? 1 : 0;
                columnOverlaps[column] = columnOverlaps[column] || candidate.mask[column] != 0;
                any = any || candidate.mask[column] != 0;
            }
        return any;
    }

    // Finds the candidate the particle meets first, builds the contact there and appends one
    // collision record, followed by a force record if the hit body can be pushed. A particle
    // yields at most one record per call of this method, however many colliders lie on its way.
    void CollideColumn(const ParticleBlock2D& block, int column)
    {
        const float radius = block.radius[column];
        const b2Vec2 start(block.positionX[column], block.positionY[column]);
        const b2Vec2 next(block.nextX[column], block.nextY[column]);
        b2CircleShape particle;
        particle.m_radius = radius;
        // The circle sits at its local origin, so the sweep's positions and the transform below
        // are the particle's centre itself.
        particle.m_p.SetZero();

        b2TOIInput input;
        input.proxyA.Set(&particle, 0);
        input.sweepA.localCenter.SetZero();
        input.sweepA.c0 = start;
        input.sweepA.c = next;
        input.sweepA.a0 = 0.0f;
        input.sweepA.a = 0.0f;
        input.sweepA.alpha0 = 0.0f;
        // Fraction of the move at the earliest impact so far; 1 is the full move.
        float best = 1.0f;
        const ParticleCandidate2D* winner = nullptr;
        for (const ParticleCandidate2D& candidate : m_Candidates)
        {
            if (candidate.mask[column] == 0)
                continue;
            // The collider's body is held still at its current pose.
            const b2Sweep& bodySweep = candidate.fixture->GetBody()->GetSweep();
            input.proxyB.Set(candidate.fixture->GetShape(), candidate.childIndex);
            input.sweepB.localCenter = bodySweep.localCenter;
            input.sweepB.c0 = bodySweep.c;
            input.sweepB.c = bodySweep.c;
            input.sweepB.a0 = bodySweep.a;
            input.sweepB.a = bodySweep.a;
            input.sweepB.alpha0 = 0.0f;
            // Later candidates are searched only up to the best impact so far. After a hit at 0.6,
            // the next is tested over 0 to 0.6, and a hit at 0.25 narrows it again.
            input.tMax = best;
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            // The state has to be checked as well as the time, because a separated result reports
            // t equal to tMax, which would pass the comparison. An overlap at the start reports t
            // = 0. On a tie the later candidate wins.
            if ((output.state == b2TOIOutput::e_overlapped || output.state == b2TOIOutput::e_touching) && output.t <= best)
            {
                best = output.t;
                winner = &candidate;
            }
        }
        if (winner == nullptr)
            return;

        // For a move from (0, 0) to (4, 0) with best 0.25, the centre is (1, 0).
        const b2Vec2 centre = start + best * (next - start);
        const b2Transform particleXf(centre, b2Rot(0.0f));
        b2Manifold manifold;
        if (!EvaluateParticleManifold(*winner->fixture, particle, particleXf, manifold) || manifold.pointCount == 0)
            return;
        b2WorldManifold world;
        // The order of transforms and radii must match the manifold, collider first and particle
        // second; swapped, the normal would point into the collider. The separation is negative
        // when the two overlap.
        world.Initialize(&manifold, winner->fixture->GetBody()->GetTransform(), winner->fixture->GetShape()->m_radius, particleXf, radius);
        const b2Vec2 normal = world.normal;
        const float separation = world.separations[0];

        b2Vec2 contact = centre;
        if (separation < kParticlePushOutSeparation)
        {
            const Physics2DTuning& tuning = GetPhysics2DTuning();
            // Zero or negative, so subtracting it moves the centre along the normal, away from the
            // collider. With a baumgarte of 0.2, a separation of -0.025 gives 0.2 * -0.02 = -0.004
            // and a push of 0.004. A separation of -0.001 gives a positive value, clamped to 0: no
            // push.
            const float correction = std::clamp(tuning.baumgarte * (separation + kParticleLinearSlop), -tuning.maxLinearCorrection, 0.0f);
            contact = centre - correction * normal;
        }

        // Not null here: the candidate query drops fixtures without a collider.
        const auto* collider = static_cast<const Collider2D*>(winner->fixture->GetUserData());
        Rigidbody2D* rigidbody = collider->GetAttachedRigidbody(false);
        const float z = block.positionZ[column];
        const b2Vec2 move = next - start;
        const float moveLength = move.Length();
        const Vector3f direction = moveLength > kMinParticleMove ? Vector3f(move.x / moveLength, move.y / moveLength, 0.0f) : Vector3f(0, 0, 0);
        ParticleCollision2D record;
        record.particleIndex = block.index[column];
        record.position = Vector3f(start.x, start.y, z);
        record.direction = direction;
        record.normal = Vector3f(normal.x, normal.y, 0.0f);
        record.contactPosition = Vector3f(contact.x, contact.y, z);
        record.collider = collider->GetInstanceID();
        record.body = rigidbody != nullptr ? rigidbody->GetInstanceID() : collider->GetInstanceID();
        m_Collisions.push_back(record);

        // The collision is already recorded, so outside play, or for a body that cannot be pushed,
        // only the force is left out.
        if (!IsGamePlaying() || rigidbody == nullptr || rigidbody->GetBodyType() != Rigidbody2D::kDynamic || !(m_Settings.colliderForce > 0.0f))
            return;
        // A frame without time has no particle speed.
        const b2Vec2 velocity = m_Times.deltaTime > 0.0f ? (1.0f / m_Times.deltaTime) * move : b2Vec2(0.0f, 0.0f);
        const float speed = velocity.Length();
        const b2Vec2 unit = speed > 0.0f ? (1.0f / speed) * velocity : b2Vec2(0.0f, 0.0f);
        float magnitude = m_Settings.colliderForce;
        // The unit move against the normal: 1 for a head-on hit, 0.5 at 60 degrees from it, and 0
        // for a particle moving along the surface or away.
        if (m_Settings.multiplyColliderForceByCollisionAngle)
            magnitude *= std::max(0.0f, -b2Dot(unit, normal));
        if (m_Settings.multiplyColliderForceByParticleSpeed)
            magnitude *= speed;
        // Size counts as the area of the circle. With force 2, speed 3 and radius 0.5 and both
        // factors on, the magnitude is 2 * 3 * 0.785 = 4.71.
        if (m_Settings.multiplyColliderForceByParticleSize)
            magnitude *= kParticlePi * radius * radius;
        // The point of the particle's rim that faces the collider, taken from the impact centre
        // and not from the pushed-out contact: centre (0, 1), radius 0.5 and normal (0, 1) give
        // (0, 0.5).
        const b2Vec2 point = centre - radius * normal;
        // The record holds a plain pointer, so it has to be applied before the Rigidbody2D is
        // destroyed.
        m_Forces.push_back(ParticleForce2D{Vector3f(unit.x * magnitude, unit.y * magnitude, 0.0f), Vector3f(point.x, point.y, 0.0f), rigidbody});
    }

    const ParticleTimeValues2D& m_Times;
    const ParticleCollisionSettings2D& m_Settings;
    int32_t m_LiveCount;
    PhysicsParticles2D::ColumnPruning m_Pruning;
    dynamic_array<ParticleCandidate2D>& m_Candidates;
    dynamic_array<ParticleCollision2D>& m_Collisions;
    dynamic_array<ParticleForce2D>& m_Forces;
};
}

namespace PhysicsParticles2D
{
// Appends to both output arrays and never clears them; the early returns leave them as they were.
void FindParticleCollisions(int32_t sceneHandle, const ParticleTimeValues2D& times, const ParticleBlock2D* blocks,
    size_t blockCount, int32_t liveParticleCount, const ParticleCollisionSettings2D& settings,
    dynamic_array<ParticleCollision2D>& collisions, dynamic_array<ParticleForce2D>& forces, ColumnPruning pruning)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    PhysicsScene2D* scene = manager != nullptr ? manager->GetPhysicsScene(sceneHandle) : nullptr;
    if (scene == nullptr || scene->IsEmpty() || settings.maxCollisionShapes <= 0 || blocks == nullptr)
        return;

    // The box of every live particle's move. Columns past the live particles may hold anything,
    // so they stay out of it.
    bool found = false;
    float radius = 0.0f;
    b2AABB box{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
    for (size_t b = 0; b < blockCount; ++b)
        for (int column = 0; column < 4; ++column)
        {
            const ParticleBlock2D& block = blocks[b];
            if (block.index[column] >= liveParticleCount)
                continue;
            const b2Vec2 lower(std::min(block.positionX[column], block.nextX[column]), std::min(block.positionY[column], block.nextY[column]));
            const b2Vec2 upper(std::max(block.positionX[column], block.nextX[column]), std::max(block.positionY[column], block.nextY[column]));
            // The first live column replaces the starting box. Merged with it instead, particles
            // near x = 100 would query everything from 0 to 100 and could fill the shape limit
            // with distant fixtures.
            box.lowerBound = found ? b2Min(box.lowerBound, lower) : lower;
            box.upperBound = found ? b2Max(box.upperBound, upper) : upper;
            radius = std::max(radius, block.radius[column]);
            found = true;
        }
    // Bounds that are not finite end the call for the whole set of particles.
    if (!found || !box.IsValid())
        return;
    const float margin = radius + kParticleBoxMargin;
    box.lowerBound -= b2Vec2(margin, margin);
    box.upperBound += b2Vec2(margin, margin);

    dynamic_array<ParticleCandidate2D> candidates(kMemTempAlloc);
    // 1024 caps only the memory reserved up front; the list may still grow to the settings' limit.
    candidates.reserve(static_cast<size_t>(std::min(settings.maxCollisionShapes, 1024)));
    const orvan::physics2d::BroadPhase& broadPhase = scene->world->GetBroadPhase();
    ParticleCandidateQuery2D query(broadPhase, settings, candidates);
    broadPhase.GetTree().Query(&query, box);
    if (candidates.empty())
        return;
    ParticleBlockCollider2D collider(times, settings, liveParticleCount, pruning, candidates, collisions, forces);
    for (size_t b = 0; b < blockCount; ++b)
        collider.Collide(blocks[b]);
}

void ApplyForcesAtPoints(const dynamic_array<ParticleForce2D>& forces)
{
    for (const ParticleForce2D& record : forces)
    {
        // The type is looked up anew because the forces are applied in a later call than the one
        // that recorded them.
        orvan::physics2d::Body* body = record.rigidbody != nullptr ? record.rigidbody->GetBody() : nullptr;
        if (body == nullptr || body->GetType() != orvan::physics2d::kDynamicBody)
            continue;
        if (!body->IsAwake())
            body->SetAwake(true);
        const b2Vec2 force(record.force.x, record.force.y);
        body->ApplyForceToCenter(force);
        // A force at a point is the same force at the centre of mass plus a torque, the arm
        // crossed with the force. An arm of (0, 1) and a force of (2, 0) give 0 * 0 - 1 * 2 = -2,
        // a clockwise turn.
        body->ApplyTorque(b2Cross(b2Vec2(record.point.x, record.point.y) - body->GetWorldCenter(), force));
    }
}

void TestParticlesAgainstColliders(ParticleTriggerBlock2D* blocks, size_t blockCount, Collider2D* const* colliders,
    int32_t colliderCount)
{
    if (blocks == nullptr || colliders == nullptr)
        return;
    for (size_t b = 0; b < blockCount; ++b)
    {
        ParticleTriggerBlock2D& block = blocks[b];
        // There is no live count here, so all four columns of a block are tested.
        for (int column = 0; column < 4; ++column)
        {
            b2RayCastInput input;
            input.p1.Set(block.positionX[column], block.positionY[column]);
            input.p2.Set(block.nextX[column], block.nextY[column]);
            input.maxFraction = 1.0f;
            for (int32_t c = 0; c < colliderCount; ++c)
            {
                const Collider2D* collider = colliders[c];
                if (collider == nullptr || collider->GetIsTrigger())
                    continue;
                bool inside = false;
                for (const orvan::physics2d::Fixture* fixture : collider->GetFixtures())
                {
                    const b2Transform& xf = fixture->GetBody()->GetTransform();
                    const b2Shape* shape = fixture->GetShape();
                    // Needed beside the ray cast, which does not report a shape the ray starts in.
                    // It also covers a particle at rest, whose ray has no length.
                    if (shape->TestPoint(xf, input.p1))
                        inside = true;
                    // The point test covers the whole shape, but the ray cast takes one child at a
                    // time, and a chain has several.
                    for (int32_t child = 0; !inside && child < shape->GetChildCount(); ++child)
                    {
                        b2RayCastOutput output;
                        inside = shape->RayCast(&output, input, xf, child);
                    }
                    if (inside)
                        break;
                }
                if (inside)
                {
                    block.result[column] = 1;
                    // One collider is enough; the result does not tell which one it was.
                    break;
                }
            }
        }
    }
}

Vector2f GetBodyVelocity(const Rigidbody2D* body)
{
    return body != nullptr ? body->GetVelocity() : Vector2f(0.0f, 0.0f);
}

// A missing body gives false, the same answer as a dynamic or static one.
bool IsKinematic(const Rigidbody2D* body)
{
    return body != nullptr && body->GetBodyType() == Rigidbody2D::kKinematic;
}
}
