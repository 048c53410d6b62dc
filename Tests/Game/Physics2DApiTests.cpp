// The 2D physics module's managed side over recording natives: contact filters and their repairs, the query
// overloads' defaults, the body-type flag, the instance-ID accessors and the collision's contact copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Collision2D.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/Physics2DFakes.h"

namespace GameTests {
namespace {

using namespace Managed::OrvanEngine;
using zorbel::Ref;
namespace System = Managed::System;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The finite ends of the float range, written out; an unlimited depth is expected as these values
// and not as an infinity.
constexpr float kLowest = -3.4028235e38f;
constexpr float kHighest = 3.4028235e38f;

class Physics2DApiTest : public GameTest
{
};

// Each row gives four raw bounds and the four expected after the repair. In the last row the NaN
// maximum depth becomes the highest float, the angle 359.99995 is cut to 359.9999 and -0 counts as
// 0; only then are the two angles swapped, giving 0 to 359.9999. Swapping before clamping would
// not show in that row, but the infinite depths in the third row do depend on the order.
TEST_F(Physics2DApiTest, TheFilterRepairsDepthsAndAnglesInOrder)
{
    const struct
    {
        float minDepth, maxDepth, minAngle, maxAngle;
        float wantMinDepth, wantMaxDepth, wantMinAngle, wantMaxAngle;
    } cases[] = {
        {5.0f, 2.0f, 0.0f, 0.0f, 2.0f, 5.0f, 0.0f, 0.0f},
        {kNaN, kNaN, kNaN, kNaN, kLowest, kHighest, 0.0f, 359.9999f},
        {kInf, -kInf, -10.0f, 400.0f, kLowest, kHighest, 0.0f, 359.9999f},
        // Infinite depths become the finite ends first, so a reversed pair of infinities is not swapped back.
        {-kInf, kInf, 200.0f, 100.0f, kLowest, kHighest, 100.0f, 200.0f},
        {1.0f, kNaN, 359.99995f, -0.0f, 1.0f, kHighest, 0.0f, 359.9999f},
    };
    for (const auto& c : cases)
    {
        ContactFilter2D filter{};
        filter.minDepth = c.minDepth;
        filter.maxDepth = c.maxDepth;
        filter.minNormalAngle = c.minAngle;
        filter.maxNormalAngle = c.maxAngle;
        filter.CheckConsistency();
        EXPECT_EQ(filter.minDepth, c.wantMinDepth) << c.minDepth;
        EXPECT_EQ(filter.maxDepth, c.wantMaxDepth) << c.maxDepth;
        EXPECT_EQ(filter.minNormalAngle, c.wantMinAngle) << c.minAngle;
        EXPECT_EQ(filter.maxNormalAngle, c.wantMaxAngle) << c.maxAngle;
    }
}

// The depths are given as 3 and -1, in reverse, so the factory has to order them as well as set
// the flags. The trigger setting is switched on first because the fake's default is false, which
// could not be told from a flag that was never copied.
TEST_F(Physics2DApiTest, TheLayerDepthFilterTakesTriggersFromTheSettingAndLeavesAnglesOff)
{
    Physics2DFakes::Get().queriesHitTriggers = true;
    const ContactFilter2D filter = ContactFilter2D::CreateLayerDepthFilter(12, 3.0f, -1.0f);
    // Looking at raw bytes pins the layout as well as the values: six one-byte flags come first,
    // then the mask at offset 8, after two bytes of padding. The natives receive the filter as a
    // plain pointer, so a moved field would be misread.
    unsigned char bytes[sizeof(ContactFilter2D)];
    std::memcpy(bytes, &filter, sizeof bytes);
    EXPECT_EQ(bytes[0], 1);   // useTriggers
    EXPECT_EQ(bytes[1], 1);   // useLayerMask
    EXPECT_EQ(bytes[2], 1);   // useDepth
    EXPECT_EQ(bytes[3] | bytes[4] | bytes[5], 0);
    int32_t mask = 0;
    std::memcpy(&mask, bytes + 8, 4);
    EXPECT_EQ(mask, 12);
    EXPECT_EQ(filter.minDepth, -1.0f);
    EXPECT_EQ(filter.maxDepth, 3.0f);
    EXPECT_EQ(filter.minNormalAngle, 0.0f);
    EXPECT_EQ(filter.maxNormalAngle, 0.0f);

    ContactFilter2D other{};
    // Each setter turns on its own flag only, so setting the mask must leave depth filtering off.
    other.SetLayerMask(-5);
    EXPECT_TRUE(other.useLayerMask);
    EXPECT_FALSE(other.useDepth);
    // SetDepth repairs its bounds too: the NaN minimum becomes the lowest float while 2 is kept.
    other.SetDepth(kNaN, 2.0f);
    EXPECT_TRUE(other.useDepth);
    EXPECT_EQ(other.minDepth, kLowest);
}

// One call for each overload, from two arguments to six, is matched against a row of expected
// values. Left-out arguments become infinite distance, mask -5 and the full finite depth range.
// The last call passes depths 1.5 and 0.5, which arrive swapped as 0.5 and 1.5.
TEST_F(Physics2DApiTest, RaycastOverloadsFillInTheirDefaultsAndFetchTheSceneEachTime)
{
    Physics2DFakes::State& fake = Physics2DFakes::Get();
    const Vector2 o{1.0f, 2.0f};
    const Vector2 d{0.0f, -1.0f};
    Physics2D::Raycast(o, d);
    Physics2D::Raycast(o, d, 4.0f);
    Physics2D::Raycast(o, d, 4.0f, 256);
    Physics2D::Raycast(o, d, 4.0f, 256, 1.5f);
    Physics2D::Raycast(o, d, 4.0f, 256, 1.5f, 0.5f);
    const struct
    {
        float distance;
        int32_t mask;
        float minDepth, maxDepth;
    } want[] = {{kInf, -5, kLowest, kHighest}, {4.0f, -5, kLowest, kHighest}, {4.0f, 256, kLowest, kHighest},
        {4.0f, 256, 1.5f, kHighest}, {4.0f, 256, 0.5f, 1.5f}};
    // Counts from zero, so the fake's state must be empty when the test starts. The assertion also
    // stops the loop from indexing past the recorded queries.
    ASSERT_EQ(fake.queries.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        const Physics2DFakes::Query& q = fake.queries[i];
        EXPECT_STREQ(q.call, "Raycast");
        EXPECT_EQ(q.scene, 7);
        EXPECT_EQ(q.distance, want[i].distance) << i;
        // This native gets its mask inside the filter; the query's separate layerMask field stays
        // 0 for it.
        EXPECT_EQ(q.filter.layerMask, want[i].mask) << i;
        EXPECT_TRUE(q.filter.useLayerMask && q.filter.useDepth) << i;
        EXPECT_EQ(q.filter.minDepth, want[i].minDepth) << i;
        EXPECT_EQ(q.filter.maxDepth, want[i].maxDepth) << i;
        EXPECT_EQ(q.origin.y, 2.0f);
        EXPECT_EQ(q.direction.y, -1.0f);
    }
    // One fetch for each of the five calls shows that the default scene handle is not cached
    // between queries.
    EXPECT_EQ(fake.sceneFetches, 5);

    // A caller's filter goes through unvalidated.
    ContactFilter2D raw{};
    raw.minDepth = 9.0f;
    raw.maxDepth = 1.0f;
    fake.hitCount = 3;
    // The fake returns the scripted count of 3 and leaves the array untouched, so this checks that
    // the native's answer is passed on, not that hits are written.
    EXPECT_EQ(Physics2D::Raycast(o, d, raw, System::Array<RaycastHit2D>::New(4)), 3);
    EXPECT_EQ(fake.queries.back().distance, kInf);
    EXPECT_EQ(fake.queries.back().filter.minDepth, 9.0f);
    Physics2D::Raycast(o, d, raw, System::Array<RaycastHit2D>::New(4), 2.0f);
    EXPECT_EQ(fake.queries.back().distance, 2.0f);
}

// These natives take the mask as an argument of its own and no filter, so it is read from the
// query's layerMask. The ray lies along z because that component would be lost if the ray were
// narrowed to two dimensions on the way.
TEST_F(Physics2DApiTest, RayIntersectionOverloadsPassTheRayAndTheirDefaults)
{
    Physics2DFakes::State& fake = Physics2DFakes::Get();
    const Ray ray{{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}};
    auto results = System::Array<RaycastHit2D>::New(2);
    Physics2D::GetRayIntersection(ray, 5.0f, 3);
    Physics2D::GetRayIntersectionAll(ray);
    Physics2D::GetRayIntersectionAll(ray, 6.0f);
    Physics2D::GetRayIntersectionAll(ray, 6.0f, 9);
    Physics2D::GetRayIntersectionNonAlloc(ray, results);
    Physics2D::GetRayIntersectionNonAlloc(ray, results, 6.0f);
    Physics2D::GetRayIntersectionNonAlloc(ray, results, 6.0f, 9);
    const struct
    {
        const char* call;
        float distance;
        int32_t mask;
    } want[] = {{"GetRayIntersection", 5.0f, 3}, {"GetRayIntersectionAll", kInf, -5}, {"GetRayIntersectionAll", 6.0f, -5},
        {"GetRayIntersectionAll", 6.0f, 9}, {"GetRayIntersectionNonAlloc", kInf, -5},
        {"GetRayIntersectionNonAlloc", 6.0f, -5}, {"GetRayIntersectionNonAlloc", 6.0f, 9}};
    ASSERT_EQ(fake.queries.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_STREQ(fake.queries[i].call, want[i].call) << i;
        EXPECT_EQ(fake.queries[i].distance, want[i].distance) << i;
        EXPECT_EQ(fake.queries[i].layerMask, want[i].mask) << i;
        EXPECT_EQ(fake.queries[i].origin.z, -10.0f) << i;
        EXPECT_EQ(fake.queries[i].direction.z, 1.0f) << i;
    }
}

TEST_F(Physics2DApiTest, TheKinematicFlagIsTheBodyTypeSoFalseMakesAStaticBodyDynamic)
{
    Ref<GameObject> object = Make("Body");
    Ref<Rigidbody2D> body = zorbel::Allocate<Rigidbody2D>();
    // The fakes file a body's values under its native pointer, so the wrapper borrows the
    // transform's to have a key that is not zero.
    body->m_CachedPtr = object->get_transform()->m_CachedPtr;
    // Starting from Static proves that clearing the flag writes a type: a setter that did nothing
    // for a body that is not kinematic would leave it Static.
    body->set_bodyType(RigidbodyType2D::Static);
    EXPECT_FALSE(body->get_isKinematic());
    body->set_isKinematic(false);
    EXPECT_EQ(body->get_bodyType(), RigidbodyType2D::Dynamic);
    body->set_isKinematic(true);
    EXPECT_EQ(body->get_bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(body->get_isKinematic());
    body->AddForce({1.0f, 0.0f});
    body->AddForce({0.0f, 2.0f}, ForceMode2D::Impulse);
    // Without a mode argument the force is passed with mode 0; Impulse is passed as 1.
    EXPECT_EQ(Physics2DFakes::Get().forceModes, (std::vector<int32_t>{0, 1}));
    body->m_CachedPtr.value = 0;
    // A wrapper without a native object reaches the native side, which raises; missing natives raise by name.
    EXPECT_EQ(Raised([&] { body->get_drag(); }), "MissingMethodException: OrvanEngine.Rigidbody2D::get_drag()");
}

// Two ways to fail a lookup are covered: an ID of zero, and the ID of a live object whose class is
// not the one asked for. Both must give null and not a wrapper of the wrong type.
TEST_F(Physics2DApiTest, IdsThatNameNothingOrAnotherClassGiveNullAccessors)
{
    RaycastHit2D miss{};
    EXPECT_FALSE(miss.get_collider());
    EXPECT_FALSE(miss.get_rigidbody());
    EXPECT_FALSE(miss.get_transform());
    Ref<GameObject> object = Make("NotACollider");
    RaycastHit2D other{};
    other.m_Collider = object->get_transform()->GetInstanceID();
    EXPECT_FALSE(other.get_collider());
    EXPECT_FALSE(other.get_transform());

    Ref<Collision2D> collision = zorbel::Allocate<Collision2D>();
    collision->m_OtherCollider = other.m_Collider;
    collision->m_OtherRigidbody = object->GetInstanceID();
    EXPECT_FALSE(collision->get_collider());
    EXPECT_FALSE(collision->get_rigidbody());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this exception name. With neither ID resolved there is no object
    // to take the game object from.
    EXPECT_EQ(Raised([&] { collision->get_gameObject(); }).rfind("NullReferenceException: ", 0), 0u);
}

TEST_F(Physics2DApiTest, CollisionContactsAreCopiedOnceOutOfTheReusedArray)
{
    Ref<Collision2D> collision = zorbel::Allocate<Collision2D>();
    auto shared = System::Array<ContactPoint2D>::New(4);
    // Point i has x equal to i, so an element that was copied from the wrong place shows up by its
    // value.
    for (int32_t i = 0; i < 4; ++i)
        shared[i].m_Point = {static_cast<float>(i), 1.0f};
    collision->m_ReusedContacts = shared;
    // Only 2 of the 4 shared elements belong to this collision, so the copy must have length 2.
    collision->m_ContactCount = 2;
    Ref<System::Array<ContactPoint2D>> contacts = collision->get_contacts();
    ASSERT_EQ(contacts->Length(), 2);
    EXPECT_EQ(contacts[1].get_point().x, 1.0f);
    // The engine reuses its array for the next message; the copy keeps this one's points.
    shared[1].m_Point = {9.0f, 9.0f};
    // The second call returns the very same array object, which shows that the copy is made on
    // first use and then kept.
    EXPECT_EQ(collision->get_contacts().Get(), contacts.Get());
    EXPECT_EQ(contacts[1].get_point().x, 1.0f);

    // With no shared array and a count of zero the result is an array of length 0, not null.
    Ref<Collision2D> empty = zorbel::Allocate<Collision2D>();
    EXPECT_EQ(empty->get_contacts()->Length(), 0);

    // A count beyond the shared array raises rather than reading past its end.
    Ref<Collision2D> overrun = zorbel::Allocate<Collision2D>();
    overrun->m_ReusedContacts = shared;
    overrun->m_ContactCount = 5;
    EXPECT_EQ(Raised([&] { overrun->get_contacts(); }).rfind("ArgumentException: ", 0), 0u);
    // The failed call leaves the cached copy unset, so no partly filled array is kept for a later
    // call.
    EXPECT_FALSE(overrun->m_LegacyContacts);
}

// A scene equals another with the same handle, boxed or not. The boxed integer 3 has the same
// value but another type, so it must compare unequal, as must null. The hash is the handle itself.
TEST_F(Physics2DApiTest, SceneHandlesCompareByHandleOnly)
{
    const PhysicsScene2D a{3};
    const PhysicsScene2D b{3};
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), 3);
    EXPECT_TRUE(a.Equals(Ref<System::Object>(zorbel::Box(b))));
    EXPECT_FALSE(a.Equals(Ref<System::Object>(zorbel::Box(int32_t{3}))));
    EXPECT_FALSE(a.Equals(Ref<System::Object>()));
    EXPECT_EQ(a.ToString()->ToUtf8(), "(3)");
    // 7 is the scene handle that the fake's state starts with.
    EXPECT_EQ(Physics2D::get_defaultPhysicsScene().m_Handle, 7);
}

}  // namespace
}  // namespace GameTests
