// Contact and trigger reports in a started module: the filter shader's cases, the world step with
// colliders (a ball resting on the ground, a ball on an ignored layer falling through, a trigger's
// enter and exit), the order of messages for a report with found and lost together, a collider
// disabled in its enter handler, and the receiver's handling of removed shapes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"

// Writes the trigger, collision and velocity-change messages it receives into the journal ("OnTriggerEnter Gate").
class PhysicsMessageJournal final : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(PhysicsMessageJournal)
public:
    PhysicsMessageJournal(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    // The test decides what the object claims to handle. The mask does not filter what Record
    // writes: a component with mask 0 still journals the trigger messages sent to it.
    uint32_t QueryHandledMessageMask() override { return handledMask; }
    static std::vector<std::string>& Journal()
    {
        // One list for all components in the process, so the lines show the order of messages
        // across objects. It outlives a test and has to be cleared before the next.
        static std::vector<std::string> journal;
        return journal;
    }
    // Its handlers, once per process, with the table built again.
    static void Register()
    {
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        MessageHandlers& handlers = GetMessageHandlers();
        for (const MessageIdentifier* message : {&kOnTriggerEnter, &kOnTriggerExit, &kOnTriggerStay, &kOnCollisionEnter, &kOnCollisionExit,
                 &kOnCollisionStay, &kOnDidVelocityChange})
            handlers.RegisterMessageHandler(GetClassTypeStatic(), *message, &Record, message->parameterType);
        handlers.Build();
    }

    std::string label;
    uint32_t handledMask = 0;
    // Runs inside the dispatch of the message, so a test can change colliders while reports are
    // still being sent.
    std::function<void(int messageIndex)> onMessage;

private:
    static void Record(Object* receiver, int messageIndex, MessageData&)
    {
        // The cast holds because Record is registered for this class's type alone.
        auto& journal = *static_cast<PhysicsMessageJournal*>(receiver);
        Journal().push_back(std::string(GetMessageIdentifier(messageIndex)->name) + " " + journal.label);
        // The line is written before the callback runs, so the message stays in the journal
        // whatever the callback does to the object.
        if (journal.onMessage)
            journal.onMessage(messageIndex);
    }
};
ORVAN_IMPLEMENT_EXTRA_CLASS(PhysicsMessageJournal, "PhysicsMessageJournal", 901900, Orvan::Component::GetClassTypeStatic(), false)

namespace
{
using physkit::FilterData;

uint32_t Bit(const MessageIdentifier& message)
{
    // The shift needs a messageIndex below 32, the width of the handled mask.
    return 1u << message.messageIndex;
}

TEST_F(PhysicsModuleFixture, TheFilterShaderSuppressesAndAsksForTheRightPairFlags)
{
    PhysicsManager& settings = InstallSettings();
    // Layers 3 and 5 are used by the one case that carries them in word0; the other cases stay on
    // layers 0 and 1.
    IgnoreLayers(settings, 3, 5);
    ASSERT_TRUE(settings.GetIgnoreLayerCollision(3, 5));
    constexpr uint16_t kSuppress = 2;
    constexpr uint32_t kTrigger = physkit::FilterObjectFlag::eTRIGGER;
    struct Case
    {
        const char* name;
        uint32_t attributes0, attributes1;
        FilterData data0, data1;
        uint16_t result;
        uint32_t pairFlags;
    };
    // In word2 the cases use 1 for a static and 2 for a dynamic side, 4 and 8 for continuous
    // against statics and dynamics, 0x10 for detection off and 0x20 for a mesh. Word0 has the
    // layer in its low bits and the report bits from bit 8 up: 0x21400 and 0x21C01 give 0x214 |
    // 0x21C = 0x21C, added to the solid pair's 0x401. A trigger gets 0x414 instead, with 4 for
    // found and 16 for lost.
    const Case cases[] = {
        {"solid pair", 1, 0, FilterData(0, 0, 2, 0), FilterData(0, 0, 1, 0), 0, 0x401},
        {"report bits of either side", 1, 0, FilterData(0x21400, 0, 2, 0), FilterData(0x21C01, 0, 1, 0), 0, 0x401 | 0x21C},
        {"a trigger", 0x20 | kTrigger, 1, FilterData(0, 0, 1, 0), FilterData(0, 0, 2, 0), 0, 0x414},
        {"detection off on side 0", 1, 0, FilterData(0, 0, 0x12, 0), FilterData(0, 0, 1, 0), kSuppress, 0},
        {"detection off on side 1", 1, 0, FilterData(0, 0, 2, 0), FilterData(0, 0, 0x11, 0), kSuppress, 0},
        {"two meshes", 1, 0, FilterData(0, 0, 0x22, 0), FilterData(0, 0, 0x21, 0), kSuppress, 0},
        {"one mesh", 1, 0, FilterData(0, 0, 0x22, 0), FilterData(0, 0, 0x1, 0), 0, 0x401},
        {"ignoring layers", 1, 0, FilterData(3, 0, 2, 0), FilterData(5, 0, 1, 0), kSuppress, 0},
        {"continuous against statics", 1, 0, FilterData(0, 0, 0x2 | 0x4, 0), FilterData(0, 0, 1, 0), 0, 0x401 | 0x801},
        {"continuous against dynamics only", 1, 1, FilterData(0, 0, 0x2 | 0x8, 0), FilterData(0, 0, 2, 0), 0, 0x401 | 0x801},
        {"no kind it sweeps against", 1, 0, FilterData(0, 0, 0x2 | 0x8, 0), FilterData(0, 0, 1, 0), 0, 0x401},
    };
    for (const Case& c : cases)
    {
        uint32_t pairFlags = 0;
        EXPECT_EQ(PhysicsFilterShader(c.attributes0, c.data0, c.attributes1, c.data1, pairFlags, nullptr, 0), c.result) << c.name;
        // For a suppressed pair the flags are not compared, so the 0 in those rows is no promise
        // about what the shader leaves there.
        if (c.result == 0)
        {
            EXPECT_EQ(pairFlags, c.pairFlags) << c.name;
        }
    }
}

class PhysicsReportsTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        // The base starts the module first, since registering the handlers needs the class system.
        // The journal is cleared last, as it still holds the lines of the test before.
        ColliderTest::SetUp();
        PhysicsMessageJournal::Register();
        PhysicsMessageJournal::Journal().clear();
    }
    // A sphere with a journaling component that handles the given messages.
    SphereCollider& Sphere(const char* name, Vector3f at, float radius, uint32_t handled, bool body = false, uint32_t layer = 0)
    {
        Transform& t = MakeObject(name, nullptr, at);
        t.GetGameObject().SetLayer(layer);
        auto* journal = CreateObject<PhysicsMessageJournal>();
        journal->label = name;
        // Label, mask and layer are set before Activate, because the shape's filter data is built
        // from what the object handles and from its layer. The journal is appended before body and
        // collider, which makes it component 1, after the Transform.
        journal->handledMask = handled;
        t.GetGameObject().AppendComponent(*journal);
        if (body)
            Add<Rigidbody>(t);
        SphereCollider& sphere = AddSphere(t, radius);
        t.GetGameObject().Activate();
        return sphere;
    }
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Simulate(GetDefaultPhysicsSceneHandle(), 0.02f);
    }
    static std::vector<std::string> Journal(const char* prefix)
    {
        std::vector<std::string> lines;
        for (const std::string& line : PhysicsMessageJournal::Journal())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // Reads the pose from the physics actor and not from the Transform. The collider must have a
    // shape, so it can't be used on a disabled one.
    static float Height(const Collider& collider) { return collider.GetShape()->getActor()->getGlobalPose().p.y; }
};

TEST_F(PhysicsReportsTest, ABallLandsOnTheGroundOnceAndABallOnAnIgnoredLayerFallsThrough)
{
    // The layers are set to ignore each other before the spheres exist, so the pair of ghost and
    // ground is suppressed from its first step.
    IgnoreLayers(InstallSettings(), 0, 8);
    const uint32_t handles = Bit(kOnCollisionEnter) | Bit(kOnCollisionExit);
    SphereCollider& ground = Sphere("Ground", Vector3f(0.0f, -5.0f, 0.0f), 5.0f, handles);
    SphereCollider& ball = Sphere("Ball", Vector3f(0.0f, 3.0f, 0.0f), 0.5f, handles, true);
    SphereCollider& ghost = Sphere("Ghost", Vector3f(3.0f, 3.0f, 0.0f), 0.5f, handles, true, 8);
    // 0x214 above the layer byte contains 4 and 16, found and lost, for the enter and exit
    // messages the ground handles.
    EXPECT_EQ(ground.GetShape()->getSimulationFilterData().word0, 0x21400u);
    // 200 steps are 4 s. The ball comes to rest on the ground's top at y = 0, so its centre is at
    // 0.5, while the ghost falls freely for about 78 units.
    Step(200);
    EXPECT_NEAR(Height(ball), 0.5f, 0.05f);
    EXPECT_TRUE(ball.GetAttachedRigidbody()->IsSleeping());
    EXPECT_LT(Height(ghost), -5.0f);
    EXPECT_EQ(Journal("OnCollisionEnter"), (std::vector<std::string>{"OnCollisionEnter Ground", "OnCollisionEnter Ball"}))
        << "the ground was made first: it is side 0";
    // The ball is asleep by now, and falling asleep in contact must not count as losing the
    // contact.
    EXPECT_TRUE(Journal("OnCollisionExit").empty());
}

// The write-back tells the objects that handle it their new velocity; others are not asked.
TEST_F(PhysicsReportsTest, TheWriteBackSendsTheVelocityChangeToObjectsThatHandleIt)
{
    Sphere("Told", Vector3f(0.0f, 10.0f, 0.0f), 0.5f, Bit(kOnDidVelocityChange), true);
    Sphere("Quiet", Vector3f(5.0f, 10.0f, 0.0f), 0.5f, 0, true);
    Step(2);
    // Both spheres fall and change velocity in both steps, so the missing lines of Quiet come from
    // its mask of 0.
    EXPECT_EQ(Journal("OnDidVelocityChange"), (std::vector<std::string>{"OnDidVelocityChange Told", "OnDidVelocityChange Told"}));
}

TEST_F(PhysicsReportsTest, ATriggerSendsEnterAndExitAndStayOnlyToPairsThatHandleIt)
{
    SphereCollider& gate = Sphere("Gate", Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 0);
    gate.SetIsTrigger(true);
    Sphere("Falling", Vector3f(0.0f, 2.0f, 0.0f), 0.25f, 0, true);
    // The ball starts outside, as 2.0 is more than 1 + 0.25. It enters near y = 1.25, leaves near
    // -1.25 and is far below after 2.4 s, so one enter and one exit are due.
    Step(120);
    EXPECT_EQ(Journal("OnTrigger"), (std::vector<std::string>{"OnTriggerEnter Gate", "OnTriggerEnter Falling", "OnTriggerExit Gate",
                                        "OnTriggerExit Falling"}));
    PhysicsScene& scene = DefaultScene();
    EXPECT_TRUE(scene.triggerSets[PhysicsScene::kStaySet].entries.empty());
    EXPECT_TRUE(scene.triggerSets[PhysicsScene::kQuietSet].entries.empty()) << "purged after the exit";

    PhysicsMessageJournal::Journal().clear();
    // At a distance of 0.2 and without gravity it stays inside the gate. Only this side handles
    // stay, yet the whole pair goes into the stay set and the gate gets the message too.
    Sphere("Staying", Vector3f(0.0f, 0.2f, 0.0f), 0.25f, Bit(kOnTriggerStay), true)
        .GetAttachedRigidbody()->SetUseGravity(false);
    Step(3);
    const std::vector<std::string> stays = Journal("OnTriggerStay");
    // 3 steps times 2 sides.
    EXPECT_EQ(stays.size(), 6u) << "every step from the enter's on, to both sides";
    EXPECT_EQ(scene.triggerSets[PhysicsScene::kStaySet].entries.size(), 1u);
}

TEST_F(PhysicsReportsTest, DisablingAColliderInItsEnterHandlerEndsItsPairsWithoutAnExit)
{
    SphereCollider& gate = Sphere("Gate", Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 0);
    gate.SetIsTrigger(true);
    Sphere("Falling", Vector3f(0.0f, 2.0f, 0.0f), 0.25f, 0, true);
    // Index 0 is the Transform and index 1 the journal, by the order in which Sphere adds them.
    auto* journal = static_cast<PhysicsMessageJournal*>(&gate.GetGameObject().GetComponentAt(1));
    journal->onMessage = [&](int index) {
        // The gate is told first, so it is disabled between the two enter messages of one pair.
        // Falling still gets its enter, and the exit is not sent although the ball goes on through
        // the place of the gate.
        if (index == kOnTriggerEnter.messageIndex)
            gate.SetEnabled(false);
    };
    Step(120);
    EXPECT_EQ(Journal("OnTrigger"), (std::vector<std::string>{"OnTriggerEnter Gate", "OnTriggerEnter Falling"}));
    EXPECT_EQ(gate.GetShape(), nullptr);
}

TEST_F(PhysicsReportsTest, AReportWithFoundAndLostSendsBothEntersThenBothExits)
{
    const uint32_t handles = Bit(kOnCollisionEnter) | Bit(kOnCollisionExit);
    SphereCollider& a = Sphere("A", Vector3f(0.0f, 0.0f, 0.0f), 0.5f, handles, true);
    SphereCollider& b = Sphere("B", Vector3f(5.0f, 0.0f, 0.0f), 0.5f, handles);
    PhysicsScene& scene = DefaultScene();
    // The report is built by hand and no step is run: the spheres are 5 apart and don't touch, so
    // the one pair below is the only source of messages.
    physkit::ContactPairHeader header;
    header.actors[0] = a.GetShape()->getActor();
    header.actors[1] = b.GetShape()->getActor();
    physkit::ContactPairPoint point;
    point.position = physkit::Vec3(0.5f, 0.0f, 0.0f);
    point.normal = physkit::Vec3(-1.0f, 0.0f, 0.0f);
    point.impulse = physkit::Vec3(-2.0f, 0.0f, 0.0f);
    physkit::ContactPair pair;
    pair.shapes[0] = a.GetShape();
    pair.shapes[1] = b.GetShape();
    // 4 is found and 16 is lost, both in one report, as when a contact begins and ends within a
    // step.
    pair.events = 4 | 16;
    pair.flags = physkit::ContactPair::eINTERNAL_HAS_IMPULSES;
    pair.contactCount = 1;
    pair.points = &point;
    // Set before onContact, which takes the relative velocity into the record: 3 for A less 0 for
    // B, which has no body.
    static_cast<physkit::RigidDynamic*>(header.actors[0])->setLinearVelocity(physkit::Vec3(3.0f, 0.0f, 0.0f));
    scene.callbackReceiver->onContact(header, &pair, 1);
    // A pair of a removed shape is not buffered.
    physkit::ContactPair removed = pair;
    // A copy that differs in its flag alone, so the size of 1 below shows that the flag kept it
    // out.
    removed.flags = physkit::ContactPair::eREMOVED_SHAPE_1;
    scene.callbackReceiver->onContact(header, &removed, 1);
    ASSERT_EQ(scene.collisions.size(), 1u);
    const CollisionRecord& record = scene.collisions[0];
    EXPECT_EQ(record.bodies[0], a.GetAttachedRigidbody());
    // B has no Rigidbody, so the record names it by its collider and leaves the body null.
    EXPECT_EQ(record.bodies[1], nullptr);
    EXPECT_EQ(record.colliders[1], &b);
    EXPECT_EQ(record.relativeVelocity, Vector3f(3.0f, 0.0f, 0.0f));
    // The sum over the contact points, here the impulse of the single one.
    EXPECT_EQ(record.totalImpulse, Vector3f(-2.0f, 0.0f, 0.0f));
    ASSERT_EQ(record.points.size(), 1u);
    EXPECT_EQ(record.points.front().normal, Vector3f(-1.0f, 0.0f, 0.0f));
    DispatchPhysicsReports(scene);
    EXPECT_EQ(Journal("OnCollision"), (std::vector<std::string>{"OnCollisionEnter A", "OnCollisionEnter B", "OnCollisionExit A",
                                          "OnCollisionExit B"}));
    EXPECT_TRUE(scene.collisions.empty());
}

TEST_F(PhysicsReportsTest, ARemovedShapesReportIsKeptOnlyForAnEntryStillLive)
{
    SphereCollider& gate = Sphere("Gate", Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 0);
    gate.SetIsTrigger(true);
    SphereCollider& inside = Sphere("Inside", Vector3f(0.0f, 0.0f, 0.0f), 0.25f, 0);
    PhysicsScene& scene = DefaultScene();
    physkit::TriggerPair found;
    found.triggerShape = gate.GetShape();
    found.otherShape = inside.GetShape();
    found.status = 4;
    scene.callbackReceiver->onTrigger(&found, 1);
    // The dispatch turns the buffered report into a live entry. Neither side handles stay, so the
    // entry goes to the quiet set.
    DispatchPhysicsReports(scene);
    TriggerPairSet& quiet = scene.triggerSets[PhysicsScene::kQuietSet];
    ASSERT_EQ(quiet.entries.size(), 1u);
    // Entries are keyed by the serials of the two shapes, so a pair can still be found when a
    // report no longer names one of its shapes.
    const TriggerKey key{gate.GetShape()->getSerial(), inside.GetShape()->getSerial()};
    EXPECT_EQ(quiet.keysOf[&gate], std::vector<TriggerKey>{key});

    physkit::TriggerPair lost;
    // otherShape is left unset, as for a shape that is gone. The colliders can then be found only
    // through the entry with these serials.
    lost.status = 16;
    lost.flags = physkit::TriggerPair::eREMOVED_SHAPE_OTHER;
    lost.triggerShape = gate.GetShape();
    lost.triggerSerial = key.trigger;
    lost.otherSerial = key.other;
    scene.callbackReceiver->onTrigger(&lost, 1);
    ASSERT_EQ(scene.bufferedTriggers.size(), 1u) << "the live entry names the colliders";
    EXPECT_EQ(scene.bufferedTriggers[0].other, &inside);
    EXPECT_EQ(quiet.entries.at(key).removed, 1);
    // The buffer is emptied without a dispatch, so the entry stays in the set, marked removed, and
    // the same report is tried on it again.
    scene.bufferedTriggers.clear();
    scene.callbackReceiver->onTrigger(&lost, 1);
    EXPECT_TRUE(scene.bufferedTriggers.empty()) << "an entry already removed names nothing";

    // Disabling marks the pairs removed; the purge erases them.
    RemoveColliderPairs(scene, gate);
    // The list of keys is empty, but the gate keeps its place in keysOf until ForgetColliderPairs
    // takes it out.
    EXPECT_TRUE(quiet.keysOf[&gate].empty());
    DispatchPhysicsReports(scene);
    EXPECT_TRUE(quiet.entries.empty());
    ForgetColliderPairs(gate);
    // count looks without adding anything, whereas indexing with the gate would put an empty list
    // back.
    EXPECT_EQ(quiet.keysOf.count(&gate), 0u);
}
}
