/*
 * Checks which messages a particle system sends after collisions and triggers, and that changes to
 * meshes reach it. Events are placed straight into the particle buffer, and a recording handler
 * registered for the particle system type turns each delivered message into a line of text in a
 * shared list. The tests compare that list with the expected lines and then look at what sending
 * did to the buffer. Handlers are registered once for the suite, while the list is emptied before
 * each test.
 */
#include <bit>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"

namespace
{
// Global because the handler is a plain function without a context of its own. It outlives each
// test, so SetUp has to clear it.
std::vector<std::string> gHeard;

// Writes "receiver:message", followed by ":other" when the message carries data. The data is read
// as a GameObject pointer, so this handler suits only messages whose parameter is one, or that
// have none.
void RecordParticleMessage(Object* receiver, int messageIndex, MessageData& data)
{
    auto& component = *static_cast<Orvan::Component*>(receiver);
    std::string line = std::string(component.GetGameObject().GetName()) + ":" + GetMessageIdentifier(messageIndex)->name;
    if (data.data != 0)
        line += std::string(":") + reinterpret_cast<GameObject*>(data.data)->GetName();
    gHeard.push_back(line);
}

class ParticleSystemEventsTest : public ParticleSystemTest
{
protected:
    static void SetUpTestSuite()
    {
        orvan::test::EnsureTransformSystemStarted();
        MessageHandlers& handlers = GetMessageHandlers();
        for (const MessageIdentifier* message : {&kOnParticleCollision, &kOnParticleTrigger})
            handlers.RegisterMessageHandler(ParticleSystem::GetClassTypeStatic(), *message, &RecordParticleMessage, message->parameterType);
        // Comes after the registrations, so that the table built here includes them.
        handlers.Build();
    }
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        gHeard.clear();
    }
};

// The receiver is given by the instance ID of its component, while 77 serves as a recognisable
// collider ID to look for in the query results.
CollisionEventEntry EventFor(int32_t receiverId, float x)
{
    return {Vector3f(x, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 77, receiverId};
}
}

// Of 22 events, 21 name B and one names an ID without an object. A and B each hear once about the
// other, and the unknown receiver produces no message.
TEST_F(ParticleSystemEventsTest, EachReceiverHearsOnceAndQueriesReturnItsFirstRun)
{
    ParticleSystem* a = AddSystem("A");
    ParticleSystem* b = AddSystem("B");
    ParticleBuffer& buffer = *a->particles;
    const int32_t gone = 987654;
    for (int i = 0; i < 20; ++i)
        buffer.collisionEvents.push_back(EventFor(b->GetInstanceID(), static_cast<float>(i)));
    buffer.collisionEvents.push_back(EventFor(gone, 0.0f));
    buffer.collisionEvents.push_back(EventFor(b->GetInstanceID(), 99.0f));
    // Brings B's events together. Unsorted, the unknown receiver would split them into runs of 20
    // and 1, and a query that returns the first run would give 20 instead of 21.
    SortCollisionEvents(buffer);
    a->modules->collision.enabled = true;
    SendParticleEventMessages(*a);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A:OnParticleCollision:B", "B:OnParticleCollision:A"}));

    ParticleCollisionEvent out[32];
    EXPECT_EQ(GetCollisionEventsForGameObject(buffer, b->GetGameObject().GetInstanceID(), out, 32), 21);
    EXPECT_EQ(out[0].colliderInstanceID, 77);
    // The result is limited by the room in the output array, so 5 entries come back out of 21.
    EXPECT_EQ(GetCollisionEventsForGameObject(buffer, b->GetGameObject().GetInstanceID(), out, 5), 5);
    EXPECT_EQ(GetCollisionEventsForGameObject(buffer, b->GetGameObject().GetInstanceID(), out, 0), 0);
    EXPECT_EQ(GetCollisionEventsForGameObject(buffer, a->GetGameObject().GetInstanceID(), out, 32), 0);
    ClearCollisionEvents(buffer);
    EXPECT_EQ(GetCollisionEventsForGameObject(buffer, b->GetGameObject().GetInstanceID(), out, 32), 0);
}

TEST_F(ParticleSystemEventsTest, TheTriggerMessageHoldsOverAgedParticlesAndEmptiesTheLists)
{
    ParticleSystem* a = AddSystem("A");
    ParticleBuffer& buffer = *a->particles;
    buffer.Reserve(32);
    buffer.Resize(2);
    buffer.lifePercent[0] = 500.0f;
    buffer.lifePercent[1] = 40.0f;
    buffer.triggerInsideList.push_back(1u);
    buffer.triggerEnterList.push_back(1u);
    // Without the trigger module only the lists are emptied.
    SendParticleEventMessages(*a);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(buffer.triggerInsideList.size(), 0u);
    EXPECT_EQ(buffer.lifePercent[0], 500.0f);

    a->modules->trigger.enabled = true;
    // The first send emptied the lists, so a new entry is needed to give the second one something
    // to report.
    buffer.triggerExitList.push_back(0u);
    SendParticleEventMessages(*a);
    EXPECT_EQ(gHeard, std::vector<std::string>{"A:OnParticleTrigger"});
    // These bits are the next float above 100. A particle aged to 500 percent is brought down to
    // just past its end, so it still counts as over, while the one at 40 is left alone.
    EXPECT_EQ(buffer.lifePercent[0], std::bit_cast<float>(0x42C80001u));
    EXPECT_EQ(buffer.lifePercent[1], 40.0f);
    EXPECT_EQ(buffer.triggerExitList.size(), 0u);
}

TEST_F(ParticleSystemEventsTest, MeshChangesReachTheSystemsShape)
{
    ParticleSystem* s = AddSystem("S");
    const MessageHandlers& handlers = GetMessageHandlers();
    for (const MessageIdentifier* message : {&kOnDidModifyMesh, &kOnDidModifyMeshDelete})
    {
        EXPECT_TRUE(handlers.HasMessageHandler(s->GetCachedTypeIndex(), message->messageIndex)) << message->name;
        MessageData data;
        SendMessageToObject(*s, *message, data);
    }
    // The recorder is registered for the two particle messages alone, so the mesh messages must go
    // to the system's own handlers and leave no line here.
    EXPECT_TRUE(gHeard.empty());
}
