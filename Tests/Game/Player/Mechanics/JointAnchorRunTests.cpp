// Connectors over the real player's physics and sound: a connector joins another enabled connector once with an
// anchored joint to its body, registers the other's piece with its registry for its own piece, and plays the
// connect clip; untagged, disabled or parent colliders are ignored.
#include "Game/Board/BoardPiece.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/JointAnchorHelper.h"
#include "Game/Framework/SoundController.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::CircleCollider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Rigidbody2D;
using zorbel::Ref;

// Every connector made here sits on a child object with its own body, apart from its piece, so the
// checks can tell a joint to the connector's body from one to the piece's body.
class JointAnchorRunTest : public MechanicsPlayerTest
{
protected:
    // A piece at (x, 0) whose kind-2 element records what its registry hands over, and a tagged connector under it.
    Ref<Game::JointAnchorHelper> MakeConnector(const char* name, float x)
    {
        Ref<GameObject> pieceObject = Make(name, x, 0.0f);
        // Kinematic bodies are not moved by gravity or contacts, so the pieces stay where the test
        // put them while it calls the trigger handlers by hand.
        pieceObject->AddComponent<Rigidbody2D>()->set_isKinematic(true);
        Ref<Game::BoardPiece> piece = pieceObject->AddComponent<Game::BoardPiece>();
        Ref<ElementRecorder> element = pieceObject->AddComponent<ElementRecorder>();
        element->owner = piece;
        piece->elementKind2 = element;
        // The kind has to match the slot filled above: with kind 2 the registrations reach
        // elementKind2, which is where ElementOf reads the counters.
        piece->kind = 2;
        Ref<GameObject> connectorObject = Make("Connector", x, 0.0f);
        // The connector already stands at x, and passing true keeps that world position. With
        // false an x of 0.5 would count as an offset from the piece and put the connector at 1.0.
        connectorObject->get_transform()->SetParent(pieceObject->get_transform(), true);
        SetTag(connectorObject, Game::GameText::ConnectorTag);
        connectorObject->AddComponent<Rigidbody2D>()->set_isKinematic(true);
        connectorObject->AddComponent<CircleCollider2D>();
        Ref<Game::JointAnchorHelper> connector = connectorObject->AddComponent<Game::JointAnchorHelper>();
        connector->registry = connectorObject->AddComponent<Game::ListenerRegistry>();
        connector->piece = piece;
        connector->connectorEnabled = true;
        return connector;
    }

    static Ref<ElementRecorder> ElementOf(Ref<Game::JointAnchorHelper> connector)
    {
        // The cast holds only for connectors built by MakeConnector, which puts a recorder in this
        // slot.
        return Managed::OrvanEngine::StrictCast<ElementRecorder>(connector->GetPiece()->elementKind2);
    }
    static Ref<CircleCollider2D> ColliderOf(Ref<Game::JointAnchorHelper> connector)
    {
        return connector->GetComponent<CircleCollider2D>();
    }
};

TEST_F(JointAnchorRunTest, AConnectorJoinsAnotherEnabledConnectorOnceAndRegistersItsPiece)
{
    Ref<Game::JointAnchorHelper> first = MakeConnector("First", 0.0f);
    Ref<Game::JointAnchorHelper> second = MakeConnector("Second", 0.5f);
    Ref<Game::SoundController> sound = Game::SoundController::get_Instance();
    ASSERT_TRUE(sound);
    // The count of played clips is read from the native audio source, so the managed source is
    // resolved to it through its instance ID.
    auto* source = dynamic_cast<::AudioSource*>(InstanceIdToObject(sound->source->GetInstanceID()));
    ASSERT_NE(source, nullptr);
    // The sound controller belongs to the engine that all tests share, so clips are counted
    // against this starting value and not against zero.
    const size_t played = source->OneShotCount();

    // Ignored: its own parent piece, an untagged collider, a disabled other connector, and while itself disabled.
    Ref<CircleCollider2D> parentCollider = first->GetPiece()->get_gameObject()->AddComponent<CircleCollider2D>();
    // With the tag on the parent, being the connector's own piece is what gets it ignored; without
    // it this would just repeat the untagged case.
    SetTag(first->GetPiece()->get_gameObject(), Game::GameText::ConnectorTag);
    first->OnTriggerEnter2D(parentCollider);
    Ref<GameObject> plain = Make("Plain", 0.2f, 0.0f);
    // The object gets an enabled helper so that it isn't passed over for lacking one; what it
    // lacks is the tag.
    plain->AddComponent<Game::JointAnchorHelper>()->connectorEnabled = true;
    first->OnTriggerEnter2D(plain->AddComponent<CircleCollider2D>());
    second->DisableConnector();
    first->OnTriggerEnter2D(ColliderOf(second));
    second->EnableConnector();
    first->DisableConnector();
    // The disabled case goes through the stay handler, so both ways into the connecting code are
    // tried.
    first->OnTriggerStay2D(ColliderOf(second));
    // One set of checks serves all four ignored contacts, since a join by any of them would leave
    // a flag, joint, registration or clip behind.
    EXPECT_FALSE(first->IsConnected());
    EXPECT_TRUE(zorbel::IsNull(first->joint));
    EXPECT_TRUE(first->registry->IsEmpty());
    EXPECT_EQ(source->OneShotCount(), played);

    first->EnableConnector();
    // Only the handler of first is called, so second makes no joint back and its own element still
    // counts 0 registrations below.
    first->OnTriggerEnter2D(ColliderOf(second));
    ASSERT_TRUE(first->IsConnected());
    ASSERT_TRUE(first->joint);
    EXPECT_EQ(first->joint->get_gameObject(), first->get_gameObject());
    EXPECT_EQ(first->joint->get_connectedBody(), second->GetComponent<Rigidbody2D>());
    EXPECT_EQ(ElementOf(first)->registrations, 1);
    EXPECT_EQ(ElementOf(first)->lastRegistered, second->GetPiece());
    EXPECT_EQ(ElementOf(second)->registrations, 0);
    EXPECT_EQ(source->OneShotCount(), played + 1);

    // Connected: no second joint, registration or sound.
    first->OnTriggerStay2D(ColliderOf(second));
    // A stay contact repeats for as long as the colliders overlap, so a connector that didn't
    // ignore it once connected would pile up joints, registrations and clips.
    EXPECT_EQ(first->GetComponents<Managed::OrvanEngine::SpringJoint2D>()->Length(), 1);
    EXPECT_EQ(ElementOf(first)->registrations, 1);
    EXPECT_EQ(source->OneShotCount(), played + 1);
    Frames(2);
    // The streamed Failures()[0] is evaluated only when the expectation fails, so it never indexes
    // an empty list.
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Through the physics step: two overlapping trigger connectors each join the other once and register its piece.
TEST_F(JointAnchorRunTest, OverlappingTriggerConnectorsJoinEachOtherThroughThePhysicsStep)
{
    Ref<Game::JointAnchorHelper> first = MakeConnector("First", 0.0f);
    Ref<Game::JointAnchorHelper> second = MakeConnector("Second", 0.3f);
    for (Ref<Game::JointAnchorHelper> connector : {first, second})
    {
        Ref<Rigidbody2D> body = connector->GetComponent<Rigidbody2D>();
        // The bodies become dynamic but weightless, so they take part in the simulation without
        // falling.
        body->set_isKinematic(false);
        body->set_gravityScale(0.0f);
        // As triggers the two circles report their overlap without pushing each other apart. The
        // flag is set on the native collider behind the managed one.
        static_cast<::Collider2D*>(GetCachedPtr(ColliderOf(connector).Object()))->SetIsTrigger(true);
    }
    Frames(4);
    ASSERT_TRUE(first->IsConnected());
    ASSERT_TRUE(second->IsConnected());
    EXPECT_EQ(first->joint->get_connectedBody(), second->GetComponent<Rigidbody2D>());
    // Each side makes its own joint, so the pair ends up linked by two joints pointing at each
    // other's bodies.
    EXPECT_EQ(second->joint->get_connectedBody(), first->GetComponent<Rigidbody2D>());
    EXPECT_EQ(ElementOf(first)->registrations, 1);
    EXPECT_EQ(ElementOf(first)->lastRegistered, second->GetPiece());
    EXPECT_EQ(ElementOf(second)->lastRegistered, first->GetPiece());
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(JointAnchorRunTest, DestroyObjectOfRemovesTheComponentsObject)
{
    Ref<Game::JointAnchorHelper> connector = MakeConnector("Only", 0.0f);
    Ref<GameObject> doomed = Make("Doomed");
    // The ID is taken while the object still exists, because after the frame it is the only way
    // left to ask for it.
    const int32_t id = doomed->GetInstanceID();
    connector->DestroyObjectOf(doomed->get_transform());
    // The destruction is given a frame to take effect before the lookup. TearDown later finds
    // nothing under the same ID and skips it.
    Frame();
    EXPECT_EQ(Managed::OrvanEngine::Object::FindObjectFromInstanceID(id), nullptr);
}

}  // namespace
}  // namespace MechanicsTests
