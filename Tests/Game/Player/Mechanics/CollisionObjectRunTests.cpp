// The managed Collision a 3D collision message hands to scripts, over the real player: each side sees the other
// side's body and collider, the relative velocity and the normals turned to it, and with the settings' reuse
// switch one object and one contact array (64 long, or exactly as long as a larger report) serve every message.
#include <vector>

#include "Managed/Engine/PhysicsModule/Collision.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptCollision.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::Collision;
using zorbel::Ref;

// Builds collision records by hand and turns them into managed objects directly, so no physics
// step has to bring the two spheres into contact and every expected number comes from Record.
class CollisionObjectRunTest : public MechanicsPlayerTest
{
protected:
    template<class TManaged, class TNative>
    TNative& AddNative(Ref<Managed::OrvanEngine::GameObject> object)
    {
        Ref<TManaged> managed = object->AddComponent<TManaged>();
        return *static_cast<TNative*>(GetCachedPtr(managed.Object()));
    }
    static Ref<Collision> Managed(const CollisionRecord& record)
    {
        return Ref<Collision>(static_cast<Collision*>(static_cast<Managed::System::Object*>(MakeManagedCollision(record))));
    }
    // Fills one report with the first collider's body alone; the second side gets none. Contact i
    // lies at x = i, so a test can tell which contact it reads and that the order was kept. The
    // side is left for the caller to set where the viewpoint matters.
    static CollisionRecord Record(::Rigidbody* body, Collider& first, Collider& second, int points)
    {
        CollisionRecord record;
        record.bodies[0] = body;
        record.colliders[0] = &first;
        record.colliders[1] = &second;
        record.relativeVelocity = Vector3f(1.0f, 2.0f, 3.0f);
        record.totalImpulse = Vector3f(0.0f, 4.0f, 0.0f);
        for (int i = 0; i < points; ++i)
            record.points.push_back(ContactPointRecord{{&first, &second}, Vector3f(static_cast<float>(i), 0.0f, 0.0f),
                Vector3f(0.0f, 1.0f, 0.0f), -0.01f});
        return record;
    }
};

TEST_F(CollisionObjectRunTest, EachSideSeesTheOtherAndReuseKeepsOneObjectAndOneArray)
{
    Ref<Managed::OrvanEngine::GameObject> ballObject = Make("Ball", 0.0f, 1.0f);
    ::Rigidbody& body = AddNative<Managed::OrvanEngine::Rigidbody, ::Rigidbody>(ballObject);
    SphereCollider& ball = AddNative<Managed::OrvanEngine::SphereCollider, SphereCollider>(ballObject);
    SphereCollider& ground = AddNative<Managed::OrvanEngine::SphereCollider, SphereCollider>(Make("Ground", 0.0f, -5.0f));
    // The level stage stores no physics settings: the test puts reset ones in their slot.
    ASSERT_EQ(GetPhysicsManagerPtr(), nullptr);
    // The settings must be in their slot before the first conversion, because the reuse switch is
    // read from there. The test created them, so it also has to take them out and delete them at
    // the end.
    PhysicsManager* settings = CreateObject<PhysicsManager>(kMemResource);
    settings->Reset();
    SetGlobalManager(kPhysicsManagerIndex, settings);

    CollisionRecord record = Record(&body, ball, ground, 3);
    // Side 0 is the ball, so the other side is entry 1: the ground's collider and no body. The
    // recorded velocity (1, 2, 3) is negated for this side, which gives y = -2, while the normal
    // keeps its y of 1.
    record.side = 0;
    Ref<Collision> seenByBall = Managed(record);
    ASSERT_TRUE(seenByBall);
    EXPECT_FALSE(seenByBall->get_rigidbody()) << "the ground has no body";
    // Compares identity: the collider handed to scripts must be the very wrapper already tied to
    // the native ground, not a second one for the same object.
    EXPECT_EQ(static_cast<zorbel::Object*>(seenByBall->get_collider().Get()), WrapperForObject(&ground));
    EXPECT_EQ(seenByBall->get_relativeVelocity().y, -2.0f);
    EXPECT_EQ(seenByBall->get_impulse().y, 4.0f);
    EXPECT_EQ(seenByBall->get_contactCount(), 3);
    // Without reuse the contacts go into an array of their own, exactly as long as the report, and
    // the reused array stays unset.
    ASSERT_TRUE(seenByBall->m_LegacyContacts);
    EXPECT_FALSE(seenByBall->m_ReusedContacts);
    EXPECT_EQ(seenByBall->m_LegacyContacts->Length(), 3);
    const Managed::OrvanEngine::ContactPoint& first = seenByBall->m_LegacyContacts->Data()[2];
    EXPECT_EQ(first.m_Point.x, 2.0f);
    EXPECT_EQ(first.m_Normal.y, 1.0f);
    EXPECT_EQ(first.m_ThisColliderInstanceID, ball.GetInstanceID());
    EXPECT_EQ(first.m_OtherColliderInstanceID, ground.GetInstanceID());

    // The same record seen from the ground: now the velocity keeps its sign, the normal is turned
    // to -1, and the two collider ids trade places.
    record.side = 1;
    Ref<Collision> seenByGround = Managed(record);
    EXPECT_EQ(static_cast<zorbel::Object*>(seenByGround->get_rigidbody().Get()), WrapperForObject(&body));
    EXPECT_EQ(seenByGround->get_relativeVelocity().y, 2.0f);
    EXPECT_EQ(seenByGround->m_LegacyContacts->Data()[0].m_Normal.y, -1.0f);
    EXPECT_EQ(seenByGround->m_LegacyContacts->Data()[0].m_ThisColliderInstanceID, ground.GetInstanceID());
    // The first object is still held by its Ref, so its address cannot have been given out again;
    // different addresses really mean two objects.
    EXPECT_NE(seenByGround.Get(), seenByBall.Get());

    settings->SetReuseCollisionCallbacks(true);
    const CollisionRecord three = Record(&body, ball, ground, 3);
    const CollisionRecord five = Record(&body, ball, ground, 5);
    const CollisionRecord hundred = Record(&body, ball, ground, 100);
    Ref<Collision> a = Managed(three);
    Ref<Collision> b = Managed(five);
    // Both Refs point to one object, so the second conversion has overwritten the first report. A
    // script that keeps a Collision past its message would read later data through it.
    EXPECT_EQ(a.Get(), b.Get());
    ASSERT_TRUE(b->m_ReusedContacts);
    EXPECT_FALSE(b->m_LegacyContacts);
    // The array is longer than the report, so Length() does not tell how many contacts are valid;
    // get_contactCount() does, here 5 of 64.
    EXPECT_EQ(b->m_ReusedContacts->Length(), 64);
    EXPECT_EQ(b->get_contactCount(), 5);
    EXPECT_EQ(b->get_contacts()->Length(), 5) << "scripts get a copy of the count";
    Ref<Collision> c = Managed(hundred);
    EXPECT_EQ(c.Get(), a.Get());
    // 100 contacts do not fit into 64 entries, so the array is replaced by one of 100 while the
    // Collision object stays the same.
    EXPECT_EQ(c->m_ReusedContacts->Length(), 100);
    // The reused object and array are held outside this test's Refs and have to be let go
    // explicitly.
    ReleaseCachedCollisionObjects();
    // The slot is emptied before the delete, so that it does not keep a pointer to destroyed
    // settings.
    SetGlobalManager(kPhysicsManagerIndex, nullptr);
    DeleteObject(settings);
}

}  // namespace
}  // namespace MechanicsTests
