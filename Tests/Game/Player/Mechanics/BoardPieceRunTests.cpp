// Board pieces in the real player: kind changes reach the elements, the timing controls keep to 0..99 with the
// player's piece's rule, the run waits for its delay, drives its element for its duration and switches it off once,
// and contact sounds keep half a second apart.
#include <functional>

#include "Game/Board/BoardPiece.h"
#include "Game/Board/BoardText.h"
#include "Game/Board/GridBoard.h"
#include "Game/Board/GridCell.h"
#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/DelayedActivators.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Mechanics/ActivationHelpers.h"
#include "Game/Mechanics/CameraController.h"
#include "Game/Mechanics/ForceFieldPlayer.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/Spawners.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"
#include "Tests/Support/Game/MessagePanelParts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::Sprite;
using Managed::OrvanEngine::SpriteRenderer;
using Managed::System::Array;
using zorbel::Ref;

class BoardPieceRunTest : public MechanicsPlayerTest
{
protected:
    Ref<GameObject> Child(Ref<GameObject> parent, const char* name)
    {
        Ref<GameObject> child = Make(name);
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child;
    }

    // A kinematic piece with every reference it uses and a recording element for kinds 1, 2, 3 and 5.
    Ref<Game::BoardPiece> MakePiece(int32_t kind)
    {
        Ref<GameObject> go = Make("Piece");
        Ref<Rigidbody2D> body = go->AddComponent<Rigidbody2D>();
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
        for (Ref<GameObject> hidden : {piece->runVisualA, piece->runVisualB, piece->playerExtra}) hidden->SetActive(false);
        piece->elementKind1 = Element(piece, "Element1");
        piece->elementKind2 = Element(piece, "Element2");
        piece->elementKind3 = Element(piece, "Element3");
        piece->elementKind5 = Element(piece, "Element5");
        piece->kind = kind;
        return piece;
    }

    Ref<ElementRecorder> Element(Ref<Game::BoardPiece> piece, const char* name)
    {
        Ref<GameObject> holder = Child(piece->get_gameObject(), name);
        holder->SetActive(false);
        Ref<ElementRecorder> element = holder->AddComponent<ElementRecorder>();
        element->owner = piece;
        return element;
    }

    static Ref<ElementRecorder> Recorder(Ref<Game::LevelElement> element)
    {
        return Managed::OrvanEngine::StrictCast<ElementRecorder>(element);
    }
};

TEST_F(BoardPieceRunTest, SetKindNeedsAChoiceOrForceAndMovesBetweenElements)
{
    Ref<Game::BoardPiece> piece = MakePiece(1);
    piece->SetKind(2, false);
    EXPECT_EQ(piece->GetKind(), 1);
    EXPECT_EQ(Recorder(piece->elementKind1)->kindsLeft, 0);

    piece->SetKind(2, true);
    EXPECT_EQ(piece->GetKind(), 2);
    EXPECT_EQ(Recorder(piece->elementKind1)->kindsLeft, 1);
    EXPECT_EQ(Recorder(piece->elementKind2)->kindsAssigned, 1);
    EXPECT_EQ(piece->GetKindElement(), piece->elementKind2);

    // The same kind again is assigned again but not left; a kind without an element raises.
    piece->SetKind(2, true);
    EXPECT_EQ(Recorder(piece->elementKind2)->kindsLeft, 0);
    EXPECT_EQ(Recorder(piece->elementKind2)->kindsAssigned, 2);
    EXPECT_EQ(Raised([&] { piece->SetKind(7, true); }), "NullReferenceException");
    EXPECT_FALSE(piece->HasKindElement());
    piece->kind = 12;
    EXPECT_FALSE(piece->HasKindElement());
}

TEST_F(BoardPieceRunTest, TimingControlsKeepToTheirRangeAndThePlayersRule)
{
    Ref<Game::BoardPiece> piece = MakePiece(1);
    piece->IncreaseDelay();
    EXPECT_EQ(piece->startDelay, 0.0f) << "only a chosen piece is edited";
    piece->chosen = true;

    piece->DecreaseDelay();
    piece->DecreaseDuration();
    EXPECT_EQ(piece->startDelay, 0.0f);
    EXPECT_EQ(piece->duration, 0.0f);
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
    piece->IncreaseDuration();
    EXPECT_EQ(piece->startDelay, 3.0f);
    EXPECT_EQ(piece->duration, 3.0f);
    piece->DecreaseDuration();
    EXPECT_EQ(piece->duration, 2.0f);

    // The level flow reaches the same times through its view of a piece.
    Ref<Game::IBoardPiece> seen = Game::FindImplementer<Game::IBoardPiece>(piece->get_gameObject());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->PieceKind(), Game::BoardPiece::PlayerKind);
    EXPECT_EQ(seen->PieceDuration(), 2.0f);
    piece->ApplyTimes(4.0f, 7.0f, 8.0f);
    EXPECT_EQ(piece->startDelay, 3.0f) << "times of another cell";
    piece->ApplyTimes(static_cast<float>(piece->cellIndex), 7.0f, 8.0f);
    EXPECT_EQ(seen->PieceStartDelay(), 7.0f);
    EXPECT_EQ(piece->duration, 8.0f);
}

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
    EXPECT_FALSE(piece->playerMarker->get_activeSelf());
    EXPECT_TRUE(piece->IsStarted());
    EXPECT_FLOAT_EQ(piece->RemainingDelay(), 1.0f);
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
    EXPECT_TRUE(piece->IsElementOff());
    EXPECT_EQ(element->deactivations, 1);
    EXPECT_FALSE(piece->tintRenderer->get_enabled());
    Frame(1.0);
    Frame(1.0);
    EXPECT_EQ(element->deactivations, 1) << "switched off once";
    EXPECT_EQ(element->ticks, 2);
    const Managed::OrvanEngine::Color tint = piece->tintRenderer->get_color();
    EXPECT_LT(tint.g, 1.0f) << "faded towards the finished tint";
    EXPECT_FLOAT_EQ(tint.r, 1.0f);
}

TEST_F(BoardPieceRunTest, NoDelayActivatesOnTheFirstFrameAndNoDurationNeverEnds)
{
    Ref<Game::BoardPiece> piece = MakePiece(Game::BoardPiece::PlayerKind);
    Ref<ElementRecorder> element = Recorder(piece->elementKind5);
    piece->StartRun();
    EXPECT_TRUE(piece->playerMarker->get_activeSelf());
    EXPECT_TRUE(piece->playerExtra->get_activeSelf());
    Frame();
    EXPECT_EQ(element->activations, 1);
    for (int i = 0; i < 10; ++i) Frame(10.0);
    EXPECT_FALSE(piece->IsElementOff());
    EXPECT_EQ(element->ticks, 11);
}

TEST_F(BoardPieceRunTest, AnElementThatCannotStartTakesThePieceWithIt)
{
    Ref<Game::BoardPiece> piece = MakePiece(2);
    Recorder(piece->elementKind2)->answer = false;
    const int32_t id = piece->get_gameObject()->GetInstanceID();
    piece->StartRun();
    Frame();
    Frame();
    EXPECT_EQ(Managed::OrvanEngine::Object::FindObjectFromInstanceID(id), nullptr);
    bool logged = false;
    const std::vector<std::string> lines = SuiteLog().Messages();
    for (size_t i = logStart; i < lines.size(); ++i)
        logged = logged || lines[i].find(std::string(Game::BoardText::ElementFailedPrefix) + "Element2") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(BoardPieceRunTest, ContactSoundsKeepHalfASecondApart)
{
    Ref<Game::BoardPiece> piece = MakePiece(1);
    // The level's own sound controller, which the framework's calls reach through the singleton.
    Ref<Game::SoundController> controller = Game::SoundController::get_Instance();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->clip4);
    auto* source = dynamic_cast<::AudioSource*>(InstanceIdToObject(controller->source->GetInstanceID()));
    ASSERT_NE(source, nullptr);
    Ref<GameObject> wall = Make("Wall");
    SetTag(wall, Game::GameText::ContactTag);
    Ref<GameObject> other = Make("Other");
    const struct
    {
        Ref<GameObject> with;
        float at;
        float lastAfter;
    } contacts[] = {{other, 1.0f, 0.0f}, {wall, 0.5f, 0.0f}, {wall, 0.51f, 0.51f}, {wall, 1.01f, 0.51f},
        {wall, 1.02f, 1.02f}, {other, 3.0f, 1.02f}};
    const size_t playing = source->OneShotCount();
    size_t played = 0;
    for (const auto& c : contacts)
    {
        const float before = piece->lastContactTime;
        piece->OnContact(c.with, c.at);
        EXPECT_FLOAT_EQ(piece->lastContactTime, c.lastAfter) << "contact at " << c.at;
        // Each sound is a one-shot of the contact clip on the controller's source.
        if (piece->lastContactTime != before) ++played;
        EXPECT_EQ(source->OneShotCount(), playing + played) << "contact at " << c.at;
    }
    EXPECT_EQ(played, 2u);
}

// The player-start message reaches the hierarchy that sends it: the player's piece when it is announced (no other
// kind), and a destroy broadcast's own hierarchy, which then goes.
TEST_F(BoardPieceRunTest, ThePlayerStartMessageReachesTheSendersHierarchy)
{
    Ref<Game::BoardPiece> other = MakePiece(1);
    Ref<MessageCounter> otherHears = Child(other->get_gameObject(), "Listener")->AddComponent<MessageCounter>();
    other->AnnouncePlayer();
    EXPECT_EQ(otherHears->playerStarts, 0);
    Ref<Game::BoardPiece> player = MakePiece(5);
    Ref<MessageCounter> playerHears = Child(player->get_gameObject(), "Listener")->AddComponent<MessageCounter>();
    player->AnnouncePlayer();
    EXPECT_EQ(playerHears->playerStarts, 1);

    // The broadcaster tells its hierarchy at its start and goes five seconds later.
    Ref<GameObject> hint = Make("Hint");
    Ref<MessageCounter> hintHears = Child(hint, "Listener")->AddComponent<MessageCounter>();
    hint->AddComponent<Game::DestroyBroadcast>();
    Frame();
    EXPECT_EQ(hintHears->playerStarts, 1);
    EXPECT_EQ(otherHears->playerStarts, 0) << "only its own hierarchy";
    Frames(295);
    EXPECT_TRUE(hint);
    Frames(10);
    EXPECT_FALSE(hint) << "destroyed after five seconds";
    EXPECT_EQ(hintHears->playerStarts, 1);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(BoardPieceRunTest, ObjectTestsNeedThePieceTagAndAPiece)
{
    Ref<Game::BoardPiece> player = MakePiece(Game::BoardPiece::PlayerKind);
    Ref<Game::BoardPiece> other = MakePiece(3);
    SetTag(player->get_gameObject(), Game::GameText::PieceTag);
    SetTag(other->get_gameObject(), Game::GameText::PieceTag);
    Ref<GameObject> untagged = MakePiece(Game::BoardPiece::PlayerKind)->get_gameObject();
    Ref<GameObject> tagOnly = Make("TagOnly");
    SetTag(tagOnly, Game::GameText::PieceTag);

    EXPECT_TRUE(Game::BoardPiece::IsPlayerObject(player->get_gameObject()));
    EXPECT_FALSE(Game::BoardPiece::IsPlayerObject(other->get_gameObject()));
    EXPECT_FALSE(Game::BoardPiece::IsPlayerObject(untagged));
    EXPECT_TRUE(Game::BoardPiece::IsTapEnabledObject(other->get_gameObject()));
    other->DisableTap();
    EXPECT_FALSE(Game::BoardPiece::IsTapEnabledObject(other->get_gameObject()));
    EXPECT_EQ(Raised([&] { Game::BoardPiece::IsPlayerObject(tagOnly); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { Game::BoardPiece::IsTapEnabledObject(nullptr); }), "NullReferenceException");

    EXPECT_EQ(player->GetExtraValueA(), -1);
    EXPECT_EQ(player->GetExtraValueB(), -1);
    player->HideKindIcon();
    EXPECT_FALSE(player->kindIcon->get_activeSelf());
    player->ShowKindIcon();
    EXPECT_TRUE(player->kindIcon->get_activeSelf());
    // The other entry points answer by name.
    for (const auto& [method, shown] : {std::pair{"OnHideKindIcon", false}, std::pair{"OnShowKindIcon", true},
             std::pair{"HideKindIcon", false}, std::pair{"OnLevelShowKindIcon", true}})
    {
        player->get_gameObject()->SendMessage(Managed::System::String::FromUtf8(method));
        EXPECT_EQ(player->kindIcon->get_activeSelf(), shown) << method;
    }
    player->HidePlayerMarkerWhileRunning();
    EXPECT_TRUE(player->playerMarker->get_activeSelf()) << "not running yet";
    player->StartRun();
    player->HidePlayerMarkerWhileRunning();
    EXPECT_FALSE(player->playerMarker->get_activeSelf());
}

// A board of 81 cells from a prefab with every reference a cell uses, a mode controller on the game root whose
// piece prefab is a full piece outside the root (so it hears no events), and the singletons the pieces and cells reach.
// A piece that takes taps: a 1 by 1 box collider at (4, 3), four switch parts, and the singletons its taps use.
class PieceTapTest : public BoardPieceRunTest
{
protected:
    template<class T>
    Ref<T> OnRoot()
    {
        Ref<GameObject> holder = Make("Holder");
        holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        return holder->AddComponent<T>();
    }

    Ref<Game::BoardPiece> MakeTappablePiece(int32_t kind)
    {
        Ref<Game::BoardPiece> piece = MakePiece(kind);
        piece->get_transform()->set_position({4.0f, 3.0f, 0.0f});
        piece->get_gameObject()->AddComponent<Managed::OrvanEngine::BoxCollider2D>();
        Ref<Game::DelayedReparent>* parts[] = {&piece->switchPartA, &piece->switchPartB, &piece->switchPartC, &piece->switchPartD};
        // The parts start switched off, as the level's pieces have them.
        for (Ref<Game::DelayedReparent>* part : parts)
        {
            *part = Child(piece->get_gameObject(), "SwitchPart")->AddComponent<Game::DelayedReparent>();
            (*part)->replacing = false;
        }
        return piece;
    }

    static std::vector<bool> Parts(Ref<Game::BoardPiece> piece)
    {
        return {piece->switchPartA->replacing, piece->switchPartB->replacing, piece->switchPartC->replacing, piece->switchPartD->replacing};
    }

    void Tap()
    {
        const Managed::OrvanEngine::Vector2 at = ScreenOf(4.0f, 3.0f);
        SetTouches({MakeTouch(0, kBegan, at.x, at.y)});
        Frame();
        SetTouches({MakeTouch(0, kEnded, at.x, at.y)});
        Frame();
        SetTouches({});
        Frame();
    }

    static void SetFlagB(bool on) { Game::GameSettings::get_Instance()->variantB = on; }
};

// Outside the variants a tap reaches the element while taps are enabled (the base element switches the parts on);
// the second variant ignores taps; the first reports the piece once and asks the controller to confirm.
TEST_F(PieceTapTest, ATapOnThePieceFollowsTheVariants)
{
    const std::vector<bool> on(4, true), off(4, false);
    Ref<Game::BoardPiece> piece = MakeTappablePiece(1);
    piece->DisableTap();
    Tap();
    EXPECT_EQ(Parts(piece), off);
    piece->tapEnabled = true;
    SetFlagB(true);
    Tap();
    EXPECT_EQ(Parts(piece), off);
    SetFlagB(false);
    Tap();
    EXPECT_EQ(Parts(piece), on);

    Ref<Game::ModeController> modes = OnRoot<Game::ModeController>();
    Ref<Game::BoardPiece> player = MakeTappablePiece(5);
    Managed::OrvanEngine::Object::DestroyImmediate(piece->get_gameObject());
    SetFlagA(true);
    Tap();
    EXPECT_TRUE(player->IsReported());
    EXPECT_EQ(Parts(player), off) << "the first variant does not hand the tap to the element";
    EXPECT_TRUE(modes->IsInvoking(Managed::System::String::FromUtf8(Game::ModeController::ModeFollowUpMethod)));
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Any other kind reports once by spawning the force-field effect where it stands: in the first variant under the
// controller's attach container, otherwise with the spawner moving under the effect.
TEST_F(PieceTapTest, ReportingAPieceSpawnsTheEffectOnce)
{
    Ref<Game::ForceFieldPlayer> spawner = OnRoot<Game::ForceFieldPlayer>();
    Ref<Managed::OrvanEngine::Transform> home = spawner->get_transform()->get_parent();
    spawner->effectPrefab = Make("EffectPrefab");
    spawner->effectPrefab->SetActive(false);
    Ref<Game::ModeController> modes = OnRoot<Game::ModeController>();
    modes->attachContainer = Make("Attached");
    for (const bool variantA : {false, true})
    {
        SCOPED_TRACE(variantA ? "variant A" : "other variants");
        SetFlagA(variantA);
        spawner->get_transform()->SetParent(home, false);
        Ref<Game::BoardPiece> piece = MakeTappablePiece(2);
        piece->ReportOnce();
        piece->ReportOnce();
        EXPECT_TRUE(piece->IsReported());
        Ref<Managed::OrvanEngine::Transform> holder =
            variantA ? modes->attachContainer->get_transform() : spawner->get_transform()->get_parent();
        ASSERT_TRUE(holder);
        if (variantA)
        {
            ASSERT_EQ(holder->get_childCount(), 1) << "one report";
        }
        Ref<GameObject> clone = variantA ? holder->GetChild(0)->get_gameObject() : holder->get_gameObject();
        objectIDs.push_back(clone->GetInstanceID());
        EXPECT_NE(clone, spawner->effectPrefab);
        EXPECT_EQ(clone->get_transform()->get_position(), (Managed::OrvanEngine::Vector3{4.0f, 3.0f, 0.0f}));
        EXPECT_TRUE(clone->get_activeSelf());
        Managed::OrvanEngine::Object::DestroyImmediate(piece->get_gameObject());
    }
    spawner->get_transform()->SetParent(home, false);
}

// The four parts' flags and objects, the camera follow, the scheduled follow-ups and the description.
TEST_F(PieceTapTest, PartsFollowUpsAndTheDescription)
{
    const std::vector<bool> on(4, true), off(4, false);
    Ref<Game::BoardPiece> piece = MakeTappablePiece(5);
    piece->SetPartsOn();
    EXPECT_EQ(Parts(piece), on);
    piece->SetPartsOff();
    EXPECT_EQ(Parts(piece), off);
    Game::BoardPiece::SetPartOn(piece->switchPartC);
    EXPECT_EQ(Parts(piece), (std::vector<bool>{false, false, true, false}));
    piece->HideParts();
    EXPECT_FALSE(piece->switchPartA->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(piece->switchPartD->get_gameObject()->get_activeSelf());
    piece->switchPartB = nullptr;
    EXPECT_EQ(Raised([&] { piece->SetPartsFlag(true); }), "NullReferenceException");

    Ref<Game::CameraController> follower = Managed::OrvanEngine::Camera::get_main()->GetComponent<Game::CameraController>();
    ASSERT_TRUE(follower);
    piece->kindIcon->SetActive(false);
    piece->FollowWithCamera();
    EXPECT_EQ(follower->followTarget, piece->get_gameObject());
    EXPECT_TRUE(piece->kindIcon->get_activeSelf());
    Ref<Game::BoardPiece> other = MakePiece(1);
    other->kindIcon->SetActive(false);
    other->FollowWithCamera();
    EXPECT_EQ(follower->followTarget, piece->get_gameObject()) << "only the player's piece is followed";
    EXPECT_TRUE(other->kindIcon->get_activeSelf());
    follower->followTarget = nullptr;

    using Managed::System::String;
    other->AnnouncePlayer();
    EXPECT_FALSE(other->IsInvoking(String::FromUtf8(Game::BoardPiece::PlayerFollowUpMethod)));
    piece->AnnouncePlayer();
    EXPECT_TRUE(piece->IsInvoking(String::FromUtf8(Game::BoardPiece::PlayerFollowUpMethod)));
    other->ScheduleFollowUp(0.5f);
    EXPECT_TRUE(other->IsInvoking(String::FromUtf8(Game::BoardPiece::PieceFollowUpMethod)));
    Frames(40);
    EXPECT_TRUE(other->IsStarted()) << "the follow-up begins the run";

    piece->cellIndex = 17;
    piece->chosen = true;
    EXPECT_EQ(piece->Describe()->ToUtf8(), "Piece delay=0 duration=0 speed=0 marker=True kind=5 chosen=True editable=True cell=17");
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// The controller's follow-up waits unless a confirmation part under it is on and the tap is not the player's.
TEST_F(PieceTapTest, TheControllerConfirmsTapsUnlessItsConfirmationPartIsOn)
{
    using Managed::System::String;
    Ref<Game::ModeController> modes = OnRoot<Game::ModeController>();
    const Ref<String> followUp = String::FromUtf8(Game::ModeController::ModeFollowUpMethod);
    modes->ConfirmPieceTap(false);
    EXPECT_TRUE(modes->IsInvoking(followUp)) << "without a confirmation part";
    modes->CancelInvoke();
    Ref<Game::DelayedReparent> confirmation = Child(modes->get_gameObject(), "Confirm")->AddComponent<Game::DelayedReparent>();
    confirmation->replacing = true;
    modes->ConfirmPieceTap(false);
    EXPECT_FALSE(modes->IsInvoking(followUp));
    modes->ConfirmPieceTap(true);
    EXPECT_TRUE(modes->IsInvoking(followUp));
    modes->CancelInvoke();
    confirmation->replacing = false;
    modes->ConfirmPieceTap(false);
    EXPECT_TRUE(modes->IsInvoking(followUp));
    modes->CancelInvoke();
}

class PlacingTest : public BoardPieceRunTest
{
protected:
    void SetUp() override
    {
        BoardPieceRunTest::SetUp();
        Ref<GameObject> holder = Make("Singletons");
        holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        holder->AddComponent<Game::SoundController>();
        holder->AddComponent<Game::GameServices>();
        orvan::test::AddMessagePanel(holder);
        if (!Game::GameDirector::get_Instance()) holder->AddComponent<Game::GameDirector>();

        Ref<GameObject> cellPrefab = Make("CellPrefab");
        Ref<Game::GridCell> cell = cellPrefab->AddComponent<Game::GridCell>();
        cell->animatorHolder = Child(cellPrefab, "Animator");
        cell->highlight = Child(cellPrefab, "Highlight");
        cell->disabledLook = Child(cellPrefab, "Disabled");
        cell->enabledLook = Child(cellPrefab, "Enabled");
        Ref<GameObject>* effects[] = {&cell->deniedFeedback, &cell->emptyEffectUp, &cell->emptyEffectDown,
            &cell->emptyEffectLeft, &cell->emptyEffectRight, &cell->emptyEffectAll, &cell->disabledEffectUp,
            &cell->disabledEffectDown, &cell->disabledEffectLeft, &cell->disabledEffectRight, &cell->disabledEffectAll,
            &cell->occupiedEffect};
        for (Ref<GameObject>* effect : effects)
        {
            *effect = Child(cellPrefab, "Effect");
            (*effect)->AddComponent<Game::ColorFader>()->set_enabled(false);
        }
        cell->idleHint = orvan::test::WithHintFaders(Child(cellPrefab, "IdleHint")->AddComponent<Game::ActivationToggleF>());
        cellPrefab->SetActive(false);

        boardObject = Make("Board");
        boardObject->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        board = boardObject->AddComponent<Game::GridBoard>();
        board->cellPrefab = cellPrefab;

        Ref<GameObject> piecePrefab = MakePiece(0)->get_gameObject();
        piecePrefab->set_name(Managed::System::String::FromUtf8("PiecePrefab"));
        Ref<GameObject> controllerObject = Make("Modes");
        controllerObject->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        modes = controllerObject->AddComponent<Game::ModeController>();
        modes->boardObject = boardObject;
        modes->piecePrefab = piecePrefab;
        // Under the root, so the pieces hear the hub's events.
        modes->pieceContainer = Make("Pieces");
        modes->pieceContainer->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        Frame();
        Frame();
    }

    // The clones the controller made so far.
    int32_t PieceCount() { return modes->pieceContainer->get_transform()->get_childCount(); }

    Ref<GameObject> boardObject;
    Ref<Game::GridBoard> board;
    Ref<Game::ModeController> modes;
};

TEST_F(PlacingTest, APieceGoesOnTheSelectedCellAndLevelDataPiecesOnTheirIndex)
{
    ASSERT_FALSE(modes->GetBoard()->AnySelectedEmpty());
    EXPECT_EQ(Raised([&] { modes->PlacePiece(1); }), "OrvanException");
    EXPECT_EQ(PieceCount(), 0) << "no stray piece without a selected cell";
    for (float bad : {-1.0f, 81.0f, 200.0f})
        EXPECT_EQ(Raised([&] { modes->PlaceAt(bad, 2.0f); }), "OrvanException") << bad;
    EXPECT_EQ(PieceCount(), 0) << "no stray piece for a cell outside the board";

    modes->RequestPiece(2);
    EXPECT_EQ(PieceCount(), 0) << "refused without a selected empty cell";

    board->EnableAll();
    board->SelectCell(40);
    modes->RequestPiece(2);
    ASSERT_EQ(PieceCount(), 1);
    Ref<Game::BoardPiece> piece = board->GetCell(40)->piece;
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->GetKind(), 2);
    EXPECT_EQ(piece->cellIndex, 40);
    EXPECT_EQ(piece->GetPieceCell(), board->GetCell(40));
    EXPECT_FALSE(board->GetCell(40)->empty);
    EXPECT_TRUE(piece->IsChosen());
    EXPECT_TRUE(piece->GetComponent<Rigidbody2D>()->get_isKinematic());
    const Managed::OrvanEngine::Vector3 at = piece->get_transform()->get_position();
    const Managed::OrvanEngine::Vector3 cellAt = board->GetCellPosition(40);
    EXPECT_FLOAT_EQ(at.x, cellAt.x);
    EXPECT_FLOAT_EQ(at.y, cellAt.y);

    // Level data places through the controller as the flow sees it.
    Ref<Game::ILevelBoard> view = Game::FindImplementer<Game::ILevelBoard>(modes->get_gameObject());
    ASSERT_FALSE(zorbel::IsNull(view));
    Ref<Game::IBoardPiece> placed = view->PlaceAt(12.0f, 3.0f);
    Ref<Game::BoardPiece> fixed = board->GetCell(12)->piece;
    ASSERT_TRUE(fixed);
    EXPECT_EQ(placed.Get(), static_cast<Game::IBoardPiece*>(fixed.Get()));
    EXPECT_EQ(placed->PieceKind(), 3);
    EXPECT_EQ(fixed->cellIndex, 12);
    EXPECT_TRUE(board->GetCell(12)->empty) << "level data leaves the cell's flag";
    EXPECT_FALSE(fixed->GetPieceCell());
    EXPECT_FALSE(piece->IsChosen()) << "the first piece dropped its choice when the second was chosen";
    EXPECT_EQ(view->PieceOn(12).Get(), placed.Get());
    EXPECT_EQ(view->PieceOn(40).Get(), static_cast<Game::IBoardPiece*>(piece.Get()));
    EXPECT_TRUE(zorbel::IsNull(view->PieceOn(13)));
    EXPECT_EQ(Raised([&] { view->PieceOn(81); }), "IndexOutOfRangeException");
    EXPECT_EQ(view->ListFreeCells()->ToUtf8(), board->ListFreeCells()->ToUtf8());
    Ref<Managed::System::Array<int32_t>> parsed = view->ParseCellList(Managed::System::String::FromUtf8("3,80"));
    ASSERT_EQ(parsed->get_Length(), 2);
    EXPECT_EQ(parsed[1], 80);
}

// The board's cells live (their prefab is stored inactive) and pieces complete with their kind icon and overlay.
class BoardEditingTest : public PlacingTest
{
protected:
    void SetUp() override
    {
        PlacingTest::SetUp();
        for (int32_t i = 0; i < Game::GridBoard::CellCount; ++i)
            board->cells[i]->SetActive(true);
        Frame();   // the cells start
    }

    Ref<Game::GridCell> Cell(int32_t index) { return board->GetCell(index); }

    Ref<Game::BoardPiece> PlacePiece(int32_t index, int32_t kind)
    {
        Ref<Game::BoardPiece> piece = MakePiece(kind);
        Cell(index)->SetPiece(piece);
        Cell(index)->MarkOccupied();
        return piece;
    }

    static Managed::OrvanEngine::Color IconColour(Ref<Game::BoardPiece> piece)
    {
        return piece->kindIcon->GetComponent<SpriteRenderer>()->get_color();
    }

    static void SetEditorMode(bool on) { Game::GameSettings::get_Instance()->editorMode = on; }
};

// The board hints in the standard game: the first shows on a board without the player's piece; the second shows once
// the player's piece and another piece stand on enabled cells, and otherwise checks again 2 s later. A piece on a
// disabled cell does not count, and outside the standard game neither hint shows.
TEST_F(BoardEditingTest, TheHintsFollowThePiecesOnTheBoardInTheStandardGame)
{
    SetFlagA(false);
    board->EnableAll();
    Ref<Game::DelayedActivator> hints = Make("Hints")->AddComponent<Game::DelayedActivator>();
    Ref<GameObject>* targets[] = {&hints->hintA, &hints->hintB};
    for (Ref<GameObject>* target : targets)
    {
        *target = Make("Hint");
        (*target)->AddComponent<Game::DelayedReparent>()->set_enabled(false);
    }
    const Ref<Managed::System::String> checkB = Managed::System::String::FromUtf8(Game::DelayedActivator::HintBMethod);
    auto check = [&](const char* what, bool shownA, bool shownB) {
        SCOPED_TRACE(what);
        hints->CancelInvoke();
        hints->hintA->SetActive(false);
        hints->hintB->SetActive(false);
        hints->CheckHintA();
        hints->CheckHintB();
        EXPECT_EQ(hints->hintA->get_activeSelf(), shownA);
        EXPECT_EQ(hints->hintB->get_activeSelf(), shownB);
        EXPECT_EQ(hints->IsInvoking(checkB), !shownB) << "the second hint checks again when it does not show";
    };
    check("empty board", true, false);
    PlacePiece(30, 2);
    check("another piece only", true, false);
    PlacePiece(40, Game::BoardPiece::PlayerKind);
    check("the player's piece and another", false, true);
    Cell(30)->Disable();
    check("the other piece on a disabled cell", false, false);
    Cell(30)->Enable();   // an enabled cell starts empty
    check("enabled again, empty", false, false);
    Cell(30)->MarkOccupied();
    check("occupied again", false, true);

    SetFlagA(true);
    hints->CancelInvoke();
    hints->hintA->SetActive(false);
    hints->hintB->SetActive(false);
    Cell(40)->RemovePiece();
    hints->CheckHintA();
    hints->CheckHintB();
    EXPECT_FALSE(hints->hintA->get_activeSelf());
    EXPECT_FALSE(hints->hintB->get_activeSelf());
    EXPECT_FALSE(hints->IsInvoking(checkB)) << "outside the standard game nothing is scheduled";
}

// A finger's tap on an enabled cell's collider reaches the cell through its tap detector and selects it, and the
// cell selected before lets go; the cell's own frame (its pulse) runs as well.
TEST_F(BoardEditingTest, AFingerTapSelectsTheCellUnderIt)
{
    board->EnableAll();
    board->SelectCell(3);
    ASSERT_TRUE(Cell(3)->selected);
    Ref<GameObject> target = Cell(40)->get_gameObject();
    target->AddComponent<Managed::OrvanEngine::BoxCollider2D>();
    const Managed::OrvanEngine::Vector3 at = target->get_transform()->get_position();
    const Managed::OrvanEngine::Vector2 screen = ScreenOf(at.x, at.y);
    SetTouches({MakeTouch(0, kBegan, screen.x, screen.y)});
    Frame();
    SetTouches({MakeTouch(0, kEnded, screen.x, screen.y)});
    Frame();
    SetTouches({});
    Frame();
    EXPECT_TRUE(Cell(40)->selected);
    EXPECT_FALSE(Cell(3)->selected);
    EXPECT_GT(Cell(40)->pulseTimer, 5.0f) << "the selection's first pulse followed on the next frame";
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(BoardEditingTest, TheEditingTapFollowsItsFourCases)
{
    board->ApplyEnabledPattern(Managed::System::String::FromUtf8("10,11"));
    // A disabled cell is enabled and selected.
    board->ToggleCell(20);
    EXPECT_FALSE(Cell(20)->disabled);
    EXPECT_TRUE(Cell(20)->selected);
    // An enabled, empty, unlocked cell among two or more enabled ones is disabled; the first enabled is selected.
    board->ToggleCell(20);
    EXPECT_TRUE(Cell(20)->disabled);
    EXPECT_TRUE(Cell(10)->selected);
    board->ToggleCell(11);
    EXPECT_TRUE(Cell(11)->disabled);
    // The last enabled empty cell stays enabled and only loses its record; the level's progress controller is
    // not there yet, which raises after the cell changed.
    Cell(10)->recorded = true;
    EXPECT_EQ(Raised([&] { board->ToggleCell(10); }), "NullReferenceException");
    EXPECT_FALSE(Cell(10)->disabled);
    EXPECT_FALSE(Cell(10)->recorded);
    // An occupied unlocked cell is recorded and selected before the controller is asked; recording fixes its piece
    // outside the editor and shows it for editing.
    board->EnableAll();
    Ref<Game::BoardPiece> piece = PlacePiece(30, 1);
    EXPECT_EQ(Raised([&] { board->ToggleCell(30); }), "NullReferenceException");
    EXPECT_TRUE(Cell(30)->selected);
    EXPECT_FALSE(Cell(30)->empty);
    EXPECT_TRUE(Cell(30)->recorded);
    EXPECT_TRUE(piece->IsFixed());
    EXPECT_TRUE(piece->editOverlay->get_activeSelf());
    // A locked cell toggled again loses its record, and its piece its editing tint.
    EXPECT_EQ(Raised([&] { board->ToggleCell(30); }), "NullReferenceException");
    EXPECT_FALSE(Cell(30)->recorded);
    EXPECT_FALSE(piece->editOverlay->get_activeSelf());
    EXPECT_EQ(IconColour(piece), (Managed::OrvanEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(BoardEditingTest, FlagsRecordsAndLocksFollowThePieces)
{
    Ref<Game::GridCell> cell = Cell(7);
    cell->Enable();
    EXPECT_TRUE(cell->empty);
    EXPECT_FALSE(cell->disabled);
    cell->Record();   // no piece: nothing changes
    EXPECT_FALSE(cell->recorded);
    EXPECT_TRUE(cell->empty);
    Ref<Game::BoardPiece> piece = PlacePiece(7, 3);
    EXPECT_FALSE(cell->IsLocked());
    piece->editable = false;
    EXPECT_TRUE(cell->IsLocked());
    piece->editable = true;
    cell->Record();
    EXPECT_TRUE(cell->recorded);
    EXPECT_TRUE(cell->IsLocked());
    cell->ClearRecordFor(6);
    EXPECT_TRUE(cell->recorded);
    cell->ClearRecordFor(7);
    EXPECT_FALSE(cell->recorded);
    cell->RemovePiece();
    EXPECT_TRUE(cell->empty);
    EXPECT_FALSE(cell->piece);
    cell->Disable();
    EXPECT_FALSE(cell->empty);
    EXPECT_TRUE(cell->disabledLook->get_activeSelf());
    EXPECT_FALSE(cell->enabledLook->get_activeSelf());
    EXPECT_EQ(cell->Describe()->ToUtf8(), "Cell disabled=True selected=False empty=False index=7 recorded=False");
}

// Refresh fixes a piece outside the editor (not inside it) and always shows it for editing: the overlay on, its
// kind assigned again by force, the icon red; ResetTint takes the overlay off and the icon back to white.
TEST_F(BoardEditingTest, RefreshFixesOutsideTheEditorAndResetTintUndoesTheEditingLook)
{
    const Managed::OrvanEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f}, white{1.0f, 1.0f, 1.0f, 1.0f};
    for (const bool editor : {false, true})
    {
        SCOPED_TRACE(editor ? "editor" : "play");
        SetEditorMode(editor);
        Ref<Game::BoardPiece> piece = MakePiece(2);
        piece->chosen = true;
        piece->Place(3, 44);
        EXPECT_EQ(piece->GetKind(), 3);
        EXPECT_EQ(piece->cellIndex, 44);
        EXPECT_EQ(piece->IsEditable(), editor);
        EXPECT_EQ(piece->IsChosen(), editor);
        EXPECT_EQ(Recorder(piece->elementKind3)->kindsAssigned, 1);
        // Place writes the kind before the forced choice runs, so the element of the old kind is not told it left.
        EXPECT_EQ(Recorder(piece->elementKind2)->kindsLeft, 0);
        EXPECT_TRUE(piece->editOverlay->get_activeSelf());
        EXPECT_EQ(IconColour(piece), red);

        piece->ResetTint();
        EXPECT_FALSE(piece->editOverlay->get_activeSelf());
        EXPECT_EQ(IconColour(piece), white);
        piece->ResetTint();   // an overlay already hidden stays so
        EXPECT_FALSE(piece->editOverlay->get_activeSelf());
    }
    SetEditorMode(false);
    // Level data places its pieces fixed, on their cells' positions.
    Ref<Game::BoardPiece> fixed = modes->PlacePieceAt(12.0f, 3.0f);
    EXPECT_TRUE(fixed->IsFixed());
    EXPECT_FALSE(fixed->IsChosen());
    EXPECT_TRUE(Cell(12)->IsLocked());
    // A piece without its overlay or icon raises where they are used.
    Ref<Game::BoardPiece> bare = Make("Bare")->AddComponent<Game::BoardPiece>();
    EXPECT_EQ(Raised([&] { bare->ResetTint(); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { bare->Refresh(); }), "NullReferenceException");
}

}  // namespace
}  // namespace MechanicsTests
