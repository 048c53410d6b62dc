// The kit's collision core with raw actors: a ball landing on a large static sphere, bouncing above
// the threshold only and falling asleep; the filter shader's say over pairs (suppressed pairs pass
// through, a set of filter data filters again); trigger and contact reports with their normal
// convention, removed shapes, and mass properties from shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Tests/Kits/PhysicsKit/KitContactFixture.h"

namespace
{
using namespace physkit::test;
using physkit::ContactPair;
using physkit::ContactPairHeader;
using physkit::FilterData;
using physkit::PairFlag;
using physkit::Shape;
using physkit::SphereGeometry;
using physkit::Transform;
using physkit::TriggerPair;
using physkit::Vec3;
using physkit::test::InlineDispatcher;

// The ball falls 2.5 units and lands at about 7 units a second. With restitution 0.6 the landings
// that follow come at about 4.2, 2.5 and 1.5; the last is below the threshold of 2, so about three
// bounces are expected, well inside the limits checked.
TEST_F(KitContactTest, ABallLandsOnALargeSphereStopsBouncingAndSleeps)
{
    scene->setBounceThresholdVelocity(2.0f);
    physkit::Material* bouncy = physics->createMaterial(0.5f, 0.5f, 0.6f);
    // With the maximum rule the ground's material cannot pull the restitution below 0.6.
    bouncy->setRestitutionCombineMode(physkit::CombineMode::eMAX);
    Ground(5.0f, Vec3(0.0f, -5.0f, 0.0f));
    physkit::RigidDynamic* ball = Ball(0.5f, Vec3(0.0f, 3.0f, 0.0f));
    Shape* shape = nullptr;
    ball->getShapes(&shape, 1);
    shape->setMaterials(&bouncy, 1);

    float lowest = 10.0f;
    int bounces = 0;
    float lastVelocity = 0.0f;
    int stepsToSleep = 0;
    // Gives up after 600 steps, 12 seconds, so a ball that never sleeps fails the check below
    // instead of hanging the test.
    for (; stepsToSleep < 600 && !ball->isSleeping(); ++stepsToSleep)
    {
        Step();
        const float y = ball->getGlobalPose().p.y;
        lowest = std::min(lowest, y);
        const float v = ball->getLinearVelocity().y;
        // Counts a bounce when a fall turns into a clear rise; the 0.5 keeps small resting
        // movements out of the count.
        if (lastVelocity < 0.0f && v > 0.5f)
            ++bounces;
        lastVelocity = v;
    }
    EXPECT_TRUE(ball->isSleeping()) << "after " << stepsToSleep << " steps";
    EXPECT_GE(bounces, 1) << "the first landing comes faster than the threshold";
    EXPECT_LT(bounces, 6) << "bouncing ends once the landing is slower than the threshold";
    EXPECT_GT(lowest, 0.45f) << "never sinks far into the ground";
    // The ground's top is at -5 + 5 = 0, so the ball's centre rests one radius above it.
    EXPECT_NEAR(ball->getGlobalPose().p.y, 0.5f, 0.03f);
    EXPECT_NEAR(ball->getGlobalPose().p.x, 0.0f, 1e-4f);

    // The landing reported a found touch; the ground was made first, so it is shape 0.
    ASSERT_FALSE(recorder.contacts.empty());
    const RecordedContact& first = recorder.contacts.front();
    EXPECT_EQ(first.events & 0x4u, 0x4u);
    EXPECT_EQ(first.actors[0], actors[0]);
    ASSERT_EQ(first.points.size(), 1u);
    // Shape 0 is the ground (made first): the normal points from the ball towards the ground.
    EXPECT_LT(first.points[0].normal.y, -0.99f);
    EXPECT_NE(first.flags & ContactPair::eINTERNAL_HAS_IMPULSES, 0);
    bouncy->release();

    // A sleeping ball on the ground reports nothing more.
    const size_t reported = recorder.contacts.size();
    Step(10);
    EXPECT_EQ(recorder.contacts.size(), reported);
    EXPECT_TRUE(ball->isSleeping());
}

TEST_F(KitContactTest, AGroundThatGrowsUnderASleepingBallWakesAndLiftsIt)
{
    physkit::RigidStatic* ground = Ground(5.0f, Vec3(0.0f, -5.0f, 0.0f));
    physkit::RigidDynamic* ball = Ball(0.5f, Vec3(0.0f, 0.5f, 0.0f));
    Step(60);
    ASSERT_TRUE(ball->isSleeping());
    Shape* shape = nullptr;
    ground->getShapes(&shape, 1);
    // Moves the ground's top from 0 to 2.5, which leaves the ball deep inside. It must wake at
    // once, before any step, and come to rest again at 2.5 + 0.5 = 3.
    shape->setGeometry(SphereGeometry(7.5f));
    EXPECT_FALSE(ball->isSleeping());
    Step(120);
    EXPECT_NEAR(ball->getGlobalPose().p.y, 3.0f, 0.05f);
    EXPECT_TRUE(ball->isSleeping());
}

TEST_F(KitContactTest, TheNormalPointsFromShapeOneTowardsShapeZero)
{
    // Without gravity the overlap is the only thing that can move the balls.
    scene->setGravity(Vec3());
    physkit::RigidDynamic* first = Ball(0.5f, Vec3(0.0f, 0.0f, 0.0f));
    Ball(0.5f, Vec3(0.9f, 0.0f, 0.0f));
    Step();
    ASSERT_EQ(recorder.contacts.size(), 1u);
    const RecordedContact& c = recorder.contacts[0];
    EXPECT_EQ(c.actors[0], first);
    ASSERT_EQ(c.points.size(), 1u);
    EXPECT_FLOAT_EQ(c.points[0].normal.x, -1.0f);
    // The centres are 0.9 apart and the radii add up to 1, which gives -0.1. The surfaces lie at x
    // = 0.5 and x = 0.4, and the contact position is halfway between them.
    EXPECT_NEAR(c.points[0].separation, -0.1f, 1e-5f);
    EXPECT_NEAR(c.points[0].position.x, 0.45f, 1e-5f);
    EXPECT_LT(first->getGlobalPose().p.x, 0.0f) << "pushed apart";
    // Overlap is resolved by moving the pose, so a resting body gains no speed from being pushed
    // out.
    EXPECT_EQ(first->getLinearVelocity().x, 0.0f) << "by its pose alone";
}

TEST_F(KitContactTest, SuppressedPairsPassThroughUntilTheirFilterDataIsSetAgain)
{
    // Both sides carry 7 in word 0, so TestShader suppresses the pair.
    Ground(5.0f, Vec3(0.0f, -5.0f, 0.0f), 7);
    physkit::RigidDynamic* ghost = Ball(0.5f, Vec3(0.0f, 1.0f, 0.0f), 7);
    Step(60);
    EXPECT_LT(ghost->getGlobalPose().p.y, -2.0f) << "fell through";
    EXPECT_TRUE(recorder.contacts.empty());
    // After 60 steps the ball is about 7 units down and still within the ground sphere, which
    // reaches to y = -10. The pair therefore still exists, and the unchanged count shows that it
    // is merely left alone.
    const int calls = shaderCalls;
    Step(5);
    EXPECT_EQ(shaderCalls, calls) << "a dormant pair is not filtered again by itself";
    Shape* shape = nullptr;
    ghost->getShapes(&shape, 1);
    // 8 no longer matches the ground's 7. Setting the data has the pair filtered once more in the
    // next step, this time with contacts reported.
    shape->setSimulationFilterData(FilterData(8, 0, 2, 0));
    Step();
    EXPECT_EQ(shaderCalls, calls + 1);
    EXPECT_FALSE(recorder.contacts.empty()) << "now it touches the ground it is inside";
}

TEST_F(KitContactTest, ATriggerReportsFoundOnceAndLostOnce)
{
    physkit::RigidStatic* gate = physics->createRigidStatic(Transform(Vec3(0.0f, 0.0f, 0.0f), physkit::Quat()));
    Shape* trigger = gate->createShape(SphereGeometry(1.0f), *material, kTriggerFlags);
    scene->addActor(*gate);
    actors.push_back(gate);
    physkit::RigidDynamic* ball = Ball(0.25f, Vec3(0.0f, 3.0f, 0.0f));
    // The ball touches the trigger between y = 1.25 and y = -1.25, and in 1.8 seconds falls far
    // past it. The many steps spent inside add no further reports.
    Step(90);
    EXPECT_LT(ball->getGlobalPose().p.y, -2.0f);
    ASSERT_EQ(recorder.triggers.size(), 2u);
    EXPECT_EQ(recorder.triggers[0].status, static_cast<uint32_t>(PairFlag::eNOTIFY_TOUCH_FOUND));
    EXPECT_EQ(recorder.triggers[0].triggerShape, trigger);
    EXPECT_EQ(recorder.triggers[0].otherActor, ball);
    EXPECT_EQ(recorder.triggers[1].status, static_cast<uint32_t>(PairFlag::eNOTIFY_TOUCH_LOST));
    // No flag is set because the touch ended by movement; a removed shape would be marked here.
    EXPECT_EQ(recorder.triggers[1].flags, 0);
    // A trigger yields no contacts and does not hold the ball up.
    EXPECT_TRUE(recorder.contacts.empty());
}

TEST_F(KitContactTest, ARemovedShapeEndsItsPairsAtTheNextFetchWithTheRemovedFlag)
{
    physkit::RigidStatic* gate = physics->createRigidStatic(Transform(Vec3(), physkit::Quat()));
    Shape* trigger = gate->createShape(SphereGeometry(1.0f), *material, kTriggerFlags);
    scene->addActor(*gate);
    actors.push_back(gate);
    scene->setGravity(Vec3());
    physkit::RigidDynamic* ball = Ball(0.25f, Vec3(0.0f, 0.5f, 0.0f));
    Step();
    ASSERT_EQ(recorder.triggers.size(), 1u);
    Shape* inside = nullptr;
    ball->getShapes(&inside, 1);
    // Read before the detach, which may end the shape's life. The report can then name the shape
    // only by this serial, with a null pointer in otherShape.
    const uint64_t serial = inside->getSerial();
    ball->detachShape(*inside);
    // The detach itself calls nothing back; the lost touch is delivered by the fetch in the next
    // step.
    EXPECT_EQ(recorder.triggers.size(), 1u) << "not before the next fetch";
    Step();
    ASSERT_EQ(recorder.triggers.size(), 2u);
    const TriggerPair& lost = recorder.triggers[1];
    EXPECT_EQ(lost.status, static_cast<uint32_t>(PairFlag::eNOTIFY_TOUCH_LOST));
    EXPECT_EQ(lost.flags, TriggerPair::eREMOVED_SHAPE_OTHER);
    EXPECT_EQ(lost.otherShape, nullptr);
    EXPECT_EQ(lost.otherSerial, serial);
    EXPECT_EQ(lost.triggerShape, trigger);
}

TEST(KitMassProperties, TwoSpheresApartShareTheMassAboutTheirMiddle)
{
    // Declared first so that both outlive the foundation, which uses them until its release.
    physkit::test::CountingAllocator allocator;
    physkit::test::RecordingErrors errors;
    physkit::Foundation* foundation = physkit::CreateFoundation(physkit::kFoundationVersion, allocator, errors);
    physkit::Physics* physics = physkit::CreateBasePhysics(physkit::kPhysicsVersion, *foundation, physkit::TolerancesScale());
    physkit::Material* material = nullptr;
    physics->getMaterials(&material, 1, 0);
    physkit::RigidDynamic* body = physics->createRigidDynamic(Transform(physkit::Identity));
    EXPECT_FALSE(physkit::RigidBodyExt::setMassAndUpdateInertia(*body, 2.0f)) << "no shapes";
    for (float x : {-0.6f, 0.6f})
        body->createShape(SphereGeometry(0.5f), *material)->setLocalPose(Transform(Vec3(x, 0.0f, 0.0f), physkit::Quat()));
    // A trigger must not count towards the mass. This one has over a hundred times the volume of
    // the two spheres together and would swamp the values below.
    body->createShape(SphereGeometry(3.0f), *material, kTriggerFlags);
    // The spheres are of equal size, so each takes 1 of the total mass of 2.
    ASSERT_TRUE(physkit::RigidBodyExt::setMassAndUpdateInertia(*body, 2.0f));
    EXPECT_EQ(body->getMass(), 2.0f);
    EXPECT_NEAR(body->getCMassLocalPose().p.x, 0.0f, 1e-6f);
    const Vec3 inertia = body->getMassSpaceInertiaTensor();
    // Each sphere: 2/5 m r^2 about its centre, plus m d^2 off the x axis.
    const float own = 0.4f * 1.0f * 0.25f;
    // Both centres lie on the x axis, so only the spheres' own share counts there: 2 * 0.1 = 0.2.
    // About y and z the distance of 0.6 adds 0.36 each: 2 * 0.46 = 0.92.
    EXPECT_NEAR(inertia.x, 2.0f * own, 1e-5f);
    EXPECT_NEAR(inertia.y, 2.0f * (own + 0.36f), 1e-5f);
    EXPECT_NEAR(inertia.z, 2.0f * (own + 0.36f), 1e-5f);
    // Goes from the inside out: the body belongs to physics and physics to the foundation. Only
    // after the last release can the allocator's live count be zero.
    body->release();
    physics->release();
    foundation->release();
    EXPECT_EQ(allocator.live, 0);
}
}

namespace physkit::test
{
namespace
{
// A ball that cannot turn on the side of a very large sphere, 15 degrees from its top (a slope of about 0.27 that stays
// so over the ball's way): a sticking
// contact holds by the static coefficient, a sliding one brakes by the dynamic one.
TEST_F(KitContactTest, FrictionHoldsByTheStaticCoefficientAndBrakesBySlidingWithTheDynamicOne)
{
    struct Case
    {
        const char* name;
        float staticFriction, dynamicFriction;
        float pushDownSlope;
        bool holds;
    };
    // The slope is tan 15° = 0.27. A static 0.5 is above it and holds; a dynamic 0.2 is below it,
    // so the ball keeps gaining about 0.64 units a second each second. That is some 1.3 units from
    // rest in 2 seconds, past the limit of 1. A dynamic 0.5 slows it by about 2.2 instead.
    const Case cases[] = {
        {"static holds", 0.5f, 0.2f, 0.0f, true},
        {"no static hold", 0.0f, 0.2f, 0.0f, false},
        {"sliding brakes by the dynamic one, too weak here", 0.5f, 0.2f, 2.0f, false},
        {"sliding brakes by the dynamic one, enough here", 0.5f, 0.5f, 2.0f, true},
    };
    const float angle = 15.0f * 3.14159265f / 180.0f;
    const Vec3 downSlope(std::cos(angle), -std::sin(angle), 0.0f);
    for (const Case& c : cases)
    {
        // Ground and ball share this material, so both sides of the contact bring the same
        // coefficients.
        Material* surface = physics->createMaterial(c.staticFriction, c.dynamicFriction, 0.0f);
        ASSERT_NE(surface, nullptr);
        RigidStatic* ground = physics->createRigidStatic(Transform(Vec3(0.0f, -100.0f, 0.0f), Quat()));
        ground->createShape(SphereGeometry(100.0f), *surface);
        scene->addActor(*ground);
        // 100.5 is the sum of the radii, so the ball starts just touching, with no gap to fall and
        // no overlap to push it out.
        const Vec3 start(100.5f * std::sin(angle), -100.0f + 100.5f * std::cos(angle), 0.0f);
        RigidDynamic* ball = physics->createRigidDynamic(Transform(start, Quat()));
        ball->createShape(SphereGeometry(0.5f), *surface);
        RigidBodyExt::setMassAndUpdateInertia(*ball, 1.0f);
        // A zero tensor keeps the ball from turning; a free ball would roll down whatever the
        // friction. It must follow the mass update, which writes a tensor of its own.
        ball->setMassSpaceInertiaTensor(Vec3(0.0f, 0.0f, 0.0f));
        scene->addActor(*ball);
        ball->setLinearVelocity(Vec3(downSlope.x * c.pushDownSlope, downSlope.y * c.pushDownSlope, 0.0f));
        Step(100);
        const Vec3 at = ball->getGlobalPose().p;
        const float moved = std::sqrt((at.x - start.x) * (at.x - start.x) + (at.y - start.y) * (at.y - start.y));
        // A ball pushed at 2 that brakes with 0.5 stops after about 0.91 units, under the limit of
        // 2 * 0.5 + 0.05 = 1.05. Without a push the limit is just the 0.05.
        if (c.holds)
            EXPECT_LT(moved, c.pushDownSlope * 0.5f + 0.05f) << c.name << " moved " << moved;
        else
            EXPECT_GT(moved, 1.0f) << c.name;
        // These actors were not added to the fixture's list. They go before the next case, which
        // places its own at the same spot.
        ball->release();
        ground->release();
        surface->release();
    }
}
}
}
