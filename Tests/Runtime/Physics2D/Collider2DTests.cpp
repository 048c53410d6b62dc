// Colliders on real GameObjects: which body holds their fixtures and in which coordinates, how
// each kind builds its shapes, and the queries over them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PolygonDecomposition2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Support/LogCapture.h"

// Writes the stored fields directly, past SetOffset and SetDensity, so that a collider can hold
// values the setters might turn away. CheckConsistency is then run on them.
struct Collider2DStoredFieldAccess
{
    static void Set(Collider2D& collider, const Vector2f& offset, float density)
    {
        collider.m_Offset = offset;
        collider.m_Density = density;
    }
};

namespace
{
using Collider2DTest = Physics2DComponentFixture;

Polygon2D::Path PathOf(std::initializer_list<Vector2f> points)
{
    Polygon2D::Path path(kMemTempAlloc);
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}

// Sums half the cross product of each pair of neighbouring corners, with the modulo closing the
// loop back to corner 0. Counter-clockwise corners give a positive result. A unit square centred
// on the origin gives 4 x 0.5 x 0.5 = 1. The shape's radius isn't part of the area.
float PolygonArea(const b2PolygonShape& shape)
{
    float area = 0.0f;
    for (int32_t i = 0; i < shape.m_count; ++i)
        area += 0.5f * b2Cross(shape.m_vertices[i], shape.m_vertices[(i + 1) % shape.m_count]);
    return area;
}

TEST_F(Collider2DTest, WithoutABodyUpTheHierarchyFixturesGoOnTheGroundInWorldCoordinatesAndMoveToANewBody)
{
    GameObject& parent = Make("Parent", Vector3f(2.0f, 3.0f, 0.0f));
    GameObject& child = Make("Child", Vector3f(0.0f, 0.0f, 0.0f), &parent);
    child.GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    CircleCollider2D& circle = Add<CircleCollider2D>(child);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetFixtureBody(), &Ground());
    EXPECT_EQ(circle.GetAttachedRigidbody(false), nullptr);
    const auto* shape = static_cast<const b2CircleShape*>(circle.GetFixtures()[0]->GetShape());
    // The parent at (2, 3) plus the child's local (1, 0) gives (3, 3). The ground body holds the
    // circle, so its centre carries the full world position.
    EXPECT_NEAR(shape->m_p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(shape->m_p.y, 3.0f, 1e-5f);

    // Only the parent is changed here. The child's collider has to find the new body up the
    // hierarchy and move its fixture there by itself.
    Rigidbody2D& body = Add<Rigidbody2D>(parent);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetFixtureBody(), body.GetBody());
    EXPECT_EQ(circle.GetAttachedRigidbody(false), &body);
    EXPECT_EQ(Ground().GetFixtureCount(), 0);
    // The shape is fetched again because a Box2D fixture belongs to one body, so the earlier
    // pointer went with the ground's fixture. The centre is now relative to the parent's body,
    // leaving only the child's local (1, 0).
    shape = static_cast<const b2CircleShape*>(circle.GetFixtures()[0]->GetShape());
    EXPECT_NEAR(shape->m_p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(shape->m_p.y, 0.0f, 1e-5f);

    // Without the body the fixtures go back to the ground.
    DestroyObjectImmediately(&body);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetFixtureBody(), &Ground());

    // Disabling takes the fixture off the ground body, and enabling makes one again.
    circle.SetEnabled(false);
    EXPECT_TRUE(circle.GetFixtures().empty());
    EXPECT_EQ(Ground().GetFixtureCount(), 0);
    circle.SetEnabled(true);
    EXPECT_EQ(circle.GetFixtures().size(), 1u);
}

TEST_F(Collider2DTest, TheCircleRadiusFollowsTheLargerScaleAndNeverReachesZero)
{
    struct Case
    {
        Vector3f scale;
        float radius;
    };
    // The unscaled case shows the default radius of 0.5. With scale (2, -3) the larger magnitude
    // counts and the sign is ignored: 0.5 x 3 = 1.5. A zero scale ends at the floor of 0.0001 and
    // still makes a fixture.
    for (const Case& c : {Case{{2.0f, -3.0f, 1.0f}, 1.5f}, Case{{0.0f, 0.0f, 1.0f}, 0.0001f}, Case{{1.0f, 1.0f, 1.0f}, 0.5f}})
    {
        GameObject& go = Make("Circle");
        go.GetTransformPtr<Transform>()->SetLocalScale(c.scale);
        CircleCollider2D& circle = Add<CircleCollider2D>(go);
        ASSERT_EQ(circle.GetFixtures().size(), 1u);
        EXPECT_FLOAT_EQ(circle.GetFixtures()[0]->GetShape()->m_radius, c.radius);
    }
}

TEST_F(Collider2DTest, TheBoxIsAFourCornerPolygonWithTheEdgeRadiusPlusTheSkin)
{
    GameObject& go = Make("Box", Vector3f(1.0f, 1.0f, 0.0f));
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    box.SetEdgeRadius(0.25f);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    const auto* shape = static_cast<const b2PolygonShape*>(box.GetFixtures()[0]->GetShape());
    EXPECT_EQ(shape->m_count, 4);
    // Edge radius and skin go into the shape's radius, while the corners keep the bare size. That
    // is why the area below is still 1 x 1.
    EXPECT_FLOAT_EQ(shape->m_radius, 0.25f + 0.01f);
    EXPECT_NEAR(PolygonArea(*shape), 1.0f, 1e-5f);

    Vector3f center, extents;
    box.GetBounds(center, extents);
    EXPECT_NEAR(center.x, 1.0f, 1e-5f);
    // The bounds do include the radius: 0.5 + 0.26 = 0.76 on each side of x = 1, so the box
    // reaches from 0.24 to 1.76. The point at 1.4 is inside and the one at 2.5 is outside.
    EXPECT_NEAR(extents.x, 0.5f + 0.26f, 1e-5f);
    EXPECT_TRUE(box.OverlapPoint(Vector2f(1.4f, 1.4f)));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(2.5f, 1.0f)));

    // The same size again changes nothing.
    box.SetSize(Vector2f(2.0f, 3.0f));
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    // The fixture pointer stands for the build. It is taken after the first resize, and finding
    // the same pointer after the second shows that nothing was rebuilt.
    const orvan::physics2d::Fixture* fixture = box.GetFixtures()[0];
    box.SetSize(Vector2f(2.0f, 3.0f));
    EXPECT_EQ(box.GetFixtures()[0], fixture);

    // The setter only raises tiny components; a box thinner than the weld distance fails the
    // polygon test and makes no fixture.
    box.SetSize(Vector2f(0.0f, 5.0f));
    // The zero width is raised to 0.0001 and stored, so the size reads back valid although no
    // fixture comes of it.
    EXPECT_EQ(box.GetSize(), Vector2f(0.0001f, 5.0f));
    EXPECT_TRUE(box.GetFixtures().empty());
}

TEST_F(Collider2DTest, OffsetChangesBelowTheThresholdDoNotRebuildAndLoadedNaNOffsetsAreZeroed)
{
    BoxCollider2D& box = Add<BoxCollider2D>(Make("Box"));
    const orvan::physics2d::Fixture* fixture = box.GetFixtures()[0];
    // The threshold applies to the squared distance and lies between the two values used here.
    // This step squares to 5e-11, too small, so the fixture stays and the offset isn't even
    // stored. The next squares to 2e-10 and is taken.
    box.SetOffset(Vector2f(std::sqrt(5e-11f), 0.0f));
    EXPECT_EQ(box.GetFixtures()[0], fixture);
    EXPECT_EQ(box.GetOffset().x, 0.0f);
    box.SetOffset(Vector2f(std::sqrt(2e-10f), 0.0f));
    EXPECT_NE(box.GetOffset().x, 0.0f);

    // Capture starts only now, so the single warning counted belongs to the NaN call and not to
    // the small offsets above.
    orvan::test::LogCapture log;
    box.SetOffset(Vector2f(NAN, 1.0f));
    EXPECT_NE(box.GetOffset().x, 0.0f);
    EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);
}

TEST_F(Collider2DTest, ThePolygonDecomposesAConcaveOutlineIntoValidConvexPieces)
{
    GameObject& go = Make("L");
    // Added at run time it starts as the unit pentagon: one convex piece.
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
    ASSERT_EQ(polygon.GetFixtures().size(), 1u);
    // Five triangles from the centre, each with two sides of length 1 and 72 degrees between them,
    // give 5 x 0.5 x sin(72°), about 2.378.
    EXPECT_NEAR(PolygonArea(*static_cast<const b2PolygonShape*>(polygon.GetFixtures()[0]->GetShape())), 2.5f * std::sin(1.2566371f), 1e-4f);
    Polygon2D points(kMemTempAlloc);
    points.SetPath(0, PathOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
    polygon.SetPoints(points);
    // An L has an inward corner, so one convex shape can't cover it. The exact number of pieces is
    // left open, and the checks below bind their total area and the limits on each piece.
    ASSERT_GE(polygon.GetFixtures().size(), 2u);
    float area = 0.0f;
    for (const orvan::physics2d::Fixture* fixture : polygon.GetFixtures())
    {
        const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
        // Box2D's default limit is eight corners for a polygon shape, so larger convex pieces
        // would have to be split further.
        EXPECT_LE(shape->m_count, 8);
        EXPECT_FLOAT_EQ(shape->m_radius, 0.01f);
        area += PolygonArea(*shape);
    }
    // The L is a 2 x 1 foot with a 1 x 1 arm on top, so 3 in all. A gap or an overlap between
    // pieces would change the sum. Of the two points below, the first lies in the arm and the
    // second in the notch.
    EXPECT_NEAR(area, 3.0f, 1e-4f);
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(0.5f, 1.5f)));
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(1.5f, 1.5f)));
}

TEST_F(Collider2DTest, PathsWithFarPointsOrTooFewPointsAreDroppedAndClosePointsWelded)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    // The flag is the expected return value and the area is the sum over the pieces made, which is
    // zero when none are.
    struct Case
    {
        const char* name;
        std::vector<std::vector<Vector2f>> paths;
        bool made;
        float area;
    };
    // Unwelded, the point at 1.001 would add a sliver of 0.5 x 0.001 x 1 = 0.0005, which is more
    // than the tolerance of 0.0001. The figure eight crosses itself at (1, 1) and leaves two
    // triangles of area 1 with opposite windings. Added with their signs they would cancel, but
    // the odd rule fills both.
    const Case cases[] = {
        {"far path dropped, the other kept", {{{0, 0}, {1e6f, 1e6f}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, true, 1.0f},
        {"only far points", {{{0, 0}, {1e6f, 1e6f}, {0, 1}}}, false, 0.0f},
        {"close points welded", {{{0, 0}, {1, 0}, {1.001f, 0}, {1, 1}, {0, 1}}}, true, 1.0f},
        {"not finite", {{{0, 0}, {NAN, 0}, {1, 1}}}, false, 0.0f},
        {"collinear", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, false, 0.0f},
        // The odd rule keeps the two lobes of a figure eight.
        {"figure eight", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, true, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Polygon2D polygon(kMemTempAlloc);
        for (size_t i = 0; i < c.paths.size(); ++i)
        {
            Polygon2D::Path path(kMemTempAlloc);
            for (const Vector2f& p : c.paths[i])
                path.push_back(p);
            // The count grows before the path is written, so that index i exists by then.
            polygon.SetPathCount(static_cast<uint32_t>(i + 1));
            polygon.SetPath(static_cast<int32_t>(i), path);
        }
        ColliderShapeList2D shapes(kMemTempAlloc);
        // The matrix is the identity and the offset zero, so the areas of the pieces can be
        // compared directly with the input coordinates.
        EXPECT_EQ(orvan::physics2d::DecomposePolygonPaths(polygon, identity, Vector2f(0, 0), 0.01f, shapes), c.made);
        float area = 0.0f;
        for (const ColliderShape2D& shape : shapes)
            area += PolygonArea(shape.polygon);
        EXPECT_NEAR(area, c.area, 1e-4f);
    }
}

TEST_F(Collider2DTest, AFirstPathOfTwoPointsMakesNoFixturesAndResetGivesThePentagon)
{
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(Make("Polygon"));
    Polygon2D points(kMemTempAlloc);
    points.SetPathCount(2);
    // Two points enclose nothing. The second path is a valid triangle, yet it makes no fixture
    // either: a first path that is too short stops the whole collider.
    points.SetPath(0, PathOf({{0, 0}, {1, 0}}));
    points.SetPath(1, PathOf({{0, 0}, {1, 0}, {1, 1}}));
    polygon.SetPoints(points);
    EXPECT_TRUE(polygon.GetFixtures().empty());

    // The GameObject has no renderer to fit to, so the outline becomes the unit pentagon and the
    // second path is gone.
    polygon.ResetWithContext();
    ASSERT_EQ(polygon.GetPoints().GetPathCount(), 1u);
    const Polygon2D::Path& pentagon = polygon.GetPoints().GetPath(0);
    ASSERT_EQ(pentagon.size(), 5u);
    EXPECT_NEAR(pentagon[0].x, 0.0f, 1e-6f);
    // The first corner is straight up. The next is 72 degrees further counter-clockwise, at x =
    // -sin(72°), about -0.95.
    EXPECT_NEAR(pentagon[0].y, 1.0f, 1e-6f);
    // Counter-clockwise: the second corner is to the left of the top.
    EXPECT_LT(pentagon[1].x, 0.0f);
    for (const Vector2f& p : pentagon)
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.0f, 1e-5f);
}

TEST_F(Collider2DTest, AttachedCollidersAreListedOnceInInstanceIDOrder)
{
    GameObject& go = Make("Body");
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    Polygon2D points(kMemTempAlloc);
    // The L gives this collider several fixtures on the body. The count of two below shows that
    // the list holds colliders, not fixtures.
    points.SetPath(0, PathOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
    polygon.SetPoints(points);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    EXPECT_EQ(body.GetAttachedColliders(colliders), 2);
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_LT(colliders[0]->GetInstanceID(), colliders[1]->GetInstanceID());
    // Which collider was added first doesn't have to decide the IDs, so both arrangements are
    // accepted as long as the IDs rise.
    EXPECT_TRUE((colliders[0] == &polygon && colliders[1] == &box) || (colliders[0] == &box && colliders[1] == &polygon));
}

TEST_F(Collider2DTest, LoadedValuesOutOfRangeAreCorrected)
{
    BoxCollider2D& box = *CreateObject<BoxCollider2D>(kMemResource);
    box.Reset();
    // One bad component costs the whole offset: the valid 2 is lost along with the NaN. The
    // density of 2000000 is brought down to the upper limit of 1000000.
    Collider2DStoredFieldAccess::Set(box, Vector2f(NAN, 2.0f), 2e6f);
    box.CheckConsistency();
    EXPECT_EQ(box.GetOffset(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(box.GetDensity(), 1000000.0f);

    CircleCollider2D& circle = *CreateObject<CircleCollider2D>(kMemResource);
    circle.Reset();
    Collider2DStoredFieldAccess::Set(circle, Vector2f(1.0f, INFINITY), NAN);
    // Capture starts after the box was corrected, so the one warning comes from the circle. Its
    // NaN density can't be brought to a nearer limit and becomes 1.
    orvan::test::LogCapture log;
    circle.CheckConsistency();
    EXPECT_EQ(circle.GetOffset(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(circle.GetDensity(), 1.0f);
    EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);
    DeleteObject(&circle);

    PolygonCollider2D& polygon = *CreateObject<PolygonCollider2D>(kMemResource);
    polygon.Reset();
    // Points are corrected one at a time. A point with a single bad component becomes (0, 0) as a
    // whole, while the valid first point stays as it was.
    polygon.GetPointsForWrite().SetPath(0, PathOf({{1, 1}, {NAN, 2}, {3, INFINITY}}));
    polygon.CheckConsistency();
    EXPECT_EQ(polygon.GetPoints().GetPath(0)[0], Vector2f(1, 1));
    EXPECT_EQ(polygon.GetPoints().GetPath(0)[1], Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPoints().GetPath(0)[2], Vector2f(0, 0));
    // These colliders were created without a GameObject, so nothing else deletes them and the test
    // does it by hand.
    DeleteObject(&polygon);
    DeleteObject(&box);
}

TEST_F(Collider2DTest, ABoxDroppedOnAGroundBoxWithoutABodyComesToRestOnIt)
{
    GameObject& ground = Make("Ground", Vector3f(0.0f, -1.0f, 0.0f));
    // This object gets no Rigidbody2D, so its fixture sits on the scene's ground body and doesn't
    // fall with the box.
    Add<BoxCollider2D>(ground).SetSize(Vector2f(20.0f, 1.0f));
    GameObject& go = Make("Box", Vector3f(0.0f, 2.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    Add<BoxCollider2D>(go);
    // The box starts with its centre at 2 and has about two units to fall. The steps have to cover
    // both the fall and the settling, as the speed is checked too.
    Step(150);
    // Ground top at -0.5, half a box above it, two skins between them.
    EXPECT_NEAR(body.GetBody()->GetPosition().y, 0.0f + 0.02f, 0.02f);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 0.01f);
}
}

#include "Tests/Support/AllocationCounter.h"

namespace
{
// A star outline of n points: concave, so the decomposition has work to do.
Polygon2D StarOutline(int n)
{
    Polygon2D polygon(kMemTempAlloc);
    Polygon2D::Path path(kMemTempAlloc);
    for (int i = 0; i < n; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        // Even points lie at radius 10 and odd ones at 9. With 100 points the chord between two
        // outer points passes at about 10 x cos(3.6°) = 9.98, so the point at 9 between them dents
        // the outline. More points bring the chord even further out.
        const float radius = (i % 2 == 0) ? 10.0f : 9.0f;
        path.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    polygon.SetPath(0, path);
    return polygon;
}

TEST(PolygonDecomposition, ShortPathsArePlacedOnTheStackAndLongOnesInTemporaryMemory)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    struct Case
    {
        int points;
        bool temporary;
    };
    // The limit for placing points on the stack lies somewhere between these two sizes.
    for (const Case& c : {Case{100, false}, Case{400, true}})
    {
        SCOPED_TRACE(c.points);
        const Polygon2D outline = StarOutline(c.points);
        ColliderShapeList2D shapes(kMemPhysics2D);
        // Room is made before the counter starts. A simple outline of n corners splits into at
        // most n - 2 triangles, so the list needn't grow, and its own memory stays out of the
        // counts below.
        ASSERT_TRUE(shapes.reserve(static_cast<size_t>(c.points)));
        orvan::test::AllocationCounter counter;
        EXPECT_TRUE(orvan::physics2d::DecomposePolygonPaths(outline, identity, Vector2f(0, 0), 0.01f, shapes));
        // The tessellator works in its own memory; the placed points cost nothing else.
        EXPECT_EQ(counter.Allocations(kMemTempAlloc) > 0, c.temporary);
        // The total must equal the sum of the two named labels, so an allocation under another
        // label fails here even when the temporary memory is as expected.
        EXPECT_EQ(counter.Allocations(), counter.Allocations(kMemGeometry) + counter.Allocations(kMemTempAlloc));
        EXPECT_GE(shapes.size(), 2u);
    }
}
}

#include "Tests/Support/Objects/FakeRenderer.h"

namespace
{
TEST_F(Collider2DTest, ResetWithContextFitsEachKindToTheRenderersLocalBounds)
{
    GameObject& go = Make("Drawn");
    auto* renderer = static_cast<FakeRenderer*>(
        CreateObjectOfType(FakeRenderer::GetClassTypeStatic(), FakeRenderer::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Centre (1, 2) and half sizes (3, 1). The circle takes the larger half size as its radius, 3,
    // and the box takes twice both, (6, 2). Both use the centre as their offset.
    renderer->localBounds = AABB(Vector3f(1.0f, 2.0f, 0.0f), Vector3f(3.0f, 1.0f, 0.0f));
    go.AppendComponent(*renderer);

    CircleCollider2D& circle = Add<CircleCollider2D>(go);
    circle.ResetWithContext();
    EXPECT_EQ(circle.GetRadius(), 3.0f);
    EXPECT_EQ(circle.GetOffset(), Vector2f(1.0f, 2.0f));
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    box.ResetWithContext();
    EXPECT_EQ(box.GetSize(), Vector2f(6.0f, 2.0f));
    EXPECT_EQ(box.GetOffset(), Vector2f(1.0f, 2.0f));
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
    polygon.ResetWithContext();
    ASSERT_EQ(polygon.GetPoints().GetPathCount(), 1u);
    EXPECT_NEAR(polygon.GetPoints().GetPath(0)[0].x, 1.0f, 1e-5f);
    // The pentagon's top corner lies one unit above its middle. Scaled by the larger half size and
    // moved to the centre, it ends at 2 + 3 x 1 = 5.
    EXPECT_NEAR(polygon.GetPoints().GetPath(0)[0].y, 5.0f, 1e-5f);
}

TEST_F(Collider2DTest, CollidersOfADestroyedChildBodyMoveToTheNextBodyUp)
{
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", Vector3f(0, 0, 0), &parent);
    child.GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    Rigidbody2D& upper = Add<Rigidbody2D>(parent);
    Rigidbody2D& lower = Add<Rigidbody2D>(child);
    CircleCollider2D& circle = Add<CircleCollider2D>(child);
    EXPECT_EQ(circle.GetAttachedRigidbody(false), &lower);
    // The collider isn't destroyed with its body. It looks further up the hierarchy and finds the
    // parent's body, where without one it would go to the ground.
    DestroyObjectImmediately(&lower);
    EXPECT_EQ(circle.GetAttachedRigidbody(false), &upper);
    // Now in the parent body's space.
    const auto* shape = static_cast<const b2CircleShape*>(circle.GetFixtures()[0]->GetShape());
    // Relative to its own body the circle was at 0. The child sits 2 above the parent, so in the
    // parent body's space it is at 2.
    EXPECT_NEAR(shape->m_p.y, 2.0f, 1e-5f);
}
}

#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/TiledColliderOutline2D.h"
#include "Tests/Runtime/Physics2D/NineSliceTiling.h"

namespace
{
// Generators as a test stands them in: the rectangle in two halves, and any outline as two
// overlapping unit squares.
bool HalvesOfRectangle(const SpriteTilingProperty&, const Vector2f& min, const Vector2f& max, float, Polygon2D& quads)
{
    // The halves share the edge at the middle without overlapping. For a 4 x 1 box each is 2 x 1,
    // so two fixtures of area 2 show that the generator was used.
    const float mid = (min.x + max.x) * 0.5f;
    quads.SetPathCount(2);
    quads.SetPath(0, PathOf({{min.x, min.y}, {mid, min.y}, {mid, max.y}, {min.x, max.y}}));
    quads.SetPath(1, PathOf({{mid, min.y}, {max.x, min.y}, {max.x, max.y}, {mid, max.y}}));
    return true;
}

// The given outline is ignored. The squares share the strip from 0.5 to 1, so their areas add up
// to 2 but their union covers 1.5.
bool OverlappingSquares(const SpriteTilingProperty&, const Polygon2D&, float, Polygon2D& tiled)
{
    tiled.SetPathCount(2);
    tiled.SetPath(0, PathOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    tiled.SetPath(1, PathOf({{0.5f, 0}, {1.5f, 0}, {1.5f, 1}, {0.5f, 1}}));
    return true;
}

float TotalPolygonArea(const Collider2D& collider)
{
    float area = 0.0f;
    for (const orvan::physics2d::Fixture* fixture : collider.GetFixtures())
        area += PolygonArea(*static_cast<const b2PolygonShape*>(fixture->GetShape()));
    return area;
}

// The hooks are shared by the whole process. The old ones are copied before the new ones are set
// and put back at the end of the scope, even when an assertion returns early, so later tests find
// them unchanged.
struct ScopedTiledOutlineHooks
{
    explicit ScopedTiledOutlineHooks(const TiledColliderOutlineHooks& hooks) : previous(GetTiledColliderOutlineHooks())
    {
        SetTiledColliderOutlineHooks(hooks);
    }
    ~ScopedTiledOutlineHooks() { SetTiledColliderOutlineHooks(previous); }
    TiledColliderOutlineHooks previous;
};

// The message carries only the property's address as an integer, so the property must live until
// the send returns. A temporary passed in the call does.
void SendTiling(GameObject& go, const SpriteTilingProperty& property)
{
    MessageData data;
    data.data = reinterpret_cast<int64_t>(&property);
    SendMessageToComponents(go, kOnSpriteTilingPropertyChange, data);
}

TEST_F(Collider2DTest, WithTilingInEffectTheBoxAndPolygonFollowTheTiledOutline)
{
    GameObject& go = Make("Tiled");
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    box.SetSize(Vector2f(4.0f, 1.0f));
    box.SetAutoTiling(true);
    SpriteTilingProperty sliced;
    sliced.drawMode = 1;

    {
        // Without generators the plain rectangle stays, with one warning.
        ScopedTiledOutlineHooks none(TiledColliderOutlineHooks{});
        orvan::test::LogCapture log;
        SendTiling(go, sliced);
        EXPECT_EQ(box.GetFixtures().size(), 1u);
        // The default property in between makes the second sliced one a real change and not a
        // repeat. The outline is asked for twice and the warning still appears once.
        SendTiling(go, SpriteTilingProperty());
        SendTiling(go, sliced);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Sliced and tiled collider outlines are not generated in this build; the plain "
                                                           "outline is used."});
    }

    ScopedTiledOutlineHooks hooks(TiledColliderOutlineHooks{&HalvesOfRectangle, &OverlappingSquares});
    // The box's tiling property hasn't changed, only the hooks have, so the box is told to build
    // its outline again.
    box.RefreshTiling();
    ASSERT_EQ(box.GetFixtures().size(), 2u);
    for (const orvan::physics2d::Fixture* fixture : box.GetFixtures())
        EXPECT_NEAR(PolygonArea(*static_cast<const b2PolygonShape*>(fixture->GetShape())), 2.0f, 1e-5f);
    // An equal property (the threshold within 0.000001) changes nothing; the simple mode is plain.
    SpriteTilingProperty almost = sliced;
    almost.adaptiveTilingThreshold = 0.0000005f;
    const orvan::physics2d::Fixture* first = box.GetFixtures()[0];
    SendTiling(go, almost);
    EXPECT_EQ(box.GetFixtures()[0], first);
    // The stored threshold stays at 0, so a near-equal property isn't even kept. Very small
    // changes can't add up unseen.
    EXPECT_EQ(box.GetSpriteTilingProperty().adaptiveTilingThreshold, 0.0f);
    SendTiling(go, SpriteTilingProperty());
    EXPECT_EQ(box.GetFixtures().size(), 1u);

    PolygonCollider2D& polygon = Add<PolygonCollider2D>(Make("TiledPolygon"));
    polygon.SetAutoTiling(true);
    // The handler is called directly here, without the message that brings the property to the
    // box.
    polygon.OnSpriteTilingPropertyChange(sliced);
    const float area = TotalPolygonArea(polygon);
    // The two squares united: 1.5 x 1, not 2.
    EXPECT_NEAR(area, 1.5f, 1e-4f);
}

TEST_F(Collider2DTest, TheStartedModuleShapesBoxesAndPolygonsLikeTheDrawnSprite)
{
    // A 3 x 3 sprite with borders of 1, drawn sliced at 5 x 4; the renderer reports it.
    const SpriteTilingProperty sliced = NineSliceTiling(Vector2f(5, 4), 1);
    orvan::test::LogCapture log;

    GameObject& go = Make("Sliced");
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    box.SetSize(Vector2f(3, 3));
    box.SetAutoTiling(true);
    SendTiling(go, sliced);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    // The drawn 5 x 4 gives 20, while the box's own 3 x 3 would give 9, so the area shows which of
    // the two was used.
    EXPECT_NEAR(TotalPolygonArea(box), 20.0f, 1e-4f);

    // The outline of the sprite rectangle follows the nine cells and unites into the new size.
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(Make("SlicedPolygon"));
    Polygon2D points(kMemTempAlloc);
    points.SetPath(0, PathOf({{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f}, {-1.5f, 1.5f}}));
    polygon.SetPoints(points);
    polygon.SetAutoTiling(true);
    polygon.OnSpriteTilingPropertyChange(sliced);
    // The cells have to be united without gaps or overlaps to reach 5 x 4 = 20. The number of
    // convex pieces is left open.
    const float area = TotalPolygonArea(polygon);
    EXPECT_NEAR(area, 20.0f, 1e-3f);
    EXPECT_EQ(log.CountOfType(LogType_Warning), 0u);
}
}

namespace
{
TEST_F(Collider2DTest, ComponentsOutlivingTheirPhysicsSceneLetGoWithoutTouchingItsWorld)
{
    GameObject& ground = Make("Ground");
    Add<BoxCollider2D>(ground);
    GameObject& go = Make("Body", Vector3f(0.0f, 3.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    CircleCollider2D& circle = Add<CircleCollider2D>(go);
    // Destroying the scene takes its world along, with the bodies and fixtures in it, while the
    // components and GameObjects live on. The ground box is included on purpose: without a
    // Rigidbody2D its fixture was on the scene's own ground body.
    Manager().DestroyPhysicsScene(Manager().GetDefaultPhysicsSceneHandle());
    // Deactivating and destroying reach no freed body or fixture.
    go.SetActive(false);
    // Both components must have dropped their pointers by now, since a kept one would lead into
    // freed memory.
    EXPECT_EQ(body.GetBody(), nullptr);
    EXPECT_TRUE(circle.GetFixtures().empty());
    DestroyObjectImmediately(&ground);
}
}
