// The level designers' show/hide helpers over real objects: the toggle that switches its own object without a
// target, the controller that opens its target with the intro-opened broadcast, the named fader switch, the delayed
// toggles (cancelled before their time, or waiting for a negative delay's absolute value), a chain of tickers, the
// countdown display that hides at zero, the enabler of a circle collider, the warning of a targetless activator, and
// the piece contact that destroys the piece, never itself, the board hints shown and hidden and scheduled after their
// delays, and the piece contact that reports the piece's position in the first variant only.
#include <cmath>
#include <limits>
#include <string>

#include "Game/Board/BoardText.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/ActivationToggles.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/DelayedActivators.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/ActivationHelpers.h"
#include "Game/Mechanics/Spawners.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

class ToggleRunTest : public MechanicsPlayerTest
{
protected:
    Ref<GameObject> Child(Ref<GameObject> parent, const char* name)
    {
        Ref<GameObject> child = Make(name);
        child->get_transform()->SetParent(parent->get_transform());
        return child;
    }

    // A fader over its own sprite renderer, running.
    Ref<Game::ColorFader> Fader(Ref<GameObject> object)
    {
        object->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        Ref<Game::ColorFader> fader = object->AddComponent<Game::ColorFader>();
        fader->InitRunning();
        return fader;
    }
};

TEST_F(ToggleRunTest, TheThirdEventsShowStopsTheFirstEventsHideAndNoTargetMeansItsOwnObject)
{
    Ref<GameObject> object = Make("Toggled");
    Ref<Game::ActivationToggleC> toggle = object->AddComponent<Game::ActivationToggleC>();
    toggle->HideIfFirst();
    EXPECT_FALSE(object->get_activeSelf());
    toggle->ShowIfThird();
    EXPECT_TRUE(object->get_activeSelf());
    toggle->HideIfFirst();
    EXPECT_TRUE(object->get_activeSelf()) << "the third event's show cleared the first's hide";
    toggle->HideIfSecond();
    EXPECT_FALSE(object->get_activeSelf());
}

TEST_F(ToggleRunTest, TheControllerOpensItsTargetWithTheIntroOpenedBroadcastAndHidesIt)
{
    Ref<GameObject> target = Make("Target");
    target->SetActive(false);
    Ref<MessageCounter> counter = Child(target, "Listener")->AddComponent<MessageCounter>();
    Ref<Game::LevelObjectControllerC> controller = Make("Controller")->AddComponent<Game::LevelObjectControllerC>();
    controller->ShowTarget();    // no target yet: nothing
    controller->target = target;
    controller->ShowTarget();
    EXPECT_TRUE(target->get_activeSelf());
    EXPECT_EQ(counter->introOpens, 1);
    controller->HideTarget();
    EXPECT_FALSE(target->get_activeSelf());
}

// The editor's toggle switches its target only while the editor or a test play is on.
TEST_F(ToggleRunTest, TheEditorsToggleSwitchesOnlyWhileEditingOrTestPlaying)
{
    Ref<GameObject> target = Make("EditorOnly");
    Ref<Game::ActivationToggleH> toggle = Make("Toggle")->AddComponent<Game::ActivationToggleH>();
    toggle->target = target;
    Ref<Game::GameSettings> settings = Game::GameSettings::get_Instance();
    const struct
    {
        bool editing, testPlaying, switches;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "editing " << c.editing << ", test play " << c.testPlaying);
        settings->editorMode = c.editing;
        settings->testPlay = c.testPlaying;
        target->SetActive(true);
        toggle->Hide();
        EXPECT_EQ(target->get_activeSelf(), !c.switches);
        target->SetActive(false);
        toggle->Show();
        EXPECT_EQ(target->get_activeSelf(), c.switches);
    }
    settings->editorMode = settings->testPlay = false;
}

// The panel controller's target is the running level's "Panel" child, looked up at each call: shown with the
// intro-opened broadcast, hidden; without a running level it does nothing.
TEST_F(ToggleRunTest, ThePanelControllerOpensAndHidesTheRunningLevelsPanel)
{
    Ref<GameObject> holder = Make("Director");
    holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
    Ref<Game::GameDirector> director = Game::GameDirector::get_Instance();
    if (!director)
        director = holder->AddComponent<Game::GameDirector>();
    Ref<Game::LevelObjectControllerB> controller = Make("Controller")->AddComponent<Game::LevelObjectControllerB>();
    controller->ShowTarget();   // no running level: nothing, and no raise
    Ref<GameObject> level = Make("Level"), other = Make("Other");
    Ref<GameObject> panel = Child(level, Game::FlowText::PanelChildName), otherPanel = Child(other, Game::FlowText::PanelChildName);
    panel->SetActive(false);
    otherPanel->SetActive(false);
    Ref<MessageCounter> heard = Child(panel, "Listener")->AddComponent<MessageCounter>();
    director->currentLevel = level;
    controller->ShowTarget();
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_EQ(heard->introOpens, 1);
    EXPECT_FALSE(otherPanel->get_activeSelf());
    director->currentLevel = other;
    controller->ShowTarget();
    EXPECT_TRUE(otherPanel->get_activeSelf()) << "the target follows the running level";
    director->currentLevel = level;
    controller->HideTarget();
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_TRUE(otherPanel->get_activeSelf());
    director->currentLevel = nullptr;
}

// The level toggle's switch goes out under the progress controller's switch name: off stops a fader listening for
// that name, on restarts it; a fader listening for another name hears neither.
TEST_F(ToggleRunTest, TheLevelTogglesSwitchSendsTheProgressSwitchNameOffAndOn)
{
    auto listener = [&](const char* name) {
        Ref<GameObject> object = Make(name);
        object->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        Ref<Game::ColorFader> fader = Fader(object);
        object->AddComponent<Game::ComponentToggle>()->switchName = Managed::System::String::FromUtf8(name);
        return fader;
    };
    Ref<Game::ColorFader> own = listener(Game::FlowText::SwitchOffName), other = listener("SwitchB");
    Game::LevelObjectToggle::SendToggleSwitch(false);
    EXPECT_TRUE(own->fadingIn);
    EXPECT_FALSE(other->fadingIn);
    other->SetFadingIn();
    Game::LevelObjectToggle::SendToggleSwitch(true);
    EXPECT_FALSE(own->fadingIn);
    EXPECT_TRUE(other->fadingIn);
}

TEST_F(ToggleRunTest, TheNamedFaderSwitchAnswersOnlyItsOwnName)
{
    Ref<GameObject> object = Make("Faded");
    Ref<Game::ColorFader> fader = Fader(object);
    Ref<Game::ComponentToggle> toggle = object->AddComponent<Game::ComponentToggle>();
    toggle->switchName = Managed::System::String::FromUtf8("SwitchA");
    auto send = [&](const char* event, const char* name) {
        object->SendMessage(Managed::System::String::FromUtf8(event), Ref<Managed::System::Object>(Managed::System::String::FromUtf8(name)),
            Managed::OrvanEngine::SendMessageOptions::RequireReceiver);
    };
    send(Game::BoardText::SwitchOnEvent, "SwitchB");
    EXPECT_FALSE(fader->fadingIn);
    send(Game::BoardText::SwitchOnEvent, "SwitchA");
    EXPECT_TRUE(fader->fadingIn);
    send(Game::BoardText::SwitchOffEvent, "switcha");
    EXPECT_TRUE(fader->fadingIn) << "names compare exactly";
    send(Game::BoardText::SwitchOffEvent, "SwitchA");
    EXPECT_FALSE(fader->fadingIn);
}

// The group toggle shows only its shown list and hides only its hidden one; the mover shows and hides its target and
// fade object together, moves the target in the world and starts and stops the fade object's own fader.
TEST_F(ToggleRunTest, TheGroupToggleAndTheMoverSwitchOnlyTheirOwnObjects)
{
    Ref<GameObject> a = Make("A"), b = Make("B"), c = Make("C");
    Ref<Game::ActivationToggleJ> group = Make("Group")->AddComponent<Game::ActivationToggleJ>();
    group->shown = Managed::System::Array<Ref<GameObject>>::New(2);
    group->hidden = Managed::System::Array<Ref<GameObject>>::New(2);
    (*group->shown)[0] = a;
    (*group->shown)[1] = b;
    (*group->hidden)[0] = b;
    (*group->hidden)[1] = c;
    group->HideAll();
    EXPECT_TRUE(a->get_activeSelf());
    EXPECT_FALSE(b->get_activeSelf());
    EXPECT_FALSE(c->get_activeSelf());
    group->ShowAll();
    EXPECT_TRUE(a->get_activeSelf());
    EXPECT_TRUE(b->get_activeSelf());
    EXPECT_FALSE(c->get_activeSelf());

    Ref<GameObject> target = Child(Make("Parent"), "Target"), faded = Make("Faded");
    target->get_transform()->get_parent()->set_position({1.0f, 1.0f, 0.0f});
    Ref<Game::ColorFader> fader = Fader(faded);
    Ref<Game::ActivationMover> mover = Make("Mover")->AddComponent<Game::ActivationMover>();
    mover->target = target;
    mover->fadeObject = faded;
    mover->HideBoth();
    EXPECT_FALSE(target->get_activeSelf());
    EXPECT_FALSE(faded->get_activeSelf());
    mover->ShowBoth();
    EXPECT_TRUE(target->get_activeSelf());
    EXPECT_TRUE(faded->get_activeSelf());
    mover->MoveTo(2.0f, -3.0f, 0.5f);
    const Managed::OrvanEngine::Vector3 at = target->get_transform()->get_position();
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, -3.0f);
    EXPECT_FLOAT_EQ(at.z, 0.5f);
    mover->StopFade();
    EXPECT_FALSE(fader->fadingIn);
    mover->StartFade();
    EXPECT_TRUE(fader->fadingIn);
}

TEST_F(ToggleRunTest, DelayedTogglesShowAfterTheirDelayUnlessCancelled)
{
    Ref<GameObject> shownA = Make("ShownA"), shownB = Make("ShownB"), cancelledTarget = Make("Cancelled");
    for (const Ref<GameObject>& target : {shownA, shownB, cancelledTarget})
        target->SetActive(false);
    Ref<Game::DelayedToggleA> first = Make("First")->AddComponent<Game::DelayedToggleA>();
    first->target = shownA;
    first->delay = 0.5f;
    Ref<Game::DelayedToggleA> cancelled = Make("Second")->AddComponent<Game::DelayedToggleA>();
    cancelled->target = cancelledTarget;
    cancelled->delay = 0.5f;
    Ref<Game::DelayedToggleB> negative = Make("Third")->AddComponent<Game::DelayedToggleB>();
    negative->target = shownB;
    negative->delay = -0.5f;
    Frame();
    first->Begin();
    cancelled->Begin();
    negative->Begin();
    Frame(0.3);
    EXPECT_FALSE(shownA->get_activeSelf());
    EXPECT_FALSE(shownB->get_activeSelf());
    cancelled->Cancel();
    Frame(0.3);
    EXPECT_TRUE(shownA->get_activeSelf());
    EXPECT_TRUE(shownB->get_activeSelf()) << "a negative delay waits for its absolute value";
    EXPECT_FALSE(cancelledTarget->get_activeSelf());
    // Without a delay the show is at once.
    shownA->SetActive(false);
    first->delay = 0.0f;
    first->Begin();
    EXPECT_TRUE(shownA->get_activeSelf());
}

TEST_F(ToggleRunTest, ATickerFiresTheNextOnceItsIntervalHasPassed)
{
    Ref<GameObject> firstObject = Make("TickA"), secondObject = Make("TickB");
    Ref<Game::ColorFader> faders[] = {Fader(firstObject), Fader(secondObject)};
    Ref<Game::ComponentTicker> first = firstObject->AddComponent<Game::ComponentTicker>();
    Ref<Game::ComponentTicker> second = secondObject->AddComponent<Game::ComponentTicker>();
    first->next = secondObject;
    first->interval = 0.25f;
    second->next = firstObject;
    second->interval = 10.0f;
    Frame();
    first->Fire();
    EXPECT_TRUE(faders[0]->fadingIn);
    EXPECT_FALSE(faders[1]->fadingIn);
    Frame(0.2);
    EXPECT_FALSE(faders[1]->fadingIn);
    Frame(0.1);
    EXPECT_TRUE(faders[1]->fadingIn);
    EXPECT_TRUE(second->armed);
    EXPECT_FALSE(first->armed);
}

TEST_F(ToggleRunTest, TheCountdownHidesAtZeroAndShowsTheWholeSecondsAgain)
{
    Ref<GameObject> object = Make("Countdown");
    Ref<Game::TwoDigitSpriteCounter> counter = object->AddComponent<Game::TwoDigitSpriteCounter>();
    Ref<Game::SpriteSwapper>* digits[] = {&counter->tens, &counter->units};
    for (Ref<Game::SpriteSwapper>* digit : digits)
    {
        Ref<GameObject> part = Child(object, "Digit");
        part->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        *digit = part->AddComponent<Game::SpriteSwapper>();
        (*digit)->sprites = Managed::System::Array<Ref<Managed::OrvanEngine::Sprite>>::New(11);
    }
    const struct
    {
        float seconds;
        bool shown;
        int32_t value;
    } cases[] = {{12.7f, true, 12}, {0.0f, false, 12}, {-3.0f, false, 12}, {4.2f, true, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        Game::ActivationWatcher::ShowCountdown(counter, c.seconds);
        EXPECT_EQ(object->get_activeSelf(), c.shown);
        EXPECT_EQ(counter->Value(), c.value);
    }
    // Not a number shows, with no whole second: both digits blank and the value stays.
    Game::ActivationWatcher::ShowCountdown(counter, std::nanf(""));
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_EQ(counter->Value(), 4);
    EXPECT_EQ(counter->shownValue, 0);
    // Seconds beyond the integers saturate, whose tens have no digit sprite.
    EXPECT_EQ(Raised([&] { Game::ActivationWatcher::ShowCountdown(counter, 3.0e9f); }), "IndexOutOfRangeException");
    EXPECT_EQ(counter->Value(), std::numeric_limits<int32_t>::max());
}

TEST_F(ToggleRunTest, TheEnablerSwitchesItsCircleAndTheActivatorWarnsWithoutATarget)
{
    Ref<GameObject> object = Make("Enabled");
    Ref<Managed::OrvanEngine::CircleCollider2D> circle = object->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    Ref<Game::BehaviourEnabler> enabler = object->AddComponent<Game::BehaviourEnabler>();
    enabler->DisableCollider();
    EXPECT_FALSE(circle->get_enabled());
    enabler->EnableCollider();
    EXPECT_TRUE(circle->get_enabled());
    enabler->colliderOn = false;
    enabler->EnableCollider();
    EXPECT_FALSE(circle->get_enabled());
    // Without a circle nothing happens.
    Make("Bare")->AddComponent<Game::BehaviourEnabler>()->EnableCollider();

    Ref<Game::NamedActivatorB> activator = Make("Lonely")->AddComponent<Game::NamedActivatorB>();
    orvan::test::LogCapture log;
    activator->Show();
    EXPECT_TRUE(log.HasMessage(std::string("Lonely") + Game::NamedActivatorB::MissingTargetSuffix));
}

TEST_F(ToggleRunTest, APieceEnteringTheDestroyerGoesAndTheDestroyerStays)
{
    Ref<GameObject> destroyer = Make("Destroyer");
    Ref<Game::TaggedSelfDestroy> contact = destroyer->AddComponent<Game::TaggedSelfDestroy>();
    Ref<GameObject> piece = Make("Piece");
    SetTag(piece, Game::GameText::PieceTag);
    Ref<Managed::OrvanEngine::CircleCollider2D> pieceCircle = piece->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    Ref<GameObject> other = Make("Other");
    Ref<Managed::OrvanEngine::CircleCollider2D> otherCircle = other->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    contact->OnTriggerEnter2D(otherCircle);
    contact->OnTriggerEnter2D(pieceCircle);
    Frame();
    EXPECT_FALSE(piece);
    EXPECT_TRUE(other);
    EXPECT_TRUE(destroyer);
}

// A hint shows with its replacing on; hiding it turns that off and has every destroy broadcast under it send the
// piece-start message and go 5 s later.
TEST_F(ToggleRunTest, AHintShowsReplacingAndHidesByBroadcastingAndDestroyingWhatIsUnderIt)
{
    Ref<GameObject> hint = Make("Hint");
    Ref<Game::DelayedReparent> reparent = hint->AddComponent<Game::DelayedReparent>();
    reparent->set_enabled(false);
    reparent->StopReplacing();
    hint->SetActive(false);
    Game::DelayedActivator::ShowHint(hint);
    EXPECT_TRUE(hint->get_activeSelf());
    EXPECT_TRUE(reparent->replacing);

    Ref<GameObject> arrow = Child(hint, "Arrow");
    Ref<MessageCounter> heard = arrow->AddComponent<MessageCounter>();
    Ref<Game::DestroyBroadcast> broadcast = arrow->AddComponent<Game::DestroyBroadcast>();
    broadcast->set_enabled(false);
    Game::DelayedActivator::HideHint(hint);
    EXPECT_FALSE(reparent->replacing);
    EXPECT_EQ(heard->playerStarts, 1);
    Frames(290);
    EXPECT_TRUE(arrow);
    Frames(20);
    EXPECT_FALSE(arrow);
    EXPECT_TRUE(hint);
}

// The first hint is checked 3 s after it is scheduled and the second 2 s after a check that finds no reason to show
// it; outside the standard game the checks show nothing. The reset logs the reverted switch, hides a shown second
// hint and schedules the first again.
TEST_F(ToggleRunTest, TheHintsAreCheckedAfterTheirDelaysAndTheResetHidesTheSecondAndStartsOver)
{
    SetFlagA(true);
    Ref<GameObject> holder = Make("Hints");
    Ref<Game::DelayedActivator> hints = holder->AddComponent<Game::DelayedActivator>();
    EXPECT_EQ(hints->delayA, 3.0f);
    EXPECT_EQ(hints->delayB, 2.0f);
    Ref<GameObject>* targets[] = {&hints->hintA, &hints->hintB};
    for (Ref<GameObject>* target : targets)
    {
        *target = Make("Hint");
        (*target)->AddComponent<Game::DelayedReparent>()->set_enabled(false);
        (*target)->SetActive(false);
    }
    const Ref<Managed::System::String> checkA = Managed::System::String::FromUtf8(Game::DelayedActivator::HintAMethod);
    hints->OnLevelBegin();
    Frames(170);
    EXPECT_TRUE(hints->IsInvoking(checkA));
    Frames(20);
    EXPECT_FALSE(hints->IsInvoking(checkA));
    EXPECT_FALSE(hints->hintA->get_activeSelf());

    Game::DelayedActivator::ShowHint(hints->hintB);
    orvan::test::LogCapture log;
    hints->Reset();
    EXPECT_TRUE(log.HasMessage(Game::BoardText::SwitchRevertedEvent));
    EXPECT_FALSE(hints->hintB->GetComponent<Game::DelayedReparent>()->replacing);
    EXPECT_TRUE(hints->IsInvoking(checkA));
}

// A piece entering the reporter sends its world position in the first variant; other colliders, and any collider
// in another variant, send nothing.
TEST_F(ToggleRunTest, APieceEnteringTheReporterSendsItsPositionInTheFirstVariantOnly)
{
    Ref<MessageCounter> counter = RootCounter();
    Ref<Game::TaggedPositionReporter> reporter = Make("Reporter")->AddComponent<Game::TaggedPositionReporter>();
    Ref<GameObject> piece = Make("Piece", 2.0f, -3.0f);
    SetTag(piece, Game::GameText::PieceTag);
    Ref<Managed::OrvanEngine::CircleCollider2D> pieceCircle = piece->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    Ref<Managed::OrvanEngine::CircleCollider2D> otherCircle = Make("Other", 5.0f, 5.0f)->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    const struct
    {
        bool variantA, isPiece;
        int32_t reports;
    } cases[] = {{true, false, 0}, {false, true, 0}, {true, true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "variant A " << c.variantA << ", piece " << c.isPiece);
        SetFlagA(c.variantA);
        counter->positions = 0;
        reporter->OnTriggerEnter2D(c.isPiece ? pieceCircle : otherCircle);
        EXPECT_EQ(counter->positions, c.reports);
    }
    EXPECT_EQ(counter->lastPosition, (Managed::OrvanEngine::Vector3{2.0f, -3.0f, 0.0f}));
}

}  // namespace
}  // namespace MechanicsTests
