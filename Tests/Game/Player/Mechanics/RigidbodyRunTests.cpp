// The 3D body over the real player: its actor in the default physics scene, the world step's force modes and
// write-back, relative torque, the pushes that are dropped, its setters' limits, the step's warnings and the
// interpolated draw's parent-first order.
#include <cmath>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Zorbel/InternalCall.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

constexpr float kBodyStep = 0.02f;

class RigidbodyRunTest : public MechanicsPlayerTest
{
protected:
    // A body without gravity at (x, y), turned by the rotation.
    ::Rigidbody& MakeBody(const char* name, float x = 0.0f, float y = 0.0f, Quaternionf rotation = Quaternionf::identity())
    {
        Ref<GameObject> object = Make(name, x, y);
        object->get_transform()->set_rotation({rotation.x, rotation.y, rotation.z, rotation.w});
        managed = object->AddComponent<Managed::OrvanEngine::Rigidbody>();
        auto& body = *static_cast<::Rigidbody*>(GetCachedPtr(managed.Object()));
        body.SetUseGravity(false);
        return body;
    }
    static void Step() { Simulate(GetDefaultPhysicsSceneHandle(), kBodyStep); }
    // Frames until one ends between two steps, after at least one step since this was called (where earlier
    // frames left the step phase must not matter); the time since the last step, 0 when none ended so.
    float FramesUntilBetweenSteps()
    {
        const PhysicsScene& scene = *GetPhysicsScene(GetDefaultPhysicsSceneHandle());
        const double made = GetTimeManagerPtr()->GetCurrentTime();
        for (int i = 0; i < 10; ++i)
        {
            Frame();
            const float elapsed = static_cast<float>(GetTimeManagerPtr()->GetCurrentTime() - scene.lastStepTime);
            if (scene.lastStepTime > made && elapsed > 0.0f && elapsed < scene.lastStepLength)
                return elapsed;
        }
        return 0.0f;
    }
    // Warnings and errors logged since the test began.
    std::vector<std::string> LoggedSince() const
    {
        const std::vector<std::string> all = SuiteLog().Messages();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(logStart), all.end());
    }
    Ref<Managed::OrvanEngine::Rigidbody> managed;
};

TEST_F(RigidbodyRunTest, AnAwakeBodyHasAnActorInTheDefaultSceneAtItsTransformsPose)
{
    const Quaternionf quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    ::Rigidbody& body = MakeBody("Placed", 3.0f, -2.0f, quarter);
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_TRUE(body.IsInScene());
    EXPECT_EQ(body.GetScene(), GetPhysicsScene(GetDefaultPhysicsSceneHandle()));
    Quaternionf rotation;
    Vector3f position;
    body.GetPose(rotation, position);
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, -2.0f);
    EXPECT_NEAR(rotation.z, quarter.z, 1e-6f);
    EXPECT_EQ(body.GetMass(), 1.0f);
    EXPECT_EQ(body.GetAngularDrag(), 0.05f);
    EXPECT_EQ(body.GetSolverIterations(), 6);
    EXPECT_EQ(body.GetInertiaTensor().y, 1.0f);

    // Leaving and entering the scene keeps the motion; the step then moves the transform with it.
    body.SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    body.GetGameObject().SetActive(false);
    EXPECT_FALSE(body.IsInScene());
    ASSERT_NE(body.GetActor(), nullptr);
    body.GetGameObject().SetActive(true);
    EXPECT_TRUE(body.IsInScene());
    EXPECT_EQ(body.GetVelocity().x, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(body.GetGameObject().GetTransformPtr<::Transform>()->GetPosition().x, 3.0f + kBodyStep);
    // A moved transform reaches the actor before the next step.
    body.GetGameObject().GetTransformPtr<::Transform>()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Step();
    EXPECT_FLOAT_EQ(body.GetGameObject().GetTransformPtr<::Transform>()->GetPosition().x, 10.0f + kBodyStep);
}

// (0, 0, 1) on a body of mass 2 for one step: a velocity change is an impulse of the mass, an acceleration a force
// of the mass; 3, 4 and unknown modes are forces.
TEST_F(RigidbodyRunTest, EachForceModeMovesTheBodyByItsRule)
{
    struct Case
    {
        int32_t mode;
        float velocity;
    };
    const Case cases[] = {
        {0, 0.5f * kBodyStep}, {1, 0.5f}, {2, 1.0f}, {5, kBodyStep}, {3, 0.5f * kBodyStep}, {4, 0.5f * kBodyStep},
        {6, 0.5f * kBodyStep}, {-1, 0.5f * kBodyStep},
    };
    for (const Case& c : cases)
    {
        ::Rigidbody& body = MakeBody(("Pushed" + std::to_string(c.mode)).c_str());
        body.SetMass(2.0f);
        body.AddForce(Vector3f(0.0f, 0.0f, 1.0f), c.mode);
        Step();
        EXPECT_FLOAT_EQ(body.GetVelocity().z, c.velocity) << c.mode;
    }
}

// The torque is turned by the body's rotation and its mode passed on unchanged: a velocity change of 1 about the
// body's x on a body turned a quarter about z spins it about world y.
TEST_F(RigidbodyRunTest, RelativeTorqueFollowsTheBodysRotation)
{
    const Quaternionf quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    ::Rigidbody& body = MakeBody("Turned", 0.0f, 0.0f, quarter);
    body.SetAngularDrag(0.0f);
    body.SetMass(5.0f);
    body.AddRelativeTorque(Vector3f(1.0f, 0.0f, 0.0f), ::Rigidbody::kVelocityChange);
    Step();
    const Vector3f w = body.GetAngularVelocity();
    EXPECT_NEAR(w.x, 0.0f, 1e-6f);
    EXPECT_NEAR(w.y, 1.0f, 1e-6f);
    EXPECT_NEAR(w.z, 0.0f, 1e-6f);
    // The managed wrapper reads the same.
    EXPECT_NEAR(managed->get_angularVelocity().y, 1.0f, 1e-6f);
}

TEST_F(RigidbodyRunTest, ZeroKinematicAndOutOfScenePushesAreDroppedWithoutWakingTheBody)
{
    ::Rigidbody& sleeper = MakeBody("Sleeper");
    // At rest it falls asleep after the kit's wake counter.
    for (int i = 0; i < 25 && !sleeper.IsSleeping(); ++i)
        Step();
    ASSERT_TRUE(sleeper.IsSleeping());
    sleeper.AddForce(Vector3f(-0.0f, 0.0f, 0.0f), ::Rigidbody::kImpulse);
    sleeper.AddRelativeTorque(Vector3f(0.0f, 0.0f, 0.0f), ::Rigidbody::kImpulse);
    EXPECT_TRUE(sleeper.IsSleeping());

    ::Rigidbody& kinematic = MakeBody("Kinematic");
    kinematic.SetIsKinematic(true);
    EXPECT_TRUE(kinematic.GetIsKinematic());
    kinematic.AddForce(Vector3f(1.0f, 0.0f, 0.0f), ::Rigidbody::kImpulse);
    kinematic.AddRelativeTorque(Vector3f(1.0f, 0.0f, 0.0f), ::Rigidbody::kImpulse);

    ::Rigidbody& away = MakeBody("Away");
    away.GetGameObject().SetActive(false);
    away.AddForce(Vector3f(1.0f, 0.0f, 0.0f), ::Rigidbody::kImpulse);
    Step();
    EXPECT_EQ(kinematic.GetVelocity().x, 0.0f);
    EXPECT_EQ(kinematic.GetAngularVelocity().x, 0.0f);
    EXPECT_EQ(away.GetVelocity().x, 0.0f);
    // A real push wakes the sleeper.
    sleeper.AddForce(Vector3f(1.0f, 0.0f, 0.0f), ::Rigidbody::kImpulse);
    EXPECT_FALSE(sleeper.IsSleeping());
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(RigidbodyRunTest, SettersKeepTheirLimitsAndFrozenAxes)
{
    ::Rigidbody& body = MakeBody("Limited");
    const struct
    {
        int32_t given;
        int32_t stored;
    } counts[] = {{0, 1}, {-3, 1}, {1000, 255}, {12, 12}};
    for (const auto& c : counts)
    {
        body.SetSolverIterations(c.given);
        body.SetSolverVelocityIterations(c.given);
        EXPECT_EQ(body.GetSolverIterations(), c.stored) << c.given;
        EXPECT_EQ(body.GetSolverVelocityIterations(), c.stored) << c.given;
    }
    body.SetInertiaTensor(Vector3f(1.0f, 0.0f, 1.0f));
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0], "Inertia tensor must be larger then zero in all coordinates.");
    EXPECT_EQ(body.GetInertiaTensor().y, 1.0f);
    EXPECT_FALSE(body.HasAutomaticInertiaTensor());

    body.SetConstraints(::Rigidbody::kFreezePositionY | ::Rigidbody::kFreezeRotationX);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetAngularVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(body.GetVelocity().y, 0.0f);
    EXPECT_EQ(body.GetVelocity().z, 3.0f);
    EXPECT_EQ(body.GetAngularVelocity().x, 0.0f);
    EXPECT_EQ(body.GetAngularVelocity().y, 2.0f);
    // A frozen position axis holds the transform's coordinate through the step.
    body.SetUseGravity(true);
    Step();
    EXPECT_EQ(body.GetGameObject().GetTransformPtr<::Transform>()->GetPosition().y, 0.0f);
    EXPECT_GT(body.GetGameObject().GetTransformPtr<::Transform>()->GetPosition().z, 0.0f);

    body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.02f), true, false);
    ASSERT_EQ(Failures().size(), 2u);
    EXPECT_EQ(Failures()[1], "Rotation quaternions must be unit length.");
}

TEST_F(RigidbodyRunTest, TheStepRefusesABadHandleOrStepWithAWarning)
{
    MakeBody("Present");
    struct Case
    {
        int32_t handle;
        float step;
        const char* warning;
    };
    const Case cases[] = {
        {987654, kBodyStep, "Physics.Simulate(...) was called with an invalid scene handle therefore the simulation was not run."},
        {GetDefaultPhysicsSceneHandle(), 0.0f,
            "Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run."},
        {GetDefaultPhysicsSceneHandle(), -1.0f,
            "Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run."},
    };
    for (const Case& c : cases)
    {
        const size_t before = SuiteLog().Count();
        const double lastStep = GetPhysicsScene(GetDefaultPhysicsSceneHandle())->lastStepTime;
        Simulate(c.handle, c.step);
        const std::vector<std::string> messages = SuiteLog().Messages();
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back(), c.warning);
        EXPECT_EQ(GetPhysicsScene(GetDefaultPhysicsSceneHandle())->lastStepTime, lastStep);
    }
}

TEST_F(RigidbodyRunTest, TheManagedBodyForwardsAndRaisesOnADestroyedBody)
{
    ::Rigidbody& body = MakeBody("Wrapped");
    managed->set_drag(0.25f);
    managed->set_angularDrag(0.5f);
    EXPECT_EQ(body.GetDrag(), 0.25f);
    EXPECT_EQ(managed->get_drag(), 0.25f);
    EXPECT_EQ(managed->get_angularDrag(), 0.5f);
    managed->set_isKinematic(true);
    EXPECT_TRUE(managed->get_isKinematic());
    managed->set_isKinematic(false);
    managed->set_velocity({0.0f, 4.0f, 0.0f});
    EXPECT_EQ(body.GetVelocity().y, 4.0f);
    managed->set_angularVelocity({0.0f, 0.0f, 2.0f});
    EXPECT_EQ(body.GetAngularVelocity().z, 2.0f);
    managed->set_maxAngularVelocity(1.0f);
    EXPECT_EQ(body.GetMaxAngularVelocity(), 1.0f);
    // An explosion below the body, within its radius, pushes it up at once (an impulse; no shape, so it acts at
    // the centre of mass).
    managed->set_velocity({0.0f, 0.0f, 0.0f});
    managed->set_drag(0.0f);
    const Vector3f at = body.GetWorldCenterOfMass();
    managed->AddExplosionForce(2.0f, {at.x, at.y - 1.0f, at.z}, 0.0f, 0.0f, Managed::OrvanEngine::ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(body.GetVelocity().y, 2.0f, 1e-4f);
    Managed::OrvanEngine::Object::DestroyImmediate(managed);
    EXPECT_EQ(Raised([&] { managed->AddExplosionForce(1.0f, {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, Managed::OrvanEngine::ForceMode::Force); }),
        "NullReferenceException");
    // A null object, as a caller without a managed null check would pass it: the same exception, with no message.
    using ExplosionCall = void (*)(ScriptingObjectRef, float, const void*, float, float, int32_t);
    const auto explode = reinterpret_cast<ExplosionCall>(const_cast<void*>(zorbel::LookupInternalCall("OrvanEngine.Rigidbody::AddExplosionForce_Injected", nullptr)));
    ASSERT_NE(explode, nullptr);
    const Vector3f centre(0.0f, 0.0f, 0.0f);
    std::string described = "nothing";
    try
    {
        explode(nullptr, 1.0f, &centre, 1.0f, 0.0f, 0);
    }
    catch (const zorbel::ManagedException& e)
    {
        described = Describe(e);
    }
    EXPECT_EQ(described, "NullReferenceException: ");
    EXPECT_EQ(Raised([&] { managed->set_drag(1.0f); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { managed->get_angularVelocity(); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { managed->AddRelativeTorque({1.0f, 0.0f, 0.0f}, Managed::OrvanEngine::ForceMode::Force); }),
        "NullReferenceException");
}

// Between fixed steps an interpolated body is drawn between its last two simulated poses by the share of the step
// the frame has reached, an extrapolated one ahead of its pose by its velocity; a teleport shows where it was put
// until the next step.
// A child body listed before its parent is still drawn after it: drawn first, the parent's move would carry it
// off its own interpolated pose.
TEST_F(RigidbodyRunTest, AnInterpolatedChildIsDrawnAfterItsParent)
{
    ::Rigidbody& child = MakeBody("Child", 1.0f, 0.0f);
    ::Rigidbody& parent = MakeBody("Parent");
    child.SetInterpolation(1);
    parent.SetInterpolation(1);
    ::Transform& childTransform = *child.GetGameObject().GetTransformPtr<::Transform>();
    ASSERT_TRUE(childTransform.SetParent(parent.GetGameObject().GetTransformPtr<::Transform>()));
    const PhysicsScene& scene = *GetPhysicsScene(GetDefaultPhysicsSceneHandle());
    ASSERT_EQ(scene.interpolationHead, child.GetInterpolationRecord());
    parent.SetVelocity(Vector3f(3.0f, 0.0f, 0.0f));
    child.SetVelocity(Vector3f(-2.0f, 0.0f, 0.0f));
    const float elapsed = FramesUntilBetweenSteps();
    ASSERT_GT(elapsed, 0.0f);
    const float t = elapsed / scene.lastStepLength;
    Quaternionf rotation;
    Vector3f simulated;
    child.GetPose(rotation, simulated);
    const float expected = simulated.x * t + child.GetInterpolationRecord()->previousPosition.x * (1.0f - t);
    EXPECT_NEAR(childTransform.GetPosition().x, expected, 1e-4f);
    child.SetInterpolation(0);
    parent.SetInterpolation(0);
}

TEST_F(RigidbodyRunTest, InterpolatedAndExtrapolatedBodiesAreDrawnBetweenSteps)
{
    struct Case
    {
        uint8_t mode;
        const char* name;
    };
    const Case cases[] = {{1, "Interpolated"}, {2, "Extrapolated"}, {0, "Plain"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Rigidbody& body = MakeBody(c.name);
        body.SetInterpolation(c.mode);
        EXPECT_EQ(body.GetInterpolationRecord() != nullptr, c.mode != 0);
        body.SetVelocity(Vector3f(3.0f, 0.0f, 0.0f));
        const PhysicsScene& scene = *GetPhysicsScene(GetDefaultPhysicsSceneHandle());
        const float elapsed = FramesUntilBetweenSteps();
        ASSERT_GT(elapsed, 0.0f);
        Quaternionf rotation;
        Vector3f simulated;
        body.GetPose(rotation, simulated);
        const float drawn = body.GetGameObject().GetTransformPtr<::Transform>()->GetPosition().x;
        if (c.mode == 1)
        {
            const float t = elapsed / scene.lastStepLength;
            EXPECT_EQ(drawn, simulated.x * t + (simulated.x - 3.0f * scene.lastStepLength) * (1.0f - t));
            EXPECT_LT(drawn, simulated.x);
        }
        else if (c.mode == 2)
        {
            EXPECT_EQ(drawn, simulated.x + 3.0f * elapsed);
        }
        else
        {
            EXPECT_EQ(drawn, simulated.x);
        }
        if (c.mode == 0)
            continue;
        // A teleported body stays where it was put until the next step.
        body.GetGameObject().GetTransformPtr<::Transform>()->SetPosition(Vector3f(-20.0f, 0.0f, 0.0f));
        SyncTransforms();
        ASSERT_EQ(body.GetInterpolationRecord()->reset, 1);
        InterpolateBodies(*GetPhysicsScene(GetDefaultPhysicsSceneHandle()));
        EXPECT_EQ(body.GetGameObject().GetTransformPtr<::Transform>()->GetPosition().x, -20.0f);
        body.SetInterpolation(0);
        EXPECT_EQ(body.GetInterpolationRecord(), nullptr);
    }
}

}  // namespace
}  // namespace MechanicsTests
