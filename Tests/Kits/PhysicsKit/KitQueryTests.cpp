// Scene queries of the kit: the closest blocking hit of a ray, touches closer than it handed over in shape
// creation order through a full buffer and its remainder, any-hit, static and dynamic selection, the
// pre-filter (called only when flagged) and post-filter, a ray from inside a sphere, refused input; sphere
// and box overlaps; the ray against one geometry; and no allocation for a query without touches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Tests/Kits/PhysicsKit/KitTestHosts.h"

namespace
{
using physkit::FilterData;
using physkit::OverlapHit;
using physkit::QueryFilterData;
using physkit::QueryFlag;
using physkit::QueryHit;
using physkit::QueryHitType;
using physkit::RaycastHit;
using physkit::Shape;
using physkit::ShapeFlag;
using physkit::SphereGeometry;
using physkit::Transform;
using physkit::Vec3;

constexpr uint16_t Flags(std::initializer_list<QueryFlag> flags)
{
    uint16_t bits = 0;
    for (QueryFlag flag : flags)
        bits |= static_cast<uint16_t>(flag);
    return bits;
}

// Answers by the shape's query word 0: 1 touch, 2 block, anything else none; counts its calls.
class WordFilter final : public physkit::QueryFilterCallback
{
public:
    QueryHitType preFilter(const FilterData&, const Shape* shape, const physkit::RigidActor*) override
    {
        ++preCalls;
        return TypeOf(shape->getQueryFilterData().word0);
    }
    QueryHitType postFilter(const FilterData&, const QueryHit& hit) override
    {
        ++postCalls;
        // Drops hits at distance 0 in a raycast (the ray started inside), as the engine's raycasts do.
        if (dropStartingInside && static_cast<const RaycastHit&>(hit).distance == 0.0f)
            return QueryHitType::eNONE;
        return TypeOf(hit.shape->getQueryFilterData().word0);
    }
    static QueryHitType TypeOf(uint32_t word)
    {
        return word == 1 ? QueryHitType::eTOUCH : word == 2 ? QueryHitType::eBLOCK : QueryHitType::eNONE;
    }
    int preCalls = 0;
    int postCalls = 0;
    bool dropStartingInside = false;
};

// Keeps every touch it is handed, from full buffers and from what is left in the buffer at the end.
template<uint32_t N>
class CollectingCallback final : public physkit::HitCallback<RaycastHit>
{
public:
    CollectingCallback() : HitCallback<RaycastHit>(buffer, N) {}
    bool processTouches(const RaycastHit* hits, uint32_t count) override
    {
        ++fullBuffers;
        all.insert(all.end(), hits, hits + count);
        return true;
    }
    void TakeRemainder() { all.insert(all.end(), touches, touches + nbTouches); }
    RaycastHit buffer[N];
    std::vector<RaycastHit> all;
    int fullBuffers = 0;
};

class KitQueryTest : public physkit::test::KitSceneTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        physkit::SceneDesc desc(physics->getTolerancesScale());
        MakeScene(desc);
    }
    // A sphere on a static actor, or a dynamic one, with its query word 0.
    Shape* Sphere(Vec3 at, float radius, uint32_t word0 = 2, bool dynamic = false, uint8_t flags = physkit::RigidActor::kDefaultShapeFlags)
    {
        physkit::RigidActor* actor = dynamic ? static_cast<physkit::RigidActor*>(physics->createRigidDynamic(Transform(at, physkit::Quat())))
                                             : physics->createRigidStatic(Transform(at, physkit::Quat()));
        Shape* shape = actor->createShape(SphereGeometry(radius), *material, flags);
        shape->setQueryFilterData(FilterData(word0, 0, 0, 0));
        scene->addActor(*actor);
        actors.push_back(actor);
        return shape;
    }
};

TEST_F(KitQueryTest, ARayBlocksOnTheClosestSphereWithItsPointNormalAndDistanceAndAllocatesNothing)
{
    Sphere(Vec3(10.0f, 0.0f, 0.0f), 1.0f);
    Shape* near = Sphere(Vec3(5.0f, 0.0f, 0.0f), 1.0f);
    Sphere(Vec3(5.0f, 3.0f, 0.0f), 1.0f);
    physkit::HitBuffer<RaycastHit, 0> hit;
    const int live = allocator.live;
    ASSERT_TRUE(scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 100.0f, hit));
    EXPECT_EQ(allocator.live, live);
    ASSERT_TRUE(hit.hasBlock);
    EXPECT_EQ(hit.block.shape, near);
    EXPECT_EQ(hit.block.actor, near->getActor());
    EXPECT_FLOAT_EQ(hit.block.distance, 4.0f);
    EXPECT_FLOAT_EQ(hit.block.position.x, 4.0f);
    EXPECT_FLOAT_EQ(hit.block.normal.x, -1.0f);
    EXPECT_EQ(hit.block.faceIndex, physkit::kNoFace);
    EXPECT_EQ(hit.block.u, 0.0f);
    EXPECT_EQ(hit.nbTouches, 0u);

    // Too short, pointing away, or passing beside: no hit, and the block is cleared.
    const struct
    {
        Vec3 origin, direction;
        float distance;
    } misses[] = {{Vec3(0, 0, 0), Vec3(1, 0, 0), 3.9f}, {Vec3(0, 0, 0), Vec3(-1, 0, 0), 100.0f}, {Vec3(0, 1.5f, 0), Vec3(1, 0, 0), 100.0f}};
    for (const auto& miss : misses)
    {
        EXPECT_FALSE(scene->raycast(miss.origin, miss.direction, miss.distance, hit));
        EXPECT_FALSE(hit.hasBlock);
    }
}

TEST_F(KitQueryTest, TouchesCloserThanTheBlockComeInCreationOrderThroughFullBuffersAndTheRemainder)
{
    // 200 touching spheres in a row, made far to near, and a block between the 150th and the 151st from the origin.
    std::vector<Shape*> made;
    for (int i = 199; i >= 0; --i)
        made.push_back(Sphere(Vec3(2.0f * float(i) + 2.0f, 0.0f, 0.0f), 0.5f, 1));
    Sphere(Vec3(301.0f, 0.0f, 0.0f), 0.5f, 2, true);
    WordFilter filter;
    CollectingCallback<128> hits;
    const QueryFilterData filterData(FilterData(), Flags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::ePREFILTER}));
    ASSERT_TRUE(scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 1000.0f, hits, filterData, &filter));
    hits.TakeRemainder();
    EXPECT_EQ(filter.preCalls, 201);
    EXPECT_EQ(filter.postCalls, 0) << "not flagged";
    ASSERT_TRUE(hits.hasBlock);
    EXPECT_FLOAT_EQ(hits.block.distance, 300.5f);
    EXPECT_EQ(hits.fullBuffers, 1);
    ASSERT_EQ(hits.all.size(), 150u) << "only the touches before the block";
    // Creation order: the far ones first (those past the block are gone).
    for (size_t i = 1; i < hits.all.size(); ++i)
        EXPECT_LT(hits.all[i - 1].shape->getSerial(), hits.all[i].shape->getSerial());
    EXPECT_EQ(hits.all.front().shape, made[50]);
    EXPECT_EQ(hits.all.back().shape, made[199]);

    // Without the block (on the only dynamic actor), all 200: one full buffer of 128, then 72 left in it.
    CollectingCallback<128> every;
    const QueryFilterData staticOnly(FilterData(), Flags({QueryFlag::eSTATIC, QueryFlag::ePREFILTER}));
    ASSERT_TRUE(scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 1000.0f, every, staticOnly, &filter));
    EXPECT_FALSE(every.hasBlock);
    EXPECT_EQ(every.nbTouches, 72u);
    every.TakeRemainder();
    EXPECT_EQ(every.all.size(), 200u);

    // Touches that fit the buffer need no memory of the kit's, and still come in creation order.
    CollectingCallback<128> some;
    const int blocksBefore = allocator.made;
    ASSERT_TRUE(scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 100.0f, some, staticOnly, &filter));
    EXPECT_EQ(allocator.made, blocksBefore);
    ASSERT_EQ(some.nbTouches, 50u);
    EXPECT_EQ(some.fullBuffers, 0);
    for (uint32_t i = 1; i < some.nbTouches; ++i)
        EXPECT_LT(some.touches[i - 1].shape->getSerial(), some.touches[i].shape->getSerial());

    // A buffer that cannot take more ends the query with what it holds.
    physkit::HitBuffer<RaycastHit, 4> four;
    EXPECT_TRUE(scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 1000.0f, four, staticOnly, &filter));
    EXPECT_EQ(four.nbTouches, 4u);
}

TEST_F(KitQueryTest, FiltersAnyHitAndActorKindsDecideWhatTheRaySees)
{
    Shape* far = Sphere(Vec3(10.0f, 0.0f, 0.0f), 1.0f, 2);
    Shape* body = Sphere(Vec3(5.0f, 0.0f, 0.0f), 1.0f, 2, true);
    Shape* trigger = Sphere(Vec3(3.0f, 0.0f, 0.0f), 0.5f, 0, false,
        static_cast<uint8_t>(ShapeFlag::eTRIGGER_SHAPE) | static_cast<uint8_t>(ShapeFlag::eSCENE_QUERY_SHAPE));
    Sphere(Vec3(2.0f, 0.0f, 0.0f), 0.5f, 2, false, static_cast<uint8_t>(ShapeFlag::eSIMULATION_SHAPE));
    physkit::HitBuffer<RaycastHit, 0> hit;
    const Vec3 origin(0, 0, 0), along(1, 0, 0);

    // Without a filter every query shape blocks, triggers too; a shape without the query flag is never seen.
    ASSERT_TRUE(scene->raycast(origin, along, 100.0f, hit));
    EXPECT_EQ(hit.block.shape, trigger);
    // Only static actors, only dynamic ones.
    ASSERT_TRUE(scene->raycast(origin, along, 100.0f, hit, QueryFilterData(FilterData(), Flags({QueryFlag::eDYNAMIC}))));
    EXPECT_EQ(hit.block.shape, body);
    WordFilter filter;
    ASSERT_TRUE(scene->raycast(origin, along, 100.0f, hit, QueryFilterData(FilterData(), Flags({QueryFlag::eSTATIC, QueryFlag::ePREFILTER})), &filter));
    EXPECT_EQ(hit.block.shape, far) << "the trigger's word says none, the body is dynamic";
    // The filter callback is not called without its flags.
    filter.preCalls = 0;
    ASSERT_TRUE(scene->raycast(origin, along, 100.0f, hit, QueryFilterData(), &filter));
    EXPECT_EQ(filter.preCalls, 0);
    EXPECT_EQ(hit.block.shape, trigger);
    // The post-filter alone decides per hit.
    ASSERT_TRUE(scene->raycast(origin, along, 100.0f, hit, QueryFilterData(FilterData(), Flags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::ePOSTFILTER})), &filter));
    EXPECT_EQ(hit.block.shape, body);
    EXPECT_GE(filter.postCalls, 1);
    // Any-hit stops at the first block found, in the scene's order: the far sphere was added first.
    ASSERT_TRUE(scene->raycast(origin, along, 100.0f, hit, QueryFilterData(FilterData(), Flags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::eANY_HIT}))));
    EXPECT_EQ(hit.block.shape, far);
}

TEST_F(KitQueryTest, ARayFromInsideHitsAtItsOriginUnlessThePostFilterDropsIt)
{
    Shape* around = Sphere(Vec3(0.0f, 0.0f, 0.0f), 2.0f);
    Shape* beyond = Sphere(Vec3(6.0f, 0.0f, 0.0f), 1.0f);
    physkit::HitBuffer<RaycastHit, 0> hit;
    ASSERT_TRUE(scene->raycast(Vec3(0.5f, 0, 0), Vec3(1, 0, 0), 100.0f, hit));
    EXPECT_EQ(hit.block.shape, around);
    EXPECT_EQ(hit.block.distance, 0.0f);
    EXPECT_FLOAT_EQ(hit.block.position.x, 0.5f);
    EXPECT_FLOAT_EQ(hit.block.normal.x, -1.0f);
    WordFilter filter;
    filter.dropStartingInside = true;
    ASSERT_TRUE(scene->raycast(Vec3(0.5f, 0, 0), Vec3(1, 0, 0), 100.0f, hit,
        QueryFilterData(FilterData(), Flags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::ePOSTFILTER})), &filter));
    EXPECT_EQ(hit.block.shape, beyond);
    EXPECT_FLOAT_EQ(hit.block.distance, 4.5f);

    // The same against the geometry alone; no room for a hit gives none.
    RaycastHit one;
    const Transform pose(Vec3(0, 0, 0), physkit::Quat());
    EXPECT_EQ(physkit::GeometryQuery::raycast(Vec3(0.5f, 0, 0), Vec3(1, 0, 0), SphereGeometry(2.0f), pose, 10.0f, 1, &one), 1u);
    EXPECT_EQ(one.distance, 0.0f);
    EXPECT_EQ(physkit::GeometryQuery::raycast(Vec3(-5.0f, 0, 0), Vec3(1, 0, 0), SphereGeometry(2.0f), pose, 10.0f, 1, &one), 1u);
    EXPECT_FLOAT_EQ(one.distance, 3.0f);
    EXPECT_FLOAT_EQ(one.normal.x, -1.0f);
    EXPECT_EQ(physkit::GeometryQuery::raycast(Vec3(-5.0f, 0, 0), Vec3(1, 0, 0), SphereGeometry(2.0f), pose, 2.9f, 1, &one), 0u);
    EXPECT_EQ(physkit::GeometryQuery::raycast(Vec3(-5.0f, 0, 0), Vec3(1, 0, 0), SphereGeometry(2.0f), pose, 10.0f, 0, &one), 0u);
}

TEST_F(KitQueryTest, BadRaysAndOverlapsAreRefusedWithAReport)
{
    Sphere(Vec3(0.0f, 0.0f, 0.0f), 1.0f);
    physkit::HitBuffer<RaycastHit, 0> hit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Vec3 origin, direction;
        float distance;
    } bad[] = {{Vec3(nan, 0, 0), Vec3(1, 0, 0), 10.0f}, {Vec3(-5, 0, 0), Vec3(2, 0, 0), 10.0f}, {Vec3(-5, 0, 0), Vec3(1, 0, 0), -1.0f},
        {Vec3(-5, 0, 0), Vec3(1, 0, 0), nan}};
    for (const auto& ray : bad)
        EXPECT_FALSE(scene->raycast(ray.origin, ray.direction, ray.distance, hit));
    physkit::HitBuffer<OverlapHit, 0> overlap;
    EXPECT_FALSE(scene->overlap(SphereGeometry(nan), Transform(physkit::Identity), overlap));
    EXPECT_EQ(errors.codes.size(), 5u);
    // An infinite reach is a plain long ray.
    EXPECT_TRUE(scene->raycast(Vec3(-5, 0, 0), Vec3(1, 0, 0), std::numeric_limits<float>::infinity(), hit));
}

TEST_F(KitQueryTest, ASphereOverlapsWhatItReachesTouchingIncludedAndReportsThemInCreationOrder)
{
    Shape* first = Sphere(Vec3(3.0f, 0.0f, 0.0f), 1.0f, 1);
    Sphere(Vec3(0.0f, 5.0f, 0.0f), 1.0f, 1);
    Shape* inside = Sphere(Vec3(0.0f, 0.0f, 0.0f), 0.25f, 1, true);
    Shape* blocking = Sphere(Vec3(-2.0f, 0.0f, 0.0f), 0.5f, 2);
    WordFilter filter;
    physkit::HitBuffer<OverlapHit, 8> hits;
    const Transform at(Vec3(0, 0, 0), physkit::Quat());
    const QueryFilterData filterData(FilterData(), Flags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::ePREFILTER}));
    ASSERT_TRUE(scene->overlap(SphereGeometry(2.0f), at, hits, filterData, &filter));
    ASSERT_EQ(hits.nbTouches, 2u) << "the first touches at its surface; the one above is out of reach";
    EXPECT_EQ(hits.touches[0].shape, first);
    EXPECT_EQ(hits.touches[1].shape, inside);
    ASSERT_TRUE(hits.hasBlock);
    EXPECT_EQ(hits.block.shape, blocking);
    // Without a filter every shape blocks: the block is the first made, and there are no touches.
    ASSERT_TRUE(scene->overlap(SphereGeometry(2.0f), at, hits));
    EXPECT_EQ(hits.block.shape, first);
    EXPECT_EQ(hits.nbTouches, 0u);
    // Out of reach of everything.
    EXPECT_FALSE(scene->overlap(SphereGeometry(0.5f), Transform(Vec3(0, -10, 0), physkit::Quat()), hits));
    EXPECT_FALSE(hits.hasAnyHits());
}

TEST_F(KitQueryTest, ATurnedBoxOverlapsTheSpheresItsFacesEdgesOrCornersReach)
{
    // A box 1 x 1 x 1 in half extents, turned 45 degrees about z: its corners reach x = +-1.414 on the x axis.
    const float s = std::sqrt(0.5f);
    const float half = 0.3926991f;
    const Transform turned(Vec3(0, 0, 0), physkit::Quat(0.0f, 0.0f, std::sin(half), std::cos(half)));
    const physkit::BoxGeometry box(Vec3(1.0f, 1.0f, 1.0f));
    Shape* byCorner = Sphere(Vec3(1.8f, 0.0f, 0.0f), 0.5f);
    Sphere(Vec3(2.0f, 0.0f, 0.0f), 0.5f, 2, true);
    Shape* byFace = Sphere(Vec3(0.0f, 0.0f, 1.4f), 0.5f, 2, true);
    Sphere(Vec3(1.2f, 1.2f, 0.0f), 0.5f);
    WordFilter filter;
    filter.dropStartingInside = false;
    // Every shape a touch: the post-filter answers by word 0, which is set to touch below.
    for (physkit::Actor* actor : actors)
    {
        Shape* shape = nullptr;
        static_cast<physkit::RigidActor*>(actor)->getShapes(&shape, 1);
        shape->setQueryFilterData(FilterData(1, 0, 0, 0));
    }
    physkit::HitBuffer<OverlapHit, 8> hits;
    const QueryFilterData filterData(FilterData(), Flags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::ePREFILTER}));
    ASSERT_TRUE(scene->overlap(box, turned, hits, filterData, &filter));
    ASSERT_EQ(hits.nbTouches, 2u) << "the corner reaches 1.414 + 0.5 but not 1.5; the face at z 1 reaches 1.4 - 0.5; the side face is 1.7 away";
    EXPECT_EQ(hits.touches[0].shape, byCorner);
    EXPECT_EQ(hits.touches[1].shape, byFace);
    // Its world bounds follow the turn.
    const physkit::Bounds3 bounds = physkit::GeometryQuery::getWorldBounds(box, turned, 1.0f);
    EXPECT_NEAR(bounds.maximum.x, 2.0f * s, 1e-5f);
    EXPECT_NEAR(bounds.maximum.z, 1.0f, 1e-5f);
    // A box with a negative or non-finite half extent is refused.
    EXPECT_FALSE(scene->overlap(physkit::BoxGeometry(Vec3(-1.0f, 1.0f, 1.0f)), turned, hits));
    EXPECT_FALSE(scene->overlap(physkit::BoxGeometry(Vec3(std::numeric_limits<float>::infinity(), 1.0f, 1.0f)), turned, hits));
}
}
