// Scene queries over the scene's actors: rays and sphere or box overlaps against sphere shapes, with the
// filter callback, block and touch hits, any-hit, and touches handed over in shape creation order.
#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/KitContacts.h"
#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
using namespace math;

namespace
{
bool HasQueryFlag(uint16_t flags, QueryFlag flag)
{
    return (flags & static_cast<uint16_t>(flag)) != 0;
}

// An actor that is not dynamic counts as static, so each actor answers to exactly one of the two
// flags. A filter with neither flag set selects nothing.
bool SelectsActor(const QueryFilterData& filterData, const Actor& actor)
{
    const bool dynamic = actor.getConcreteType() == ActorType::eRIGID_DYNAMIC;
    return HasQueryFlag(filterData.flags, dynamic ? QueryFlag::eDYNAMIC : QueryFlag::eSTATIC);
}

// Ray against a sphere: the distance along the ray, 0 when the origin is inside; false for a miss.
bool RaySphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius, float maxDistance, float& distance)
{
    // With a unit direction the hit distance t solves t*t + 2*b*t + c = 0, where m runs from the
    // centre to the origin. A direction of another length would give wrong distances, since the
    // leading factor is taken as 1.
    const Vec3 m = Sub(origin, centre);
    const float c = Dot(m, m) - radius * radius;
    // c is the squared distance from the centre less the squared radius, so zero or less means
    // inside or on the surface. This counts as a hit whatever maxDistance is.
    if (c <= 0.0f)
    {
        distance = 0.0f;
        return true;
    }
    const float b = Dot(m, direction);
    const float discriminant = b * b - c;
    // The origin is outside by now, so b > 0 means the ray points away from the sphere, and a
    // negative discriminant means its line passes by. Rejecting the latter also keeps the square
    // root below real.
    if (b > 0.0f || discriminant < 0.0f)
        return false;
    // The smaller root is the point of entry. Origin at 0, direction +x, centre at x = 5, radius
    // 1: b = -5, c = 24, discriminant 1, distance 5 - 1 = 4. The max keeps rounding from giving a
    // distance just below zero.
    distance = std::max(0.0f, -b - std::sqrt(discriminant));
    return distance <= maxDistance;
}

void FillRaycastHit(RaycastHit& hit, const Vec3& origin, const Vec3& direction, const Vec3& centre, float distance)
{
    // The exact comparison works because RaySphere writes a literal 0 for an origin inside the
    // sphere. There is no entry point then, so the normal simply faces back along the ray.
    if (distance == 0.0f)
    {
        hit.position = origin;
        hit.normal = Scale(direction, -1.0f);
    }
    else
    {
        hit.position = Add(origin, Scale(direction, distance));
        const Vec3 outward = Sub(hit.position, centre);
        const float length = std::sqrt(Dot(outward, outward));
        // The fallback avoids a division by zero when the hit point coincides with the centre.
        hit.normal = length > 0.0f ? Scale(outward, 1.0f / length) : Scale(direction, -1.0f);
    }
    hit.distance = distance;
    hit.u = hit.v = 0.0f;
    hit.faceIndex = kNoFace;
}

// The touches of one query: kept in the callback's own buffer while they fit (no allocation), spilled to the
// heap once they do not; at the end, those the query keeps are handed over in shape creation order.
template<class THit>
class TouchStore
{
public:
    // The store writes straight into the callback's buffer and counter, so nbTouches must be zero
    // before the first add. Both scene queries reset it on entry.
    TouchStore(HitCallback<THit>& hits, const Foundation& foundation) : m_Hits(hits), m_Spill(detail::KitAllocator<THit>(foundation)) {}

    void add(const THit& touch)
    {
        // A callback without room for touches gets no touches at all, just the block.
        if (m_Hits.maxNbTouches == 0)
            return;
        if (!m_Spilled && m_Hits.nbTouches < m_Hits.maxNbTouches)
        {
            m_Hits.touches[m_Hits.nbTouches++] = touch;
            return;
        }
        // The first touch that does not fit moves all the earlier ones to the heap, and nbTouches
        // goes back to 0 so that finish can reuse the buffer for batches. With room for 4, the
        // fifth touch reserves 8, copies 4 and is then appended; later touches go directly to the
        // heap.
        if (!m_Spilled)
        {
            m_Spill.reserve(2 * size_t(m_Hits.maxNbTouches));
            m_Spill.assign(m_Hits.touches, m_Hits.touches + m_Hits.nbTouches);
            m_Hits.nbTouches = 0;
            m_Spilled = true;
        }
        m_Spill.push_back(touch);
    }

    // Drops the touches the predicate names, then hands over the rest; whether any were kept.
    template<class TDrop>
    bool finish(TDrop drop)
    {
        // Serials are handed out as shapes are created, so this order does not depend on how the
        // actors are listed in the scene.
        auto bySerial = [](const THit& a, const THit& b) { return a.shape->getSerial() < b.shape->getSerial(); };
        if (!m_Spilled)
        {
            // Everything fitted, so the touches are filtered and sorted in place and left in the
            // buffer for the caller; processTouches is not called.
            THit* end = std::remove_if(m_Hits.touches, m_Hits.touches + m_Hits.nbTouches, drop);
            m_Hits.nbTouches = uint32_t(end - m_Hits.touches);
            std::sort(m_Hits.touches, end, bySerial);
            return m_Hits.nbTouches > 0;
        }
        // Dropping has to wait until the walk is over, because a touch may be stored before the
        // block that rules it out is found.
        m_Spill.erase(std::remove_if(m_Spill.begin(), m_Spill.end(), drop), m_Spill.end());
        std::sort(m_Spill.begin(), m_Spill.end(), bySerial);
        for (const THit& touch : m_Spill)
        {
            // A full buffer is handed over only when another touch is waiting, so the last batch
            // stays in the buffer for the caller. With room for 4 and 10 touches kept,
            // processTouches gets two batches of 4 and the final 2 remain, with nbTouches at 2.
            if (m_Hits.nbTouches == m_Hits.maxNbTouches)
            {
                // A false answer ends the handover, and the touches still waiting are not
                // delivered.
                if (!m_Hits.processTouches(m_Hits.touches, m_Hits.nbTouches))
                    break;
                m_Hits.nbTouches = 0;
            }
            m_Hits.touches[m_Hits.nbTouches++] = touch;
        }
        return !m_Spill.empty();
    }

private:
    HitCallback<THit>& m_Hits;
    detail::KitVector<THit> m_Spill;
    bool m_Spilled = false;
};

// Visits each scene-query sphere shape of the actors the filter selects, with the shape's kind of hit
// after the pre-filter (block when there is none); the visit returns false to end the walk.
template<class TVisit>
void VisitQueryShapes(Actor* const* actors, uint32_t count, const QueryFilterData& filterData, QueryFilterCallback* filterCall, TVisit visit)
{
    // The pre-filter needs both a callback and its flag; with either missing, each shape counts as
    // a block.
    const bool preFilter = filterCall != nullptr && HasQueryFlag(filterData.flags, QueryFlag::ePREFILTER);
    for (uint32_t a = 0; a < count; ++a)
    {
        if (!SelectsActor(filterData, *actors[a]))
            continue;
        auto& actor = static_cast<RigidActor&>(*actors[a]);
        for (uint32_t s = 0; s < actor.getNbShapes(); ++s)
        {
            // Asking for one shape from index s on reads the list without a temporary array. The
            // pointer stays null if nothing was copied.
            Shape* shape = nullptr;
            actor.getShapes(&shape, 1, s);
            SphereGeometry sphere;
            if (shape == nullptr || !shape->hasFlag(ShapeFlag::eSCENE_QUERY_SHAPE) || !shape->getSphereGeometry(sphere))
                continue;
            // The pre-filter runs before any geometry test, so it is also asked about shapes the
            // query then misses.
            const QueryHitType type = preFilter ? filterCall->preFilter(filterData.data, shape, &actor) : QueryHitType::eBLOCK;
            if (type != QueryHitType::eNONE && !visit(actor, *shape, sphere.radius, type))
                return;
        }
    }
}

// Called once a shape is known to be hit. The post-filter's answer replaces the type found so far,
// so it can turn a touch into a block or discard the hit.
QueryHitType PostFiltered(const QueryFilterData& filterData, QueryFilterCallback* filterCall, const QueryHit& hit, QueryHitType type)
{
    if (filterCall == nullptr || !HasQueryFlag(filterData.flags, QueryFlag::ePOSTFILTER))
        return type;
    return filterCall->postFilter(filterData.data, hit);
}
}

// Tests one sphere without a scene or filter, so the result is 0 or 1 however large maxHits is.
// The direction must already have unit length, as RaySphere relies on it.
uint32_t GeometryQuery::raycast(const Vec3& origin, const Vec3& unitDirection, const Geometry& geometry, const Transform& pose, float maxDistance,
    uint32_t maxHits, RaycastHit* hits)
{
    if (maxHits == 0 || hits == nullptr || geometry.getType() != GeometryType::eSPHERE)
        return 0;
    const float radius = static_cast<const SphereGeometry&>(geometry).radius;
    float distance = 0.0f;
    if (!RaySphere(origin, unitDirection, pose.p, radius, maxDistance, distance))
        return 0;
    // FillRaycastHit does not set the actor or shape, so the reset keeps values from an earlier
    // use of the array out of the result.
    hits[0] = RaycastHit();
    FillRaycastHit(hits[0], origin, unitDirection, pose.p, distance);
    return 1;
}

bool Scene::raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastCallback& hits, const QueryFilterData& filterData,
    QueryFilterCallback* filterCall) const
{
    // The results are reset before the arguments are checked, so a refused query does not leave an
    // old block or touch count behind.
    hits.hasBlock = false;
    hits.nbTouches = 0;
    const float length = std::sqrt(Dot(unitDirection, unitDirection));
    // The negated comparisons also refuse NaN. An infinite distance passes and means no limit,
    // while the direction's length may be off by up to 0.001.
    if (!Finite(origin) || !Finite(unitDirection) || !(std::fabs(length - 1.0f) <= 1e-3f) || !(distance >= 0.0f))
    {
        m_Physics.getFoundation().error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
            "a raycast needs a finite origin, a unit direction and a distance that is not negative");
        return false;
    }
    const bool anyHit = HasQueryFlag(filterData.flags, QueryFlag::eANY_HIT);
    TouchStore<RaycastHit> touches(hits, m_Physics.getFoundation());
    VisitQueryShapes(m_Actors, m_ActorCount, filterData, filterCall, [&](RigidActor& actor, Shape& shape, float radius, QueryHitType type) {
        const Vec3 centre = shape.getGlobalPose().p;
        float at = 0.0f;
        // Past the block found so far, nothing counts.
        const float reach = hits.hasBlock ? std::min(distance, hits.block.distance) : distance;
        // A hit exactly at the reach still passes, which lets a shape level with the current block
        // get to the tie-break below.
        if (!RaySphere(origin, unitDirection, centre, radius, reach, at))
            return true;
        RaycastHit hit;
        hit.actor = &actor;
        hit.shape = &shape;
        FillRaycastHit(hit, origin, unitDirection, centre, at);
        // The hit is filled in completely first, because the post-filter reads it.
        type = PostFiltered(filterData, filterCall, hit, type);
        if (type == QueryHitType::eTOUCH)
            touches.add(hit);
        if (type != QueryHitType::eBLOCK)
            return true;
        // At equal distance the shape created first wins, so the answer does not depend on the
        // order of the actors.
        const bool closer = !hits.hasBlock || at < hits.block.distance ||
            (at == hits.block.distance && shape.getSerial() < hits.block.shape->getSerial());
        if (closer)
        {
            hits.block = hit;
            hits.hasBlock = true;
        }
        // With any-hit the walk ends at the first block met, which need not be the nearest.
        return !anyHit;
    });
    // With any-hit only the block counts; otherwise only the touches up to the block.
    const bool dropAll = anyHit && hits.hasBlock;
    // With a block at 5 and touches at 3, 5 and 7, those at 3 and 5 are kept: a touch level with
    // the block still counts.
    const bool touched = touches.finish([&](const RaycastHit& t) { return dropAll || (hits.hasBlock && t.distance > hits.block.distance); });
    return hits.hasBlock || touched;
}

bool Scene::overlap(const Geometry& geometry, const Transform& pose, OverlapCallback& hits, const QueryFilterData& filterData,
    QueryFilterCallback* filterCall) const
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    const bool box = geometry.getType() == GeometryType::eBOX;
    // A box leaves this at 0, so the reach computed later is then the shape's radius alone.
    const float radius = geometry.getType() == GeometryType::eSPHERE ? static_cast<const SphereGeometry&>(geometry).radius : 0.0f;
    // A query sphere of radius 0 is accepted and tests a single point, although
    // SphereGeometry::isValid refuses it. The box check also guarantees half extents that are not
    // negative, which std::clamp needs for its bounds.
    const bool valid = box ? static_cast<const BoxGeometry&>(geometry).isValid() : geometry.getType() == GeometryType::eSPHERE && radius >= 0.0f && std::isfinite(radius);
    if (!valid || !FinitePose(pose))
    {
        m_Physics.getFoundation().error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "an overlap needs a valid sphere or box at a finite pose");
        return false;
    }
    // rotateInv has to turn without scaling, so the quaternion is brought to unit length first.
    const Quat rotation = Normalized(pose.q);
    const bool anyHit = HasQueryFlag(filterData.flags, QueryFlag::eANY_HIT);
    TouchStore<OverlapHit> touches(hits, m_Physics.getFoundation());
    VisitQueryShapes(m_Actors, m_ActorCount, filterData, filterCall, [&](RigidActor& actor, Shape& shape, float shapeRadius, QueryHitType type) {
        Vec3 between = Sub(shape.getGlobalPose().p, pose.p);
        if (box)
        {
            // From the box's nearest point to the sphere's centre, in the box's frame.
            const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
            const Vec3 local = rotation.rotateInv(between);
            // Clamping the centre to the box gives the box's nearest point, and a centre inside
            // gives a zero vector, which always overlaps. With half extents of 1, a centre at (3,
            // 0, 0) and radius 2, the gap is (2, 0, 0) and 4 > 4 is false, so mere contact counts
            // as an overlap.
            between = Sub(local, Vec3(std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)));
        }
        // Comparing squares saves a square root, and works because neither radius is negative.
        const float reach = radius + shapeRadius;
        if (Dot(between, between) > reach * reach)
            return true;
        OverlapHit hit;
        hit.actor = &actor;
        hit.shape = &shape;
        type = PostFiltered(filterData, filterCall, hit, type);
        if (type == QueryHitType::eTOUCH)
            touches.add(hit);
        if (type != QueryHitType::eBLOCK)
            return true;
        // Overlaps have no distance: the block is the first blocking shape made.
        if (!hits.hasBlock || shape.getSerial() < hits.block.shape->getSerial())
        {
            hits.block = hit;
            hits.hasBlock = true;
        }
        return !anyHit;
    });
    const bool dropAll = anyHit && hits.hasBlock;
    // Without distances a block cannot rule out single touches: they all stay, or all go when
    // any-hit found a block.
    const bool touched = touches.finish([&](const OverlapHit&) { return dropAll; });
    return hits.hasBlock || touched;
}
}
