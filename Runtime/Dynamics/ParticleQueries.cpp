/*
 * Sweeps particle spheres against 3D colliders, four to a block, and turns the results into hits,
 * pushes and trigger flags. CollideParticles gathers the scene's shapes around the whole batch
 * once, computes their bounds, then sweeps each column against the shapes whose boxes it meets,
 * adding a hit and perhaps a push for the body. ApplyParticleForces later delivers those pushes.
 * TestParticleTriggers follows the same path with a given list of colliders instead of a scene
 * query and only answers yes or no. Boxes reject cheaply at batch, block and column level before
 * any exact sweep, and those sweeps handle sphere shapes alone.
 */
#include "Runtime/Dynamics/ParticleQueries.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/QueryCastFilter.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// The share of the radius the swept sphere gives up, and reaches further by instead.
constexpr float kSkinShare = 0.151f;
// Added to the batch box and to the shape bounds, so that rounding does not reject a pair that
// just touches.
constexpr float kBoundsSlack = 1e-5f;
// 4/3 pi.
constexpr float kSphereVolumeFactor = 4.1887903f;

struct QueryBox
{
    Vector3f minimum;
    Vector3f maximum;
};

// Boxes that only touch count as overlapping: on one axis, centres 0 and 3 with half sizes 1 and 2
// give 3 <= 3. A NaN on any axis makes the answer false.
bool BoxesOverlap(const Vector3f& c0, const Vector3f& h0, const Vector3f& c1, const Vector3f& h1)
{
    return std::fabs(c0.x - c1.x) <= h0.x + h1.x && std::fabs(c0.y - c1.y) <= h0.y + h1.y && std::fabs(c0.z - c1.z) <= h0.z + h1.z;
}

// Where a column starts and ends, in either block form.
Vector3f StartOf(const ParticleRayBlock& b, int k)
{
    return Vector3f(b.startX[k], b.startY[k], b.startZ[k]);
}
Vector3f EndOf(const ParticleRayBlock& b, int k)
{
    return Vector3f(b.endX[k], b.endY[k], b.endZ[k]);
}
Vector3f StartOf(const TriggerOverlapBlock& b, int k)
{
    return Vector3f(b.previousX[k], b.previousY[k], b.previousZ[k]);
}
Vector3f EndOf(const TriggerOverlapBlock& b, int k)
{
    return Vector3f(b.currentX[k], b.currentY[k], b.currentZ[k]);
}

// The box around every column's start and end, widened by the largest radius.
template<class TBlock>
QueryBox BoxOfMoves(const TBlock* blocks, size_t blockCount)
{
    // Starts inside out, so the first point sets both corners. With no blocks it would stay that
    // way, which is why the callers return early on a block count of zero.
    QueryBox box{Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY)};
    float radius = 0.0f;
    auto grow = [&box](const Vector3f& p) {
        box.minimum = Vector3f(std::min(box.minimum.x, p.x), std::min(box.minimum.y, p.y), std::min(box.minimum.z, p.z));
        box.maximum = Vector3f(std::max(box.maximum.x, p.x), std::max(box.maximum.y, p.y), std::max(box.maximum.z, p.z));
    };
    for (size_t b = 0; b < blockCount; ++b)
        for (int k = 0; k < 4; ++k)
        {
            const TBlock& block = blocks[b];
            grow(StartOf(block, k));
            grow(EndOf(block, k));
            // One radius serves the whole batch, so the box may be larger than needed but does not
            // cut off a sphere. A single move from x 0 to 2 with radius 0.5 spans about -0.5 to
            // 2.5 on x.
            radius = std::max(radius, block.radius[k]);
        }
    const float widen = radius + kBoundsSlack;
    box.minimum = box.minimum - Vector3f(widen, widen, widen);
    box.maximum = box.maximum + Vector3f(widen, widen, widen);
    return box;
}

// One column's move: its box, length and unit direction.
struct ColumnMove
{
    Vector3f start;
    Vector3f centre;
    Vector3f halfExtents;
    Vector3f direction;
    float length;
    float radius;
};

// The box encloses the sphere over its whole path: from x 0 to 2 with radius 0.5 the centre is 1
// and the half size 1.5 on x, 0.5 on y and z.
ColumnMove MoveOf(const Vector3f& start, const Vector3f& end, float radius)
{
    ColumnMove move;
    move.start = start;
    const Vector3f d = end - start;
    move.centre = start + d * 0.5f;
    move.halfExtents = Vector3f(std::fabs(d.x * 0.5f) + radius, std::fabs(d.y * 0.5f) + radius, std::fabs(d.z * 0.5f) + radius);
    move.length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A move too short to divide by gets a zero direction instead of infinities or NaN.
    move.direction = move.length > 1e-6f ? d * (1.0f / move.length) : Vector3f(0.0f, 0.0f, 0.0f);
    move.radius = radius;
    return move;
}

// The StartOf and EndOf overloads let collision and trigger blocks share this code, though their
// fields have different names.
template<class TBlock>
void MovesOfGroup(const TBlock& block, ColumnMove (&moves)[4])
{
    for (int k = 0; k < 4; ++k)
        moves[k] = MoveOf(StartOf(block, k), EndOf(block, k), block.radius[k]);
}

// Quick test for a whole block: true as soon as one column's box meets one shape, so blocks far
// from everything skip the per-column work.
bool GroupMeetsAny(const ColumnMove (&moves)[4], const GatheredBounds* bounds, size_t count)
{
    for (const ColumnMove& move : moves)
        for (size_t i = 0; i < count; ++i)
            if (BoxesOverlap(move.centre, move.halfExtents, bounds[i].centre, bounds[i].halfExtents))
                return true;
    return false;
}

// The cast filter's choice, sorting what it accepts into height fields and the rest; PhysX-side records are
// never kept (every shape answers none).
class CollectBroadphaseTerrain final : public CastFilter
{
public:
    // others is the caller's array and must hold capacity entries; height fields wait in a list of
    // this object until Place joins the two.
    CollectBroadphaseTerrain(int32_t layerMask, bool hitTriggers, GatheredShape* others, size_t capacity)
        : CastFilter(physkit::QueryHitType::eTOUCH, layerMask, hitTriggers), m_HeightFields(kMemTempJobAlloc), m_Others(others),
          m_Capacity(capacity)
    {
    }
    physkit::QueryHitType preFilter(const physkit::FilterData& data, const physkit::Shape* shape, const physkit::RigidActor* actor) override
    {
        // The base filter decides on layers and triggers; only what it accepts is stored.
        if (CastFilter::preFilter(data, shape, actor) == physkit::QueryHitType::eNONE)
            return physkit::QueryHitType::eNONE;
        const GatheredShape entry{const_cast<physkit::RigidActor*>(actor), const_cast<physkit::Shape*>(shape), -1};
        if (shape->getGeometryType() == physkit::GeometryType::eHEIGHTFIELD)
        {
            // Reserved on the first one only, so a call without terrain makes no third allocation.
            if (m_HeightFields.size() < m_Capacity && (m_HeightFields.capacity() > 0 || m_HeightFields.reserve(m_Capacity)))
                m_HeightFields.push_back(entry);
        }
        else if (m_OtherCount < m_Capacity)
            m_Others[m_OtherCount++] = entry;
        // Always none, so the query records no hits of its own and carries on to the next shape;
        // the stored entries are the real result.
        return physkit::QueryHitType::eNONE;
    }
    // Call after the query has finished: it writes the height fields into the caller's array and
    // returns the final count.
    size_t Place() const { return PlaceGatheredHeightFields(m_Others, m_OtherCount, m_HeightFields.data(), m_HeightFields.size(), m_Capacity); }

private:
    dynamic_array<GatheredShape> m_HeightFields;
    GatheredShape* m_Others;
    size_t m_Capacity;
    size_t m_OtherCount = 0;
};

// The scene's shapes in the box, into entries (capacity maxShapes); their count.
size_t Gather(const physkit::Scene& scene, const QueryBox& box, size_t maxShapes, GatheredShape* entries, int32_t layerMask, bool includeDynamic)
{
    CollectBroadphaseTerrain collector(layerMask, QueriesHitTriggers(kQueryTriggerUseGlobal), entries, maxShapes);
    using physkit::QueryFlag;
    // Static shapes are always asked for. The prefilter flag is essential, since the collector
    // does its work inside that callback.
    uint16_t flags = static_cast<uint16_t>(QueryFlag::eSTATIC) | static_cast<uint16_t>(QueryFlag::ePREFILTER);
    if (includeDynamic)
        flags |= static_cast<uint16_t>(QueryFlag::eDYNAMIC);
    const Vector3f centre = (box.minimum + box.maximum) * 0.5f;
    const Vector3f half = (box.maximum - box.minimum) * 0.5f;
    // Has room for no touches, because the collector does the storing.
    physkit::HitBuffer<physkit::OverlapHit, 0> none;
    scene.overlap(physkit::BoxGeometry(ToKit(half)), physkit::Transform(ToKit(centre), physkit::Quat()), none,
        physkit::QueryFilterData(physkit::FilterData(), flags), &collector);
    return collector.Place();
}

// Identifies what was struck as a body where there is one, so several colliders of one Rigidbody
// report the same second ID.
int32_t BodyOrColliderID(const Collider& collider)
{
    const Rigidbody* body = collider.GetAttachedRigidbody();
    return body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
}

bool AllFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void Store(float (&out)[3], const Vector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The closest accepted hit of the column's sphere among the gathered shapes, with the record filled; null for
// none. An exact touch at the start ends the column with no hit; a start inside a shape answers it at once.
Collider* SweepColumn(const ColumnMove& move, const GatheredShape* entries, const GatheredBounds* bounds, size_t count, ParticleCollisionHit& record)
{
    // The sphere is shrunk by the skin and swept further by the same amount, so its far end stays
    // where the full sphere would reach. With radius 1 and a move of 2, a sphere of 0.849 is swept
    // over 2.151.
    const float skin = kSkinShare * move.radius;
    // The floor keeps the kit from being given a sphere of zero radius when the particle has none.
    const physkit::SphereGeometry sphere(std::max(move.radius - skin, 1e-6f));
    const float reach = move.length + skin;
    const physkit::Transform pose(ToKit(move.start), physkit::Quat());
    const uint16_t flags = static_cast<uint16_t>(physkit::HitFlag::eNORMAL) | static_cast<uint16_t>(physkit::HitFlag::eDISTANCE) |
                           static_cast<uint16_t>(physkit::HitFlag::eMTD);
    float best = INFINITY;
    Collider* found = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        // The box test uses the full radius and the original move, which encloses the shrunken
        // sphere's longer sweep as well.
        physkit::Shape* shape = entries[i].shape;
        if (shape == nullptr || !BoxesOverlap(move.centre, move.halfExtents, bounds[i].centre, bounds[i].halfExtents))
            continue;
        physkit::SphereGeometry geometry;
        if (!shape->getSphereGeometry(geometry))
            continue;
        physkit::SweepHit hit;
        if (!physkit::GeometryQuery::sweep(ToKit(move.direction), reach, sphere, pose, geometry, shape->getGlobalPose(), hit, flags))
            continue;
        Vector3f normal = ToVector(hit.normal);
        // When the kit gives no usable normal, one is made pointing from the centre of the shape's
        // bounds to the hit position, or along z if the two nearly coincide.
        if (!AllFinite(normal))
        {
            const Vector3f away = ToVector(hit.position) - bounds[i].centre;
            const float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
            normal = length > 1e-5f ? away * (1.0f / length) : Vector3f(0.0f, 0.0f, 1.0f);
        }
        // Takes the extra reach back off: in a head-on approach with radius 1, a raw distance of
        // 1.151 means the full sphere touches after 1. The value can be slightly negative when the
        // full sphere already overlaps at the start but the shrunken one does not.
        const float t = hit.distance - skin;
        // Written as a negated comparison so that a NaN distance is skipped too. On a tie the
        // earlier shape stays.
        if (!(t < best))
            continue;
        auto* collider = static_cast<Collider*>(shape->userData);
        // Triggers and shapes without a collider are passed over before best changes, so they
        // cannot hide a solid shape behind them.
        if (collider == nullptr || (collider->SupportsIsTrigger() && collider->GetIsTrigger()))
            continue;
        // The record is overwritten by each closer hit, so it means something only when a collider
        // is returned.
        record.colliderInstanceID = collider->GetInstanceID();
        record.secondInstanceID = BodyOrColliderID(*collider);
        Store(record.position, move.start);
        Store(record.movement, move.direction);
        Store(record.normal, normal);
        if (hit.distance > 0.0f)
        {
            Store(record.point, move.start + move.direction * t);
            best = t;
            found = collider;
            continue;
        }
        if (hit.distance < 0.0f)
        {
            // Already inside: pushed out against the separating direction, and no later shape is asked.
            Store(record.normal, -normal);
            Store(record.point, move.start - normal * t);
            return collider;
        }
        // A touch at exactly the start drops what the column had found.
        return nullptr;
    }
    return found;
}

void AppendForce(const ParticlePhysicsBlock& settings, float deltaTime, const ColumnMove& move, const Vector3f& end, const ParticleCollisionHit& record,
    Rigidbody& body, dynamic_array<ParticleForce3D>& forces)
{
    // No step, no speed to turn into a push.
    if (!(deltaTime > 0.0f))
        return;
    // Speed comes from the probe's whole path over the step, not from the distance to the hit.
    const Vector3f velocity = (end - move.start) * (1.0f / deltaTime);
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    const Vector3f unit = speed > 0.0f ? velocity * (1.0f / speed) : Vector3f(0.0f, 0.0f, 0.0f);
    float f = settings.colliderForce;
    // Scales by the cosine between the motion and the surface: 1 head on, 0 for a grazing hit. The
    // clamp keeps a particle moving away from the surface from pulling the body.
    if (settings.multiplyColliderForceByCollisionAngle)
        f *= std::max(-(unit.x * record.normal[0] + unit.y * record.normal[1] + unit.z * record.normal[2]), 0.0f);
    // The factors multiply together: a force of 2 at speed 3, head on, gives 6 when angle and
    // speed are both switched on.
    if (settings.multiplyColliderForceByParticleSpeed)
        f = speed * f;
    // Uses the sphere's volume, so doubling the radius makes the push eight times stronger. A
    // radius of 0.5 gives a factor of about 0.52.
    if (settings.multiplyColliderForceByParticleSize)
        f = kSphereVolumeFactor * move.radius * move.radius * move.radius * f;
    const Vector3f force = unit * f;
    // Very large speeds or sizes can overflow, and such a push is dropped instead of reaching the
    // body.
    if (!AllFinite(force))
        return;
    ParticleForce3D push{};
    Store(push.force, force);
    push.point[0] = record.point[0];
    push.point[1] = record.point[1];
    push.point[2] = record.point[2];
    push.body = &body;
    forces.push_back(push);
}
}

// World-space box of the shape, from the actor's pose combined with the shape's local pose. Both
// pointers in the entry must be set, as neither is checked.
GatheredBounds BoundsOfGathered(const GatheredShape& entry)
{
    physkit::SphereGeometry geometry;
    entry.shape->getSphereGeometry(geometry);
    const physkit::Bounds3 box = physkit::GeometryQuery::getWorldBounds(geometry, entry.actor->getGlobalPose() * entry.shape->getLocalPose(), 1.0f);
    const Vector3f minimum = ToVector(box.minimum), maximum = ToVector(box.maximum);
    // Widens each half size slightly; the centre is not affected.
    const Vector3f slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    return GatheredBounds{(minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f + slack};
}

// Fills from the back, so height fields end up last and in reverse order, and win over other
// shapes when space runs out. With capacity 4, three others and two height fields, n is 4: the
// first height field goes to slot 3 and the second to slot 2, replacing the third other shape.
size_t PlaceGatheredHeightFields(GatheredShape* entries, size_t otherCount, const GatheredShape* heightFields, size_t heightFieldCount, size_t capacity)
{
    const size_t n = std::min(otherCount + heightFieldCount, capacity);
    for (size_t h = 0; h < heightFieldCount && h < n; ++h)
        entries[n - 1 - h] = heightFields[h];
    return n;
}

void CollideParticles(int32_t sceneHandle, float deltaTime, const ParticleRayBlock* blocks, size_t blockCount, uint32_t end,
    const ParticlePhysicsBlock& settings, dynamic_array<ParticleCollisionHit>& hits, dynamic_array<ParticleForce3D>& forces)
{
    const PhysicsScene* scene = GetPhysicsScene(sceneHandle);
    if (scene == nullptr || scene->scene == nullptr || settings.maxCollisionShapes < 1 || blockCount == 0)
        return;
    const size_t maxShapes = static_cast<size_t>(settings.maxCollisionShapes);
    dynamic_array<GatheredShape> entries(kMemTempJobAlloc);
    // Left uninitialised because only the first count entries, those the gathering wrote, are read
    // afterwards. If the memory cannot be had, the batch simply yields no hits.
    if (!entries.resize_uninitialized(maxShapes))
        return;
    // One scene query serves the whole batch; the blocks after it work only on the gathered
    // entries.
    const size_t count = Gather(*scene->scene, BoxOfMoves(blocks, blockCount), maxShapes, entries.data(), static_cast<int32_t>(settings.collidesWith),
        settings.collidesWithDynamic != 0);
    dynamic_array<GatheredBounds> bounds(kMemTempJobAlloc);
    if (count == 0 || !bounds.resize_uninitialized(count))
        return;
    // Computed once per shape, since every block compares against them.
    for (size_t i = 0; i < count; ++i)
        bounds[i] = BoundsOfGathered(entries[i]);
    // Pushes are made only for a positive force while the game is playing; hits are reported
    // either way.
    const bool pushBodies = settings.colliderForce > 0.0f && IsGamePlaying();
    for (size_t b = 0; b < blockCount; ++b)
    {
        const ParticleRayBlock& block = blocks[b];
        ColumnMove moves[4];
        MovesOfGroup(block, moves);
        if (!GroupMeetsAny(moves, bounds.data(), count))
            continue;
        for (int k = 0; k < 4; ++k)
        {
            // Skips padding columns, which carry the end index, as well as negative indices. The
            // sign is tested first because the cast would turn a negative index into a huge one.
            if (block.index[k] < 0 || static_cast<uint32_t>(block.index[k]) >= end)
                continue;
            ParticleCollisionHit record{};
            Collider* collider = SweepColumn(moves[k], entries.data(), bounds.data(), count, record);
            if (collider == nullptr)
                continue;
            record.index = static_cast<uint32_t>(block.index[k]);
            hits.push_back(record);
            Rigidbody* body = pushBodies ? collider->GetAttachedRigidbody() : nullptr;
            // Kinematic bodies are not moved by forces, so no push is recorded for them.
            if (body != nullptr && !body->GetIsKinematic())
                AppendForce(settings, deltaTime, moves[k], EndOf(block, k), record, *body, forces);
        }
    }
}

// The records hold plain pointers to bodies, so the bodies must still exist when this runs.
void ApplyParticleForces(const dynamic_array<ParticleForce3D>& forces)
{
    for (const ParticleForce3D& push : forces)
    {
        const Vector3f force(push.force[0], push.force[1], push.force[2]);
        const Vector3f point(push.point[0], push.point[1], push.point[2]);
        // Values are checked again here because the list comes from the caller, and one bad number
        // would spread through the body's motion.
        if (push.body == nullptr || !AllFinite(force) || !AllFinite(point))
            continue;
        static_cast<Rigidbody*>(push.body)->AddForceAtPosition(force, point, 0);
    }
}

// Returning early, or skipping a block, leaves its result words as the caller set them, so they
// should be cleared beforehand.
void TestParticleTriggers(TriggerOverlapBlock* blocks, size_t blockCount, Orvan::Component* const* colliders, int32_t count)
{
    if (blockCount == 0 || count <= 0)
        return;
    const QueryBox box = BoxOfMoves(blocks, blockCount);
    const Vector3f boxCentre = (box.minimum + box.maximum) * 0.5f;
    const Vector3f boxHalf = (box.maximum - box.minimum) * 0.5f;
    // The list is at most the trigger module's few colliders: kept on the stack.
    constexpr int32_t kMaxKept = 16;
    GatheredShape kept[kMaxKept];
    GatheredBounds keptBounds[kMaxKept];
    int32_t keptCount = 0;
    // Only colliders that pass all the tests below use up a slot; once sixteen are kept, the rest
    // of the list is not looked at.
    for (int32_t i = 0; i < count && keptCount < kMaxKept; ++i)
    {
        auto* collider = dynamic_object_cast<Collider>(colliders[i]);
        // The actor is needed too, because the bounds are computed from its pose. Null list
        // entries and components that are not colliders fall out here.
        if (collider == nullptr || collider->GetShape() == nullptr || collider->GetShape()->getActor() == nullptr)
            continue;
        const GameObject* gameObject = collider->GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
            continue;
        const GatheredShape entry{collider->GetShape()->getActor(), collider->GetShape(), -1};
        const GatheredBounds bounds = BoundsOfGathered(entry);
        // Tested against the box of the whole batch, so colliders far from every particle cost
        // nothing in the loops below.
        if (!BoxesOverlap(boxCentre, boxHalf, bounds.centre, bounds.halfExtents))
            continue;
        kept[keptCount] = entry;
        keptBounds[keptCount++] = bounds;
    }
    if (keptCount == 0)
        return;
    for (size_t b = 0; b < blockCount; ++b)
    {
        TriggerOverlapBlock& block = blocks[b];
        ColumnMove moves[4];
        MovesOfGroup(block, moves);
        if (!GroupMeetsAny(moves, keptBounds, static_cast<size_t>(keptCount)))
            continue;
        // The index is not read here: padding columns are tested and written like the others.
        for (int k = 0; k < 4; ++k)
        {
            const ColumnMove& move = moves[k];
            // Uses the full radius without a skin, as only the fact of an overlap matters and no
            // contact point is derived.
            const physkit::SphereGeometry sphere(move.radius);
            const physkit::Transform pose(ToKit(move.start), physkit::Quat());
            bool inside = false;
            // Stops at the first overlap; which collider it was is not recorded.
            for (int32_t i = 0; i < keptCount && !inside; ++i)
            {
                physkit::SphereGeometry geometry;
                if (!BoxesOverlap(move.centre, move.halfExtents, keptBounds[i].centre, keptBounds[i].halfExtents) ||
                    !kept[i].shape->getSphereGeometry(geometry))
                    continue;
                physkit::SweepHit hit;
                inside = physkit::GeometryQuery::sweep(ToKit(move.direction), move.length, sphere, pose, geometry, kept[i].shape->getGlobalPose(), hit, 0);
            }
            // The whole word is overwritten, so a block that reaches this point loses earlier
            // results, including for columns that hit nothing.
            block.result[k] = inside ? 1u : 0u;
        }
    }
}
