// The spring joint in a started module: its stored form, Reset and the load-time limits, the setters'
// limits, the kit joint it builds (settings, flags, frames, the min/max order), the connected-body rules,
// the life cycle over deactivation, bodies that make their actors anew, a joint without a body, a ball
// hanging at its stretch, and a break heard once before the component goes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKitJoints.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/Transform/TransformSceneRoots.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakeRenderer.h"
#include "Tests/Support/Objects/FakeRuntimeSceneManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

// Keeps the forces of the "OnJointBreak" messages it hears.
class JointBreakListener final : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(JointBreakListener)
public:
    JointBreakListener(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    // The guard makes repeated calls harmless: SetUp calls this before each fixture test, but the
    // handler is registered and the table built just once per process.
    static void Register()
    {
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        GetMessageHandlers().RegisterMessageHandler(GetClassTypeStatic(), kOnJointBreak, &Heard, kOnJointBreak.parameterType);
        // The handler table is built again after the new entry is added, before a test sends the
        // message.
        GetMessageHandlers().Build();
    }
    std::vector<float> forces;
    // Whether the joint was still there while the message ran.
    bool jointPresent = false;

private:
    // The cast relies on the registration above, which ties this handler to JointBreakListener's
    // own class type. The force is copied out of the message's data field byte by byte, as a float
    // and not as a converted integer.
    static void Heard(Object* receiver, int, MessageData& data)
    {
        auto& listener = *static_cast<JointBreakListener*>(receiver);
        float force = 0.0f;
        std::memcpy(&force, &data.data, sizeof(force));
        listener.forces.push_back(force);
        // Looked up while the message is still running, so the tests can tell a joint that is
        // removed after the message from one removed before it.
        listener.jointPresent = listener.GetGameObject().QueryComponent<Orvan::SpringJoint>() != nullptr;
    }
};
ORVAN_IMPLEMENT_EXTRA_CLASS(JointBreakListener, "JointBreakListener", 901901, Orvan::Component::GetClassTypeStatic(), false)

namespace
{
using Orvan::SpringJoint;

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Gives expected limits as exact bit patterns, so a comparison does not depend on how a decimal
// literal is rounded.
float FromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// Pins the stored layout twice: by byte offsets in the written record and by field names in the
// type tree. A field added, moved or resized fails here, and the offsets used by the later tests
// must then change too.
TEST(SpringJointTransfer, TheJointFieldsWrapTheSpringFieldsInTheirOrder)
{
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<SpringJoint> objects;
    SpringJoint* joint = objects.Create();
    joint->Reset();
    // A value that no other field holds, so finding 12.5 at the expected offset shows that the
    // break force is really what lies there.
    joint->SetBreakForce(12.5f);
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*joint, objects, "SpringJoint");
    // The component's game object reference, then 80 bytes of the joint's own.
    ASSERT_EQ(bytes.size(), 12u + 80u);
    float value = 0.0f;
    // The offset adds up the fields before m_Spring: game object 12, connected body 12, anchor 12,
    // the auto-configure flag with its padding 4, connected anchor 12, which makes 52.
    std::memcpy(&value, bytes.data() + 12 + 12 + 12 + 4 + 12, 4);
    EXPECT_EQ(value, 10.0f) << "m_Spring after the connected anchor";
    // Five floats of 4 bytes follow from offset 52 (spring, damper, minimum, maximum, tolerance),
    // so the break force starts at 72.
    std::memcpy(&value, bytes.data() + 12 + 12 + 12 + 4 + 12 + 20, 4);
    EXPECT_EQ(value, 12.5f) << "m_BreakForce after the five spring fields";

    const TypeTree tree = orvan::test::OwnTypeTree(*joint, "SpringJoint");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 2);
    const std::vector<std::string> expected = {"m_GameObject", "m_ConnectedBody", "m_Anchor", "m_AutoConfigureConnectedAnchor",
        "m_ConnectedAnchor", "m_Spring", "m_Damper", "m_MinDistance", "m_MaxDistance", "m_Tolerance", "m_BreakForce", "m_BreakTorque",
        "m_EnableCollision", "m_EnablePreprocessing", "m_MassScale", "m_ConnectedMassScale"};
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree), expected);
    EXPECT_EQ(std::string(tree.GetTypeName(*orvan::test::FindTopLevelField(tree, "m_ConnectedBody"))), "PPtr<Rigidbody>");
    for (const char* hidden : {"m_ConnectedAnchor", "m_MassScale", "m_ConnectedMassScale"})
        EXPECT_EQ(orvan::test::FindTopLevelField(tree, hidden)->m_MetaFlag & 0x800000u, 0x800000u) << hidden;
    EXPECT_EQ(orvan::test::FindTopLevelField(tree, "m_Spring")->m_MetaFlag, 0u);
    // The alignment after these two fields explains the 4-byte steps in the offsets: the
    // auto-configure flag is padded to 4 bytes, and the collision and preprocessing flags share
    // the next such group.
    for (const char* aligned : {"m_AutoConfigureConnectedAnchor", "m_EnablePreprocessing"})
        EXPECT_NE(orvan::test::FindTopLevelField(tree, aligned)->m_MetaFlag & kAlignBytesFlag, 0u) << aligned;
}

// Checks the defaults first and then the limits on loaded values. The loaded values are patched
// into written bytes because the setters have limits of their own and would not let bad values
// through.
TEST(SpringJointRules, ResetAndTheLoadTimeLimits)
{
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<SpringJoint> objects;
    SpringJoint* joint = objects.Create();
    joint->Reset();
    EXPECT_EQ(joint->GetSpring(), 10.0f);
    EXPECT_EQ(joint->GetDamper(), 0.2f);
    EXPECT_EQ(joint->GetTolerance(), 0.025f);
    EXPECT_EQ(joint->GetMinDistance(), 0.0f);
    EXPECT_EQ(joint->GetMaxDistance(), 0.0f);
    EXPECT_EQ(joint->GetAnchor(), Vector3f(0.0f, 0.0f, 0.0f)) << "no renderer";
    EXPECT_EQ(joint->GetAxis(), Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(joint->GetAutoConfigureConnectedAnchor());
    EXPECT_EQ(joint->GetMassScale(), 1.0f);
    EXPECT_EQ(joint->GetConnectedMassScale(), 1.0f);
    EXPECT_EQ(joint->GetBreakForce(), kInfinity);

    // Stored values come back into range through the bytes a load reads: spring, damper, min, max, tolerance,
    // then the mass scales.
    struct Case
    {
        const char* name;
        size_t offset;
        float stored;
        float expected;
    };
    // Offset 52, where the five spring floats begin. The cases add 4 for the damper, 8 for the
    // minimum, 12 for the maximum and 16 for the tolerance.
    constexpr size_t kSpring = 12 + 12 + 12 + 4 + 12;
    // From 52, skip 20 bytes of spring floats, 8 for break force and torque, and 4 for the two
    // flags: the mass scale is at 84 and the connected one at 88, the last 4 of the 92 bytes.
    constexpr size_t kMassScale = kSpring + 20 + 8 + 4;
    const float nan = std::nanf("");
    // The limits differ by field. An infinite spring or tolerance ends one float step below the
    // largest float, an infinite connected mass scale at the largest float itself. A zero
    // tolerance is raised to a small positive value, while a zero mass scale stays zero.
    const Case cases[] = {
        {"spring negative", kSpring, -1.0f, 0.0f},
        {"spring infinite", kSpring, kInfinity, FromBits(0x7F7FFFFE)},
        {"damper NaN", kSpring + 4, nan, 0.0f},
        {"min distance huge", kSpring + 8, 1e38f, FromBits(0x7C23D708)},
        {"max distance negative", kSpring + 12, -5.0f, 0.0f},
        {"tolerance zero", kSpring + 16, 0.0f, FromBits(0x1E3CE509)},
        {"tolerance infinite", kSpring + 16, kInfinity, FromBits(0x7F7FFFFE)},
        {"mass scale zero", kMassScale, 0.0f, 0.0f},
        {"mass scale negative", kMassScale, -2.0f, 0.0f},
        {"connected mass scale NaN", kMassScale + 4, nan, 0.0f},
        {"connected mass scale infinite", kMassScale + 4, kInfinity, kLargest},
    };
    std::vector<uint8_t> clean = orvan::test::WrittenBytes(*joint);
    for (const Case& c : cases)
    {
        // Starts from the clean bytes again, so a case differs from the reset joint in one field
        // and cannot be affected by the case before it.
        std::vector<uint8_t> bytes = clean;
        std::memcpy(bytes.data() + c.offset, &c.stored, 4);
        orvan::test::MemoryReadTransfer reader(bytes);
        SpringJoint* loaded = objects.Create();
        loaded->TransferRead(reader);
        // The same order as a load: the raw values are read first, then brought into range. The
        // result is written out again, so one offset serves both to patch the field and to read it
        // back.
        loaded->CheckConsistency();
        std::vector<uint8_t> after = orvan::test::WrittenBytes(*loaded);
        float value = 0.0f;
        std::memcpy(&value, after.data() + c.offset, 4);
        // Compares bits, not floats, because -0.0f equals 0.0f as a float. A negative value
        // limited to zero must come out as positive zero.
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(c.expected)) << c.name;
    }
}

// Builds on the collider fixture with bodies and joints that start inactive. A test can therefore
// change the stored fields first and let Activate make the actor and the kit joint from them.
class SpringJointTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        ColliderTest::SetUp();
        JointBreakListener::Register();
    }
    // An inactive object with a body (and a spring joint after Reset when asked).
    Transform& Body(const char* name, Vector3f at, bool withJoint)
    {
        Transform& t = MakeObject(name, nullptr, at);
        // The body goes on before the joint, which needs a Rigidbody on its own object to build
        // anything.
        Add<Rigidbody>(t);
        if (withJoint)
            Add<SpringJoint>(t);
        return t;
    }
    static SpringJoint& JointOf(Transform& t) { return *t.GetGameObject().QueryComponent<SpringJoint>(); }
    static Rigidbody& BodyOf(Transform& t) { return *t.GetGameObject().QueryComponent<Rigidbody>(); }
    // Needs a built joint, as the pointer is dereferenced unchecked. Tests that expect no kit
    // joint compare GetKitJoint with null instead. The result is fetched anew at each use, so it
    // is right even after a rebuild.
    static physkit::DistanceJoint& Kit(const SpringJoint& joint) { return *static_cast<physkit::DistanceJoint*>(joint.GetKitJoint()); }
    // Advances the default physics scene in steps of 0.02 seconds, so 50 steps are one simulated
    // second.
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Simulate(GetDefaultPhysicsSceneHandle(), 0.02f);
    }
};

TEST_F(SpringJointTest, ANewJointTiesItsAnchorToTheWorldPointWhereItWasWithTheResetSettings)
{
    Transform& ball = Body("Ball", Vector3f(1.0f, 5.0f, 0.0f), true);
    SpringJoint& joint = JointOf(ball);
    // Set while the object is still inactive, so the first build already uses this anchor to work
    // out the connected one.
    joint.SetAnchor(Vector3f(0.0f, 0.5f, 0.0f));
    ball.GetGameObject().Activate();
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    physkit::DistanceJoint& kit = Kit(joint);
    EXPECT_EQ(kit.getStiffness(), 10.0f);
    EXPECT_EQ(kit.getDamping(), 0.2f);
    EXPECT_EQ(kit.getTolerance(), 0.025f);
    EXPECT_EQ(kit.getMinDistance(), 0.0f);
    EXPECT_EQ(kit.getMaxDistance(), 0.0f);
    EXPECT_EQ(kit.getDistanceJointFlags(), 0xE);
    // Reporting on, collision off; infinite limits as the largest float.
    EXPECT_EQ(kit.getConstraintFlags(), 16);
    float force = 0.0f, torque = 0.0f;
    kit.getBreakForce(force, torque);
    EXPECT_EQ(force, kLargest);
    EXPECT_EQ(torque, kLargest);
    // The way back from the kit joint to its component.
    EXPECT_EQ(kit.userData, &joint);
    physkit::RigidActor *a0 = nullptr, *a1 = nullptr;
    kit.getActors(a0, a1);
    // Actor 0 is the joint's own body and actor 1 the connected one. A null actor 1 stands for the
    // world, so frame 1 below is in world space.
    EXPECT_EQ(a0, BodyOf(ball).GetActor());
    EXPECT_EQ(a1, nullptr);
    EXPECT_EQ(kit.getLocalPose(0).p.y, 0.5f);
    // The anchor taken to world space: body at (1, 5, 0) plus anchor (0, 0.5, 0) gives (1, 5.5,
    // 0). The automatic connected anchor is stored in the component as well as in the kit's second
    // frame.
    EXPECT_EQ(joint.GetConnectedAnchor(), Vector3f(1.0f, 5.5f, 0.0f));
    EXPECT_EQ(kit.getLocalPose(1).p.x, 1.0f);
    EXPECT_EQ(kit.getLocalPose(1).p.y, 5.5f);
}

// The object is activated before the setters run, so they have a live kit joint to pass the values
// to. Each case checks the stored value and the kit's value against the same expected number,
// since a limit applied to one of them alone would let the two drift apart.
TEST_F(SpringJointTest, TheSettersLimitTheirValuesAndReachTheKitJoint)
{
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    ball.GetGameObject().Activate();
    SpringJoint& joint = JointOf(ball);
    struct Case
    {
        const char* name;
        std::function<void()> set;
        std::function<float()> stored;
        std::function<float()> kit;
        float expected;
    };
    // The lambdas look the kit joint up when they are called, after the setter has run, and so do
    // not depend on the setter keeping the same kit joint.
    const Case cases[] = {
        {"spring negative", [&] { joint.SetSpring(-1.0f); }, [&] { return joint.GetSpring(); }, [&] { return Kit(joint).getStiffness(); }, 0.0f},
        {"spring infinite", [&] { joint.SetSpring(kInfinity); }, [&] { return joint.GetSpring(); }, [&] { return Kit(joint).getStiffness(); },
            FromBits(0x7F7FFFFE)},
        {"damper", [&] { joint.SetDamper(3.0f); }, [&] { return joint.GetDamper(); }, [&] { return Kit(joint).getDamping(); }, 3.0f},
        {"max distance huge", [&] { joint.SetMaxDistance(1e38f); }, [&] { return joint.GetMaxDistance(); },
            [&] { return Kit(joint).getMaxDistance(); }, FromBits(0x7C23D708)},
    };
    for (const Case& c : cases)
    {
        c.set();
        EXPECT_EQ(c.stored(), c.expected) << c.name;
        EXPECT_EQ(c.kit(), c.expected) << c.name;
    }
}

TEST_F(SpringJointTest, DistancesReachTheKitInTheOrderOfItsMinimum)
{
    // Loaded minimum 3 and maximum 2: a new kit joint (minimum 0) takes them as they are; a later build finds
    // minimum 3, not below 2, and swaps them. The setter always gives the kit the smaller as the minimum.
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    SpringJoint& joint = JointOf(ball);
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(joint);
    const float minimum = 3.0f, maximum = 2.0f;
    // Offset 60 is the minimum distance and the next line's 64 the maximum, 8 and 12 bytes after
    // m_Spring at 52.
    std::memcpy(bytes.data() + 12 + 12 + 12 + 4 + 12 + 8, &minimum, 4);
    std::memcpy(bytes.data() + 12 + 12 + 12 + 4 + 12 + 12, &maximum, 4);
    orvan::test::MemoryReadTransfer reader(bytes);
    // Read without CheckConsistency, and before activation, so the first build sees the pair
    // exactly as stored.
    joint.TransferRead(reader);
    ball.GetGameObject().Activate();
    EXPECT_EQ(Kit(joint).getMinDistance(), 3.0f);
    EXPECT_EQ(Kit(joint).getMaxDistance(), 2.0f);
    // Builds again on the live kit joint, whose minimum is now 3. The stored maximum 2 is not
    // above it, so the pair goes in as 2 and 3.
    joint.Create();
    EXPECT_EQ(Kit(joint).getMinDistance(), 2.0f);
    EXPECT_EQ(Kit(joint).getMaxDistance(), 3.0f);

    // The second object covers the setter and is activated first, so SetMaxDistance finds a kit
    // joint that is already built.
    Transform& other = Body("Other", Vector3f(5.0f, 5.0f, 0.0f), true);
    other.GetGameObject().Activate();
    SpringJoint& second = JointOf(other);
    std::vector<uint8_t> withMinimum = orvan::test::WrittenBytes(second);
    const float two = 2.0f;
    std::memcpy(withMinimum.data() + 12 + 12 + 12 + 4 + 12 + 8, &two, 4);
    orvan::test::MemoryReadTransfer again(withMinimum);
    second.TransferRead(again);
    // The stored minimum is 2. The new maximum -3 is limited to 0, which is then the smaller of
    // the two, so the kit gets minimum 0 and maximum 2. The component keeps its own maximum of 0:
    // the sorting is for the kit alone.
    second.SetMaxDistance(-3.0f);
    EXPECT_EQ(second.GetMaxDistance(), 0.0f);
    EXPECT_EQ(Kit(second).getMinDistance(), 0.0f);
    EXPECT_EQ(Kit(second).getMaxDistance(), 2.0f);
}

// The steps build on each other: the hook connected first is the reference that must survive the
// refused self-connection, and it is also the body given a second time.
TEST_F(SpringJointTest, TheConnectedBodyRules)
{
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    Transform& hook = Body("Hook", Vector3f(0.0f, 8.0f, 0.0f), false);
    ball.GetGameObject().Activate();
    hook.GetGameObject().Activate();
    SpringJoint& joint = JointOf(ball);
    physkit::RigidActor *a0 = nullptr, *a1 = nullptr;

    // Another body: bound to its actor, the connected anchor now in its space.
    joint.SetConnectedBody(BodyOf(hook).GetInstanceID());
    EXPECT_EQ(joint.GetConnectedBody(), &BodyOf(hook));
    Kit(joint).getActors(a0, a1);
    EXPECT_EQ(a1, BodyOf(hook).GetActor());
    // The ball's anchor is at world height 5 and the hook at 8, so in the hook's space the point
    // lies at 5 - 8 = -3.
    EXPECT_EQ(joint.GetConnectedAnchor(), Vector3f(0.0f, -3.0f, 0.0f));

    // The body itself: an error, and the reference stays.
    {
        // The capture has its own scope, so it holds just the message of the refused call.
        orvan::test::LogCapture log;
        joint.SetConnectedBody(BodyOf(ball).GetInstanceID());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"A joint can't connect the body to itself."});
    }
    EXPECT_EQ(joint.GetConnectedBodyID(), BodyOf(hook).GetInstanceID());

    // The same body again only builds again: the same kit joint.
    physkit::Joint* before = joint.GetKitJoint();
    joint.SetConnectedBody(BodyOf(hook).GetInstanceID());
    EXPECT_EQ(joint.GetKitJoint(), before);

    // A stored self-connection is cleared by the load-time check, silently.
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(joint);
    const int32_t self = BodyOf(ball).GetInstanceID();
    // The connected body's reference starts at offset 12, right after the game object's, and its
    // first 4 bytes hold the instance ID. Writing the ball's own ID there makes the
    // self-connection that the setter would refuse.
    std::memcpy(bytes.data() + 12, &self, 4);
    orvan::test::MemoryReadTransfer reader(bytes);
    joint.TransferRead(reader);
    joint.CheckConsistency();
    EXPECT_EQ(joint.GetConnectedBodyID(), 0);

    // None: the world.
    joint.SetConnectedBody(0);
    Kit(joint).getActors(a0, a1);
    EXPECT_EQ(a1, nullptr);
}

// Answers from the scene record itself, which lets a test use a RuntimeScene it made on its own.
class SceneRecords final : public FakeRuntimeSceneManager
{
public:
    int GetSceneHandle(const RuntimeScene& scene) override { return scene.GetHandle(); }
    List<Transform>* GetSceneRoots(RuntimeScene& scene) override { return &scene.GetRoots(); }
};

TEST_F(SpringJointTest, ABodyInAnotherPhysicsSceneIsRefusedWithAWarning)
{
    SceneRecords scenes;
    RuntimeScene* record = RuntimeScene::Create(kMemTempAlloc, "Assets/Scenes/Other.scene", "", 0);
    const int32_t own = CreatePhysicsScene();
    record->SetPhysicsSceneHandle(own);
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    Transform& far = Body("Far", Vector3f(0.0f, 8.0f, 0.0f), false);
    // Put under the record before it is activated, so that its body comes up in the record's
    // physics scene and not in the ball's.
    AddRootToScene(*record, far);
    ball.GetGameObject().Activate();
    far.GetGameObject().Activate();
    SpringJoint& joint = JointOf(ball);
    physkit::Joint* before = joint.GetKitJoint();
    {
        orvan::test::LogCapture log;
        joint.SetConnectedBody(BodyOf(far).GetInstanceID());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{
            "Cannot set the connected rigidbody for the 'SpringJoint' type because it connects to a rigidbody in a different physics scene.\n"});
        EXPECT_EQ(log.Entries()[0].instanceID, joint.GetInstanceID());
    }
    // A refused body changes nothing: the reference is still none, and the kit joint is the one
    // built at activation.
    EXPECT_EQ(joint.GetConnectedBodyID(), 0);
    EXPECT_EQ(joint.GetKitJoint(), before);
    // Cleans up from the last component down to index 1 and leaves index 0 alone. With two
    // components, the loop visits index 1 and stops. The body has to let go of its actor before
    // the physics scene that holds it is destroyed, and the root has to leave the record before
    // the record is released.
    for (int c = far.GetGameObject().GetComponentCount(); c-- > 1;)
        far.GetGameObject().GetComponentAt(c).CleanupBeforeDestroy();
    RemoveRootFromScene(far);
    DestroyPhysicsScene(own);
    record->Release();
}

TEST_F(SpringJointTest, DeactivationReleasesTheKitJointAndActivationBuildsItAgain)
{
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    ball.GetGameObject().Activate();
    SpringJoint& joint = JointOf(ball);
    ASSERT_TRUE(joint.IsUsable());
    ball.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    // Counts the joints of the whole kit, so a joint that was merely forgotten by the component
    // and never released would still show up.
    EXPECT_EQ(GetPxPhysics()->getNbJoints(), 0u);
    // Moved while there is no kit joint. The next build has to work out the world anchor from the
    // new position, so x becomes 2 where the first build had 0.
    ball.SetPosition(Vector3f(2.0f, 5.0f, 0.0f));
    ball.GetGameObject().Activate();
    ASSERT_TRUE(joint.IsUsable());
    // Frames built anew: the world anchor where the body stands now.
    EXPECT_EQ(Kit(joint).getLocalPose(1).p.x, 2.0f);
    physkit::RigidActor *a0 = nullptr, *a1 = nullptr;
    Kit(joint).getActors(a0, a1);
    // Activation gives the body an actor again, and the rebuilt joint must hold that one and not
    // the actor from before.
    EXPECT_EQ(a0, BodyOf(ball).GetActor());
}

// Here the connected body goes away while the joint's own object stays active. The ball's kit
// joint therefore remains throughout, and just its second actor changes: hook, world, hook.
TEST_F(SpringJointTest, AConnectedBodyThatMakesItsActorAnewIsBoundAgain)
{
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    Transform& hook = Body("Hook", Vector3f(0.0f, 8.0f, 0.0f), false);
    ball.GetGameObject().Activate();
    hook.GetGameObject().Activate();
    SpringJoint& joint = JointOf(ball);
    joint.SetConnectedBody(BodyOf(hook).GetInstanceID());
    physkit::RigidActor *a0 = nullptr, *a1 = nullptr;
    // Inactive, the hook's body counts as the world; active again, its new actor is the one bound.
    hook.GetGameObject().Deactivate(kNormalDeactivate);
    Kit(joint).getActors(a0, a1);
    EXPECT_EQ(a1, nullptr);
    hook.GetGameObject().Activate();
    Kit(joint).getActors(a0, a1);
    ASSERT_NE(BodyOf(hook).GetActor(), nullptr);
    EXPECT_EQ(a1, BodyOf(hook).GetActor());
    EXPECT_EQ(a0, BodyOf(ball).GetActor());
}

TEST_F(SpringJointTest, ResetPutsTheAnchorAtTheTopOfTheRenderersBounds)
{
    // This object has no Rigidbody and is never activated, as Reset needs nothing but the renderer
    // beside the joint.
    Transform& t = MakeObject("Drawn", nullptr, Vector3f(0.0f, 0.0f, 0.0f));
    auto* renderer = static_cast<FakeRenderer*>(
        CreateObjectOfType(FakeRenderer::GetClassTypeStatic(), FakeRenderer::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    renderer->localBounds = AABB(Vector3f(0.5f, 0.25f, 0.0f), Vector3f(1.0f, 0.5f, 1.0f));
    t.GetGameObject().AppendComponent(*renderer);
    SpringJoint& joint = Add<SpringJoint>(t);
    // Reset on the object (Add resets before it attaches): the top of the local bounds, above the origin.
    joint.Reset();
    // The bounds have centre (0.5, 0.25, 0) and extents (1, 0.5, 1), so the top is at 0.25 + 0.5 =
    // 0.75. The centre's x of 0.5 is left out and the anchor stays straight above the origin.
    EXPECT_EQ(joint.GetAnchor(), Vector3f(0.0f, 0.75f, 0.0f));
}

TEST_F(SpringJointTest, AJointThatOutlivesTheModuleGivesItsKitJointBackAtShutdown)
{
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    ball.GetGameObject().Activate();
    SpringJoint& joint = JointOf(ball);
    ASSERT_TRUE(joint.IsUsable());
    // Shut down on purpose while the joint is still active. The module must release the kit joint
    // and also clear the component's pointer, or the later cleanup would release it a second time.
    PhysicsShutdown();
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    EXPECT_TRUE(GetPhysicsGlobals().joints.empty());
    // Destroyed later, it has nothing left to give back.
    joint.CleanupBeforeDestroy();
    // Started again so that whatever runs after this test finds a running module, as this test
    // did.
    PhysicsStartup();
}

TEST_F(SpringJointTest, AJointWithoutABodyLogsOnceAndBuildsNothing)
{
    Transform& lonely = MakeObject("Lonely", nullptr, Vector3f(0.0f, 1.0f, 0.0f));
    SpringJoint& joint = Add<SpringJoint>(lonely);
    orvan::test::LogCapture log;
    // The first of three attempts to build: activation, the direct Create and SetConnectedBody.
    // The log must hold one message for all of them, so the capture starts before the activation.
    lonely.GetGameObject().Activate();
    joint.Create();
    joint.SetConnectedBody(0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"SpringJoint needs a Rigidbody on its GameObject; no joint is built."});
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    EXPECT_EQ(GetPxPhysics()->getNbJoints(), 0u);
    Vector3f linear, angular;
    // Must be callable without a kit joint, and then gives a zero force instead of leaving the
    // output as it was.
    joint.GetCurrentForces(linear, angular);
    EXPECT_EQ(linear, Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(SpringJointTest, ABallHangsFromTheWorldAtItsStretch)
{
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    SpringJoint& joint = JointOf(ball);
    // About critical damping, so it comes down without swinging past.
    joint.SetDamper(6.0f);
    ball.GetGameObject().Activate();
    // 500 steps are 10 seconds, long enough for the motion to die out before the height is
    // checked.
    Step(500);
    // Weight over stiffness below the anchor (gravity 9.81, mass 1, spring 10); it may fall asleep a
    // centimetre or two short.
    EXPECT_NEAR(ball.GetPosition().y, 5.0f - 0.981f, 0.05f);
    EXPECT_NEAR(ball.GetPosition().x, 0.0f, 1e-4f);
}

TEST_F(SpringJointTest, AnOverloadedJointIsHeardOnceWithItsForceAndThenGoes)
{
    Transform& ball = Body("Ball", Vector3f(0.0f, 5.0f, 0.0f), true);
    auto* listener = CreateObject<JointBreakListener>();
    ball.GetGameObject().AppendComponent(*listener);
    SpringJoint& joint = JointOf(ball);
    // Less than the ball's weight of 9.81, so the joint cannot hold it. The spring alone reaches a
    // force of 4 at a stretch of 0.4, well before the rest position at 0.981.
    joint.SetBreakForce(4.0f);
    ball.GetGameObject().Activate();
    Step(60);
    ASSERT_EQ(listener->forces.size(), 1u);
    // The reported force is the one that broke the joint: above the limit, but still below the
    // weight, because the joint gives way while the ball is on its way down.
    EXPECT_GT(listener->forces[0], 4.0f);
    EXPECT_LT(listener->forces[0], 9.81f);
    EXPECT_TRUE(listener->jointPresent) << "told before it goes";
    EXPECT_EQ(ball.GetGameObject().QueryComponent<SpringJoint>(), nullptr);
    EXPECT_EQ(GetPxPhysics()->getNbJoints(), 0u);
    // More steps after the break, to show that the message does not come again. With the 60 before
    // they make 1.6 seconds, in which a free fall covers about 12.5, so the ball ends far below 0
    // even though the spring slowed its start.
    Step(20);
    EXPECT_EQ(listener->forces.size(), 1u);
    EXPECT_LT(ball.GetPosition().y, 0.0f) << "falls freely";
}
}
