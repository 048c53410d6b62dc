// Character-controller callbacks over fake controllers: the filter by the layer matrix and by ignored collider
// pairs, hits recorded only for a mover whose object has an "OnControllerColliderHit" handler (with the collider or
// the other controller's component, the point in single precision), obstacle hits ignored, and the message's options.
#include <gtest/gtest.h>

#include "Runtime/Dynamics/ControllerCallbacks.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"

// A component that answers the controller-hit message.
class ControllerHitListener final : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(ControllerHitListener)
public:
    ControllerHitListener(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    static void Register()
    {
        // SetUp calls this before each test, while the handler table is global and outlives the
        // fixture, so the static flag lets the registration happen once.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        MessageHandlers& handlers = GetMessageHandlers();
        handlers.RegisterMessageHandler(GetClassTypeStatic(), kOnControllerColliderHit, &Ignore, nullptr);
        // Comes after the registration, so that the built table takes in the new handler.
        handlers.Build();
    }

private:
    // Does nothing, because the tests depend only on a handler for the message being present, not
    // on what it does.
    static void Ignore(Object*, int, MessageData&) {}
};
ORVAN_IMPLEMENT_EXTRA_CLASS(ControllerHitListener, "ControllerHitListener", 901910, Orvan::Component::GetClassTypeStatic(), false)

namespace
{
// Supplies just the two things the tests set: the component as user data and the actor, which may
// be null. It owns neither, so both have to outlive it.
class FakeController final : public physkit::Controller
{
public:
    FakeController(Orvan::Component* component, physkit::RigidDynamic* actor) : m_Component(component), m_Actor(actor) {}
    // The pointer is stored as a Component and only then turned into void*, so whoever reads it
    // has to cast it back to Component and not to SphereCollider.
    void* getUserData() const override { return m_Component; }
    physkit::RigidDynamic* getActor() const override { return m_Actor; }

private:
    Orvan::Component* m_Component;
    physkit::RigidDynamic* m_Actor;
};

class ControllerCallbacksTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        ColliderTest::SetUp();
        ControllerHitListener::Register();
    }
    // A body with a sphere on the layer: its actor and first shape stand for a controller's.
    SphereCollider& Capsule(const char* name, int layer)
    {
        Transform& t = MakeObject(name);
        t.GetGameObject().SetLayer(layer);
        // Layer, body and sphere are all in place before the object is activated.
        Add<Rigidbody>(t).SetUseGravity(false);
        SphereCollider& sphere = AddSphere(t);
        t.GetGameObject().Activate();
        return sphere;
    }
    // Needs a collider with an attached Rigidbody, since the result is used without a check; those
    // made by the helper above have one.
    static physkit::RigidDynamic* ActorOf(SphereCollider& collider) { return collider.GetAttachedRigidbody()->GetActor(); }
};

TEST(ControllerColliderHitMessage, GoesToScriptsWithOptionOne)
{
    EXPECT_STREQ(kOnControllerColliderHit.name, "OnControllerColliderHit");
    EXPECT_EQ(kOnControllerColliderHit.options, 1);
    EXPECT_STREQ(kForceRecreateCollider.name, "ForceRecreateCollider");
    EXPECT_EQ(kForceRecreateCollider.options, 0);
}

TEST_F(ControllerCallbacksTest, TheFilterFollowsTheLayerMatrixAndIgnoredPairs)
{
    IgnoreLayers(InstallSettings(), 3, 5);
    SphereCollider& a = Capsule("A", 3);
    SphereCollider& b = Capsule("B", 5);
    SphereCollider& c = Capsule("C", 0);
    // The controllers stand on layers 3, 5 and 0. Only the pair 3 and 5 is ignored, so the first
    // passes with the third but not with the second.
    FakeController ca(&a, ActorOf(a)), cb(&b, ActorOf(b)), cc(&c, ActorOf(c));
    ControllerFilterCallback& filter = GetControllerFilterCallback();
    EXPECT_FALSE(filter.filter(ca, cb)) << "layers 3 and 5 ignore each other";
    EXPECT_TRUE(filter.filter(ca, cc));
    // The same two controllers passed the filter just before, so the ignored pair alone changes
    // the answer. It is set from one side and holds in both orders.
    a.IgnoreCollision(c, true);
    EXPECT_FALSE(filter.filter(ca, cc)) << "an ignored pair";
    EXPECT_FALSE(filter.filter(cc, ca));
    // A controller without an actor is judged by its layers alone.
    FakeController bare(&c, nullptr);
    // Layers 0 and 5 do not ignore each other, so the pair passes; the missing actor must neither
    // block it nor be dereferenced.
    EXPECT_TRUE(filter.filter(bare, cb));
}

TEST_F(ControllerCallbacksTest, HitsAreKeptOnlyForAMoverWhoseObjectListens)
{
    SphereCollider& mover = Capsule("Mover", 0);
    SphereCollider& wall = Capsule("Wall", 0);
    SphereCollider& other = Capsule("Other", 0);
    FakeController moving(&mover, ActorOf(mover)), second(&other, ActorOf(other));
    ControllerHitReport report;
    physkit::ControllerShapeHit shapeHit;
    shapeHit.controller = &moving;
    shapeHit.shape = wall.GetShape();
    // The position is in doubles. 1.25 and 2.5 are exact as floats, while 1e-12 has to be rounded;
    // comparing with 1e-12f below shows that it is narrowed and not dropped to zero.
    shapeHit.worldPos = physkit::ExtendedVec3{1.25, 2.5, 1e-12};
    shapeHit.worldNormal = physkit::Vec3(0, 1, 0);
    shapeHit.dir = physkit::Vec3(1, 0, 0);
    shapeHit.length = 0.5f;
    report.onShapeHit(shapeHit);
    EXPECT_TRUE(report.GetHits().empty()) << "no listener on the mover's object";

    // The listener goes on the mover's object and not on the wall's. The same hit is then sent
    // again and kept, so the handler is looked up for each hit and the earlier refusal is not
    // remembered.
    mover.GetGameObject().AppendComponent(*CreateObject<ControllerHitListener>());
    report.onShapeHit(shapeHit);
    physkit::ControllersHit controllerHit;
    controllerHit.controller = &moving;
    controllerHit.other = &second;
    report.onControllerHit(controllerHit);
    // A third report, yet the count below is 2, because obstacle hits leave no record.
    report.onObstacleHit(physkit::ControllerObstacleHit());
    ASSERT_EQ(report.GetHits().size(), 2u);
    const ControllerColliderHitRecord& first = report.GetHits()[0];
    // The record holds the collider that owns the shape that was hit, not the mover.
    EXPECT_EQ(first.component, &wall);
    EXPECT_EQ(first.point.x, 1.25f);
    EXPECT_EQ(first.point.z, 1e-12f);
    EXPECT_EQ(first.normal.y, 1.0f);
    EXPECT_EQ(first.moveDirection.x, 1.0f);
    EXPECT_EQ(first.moveLength, 0.5f);
    // Records keep the order of the calls. For a controller hit the component is the one the other
    // controller carries as its user data.
    EXPECT_EQ(report.GetHits()[1].component, &other);
}
}
