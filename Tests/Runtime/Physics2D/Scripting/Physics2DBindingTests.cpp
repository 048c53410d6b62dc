// The 2D physics internal calls over the managed runtime, called through the managed API's own
// wrappers: every name bound, the queries into managed values and arrays, the component calls on
// live, null and destroyed objects, and the missing hit class.
#include <gtest/gtest.h>

#include <gc/gc.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Zorbel/InternalCall.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace M = Managed::OrvanEngine;
using zorbel::Ref;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Full names without a parameter list, which is the form left after cutting a declared wrapper's
// name at its opening parenthesis.
const std::vector<std::string> kCallNames = {
    "OrvanEngine.PhysicsScene2D::Raycast_Internal_Injected",
    "OrvanEngine.PhysicsScene2D::RaycastNonAlloc_Internal_Injected",
    "OrvanEngine.PhysicsScene2D::GetRayIntersection_Internal_Injected",
    "OrvanEngine.PhysicsScene2D::GetRayIntersectionNonAlloc_Internal_Injected",
    "OrvanEngine.Physics2D::get_defaultPhysicsScene_Injected",
    "OrvanEngine.Physics2D::get_queriesHitTriggers",
    "OrvanEngine.Physics2D::GetRayIntersectionAll_Internal_Injected",
    "OrvanEngine.Rigidbody2D::get_velocity_Injected",
    "OrvanEngine.Rigidbody2D::set_mass",
    "OrvanEngine.Rigidbody2D::get_centerOfMass_Injected",
    "OrvanEngine.Rigidbody2D::get_drag",
    "OrvanEngine.Rigidbody2D::set_drag",
    "OrvanEngine.Rigidbody2D::get_angularDrag",
    "OrvanEngine.Rigidbody2D::set_angularDrag",
    "OrvanEngine.Rigidbody2D::set_gravityScale",
    "OrvanEngine.Rigidbody2D::get_bodyType",
    "OrvanEngine.Rigidbody2D::IsSleeping",
    "OrvanEngine.Rigidbody2D::set_bodyType",
    "OrvanEngine.Rigidbody2D::get_constraints",
    "OrvanEngine.Rigidbody2D::set_constraints",
    "OrvanEngine.Rigidbody2D::AddForce_Injected",
    "OrvanEngine.Collider2D::set_offset_Injected",
    "OrvanEngine.Collider2D::get_attachedRigidbody",
    "OrvanEngine.Collider2D::get_bounds_Injected",
    "OrvanEngine.Collider2D::OverlapPoint_Injected",
    "OrvanEngine.CircleCollider2D::get_radius",
    "OrvanEngine.BoxCollider2D::set_size_Injected",
    "OrvanEngine.Joint2D::get_connectedBody",
    "OrvanEngine.Joint2D::set_connectedBody",
    "OrvanEngine.AnchoredJoint2D::set_anchor_Injected",
    "OrvanEngine.AnchoredJoint2D::set_connectedAnchor_Injected",
    "OrvanEngine.AnchoredJoint2D::set_autoConfigureConnectedAnchor",
    "OrvanEngine.SpringJoint2D::set_distance",
    "OrvanEngine.SpringJoint2D::set_dampingRatio",
    "OrvanEngine.SpringJoint2D::set_frequency",
    "OrvanEngine.PointEffector2D::get_forceMagnitude",
    "OrvanEngine.PointEffector2D::set_forceMagnitude",
};

// The managed exception's class name and message.
struct Raised
{
    std::string type;
    std::string message;
};

// Runs the call and turns a managed exception into plain strings. If nothing is raised both
// strings are empty, so an empty type means no exception. A null managed message also reads as
// empty. Other C++ exceptions pass through.
template<class F>
Raised Catch(F&& call)
{
    try
    {
        call();
    }
    catch (const zorbel::ManagedException& e)
    {
        auto* exception = static_cast<Managed::System::Exception*>(e.Get());
        return Raised{GetClassName(GetObjectClass(e.Get())), exception->_message ? exception->_message->ToUtf8() : std::string()};
    }
    return Raised{};
}

class Physics2DBindingTest : public Physics2DComponentFixture
{
protected:
    void SetUp() override
    {
        Physics2DComponentFixture::SetUp();
        StartMono({"OrvanEngine.dll", "OrvanEngine.CoreModule.dll", "OrvanEngine.Physics2DModule.dll"});
    }

    // The scripting manager goes first here, then the base fixture takes down the objects.
    void TearDown() override
    {
        DeleteObject(m_Mono);
        Physics2DComponentFixture::TearDown();
    }

    // Can be called again within a test to load a different set of assemblies. The previous
    // manager is deleted first, so at most one made here exists at a time.
    void StartMono(std::initializer_list<const char*> assemblies)
    {
        if (m_Mono != nullptr)
            DeleteObject(m_Mono);
        m_Mono = CreateObject<MonoManager>(kMemScriptManager);
        ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
        dynamic_array<int32_t> types(kMemScriptManager);
        for (const char* name : assemblies)
        {
            names.emplace_back(name, kMemScriptManager);
            types.push_back(2);
        }
        m_Mono->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
        // Stays in scope until the function returns, so log lines from loading never reach a
        // capture that a test opens afterwards.
        orvan::test::LogCapture log;
        m_Mono->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

    // Gives the managed object that stands for a native one, cast to the managed class T. The
    // reference doesn't keep the native object alive: a wrapper can outlast its component, and
    // calls through it then raise.
    template<class T>
    Ref<T> Wrap(Object& object)
    {
        return zorbel::As<T>(Ref<Managed::System::Object>(WrapperForObject(&object)));
    }

    // Starts at z = -10 and points along +z with unit length, so a collider in the z = 0 plane is
    // met at distance 10.
    static M::Ray CameraRay(float x, float y)
    {
        M::Ray ray{};
        ray.m_Origin = M::Vector3{x, y, -10.0f};
        ray.m_Direction = M::Vector3{0.0f, 0.0f, 1.0f};
        return ray;
    }

    MonoManager* m_Mono = nullptr;
};

TEST_F(Physics2DBindingTest, EveryCallIsBoundUnderItsManagedName)
{
    // Guards the list itself: adding or dropping a name has to be done here as well.
    ASSERT_EQ(kCallNames.size(), 37u);
    for (const std::string& name : kCallNames)
        EXPECT_NE(zorbel::LookupInternalCall(name.c_str(), nullptr), nullptr) << name;
    // Every wrapper the managed module declares binds with its own signature.
    std::set<std::string> declared;
    // The first loop looks names up without a signature. This one starts from the wrappers the
    // managed code declares and looks each up with its own signature tag, so a binding with the
    // right name but other parameters is caught too.
    for (const zorbel::DeclaredWrapper& wrapper : zorbel::DeclaredWrappers())
    {
        const std::string name = wrapper.fullName;
        // Drops the parameter list. If there is no parenthesis, find returns npos and substr keeps
        // the whole name.
        const std::string method = name.substr(0, name.find('('));
        for (const std::string& call : kCallNames)
            if (call == method)
            {
                // A set, so several wrappers with one method name count once. Wrappers that aren't
                // in the list are skipped without a failure.
                declared.insert(method);
                EXPECT_NE(zorbel::LookupInternalCall(wrapper.fullName, wrapper.signatureTag), nullptr) << name;
            }
    }
    // Equal sizes mean that every listed name has at least one declared wrapper. A name listed
    // twice would also break the equality.
    EXPECT_EQ(declared.size(), kCallNames.size());
}

TEST_F(Physics2DBindingTest, RaysFromScriptsHitCollidersAndReadTheirBodies)
{
    // The crate reaches from x = 2.5 to 3.5, and the ball at x = 6 stands clear of it, so each ray
    // below has a known target.
    GameObject& go = Make("Crate", Vector3f(3, 0, 0));
    ::Rigidbody2D& body = Add<::Rigidbody2D>(go);
    ::BoxCollider2D& box = Add<::BoxCollider2D>(go);
    Add<::CircleCollider2D>(Make("Ball", Vector3f(6, 0, 0)));

    EXPECT_EQ(M::Physics2D::get_defaultPhysicsScene().m_Handle, Manager().GetDefaultPhysicsSceneHandle());
    EXPECT_TRUE(M::Physics2D::get_queriesHitTriggers());

    const M::RaycastHit2D hit = M::Physics2D::Raycast(M::Vector2{0, 0}, M::Vector2{1, 0});
    // The hit carries the collider's instance ID, not a reference. The get_collider and
    // get_rigidbody calls below turn it back into objects.
    EXPECT_EQ(hit.m_Collider, box.GetInstanceID());
    // The ray starts at the origin and meets the crate's left face: 3 - 0.5 = 2.5.
    EXPECT_NEAR(hit.m_Point.x, 2.5f, 1e-5f);
    // An infinite distance gives the distance as the fraction.
    EXPECT_NEAR(hit.m_Fraction, 2.5f, 1e-3f);
    // The managed result is traced back to its native pointer, which proves that it is this very
    // component and not merely one with equal values.
    EXPECT_EQ(GetCachedPtr(reinterpret_cast<ScriptingObjectRef>(hit.get_rigidbody().Get())), &body);
    EXPECT_EQ(GetCachedPtr(reinterpret_cast<ScriptingObjectRef>(hit.get_collider().Get())), &box);

    // A miss is all zero.
    const M::RaycastHit2D miss = M::Physics2D::Raycast(M::Vector2{0, 0}, M::Vector2{0, 1}, 5.0f);
    // Upwards from the origin there is nothing within 5 units, so the ID is 0, which stands for no
    // collider.
    EXPECT_EQ(miss.m_Collider, 0);
    EXPECT_EQ(miss.m_Point.x, 0.0f);

    // Off the crate's centre but inside its outline. The distance is measured along z, from -10 to
    // 0.
    const M::RaycastHit2D camera = M::Physics2D::GetRayIntersection(CameraRay(3.2f, 0.1f), kInf, -1);
    EXPECT_EQ(camera.m_Collider, box.GetInstanceID());
    EXPECT_NEAR(camera.m_Distance, 10.0f, 1e-5f);
    Ref<Managed::System::Array<M::RaycastHit2D>> all = M::Physics2D::GetRayIntersectionAll(CameraRay(6.0f, 0.0f));
    ASSERT_TRUE(all);
    // At x = 6 the ray passes through the ball and misses the crate, so exactly one hit is due.
    ASSERT_EQ(all->Length(), 1);
    EXPECT_NE(all->Data()[0].m_Collider, 0);
    // With no hits the result is an empty array rather than null, so scripts can read its length
    // without a check.
    EXPECT_EQ(M::Physics2D::GetRayIntersectionAll(CameraRay(20.0f, 0.0f))->Length(), 0);

    // A handle that names no scene.
    M::PhysicsScene2D nowhere{};
    nowhere.m_Handle = 999;
    EXPECT_EQ(nowhere.Raycast(M::Vector2{0, 0}, M::Vector2{1, 0}, 10.0f, -1).m_Collider, 0);
    // The same ray would strike the crate at x = 3 in the default scene, so the empty array comes
    // from the unknown handle and not from a miss.
    EXPECT_EQ(M::Physics2D::GetRayIntersectionAll_Internal(nowhere, M::Vector3{3, 0, -10}, M::Vector3{0, 0, 1}, kInf, -1)->Length(), 0);
}

TEST_F(Physics2DBindingTest, NonAllocCallsFillTheArrayUpToItsLengthWithoutManagedAllocation)
{
    std::vector<int32_t> ids;
    // Boxes at x = 2, 4, 6, 8 and 10, all in the path of one ray along +x. IDs are stored in order
    // of distance.
    for (int i = 0; i < 5; ++i)
        ids.push_back(Add<::BoxCollider2D>(Make("Box", Vector3f(2.0f + 2.0f * i, 0, 0))).GetInstanceID());
    M::ContactFilter2D filter{};

    Ref<Managed::System::Array<M::RaycastHit2D>> three = Managed::System::Array<M::RaycastHit2D>::New(3);
    // Allocated right after the result array and marked with 77, so that a write running past the
    // three elements has a chance to show.
    Ref<Managed::System::Array<M::RaycastHit2D>> guard = Managed::System::Array<M::RaycastHit2D>::New(1);
    guard->Data()[0].m_Collider = 77;
    // Five boxes lie on the ray but the array has room for three, so the return value is the
    // number written, not the number of colliders in the way. The nearest come first.
    EXPECT_EQ(M::Physics2D::Raycast(M::Vector2{0, 0}, M::Vector2{1, 0}, filter, three), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(three->Data()[i].m_Collider, ids[i]);
    EXPECT_EQ(guard->Data()[0].m_Collider, 77);

    // Null and empty arrays take nothing.
    EXPECT_EQ(M::Physics2D::Raycast(M::Vector2{0, 0}, M::Vector2{1, 0}, filter, nullptr), 0);
    EXPECT_EQ(M::Physics2D::Raycast(M::Vector2{0, 0}, M::Vector2{1, 0}, filter, Managed::System::Array<M::RaycastHit2D>::New(0)), 0);
    // A ray along z at x = 4 meets the second box alone. It overwrites element 0 of the array that
    // the earlier query filled.
    EXPECT_EQ(M::Physics2D::GetRayIntersectionNonAlloc(CameraRay(4.0f, 0.0f), three), 1);
    EXPECT_EQ(three->Data()[0].m_Collider, ids[1]);
    EXPECT_EQ(M::Physics2D::GetRayIntersectionNonAlloc(CameraRay(4.0f, 0.0f), nullptr), 0);

    // The collector's total counts bytes ever allocated and isn't lowered by a collection, so an
    // equal value after 100 calls means that not one of them allocated. The calls above have
    // already done any first-time work.
    const size_t managedBefore = GC_get_total_bytes();
    for (int i = 0; i < 100; ++i)
        M::Physics2D::Raycast(M::Vector2{0, 0}, M::Vector2{1, 0}, filter, three);
    EXPECT_EQ(GC_get_total_bytes(), managedBefore);
}

TEST_F(Physics2DBindingTest, AMissingHitClassRaisesTheUnmarshalError)
{
    // The ray needs something to hit, so that there is a result to convert into the managed
    // struct.
    Add<::BoxCollider2D>(Make("Box", Vector3f(2, 0, 0)));
    // Without the module among the loaded assemblies the class is not found.
    StartMono({"OrvanEngine.dll", "OrvanEngine.CoreModule.dll"});
    // Created after the restart, so the array belongs to the runtime state that the calls below
    // use.
    Ref<Managed::System::Array<M::RaycastHit2D>> hits = Managed::System::Array<M::RaycastHit2D>::New(2);
    orvan::test::LogCapture log;
    const Raised raised = Catch([&] { M::Physics2D::Raycast(M::Vector2{0, 0}, M::Vector2{1, 0}, M::ContactFilter2D{}, hits); });
    EXPECT_EQ(raised.type, "ArgumentException");
    EXPECT_EQ(raised.message, "Cannot unmarshal. No scripting class type for element!");
    // The error comes before anything is written: the array keeps its zeroed elements.
    EXPECT_EQ(hits->Data()[0].m_Collider, 0);
    EXPECT_EQ(Catch([&] { M::Physics2D::GetRayIntersectionAll(CameraRay(2, 0)); }).message,
        "Cannot unmarshal. No scripting class type for element!");
    // Two failing calls, two lines: the failed class lookup is reported again for the second call.
    EXPECT_EQ(log.FirstLines(), std::vector<std::string>(2, "Unable to find type [OrvanEngine.Physics2DModule.dll]OrvanEngine.RaycastHit2D"));
}

TEST_F(Physics2DBindingTest, ComponentCallsReachTheComponents)
{
    // Body and circle stand at (0, 5) rather than the origin, so that world and local coordinates
    // can't be mistaken for each other in the checks below.
    GameObject& go = Make("Body", Vector3f(0, 5, 0));
    ::Rigidbody2D& body = Add<::Rigidbody2D>(go);
    ::CircleCollider2D& circle = Add<::CircleCollider2D>(go);
    ::SpringJoint2D& spring = Add<::SpringJoint2D>(go);
    ::PointEffector2D& effector = Add<::PointEffector2D>(go);
    GameObject& other = Make("Other", Vector3f(4, 5, 0));
    ::Rigidbody2D& otherBody = Add<::Rigidbody2D>(other);
    ::BoxCollider2D& box = Add<::BoxCollider2D>(other);

    Ref<M::Rigidbody2D> rb = Wrap<M::Rigidbody2D>(body);
    ASSERT_TRUE(rb);
    // Values go in through the managed setter and are read from the native component where
    // possible. A setter and getter that were wrong in the same way would otherwise agree.
    rb->set_mass(3.0f);
    EXPECT_EQ(body.GetMass(), 3.0f);
    rb->set_drag(0.5f);
    EXPECT_EQ(rb->get_drag(), 0.5f);
    rb->set_angularDrag(0.25f);
    EXPECT_EQ(rb->get_angularDrag(), 0.25f);
    rb->set_gravityScale(0.0f);
    EXPECT_EQ(body.GetGravityScale(), 0.0f);
    rb->set_constraints(M::RigidbodyConstraints2D::FreezeRotation);
    EXPECT_EQ(rb->get_constraints(), M::RigidbodyConstraints2D::FreezeRotation);
    // Depends on the mass set above: an impulse of 30 on a mass of 3 changes the velocity by 30 /
    // 3 = 10 at once, without a simulation step.
    rb->AddForce(M::Vector2{30.0f, 0.0f}, M::ForceMode2D::Impulse);
    EXPECT_NEAR(rb->get_velocity().x, 10.0f, 1e-4f);
    // Pushed, the body is awake; the call reads the body's own state.
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_EQ(rb->IsSleeping(), body.IsSleeping());
    // The circle is still centred on the body at this point. The check has to come before the
    // offset is moved to x = 1.
    EXPECT_EQ(rb->get_centerOfMass().x, 0.0f);
    // There is no bound call for isKinematic in the list above. The managed property works through
    // the body type, which is why the native type changes.
    rb->set_isKinematic(true);
    EXPECT_EQ(body.GetBodyType(), ::Rigidbody2D::kKinematic);
    EXPECT_TRUE(rb->get_isKinematic());
    // Back to dynamic, so the later checks don't run on a kinematic body.
    rb->set_bodyType(M::RigidbodyType2D::Dynamic);
    EXPECT_EQ(rb->get_bodyType(), M::RigidbodyType2D::Dynamic);

    Ref<M::CircleCollider2D> cc = Wrap<M::CircleCollider2D>(circle);
    EXPECT_EQ(cc->get_radius(), circle.GetRadius());
    EXPECT_EQ(GetCachedPtr(reinterpret_cast<ScriptingObjectRef>(cc->get_attachedRigidbody().Get())), &body);
    // The point is in world space: (0.1, 5.1) is about 0.14 from the centre at (0, 5), well inside
    // the circle.
    EXPECT_TRUE(cc->OverlapPoint(M::Vector2{0.1f, 5.1f}));
    cc->set_offset(M::Vector2{1.0f, 0.0f});
    EXPECT_EQ(circle.GetOffset(), Vector2f(1.0f, 0.0f));
    const M::Bounds bounds = cc->get_bounds();
    // Bounds are in world space too: the body's x of 0 plus the offset of 1.
    EXPECT_NEAR(bounds.m_Center.x, 1.0f, 1e-4f);
    Ref<M::BoxCollider2D> bc = Wrap<M::BoxCollider2D>(box);
    bc->set_size(M::Vector2{2.0f, 3.0f});
    EXPECT_EQ(box.GetSize(), Vector2f(2.0f, 3.0f));

    Ref<M::SpringJoint2D> sj = Wrap<M::SpringJoint2D>(spring);
    // A joint with no connected body gives a null reference, not an exception.
    EXPECT_FALSE(sj->get_connectedBody());
    sj->set_connectedBody(Wrap<M::Rigidbody2D>(otherBody));
    EXPECT_EQ(spring.GetConnectedBody(), &otherBody);
    EXPECT_EQ(GetCachedPtr(reinterpret_cast<ScriptingObjectRef>(sj->get_connectedBody().Get())), &otherBody);
    // Switched off before the anchors are written, so the connected anchor read back below is the
    // one given by the script.
    sj->set_autoConfigureConnectedAnchor(false);
    EXPECT_FALSE(spring.GetAutoConfigureConnectedAnchor());
    sj->set_anchor(M::Vector2{0.5f, 0.0f});
    sj->set_connectedAnchor(M::Vector2{-0.5f, 0.0f});
    EXPECT_EQ(spring.GetAnchor(), Vector2f(0.5f, 0.0f));
    EXPECT_EQ(spring.GetConnectedAnchor(), Vector2f(-0.5f, 0.0f));
    sj->set_distance(2.0f);
    sj->set_dampingRatio(0.5f);
    sj->set_frequency(3.0f);
    EXPECT_EQ(spring.GetDistance(), 2.0f);
    EXPECT_EQ(spring.GetDampingRatio(), 0.5f);
    EXPECT_EQ(spring.GetFrequency(), 3.0f);
    // Null is a valid argument here and clears the connection, on the native side as well as in
    // the managed getter.
    sj->set_connectedBody(nullptr);
    EXPECT_EQ(spring.GetConnectedBody(), nullptr);
    EXPECT_FALSE(sj->get_connectedBody());

    Ref<M::PointEffector2D> pe = Wrap<M::PointEffector2D>(effector);
    pe->set_forceMagnitude(25.0f);
    EXPECT_EQ(pe->get_forceMagnitude(), 25.0f);
}

TEST_F(Physics2DBindingTest, StoredFieldsReadWithoutABodyAndDeadObjectsRaiseTheEmptyNullReference)
{
    GameObject& go = Make("Sleeper");
    ::Rigidbody2D& body = Add<::Rigidbody2D>(go);
    ::CircleCollider2D& circle = Add<::CircleCollider2D>(go);
    // Set natively to values that differ from one another, so a getter that read the wrong field
    // would show.
    body.SetDrag(0.75f);
    body.SetAngularDrag(0.5f);
    body.SetConstraints(::Rigidbody2D::kFreezeRotation);
    ::PointEffector2D& effector = Add<::PointEffector2D>(go);
    // The wrappers are taken while the components are alive, because the test needs them after the
    // native body is gone.
    Ref<M::PointEffector2D> pe = Wrap<M::PointEffector2D>(effector);
    Ref<M::Rigidbody2D> rb = Wrap<M::Rigidbody2D>(body);
    Ref<M::CircleCollider2D> cc = Wrap<M::CircleCollider2D>(circle);
    // Deactivating the object takes away its Box2D body, as the assertion below confirms. The
    // getters that follow must therefore answer from the component's own fields.
    go.SetActive(false);
    ASSERT_EQ(body.GetBody(), nullptr);
    EXPECT_EQ(rb->get_drag(), 0.75f);
    EXPECT_EQ(rb->get_angularDrag(), 0.5f);
    EXPECT_EQ(rb->get_constraints(), M::RigidbodyConstraints2D::FreezeRotation);
    EXPECT_EQ(rb->get_bodyType(), M::RigidbodyType2D::Dynamic);
    // Nothing in this test sets the magnitude, so this is the component's default.
    EXPECT_EQ(pe->get_forceMagnitude(), -10.0f);
    // Velocity without a Box2D body reads as zero and doesn't raise.
    EXPECT_EQ(rb->get_velocity().x, 0.0f);
    EXPECT_EQ(cc->get_radius(), 0.5f);

    // The native component goes while rb still refers to its wrapper. Getters, setters and
    // injected calls must all notice this and raise instead of touching freed memory.
    DestroyObjectImmediately(&body);
    for (const Raised& raised : {Catch([&] { rb->get_drag(); }), Catch([&] { rb->set_mass(2.0f); }),
             Catch([&] { rb->AddForce(M::Vector2{1, 0}); }), Catch([&] { rb->get_velocity(); })})
    {
        EXPECT_EQ(raised.type, "NullReferenceException");
        EXPECT_EQ(raised.message, "");
    }
    // A null object, as a wrapper without a managed null check would pass it.
    using OverlapCall = bool (*)(ScriptingObjectRef, const void*);
    // Calls the bound function directly, past the managed wrapper. The pointer type is written out
    // by hand and must match the native function's parameters, since the lookup without a
    // signature tag checks nothing and the cast hides a mismatch.
    const auto overlap = reinterpret_cast<OverlapCall>(const_cast<void*>(zorbel::LookupInternalCall("OrvanEngine.Collider2D::OverlapPoint_Injected", nullptr)));
    // Injected calls take structs by address, so the point needs a variable that lives through the
    // call.
    const Vector2f point(0.0f, 0.0f);
    const Raised null = Catch([&] { overlap(nullptr, &point); });
    EXPECT_EQ(null.type, "NullReferenceException");
    EXPECT_EQ(null.message, "");
}
}
