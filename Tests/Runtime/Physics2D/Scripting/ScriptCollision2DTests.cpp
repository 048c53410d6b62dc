// The collision object a 2D collision message hands to scripts, read back through the managed
// classes the scripts see.
#include <gtest/gtest.h>

#include <gc/gc.h>

#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/Physics2DModule/Collision2D.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics2D/ContactPair2D.h"
#include "Runtime/Physics2D/Physics2DBindings.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestBehaviour.h"
#include "Tests/Support/Objects/TestComponents.h"

namespace
{
using Managed::OrvanEngine::Collision2D;
using Managed::OrvanEngine::ContactPoint2D;

// Starts what every test in the program shares, once, before the first test. The order matters:
// the object system and its classes come first, then the managed images and the native bindings,
// and the runtime starts last, when all of these are already registered.
class ManagedRuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        RegisterPhysics2DBindings();
        const char* argv[] = {"TestsPhysics2DScripting"};
        ASSERT_TRUE(StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv));
    }
};
// Registration happens while this global is initialised, before main runs the tests. GoogleTest
// takes ownership of the environment, so nothing here deletes it. The pointer itself is never
// read.
[[maybe_unused]] testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new ManagedRuntimeEnvironment);

class ScriptCollision2DTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Mono = CreateObject<MonoManager>(kMemScriptManager);
        ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
        dynamic_array<int32_t> types(kMemScriptManager);
        for (const char* name : {"OrvanEngine.dll", "OrvanEngine.CoreModule.dll", "OrvanEngine.Physics2DModule.dll"})
        {
            names.emplace_back(name, kMemScriptManager);
            types.push_back(2);
        }
        m_Mono->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
        {
            orvan::test::LogCapture log;
            m_Mono->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }
        // Must come before the first Collide, which asks for the physics manager.
        Physics2DModuleInitialize();
        m_Settings = CreateObject<Physics2DSettings>(kMemResource);
        m_Settings->Reset();
        SetGlobalManager(kPhysics2DSettingsIndex, m_Settings);

        // A reference to the pointer, so the new object lands in the array and not in a copy.
        for (Behaviour*& collider : m_Colliders)
            collider = CreateObject<TestBehaviour>(kMemBaseObject);
        m_Body = CreateObject<TestComponent>(kMemBaseObject);
        m_Pair.colliderA = m_Colliders[0];
        m_Pair.colliderB = m_Colliders[1];
        // Side A alone gets a rigidbody. Side B has none, so its ID is expected to be 0, which
        // lets the tests see whether the two sides were swapped.
        m_Pair.rigidbodyA = m_Body;
        m_Pair.enabled = true;
    }

    void TearDown() override
    {
        // The module is cleaned up while the settings and the scripting manager still exist. The
        // global slot is then emptied before the settings object is deleted.
        Physics2DModuleCleanup();
        SetGlobalManager(kPhysics2DSettingsIndex, nullptr);
        DeleteObject(m_Settings);
        for (Behaviour* collider : m_Colliders)
            DeleteObject(collider);
        DeleteObject(m_Body);
        DeleteObject(m_Mono);
    }

    // Entry i gets `points` points with values that tell entries and points apart.
    void AddEntry(int points, bool enabled = true)
    {
        // The count is raised here, before base is worked out, so the first entry gets base 10 and
        // the second 20. Callers must keep to 32 entries of at most 2 points, as nothing here
        // checks the range.
        ContactEntry2D& entry = m_Pair.entries[m_Pair.contactCount++];
        const float base = 10.0f * static_cast<float>(m_Pair.contactCount);
        entry.enabled = enabled;
        entry.pointCount = points;
        entry.normal = b2Vec2(0.0f, 1.0f);
        for (int p = 0; p < points; ++p)
        {
            // Point x is base plus the point's index: entry 2, point 0 gives 20, and entry 1,
            // point 1 gives 11. Any mix-up of order shows in the x value.
            entry.points[p] = b2Vec2(base + static_cast<float>(p), 2.0f);
            entry.relativeVelocities[p] = b2Vec2(base + 0.5f, -3.0f);
            entry.separations[p] = -0.01f * static_cast<float>(p + 1);
            entry.normalImpulses[p] = 4.0f;
            entry.tangentImpulses[p] = 0.25f;
        }
    }

    Collision2D* Collide(Behaviour* receiver)
    {
        // The receiver stays in the shared pair, so each call sets it anew. It decides which side
        // is reported as own and which as other.
        m_Pair.receiver = receiver;
        // The native call returns a scripting object pointer of an unrelated type, so the cast to
        // the managed class goes through void*.
        return static_cast<Collision2D*>(static_cast<void*>(GetPhysicsManager2D()->CreateScriptCollision(m_Pair)));
    }

    static const ContactPoint2D& Point(Collision2D* collision, int index)
    {
        // One of the two arrays is set, depending on the reuse setting. This picks the one in use,
        // so tests can read points the same way in both modes. The index isn't checked.
        auto* contacts = collision->m_LegacyContacts.Get() != nullptr ? collision->m_LegacyContacts.Get() : collision->m_ReusedContacts.Get();
        return contacts->Data()[index];
    }

    MonoManager* m_Mono = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    Behaviour* m_Colliders[2] = {};
    Orvan::Component* m_Body = nullptr;
    ContactPair2D m_Pair;
};

TEST_F(ScriptCollision2DTest, TheReceiverSeesItselfAsOwnAndColliderBSeesNormalsAndVelocitiesNegated)
{
    AddEntry(2);
    // A disabled entry still delivers its point. It is counted in the total of 3 and differs just
    // in the point's enabled flag.
    AddEntry(1, false);
    const int32_t a = m_Colliders[0]->GetInstanceID();
    const int32_t b = m_Colliders[1]->GetInstanceID();
    const int32_t body = m_Body->GetInstanceID();
    struct Case
    {
        Behaviour* receiver;
        int32_t other, own, otherBody, ownBody;
        float sign;
    };
    // The first case is seen from collider A, whose own body exists while the other's is 0. The
    // second swaps every pair of IDs and flips the sign.
    for (const Case& c : {Case{m_Colliders[0], b, a, 0, body, 1.0f}, Case{m_Colliders[1], a, b, body, 0, -1.0f}})
    {
        SCOPED_TRACE(c.sign);
        Collision2D* collision = Collide(c.receiver);
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(collision->m_OtherCollider, c.other);
        EXPECT_EQ(collision->m_Collider, c.own);
        EXPECT_EQ(collision->m_OtherRigidbody, c.otherBody);
        EXPECT_EQ(collision->m_Rigidbody, c.ownBody);
        // The collision's velocity is that of the first entry's first point, 10 + 0.5. The second
        // entry would give 20.5.
        EXPECT_EQ(collision->m_RelativeVelocity.x, c.sign * 10.5f);
        EXPECT_EQ(collision->m_RelativeVelocity.y, c.sign * -3.0f);
        EXPECT_EQ(collision->m_Enabled, 1);
        EXPECT_EQ(collision->m_ContactCount, 3);
        ASSERT_NE(collision->m_LegacyContacts.Get(), nullptr);
        EXPECT_EQ(collision->m_ReusedContacts.Get(), nullptr);
        EXPECT_EQ(collision->m_LegacyContacts->Length(), 3);
        // Points are laid out entry by entry without gaps: two from the first entry, then the one
        // from the second.
        const float pointX[] = {10.0f, 11.0f, 20.0f};
        for (int i = 0; i < 3; ++i)
        {
            const ContactPoint2D& point = Point(collision, i);
            EXPECT_EQ(point.m_Point.x, pointX[i]) << i;
            EXPECT_EQ(point.m_Normal.y, c.sign) << i;
            EXPECT_EQ(point.m_RelativeVelocity.y, c.sign * -3.0f) << i;
            EXPECT_EQ(point.m_NormalImpulse, 4.0f);
            EXPECT_EQ(point.m_TangentImpulse, 0.25f);
            EXPECT_EQ(point.m_OtherCollider, c.other);
            EXPECT_EQ(point.m_Collider, c.own);
            EXPECT_EQ(point.m_OtherRigidbody, c.otherBody);
            EXPECT_EQ(point.m_Rigidbody, c.ownBody);
            // Points 0 and 1 come from the enabled entry, point 2 from the disabled one. The flag
            // is per point, while the collision as a whole stays enabled.
            EXPECT_EQ(point.m_Enabled, i < 2 ? 1 : 0);
        }
        // The second point of the first entry: -0.01 * 2. Separation isn't negated by the
        // receiver.
        EXPECT_EQ(Point(collision, 1).m_Separation, -0.02f);
    }
}

TEST_F(ScriptCollision2DTest, ACollisionWithoutEntriesHasNoPointsAndNoVelocity)
{
    // The settings are changed between two calls on the same manager, so the mode must be read on
    // each call.
    for (bool reuse : {false, true})
    {
        SCOPED_TRACE(reuse);
        m_Settings->SetReuseCollisionCallbacks(reuse);
        Collision2D* collision = Collide(m_Colliders[0]);
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(collision->m_ContactCount, 0);
        EXPECT_EQ(collision->m_RelativeVelocity.x, 0.0f);
        EXPECT_EQ(collision->m_RelativeVelocity.y, 0.0f);
        auto* contacts = reuse ? collision->m_ReusedContacts.Get() : collision->m_LegacyContacts.Get();
        ASSERT_NE(contacts, nullptr);
        // A reused array keeps its full 128 elements even with no contacts. Its length says
        // nothing about how many points are valid, so scripts must go by m_ContactCount.
        EXPECT_EQ(contacts->Length(), reuse ? 128 : 0);
    }
}

TEST_F(ScriptCollision2DTest, ReuseKeepsOneObjectAndItsFirstArrayOf128Points)
{
    m_Settings->SetReuseCollisionCallbacks(true);
    AddEntry(2);
    Collision2D* first = Collide(m_Colliders[0]);
    ASSERT_NE(first, nullptr);
    auto* firstArray = first->m_ReusedContacts.Get();
    ASSERT_NE(firstArray, nullptr);
    EXPECT_EQ(firstArray->Length(), 128);
    EXPECT_EQ(first->m_LegacyContacts.Get(), nullptr);

    // One entry is already in the pair, so this adds 31 more of 2 points each.
    while (m_Pair.contactCount < 32)
        AddEntry(2);
    // 64 points still fit; the same object and array come back.
    Collision2D* second = Collide(m_Colliders[1]);
    // In reuse mode a script that keeps the collision sees it overwritten by the next one, here
    // even with the other collider as receiver.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->m_ReusedContacts.Get(), firstArray);
    EXPECT_EQ(second->m_ContactCount, 64);

    // A pair holds at most 32 entries of 2 points, so the first array of 128 is never outgrown.
    EXPECT_EQ(second->m_ReusedContacts->Length(), 128);
    // Index 63 is the last point: entry 32 has base 320, and its second point adds 1.
    EXPECT_EQ(Point(second, 63).m_Point.x, 321.0f);
}

TEST_F(ScriptCollision2DTest, ReusedCallsAllocateNothingOnceTheArrayIsLargeEnough)
{
    m_Settings->SetReuseCollisionCallbacks(true);
    AddEntry(2);
    AddEntry(2);
    // The first call creates the cached object and array, so it has to come before the two
    // measurements start.
    ASSERT_NE(Collide(m_Colliders[0]), nullptr);
    const size_t managedBefore = GC_get_total_bytes();
    // Counts native allocations, while the collector's total covers the managed side. Both must
    // stay unchanged over 1000 calls with alternating receivers.
    orvan::test::AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
        Collide(m_Colliders[i % 2]);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(GC_get_total_bytes(), managedBefore);
}

TEST_F(ScriptCollision2DTest, TheCachedObjectsAreLetGoBeforeTheDomainUnloads)
{
    // Brackets the test together with CleanupClass at its end, so the class-level setup is in
    // place when the unloading callback is invoked and doesn't carry over to other tests.
    Physics2DSettings::InitializeClass();
    m_Settings->SetReuseCollisionCallbacks(true);
    AddEntry(1);
    // Fills the cache. Without a reused collision both handles would still be -1 and the test
    // would show nothing.
    ASSERT_NE(Collide(m_Colliders[0]), nullptr);
    PhysicsManager2D& manager = *GetPhysicsManager2D();
    EXPECT_NE(manager.GetCachedCollision().handle, -1);
    EXPECT_NE(manager.GetCachedContactArray().handle, -1);
    // Invokes the callback directly, without unloading a domain. Both handles must be back at -1
    // by the time it returns, since a handle kept past the unload would refer to an object that is
    // gone.
    GetGlobalCallbacks().domainUnloading.Invoke();
    EXPECT_EQ(manager.GetCachedCollision().handle, -1);
    EXPECT_EQ(manager.GetCachedContactArray().handle, -1);
    Physics2DSettings::CleanupClass();
}
}
