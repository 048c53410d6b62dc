// Distance joints in the kit's step: springs settle where stiffness and weight balance, hard limits hold,
// overloaded joints break and report once, a released actor leaves its joints holding to the world, the
// collision flag and the mass scales act, and bad settings are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Kits/PhysicsKit/PhysicsKitJoints.h"
#include "Tests/Kits/PhysicsKit/KitContactFixture.h"

namespace physkit::test
{
namespace
{
// The bits 0x2, 0x4 and 0x8 together. The limit test below uses the first alone for the maximum
// and the second alone for the minimum.
constexpr uint16_t kMaxMinSpring = 0xE;
constexpr float kGravity = 9.81f;

// Collects what the scene reports during its steps. The break records are copied, so they can be
// examined after the callback returns; contacts adds up the reported pairs over all steps until a
// test resets it.
class BreakRecorder final : public SimulationEventCallback
{
public:
    void onConstraintBreak(ConstraintInfo* infos, uint32_t count) override { breaks.insert(breaks.end(), infos, infos + count); }
    void onContact(const ContactPairHeader&, const ContactPair*, uint32_t count) override { contacts += static_cast<int>(count); }
    std::vector<ConstraintInfo> breaks;
    int contacts = 0;
};

// A scene with gravity along -y that reports to the recorder. Joints in the joints list are
// released at teardown, so a test that releases one itself must also take it out of the list, or
// it would be released twice.
class KitJointTest : public KitSceneTest
{
protected:
    void SetUp() override
    {
        // Calls KitTest::SetUp directly and makes the scene here, because gravity, filter shader
        // and callback have to be in the descriptor before MakeScene.
        KitTest::SetUp();
        SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = Vec3(0.0f, -kGravity, 0.0f);
        desc.filterShader = &TestShader;
        desc.simulationEventCallback = &recorder;
        MakeScene(desc);
    }
    void TearDown() override
    {
        // Joints go first, while the scene and the actors they tie are still there.
        for (Joint* joint : joints)
            joint->release();
        KitSceneTest::TearDown();
    }
    RigidDynamic* Ball(Vec3 at, float mass = 1.0f)
    {
        RigidDynamic* ball = physics->createRigidDynamic(Transform(at, Quat()));
        ball->createShape(SphereGeometry(0.5f), *material);
        // The mass is set once the shape is attached, since the inertia is worked out from the
        // actor's shapes.
        RigidBodyExt::setMassAndUpdateInertia(*ball, mass);
        ball->setAngularDamping(0.0f);
        scene->addActor(*ball);
        actors.push_back(ball);
        return ball;
    }
    // The ball's centre hangs from the world point.
    DistanceJoint* Hang(RigidDynamic* ball, Vec3 worldAnchor)
    {
        // A null second actor stands for the world, so the second frame is given in world
        // coordinates. The identity frame on the first side is the ball's centre.
        DistanceJoint* joint = DistanceJointCreate(*physics, ball, Transform(Identity), nullptr, Transform(worldAnchor, Quat()));
        joints.push_back(joint);
        return joint;
    }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(0.02f);
            // Passing true waits for the step to finish, so poses, forces and callbacks are
            // complete when Step returns. One step is 0.02 s; 100 steps make 2 s.
            scene->fetchResults(true);
        }
    }
    static float Distance(const Vec3& a, const Vec3& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }

    BreakRecorder recorder;
    std::vector<Joint*> joints;
};

TEST_F(KitJointTest, ASpringSettlesWhereItsPullBalancesTheWeight)
{
    struct Case
    {
        float stiffness, damping, mass;
    };
    for (const Case c : {Case{10.0f, 4.0f, 1.0f}, Case{40.0f, 8.0f, 1.0f}, Case{10.0f, 10.0f, 2.0f}, Case{200.0f, 20.0f, 1.0f}})
    {
        RigidDynamic* ball = Ball(Vec3(0.0f, 0.0f, 0.0f), c.mass);
        // Awake to the end, so it is the balance that is measured, not where it fell asleep.
        ball->setSleepThreshold(0.0f);
        // The anchor lies at the ball's centre and both distances keep their default of 0, so any
        // movement away stretches the spring.
        DistanceJoint* joint = Hang(ball, Vec3(0.0f, 0.0f, 0.0f));
        joint->setStiffness(c.stiffness);
        joint->setDamping(c.damping);
        joint->setDistanceJointFlags(static_cast<uint16_t>(joint->getDistanceJointFlags() | kMaxMinSpring));
        // 12 s of simulation, enough for the swinging and the slow, heavily damped cases alike to
        // die out.
        Step(600);
        const float stretch = c.mass * kGravity / c.stiffness;
        EXPECT_NEAR(ball->getGlobalPose().p.y, -stretch, 0.01f * stretch + 1e-4f) << c.stiffness << " " << c.damping;
        EXPECT_NEAR(ball->getGlobalPose().p.x, 0.0f, 1e-5f);
        Vec3 linear, angular;
        joint->getConstraint()->getForce(linear, angular);
        // The force on the ball points up, at its weight.
        EXPECT_NEAR(linear.y, c.mass * kGravity, 0.02f * c.mass * kGravity);
        EXPECT_EQ(angular.x, 0.0f);
        EXPECT_EQ(angular.y, 0.0f);
        // Each case cleans up after itself so that the next ball is alone at the origin. The joint
        // leaves the list as well; the ball leaves only the scene and stays in actors.
        joint->release();
        joints.pop_back();
        scene->removeActor(*ball);
    }
    EXPECT_TRUE(recorder.breaks.empty());
    EXPECT_TRUE(errors.codes.empty());
}

TEST_F(KitJointTest, HardLimitsHoldTheDistanceWithinTheirRange)
{
    struct Case
    {
        const char* name;
        uint16_t flags;
        float minimum, maximum;
        Vec3 start;
        Vec3 gravity;
        // The distance to end at; a negative value means the joint must not hold the ball at all.
        float expected;
    };
    const Case cases[] = {
        // Falls until the maximum catches it.
        {"max", 0x2, 0.0f, 2.0f, Vec3(0.0f, -1.0f, 0.0f), Vec3(0.0f, -kGravity, 0.0f), 2.0f},
        // Pushed out to the minimum, from inside it.
        {"min", 0x4, 1.5f, 0.0f, Vec3(0.3f, 0.0f, 0.0f), Vec3(), 1.5f},
        // Slack inside the range: nothing acts.
        {"slack", 0x6, 0.5f, 3.0f, Vec3(0.0f, 1.0f, 0.0f), Vec3(), 1.0f},
        // Without any limit flag the joint holds nothing.
        {"none", 0x0, 0.0f, 0.5f, Vec3(0.0f, -1.0f, 0.0f), Vec3(0.0f, -kGravity, 0.0f), -1.0f},
    };
    for (const Case& c : cases)
    {
        scene->setGravity(c.gravity);
        RigidDynamic* ball = Ball(c.start);
        if (c.gravity.y == 0.0f)
            ball->setLinearVelocity(Vec3(0.0f, 0.0f, 0.0f));
        DistanceJoint* joint = Hang(ball, Vec3());
        // No step runs between these calls, so the solver sees only the finished settings. In the
        // "min" case the maximum of 0 lies below the minimum, but its flag is off and it has no
        // effect.
        joint->setDistanceJointFlags(c.flags);
        joint->setMinDistance(c.minimum);
        joint->setMaxDistance(c.maximum);
        // In 3 s a free ball falls about 44, so the unheld case ends far beyond the 5 checked
        // below, while a held one has time to settle.
        Step(150);
        const float distance = joint->getDistance();
        if (c.expected >= 0.0f)
            EXPECT_NEAR(distance, c.expected, joint->getTolerance() + 0.01f) << c.name;
        else
            EXPECT_GT(distance, 5.0f) << c.name;
        joint->release();
        joints.pop_back();
        scene->removeActor(*ball);
    }
}

TEST_F(KitJointTest, AnOverloadedJointBreaksOnceReportsOnceWhenAskedAndLetsGo)
{
    // The joint has to break in both passes; the reporting flag decides only whether the callback
    // hears of it.
    for (const bool reporting : {true, false})
    {
        recorder.breaks.clear();
        RigidDynamic* ball = Ball(Vec3(0.0f, 0.0f, 0.0f));
        DistanceJoint* joint = Hang(ball, Vec3(0.0f, 0.0f, 0.0f));
        joint->setStiffness(10.0f);
        joint->setDamping(1.0f);
        joint->setDistanceJointFlags(kMaxMinSpring);
        // The weight is 9.81 and the spring would balance it at a stretch of 0.981. At 0.5 the
        // spring alone already pulls with 5, so the joint breaks on the way down. The largest
        // float as torque limit leaves force as the only cause.
        joint->setBreakForce(5.0f, 3.4028235e38f);
        joint->setConstraintFlag(ConstraintFlag::eREPORTING, reporting);
        Step(200);
        EXPECT_NE(joint->getConstraintFlags() & static_cast<uint16_t>(ConstraintFlag::eBROKEN), 0) << reporting;
        // Asserted, not just expected, because the lines below read the first record. One record
        // after 200 steps also shows that the break is not reported again.
        ASSERT_EQ(recorder.breaks.size(), reporting ? 1u : 0u);
        if (reporting)
        {
            EXPECT_EQ(recorder.breaks[0].externalReference, static_cast<void*>(joint));
            EXPECT_EQ(recorder.breaks[0].constraint, static_cast<void*>(joint->getConstraint()));
        }
        // The force of the step it broke in stays readable, above the limit.
        Vec3 linear, angular;
        joint->getConstraint()->getForce(linear, angular);
        EXPECT_GT(std::sqrt(linear.x * linear.x + linear.y * linear.y + linear.z * linear.z), 5.0f);
        // Broken, it holds nothing: the ball falls freely.
        EXPECT_LT(ball->getGlobalPose().p.y, -20.0f);
        joint->release();
        joints.pop_back();
        scene->removeActor(*ball);
    }
}

TEST_F(KitJointTest, AMinimumAboveTheMaximumActsAsBothAtTheMinimumAndIsReportedOnce)
{
    RigidDynamic* ball = Ball(Vec3(0.0f, -1.0f, 0.0f));
    DistanceJoint* joint = Hang(ball, Vec3());
    joint->setDistanceJointFlags(0x6);
    joint->setMinDistance(3.0f);
    joint->setMaxDistance(2.0f);
    Step(200);
    EXPECT_NEAR(joint->getDistance(), 3.0f, joint->getTolerance() + 0.01f);
    // One warning in all, counted over both setters and 200 steps, so the conflict is not reported
    // anew in every step.
    ASSERT_EQ(errors.codes.size(), 1u);
    EXPECT_EQ(errors.codes[0], ErrorCode::eDEBUG_WARNING);
}

// When an actor is released, its side of the joint becomes a fixed world frame at the place it had
// at that moment. The other body stays tied, and the joint itself remains valid and must still be
// released.
TEST_F(KitJointTest, AReleasedActorLeavesItsJointsHoldingToWhereItsFrameWas)
{
    scene->setGravity(Vec3());
    RigidDynamic* a = Ball(Vec3(0.0f, 0.0f, 0.0f));
    RigidDynamic* b = Ball(Vec3(3.0f, 0.0f, 0.0f));
    DistanceJoint* joint = DistanceJointCreate(*physics, a, Transform(Vec3(1.0f, 0.0f, 0.0f), Quat()), b, Transform(Identity));
    joints.push_back(joint);
    // The flags are left alone, so this test relies on the maximum being enforced by default. The
    // anchors start exactly 2 apart, at x = 1 and x = 3.
    joint->setMaxDistance(2.0f);
    Step(5);
    // Actor pose times local frame gives the anchor in world space. It must be read now, since the
    // actor is gone after the release below.
    const Vec3 anchorOfA = (a->getGlobalPose() * joint->getLocalPose(0)).p;
    scene->removeActor(*a);
    a->release();
    // Ball a was added first, so it is the front entry. It is already released and must not stay
    // in the list.
    actors.erase(actors.begin());
    // Both start with the wrong answer, so the checks pass only if getActors writes null over the
    // first and b over the second.
    RigidActor* actor0 = a;
    RigidActor* actor1 = nullptr;
    joint->getActors(actor0, actor1);
    EXPECT_EQ(actor0, nullptr);
    EXPECT_EQ(actor1, b);
    // With no actor left on side 0, its local pose is in world coordinates and can be compared
    // directly with the saved anchor.
    const Transform worldFrame = joint->getLocalPose(0);
    EXPECT_NEAR(worldFrame.p.x, anchorOfA.x, 1e-6f);
    // Pulled away, the ball stays tied to that world point.
    b->setLinearVelocity(Vec3(5.0f, 0.0f, 0.0f));
    // Untied, the ball would travel 10 in these 2 s at a speed of 5; the joint stops it 2 from the
    // anchor.
    Step(100);
    EXPECT_NEAR(Distance(b->getGlobalPose().p, anchorOfA), 2.0f, joint->getTolerance() + 0.05f);
}

TEST_F(KitJointTest, TiedBodiesCollideOnlyWithTheCollisionFlag)
{
    scene->setGravity(Vec3());
    for (const bool collide : {false, true})
    {
        recorder.contacts = 0;
        RigidDynamic* a = Ball(Vec3(0.0f, 0.0f, 0.0f));
        // Two balls of radius 0.5 with centres 0.8 apart overlap by 0.2, so they touch from the
        // first step unless the joint suppresses the pair. The maximum of 5 is far off, so the
        // joint never pulls them.
        RigidDynamic* b = Ball(Vec3(0.8f, 0.0f, 0.0f));
        DistanceJoint* joint = DistanceJointCreate(*physics, a, Transform(Identity), b, Transform(Identity));
        joint->setMaxDistance(5.0f);
        joint->setConstraintFlag(ConstraintFlag::eCOLLISION_ENABLED, collide);
        Step(3);
        EXPECT_EQ(recorder.contacts > 0, collide);
        // This joint was never put in the joints list, so it is released here and needs no removal
        // from it.
        joint->release();
        scene->removeActor(*a);
        scene->removeActor(*b);
    }
}

TEST_F(KitJointTest, AZeroInverseMassScaleMakesThatSideHoldStill)
{
    scene->setGravity(Vec3());
    RigidDynamic* a = Ball(Vec3(0.0f, 0.0f, 0.0f));
    RigidDynamic* b = Ball(Vec3(2.0f, 0.0f, 0.0f));
    DistanceJoint* joint = DistanceJointCreate(*physics, a, Transform(Identity), b, Transform(Identity));
    joints.push_back(joint);
    joint->setMaxDistance(2.0f);
    // For this joint only, ball a then counts as if it had infinite mass. With the scale at 1, the
    // two equal balls would share the speed of 3 and both drift on at about 1.5; here a stays put
    // and b is stopped at 2.
    joint->setInvMassScale0(0.0f);
    joint->setInvInertiaScale0(0.0f);
    b->setLinearVelocity(Vec3(3.0f, 0.0f, 0.0f));
    Step(100);
    EXPECT_NEAR(a->getGlobalPose().p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(b->getGlobalPose().p.x, 2.0f, joint->getTolerance() + 0.05f);
}

TEST_F(KitJointTest, BadSettingsAreRefusedAndChangeNothing)
{
    RigidDynamic* ball = Ball(Vec3());
    DistanceJoint* joint = Hang(ball, Vec3());
    // A plain "less than zero" test lets NaN through, since every ordered comparison with it is
    // false. The setters therefore have to check for finite values as well.
    const float nan = std::nanf("");
    // The calls are stored and run one by one in the loop, so each one's reports can be counted
    // separately.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"min", [&] { joint->setMinDistance(-1.0f); }},
        {"max", [&] { joint->setMaxDistance(nan); }},
        {"tolerance", [&] { joint->setTolerance(-0.1f); }},
        {"stiffness", [&] { joint->setStiffness(INFINITY); }},
        {"damping", [&] { joint->setDamping(-2.0f); }},
        {"break", [&] { joint->setBreakForce(nan, 1.0f); }},
        {"mass scale", [&] { joint->setInvMassScale1(-1.0f); }},
        {"pose", [&] { joint->setLocalPose(0, Transform(Vec3(nan, 0.0f, 0.0f), Quat())); }},
        {"pose index", [&] { joint->setLocalPose(2, Transform(Identity)); }},
        {"broken flag", [&] { joint->setConstraintFlag(ConstraintFlag::eBROKEN, true); }},
        {"same actors", [&] { joint->setActors(ball, ball); }},
        {"no actors", [&] { joint->setActors(nullptr, nullptr); }},
        {"threshold", [&] { joint->getConstraint()->setMinResponseThreshold(-1.0f); }},
    };
    for (const auto& [name, call] : calls)
    {
        errors.codes.clear();
        call();
        // Exactly one report per refused call: silence fails the test, and so does reporting the
        // same mistake twice.
        EXPECT_EQ(errors.codes.size(), 1u) << name;
    }
    // These are the defaults of a fresh joint, so this also pins them down: a changed default has
    // to be changed here as well.
    EXPECT_EQ(joint->getMinDistance(), 0.0f);
    EXPECT_EQ(joint->getMaxDistance(), 0.0f);
    EXPECT_EQ(joint->getTolerance(), 0.025f);
    EXPECT_EQ(joint->getConstraintFlags(), 0);
    EXPECT_EQ(joint->getInvMassScale1(), 1.0f);
    RigidActor *a0 = nullptr, *a1 = nullptr;
    joint->getActors(a0, a1);
    EXPECT_EQ(a0, ball);
    EXPECT_EQ(a1, nullptr);
    EXPECT_EQ(DistanceJointCreate(*physics, nullptr, Transform(Identity), nullptr, Transform(Identity)), nullptr);
    // Only the joint from Hang is counted, so the refused creation just above left nothing
    // registered.
    EXPECT_EQ(physics->getNbJoints(), 1u);
}
}
}
