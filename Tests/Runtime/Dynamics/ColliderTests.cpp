// Colliders in a started module: where a sphere's shape goes (its own static actor, or the nearest
// body's actor posed without the body's scale), its flags and filter words, triggers, layers,
// enabling and the transform-change registration, transform changes, bounds, ignore sets and the
// errors of a pose that is not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderShapeRules.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakeRenderer.h"

namespace
{
// Passed to getNbActors so that a count covers static and dynamic actors together.
constexpr uint32_t kStaticAndDynamicActors = static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_STATIC) | static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_DYNAMIC);
constexpr uint8_t kSimulation = static_cast<uint8_t>(physkit::ShapeFlag::eSIMULATION_SHAPE);
constexpr uint8_t kQuery = static_cast<uint8_t>(physkit::ShapeFlag::eSCENE_QUERY_SHAPE);
constexpr uint8_t kTrigger = static_cast<uint8_t>(physkit::ShapeFlag::eTRIGGER_SHAPE);
// Masks a shape's flags down to these three, so that other flags, such as visualization, do not
// disturb a comparison.
constexpr uint8_t kShapeKinds = kSimulation | kQuery | kTrigger;

TEST_F(ColliderTest, ASphereOnAPlainObjectGetsAStaticActorOfItsOwnAtItsCentre)
{
    // The scale has its largest magnitude on a negative axis: radius 1 times |-3| gives 3. The
    // centre's x of 1 is scaled by 1, which puts the actor at x = 1.
    Transform& t = MakeObject("Ground", nullptr, Vector3f(0.0f, -5.0f, 0.0f), Vector3f(1.0f, -3.0f, 2.0f));
    t.GetGameObject().SetLayer(9);
    SphereCollider& sphere = AddSphere(t, 1.0f, Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(sphere.GetShape(), nullptr) << "nothing before the object is active";
    t.GetGameObject().Activate();

    physkit::Shape* shape = sphere.GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->userData, &sphere);
    // A null pointer here marks an actor with no Rigidbody behind it, while the shape's userData
    // leads back to the collider.
    EXPECT_EQ(shape->getActor()->userData, nullptr);
    EXPECT_EQ(shape->getActor()->getConcreteType(), physkit::ActorType::eRIGID_STATIC);
    EXPECT_EQ(shape->getActor()->getScene(), DefaultScene().scene);
    EXPECT_EQ(sphere.GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(KitRadius(sphere), 3.0f) << "radius times the largest |scale|";
    EXPECT_EQ(shape->getActor()->getGlobalPose().p.x, 1.0f);
    EXPECT_EQ(shape->getActor()->getGlobalPose().p.y, -5.0f);
    EXPECT_EQ(shape->getFlags() & kShapeKinds, kSimulation | kQuery);
    EXPECT_EQ(shape->getContactOffset(), 0.01f);

    const physkit::FilterData simulation = shape->getSimulationFilterData();
    const physkit::FilterData query = shape->getQueryFilterData();
    EXPECT_EQ(simulation.word0, 9u);
    // The collider's address is split over two 32-bit words, the low half in word1 and the high
    // half in word3. FromFilterWords joins them again, so both must stay intact whenever the other
    // words are rewritten.
    EXPECT_EQ(simulation.word1, static_cast<uint32_t>(Identity(sphere)));
    EXPECT_EQ(simulation.word3, static_cast<uint32_t>(Identity(sphere) >> 32));
    EXPECT_EQ(simulation.word2, ColliderFilter::kStaticActor);
    // The query words carry the same layer and address, but word2, which holds the actor kind and
    // collision settings for simulation, stays 0.
    EXPECT_EQ(query, physkit::FilterData(9u, simulation.word1, 0u, simulation.word3));
    EXPECT_EQ(Collider::FromFilterWords(simulation.word1, simulation.word3), &sphere);

    const AABB bounds = sphere.GetBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(1.0f, -5.0f, 0.0f));
    EXPECT_EQ(bounds.m_Extent, Vector3f(3.0f, 3.0f, 3.0f));
}

TEST_F(ColliderTest, AChildSphereGoesOnTheBodysActorPosedWithoutTheBodysScale)
{
    // The kit actor has no scale, so the parent's factor of 2 must go into the shapes themselves:
    // -0.6 becomes a local x of -1.2, and radius 0.5 becomes 1.
    Transform& parent = MakeObject("Compound", nullptr, Vector3f(0.0f, 2.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    Rigidbody& body = Add<Rigidbody>(parent);
    Transform& left = MakeObject("Left", &parent, Vector3f(-0.6f, 0.0f, 0.0f));
    Transform& right = MakeObject("Right", &parent, Vector3f(0.6f, 0.0f, 0.0f));
    SphereCollider& a = AddSphere(left);
    SphereCollider& b = AddSphere(right);
    parent.GetGameObject().Activate();

    ASSERT_NE(a.GetShape(), nullptr);
    ASSERT_NE(b.GetShape(), nullptr);
    EXPECT_EQ(a.GetAttachedRigidbody(), &body);
    EXPECT_EQ(a.GetShape()->getActor(), body.GetActor());
    EXPECT_EQ(body.GetActor()->getNbShapes(), 2u);
    EXPECT_FLOAT_EQ(a.GetShape()->getLocalPose().p.x, -1.2f);
    EXPECT_FLOAT_EQ(b.GetShape()->getLocalPose().p.x, 1.2f);
    EXPECT_EQ(KitRadius(a), 1.0f);
    EXPECT_EQ(a.GetShape()->getSimulationFilterData().word2, ColliderFilter::kDynamicActor);
    EXPECT_EQ(DefaultScene().scene->getNbActors(kStaticAndDynamicActors), 1u) << "no static actor of their own";

    // The body's collision settings reach its shapes' words.
    body.SetCollisionDetectionMode(2);
    // The whole word is compared, so the actor kind must survive the change of mode.
    EXPECT_EQ(a.GetShape()->getSimulationFilterData().word2, ColliderFilter::kDynamicActor | ColliderFilter::kContinuousAll);
    body.SetCollisionDetectionMode(1);
    body.SetDetectCollisions(false);
    EXPECT_EQ(b.GetShape()->getSimulationFilterData().word2,
        ColliderFilter::kDynamicActor | ColliderFilter::kContinuousDiscrete | ColliderFilter::kDetectCollisionsOff);

    // Without its body the child makes a static actor of its own.
    body.ReleaseActor(true);
    // The shape is fetched again after the release, since the collider now sits on another actor.
    // Its pose is a world pose: parent x 0 plus 2 times -0.6 is -1.2.
    ASSERT_NE(a.GetShape(), nullptr);
    EXPECT_EQ(a.GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(a.GetShape()->getActor()->getConcreteType(), physkit::ActorType::eRIGID_STATIC);
    EXPECT_FLOAT_EQ(a.GetShape()->getActor()->getGlobalPose().p.x, -1.2f);
}

TEST_F(ColliderTest, ReParentingMovesTheShapeToTheBodyItNowBelongsTo)
{
    Transform& holder = MakeObject("Holder", nullptr, Vector3f(5.0f, 0.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(holder);
    holder.GetGameObject().Activate();
    Transform& loose = MakeObject("Loose", nullptr, Vector3f(6.0f, 0.0f, 0.0f));
    SphereCollider& sphere = AddSphere(loose);
    loose.GetGameObject().Activate();
    ASSERT_EQ(sphere.GetAttachedRigidbody(), nullptr);
    // TearDown destroys a whole tree for each entry in roots. Once under the holder, this object
    // goes with the holder's tree, so leaving it in the list would destroy it twice.
    roots.erase(std::find(roots.begin(), roots.end(), &loose));
    // The world position is kept: 6 under a holder at 5 leaves a local x of 1, which is the
    // shape's pose on the body.
    loose.SetParent(&holder, true);
    EXPECT_EQ(sphere.GetAttachedRigidbody(), &body);
    EXPECT_FLOAT_EQ(sphere.GetShape()->getLocalPose().p.x, 1.0f);
    EXPECT_EQ(DefaultScene().scene->getNbActors(kStaticAndDynamicActors), 1u) << "the static actor went with the old shape";
}

TEST_F(ColliderTest, ATriggerQueriesAndNeverSimulates)
{
    Transform& t = MakeObject("Gate");
    SphereCollider& sphere = AddSphere(t);
    t.GetGameObject().Activate();
    sphere.SetIsTrigger(true);
    EXPECT_EQ(sphere.GetShape()->getFlags() & kShapeKinds, kQuery | kTrigger);
    // Switching back must restore simulation and also clear the trigger bit.
    sphere.SetIsTrigger(false);
    EXPECT_EQ(sphere.GetShape()->getFlags() & kShapeKinds, kSimulation | kQuery);
}

TEST(ColliderShapeFlagRule, TriggersQueryAndMeshesOnMovingBodiesDoNotSimulate)
{
    struct Case
    {
        bool trigger, dynamicNonKinematic, mesh;
        uint8_t expected;
    };
    // The trigger setting wins over the other two. Otherwise simulation is lost only when a mesh
    // sits on a body that is both dynamic and not kinematic; either condition alone keeps it.
    const Case cases[] = {
        {true, false, false, kQuery | kTrigger},
        {true, true, true, kQuery | kTrigger},
        {false, false, false, kSimulation | kQuery},
        {false, true, false, kSimulation | kQuery},
        {false, false, true, kSimulation | kQuery},
        {false, true, true, kQuery},
    };
    const uint8_t visualization = static_cast<uint8_t>(physkit::ShapeFlag::eVISUALIZATION);
    for (const Case& c : cases)
        for (uint8_t before : {uint8_t(kSimulation | kQuery | visualization), uint8_t(kQuery | kTrigger)})
            EXPECT_EQ(ApplyShapeFlagRule(before, c.trigger, c.dynamicNonKinematic, c.mesh), c.expected | (before & visualization))
                << c.trigger << c.dynamicNonKinematic << c.mesh;
}

TEST_F(ColliderTest, ReportBitsFollowTheCollisionHandlersAndLayerChangesKeepThem)
{
    // A handler mask has one bit per message, placed at the message's index.
    auto bit = [](const MessageIdentifier& m) { return 1u << m.messageIndex; };
    EXPECT_EQ(ColliderFilter::ReportBitsForMessages(0), 0u);
    EXPECT_EQ(ColliderFilter::ReportBitsForMessages(bit(kOnCollisionExit)), 0x21400u);
    EXPECT_EQ(ColliderFilter::ReportBitsForMessages(bit(kOnCollisionEnter)), 0x21400u);
    // Handling the stay message adds 0x800 to the bits that enter or exit alone would give.
    // Trigger messages, checked next, add none.
    EXPECT_EQ(ColliderFilter::ReportBitsForMessages(bit(kOnCollisionStay) | bit(kOnCollisionExit)), 0x21C00u);
    EXPECT_EQ(ColliderFilter::ReportBitsForMessages(bit(kOnTriggerStay)), 0u);

    Transform& t = MakeObject("Reporter");
    SphereCollider& sphere = AddSphere(t);
    t.GetGameObject().Activate();
    sphere.HandledMessageMaskChanged(bit(kOnCollisionStay));
    EXPECT_EQ(sphere.GetShape()->getSimulationFilterData().word0, 0x21C00u);
    EXPECT_EQ(sphere.GetShape()->getQueryFilterData().word0, 0u) << "queries keep their word";
    // The layer shares word0 with the report bits, so 0x21C00 with layer 4 becomes 0x21C04.
    // Writing the bare layer number would lose the reports.
    t.GetGameObject().SetLayer(4);
    const physkit::FilterData simulation = sphere.GetShape()->getSimulationFilterData();
    EXPECT_EQ(simulation.word0, 0x21C04u);
    // A layer change writes the same word0 to the query data, so the report bits arrive there too,
    // although the handler change alone had left that word at 0.
    EXPECT_EQ(sphere.GetShape()->getQueryFilterData().word0, 0x21C04u);
    EXPECT_EQ(simulation.word2, ColliderFilter::kStaticActor);
    EXPECT_EQ(Collider::FromFilterWords(simulation.word1, simulation.word3), &sphere);
}

TEST_F(ColliderTest, EnablingCountsTheRegistrationAndDisablingReleasesTheShape)
{
    Transform& t = MakeObject("Twins");
    SphereCollider& first = AddSphere(t);
    SphereCollider& second = AddSphere(t);
    // Registrations are counted per GameObject and not per collider, so both spheres add to the
    // count under this one id.
    const int32_t id = t.GetGameObject().GetInstanceID();
    const TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    const TransformAccess access = t.GetTransformAccess();
    const int32_t poseSystem = GetPhysicsGlobals().colliderPoseSystem;
    EXPECT_EQ(GetColliderRegistrationCount(id), 0);
    t.GetGameObject().Activate();
    EXPECT_EQ(GetColliderRegistrationCount(id), 2);
    // Interest in transform changes belongs to the object's transform. It must last until the
    // count reaches 0; dropping it with the first disabled collider would leave the second without
    // updates.
    EXPECT_TRUE(dispatch.IsSystemInterested(*access.hierarchy, access.index, poseSystem));

    first.SetEnabled(false);
    EXPECT_EQ(first.GetShape(), nullptr);
    EXPECT_EQ(GetColliderRegistrationCount(id), 1);
    second.SetEnabled(false);
    EXPECT_EQ(GetColliderRegistrationCount(id), 0);
    EXPECT_FALSE(dispatch.IsSystemInterested(*access.hierarchy, access.index, poseSystem));
    EXPECT_EQ(DefaultScene().scene->getNbActors(kStaticAndDynamicActors), 0u);
    first.SetEnabled(true);
    second.SetEnabled(true);
    EXPECT_NE(first.GetShape(), nullptr);
    EXPECT_EQ(GetColliderRegistrationCount(id), 2);

    // Deactivating the object releases shapes and registrations although both components stay
    // enabled, which is why activating it again brings back both without SetEnabled.
    t.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(first.GetShape(), nullptr);
    EXPECT_FALSE(first.IsRegistered());
    EXPECT_EQ(GetColliderRegistrationCount(id), 0);
    t.GetGameObject().Activate();
    EXPECT_EQ(GetColliderRegistrationCount(id), 2);
    // Each sphere has a static actor of its own, even when they share one object.
    EXPECT_EQ(DefaultScene().scene->getNbActors(kStaticAndDynamicActors), 2u);
}

TEST_F(ColliderTest, TransformChangesMoveAndResizeTheShapeAtTheNextSync)
{
    Transform& t = MakeObject("Ball", nullptr, Vector3f(0.0f, 1.0f, 0.0f));
    SphereCollider& sphere = AddSphere(t, 0.5f, Vector3f(0.0f, 1.0f, 0.0f));
    t.GetGameObject().Activate();
    t.SetLocalPosition(Vector3f(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(sphere.GetShape()->getActor()->getGlobalPose().p.x, 0.0f) << "not before the sync";
    // Transform changes are only gathered until this call, so code that reads the kit's pose
    // earlier still sees the old one.
    SyncTransforms();
    EXPECT_EQ(sphere.GetShape()->getActor()->getGlobalPose().p.x, 2.0f);
    t.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    SyncTransforms();
    EXPECT_EQ(KitRadius(sphere), 1.5f);
    // The object's y of 1 plus the centre's y of 1 times the scale of 3 gives 4.
    EXPECT_EQ(sphere.GetShape()->getActor()->getGlobalPose().p.y, 4.0f) << "the centre scaled with the transform";
}

// A pure move of the body's own GameObject poses the shape again but leaves the mass alone; a new
// centre recomputes it.
TEST_F(ColliderTest, MovingTheBodysOwnObjectDoesNotRecomputeItsMass)
{
    Transform& t = MakeObject("Ball", nullptr, Vector3f(0.0f, 3.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(t);
    SphereCollider& sphere = AddSphere(t, 0.5f, Vector3f(0.0f, 0.25f, 0.0f));
    t.GetGameObject().Activate();
    ASSERT_EQ(sphere.GetAttachedRigidbody(), &body);
    // Written straight into the kit's actor as a marker: it survives as long as nobody recomputes
    // the mass, and any recomputation replaces it.
    const physkit::Vec3 marker(7.0f, 7.0f, 7.0f);
    body.GetActor()->setMassSpaceInertiaTensor(marker);
    t.SetLocalPosition(Vector3f(1.0f, 3.0f, 0.0f));
    SyncTransforms();
    // The sphere sits on the body's own object, so its local pose is just its centre, wherever
    // that object moves.
    EXPECT_FLOAT_EQ(sphere.GetShape()->getLocalPose().p.y, 0.25f);
    EXPECT_EQ(body.GetActor()->getMassSpaceInertiaTensor().x, 7.0f);
    // Setting the centre takes effect at once, with no sync in between.
    sphere.SetCenter(Vector3f(0.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(sphere.GetShape()->getLocalPose().p.y, 0.5f);
    EXPECT_NE(body.GetActor()->getMassSpaceInertiaTensor().x, 7.0f);
}

TEST_F(ColliderTest, APoseThatIsNotFiniteIsReportedWithThePathAndTheShapeKeepsTheIdentity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Transform& parent = MakeObject("Body");
    Add<Rigidbody>(parent);
    // The NaN sits between the body and the sphere, so it spoils the sphere's pose relative to the
    // body while the leaf's own values are finite.
    Transform& middle = MakeObject("Broken", &parent, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(nan, 1.0f, 1.0f));
    Transform& leaf = MakeObject("Leaf", &middle, Vector3f(1.0f, 0.0f, 0.0f));
    SphereCollider& sphere = AddSphere(leaf);
    // Created before the activation, because both errors are logged during it.
    orvan::test::LogCapture log;
    parent.GetGameObject().Activate();
    ASSERT_NE(sphere.GetShape(), nullptr);
    // The fallback is the identity pose, so x is 0 and not the leaf's own 1.
    EXPECT_EQ(sphere.GetShape()->getLocalPose().p.x, 0.0f);
    EXPECT_EQ(KitRadius(sphere), 1e-5f) << "a radius that is not a number gives the floor";
    // Once when the body's activation has the sphere make its shape, once when the sphere's own
    // awake step puts its centre into that shape.
    const std::string text = "Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. "
                             "Scene hierarchy path \"Body/Broken/Leaf\"";
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{text, text}));
    // The error names the sphere and not the body or the object with the broken scale.
    EXPECT_EQ(log.Entries()[0].instanceID, sphere.GetInstanceID());
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}

TEST_F(ColliderTest, IgnoringIsKeptOnBothSidesAndADestroyedColliderLeavesNoTrace)
{
    Transform& t = MakeObject("Three");
    SphereCollider& a = AddSphere(t);
    SphereCollider& b = AddSphere(t);
    SphereCollider& c = AddSphere(t);
    t.GetGameObject().Activate();
    const uint32_t generation = a.GetShape()->getFilterGeneration();
    a.IgnoreCollision(b, true);
    a.IgnoreCollision(c, true);
    // Ignoring itself must do nothing: after three calls the generation has risen by 2 only.
    a.IgnoreCollision(a, true);
    EXPECT_TRUE(a.IsIgnoring(b));
    EXPECT_TRUE(b.IsIgnoring(a));
    EXPECT_TRUE(c.IsIgnoring(a));
    EXPECT_FALSE(a.IsIgnoring(a));
    EXPECT_FALSE(b.IsIgnoring(c));
    EXPECT_EQ(a.GetShape()->getFilterGeneration(), generation + 2) << "each change filters the shape's pairs again";
    // The pair is stored on both sides, so undoing it through a must also clear it in c.
    a.IgnoreCollision(c, false);
    EXPECT_FALSE(c.IsIgnoring(a));
    // Cleaning up b must take it out of a's set as well, or a would go on referring to a collider
    // that is gone.
    b.CleanupBeforeDestroy();
    EXPECT_FALSE(a.IsIgnoring(b));
}

TEST(SphereRadiusRule, TheLargestScaleTimesTheRadiusNeverBelowTheFloor)
{
    struct Case
    {
        float radius;
        Vector3f scale;
        float expected;
    };
    // Signs are dropped from both the radius and the scale, so -0.5 gives 0.5. Zero and NaN end at
    // the floor of 1e-5; NaN needs care because it compares false with every number.
    const Case cases[] = {
        {1.0f, Vector3f(1.0f, -3.0f, 2.0f), 3.0f},
        {-0.5f, Vector3f(1.0f, 1.0f, 1.0f), 0.5f},
        {0.0f, Vector3f(1.0f, 1.0f, 1.0f), 1e-5f},
        {2.0f, Vector3f(0.0f, 0.0f, 0.0f), 1e-5f},
        {1.0f, Vector3f(std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f), 1e-5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SphereRadiusUnderScale(c.radius, c.scale), c.expected) << c.radius;
}

TEST(CapsuleSizeRule, TheRadiusFactorStaysSignedAndTheCylinderIsFloored)
{
    struct Case
    {
        float radius, height;
        int direction;
        Vector3f scale;
        float radiusOut, halfHeight;
    };
    // The direction picks the height axis: 0 is x, 1 is y, 2 is z. In the third case the height is
    // 4 times 2, half of it is 4, and the radius is 0.5 times 3, the larger |scale| of the other
    // two axes; 4 - 1.5 leaves 2.5. In the fourth case the radius is floored to 1e-5, yet the half
    // height subtracts the signed -1: 2 + 1 = 3. Where the radius exceeds half the height, the
    // cylinder stops at 5e-6.
    const Case cases[] = {
        {1.0f, 1.0f, 1, Vector3f(1.0f, 1.0f, 1.0f), 1.0f, 5e-6f},
        {0.5f, 4.0f, 1, Vector3f(1.0f, 1.0f, 1.0f), 0.5f, 1.5f},
        {0.5f, 4.0f, 0, Vector3f(2.0f, 1.0f, -3.0f), 1.5f, 2.5f},
        {-1.0f, 4.0f, 2, Vector3f(1.0f, 1.0f, 1.0f), 1e-5f, 3.0f},
        {0.5f, 0.0f, 1, Vector3f(1.0f, 1.0f, 1.0f), 0.5f, 5e-6f},
    };
    for (const Case& c : cases)
    {
        const CapsuleSize size = CapsuleSizeUnderScale(c.radius, c.height, c.direction, c.scale);
        EXPECT_FLOAT_EQ(size.radius, c.radiusOut) << c.radius << " " << c.height;
        EXPECT_FLOAT_EQ(size.halfHeight, c.halfHeight) << c.radius << " " << c.height;
    }
}

TEST_F(ColliderTest, ABoxsHalfExtentsArePositiveAndANegativeSizeIsWarnedOnceUntilItIsGone)
{
    struct Case
    {
        Vector3f size, scale, expected;
    };
    // Half of size times scale, without its sign: 1 times -2 gives 1. The axis scaled by 0 gets a
    // tiny positive extent instead of 0.
    const Case cases[] = {
        {Vector3f(2.0f, 2.0f, -2.0f), Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f)},
        {Vector3f(1.0f, 2.0f, 3.0f), Vector3f(-2.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.1920929e-7f)},
    };
    BoxSizeWarning unused;
    for (const Case& c : cases)
        EXPECT_EQ(BoxHalfExtentsUnderScale(c.size, c.scale, false, 1, unused), c.expected);
    EXPECT_FALSE(unused.queued) << "a box without a shape queues nothing";

    PhysicsManager& settings = InstallSettings();
    BoxSizeWarning warning;
    BoxHalfExtentsUnderScale(Vector3f(2.0f, 2.0f, -2.0f), Vector3f(1.0f, 1.0f, 1.0f), true, 42, warning);
    // The second call with the same negative size must not queue another message; the warning
    // object carries that memory from call to call.
    BoxHalfExtentsUnderScale(Vector3f(2.0f, 2.0f, -2.0f), Vector3f(1.0f, 1.0f, 1.0f), true, 42, warning);
    EXPECT_EQ(settings.GetDeferredMessageCount(), 1u);
    EXPECT_TRUE(warning.queued);
    // A valid size withdraws the message still waiting and clears the flag.
    BoxHalfExtentsUnderScale(Vector3f(2.0f, 2.0f, 2.0f), Vector3f(1.0f, 1.0f, 1.0f), true, 42, warning);
    EXPECT_EQ(settings.GetDeferredMessageCount(), 0u);
    EXPECT_FALSE(warning.queued);
}

TEST_F(ColliderTest, ASphereResetOnADrawnObjectFitsTheRenderersBoundsInItsOwnSpace)
{
    struct Case
    {
        const char* name;
        bool withRenderer;
        AABB local;
        // Scales the renderer's world matrix beyond its object's transform.
        float drawnScale;
        float radius;
        Vector3f center;
    };
    // The radius is the largest of the three extents, not their diagonal. In the last case the
    // renderer draws at twice the size, so the extent 2 becomes 4 and the centre (1, 2, 3) becomes
    // (2, 4, 6). Bounds without extent count as no bounds.
    const Case cases[] = {
        {"no renderer: the defaults", false, AABB(), 1.0f, 0.5f, Vector3f(0, 0, 0)},
        {"empty bounds: the defaults", true, AABB(Vector3f(1, 2, 3), Vector3f(0, 0, 0)), 1.0f, 0.5f, Vector3f(0, 0, 0)},
        {"the largest extent", true, AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 2, 1)), 1.0f, 2.0f, Vector3f(1, 2, 3)},
        {"drawn twice as large", true, AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 2, 1)), 2.0f, 4.0f, Vector3f(2, 4, 6)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& t = MakeObject(c.name);
        if (c.withRenderer)
        {
            auto* renderer = static_cast<FakeRenderer*>(
                CreateObjectOfType(FakeRenderer::GetClassTypeStatic(), FakeRenderer::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            renderer->localBounds = c.local;
            // Only the diagonal is set, which scales the drawn bounds while the object's own
            // transform keeps its scale of 1.
            renderer->pendingWorldMatrix.Get(0, 0) = renderer->pendingWorldMatrix.Get(1, 1) = renderer->pendingWorldMatrix.Get(2, 2) = c.drawnScale;
            t.GetGameObject().AppendComponent(*renderer);
        }
        // The starting radius and centre match no expected value, so a reset that changed nothing
        // would fail in each case.
        SphereCollider& sphere = AddSphere(t, 3.0f, Vector3f(9, 9, 9));
        sphere.ResetWithContext();
        EXPECT_EQ(sphere.GetRadius(), c.radius);
        EXPECT_EQ(sphere.GetCenter(), c.center);
    }
}
}
