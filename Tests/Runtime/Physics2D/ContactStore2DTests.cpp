// The contact store and its messages on real bodies and colliders: one pair per collider pair,
// enter, stay while awake and exit, enter and exit in one step, one trigger message per
// GameObject, kept pairs across fixture re-creation, disabling from a callback; the filter's
// body-type and layer rules; the pair map and the record pool on their own.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/ContactPairMap2D.h"
#include "Runtime/Physics2D/ContactPairPool2D.h"
#include "Runtime/Physics2D/PhysicsContacts2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Runtime/Physics2D/Physics2DSettingsTestAccess.h"
#include "Tests/Runtime/Physics2D/Rigidbody2DStoredFieldAccess.h"

namespace
{
// What the GameObjects were told: "receiver:message:other".
struct Recorder
{
    // The handlers stay registered once the suite is set up, so this flag limits recording to the
    // time between SetUp and TearDown.
    bool active = false;
    std::vector<std::string> lines;
    // Gets one entry per collision message and none for triggers, so an index here matches the
    // same index in lines only while no trigger message has been recorded.
    std::vector<int32_t> contactCounts;
    // Disabled by the first collision enter it hears of.
    Collider2D* disableOnEnter = nullptr;
};
// Global because Record is a plain function that gets no pointer to the test.
Recorder gRecorder;

// Serves all six messages for both listening types. The message's parameter type decides how data
// is read: a collision carries a ContactPair2D, a trigger message the other Collider2D.
void Record(Object* receiver, int messageIndex, MessageData& data)
{
    if (!gRecorder.active)
        return;
    auto& component = *static_cast<Orvan::Component*>(receiver);
    // One line per GameObject: a body sharing it with the circle hears through the circle.
    if (dynamic_object_cast<Rigidbody2D>(receiver) != nullptr && component.GetGameObject().QueryComponent<CircleCollider2D>() != nullptr)
        return;
    const MessageIdentifier* message = GetMessageIdentifier(messageIndex);
    std::string other;
    if (message->parameterType == GetMessageParameterType(kParameterType_Collision2D))
    {
        auto* pair = reinterpret_cast<ContactPair2D*>(data.data);
        // The receiver is compared with the pair's colliders and not with the component being
        // told, so the name also comes out right when a rigid body hears the message.
        other = pair->receiver == pair->colliderA ? pair->colliderB->GetGameObject().GetName() : pair->colliderA->GetGameObject().GetName();
        gRecorder.contactCounts.push_back(pair->contactCount);
        // The message is recognised by its address, which works because the handlers were
        // registered with these same global identifiers.
        if (gRecorder.disableOnEnter != nullptr && message == &kOnCollisionEnter2D)
        {
            Collider2D* collider = gRecorder.disableOnEnter;
            // Cleared before the call, so that a message sent while the collider is being disabled
            // cannot disable it a second time.
            gRecorder.disableOnEnter = nullptr;
            collider->SetEnabled(false);
        }
    }
    else
        other = reinterpret_cast<Collider2D*>(data.data)->GetGameObject().GetName();
    // Appended after any disabling above, so a message sent from inside SetEnabled would stand in
    // front of this one. The other's name was read earlier, so the pair is not touched again here.
    gRecorder.lines.push_back(std::string(component.GetGameObject().GetName()) + ":" + message->name + ":" + other);
}

// Gives the tests two ways to drive the store. Simulate runs the manager's full step, while
// StepOnly followed by Process splits it, so that a test can look at pair states between the world
// step and the delivery of messages.
class ContactStore2DTest : public Physics2DComponentFixture
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGameObjectSystemStarted();
        MessageHandlers& handlers = GetMessageHandlers();
        const MessageIdentifier* messages[] = {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D,
            &kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D};
        // Only the circle and the rigid body listen: the ground box stays silent.
        for (const MessageIdentifier* message : messages)
        {
            handlers.RegisterMessageHandler(CircleCollider2D::GetClassTypeStatic(), *message, &Record, message->parameterType);
            handlers.RegisterMessageHandler(Rigidbody2D::GetClassTypeStatic(), *message, &Record, message->parameterType);
        }
        handlers.Build();
    }

    void SetUp() override
    {
        // The base sets up first. The recorder is then replaced as a whole, so no lines, counts or
        // pending disableOnEnter carry over from the test before.
        Physics2DComponentFixture::SetUp();
        gRecorder = Recorder();
        gRecorder.active = true;
    }
    void TearDown() override
    {
        // Recording stops before the base tears down, so messages caused by the teardown are not
        // logged.
        gRecorder.active = false;
        Physics2DComponentFixture::TearDown();
    }

    PhysicsContacts2D& Contacts() { return *DefaultScene().contacts; }
    void Simulate(int steps = 1)
    {
        // Each step is 0.02 s, so 10 steps are 0.2 s. A failed assertion leaves only this helper,
        // and the calling test runs on.
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Manager().Simulate(&DefaultScene(), 0.02f));
    }
    // The world step without the store's processing.
    void StepOnly() { World().Step(0.02f, 8, 3); }
    // Messages always go out here: tests do not run the player loop.
    void Process() { Contacts().ProcessPairs(nullptr, true); }

    GameObject& Ground()
    {
        // A box 1 high centred at y -0.5 has its top at y 0, and its width of 20 reaches from x
        // -10 to 10. It has no rigid body, so it is static.
        GameObject& ground = Make("Ground", Vector3f(0.0f, -0.5f, 0.0f));
        Add<BoxCollider2D>(ground).SetSize(Vector2f(20.0f, 1.0f));
        return ground;
    }
    // A dynamic ball with its circle on the same GameObject.
    Rigidbody2D& Ball(const char* name, const Vector3f& position)
    {
        // With the radius of 0.5 used below, a ball at y 0.5 just touches the ground's top, one at
        // 0.45 overlaps it by 0.05 and one at 0.6 starts 0.1 above it.
        GameObject& go = Make(name, position);
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        Add<CircleCollider2D>(go).SetRadius(0.5f);
        return body;
    }
    size_t Count(const std::string& line) const
    {
        // Lines must match in full, so a count for "Ball" never takes in "Ball1".
        size_t n = 0;
        for (const std::string& l : gRecorder.lines)
            n += l == line ? 1 : 0;
        return n;
    }
};

TEST_F(ContactStore2DTest, ABallLandingEntersStaysWhileAwakeFallsSilentAsleepAndExitsWhenItLeaves)
{
    Ground();
    Rigidbody2D& ball = Ball("Ball", Vector3f(0.0f, 0.6f, 0.0f));
    // Only bodies hear the circle's messages once: body and collider share the GameObject.
    Simulate(10);
    ASSERT_EQ(Contacts().GetPairCount(), 1u);
    // Asserted, not just expected, because the next check reads the first element.
    ASSERT_FALSE(gRecorder.lines.empty());
    EXPECT_EQ(gRecorder.lines[0], "Ball:OnCollisionEnter2D:Ground");
    EXPECT_EQ(Count("Ball:OnCollisionEnter2D:Ground"), 1u);
    EXPECT_GT(Count("Ball:OnCollisionStay2D:Ground"), 0u);
    EXPECT_GT(gRecorder.contactCounts[0], 0);

    // The limit of 200 steps, 4 s of simulated time, makes a ball that never sleeps fail at the
    // assertion below instead of looping forever.
    for (int i = 0; i < 200 && !ball.IsSleeping(); ++i)
        Simulate();
    ASSERT_TRUE(ball.IsSleeping());
    gRecorder.lines.clear();
    Simulate(5);
    EXPECT_TRUE(gRecorder.lines.empty());

    // The exit after this move shows that the pair survived the silence of sleep. Comparing the
    // whole list also rules out a last stay message next to it.
    ball.GetGameObject().GetTransformPtr<Transform>()->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    Simulate();
    EXPECT_EQ(gRecorder.lines, (std::vector<std::string>{"Ball:OnCollisionExit2D:Ground"}));
    EXPECT_EQ(Contacts().GetPairCount(), 0u);
}

TEST_F(ContactStore2DTest, AContactThatBeginsAndEndsInOneStepGivesEnterThenAnExitWithoutContacts)
{
    Ground();
    Rigidbody2D& ball = Ball("Ball", Vector3f(0.0f, 0.45f, 0.0f));
    StepOnly();
    // The pair already exists although nothing has been processed: the store takes up contacts
    // during the world step itself.
    ASSERT_EQ(Contacts().GetPairCount(), 1u);
    EXPECT_EQ(Contacts().GetPair(0)->state, ContactPair2D::kEntered);
    // Teleported away before the store processes the step.
    World().SetTransform(ball.GetBody(), b2Vec2(0.0f, 10.0f), 0.0f);
    // The contact ends only when the world steps again and finds the shapes apart. The store has
    // still not processed the enter, so the state has to hold both events.
    StepOnly();
    EXPECT_EQ(Contacts().GetPair(0)->state, ContactPair2D::kEnteredAndExited);
    Process();
    EXPECT_EQ(gRecorder.lines, (std::vector<std::string>{"Ball:OnCollisionEnter2D:Ground", "Ball:OnCollisionExit2D:Ground"}));
    ASSERT_EQ(gRecorder.contactCounts.size(), 2u);
    // The second collision message is the exit. Its contacts had already ended when it was
    // delivered, so the count is 0.
    EXPECT_EQ(gRecorder.contactCounts[1], 0);
    EXPECT_EQ(Contacts().GetPairCount(), 0u);
}

TEST_F(ContactStore2DTest, ATriggerSharingItsGameObjectWithItsBodyHearsEachMessageOnceAndBodiesBelowHearThemToo)
{
    GameObject& zone = Make("Zone");
    Add<BoxCollider2D>(zone).SetIsTrigger(true);
    GameObject& holder = Make("Holder", Vector3f(0.0f, 3.0f, 0.0f));
    // Holder has a body but no collider of its own. The circle that meets the zone sits on its
    // child, which has no body.
    Add<Rigidbody2D>(holder);
    GameObject& child = Make("Child", Vector3f(0.0f, 3.0f, 0.0f), &holder);
    // Set once more through SetPosition, so that the child starts at the holder's height however
    // Make applied the position to a child.
    child.GetTransformPtr<Transform>()->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    Add<CircleCollider2D>(child).SetRadius(0.25f);

    // Stops as soon as the exit is heard. The 60 steps, 1.2 s, bound the wait if it never comes.
    for (int i = 0; i < 60 && Count("Child:OnTriggerExit2D:Zone") == 0; ++i)
        Simulate();
    EXPECT_EQ(Count("Child:OnTriggerEnter2D:Zone"), 1u);
    // Holder hears through its rigid body. Record keeps this line because Holder's own GameObject
    // has no circle.
    EXPECT_EQ(Count("Holder:OnTriggerEnter2D:Zone"), 1u);
    EXPECT_GT(Count("Child:OnTriggerStay2D:Zone"), 0u);
    EXPECT_EQ(Count("Child:OnTriggerExit2D:Zone"), 1u);
    EXPECT_EQ(Count("Holder:OnTriggerExit2D:Zone"), 1u);

    gRecorder.lines.clear();
    GameObject& same = Make("Same", Vector3f(0.0f, 0.0f, 0.0f));
    // Without gravity the body stays inside the zone, so only the enter matters here.
    Add<Rigidbody2D>(same).SetGravityScale(0.0f);
    Add<CircleCollider2D>(same).SetIsTrigger(true);
    Simulate();
    EXPECT_EQ(Count("Same:OnTriggerEnter2D:Zone"), 1u);
}

TEST_F(ContactStore2DTest, AnOffsetChangeWhileTouchingKeepsThePairWithoutExitOrEnter)
{
    Ground();
    // Starts exactly on the surface, so the contact is there within the first few steps.
    Rigidbody2D& ball = Ball("Ball", Vector3f(0.0f, 0.5f, 0.0f));
    Simulate(3);
    ASSERT_EQ(Count("Ball:OnCollisionEnter2D:Ground"), 1u);
    gRecorder.lines.clear();
    // The shift of 0.01 leaves the circle touching the ground, so there is no real separation to
    // report.
    ball.GetGameObject().QueryComponent<CircleCollider2D>()->SetOffset(Vector2f(0.01f, 0.0f));
    // The mark is set within SetOffset, before any step. It lets the contact of the new fixture
    // continue the old pair instead of showing up as an exit and a new enter.
    EXPECT_TRUE(Contacts().GetPair(0)->keptMark);
    Simulate(2);
    EXPECT_EQ(Count("Ball:OnCollisionExit2D:Ground"), 0u);
    EXPECT_EQ(Count("Ball:OnCollisionEnter2D:Ground"), 0u);
    EXPECT_GT(Count("Ball:OnCollisionStay2D:Ground"), 0u);
    EXPECT_EQ(Contacts().GetPairCount(), 1u);
}

TEST_F(ContactStore2DTest, DisablingAColliderReportsItsExitsAtOnceButNotFromInsideACallback)
{
    // Each case gives the setting and the number of exits heard inside SetEnabled, before the next
    // step.
    const struct
    {
        bool callbacksOnDisable;
        size_t exitsAtOnce;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.callbacksOnDisable);
        Physics2DSettingsTestAccess::SetCallbacksOnDisable(*GetPhysics2DSettingsPtr(), c.callbacksOnDisable);
        gRecorder.lines.clear();
        GameObject& ground = Ground();
        Rigidbody2D& ball = Ball("Ball", Vector3f(0.0f, 0.5f, 0.0f));
        Simulate(2);
        ASSERT_EQ(Contacts().GetPairCount(), 1u);
        gRecorder.lines.clear();
        ball.GetGameObject().QueryComponent<CircleCollider2D>()->SetEnabled(false);
        EXPECT_EQ(Count("Ball:OnCollisionExit2D:Ground"), c.exitsAtOnce);
        // The total is 1 either way: with the setting on it is 1 at once and 0 in this step, with
        // it off 0 at once and 1 now.
        Simulate();
        EXPECT_EQ(Count("Ball:OnCollisionExit2D:Ground"), 1u);
        EXPECT_EQ(Contacts().GetPairCount(), 0u);
        // Both objects go before the next case, which builds its own Ground and Ball under the
        // same names in the same scene.
        DestroyObjectImmediately(&ball.GetGameObject());
        DestroyObjectImmediately(&ground);
    }

    // Turned on again, so that a missing exit below is due to the callback and not to the setting.
    Physics2DSettingsTestAccess::SetCallbacksOnDisable(*GetPhysics2DSettingsPtr(), true);
    Ground();
    Rigidbody2D& ball = Ball("Ball", Vector3f(0.0f, 0.5f, 0.0f));
    gRecorder.lines.clear();
    gRecorder.disableOnEnter = ball.GetGameObject().QueryComponent<CircleCollider2D>();
    Simulate();
    // The collider was disabled in the middle of delivery. The pair is gone by the end of the same
    // step, yet no exit is sent, and the further step below shows that none arrives late.
    EXPECT_EQ(gRecorder.lines, (std::vector<std::string>{"Ball:OnCollisionEnter2D:Ground"}));
    EXPECT_EQ(Contacts().GetPairCount(), 0u);
    Simulate();
    EXPECT_EQ(Count("Ball:OnCollisionExit2D:Ground"), 0u);
}

TEST_F(ContactStore2DTest, APairHoldsAtMost32ContactsAndIgnoresTheRest)
{
    Ground();
    // 40 small squares of one polygon collider, each its own shape, resting side by side.
    GameObject& comb = Make("Comb", Vector3f(-10.0f, 0.2f, 0.0f));
    Add<Rigidbody2D>(comb);
    Polygon2D outline(kMemTempAlloc);
    outline.SetPathCount(40);
    for (int i = 0; i < 40; ++i)
    {
        Polygon2D::Path square(kMemTempAlloc);
        // Square i starts 0.5 * i from the comb's origin and is 0.2 wide. The last one, i = 39,
        // covers world x 9.5 to 9.7, still on the ground. The bottoms lie at 0.2 - 0.2 = 0, the
        // ground's top.
        const float x = 0.5f * static_cast<float>(i);
        for (const Vector2f& corner : {Vector2f(x, -0.2f), Vector2f(x + 0.2f, -0.2f), Vector2f(x + 0.2f, 0.0f), Vector2f(x, 0.0f)})
            square.push_back(corner);
        outline.SetPath(i, square);
    }
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(comb);
    polygon.SetPoints(outline);
    // Makes sure there are more shapes than a pair can hold; with fewer, the limit would not be
    // reached.
    ASSERT_GE(polygon.GetFixtures().size(), 40u);
    Simulate(30);
    // All 40 shapes belong to one collider, so they share a single pair.
    ASSERT_EQ(Contacts().GetPairCount(), 1u);
    const ContactPair2D& pair = *Contacts().GetPair(0);
    EXPECT_EQ(pair.contactCount, ContactPair2D::kMaxEntries);
    // Both counters stop at the limit: with 40 shapes touching, the contacts beyond it are left
    // out of the live count as well as the stored ones.
    EXPECT_EQ(pair.liveContacts, ContactPair2D::kMaxEntries);
    EXPECT_EQ(pair.state, ContactPair2D::kStaying);
    // Lifting it ends every contact, counted or not, and the pair exits once.
    comb.GetTransformPtr<Transform>()->SetPosition(Vector3f(-10.0f, 5.0f, 0.0f));
    Simulate();
    EXPECT_EQ(Contacts().GetPairCount(), 0u);
}

TEST_F(ContactStore2DTest, ProcessingInJobsDeliversInPairOrderLikeTheInlinePath)
{
    // The first pass runs with multithreading off, the second with it on, and both must meet the
    // same expectations.
    for (int threaded = 0; threaded < 2; ++threaded)
    {
        SCOPED_TRACE(threaded);
        Physics2DSettingsTestAccess::SetMultithreading(*GetPhysics2DSettingsPtr(), threaded != 0);
        gRecorder.lines.clear();
        GameObject& ground = Ground();
        // Widens the ground to 20 * 20 = 400, x -200 to 200. The balls stand from -190 to -190 +
        // 1.5 * 249 = 183.5, and at 1.5 apart with a diameter of 1 they don't touch each other,
        // which gives 250 pairs.
        ground.GetTransformPtr<Transform>()->SetLocalScale(Vector3f(20.0f, 1.0f, 1.0f));
        std::vector<GameObject*> balls;
        for (int i = 0; i < 250; ++i)
            balls.push_back(&Ball(("Ball" + std::to_string(i)).c_str(), Vector3f(-190.0f + 1.5f * static_cast<float>(i), 0.5f, 0.0f)).GetGameObject());
        // StepOnly goes past the manager, so the scale set after the box was added is synced by
        // hand. On a ground 20 wide only the balls near the middle would land.
        Manager().SyncTransforms();
        StepOnly();
        // Enter messages in the order of the pair array, whichever path runs.
        std::vector<std::string> expected;
        for (size_t i = 0; i < Contacts().GetPairCount(); ++i)
        {
            const ContactPair2D& pair = *Contacts().GetPair(i);
            // Which side of the pair holds the ground is not fixed, so the ball is picked by name.
            const Behaviour* ball = pair.colliderA->GetGameObject().GetName() == std::string("Ground") ? pair.colliderB : pair.colliderA;
            expected.push_back(std::string(ball->GetGameObject().GetName()) + ":OnCollisionEnter2D:Ground");
        }
        ASSERT_EQ(expected.size(), 250u);
        Process();
        // Compares order as well as content. Record appends to plain vectors without a lock, so
        // even in the threaded pass messages must arrive from one thread at a time.
        EXPECT_EQ(gRecorder.lines, expected);
        for (size_t i = 0; i < Contacts().GetPairCount(); ++i)
            EXPECT_EQ(Contacts().GetPair(i)->state, ContactPair2D::kStaying);
        for (GameObject* ball : balls)
            DestroyObjectImmediately(ball);
        DestroyObjectImmediately(&ground);
        // Destroying the objects removes their pairs without another step, so the second pass
        // starts from an empty store.
        EXPECT_EQ(Contacts().GetPairCount(), 0u);
    }
    Physics2DSettingsTestAccess::SetMultithreading(*GetPhysics2DSettingsPtr(), false);
}

TEST_F(ContactStore2DTest, TheFilterKeepsStaticAndKinematicBodiesApartExceptThroughTriggersAndHonoursTheLayerMatrix)
{
    GameObject& a = Make("StaticA");
    Add<BoxCollider2D>(a);
    GameObject& b = Make("StaticB", Vector3f(0.5f, 0.0f, 0.0f));
    Add<CircleCollider2D>(b);
    GameObject& kinematic = Make("Kinematic", Vector3f(-0.5f, 0.0f, 0.0f));
    Add<Rigidbody2D>(kinematic).SetBodyType(Rigidbody2D::kKinematic);
    Add<CircleCollider2D>(kinematic);
    // The shapes overlap, but static against static and static against kinematic make no pair
    // while no trigger is involved.
    Simulate(2);
    EXPECT_EQ(Contacts().GetPairCount(), 0u);
    EXPECT_TRUE(gRecorder.lines.empty());

    // The same shapes in the same places now meet, because one side has become a trigger.
    b.QueryComponent<CircleCollider2D>()->SetIsTrigger(true);
    Simulate(2);
    EXPECT_EQ(Count("StaticB:OnTriggerEnter2D:Kinematic"), 1u);
    EXPECT_EQ(Count("Kinematic:OnTriggerEnter2D:StaticB"), 1u);

    // Two layers set to ignore each other never meet.
    Physics2DSettingsTestAccess::IgnoreLayers(*GetPhysics2DSettingsPtr(), 8, 9);
    Ground().SetLayer(8);
    Rigidbody2D& ball = Ball("Ball", Vector3f(3.0f, 0.5f, 0.0f));
    ball.GetGameObject().SetLayer(9);
    Simulate(20);
    EXPECT_EQ(Count("Ball:OnCollisionEnter2D:Ground"), 0u);
    // A ball held up by the ground would stay near y 0.5. Falling below 0.3 within 20 steps shows
    // that the collision itself is ignored and not just its message.
    EXPECT_LT(ball.GetBody()->GetPosition().y, 0.3f);
}

TEST_F(ContactStore2DTest, AKinematicBodyWithFullKinematicContactsMeetsStaticAndKinematicCollidersWithoutAPush)
{
    GameObject& wall = Make("Wall");
    Add<BoxCollider2D>(wall);
    auto kinematicBall = [&](const char* name, float x, bool fullContacts) -> Rigidbody2D& {
        GameObject& go = Make(name, Vector3f(x, 0.0f, 0.0f));
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        body.SetBodyType(Rigidbody2D::kKinematic);
        // Written before the circle is added, so the flag is in place when the body gets its
        // collider.
        Rigidbody2DStoredFieldAccess::SetUseFullKinematicContacts(body, fullContacts);
        Add<CircleCollider2D>(go).SetRadius(0.5f);
        return body;
    };
    // Full overlaps the wall and Plain; Other overlaps only the wall.
    Rigidbody2D& full = kinematicBall("Full", 0.5f, true);
    // At radius 0.5 Full covers x 0 to 1, Plain 0.7 to 1.7 and Other -1.3 to -0.3. Full and Plain
    // overlap by 0.3, and Full and Other stay 0.3 apart.
    Rigidbody2D& plain = kinematicBall("Plain", 1.2f, false);
    kinematicBall("Other", -0.8f, false);
    Simulate(3);

    // The pairs are Full with Wall and Full with Plain. Other also overlaps the wall, but neither
    // of those two has full contacts.
    EXPECT_EQ(Contacts().GetPairCount(), 2u);
    EXPECT_EQ(Count("Full:OnCollisionEnter2D:Wall"), 1u);
    EXPECT_EQ(Count("Full:OnCollisionEnter2D:Plain"), 1u);
    // Plain hears the contact although its own flag is off: the flag on one of the two bodies is
    // enough.
    EXPECT_EQ(Count("Plain:OnCollisionEnter2D:Full"), 1u);
    // rfind with position 0 returns 0 only for a line that starts with the prefix, so this checks
    // that Other received nothing.
    for (const std::string& line : gRecorder.lines)
        EXPECT_NE(line.rfind("Other:", 0), 0u) << line;
    for (int32_t count : gRecorder.contactCounts)
        EXPECT_GT(count, 0);
    // Touching moves neither kinematic body.
    EXPECT_FLOAT_EQ(full.GetBody()->GetPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(plain.GetBody()->GetPosition().x, 1.2f);
    EXPECT_EQ(full.GetBody()->GetLinearVelocity().Length(), 0.0f);
}

TEST_F(ContactStore2DTest, ThePairMapHashesAsPinnedAndBehavesAsAMapThroughGrowthAndDeletions)
{
    // Fixed results make a change to the hash function visible even where the map would still work
    // with it.
    EXPECT_EQ(ContactPairMap2D::Hash(1, 2), 0xE40F8370u);
    EXPECT_EQ(ContactPairMap2D::Hash(100, 7), 0x6F6A39F7u);

    // The keys are live colliders: the map hashes their instance IDs.
    constexpr int kKeys = 24;
    std::vector<const Behaviour*> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back(&Add<CircleCollider2D>(Make("Key")));
    const auto key = [&](int i) { return keys[static_cast<size_t>(i)]; };
    ContactPairMap2D map(kMemTest);
    // A standard map serves as the model and gets the same operations. Its keys are ordered, so
    // (a, b) and (b, a) are separate entries, and a key may be paired with itself: 24 * 24 = 576
    // possible entries.
    std::map<std::pair<int, int>, int32_t> expected;
    // The fixed seed makes each run repeat the same operations.
    std::mt19937 random(7);
    for (int op = 0; op < 20000; ++op)
    {
        const int a = static_cast<int>(random() % kKeys), b = static_cast<int>(random() % kKeys);
        // About one operation in three erases, often a pair that is not there; Erase must then
        // return false.
        if (random() % 3 == 0)
        {
            EXPECT_EQ(map.Erase(key(a), key(b)), expected.erase({a, b}) == 1);
        }
        else
        {
            // Inserting a pair that is already present must replace its value and leave the size
            // as it was.
            map.Insert(key(a), key(b), op);
            expected[{a, b}] = op;
        }
        ASSERT_EQ(map.size(), expected.size());
    }
    // Walks all 576 combinations, so entries that should be absent are checked as well as those
    // present.
    for (int a = 0; a < kKeys; ++a)
        for (int b = 0; b < kKeys; ++b)
        {
            const auto found = expected.find({a, b});
            const int32_t* value = map.Find(key(a), key(b));
            ASSERT_EQ(value != nullptr, found != expected.end());
            if (value != nullptr)
            {
                EXPECT_EQ(*value, found->second);
            }
        }
    // Deleted buckets were reclaimed: the table did not grow beyond what the live pairs need.
    EXPECT_LE(map.capacity(), 2048u);
    // Confirms that the table grew at least once, so the checks above also cover entries moved by
    // growth.
    EXPECT_GT(map.capacity(), ContactPairMap2D::kInitialCapacity);
}

TEST(ContactPairPool2D, TenThousandPairsTakeFortyBlocksAndReuseThem)
{
    ContactPairPool2D pool(kMemTest);
    std::vector<ContactPair2D*> records;
    for (int i = 0; i < 10000; ++i)
        records.push_back(pool.Allocate());
    // 40 blocks for 10000 records means 250 to 256 records to a block: at 256 they need 39.06
    // blocks, rounded up to 40, while 257 would fit in 39.
    EXPECT_EQ(pool.GetBlockCount(), 40u);
    for (int round = 0; round < 3; ++round)
    {
        // All records go back before any is taken again, so each round has to be served entirely
        // from the freed ones.
        for (ContactPair2D* record : records)
            pool.Free(record);
        for (ContactPair2D*& record : records)
        {
            record = pool.Allocate();
            EXPECT_EQ(record->state, 0);
        }
    }
    EXPECT_EQ(pool.GetBlockCount(), 40u);
    // std::unique compares only neighbours, so the pointers are sorted first. Getting end() back
    // means that no record was handed out twice.
    std::sort(records.begin(), records.end());
    EXPECT_EQ(std::unique(records.begin(), records.end()), records.end());
}
}
