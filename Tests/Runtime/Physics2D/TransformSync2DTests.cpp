// Transforms and bodies kept in agreement: edits reach bodies, poses go back after a step parents
// first keeping tilt and z, non-finite poses reset, interpolation between steps, depth lists and
// the change-tracking interest of bodies and colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Runtime/Physics2D/Physics2DSettingsTestAccess.h"
#include "Tests/Support/JobSystemScope.h"

struct TransformSync2DFieldAccess
{
    static void SetInterpolation(Rigidbody2D& body, int32_t mode)
    {
        body.m_Interpolate = mode;
        if (body.GetPhysicsScene() != nullptr)
            body.GetPhysicsScene()->orderChanged = true;
    }
};

namespace
{
class TransformSync2DTest : public Physics2DComponentFixture
{
protected:
    Rigidbody2D& Body(GameObject& go, Rigidbody2D::BodyType type = Rigidbody2D::kDynamic)
    {
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        body.SetBodyType(type);
        return body;
    }
    void Simulate(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Manager().Simulate(&DefaultScene(), 0.02f));
    }
    static Transform& TransformOf(GameObject& go) { return *go.GetTransformPtr<Transform>(); }
};

TEST_F(TransformSync2DTest, AfterAStepTheTransformTakesTheBodysPoseKeepingItsZAndTilt)
{
    GameObject& go = Make("Body", Vector3f(1.0f, 5.0f, 3.0f));
    // A tilt about x only: no body angle.
    const float h = std::sqrt(0.5f);
    TransformOf(go).SetRotation(Quaternionf(h, 0.0f, 0.0f, h));
    Rigidbody2D& body = Body(go);
    EXPECT_NEAR(body.GetBody()->GetAngle(), 0.0f, 1e-6f);
    body.GetBody()->SetAngularVelocity(1.0f);

    Simulate(5);
    const Vector3f position = TransformOf(go).GetPosition();
    EXPECT_NEAR(position.x, body.GetBody()->GetPosition().x, 1e-5f);
    EXPECT_NEAR(position.y, body.GetBody()->GetPosition().y, 1e-5f);
    EXPECT_LT(position.y, 5.0f);
    EXPECT_FLOAT_EQ(position.z, 3.0f);
    const Quaternionf rotation = TransformOf(go).GetRotation();
    EXPECT_NEAR(BodyAngleOfRotation(rotation.z, rotation.w), body.GetBody()->GetAngle(), 1e-4f);
    // The tilt is still there: the local up axis stays out of the view plane.
    const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(up.z, 1.0f, 1e-4f);
    // The write-back is no edit: the next sync leaves the body where the step put it.
    const b2Vec2 before = body.GetBody()->GetPosition();
    Manager().SyncTransforms();
    EXPECT_EQ(body.GetBody()->GetPosition().x, before.x);
    EXPECT_EQ(body.GetBody()->GetPosition().y, before.y);
}

TEST_F(TransformSync2DTest, ATransformEditTeleportsTheBodyAndTiltOnlyKeepsItsAngle)
{
    GameObject& go = Make("Body");
    Rigidbody2D& body = Body(go);
    body.GetBody()->SetAngularVelocity(2.0f);
    Simulate();
    const float angle = body.GetBody()->GetAngle();
    TransformOf(go).SetPosition(Vector3f(4.0f, -2.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_FLOAT_EQ(body.GetBody()->GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(body.GetBody()->GetPosition().y, -2.0f);
    EXPECT_FALSE(body.GetPose().hasPrevious);

    const float h = std::sqrt(0.5f);
    TransformOf(go).SetRotation(Quaternionf(h, 0.0f, 0.0f, h) * TransformOf(go).GetRotation());
    Manager().SyncTransforms();
    EXPECT_NEAR(body.GetBody()->GetAngle(), angle, 1e-4f);
}

TEST_F(TransformSync2DTest, AnInterpolatingBodyIsOnlyTeleportedByMovesBeyondTheOutputPose)
{
    GameObject& go = Make("Body", Vector3f(0.0f, 10.0f, 0.0f));
    Rigidbody2D& body = Body(go);
    TransformSync2DFieldAccess::SetInterpolation(body, 1);
    Simulate(3);
    ASSERT_TRUE(body.GetPose().hasPrevious);
    ASSERT_EQ(DefaultScene().interpolatedBodies.size(), 1u);
    EXPECT_EQ(DefaultScene().interpolatedBodies[0], &body.GetPose());

    const struct
    {
        float dx;
        bool teleports;
    } cases[] = {{0.00005f, false}, {0.01f, true}};
    for (const auto& c : cases)
    {
        Simulate();
        const b2Vec2 bodyBefore = body.GetBody()->GetPosition();
        const Vector3f output = body.GetPose().outputPosition;
        TransformOf(go).SetPosition(Vector3f(output.x + c.dx, output.y, output.z));
        Manager().SyncTransforms();
        EXPECT_EQ(!body.GetPose().hasPrevious, c.teleports) << c.dx;
        if (c.teleports)
            EXPECT_NEAR(body.GetBody()->GetPosition().x, output.x + c.dx, 1e-6f);
        else
            EXPECT_EQ(body.GetBody()->GetPosition().x, bodyBefore.x);
    }
}

TEST_F(TransformSync2DTest, InterpolationRightAfterAStepDrawsThePreviousPoseAndExtrapolationTheCurrent)
{
    GameObject& a = Make("Interpolated", Vector3f(0.0f, 10.0f, 0.0f));
    GameObject& b = Make("Extrapolated", Vector3f(5.0f, 10.0f, 0.0f));
    Rigidbody2D& interpolated = Body(a);
    Rigidbody2D& extrapolated = Body(b);
    TransformSync2DFieldAccess::SetInterpolation(interpolated, 1);
    TransformSync2DFieldAccess::SetInterpolation(extrapolated, 2);
    Simulate(4);
    // Without a game clock the frame time is the step's own time: elapsed 0.
    Manager().InterpolatePoses();
    EXPECT_NEAR(TransformOf(a).GetPosition().y, interpolated.GetPose().previousPosition.y, 1e-6f);
    EXPECT_LT(interpolated.GetPose().currentPosition.y, interpolated.GetPose().previousPosition.y);
    EXPECT_NEAR(TransformOf(b).GetPosition().y, extrapolated.GetPose().currentPosition.y, 1e-6f);
    // The drawn pose is no edit: the body is not teleported back.
    const b2Vec2 bodyBefore = interpolated.GetBody()->GetPosition();
    Manager().SyncTransforms();
    EXPECT_EQ(interpolated.GetBody()->GetPosition().y, bodyBefore.y);
    EXPECT_TRUE(interpolated.GetPose().hasPrevious);

    // A scene whose last step was 0 seconds draws nothing.
    ASSERT_TRUE(Manager().Simulate(&DefaultScene(), 0.0f));
    TransformOf(a).SetPosition(Vector3f(9.0f, 9.0f, 0.0f));
    Manager().InterpolatePoses();
    EXPECT_FLOAT_EQ(TransformOf(a).GetPosition().x, 9.0f);
}

// More bodies than jobs may run: the capped jobs still cover every body once.
TEST_F(TransformSync2DTest, WithOnePosePerJobAndManyBodiesEveryBodyIsDrawnBetweenSteps)
{
    orvan::test::JobSystemScope jobs;
    Physics2DSettingsTestAccess::SetPosesPerJob(InstallSettings(), 1);
    std::vector<GameObject*> objects;
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 40; ++i)
    {
        objects.push_back(&Make("Interpolated", Vector3f(float(i), 10.0f, 0.0f)));
        bodies.push_back(&Body(*objects.back()));
        TransformSync2DFieldAccess::SetInterpolation(*bodies.back(), 1);
    }
    Simulate(3);
    Manager().InterpolatePoses();
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        ASSERT_TRUE(bodies[i]->GetPose().hasPrevious) << i;
        EXPECT_NEAR(TransformOf(*objects[i]).GetPosition().y, bodies[i]->GetPose().previousPosition.y, 1e-6f) << i;
        EXPECT_LT(bodies[i]->GetPose().currentPosition.y, bodies[i]->GetPose().previousPosition.y) << i;
    }
}

TEST_F(TransformSync2DTest, ANonFiniteBodyIsResetToTheOriginBeforeItsPoseIsWritten)
{
    GameObject& go = Make("Body", Vector3f(2.0f, 2.0f, 0.0f));
    Rigidbody2D& body = Body(go);
    body.GetBody()->SetLinearVelocity(b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    Simulate();
    EXPECT_EQ(body.GetBody()->GetPosition().x, 0.0f);
    EXPECT_EQ(body.GetBody()->GetPosition().y, 0.0f);
    EXPECT_EQ(body.GetBody()->GetLinearVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(TransformOf(go).GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(TransformOf(go).GetPosition().y, 0.0f);
}

TEST_F(TransformSync2DTest, StaticBodiesAreWrittenOnlyUnderAParentAndKinematicChildrenFollowTheirTransforms)
{
    GameObject& root = Make("StaticRoot", Vector3f(1.0f, 1.0f, 0.0f));
    Rigidbody2D& staticRoot = Body(root, Rigidbody2D::kStatic);
    GameObject& holder = Make("Holder");
    GameObject& child = Make("StaticChild", Vector3f(3.0f, 0.0f, 0.0f), &holder);
    TransformOf(child).SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    Rigidbody2D& staticChild = Body(child, Rigidbody2D::kStatic);
    EXPECT_EQ(staticChild.GetDepth(), 1);

    GameObject& parent = Make("Parent", Vector3f(0.0f, 20.0f, 0.0f));
    Rigidbody2D& parentBody = Body(parent);
    GameObject& kinematicChild = Make("Kinematic", Vector3f(2.0f, 20.0f, 0.0f), &parent);
    TransformOf(kinematicChild).SetPosition(Vector3f(2.0f, 20.0f, 0.0f));
    Rigidbody2D& kinematic = Body(kinematicChild, Rigidbody2D::kKinematic);
    ASSERT_EQ(kinematic.GetParentRigidbody(), &parentBody);
    ASSERT_EQ(DefaultScene().depthLists[0].size(), 3u - 1u);
    ASSERT_EQ(DefaultScene().depthLists[1].size(), 2u);

    // A static body at the root is never written back; one under a parent transform is, every step.
    World().SetTransform(staticRoot.GetBody(), b2Vec2(7.0f, 7.0f), 0.0f);
    World().SetTransform(staticChild.GetBody(), b2Vec2(4.0f, 0.0f), 0.0f);
    Simulate();
    EXPECT_FLOAT_EQ(TransformOf(root).GetPosition().x, 1.0f);
    EXPECT_NEAR(TransformOf(child).GetPosition().x, 4.0f, 1e-5f);
    // The kinematic child went down with its falling parent: its body follows the transform.
    Simulate(3);
    EXPECT_NEAR(kinematic.GetBody()->GetPosition().y, TransformOf(kinematicChild).GetPosition().y, 1e-5f);
    EXPECT_LT(kinematic.GetBody()->GetPosition().y, 20.0f);
}

TEST_F(TransformSync2DTest, ReparentingMovesTheBodyToItsNewDepthListAndClearsItsPreviousPose)
{
    GameObject& parent = Make("Parent");
    GameObject& go = Make("Body", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody2D& body = Body(go);
    TransformSync2DFieldAccess::SetInterpolation(body, 1);
    Simulate(2);
    ASSERT_TRUE(body.GetPose().hasPrevious);
    EXPECT_EQ(body.GetDepth(), 0);

    TransformOf(go).SetParent(&TransformOf(parent), true);
    EXPECT_EQ(body.GetDepth(), 1);
    EXPECT_FALSE(body.GetPose().hasPrevious);
    EXPECT_TRUE(DefaultScene().depthLists[0].empty());
    ASSERT_EQ(DefaultScene().depthLists[1].size(), 1u);
    EXPECT_TRUE(DefaultScene().orderChanged);
    EXPECT_EQ(DefaultScene().interpolatedBodies[0], nullptr);
    Simulate();
    ASSERT_EQ(DefaultScene().interpolatedBodies.size(), 1u);
    EXPECT_EQ(DefaultScene().interpolatedBodies[0], &body.GetPose());

    // A destroyed body leaves its list.
    DestroyObjectImmediately(&body);
    EXPECT_TRUE(DefaultScene().depthLists[1].empty());
}

TEST_F(TransformSync2DTest, ColliderInterestIsCountedPerGameObjectAndSmallMovesKeepTheShapes)
{
    GameObject& bodyObject = Make("Body");
    Body(bodyObject);
    GameObject& child = Make("Child", Vector3f(1.0f, 0.0f, 0.0f), &bodyObject);
    TransformOf(child).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    BoxCollider2D& box = Add<BoxCollider2D>(child);
    CircleCollider2D& circle = Add<CircleCollider2D>(child);
    EXPECT_EQ(Manager().GetColliderInterestCount(child.GetInstanceID()), 2);
    Manager().SyncTransforms();

    const orvan::physics2d::Fixture* fixture = box.GetFixtures()[0];
    TransformOf(child).SetLocalPosition(Vector3f(1.000001f, 0.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_EQ(box.GetFixtures()[0], fixture);
    TransformOf(child).SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    Manager().SyncTransforms();
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_NEAR(box.GetColliderToBody().Get(0, 3), 2.0f, 1e-5f);

    DestroyObjectImmediately(&circle);
    EXPECT_EQ(Manager().GetColliderInterestCount(child.GetInstanceID()), 1);
    DestroyObjectImmediately(&box);
    EXPECT_EQ(Manager().GetColliderInterestCount(child.GetInstanceID()), 0);
}
}
