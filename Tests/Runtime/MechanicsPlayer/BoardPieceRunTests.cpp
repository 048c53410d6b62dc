// Board pieces in the real player: kind changes reach the elements, the timing controls keep to 0..99 with the
// player's piece's rule, the run waits for its delay, drives its element for its duration and switches it off once,
// and contact sounds keep half a second apart.
#include "Game/Board/BoardPiece.h"
#include "Game/Board/BoardText.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Runtime/MechanicsPlayer/MechanicsPlayerFixture.h"
#include "Tests/Runtime/MechanicsPlayer/MechanicsTestScripts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::Sprite;
using Managed::OrvanEngine::SpriteRenderer;
using Managed::System::Array;
using zorbel::Ref;

// Builds pieces by hand with recording elements, so the tests can count what a piece asks of its
// element.
class BoardPieceRunTest : public MechanicsPlayerTest
{
protected:
    Ref<GameObject> Child(Ref<GameObject> parent, const char* name)
    {
        Ref<GameObject> child = Make(name);
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child;
    }

    // A kinematic piece with every reference it uses and a recording element for kinds 1, 2 and 5.
    Ref<Game::BoardPiece> MakePiece(int32_t kind)
    {
        Ref<GameObject> go = Make("Piece");
        Ref<Rigidbody2D> body = go->AddComponent<Rigidbody2D>();
        // StartRun makes the body dynamic. Without gravity the piece does not fall while the
        // frames of a test pass.
        body->set_gravityScale(0.0f);
        body->set_isKinematic(true);
        Ref<Game::BoardPiece> piece = go->AddComponent<Game::BoardPiece>();
        piece->tintRenderer = go->AddComponent<SpriteRenderer>();
        piece->kindIcon = Child(go, "KindIcon");
        piece->kindIcon->AddComponent<SpriteRenderer>();
        piece->kindIcon->AddComponent<Game::SpriteOrienter>()->sprites = Array<Ref<Sprite>>::New(12);
        piece->playerMarker = Child(go, "PlayerMarker");
        Child(piece->playerMarker, "Cooldown")->AddComponent<Game::TapCooldown>();
        piece->playerExtra = Child(go, "PlayerExtra");
        piece->runVisualA = Child(go, "RunVisualA");
        piece->runVisualB = Child(go, "RunVisualB");
        piece->editOverlay = Child(go, "EditOverlay");
        piece->editOverlay->SetActive(false);
        // These start hidden, so a test that finds one active knows that the run switched it on.
        for (Ref<GameObject> hidden : {piece->runVisualA, piece->runVisualB, piece->playerExtra}) hidden->SetActive(false);
        piece->elementKind1 = Element(piece, "Element1");
        piece->elementKind2 = Element(piece, "Element2");
        piece->elementKind5 = Element(piece, "Element5");
        // Written directly instead of through SetKind, so the recorders' counters still stand at
        // zero when a test begins. The piece is also left unchosen.
        piece->kind = kind;
        return piece;
    }

    // The holder is switched off before the recorder is added, so an active holder later on is the
    // piece's doing. The owner link is set by hand as well.
    Ref<ElementRecorder> Element(Ref<Game::BoardPiece> piece, const char* name)
    {
        Ref<GameObject> holder = Child(piece->get_gameObject(), name);
        holder->SetActive(false);
        Ref<ElementRecorder> element = holder->AddComponent<ElementRecorder>();
        element->owner = piece;
        return element;
    }

    // The piece holds its elements by their base type, while the counters live in ElementRecorder.
    // The cast fits because Element puts nothing else into those fields.
    static Ref<ElementRecorder> Recorder(Ref<Game::LevelElement> element)
    {
        return Managed::OrvanEngine::StrictCast<ElementRecorder>(element);
    }
};

TEST_F(BoardPieceRunTest, SetKindNeedsAChoiceOrForceAndMovesBetweenElements)
{
    Ref<Game::BoardPiece> piece = MakePiece(1);
    // The piece is not chosen and the change is not forced, so nothing happens: the kind stays and
    // the old element is not told to leave.
    piece->SetKind(2, false);
    EXPECT_EQ(piece->GetKind(), 1);
    EXPECT_EQ(Recorder(piece->elementKind1)->kindsLeft, 0);

    piece->SetKind(2, true);
    EXPECT_EQ(piece->GetKind(), 2);
    // A forced change tells the old element that its kind was left and the new one that its kind
    // was assigned, once each.
    EXPECT_EQ(Recorder(piece->elementKind1)->kindsLeft, 1);
    EXPECT_EQ(Recorder(piece->elementKind2)->kindsAssigned, 1);
    EXPECT_EQ(piece->GetKindElement(), piece->elementKind2);

    // The same kind again is assigned again but not left; a kind without an element raises.
    piece->SetKind(2, true);
    EXPECT_EQ(Recorder(piece->elementKind2)->kindsLeft, 0);
    EXPECT_EQ(Recorder(piece->elementKind2)->kindsAssigned, 2);
    EXPECT_EQ(Raised([&] { piece->SetKind(7, true); }), "NullReferenceException");
    // The call raised, yet the piece no longer reports the element of kind 2, so the kind had
    // changed before the missing element was used.
    EXPECT_FALSE(piece->HasKindElement());
    // For a kind without an element the query answers false, where SetKind raises.
    piece->kind = 12;
    EXPECT_FALSE(piece->HasKindElement());
}

TEST_F(BoardPieceRunTest, TimingControlsKeepToTheirRangeAndThePlayersRule)
{
    Ref<Game::BoardPiece> piece = MakePiece(1);
    piece->IncreaseDelay();
    EXPECT_EQ(piece->startDelay, 0.0f) << "only a chosen piece is edited";
    piece->chosen = true;

    // Both times are already 0, so a decrease must leave them there rather than go negative.
    piece->DecreaseDelay();
    piece->DecreaseDuration();
    EXPECT_EQ(piece->startDelay, 0.0f);
    EXPECT_EQ(piece->duration, 0.0f);
    // Each call moves a time by one second, so 120 calls would reach 120 without the upper limit
    // of 99.
    for (int i = 0; i < 120; ++i)
    {
        piece->IncreaseDelay();
        piece->IncreaseDuration();
    }
    EXPECT_EQ(piece->startDelay, 99.0f);
    EXPECT_EQ(piece->duration, 99.0f);

    piece->kind = Game::BoardPiece::PlayerKind;
    piece->startDelay = 3.0f;
    piece->duration = 3.0f;
    piece->IncreaseDelay();
    piece->DecreaseDelay();
    // For the player's kind an increase leaves the duration at 3, while the decrease below still
    // takes it to 2.
    piece->IncreaseDuration();
    EXPECT_EQ(piece->startDelay, 3.0f);
    EXPECT_EQ(piece->duration, 3.0f);
    piece->DecreaseDuration();
    EXPECT_EQ(piece->duration, 2.0f);

    // The first argument names a cell, passed as a float, and the times are taken over only if it
    // equals the piece's own cellIndex. The piece still has the player's kind here, so 7 and 8
    // show that this path does not follow the rule for the single-step controls.
    piece->ApplyTimes(4.0f, 7.0f, 8.0f);
    EXPECT_EQ(piece->startDelay, 3.0f) << "times of another cell";
    piece->ApplyTimes(static_cast<float>(piece->cellIndex), 7.0f, 8.0f);
    EXPECT_EQ(piece->startDelay, 7.0f);
    EXPECT_EQ(piece->duration, 8.0f);
}

// With a delay of 1 and a duration of 2 the element should be on from second 1 to second 3. The
// frames end at 0.5 (waiting), 1.25 (activated, first tick), 1.75 (second tick) and 3.25 (switched
// off).
TEST_F(BoardPieceRunTest, TheRunWaitsDrivesAndSwitchesOffOnce)
{
    Ref<Game::BoardPiece> piece = MakePiece(1);
    piece->startDelay = 1.0f;
    piece->duration = 2.0f;
    Ref<ElementRecorder> element = Recorder(piece->elementKind1);
    piece->StartRun();
    EXPECT_EQ(element->runStarts, 1);
    EXPECT_FALSE(piece->GetComponent<Rigidbody2D>()->get_isKinematic());
    EXPECT_TRUE(piece->runVisualA->get_activeSelf());
    EXPECT_TRUE(piece->runVisualB->get_activeSelf());
    // The marker belongs to the player's kind, so StartRun hides it for kind 1.
    EXPECT_FALSE(piece->playerMarker->get_activeSelf());
    EXPECT_TRUE(piece->IsStarted());
    EXPECT_FLOAT_EQ(piece->RemainingDelay(), 1.0f);
    // Covers the delay as well as the duration: 1 + 2 = 3 seconds before the first frame has
    // passed.
    EXPECT_FLOAT_EQ(piece->RemainingTime(), 3.0f);

    Frame(0.5);
    EXPECT_EQ(element->activations, 0) << "still within the delay";
    Frame(0.75);
    EXPECT_EQ(element->activations, 1);
    EXPECT_TRUE(element->get_gameObject()->get_activeSelf());
    EXPECT_EQ(element->ticks, 1);
    Frame(0.5);
    EXPECT_EQ(element->activations, 1) << "activated once";
    EXPECT_EQ(element->ticks, 2);
    Frame(1.5);
    // The frame that passes the end switches the element off without another tick, so the count
    // stays at 2 from here on.
    EXPECT_TRUE(piece->IsElementOff());
    EXPECT_EQ(element->deactivations, 1);
    EXPECT_FALSE(piece->tintRenderer->get_enabled());
    Frame(1.0);
    Frame(1.0);
    EXPECT_EQ(element->deactivations, 1) << "switched off once";
    EXPECT_EQ(element->ticks, 2);
    // The tint goes on changing after the switch-off. How far it has got depends on the frame
    // times, so green only has to be below 1, while red must stay at 1.
    const Managed::OrvanEngine::Color tint = piece->tintRenderer->get_color();
    EXPECT_LT(tint.g, 1.0f) << "faded towards the finished tint";
    EXPECT_FLOAT_EQ(tint.r, 1.0f);
}

// Delay and duration are left at zero. A zero delay means that the first frame activates, and a
// zero duration means no end, not an immediate one.
TEST_F(BoardPieceRunTest, NoDelayActivatesOnTheFirstFrameAndNoDurationNeverEnds)
{
    Ref<Game::BoardPiece> piece = MakePiece(Game::BoardPiece::PlayerKind);
    Ref<ElementRecorder> element = Recorder(piece->elementKind5);
    piece->StartRun();
    EXPECT_TRUE(piece->playerMarker->get_activeSelf());
    EXPECT_TRUE(piece->playerExtra->get_activeSelf());
    Frame();
    EXPECT_EQ(element->activations, 1);
    // A hundred seconds pass, more than the longest duration of 99 that the controls allow. With
    // the first frame that makes 11 ticks.
    for (int i = 0; i < 10; ++i) Frame(10.0);
    EXPECT_FALSE(piece->IsElementOff());
    EXPECT_EQ(element->ticks, 11);
}

TEST_F(BoardPieceRunTest, AnElementThatCannotStartTakesThePieceWithIt)
{
    Ref<Game::BoardPiece> piece = MakePiece(2);
    // Makes the element refuse when it is asked to start, which must remove the whole piece and
    // not just the element.
    Recorder(piece->elementKind2)->answer = false;
    // Read before the run, because the piece is gone by the time of the lookup. Looking it up by
    // id avoids touching the removed object.
    const int32_t id = piece->get_gameObject()->GetInstanceID();
    piece->StartRun();
    Frame();
    Frame();
    EXPECT_EQ(Managed::OrvanEngine::Object::FindObjectFromInstanceID(id), nullptr);
    bool logged = false;
    const std::vector<std::string> lines = SuiteLog().Messages();
    // Starts at logStart, so lines logged before that point cannot satisfy the check.
    for (size_t i = logStart; i < lines.size(); ++i)
        logged = logged || lines[i].find(std::string(Game::BoardText::ElementFailedPrefix) + "Element2") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(BoardPieceRunTest, ContactSoundsKeepHalfASecondApart)
{
    Ref<Game::BoardPiece> piece = MakePiece(1);
    Ref<GameObject> sounds = Make("Sounds");
    // The controller is placed under the game root before the first contact, as an accepted
    // contact plays its sound through it.
    sounds->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
    sounds->AddComponent<Game::SoundController>();
    Ref<GameObject> wall = Make("Wall");
    SetTag(wall, Game::GameText::ContactTag);
    Ref<GameObject> other = Make("Other");
    const struct
    {
        // Each row is a contact, its time and the lastContactTime expected afterwards. The gap
        // must be longer than half a second: 0.5 after 0 is refused and 0.51 accepted, then 1.01
        // is refused and 1.02 accepted. Objects without the contact tag leave the time alone,
        // however long the gap.
        Ref<GameObject> with;
        float at;
        float lastAfter;
    } contacts[] = {{other, 1.0f, 0.0f}, {wall, 0.5f, 0.0f}, {wall, 0.51f, 0.51f}, {wall, 1.01f, 0.51f},
        {wall, 1.02f, 1.02f}, {other, 3.0f, 1.02f}};
    for (const auto& c : contacts)
    {
        piece->OnContact(c.with, c.at);
        EXPECT_FLOAT_EQ(piece->lastContactTime, c.lastAfter) << "contact at " << c.at;
    }
}

}  // namespace
}  // namespace MechanicsTests
