// The scene queries over real colliders: 2D rays with their filter and start-in-collider rule, the
// 3D ray that meets colliders at their own depth, the point query, and the manager's camera ray.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Runtime/Physics2D/Physics2DSettingsTestAccess.h"

namespace
{
// Serves both as an endless cast distance and as an out-of-range value for the filter fields.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each test fills the default scene through these helpers and compares collider instance ids. Hits
// carry an id rather than a pointer, so the ids are what ties a hit back to a box.
class PhysicsQuery2DTest : public Physics2DComponentFixture
{
protected:
    // The box keeps its default size, one unit wide and centred on the position: at x 2 its left
    // face stands at 1.5. The z of the position is the depth that the depth filters and the 3D
    // rays work with.
    BoxCollider2D& Box(const char* name, const Vector3f& position)
    {
        return Add<BoxCollider2D>(Make(name, position));
    }

    // With startIn false the start-in-collider rule follows the settings; true turns it on for
    // this cast whatever they say.
    std::vector<RaycastHit2D> Cast(const Vector2f& origin, const Vector2f& direction, float distance,
        const ContactFilter2D& filter = ContactFilter2D(), int32_t limit = 16, bool startIn = false)
    {
        // The query writes through a raw pointer, so the buffer needs all limit entries before the
        // call.
        std::vector<RaycastHit2D> hits(limit);
        const int32_t count = PhysicsQuery2D::Raycast(&DefaultScene(), origin, direction, distance, filter, nullptr,
            startIn, hits.data(), limit);
        // Cuts off the entries the query left unused, so size() is the number of hits.
        hits.resize(count);
        return hits;
    }

    // Keeps the order of the hits, so comparing the ids checks the sorting as well as the
    // selection.
    std::vector<int32_t> Ids(const std::vector<RaycastHit2D>& hits)
    {
        std::vector<int32_t> ids;
        for (const RaycastHit2D& hit : hits)
            ids.push_back(hit.collider);
        return ids;
    }

    // The default mask of -1 has every bit set and so lets every layer through.
    std::vector<int32_t> IntersectAll(const Vector3f& origin, const Vector3f& direction, float distance = kInf,
        int32_t mask = -1)
    {
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        PhysicsQuery2D::GetRayIntersectionAll(&DefaultScene(), origin, direction, distance, mask, nullptr, hits);
        return Ids(std::vector<RaycastHit2D>(hits.begin(), hits.end()));
    }

    // The queries read these settings at the time of the call, so a change made here shows in the
    // next cast.
    Physics2DSettings& Settings() { return *GetPhysics2DSettingsPtr(); }
};

TEST_F(PhysicsQuery2DTest, RaysReportEveryColliderOnceNearestFirstAndInfiniteDistancesGiveDistancesAsFractions)
{
    // Far is made before Near, so an answer in creation order would fail the comparison below.
    BoxCollider2D& far = Box("Far", Vector3f(6, 0, 0));
    BoxCollider2D& near = Box("Near", Vector3f(2, 0, 0));
    // A U whose two arms the ray crosses: one collider, two convex pieces.
    PolygonCollider2D& u = Add<PolygonCollider2D>(Make("U", Vector3f(10, -1.5f, 0)));
    // The outline is local to the object at (10, -1.5). The ray at y 0 runs at local y 1.5, above
    // the notch's floor at 1, so it crosses the arms at world x 10 to 11 and 12 to 13.
    Polygon2D points(kMemTempAlloc);
    Polygon2D::Path path(kMemTempAlloc);
    for (const Vector2f& p : {Vector2f(0, 0), Vector2f(3, 0), Vector2f(3, 2), Vector2f(2, 2), Vector2f(2, 1), Vector2f(1, 1),
             Vector2f(1, 2), Vector2f(0, 2)})
        path.push_back(p);
    points.SetPath(0, path);
    u.SetPoints(points);
    // With a single fixture the U could not be reported twice, and the check for one hit per
    // collider would prove nothing.
    ASSERT_GE(u.GetFixtures().size(), 2u);

    // The direction has length 2, yet distances come out in world units: the face at 1.5 gives
    // distance 1.5, not 0.75, and the fraction is that distance over the 20 units of the cast.
    const std::vector<RaycastHit2D> hits = Cast(Vector2f(0, 0), Vector2f(2, 0), 20.0f);
    ASSERT_EQ(Ids(hits), (std::vector<int32_t>{near.GetInstanceID(), far.GetInstanceID(), u.GetInstanceID()}));
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-5f);
    // A ray has no extent, so the centre of the cast shape at the hit is the hit point itself.
    EXPECT_EQ(hits[0].point, hits[0].centroid);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[0].fraction, 1.5f / 20.0f, 1e-6f);
    // The U keeps the nearer of its two crossings.
    EXPECT_NEAR(hits[2].point.x, 10.0f, 1e-4f);

    // Limit 1: the nearest one.
    EXPECT_EQ(Ids(Cast(Vector2f(0, 0), Vector2f(1, 0), 20.0f, ContactFilter2D(), 1)), (std::vector<int32_t>{near.GetInstanceID()}));

    // A share of an infinite length would be 0 for every hit, so the fraction carries the distance
    // instead.
    const std::vector<RaycastHit2D> endless = Cast(Vector2f(0, 0), Vector2f(1, 0), kInf);
    ASSERT_EQ(endless.size(), 3u);
    for (const RaycastHit2D& hit : endless)
        EXPECT_NEAR(hit.fraction, hit.distance, 1e-2f) << hit.collider;
    // Far is centred at x 6, so its left face is 5.5 from the origin.
    EXPECT_NEAR(endless[1].distance, 5.5f, 1e-4f);
}

TEST_F(PhysicsQuery2DTest, ARayStartingInsideAColliderReportsItFirstOnlyWithTheStartRule)
{
    BoxCollider2D& inside = Box("Inside", Vector3f(0, 0, 0));
    BoxCollider2D& ahead = Box("Ahead", Vector3f(3, 0, 0));

    // The start point lies within Inside, which spans -0.5 to 0.5 on both axes.
    const std::vector<RaycastHit2D> hits = Cast(Vector2f(0.2f, 0.1f), Vector2f(1, 0), 10.0f);
    ASSERT_EQ(Ids(hits), (std::vector<int32_t>{inside.GetInstanceID(), ahead.GetInstanceID()}));
    // A start hit lies at the origin of the ray, so fraction, distance and point are compared
    // exactly.
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vector2f(0.2f, 0.1f));
    // The normal is the reversed ray direction, not that of a face: the face nearest to the start
    // is the right one, whose normal would be +1.
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-6f);
    EXPECT_NEAR(hits[0].normal.y, 0.0f, 1e-6f);

    // With the setting off the cast sees only the crossings; the argument forces the rule back on.
    Physics2DSettingsTestAccess::SetQueriesStartInColliders(Settings(), false);
    // The ray still leaves Inside through its right face at x 0.5, but a way out does not count as
    // a hit.
    EXPECT_EQ(Ids(Cast(Vector2f(0.2f, 0.1f), Vector2f(1, 0), 10.0f)), (std::vector<int32_t>{ahead.GetInstanceID()}));
    EXPECT_EQ(Ids(Cast(Vector2f(0.2f, 0.1f), Vector2f(1, 0), 10.0f, ContactFilter2D(), 16, true)),
        (std::vector<int32_t>{inside.GetInstanceID(), ahead.GetInstanceID()}));

    // A ray without length keeps only the colliders it starts in, with no normal.
    Physics2DSettingsTestAccess::SetQueriesStartInColliders(Settings(), true);
    // The distance of 10 has no effect without a direction, so Ahead is not reached. The normal is
    // zero because there is no direction to reverse.
    const std::vector<RaycastHit2D> still = Cast(Vector2f(0.2f, 0.1f), Vector2f(0, 0), 10.0f);
    ASSERT_EQ(Ids(still), (std::vector<int32_t>{inside.GetInstanceID()}));
    EXPECT_EQ(still[0].normal, Vector2f(0, 0));
}

TEST_F(PhysicsQuery2DTest, TriggersNeedBothTheFiltersFlagAndTheSetting)
{
    BoxCollider2D& trigger = Box("Trigger", Vector3f(2, 0, 0));
    trigger.SetIsTrigger(true);
    struct Case
    {
        bool useTriggers, hitTriggers, reported;
    };
    // All four combinations of the two flags; the trigger is reported just where both are true.
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}, Case{false, false, false}})
    {
        SCOPED_TRACE(testing::Message() << c.useTriggers << c.hitTriggers);
        Physics2DSettingsTestAccess::SetQueriesHitTriggers(Settings(), c.hitTriggers);
        ContactFilter2D filter;
        filter.useTriggers = c.useTriggers;
        EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, filter).size(), c.reported ? 1u : 0u);
    }
    // The 3D ray takes the setting alone.
    Physics2DSettingsTestAccess::SetQueriesHitTriggers(Settings(), true);
    // This query takes a layer mask in place of a contact filter, so a caller has no flag of its
    // own for triggers.
    EXPECT_EQ(IntersectAll(Vector3f(2, 0, -10), Vector3f(0, 0, 1)).size(), 1u);
    Physics2DSettingsTestAccess::SetQueriesHitTriggers(Settings(), false);
    EXPECT_TRUE(IntersectAll(Vector3f(2, 0, -10), Vector3f(0, 0, 1)).empty());
}

TEST_F(PhysicsQuery2DTest, LayerDepthAndNormalAngleFiltersSelectColliders)
{
    BoxCollider2D& shallow = Box("Shallow", Vector3f(2, 0, -1));
    BoxCollider2D& deep = Box("Deep", Vector3f(4, 0, 5));
    deep.GetGameObject().SetLayer(3);

    ContactFilter2D layers;
    layers.useLayerMask = true;
    // The mask holds one bit per layer, so layer 3 is 1 << 3, or 8. Shallow is nearer but fails
    // the mask.
    layers.layerMask = 1 << 3;
    EXPECT_EQ(Ids(Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, layers)), (std::vector<int32_t>{deep.GetInstanceID()}));

    // A minimum depth of minus infinity accepts every depth not above the maximum.
    ContactFilter2D depth;
    depth.useDepth = true;
    depth.minDepth = -kInf;
    depth.maxDepth = 0.0f;
    EXPECT_EQ(Ids(Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, depth)), (std::vector<int32_t>{shallow.GetInstanceID()}));
    // Turns the same range round: depth 5 lies outside minus infinity to 0 and passes, depth -1
    // lies inside and is dropped.
    depth.useOutsideDepth = true;
    EXPECT_EQ(Ids(Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, depth)), (std::vector<int32_t>{deep.GetInstanceID()}));

    // Both boxes face the ray with normals at 180 degrees; from below, the top face (90) is met.
    ContactFilter2D angle;
    angle.useNormalAngle = true;
    angle.minNormalAngle = 170.0f;
    angle.maxNormalAngle = 190.0f;
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, angle).size(), 2u);
    // 180 lies within 170 to 190, so the reversed test rejects both boxes.
    angle.useOutsideNormalAngle = true;
    EXPECT_TRUE(Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, angle).empty());
    // 350 .. 10 is swapped to 10 .. 350, which holds 180.
    angle.useOutsideNormalAngle = false;
    angle.minNormalAngle = 350.0f;
    angle.maxNormalAngle = 10.0f;
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, angle).size(), 2u);
}

TEST(ContactFilter2DNormalize, RepairsInfinitiesAnglesAndReversedRanges)
{
    // The four input fields come first, then the values they must have after Normalize, in the
    // same order.
    struct Case
    {
        float minDepth, maxDepth, minAngle, maxAngle;
        float wantMinDepth, wantMaxDepth, wantMinAngle, wantMaxAngle;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values that are not finite are replaced before the clamping: a minimum angle of infinity
    // becomes 0, not the upper bound of 359.9999, while a finite 500 is clamped to that bound. For
    // depths the sign of an infinity does not matter, since a minimum becomes the lowest float and
    // a maximum the highest. Reversed pairs are then swapped, as 5 and -5 are.
    const Case cases[] = {
        {-kInf, kInf, 0.0f, 90.0f, -3.4028235e38f, 3.4028235e38f, 0.0f, 90.0f},
        {kInf, -kInf, 0.0f, 90.0f, -3.4028235e38f, 3.4028235e38f, 0.0f, 90.0f},
        {nan, nan, 0.0f, 90.0f, -3.4028235e38f, 3.4028235e38f, 0.0f, 90.0f},
        {5.0f, -5.0f, 350.0f, 10.0f, -5.0f, 5.0f, 10.0f, 350.0f},
        {0.0f, 1.0f, -20.0f, -5.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, nan, nan, 0.0f, 1.0f, 0.0f, 359.9999f},
        {0.0f, 1.0f, kInf, 400.0f, 0.0f, 1.0f, 0.0f, 359.9999f},
        {0.0f, 1.0f, 500.0f, kInf, 0.0f, 1.0f, 359.9999f, 359.9999f},
    };
    for (const Case& c : cases)
    {
        ContactFilter2D filter;
        filter.minDepth = c.minDepth;
        filter.maxDepth = c.maxDepth;
        filter.minNormalAngle = c.minAngle;
        filter.maxNormalAngle = c.maxAngle;
        filter.Normalize();
        // Exact comparison works because the results are kept, swapped or replaced by constants.
        // It also catches a NaN left behind, which equals nothing.
        EXPECT_EQ(filter.minDepth, c.wantMinDepth);
        EXPECT_EQ(filter.maxDepth, c.wantMaxDepth);
        EXPECT_EQ(filter.minNormalAngle, c.wantMinAngle);
        EXPECT_EQ(filter.maxNormalAngle, c.wantMaxAngle);
    }
}

TEST_F(PhysicsQuery2DTest, ThreeDimensionalRaysMeetCollidersInTheOrderTheyReachTheirDepths)
{
    // The creation order of middle, front, back matches neither direction of travel, so both
    // expected orders must come from sorting.
    BoxCollider2D& middle = Box("Middle", Vector3f(0, 0, 2));
    BoxCollider2D& front = Box("Front", Vector3f(0, 0, 1));
    BoxCollider2D& back = Box("Back", Vector3f(0, 0, 3));
    // Beside the camera's line: the 2D start point is not inside it.
    Box("Aside", Vector3f(5, 0, 2));
    const int32_t f = front.GetInstanceID(), m = middle.GetInstanceID(), b = back.GetInstanceID();

    EXPECT_EQ(IntersectAll(Vector3f(0.1f, 0.2f, -10), Vector3f(0, 0, 1)), (std::vector<int32_t>{f, m, b}));
    // From z 10 downwards the depths are reached as 3, 2, 1, so the order follows the ray and not
    // the depth value.
    EXPECT_EQ(IntersectAll(Vector3f(0.1f, 0.2f, 10), Vector3f(0, 0, -1)), (std::vector<int32_t>{b, m, f}));
    // A ray that does not travel in depth meets nothing; one that ends before a depth misses it.
    EXPECT_TRUE(IntersectAll(Vector3f(-3, 0, 2), Vector3f(1, 0, 0)).empty());
    // Starting at z 0 the ray ends at 2.5, past the depths 1 and 2 but short of 3.
    EXPECT_EQ(IntersectAll(Vector3f(0.1f, 0.2f, 0), Vector3f(0, 0, 1), 2.5f), (std::vector<int32_t>{f, m}));
    // A layer mask without the colliders' layer.
    EXPECT_TRUE(IntersectAll(Vector3f(0.1f, 0.2f, -10), Vector3f(0, 0, 1), kInf, 1 << 4).empty());

    // A slanted ray reaches each depth at its own point, inside only the front box.
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The ray moves 0.4 in x for each unit of depth: at z 1 it is at x 0.4, inside the half width
    // of 0.5, while at z 2 and 3 it is at 0.8 and 1.2, outside the boxes.
    PhysicsQuery2D::GetRayIntersectionAll(&DefaultScene(), Vector3f(0, 0, 0), Vector3f(0.4f, 0, 1), 10.0f, -1, nullptr, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, f);
    EXPECT_NEAR(hits[0].point.x, 0.4f, 1e-5f);
    // The length of (0.4, 0, 1) is sqrt(0.16 + 1), about 1.077. The distance is measured along the
    // slanted ray, so it is more than the depth of 1.
    const float t = std::sqrt(1.16f);
    EXPECT_NEAR(hits[0].distance, t, 1e-5f);
    EXPECT_NEAR(hits[0].fraction, t / 10.0f, 1e-6f);

    // The limit of GetRayIntersection, and the manager's camera ray with the hit's GameObject.
    RaycastHit2D first[2] = {};
    // Three boxes lie on the ray; the count stops at the limit, and the two nearest are kept.
    EXPECT_EQ(PhysicsQuery2D::GetRayIntersection(&DefaultScene(), Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, -1, first, 2), 2);
    EXPECT_EQ(first[1].collider, m);
    RaycastHit2D hit{};
    IPhysics2D& physics = Manager();
    ASSERT_TRUE(physics.GetRayIntersection(Manager().GetDefaultPhysicsSceneHandle(), Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), -1, hit, kInf));
    EXPECT_EQ(hit.collider, f);
    // Front has no rigidbody, so the hit resolves to the collider's own GameObject.
    EXPECT_EQ(physics.GetHitGameObject(hit), &front.GetGameObject());
    EXPECT_FALSE(physics.GetRayIntersection(Manager().GetDefaultPhysicsSceneHandle(), Ray(Vector3f(9, 9, -10), Vector3f(0, 0, 1)), -1, hit, kInf));
    // The same ray hit Front through the default handle, so an unknown handle must not fall back
    // to the default scene.
    EXPECT_FALSE(physics.GetRayIntersection(12345, Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), -1, hit, kInf));
}

TEST_F(PhysicsQuery2DTest, PointQueriesSortByDepthAndTheHitGameObjectIsTheBodys)
{
    GameObject& holder = Make("Holder", Vector3f(0, 0, 4));
    Rigidbody2D& body = Add<Rigidbody2D>(holder);
    body.SetBodyType(Rigidbody2D::kKinematic);
    GameObject& child = Make("Child", Vector3f(0, 0, 4), &holder);
    // The collider sits on the child and the body on its parent, which is what separates the two
    // possible answers of GetHitGameObject below.
    CircleCollider2D& onBody = Add<CircleCollider2D>(child);
    BoxCollider2D& ground = Box("Ground", Vector3f(0, 0, -2));
    Box("Elsewhere", Vector3f(5, 5, -3));

    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // Ground at depth -2 comes before the circle at depth 4, though the circle was made first.
    // Elsewhere does not contain the point.
    EXPECT_EQ(PhysicsQuery2D::OverlapPointAll(&DefaultScene(), Vector2f(0.1f, 0.1f), ContactFilter2D(), nullptr, colliders), 2);
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_EQ(colliders[0], &ground);
    EXPECT_EQ(colliders[1], &onBody);
    // The fourth argument names a collider to leave out, which leaves the circle alone.
    EXPECT_EQ(PhysicsQuery2D::OverlapPointAll(&DefaultScene(), Vector2f(0.1f, 0.1f), ContactFilter2D(), &ground, colliders), 1);

    RaycastHit2D hit{};
    // The lookup needs nothing but the collider's id, so the other fields can stay zero.
    hit.collider = onBody.GetInstanceID();
    EXPECT_EQ(Manager().GetHitGameObject(hit), &holder);
    // Id 0 stands for no collider and resolves to null.
    hit.collider = 0;
    EXPECT_EQ(Manager().GetHitGameObject(hit), nullptr);
}

TEST_F(PhysicsQuery2DTest, MissingOrEmptyScenesAndZeroLimitsAnswerNothing)
{
    RaycastHit2D hits[2] = {};
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // The default scene holds only the ground body: empty.
    ASSERT_TRUE(DefaultScene().IsEmpty());
    EXPECT_EQ(PhysicsQuery2D::Raycast(&DefaultScene(), Vector2f(0, 0), Vector2f(1, 0), 5.0f, ContactFilter2D(), nullptr, true, hits, 2), 0);
    // From here on there is something to hit, so the zero counts below come from the null scene or
    // the zero limit and not from an empty world.
    Box("Box", Vector3f(2, 0, 0));
    EXPECT_EQ(PhysicsQuery2D::Raycast(nullptr, Vector2f(0, 0), Vector2f(1, 0), 5.0f, ContactFilter2D(), nullptr, true, hits, 2), 0);
    EXPECT_EQ(PhysicsQuery2D::Raycast(&DefaultScene(), Vector2f(0, 0), Vector2f(1, 0), 5.0f, ContactFilter2D(), nullptr, true, hits, 0), 0);
    // The buffer was zeroed at the start, so a collider id still at 0 shows that none of the casts
    // wrote to the first entry.
    EXPECT_EQ(hits[0].collider, 0);
    EXPECT_EQ(PhysicsQuery2D::GetRayIntersectionAll(nullptr, Vector3f(2, 0, -1), Vector3f(0, 0, 1), kInf, -1, nullptr, all), 0);
    EXPECT_EQ(PhysicsQuery2D::GetRayIntersection(&DefaultScene(), Vector3f(2, 0, -1), Vector3f(0, 0, 1), kInf, -1, hits, 0), 0);
    EXPECT_EQ(PhysicsQuery2D::OverlapPointAll(nullptr, Vector2f(2, 0), ContactFilter2D(), nullptr, colliders), 0);
    // A scene destroyed under a handle answers nothing.
    const int32_t handle = Manager().CreatePhysicsScene();
    Manager().DestroyPhysicsScene(handle);
    RaycastHit2D hit{};
    // The ray would meet Box in the default scene, so false also shows that the stale handle does
    // not lead there.
    EXPECT_FALSE(Manager().GetRayIntersection(handle, Ray(Vector3f(2, 0, -1), Vector3f(0, 0, 1)), -1, hit, kInf));
}

TEST_F(PhysicsQuery2DTest, WithAutomaticSyncQueriesSeeTransformEditsMadeSinceTheLastStep)
{
    BoxCollider2D& box = Box("Box", Vector3f(2, 0, 0));
    // Moves the transform alone; no simulation step follows in this test to carry the change to
    // the physics body.
    box.GetGameObject().GetTransformPtr<Transform>()->SetPosition(Vector3f(7, 0, 0));
    std::vector<RaycastHit2D> hits = Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f);
    ASSERT_EQ(hits.size(), 1u);
    // Without the sync the fixture is still centred at x 2, so the ray meets its old left face at
    // 1.5.
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-4f);
    // Switching the setting on is enough: the next cast applies the pending move first and meets
    // the face at 7 - 0.5 = 6.5.
    Settings().SetAutoSyncTransforms(true);
    hits = Cast(Vector2f(0, 0), Vector2f(1, 0), 10.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, 6.5f, 1e-4f);
}
}
