// The managed 3D scene queries over the real player: rays with and without a hit record, every overload's defaults
// (the default mask leaves out layer 2, the sphere overlap does not), zero directions that never reach the module,
// all hits as a new array (empty, never null), the sphere overlap's wrappers, the ray against one collider, the scene
// handle's value rules, the collider ray on a null or destroyed object, and the collider's enabled switch.
#include <cstring>
#include <limits>
#include <string>

#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Physics.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/InternalCall.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Physics;
using Managed::OrvanEngine::PhysicsScene;
using Managed::OrvanEngine::QueryTriggerInteraction;
using Managed::OrvanEngine::RaycastHit;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;
namespace M = Managed::OrvanEngine;

// Places sphere colliders on the x axis and casts rays from the origin along it, so an expected
// distance is the sphere's centre minus its radius of 0.5. Where a miss has to clear its hit
// record, the record holds stale or garbage bytes beforehand, and Zeroed then proves that the
// query wrote it. Results are matched to colliders by comparing managed objects, not names or
// positions.
constexpr Vector3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};

class PhysicsQueryRunTest : public MechanicsPlayerTest
{
protected:
    // A sphere collider of radius 0.5 at (x, y), on the layer, with a body when asked.
    Ref<M::SphereCollider> Sphere(const char* name, float x, float y = 0.0f, int layer = 0, bool body = false)
    {
        Ref<GameObject> object = Make(name, x, y);
        object->set_layer(layer);
        if (body)
        {
            Ref<M::Rigidbody> managedBody = object->AddComponent<M::Rigidbody>();
            // Without this, a simulation step would pull the body down and off the ray.
            static_cast<::Rigidbody*>(GetCachedPtr(managedBody.Object()))->SetUseGravity(false);
        }
        return object->AddComponent<M::SphereCollider>();
    }
    static RaycastHit Garbage()
    {
        RaycastHit hit;
        // Every byte becomes non-zero, so a field that a query leaves unwritten cannot pass for a
        // cleared one.
        std::memset(&hit, 0x5A, sizeof(hit));
        return hit;
    }
    static bool Zeroed(const RaycastHit& hit)
    {
        const RaycastHit zero{};
        // Compares bytes rather than values: a float of -0.0 would count as not zeroed.
        return std::memcmp(&hit, &zero, sizeof(hit)) == 0;
    }
};

TEST_F(PhysicsQueryRunTest, RaysHitTheNearestColliderThroughEveryOverload)
{
    // The farther sphere is made first, so a result in order of creation would not pass for the
    // nearest.
    Sphere("Far", 10.0f);
    Ref<M::SphereCollider> near = Sphere("Near", 5.0f, 0.0f, 0, /*body*/ true);
    RaycastHit hit = Garbage();
    // The direction has length 2. The near sphere's surface lies at 5 - 0.5 = 4.5, and a distance
    // measured in lengths of the direction would come out as 2.25.
    ASSERT_TRUE(Physics::Raycast(kOrigin, Vector3{2.0f, 0.0f, 0.0f}, hit)) << "the direction is made unit";
    EXPECT_FLOAT_EQ(hit.get_distance(), 4.5f);
    EXPECT_FLOAT_EQ(hit.get_point().x, 4.5f);
    EXPECT_FLOAT_EQ(hit.get_normal().x, -1.0f);
    // The garbage fill would have left 0x5A5A5A5A here, so the query did write this field.
    EXPECT_EQ(hit.m_FaceID, 0xFFFFFFFFu);
    EXPECT_EQ(hit.get_collider().Object(), near.Object());
    ASSERT_TRUE(hit.get_rigidbody());
    EXPECT_EQ(hit.get_rigidbody().Object(), near->get_attachedRigidbody().Object());

    EXPECT_TRUE(Physics::Raycast(kOrigin, kRight));
    // The limit of 4 ends short of the surface at 4.5.
    EXPECT_FALSE(Physics::Raycast(kOrigin, kRight, 4.0f));
    EXPECT_TRUE(Physics::Raycast(M::Ray{kOrigin, kRight}, 100.0f, -1, QueryTriggerInteraction::Ignore));
    // The record still holds the successful hit from above, so the check after this shows that a
    // miss clears old results too.
    EXPECT_FALSE(Physics::Raycast(M::Ray{kOrigin, kRight}, hit, 100.0f, 0)) << "no layer in the mask";
    EXPECT_TRUE(Zeroed(hit)) << "the hit is zeroed first";
    // A scene handle that names no scene sees nothing.
    PhysicsScene unknown{Physics::get_defaultPhysicsScene().m_Handle + 1000};
    EXPECT_FALSE(unknown.Raycast(kOrigin, kRight));
    EXPECT_TRUE(Physics::get_defaultPhysicsScene().Raycast(kOrigin, kRight));
}

TEST_F(PhysicsQueryRunTest, TheDefaultMaskLeavesOutLayerTwoButTheSphereOverlapDoesNot)
{
    Ref<M::SphereCollider> hidden = Sphere("Layer2", 3.0f, 0.0f, 2);
    EXPECT_FALSE(Physics::Raycast(kOrigin, kRight));
    // The same ray with the bit of layer 2 set (1 << 2 = 4) finds the sphere, so the miss before
    // it came from the mask and not from the placement.
    EXPECT_TRUE(Physics::Raycast(kOrigin, kRight, 100.0f, 1 << 2));
    // The query sphere of radius 0.1 lies wholly inside the collider of radius 0.5: containment
    // counts as overlap, even where the surfaces do not cross.
    Ref<Managed::System::Array<Ref<M::Collider>>> found = Physics::OverlapSphere(Vector3{3.0f, 0.0f, 0.0f}, 0.1f);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->Length(), 1);
    EXPECT_EQ((*found)[0].Object(), hidden.Object());
}

TEST_F(PhysicsQueryRunTest, ZeroDirectionsNeverReachTheModule)
{
    // The collider surrounds the ray's origin, so the misses below cannot be put down to an empty
    // scene.
    Sphere("Around", 0.0f);
    RaycastHit hit = Garbage();
    EXPECT_FALSE(Physics::Raycast(kOrigin, Vector3{0.0f, 0.0f, 0.0f}, hit));
    EXPECT_TRUE(Zeroed(hit));
    // The smallest positive float is not equal to zero, yet it is too short to be made unit and
    // counts as no direction.
    EXPECT_FALSE(Physics::Raycast(kOrigin, Vector3{std::numeric_limits<float>::denorm_min(), 0.0f, 0.0f}));
    Ref<M::RaycastHitArray> none = Physics::RaycastAll(kOrigin, Vector3{0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(none) << "empty, never null";
    EXPECT_EQ(none->Length(), 0);
}

TEST_F(PhysicsQueryRunTest, AllHitsAndTheSphereOverlapComeAsNewArrays)
{
    Ref<M::SphereCollider> a = Sphere("A", 2.0f);
    Ref<M::SphereCollider> b = Sphere("B", 4.0f);
    Ref<M::SphereCollider> c = Sphere("C", 6.0f);
    Ref<M::RaycastHitArray> all = Physics::RaycastAll(M::Ray{kOrigin, kRight});
    ASSERT_TRUE(all);
    ASSERT_EQ(all->Length(), 3);
    // Checks only that each entry names a collider; the test does not rely on the order of the
    // hits.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE((*all)[i].m_Collider, 0);
    Ref<M::RaycastHitArray> missed = Physics::RaycastAll(kOrigin, Vector3{0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(missed);
    EXPECT_EQ(missed->Length(), 0);

    // The query spans x from 2 to 6. A reaches to 2.5 and C starts at 5.5, so both outer spheres
    // overlap it by half a unit and B lies inside.
    Ref<Managed::System::Array<Ref<M::Collider>>> around = Physics::OverlapSphere(Vector3{4.0f, 0.0f, 0.0f}, 2.0f);
    ASSERT_TRUE(around);
    ASSERT_EQ(around->Length(), 3);
    int matched = 0;
    for (int32_t i = 0; i < 3; ++i)
        for (const Ref<M::SphereCollider>& s : {a, b, c})
            matched += (*around)[i].Object() == s.Object() ? 1 : 0;
    // An entry can match at most one of the three distinct spheres, so an entry that is none of
    // their managed objects would leave the sum below 3.
    EXPECT_EQ(matched, 3);
}

TEST_F(PhysicsQueryRunTest, TheRayAgainstOneColliderIgnoresTheRest)
{
    // Stands in the ray's path with its surface at 1.5; a query of the whole scene would report
    // that distance instead of the target's 4.5.
    Sphere("Blocker", 2.0f);
    Ref<M::SphereCollider> target = Sphere("Target", 5.0f);
    RaycastHit hit = Garbage();
    ASSERT_TRUE(target->Raycast(M::Ray{kOrigin, kRight}, hit, 100.0f));
    EXPECT_FLOAT_EQ(hit.get_distance(), 4.5f);
    EXPECT_EQ(hit.get_collider().Object(), target.Object());
    // Filled again so that the miss has something to clear.
    hit = Garbage();
    EXPECT_FALSE(target->Raycast(M::Ray{kOrigin, Vector3{0.0f, 1.0f, 0.0f}}, hit, 100.0f));
    EXPECT_TRUE(Zeroed(hit));
}

TEST_F(PhysicsQueryRunTest, TheSceneHandleComparesHashesAndPrintsAsItsHandle)
{
    const PhysicsScene scene{7};
    EXPECT_EQ(scene.GetHashCode(), 7);
    EXPECT_TRUE(scene.Equals(PhysicsScene{7}));
    EXPECT_FALSE(scene.Equals(PhysicsScene{8}));
    // An empty object reference compares as unequal and does not raise.
    EXPECT_FALSE(scene.Equals(Ref<Managed::System::Object>()));
    EXPECT_EQ(scene.ToString()->ToUtf8(), "(7)");
}

TEST_F(PhysicsQueryRunTest, TheColliderRayOnANullObjectRaisesTheEmptyNullReference)
{
    using ColliderRaycast = void (*)(ScriptingObjectRef, const void*, float, void*, void*);
    // Looks the native entry point up by name and calls it directly, which lets the test pass null
    // as the collider. The cast is unchecked, so ColliderRaycast must keep matching the registered
    // function's parameters.
    const auto raycast = reinterpret_cast<ColliderRaycast>(const_cast<void*>(zorbel::LookupInternalCall("OrvanEngine.Collider::Raycast_Injected", nullptr)));
    ASSERT_NE(raycast, nullptr);
    const M::Ray ray{kOrigin, kRight};
    bool flag = false;
    RaycastHit hit{};
    // Stays in place if nothing is raised, so the comparison below then fails with a readable
    // value.
    std::string described = "nothing";
    try
    {
        raycast(nullptr, &ray, 1.0f, &flag, &hit);
    }
    catch (const zorbel::ManagedException& e)
    {
        described = Describe(e);
    }
    EXPECT_EQ(described, "NullReferenceException: ");
    Ref<M::SphereCollider> gone = Sphere("Gone", 5.0f);
    // Takes effect before it returns, so no frame is needed. The managed reference outlives the
    // native collider, and the call through it raises.
    M::Object::DestroyImmediate(gone);
    EXPECT_EQ(Raised([&] { gone->Raycast(ray, hit, 100.0f); }), "NullReferenceException");
}

// The collider's enabled switch: off takes its shape out of the scene (no ray finds it) and on puts it back; on a
// destroyed collider the calls raise the null reference.
TEST_F(PhysicsQueryRunTest, TheColliderSwitchedOffLeavesTheSceneAndComesBackWhenSwitchedOn)
{
    Ref<M::SphereCollider> target = Sphere("Switched", 5.0f);
    // Taken while the collider lives and valid only until DestroyImmediate below; after that the
    // test goes through the managed reference alone.
    auto& native = *static_cast<::SphereCollider*>(GetCachedPtr(target.Object()));
    RaycastHit hit{};
    EXPECT_TRUE(target->get_enabled());
    target->set_enabled(false);
    EXPECT_FALSE(native.GetEnabled());
    EXPECT_FALSE(target->get_enabled());
    // Switching off drops the shape itself, which is why the ray below finds nothing.
    EXPECT_EQ(native.GetShape(), nullptr);
    EXPECT_FALSE(Physics::Raycast(kOrigin, kRight, hit));
    target->set_enabled(true);
    EXPECT_TRUE(native.GetEnabled());
    // An assertion, because the collider is read from the hit next and a miss would leave none
    // there.
    ASSERT_TRUE(Physics::Raycast(kOrigin, kRight, hit));
    EXPECT_EQ(hit.get_collider().Object(), target.Object());
    M::Object::DestroyImmediate(target);
    // The setter and the getter are checked separately, as each call has to raise by itself.
    EXPECT_EQ(Raised([&] { target->set_enabled(false); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { target->get_enabled(); }), "NullReferenceException");
}

}  // namespace
}  // namespace MechanicsTests
