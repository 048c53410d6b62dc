// The glue scripts that activate, destroy, brake or label level objects, over the real player loop.
#include <string>

#include "Game/Board/BoardPiece.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/ActivationHelpers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/UiText.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::BoxCollider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;

class ActivationHelperTest : public MechanicsPlayerTest
{
protected:
    // Builds a tagged piece and returns its collider, since that is what the OnTriggerEnter2D
    // calls take. Passing false for withBody leaves out the Rigidbody2D, which sets up the failing
    // brake case.
    Ref<BoxCollider2D> MakePiece(int32_t kind, bool withBody = true)
    {
        Ref<GameObject> go = Make("Piece");
        SetTag(go, Game::GameText::PieceTag);
        if (withBody)
            go->AddComponent<Rigidbody2D>()->set_gravityScale(0.0f);
        Ref<Game::BoardPiece> piece = go->AddComponent<Game::BoardPiece>();
        piece->kind = kind;
        // Disabled, the piece runs no per-frame code of its own, which matters because none of its
        // element or visual references are set here. Its tag and kind can still be read.
        piece->set_enabled(false);
        return go->AddComponent<BoxCollider2D>();
    }
};

TEST_F(ActivationHelperTest, OnlyThePlayersPieceIsBrakedOrAnnounced)
{
    Ref<MessageCounter> counter = RootCounter();
    Ref<Game::DragSetter> brake = Make("Brake")->AddComponent<Game::DragSetter>();
    Ref<Game::EventOnEnable> announcer = Make("Announcer")->AddComponent<Game::EventOnEnable>();
    Ref<BoxCollider2D> player = MakePiece(Game::BoardPiece::PlayerKind);
    Ref<BoxCollider2D> other = MakePiece(4);

    // The other kind goes first: its drag stays at 0, so the 100 below comes from the piece's kind
    // and not from contact alone.
    brake->OnTriggerEnter2D(other);
    EXPECT_EQ(other->GetComponent<Rigidbody2D>()->get_drag(), 0.0f);
    brake->OnTriggerEnter2D(player);
    EXPECT_EQ(player->GetComponent<Rigidbody2D>()->get_drag(), 100.0f);
    // A player's piece without a body passes the kind test and then raises when its drag is to be
    // set.
    EXPECT_EQ(Raised([&] { brake->OnTriggerEnter2D(MakePiece(Game::BoardPiece::PlayerKind, false)); }),
        "NullReferenceException");

    // The announcer needs both an event name and the player's piece. The first two contacts each
    // lack one of them and leave the count at 0; the third has both and raises it to 1.
    announcer->OnTriggerEnter2D(player);
    EXPECT_EQ(counter->holds, 0) << "no event name";
    announcer->eventName = String::FromUtf8("OnTestHold");
    announcer->OnTriggerEnter2D(other);
    EXPECT_EQ(counter->holds, 0);
    announcer->OnTriggerEnter2D(player);
    EXPECT_EQ(counter->holds, 1);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ActivationHelperTest, ActivatorsAndHooksActivateInOrderAndWarnWithoutATarget)
{
    Ref<Game::NamedActivator> activator = Make("Activator")->AddComponent<Game::NamedActivator>();
    activator->target = Make("Sleeper");
    activator->target->SetActive(false);
    activator->ActivateTarget();
    EXPECT_TRUE(activator->target->get_activeSelf());
    Managed::OrvanEngine::Object::Destroy(activator->target);
    // Destroy takes effect at the end of the frame, so without this frame the target would still
    // be there and no warning would be logged.
    Frame();
    activator->ActivateTarget();
    EXPECT_TRUE(SuiteLog().HasMessage("Activator has no target to activate."));

    Ref<GameObject> hookObject = Make("Hook");
    Ref<MessageCounter> hears = hookObject->AddComponent<MessageCounter>();
    Ref<Game::EngineEventHookB> hook = hookObject->AddComponent<Game::EngineEventHookB>();
    hook->messageName = String::FromUtf8("OnTestHold");
    // Slot 1 stays null on purpose, as a gap between two real targets.
    hook->targets = Array<Ref<GameObject>>::New(3);
    (*hook->targets)[0] = Make("First");
    (*hook->targets)[2] = Make("Third");
    for (int32_t i : {0, 2}) (*hook->targets)[i]->SetActive(false);
    // Fire sends its message before it reaches the gap, so the count is already 1 when it raises.
    // It walks the targets in order: slot 0 is activated, slot 1 raises, and slot 2 is never
    // reached.
    EXPECT_EQ(Raised([&] { hook->Fire(); }), "NullReferenceException");
    EXPECT_EQ(hears->holds, 1);
    EXPECT_TRUE((*hook->targets)[0]->get_activeSelf()) << "entries before the gap stay activated";
    EXPECT_FALSE((*hook->targets)[2]->get_activeSelf());

    Ref<Game::EngineEventHookA> events = Make("Events")->AddComponent<Game::EngineEventHookA>();
    events->firstEvent = zorbel::New<Game::FirstHookEvent>();
    events->secondEvent = zorbel::New<Game::SecondHookEvent>();
    // The listener is the counter already used by the hook above, so counting goes on from 1. Only
    // the first event has a listener: RaiseSecond leaves the count at 1 and RaiseFirst makes it 2.
    events->firstEvent->AddListener(Managed::OrvanEngine::Events::EventAction<>::Bind<&MessageCounter::OnTestHold>(hears.Get()));
    events->RaiseSecond();
    EXPECT_EQ(hears->holds, 1);
    events->RaiseFirst();
    EXPECT_EQ(hears->holds, 2);
}

TEST_F(ActivationHelperTest, DestroyersRemoveTheirVictimAtTheEndOfTheFrame)
{
    Ref<Game::SelfDestroy> self = Make("Self")->AddComponent<Game::SelfDestroy>();
    Ref<GameObject> victim = Make("Victim");
    self->victim = victim;
    self->DestroyVictim();
    // A Ref tests false once its object is destroyed, even though the variable was never reset;
    // before the frame ends it still tests true.
    EXPECT_TRUE(victim);
    Frame();
    EXPECT_FALSE(victim);

    Ref<Game::DestroyOnStart> pit = Make("Pit")->AddComponent<Game::DestroyOnStart>();
    Ref<GameObject> stone = Make("Stone");
    // The stone has no piece tag and no BoardPiece, so this trigger takes the collider's object
    // whatever it is.
    pit->OnTriggerEnter2D(stone->AddComponent<BoxCollider2D>());
    Frame();
    EXPECT_FALSE(stone);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ActivationHelperTest, TheLookupSetsTheTextOfEitherLabel)
{
    Ref<Game::TwoComponentLookup> lookup = Make("Lookup")->AddComponent<Game::TwoComponentLookup>();
    lookup->firstLabel = Make("FirstLabel");
    lookup->secondLabel = Make("SecondLabel");
    Ref<Managed::OrvanEngine::UI::UiText> first = lookup->firstLabel->AddComponent<Managed::OrvanEngine::UI::UiText>();
    Ref<Managed::OrvanEngine::UI::UiText> second = lookup->secondLabel->AddComponent<Managed::OrvanEngine::UI::UiText>();
    // The lookup holds the label objects, not their text components, which were added after the
    // labels were assigned. Different words would expose swapped labels.
    lookup->SetFirstText(String::FromUtf8("one"));
    lookup->SetSecondText(String::FromUtf8("two"));
    EXPECT_EQ(first->get_text()->ToUtf8(), "one");
    EXPECT_EQ(second->get_text()->ToUtf8(), "two");
    EXPECT_TRUE(Failures().empty());
}

}  // namespace
}  // namespace MechanicsTests
