/*
 * Answers ray and point questions by walking the broad-phase tree of a scene's world. An entry
 * point syncs transforms, then builds a short-lived query object that hands itself to the tree;
 * its callbacks filter each fixture, run the exact shape test and append to a results array owned
 * by the caller. The ray query first runs a point query at its start, and relies on those start
 * hits staying at the front of the array until duplicates are removed. A 3D ray is flattened to a
 * 2D segment to find candidates, which are then tested again at each collider's own depth.
 */
#include "Runtime/Physics2D/PhysicsQuery2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/Fixture.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Largest finite float. Used as an open depth bound it keeps both range comparisons false for a
// finite z.
constexpr float kDepthLimit = 3.4028235e38f;
constexpr float kQueryRadiansToDegrees = 57.29578f;
// Rays shorter than this (squared) only report the colliders they start in.
constexpr float kMinRayLengthSquared = 1.4210855e-14f;
// A 3D ray travelling less than this in depth meets no 2D collider.
constexpr float kMinDepthTravel = 0.000001f;
// Vectors this short or shorter become zero instead of being divided, so a zero direction gives a
// zero-length ray rather than NaN.
constexpr float kNormalizeThreshold = 0.00001f;

// NaN must count too: it fails every ordered comparison, so a NaN bound would slip through the
// range tests and the swaps in Normalize.
bool IsInfinite(float v)
{
    return std::isinf(v) || std::isnan(v);
}

// The settings read at query time; without settings the defaults hold.
bool QueriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesHitTriggers();
}

bool QueriesStartInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesStartInColliders();
}

// Has to run before the tree is walked, or a collider whose transform was just edited is tested at
// its old place. Without a manager nothing is synced.
void SyncBeforeQuery()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AutoSyncTransforms();
}

// The 2D shapes carry no depth, so the z of the transform stands for it. The collider must have a
// GameObject; Accept and GetRayIntersectionAll check that before they call.
float ColliderDepth(const Collider2D& collider)
{
    return collider.GetGameObject().GetTransformPtr<Transform>()->GetPosition().z;
}

// (3, 4) gives (0.6, 0.8), while (0, 0) stays (0, 0).
Vector2f NormalizedOrZero(const Vector2f& v)
{
    const float length = Magnitude(v);
    return length > kNormalizeThreshold ? v / length : Vector2f(0.0f, 0.0f);
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kNormalizeThreshold ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// The trigger, layer and depth rules every query shares; the normal angle is the ray's own.
class QueryFilterRules
{
public:
    // Copies and normalizes the filter once, so the tests can rely on ordered, finite bounds.
    // Triggers need both the filter and the settings to allow them, and that answer is fixed for
    // the life of the query.
    QueryFilterRules(const ContactFilter2D& filter, const Collider2D* ignoredCollider)
        : m_Filter(filter)
        , m_IgnoredCollider(ignoredCollider)
        , m_HitTriggers(filter.useTriggers && QueriesHitTriggers())
    {
        m_Filter.Normalize();
    }

    // The fixture's collider when the rules accept it, else null.
    Collider2D* Accept(const orvan::physics2d::Fixture& fixture) const
    {
        if (fixture.IsSensor() && !m_HitTriggers)
            return nullptr;
        auto* collider = static_cast<Collider2D*>(fixture.GetUserData());
        // The GameObject test must precede the layer and depth rules, which both reach through it.
        if (collider == nullptr || collider == m_IgnoredCollider || collider->GetGameObjectPtr() == nullptr)
            return nullptr;
        // One shared bit is enough: a filter mask of 0b0101 accepts a collider mask of 0b0100 and
        // drops 0b0010.
        if (m_Filter.useLayerMask && (m_Filter.layerMask & static_cast<int32_t>(collider->GetGameObject().GetLayerMask())) == 0)
            return nullptr;
        if (m_Filter.useDepth)
        {
            const float z = ColliderDepth(*collider);
            // Both bounds are inclusive. With a range of 0 to 5, a z of 5 is inside and a z of 7
            // is outside.
            const bool outside = z < m_Filter.minDepth || z > m_Filter.maxDepth;
            // useOutsideDepth inverts the range: z 7 against 0 to 5 is dropped when the flag is
            // off and kept when it is on.
            if (outside != m_Filter.useOutsideDepth)
                return nullptr;
        }
        return collider;
    }

    // Kept apart from Accept because only a ray has a surface normal to test; point overlaps never
    // call it.
    bool AcceptNormal(const b2Vec2& normal) const
    {
        if (!m_Filter.useNormalAngle)
            return true;
        float angle = std::atan2(normal.y, normal.x) * kQueryRadiansToDegrees;
        // atan2 gives -180 to 180 degrees, and subtracting whole turns brings that into the
        // filter's range. A normal of (0, -1) is -90, floor(-90 / 359.9999) is -1, and the result
        // is 269.9999.
        angle -= ContactFilter2D::kMaxNormalAngle * std::floor(angle / ContactFilter2D::kMaxNormalAngle);
        const bool outside = angle < m_Filter.minNormalAngle || angle > m_Filter.maxNormalAngle;
        return outside == m_Filter.useOutsideNormalAngle;
    }

    const ContactFilter2D& GetFilter() const { return m_Filter; }

private:
    ContactFilter2D m_Filter;
    const Collider2D* m_IgnoredCollider;
    bool m_HitTriggers;
};

// The colliders of the fixtures in a query box that pass the rules and the kind's own test.
class Overlap2DQueryBase
{
public:
    // Keeps references to the scene and the results array, so both must outlive the query. The
    // array must start empty, since Run returns its whole size and duplicates are looked up in all
    // of it.
    Overlap2DQueryBase(PhysicsScene2D& scene, const ContactFilter2D& filter, const Collider2D* ignoredCollider,
        const orvan::physics2d::Body* ignoredBody, dynamic_array<Collider2D*>& results)
        : m_Scene(scene)
        , m_Rules(filter, ignoredCollider)
        , m_IgnoredBody(ignoredBody)
        , m_Results(results)
    {
    }
    virtual ~Overlap2DQueryBase() = default;

    // The tree offers the fixtures whose boxes touch the query box, and ReportFixture narrows them
    // down. The scene must have a world, so callers rule out an empty scene first.
    int32_t Run()
    {
        const b2DynamicTree& tree = m_Scene.world->GetBroadPhase().GetTree();
        tree.Query(this, GetQueryAABB());
        // Depths 3, -1, 3 come out as -1, 3, 3; the stable sort leaves colliders of equal depth in
        // the order the tree reported them.
        std::stable_sort(m_Results.begin(), m_Results.end(),
            [](const Collider2D* a, const Collider2D* b) { return ColliderDepth(*a) < ColliderDepth(*b); });
        return static_cast<int32_t>(m_Results.size());
    }

    // The tree's callback: always continues.
    bool QueryCallback(int32_t proxyId)
    {
        // The tree stores a proxy per shape child, not per fixture, so the same fixture can be
        // reported more than once.
        const auto* proxy = static_cast<const orvan::physics2d::FixtureProxy*>(m_Scene.world->GetBroadPhase().GetUserData(proxyId));
        ReportFixture(*proxy->fixture);
        return true;
    }

    void ReportFixture(const orvan::physics2d::Fixture& fixture)
    {
        // The point query passes null here, which leaves no body out.
        if (fixture.GetBody() == m_IgnoredBody)
            return;
        Collider2D* collider = m_Rules.Accept(fixture);
        // A collider may own several fixtures, so one already listed is skipped before the
        // costlier shape test. One whose earlier fixture failed that test is not in the list and
        // still gets its chance with the next.
        if (collider == nullptr || std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return;
        if (TestFixture(fixture))
            m_Results.push_back(collider);
    }

protected:
    // Must enclose the whole region TestFixture accepts, because fixtures outside this box are
    // never offered.
    virtual b2AABB GetQueryAABB() const = 0;
    virtual bool TestFixture(const orvan::physics2d::Fixture& fixture) const = 0;

private:
    PhysicsScene2D& m_Scene;
    QueryFilterRules m_Rules;
    const orvan::physics2d::Body* m_IgnoredBody;
    dynamic_array<Collider2D*>& m_Results;
};

class OverlapPointQuery2D final : public Overlap2DQueryBase
{
public:
    OverlapPointQuery2D(PhysicsScene2D& scene, const ContactFilter2D& filter, const Collider2D* ignoredCollider,
        dynamic_array<Collider2D*>& results, const Vector2f& point)
        : Overlap2DQueryBase(scene, filter, ignoredCollider, nullptr, results)
        , m_Point(point.x, point.y)
    {
    }

protected:
    // Both corners are the point itself, so the tree yields just the boxes that contain it.
    b2AABB GetQueryAABB() const override { return b2AABB{m_Point, m_Point}; }
    bool TestFixture(const orvan::physics2d::Fixture& fixture) const override
    {
        return fixture.GetShape()->TestPoint(fixture.GetBody()->GetTransform(), m_Point);
    }

private:
    b2Vec2 m_Point;
};

// One 2D segment through the world: every accepted collider once, with its smallest fraction.
class Raycast2DQuery
{
public:
    // The filter is kept as passed, beside the rules built from it, because the start hits come
    // from a separate point query that builds its own rules.
    Raycast2DQuery(PhysicsScene2D& scene, const ContactFilter2D& filter, const Collider2D* ignoredCollider,
        const Vector2f& start, const Vector2f& end, dynamic_array<RaycastHit2D>& results)
        : m_Scene(scene)
        , m_Filter(filter)
        , m_IgnoredCollider(ignoredCollider)
        , m_Rules(filter, ignoredCollider)
        , m_Start(start)
        , m_End(end)
        , m_Results(results)
    {
    }

    // Collects start hits, then ray hits, then drops repeats and sorts by fraction.
    // startInColliders forces the start hits even when the settings turn them off;
    // GetRayIntersectionAll depends on that.
    int32_t Run(bool startInColliders)
    {
        if (m_Scene.IsEmpty())
            return 0;
        const float lengthSquared = SqrMagnitude(m_End - m_Start);
        if (startInColliders || QueriesStartInColliders())
            AddStartHits(lengthSquared);
        // The tree needs a direction to walk along, so a segment of almost no length is not cast.
        // The results are then the start hits alone, in depth order.
        if (lengthSquared > kMinRayLengthSquared)
        {
            // Read after the start hits and before the cast: entries below this index are start
            // hits, those from it on are ray hits.
            m_StartHitCount = m_Results.size();
            b2RayCastInput input;
            input.p1.Set(m_Start.x, m_Start.y);
            input.p2.Set(m_End.x, m_End.y);
            input.maxFraction = 1.0f;
            m_Scene.world->GetBroadPhase().GetTree().RayCast(this, input);
            // Must come before the sort, which would mix the start hits at the front with the ray
            // hits.
            KeepNearestRayHits();
            // Equal fractions come in no defined order.
            std::sort(m_Results.begin(), m_Results.end(),
                [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
        }
        return static_cast<int32_t>(m_Results.size());
    }

    // The tree's callback for each proxy the segment crosses: -1 ignores the fixture, 1 goes on
    // without clipping the segment, so every fixture along it is seen.
    float RayCastCallback(const b2RayCastInput& input, int32_t proxyId)
    {
        const auto* proxy = static_cast<const orvan::physics2d::FixtureProxy*>(m_Scene.world->GetBroadPhase().GetUserData(proxyId));
        const orvan::physics2d::Fixture& fixture = *proxy->fixture;
        b2RayCastOutput output;
        // A miss returns the current maximum fraction, which leaves the segment as long as it was.
        if (!fixture.GetShape()->RayCast(&output, input, fixture.GetBody()->GetTransform(), proxy->childIndex))
            return input.maxFraction;
        const float fraction = output.fraction;
        // Linear blend of the end points: fraction 0.25 on a segment from x 0 to x 8 gives x 2.
        const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        return ReportFixture(fixture, point, output.normal, fraction);
    }

private:
    float ReportFixture(const orvan::physics2d::Fixture& fixture, const b2Vec2& point, const b2Vec2& normal, float fraction)
    {
        if (fixture.IsSensor() && !(m_Filter.useTriggers && QueriesHitTriggers()))
            return -1.0f;
        auto* collider = static_cast<Collider2D*>(fixture.GetUserData());
        if (collider == m_IgnoredCollider)
            return 1.0f;
        if (m_Rules.Accept(fixture) == nullptr || !m_Rules.AcceptNormal(normal))
            return -1.0f;
        const Vector2f hitPoint(point.x, point.y);
        RaycastHit2D hit;
        hit.centroid = hitPoint;
        hit.point = hitPoint;
        hit.normal = Vector2f(normal.x, normal.y);
        // A hit at fraction 0 reports exactly 0, not whatever rounding in the blended point would
        // leave.
        hit.distance = fraction > 0.0f ? Magnitude(hitPoint - m_Start) : 0.0f;
        hit.fraction = fraction;
        // Stores the instance ID, not the pointer, so a hit holds no reference;
        // GetRayIntersectionAll looks the object up again.
        hit.collider = collider->GetInstanceID();
        m_Results.push_back(hit);
        return 1.0f;
    }

    // Start hits obey the trigger, layer and depth rules but not the normal-angle rule, as a point
    // inside a shape has no surface normal.
    void AddStartHits(float lengthSquared)
    {
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        OverlapPointQuery2D(m_Scene, m_Filter, m_IgnoredCollider, colliders, m_Start).Run();
        // The normal faces back along the ray: from (0, 0) to (4, 0) the squared length is 16 and
        // the normal is (-1, 0). A segment too short to divide by gets a zero normal.
        const Vector2f normal = lengthSquared > kMinRayLengthSquared ? (m_Start - m_End) / std::sqrt(lengthSquared) : Vector2f(0.0f, 0.0f);
        for (Collider2D* collider : colliders)
            m_Results.push_back(RaycastHit2D{m_Start, m_Start, normal, 0.0f, 0.0f, collider->GetInstanceID()});
    }

    // A collider crossed more than once keeps its smallest fraction (the first one met of equal
    // fractions); the colliders the ray starts in keep their start hit.
    void KeepNearestRayHits()
    {
        const size_t first = m_StartHitCount;
        // With start hits present even a single ray hit may repeat one of them, so the shortcut
        // needs both conditions.
        if (m_Results.size() - first < 2 && first == 0)
            return;
        dynamic_array<size_t> order(kMemTempAlloc);
        for (size_t i = first; i < m_Results.size(); ++i)
            order.push_back(i);
        // Sorts indices so the hits stay in place. Hits group by collider with the nearest first,
        // and the index settles ties for the earliest met. Collider 7 at 0.6, 3 at 0.2 and 7 at
        // 0.4 order as 3 at 0.2, 7 at 0.4, 7 at 0.6; the last is dropped.
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            const RaycastHit2D& ha = m_Results[a];
            const RaycastHit2D& hb = m_Results[b];
            if (ha.collider != hb.collider)
                return ha.collider < hb.collider;
            if (ha.fraction != hb.fraction)
                return ha.fraction < hb.fraction;
            return a < b;
        });
        // Built aside because the indices in order refer to m_Results until the loop is done.
        dynamic_array<RaycastHit2D> kept(kMemTempAlloc);
        kept.reserve(m_Results.size());
        for (size_t i = 0; i < first; ++i)
            kept.push_back(m_Results[i]);
        for (size_t k = 0; k < order.size(); ++k)
        {
            const RaycastHit2D& hit = m_Results[order[k]];
            // Compares with the previous index rather than the last kept hit, so further hits of a
            // collider the ray starts in are skipped too.
            if (k > 0 && m_Results[order[k - 1]].collider == hit.collider)
                continue;
            bool startedIn = false;
            for (size_t i = 0; i < first && !startedIn; ++i)
                startedIn = m_Results[i].collider == hit.collider;
            if (!startedIn)
                kept.push_back(hit);
        }
        m_Results.assign(kept.begin(), kept.end());
    }

    PhysicsScene2D& m_Scene;
    ContactFilter2D m_Filter;
    const Collider2D* m_IgnoredCollider;
    QueryFilterRules m_Rules;
    Vector2f m_Start;
    Vector2f m_End;
    dynamic_array<RaycastHit2D>& m_Results;
    size_t m_StartHitCount = 0;
};

bool IsMissingOrEmpty(const PhysicsScene2D* scene)
{
    return scene == nullptr || scene->IsEmpty();
}
}

// NaN and infinities are replaced first, then angles clamped, then ranges ordered, because the
// swaps need comparable values. Angles 350 to 10 become 10 to 350; the arc through 0 is asked for
// as 10 to 350 with useOutsideNormalAngle.
void ContactFilter2D::Normalize()
{
    // An infinite bound (of either sign) is open on its side; NaN counts as infinite.
    if (IsInfinite(minDepth))
        minDepth = -kDepthLimit;
    if (IsInfinite(maxDepth))
        maxDepth = kDepthLimit;
    if (IsInfinite(minNormalAngle) || minNormalAngle < 0.0f)
        minNormalAngle = 0.0f;
    else
        minNormalAngle = std::min(minNormalAngle, kMaxNormalAngle);
    if (IsInfinite(maxNormalAngle))
        maxNormalAngle = kMaxNormalAngle;
    else if (maxNormalAngle < 0.0f)
        maxNormalAngle = 0.0f;
    else
        maxNormalAngle = std::min(maxNormalAngle, kMaxNormalAngle);
    if (minDepth > maxDepth)
        std::swap(minDepth, maxDepth);
    if (minNormalAngle > maxNormalAngle)
        std::swap(minNormalAngle, maxNormalAngle);
}

namespace PhysicsQuery2D
{
// Writes at most limit hits and returns how many; entries of hits past that count are left
// untouched.
int32_t Raycast(PhysicsScene2D* scene, const Vector2f& origin, const Vector2f& direction, float distance,
    const ContactFilter2D& filter, const Collider2D* ignoredCollider, bool startInColliders, RaycastHit2D* hits,
    int32_t limit)
{
    if (scene == nullptr || limit <= 0 || hits == nullptr || scene->IsEmpty())
        return 0;
    SyncBeforeQuery();
    const Vector2f unit = NormalizedOrZero(direction);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    // Replaced before the multiplication, since a zero component times infinity is NaN.
    if (infinite)
        distance = kInfiniteDistance;
    Vector2f end = origin + unit * distance;
    // A distance so large that the segment's length is no longer finite, or a NaN distance, falls
    // back to the same reach as an infinite one.
    if (!std::isfinite(Magnitude(end - origin)))
        end = origin + unit * kInfiniteDistance;

    // The tree reports hits in no useful order, so all are gathered and sorted before the limit
    // cuts off the farthest.
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    const int32_t total = Raycast2DQuery(*scene, filter, ignoredCollider, origin, end, found).Run(startInColliders);
    const int32_t count = std::min(limit, total);
    for (int32_t i = 0; i < count; ++i)
    {
        hits[i] = found[i];
        // For an infinite ray the fraction is turned back into a length: a hit 25 units away has
        // fraction 0.00025, reported as 25.
        if (infinite)
            hits[i].fraction *= kInfiniteDistance;
    }
    return count;
}

int32_t GetRayIntersectionAll(PhysicsScene2D* scene, const Vector3f& origin, const Vector3f& direction, float distance,
    int32_t layerMask, const Collider2D* ignoredCollider, dynamic_array<RaycastHit2D>& hits)
{
    // Cleared before the first early return, so a result of 0 always comes with an empty array.
    hits.clear();
    if (IsMissingOrEmpty(scene))
        return 0;
    const Vector3f unit = NormalizedOrZero(direction);
    float fractionScale = 1.0f;
    if (distance == std::numeric_limits<float>::infinity())
        distance = kInfiniteDistance;
    else
        fractionScale = 1.0f / distance;
    const float endZ = origin.z + unit.z * distance;
    // Written as a negated comparison so that a NaN depth also ends here. A distance of 0 returns
    // here as well, before its infinite fraction scale is used.
    if (!(std::fabs(origin.z - endZ) > kMinDepthTravel))
        return 0;
    SyncBeforeQuery();

    ContactFilter2D filter;
    filter.useTriggers = QueriesHitTriggers();
    filter.useLayerMask = true;
    filter.layerMask = layerMask;
    // Limits candidates to the depths the ray sweeps: from z -10 along +z for 100 units, that is
    // -10 to 90.
    filter.useDepth = true;
    filter.minDepth = std::min(origin.z, endZ);
    filter.maxDepth = std::max(origin.z, endZ);
    const Vector2f start(origin.x, origin.y);
    const Vector2f end = start + Vector2f(unit.x, unit.y) * distance;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    // Start hits are forced on because a ray straight along z flattens to a single point, where
    // the start hits are the only candidates.
    Raycast2DQuery(*scene, filter, ignoredCollider, start, end, found).Run(true);

    struct DepthHit
    {
        const RaycastHit2D* hit;
        Collider2D* collider;
        float z;
    };
    // Each entry points into found, which must not change until the last loop is done.
    dynamic_array<DepthHit> ordered(kMemTempAlloc);
    ordered.reserve(found.size());
    for (const RaycastHit2D& hit : found)
    {
        auto* collider = dynamic_object_cast<Collider2D>(FindLiveObject(hit.collider));
        // A collider that no longer resolves gets depth 0 just to take part in the sort; the last
        // loop skips it.
        const bool resolves = collider != nullptr && collider->GetGameObjectPtr() != nullptr;
        ordered.push_back(DepthHit{&hit, resolves ? collider : nullptr, resolves ? ColliderDepth(*collider) : 0.0f});
    }
    // A ray heading toward smaller z meets larger depths first, so the comparison flips. Equal
    // depths keep their order along the 2D segment.
    const bool forward = origin.z < endZ;
    std::stable_sort(ordered.begin(), ordered.end(),
        [forward](const DepthHit& a, const DepthHit& b) { return forward ? a.z < b.z : a.z > b.z; });

    // Guards the division by unit.z. A slope of 1e-7 over 100000 units travels 0.01 in depth and
    // passes the earlier check, but stops here.
    if (!(std::fabs(unit.z) > kMinDepthTravel))
        return 0;
    for (const DepthHit& entry : ordered)
    {
        if (entry.collider == nullptr)
            continue;
        // Length along the ray to the collider's depth: from z -10 with unit.z 0.5, a collider at
        // z 0 is reached at t 20.
        const float t = (entry.z - origin.z) / unit.z;
        // Drops a collider at the ray's own starting depth or behind it, and a NaN t.
        if (!(t > 0.0f))
            continue;
        const Vector2f point(origin.x + t * unit.x, origin.y + t * unit.y);
        // The flattened segment only shows that the ray passes over the shape somewhere. This
        // tests the one point where it is at the collider's depth.
        if (!entry.collider->OverlapPoint(point))
            continue;
        // The centroid and normal stay those of the 2D hit; point, distance and fraction are
        // replaced with the 3D ray's.
        RaycastHit2D hit = *entry.hit;
        hit.point = point;
        hit.distance = t;
        hit.fraction = t * fractionScale;
        hits.push_back(hit);
    }
    return static_cast<int32_t>(hits.size());
}

int32_t GetRayIntersection(PhysicsScene2D* scene, const Vector3f& origin, const Vector3f& direction, float distance,
    int32_t layerMask, RaycastHit2D* hits, int32_t limit)
{
    if (scene == nullptr || limit <= 0 || hits == nullptr || scene->IsEmpty())
        return 0;
    SyncBeforeQuery();
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    // The full list is built before the limit applies, so the hits kept are the first ones the ray
    // reaches.
    const int32_t count = std::min(limit, GetRayIntersectionAll(scene, origin, direction, distance, layerMask, nullptr, all));
    for (int32_t i = 0; i < count; ++i)
        hits[i] = all[i];
    return count;
}

int32_t OverlapPointAll(PhysicsScene2D* scene, const Vector2f& point, const ContactFilter2D& filter,
    const Collider2D* ignoredCollider, dynamic_array<Collider2D*>& colliders)
{
    colliders.clear();
    if (IsMissingOrEmpty(scene))
        return 0;
    SyncBeforeQuery();
    return OverlapPointQuery2D(*scene, filter, ignoredCollider, colliders, point).Run();
}
}
