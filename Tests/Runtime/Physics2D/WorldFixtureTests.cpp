/*
 * Tests how a physics world makes, moves and removes fixtures, and how each shape child is tracked
 * by a proxy in the broad phase. Creating a fixture, activating its body or moving it far enough
 * puts proxies in the move buffer, and UpdatePairs later turns that buffer into overlapping pairs
 * and empties it. The buffer is shared by the whole world, so tests clear it before checking what
 * a single operation adds. The last test drives the pair search directly with a recorder in place
 * of the world's own contact handling.
 */
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/Physics2D/World/World.h"

namespace
{
using namespace orvan::physics2d;

Body* MakeBody(World& world, BodyType type, const b2Vec2& position = b2Vec2(0.0f, 0.0f))
{
    BodyDef def;
    def.type = type;
    def.position = position;
    return world.CreateBody(def);
}

// Takes half extents, so Box(0.5f, 0.5f) is a one by one square centred on the body's origin. A
// FixtureDef stores the shape's address, so callers keep the result in a local that outlives the
// CreateFixture call.
b2PolygonShape Box(float halfWidth, float halfHeight)
{
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    return box;
}

// The outer box comes first, and touching edges count as contained.
bool Contains(const b2AABB& outer, const b2AABB& inner)
{
    return outer.Contains(inner);
}

TEST(WorldFixtures, AFixtureOwnsAClonedShapeWithAProxyPerChildAndTheDefaultFilter)
{
    World world(b2Vec2(0.0f, -10.0f));
    Body* body = MakeBody(world, kDynamicBody, b2Vec2(1.0f, 2.0f));
    b2PolygonShape box = Box(0.5f, 0.5f);
    FixtureDef def;
    def.shape = &box;
    def.friction = 0.4f;
    def.restitution = 0.3f;
    def.density = 2.0f;
    def.isSensor = true;
    int owner = 0;
    def.userData = &owner;
    Fixture* fixture = world.CreateFixture(body, def);
    ASSERT_NE(fixture, nullptr);
    EXPECT_NE((world.GetFlags() & World::kNewFixture), 0u);

    // The world's copy does not follow later edits of the caller's shape.
    box.SetAsBox(3.0f, 3.0f);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
    EXPECT_NE(fixture->GetShape(), &box);
    // SetAsBox puts the corner (halfWidth, halfHeight) at index 2, so a shared shape would read
    // 3.0 here instead of 0.5.
    EXPECT_FLOAT_EQ(static_cast<b2PolygonShape*>(fixture->GetShape())->m_vertices[2].x, 0.5f);

    EXPECT_EQ(fixture->GetBody(), body);
    EXPECT_EQ(fixture->GetUserData(), &owner);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.3f);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 2.0f);
    EXPECT_TRUE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0001);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
    EXPECT_EQ(body->GetFixtureList(), fixture);
    EXPECT_EQ(body->GetFixtureCount(), 1);

    // The proxy is at the body's pose and refers back to the fixture's child.
    ASSERT_EQ(fixture->GetProxyCount(), 1);
    const FixtureProxy& proxy = fixture->GetProxy(0);
    EXPECT_EQ(proxy.fixture, fixture);
    // The tree's user data is the address of the fixture's own proxy record, not a copy.
    // PairRecorder below relies on this when it casts the pointers it is handed.
    EXPECT_EQ(world.GetBroadPhase().GetUserData(proxy.proxyId), &proxy);
    EXPECT_NEAR(proxy.aabb.GetCenter().x, 1.0f, 1e-6f);
    EXPECT_NEAR(proxy.aabb.GetCenter().y, 2.0f, 1e-6f);

    // A chain of four vertices has three children, each with its own proxy.
    const b2Vec2 vertices[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 1.0f}, {3.0f, 1.0f}};
    b2ChainShape chain;
    // The last two arguments are ghost vertices, which only guide collision at the ends and add no
    // children: 4 vertices give 4 - 1 = 3 edges.
    chain.CreateChain(vertices, 4, vertices[0], vertices[3]);
    FixtureDef chainDef;
    chainDef.shape = &chain;
    Fixture* chainFixture = world.CreateFixture(MakeBody(world, kStaticBody), chainDef);
    ASSERT_NE(chainFixture, nullptr);
    ASSERT_EQ(chainFixture->GetProxyCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(chainFixture->GetProxy(i).childIndex, i);
    // One proxy for the box and three for the chain. The move buffer holds the same four, since a
    // new proxy is buffered on a static body too.
    EXPECT_EQ(world.GetBroadPhase().GetProxyCount(), 4);
    EXPECT_EQ(world.GetBroadPhase().GetMoveBuffer().size(), 4u);

    // Destroying fixtures and bodies takes their proxies out of the tree and the move buffer.
    world.DestroyFixture(fixture);
    EXPECT_EQ(body->GetFixtureCount(), 0);
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    EXPECT_EQ(world.GetBroadPhase().GetProxyCount(), 3);
    // This destroys the body's fixture as well, so chainFixture must not be used afterwards.
    world.DestroyBody(chainFixture->GetBody());
    EXPECT_EQ(world.GetBroadPhase().GetProxyCount(), 0);
    // Slots of destroyed proxies are overwritten with kNullProxy rather than erased, so whoever
    // reads the buffer has to skip them.
    for (int32_t id : world.GetBroadPhase().GetMoveBuffer())
        EXPECT_EQ(id, BroadPhase::kNullProxy);
}

TEST(WorldFixtures, CreationNeedsABodyAndAShape)
{
    World world(b2Vec2(0.0f, 0.0f));
    b2CircleShape circle;
    FixtureDef withShape;
    withShape.shape = &circle;
    EXPECT_EQ(world.CreateFixture(nullptr, withShape), nullptr);
    EXPECT_EQ(world.CreateFixture(MakeBody(world, kDynamicBody), FixtureDef()), nullptr);
    EXPECT_EQ(world.GetBroadPhase().GetProxyCount(), 0);
    // A refused creation must leave no trace: neither a proxy nor the flag that announces a new
    // fixture.
    EXPECT_EQ(world.GetFlags() & World::kNewFixture, 0u);
}

TEST(WorldFixtures, MaterialsMixAsTheGeometricMeanOfFrictionAndTheLargerRestitution)
{
    struct Case
    {
        float a;
        float b;
        float friction;
        float restitution;
    };
    // First row: sqrt(0.4 * 0.9) = sqrt(0.36) = 0.6, and the larger of the two is 0.9. The second
    // row shows that one frictionless side removes all friction, while one fully bouncy side is
    // enough for full bounce.
    const Case cases[] = {
        {0.4f, 0.9f, 0.6f, 0.9f},
        {0.0f, 1.0f, 0.0f, 1.0f},
        {0.25f, 0.25f, 0.25f, 0.25f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(MixFriction(c.a, c.b), c.friction, 1e-6f);
        EXPECT_FLOAT_EQ(MixRestitution(c.a, c.b), c.restitution);
        EXPECT_FLOAT_EQ(MixRestitution(c.b, c.a), c.restitution);
    }
}

TEST(WorldFixtures, ProxiesMoveWithTheBodyAndAreBufferedOnlyWhenTheyLeaveTheirFatBox)
{
    World world(b2Vec2(0.0f, 0.0f));
    Body* body = MakeBody(world, kDynamicBody);
    const b2PolygonShape box = Box(0.5f, 0.5f);
    FixtureDef def;
    def.shape = &box;
    Fixture* fixture = world.CreateFixture(body, def);
    ASSERT_NE(fixture, nullptr);
    BroadPhase& broadPhase = world.GetBroadPhase();
    const int32_t proxyId = fixture->GetProxy(0).proxyId;
    // Creation has already buffered the proxy; without this the check after the small move would
    // see that entry.
    broadPhase.ClearMoveBuffer();

    // A small move stays inside the fat box: the proxy is not buffered.
    world.SetTransform(body, b2Vec2(0.01f, 0.0f), 0.0f);
    EXPECT_TRUE(broadPhase.GetMoveBuffer().empty());
    EXPECT_TRUE(Contains(broadPhase.GetFatAABB(proxyId), fixture->GetProxy(0).aabb));

    // A far move leaves it: the proxy is buffered and its fat box covers the new pose.
    world.SetTransform(body, b2Vec2(10.0f, 5.0f), 0.5f);
    ASSERT_EQ(broadPhase.GetMoveBuffer().size(), 1u);
    EXPECT_EQ(broadPhase.GetMoveBuffer()[0], proxyId);
    EXPECT_NEAR(body->GetPosition().x, 10.0f, 1e-6f);
    EXPECT_NEAR(body->GetAngle(), 0.5f, 1e-6f);
    b2AABB expected;
    // The tight box is worked out independently from the caller's shape. Turned by 0.5 radians,
    // its half extent grows from 0.5 to 0.5 * (cos 0.5 + sin 0.5), about 0.68, before the
    // polygon's skin is added.
    box.ComputeAABB(&expected, body->GetTransform(), 0);
    EXPECT_TRUE(Contains(broadPhase.GetFatAABB(proxyId), expected));
    EXPECT_NEAR(fixture->GetProxy(0).aabb.GetCenter().x, 10.0f, 1e-5f);

    // A type change has the proxies searched again without moving them.
    broadPhase.ClearMoveBuffer();
    world.SetBodyType(body, kKinematicBody);
    ASSERT_EQ(broadPhase.GetMoveBuffer().size(), 1u);
    EXPECT_EQ(broadPhase.GetMoveBuffer()[0], proxyId);

    // An inactive body has no proxies; activating it makes them at its pose and asks for a search.
    world.SetActive(body, false);
    EXPECT_FALSE(body->IsActive());
    EXPECT_EQ(fixture->GetProxyCount(), 0);
    EXPECT_EQ(broadPhase.GetProxyCount(), 0);
    // The type change left one entry in the buffer, so index 0 exists, and deactivation has nulled
    // it.
    EXPECT_EQ(broadPhase.GetMoveBuffer()[0], BroadPhase::kNullProxy);
    // With no proxies to update, only the body's pose changes; activation must pick it up from
    // there.
    world.SetTransform(body, b2Vec2(-4.0f, 0.0f), 0.0f);
    broadPhase.ClearMoveBuffer();
    world.Step(0.0f, 8, 3);
    world.SetActive(body, true);
    ASSERT_EQ(fixture->GetProxyCount(), 1);
    EXPECT_EQ(broadPhase.GetProxyCount(), 1);
    // The id is read afresh because proxyId named the proxy destroyed by deactivation.
    EXPECT_NEAR(broadPhase.GetFatAABB(fixture->GetProxy(0).proxyId).GetCenter().x, -4.0f, 1e-5f);
    EXPECT_EQ(broadPhase.GetMoveBuffer().size(), 1u);
    EXPECT_NE((world.GetFlags() & World::kNewFixture), 0u);
}

TEST(WorldFixtures, AFixtureOnAnInactiveBodyWaitsForActivationForItsProxies)
{
    World world(b2Vec2(0.0f, 0.0f));
    BodyDef bodyDef;
    bodyDef.type = kDynamicBody;
    bodyDef.active = false;
    Body* body = world.CreateBody(bodyDef);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    FixtureDef def;
    def.shape = &circle;
    // Creation still succeeds on an inactive body; just the proxies are put off.
    Fixture* fixture = world.CreateFixture(body, def);
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetProxyCount(), 0);
    EXPECT_EQ(world.GetBroadPhase().GetProxyCount(), 0);
    world.SetActive(body, true);
    EXPECT_EQ(fixture->GetProxyCount(), 1);
    EXPECT_EQ(world.GetBroadPhase().GetProxyCount(), 1);
}
}

namespace
{
// Receives the pairs from UpdatePairs, which calls AddPair with the user data of the two proxies.
struct PairRecorder
{
    std::vector<std::pair<Fixture*, Fixture*>> pairs;
    void AddPair(void* proxyA, void* proxyB)
    {
        pairs.emplace_back(static_cast<FixtureProxy*>(proxyA)->fixture, static_cast<FixtureProxy*>(proxyB)->fixture);
    }
    bool Has(Fixture* a, Fixture* b) const
    {
        // Adds the matches for both orders, since the search may report a pair either way round. A
        // missing pair gives 0 and a repeated one 2, so both fail.
        return std::count(pairs.begin(), pairs.end(), std::make_pair(a, b)) + std::count(pairs.begin(), pairs.end(), std::make_pair(b, a)) == 1;
    }
};

TEST(WorldFixtures, ThePairSearchReportsEachOverlapOfAMovedProxyOnceAndEmptiesTheBuffer)
{
    World world(b2Vec2(0.0f, 0.0f));
    const b2PolygonShape box = Box(0.5f, 0.5f);
    FixtureDef def;
    def.shape = &box;
    Fixture* a = world.CreateFixture(MakeBody(world, kDynamicBody, b2Vec2(0.0f, 0.0f)), def);
    Fixture* b = world.CreateFixture(MakeBody(world, kDynamicBody, b2Vec2(0.8f, 0.0f)), def);
    // Spans x from -0.1 to 0.9 and y from 0.3 to 1.3, so it overlaps both a and b by 0.2 in
    // height, while a and b overlap by 0.2 in width.
    Fixture* c = world.CreateFixture(MakeBody(world, kStaticBody, b2Vec2(0.4f, 0.8f)), def);
    Fixture* far = world.CreateFixture(MakeBody(world, kStaticBody, b2Vec2(50.0f, 0.0f)), def);
    ASSERT_NE(far, nullptr);
    // A proxy destroyed after it moved leaves a null slot the search skips.
    Body* gone = MakeBody(world, kDynamicBody, b2Vec2(0.1f, 0.1f));
    world.CreateFixture(gone, def);
    world.DestroyBody(gone);

    BroadPhase& broadPhase = world.GetBroadPhase();
    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    // All three boxes are in the buffer, so each pair could be found from either side, yet is
    // reported once. Three pairs, each matched below, also leave no room for the far box or the
    // destroyed one.
    ASSERT_EQ(recorder.pairs.size(), 3u);
    EXPECT_TRUE(recorder.Has(a, b));
    EXPECT_TRUE(recorder.Has(a, c));
    EXPECT_TRUE(recorder.Has(b, c));
    EXPECT_TRUE(broadPhase.GetMoveBuffer().empty());

    // Nothing moved: nothing found. One proxy moved: only its own overlaps.
    PairRecorder none;
    broadPhase.UpdatePairs(&none);
    EXPECT_TRUE(none.pairs.empty());
    // Going up to y = 5 takes b out of its fat box, and coming back restores its overlaps, so b is
    // buffered although it ends where it began.
    world.SetTransform(b->GetBody(), b2Vec2(0.8f, 5.0f), 0.0f);
    world.SetTransform(b->GetBody(), b2Vec2(0.8f, 0.0f), 0.0f);
    PairRecorder moved;
    broadPhase.UpdatePairs(&moved);
    // a and c still overlap, but neither moved, so their pair is not reported again: two pairs,
    // not three.
    EXPECT_EQ(moved.pairs.size(), 2u);
    EXPECT_TRUE(moved.Has(a, b));
    EXPECT_TRUE(moved.Has(b, c));
}
}
