// The game's event hub over the real runtime: the root lookup, the listeners' turn before the broadcast, the
// argument texts, the optional send's option, and the senders and sequences around the hub.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Game/Board/BoardEventLogger.h"
#include "Game/Board/BoardPiece.h"
#include "Game/Board/BoardText.h"
#include "Game/Board/GridBoard.h"
#include "Game/Board/GridCell.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/EventSenders.h"
#include "Game/Framework/EventSequence.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/ActivationHelpers.h"
#include "Game/Mechanics/CameraController.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/UiGraphics.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Game::EventBroadcaster;
using Game::GameRoot;
using Game::Lit;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::System::Array;
using Managed::System::Object;
namespace GameText = Game::GameText;

Ref<String> S(const char* text)
{
    return String::FromUtf8(text);
}

class EventHubTest : public GameTest
{
protected:
    // The hub's three listeners replaced by recorders; only the passive one's place accepts.
    void RecordListeners()
    {
        // The hub is shared, so its listener slots are overwritten in place. Calling this again
        // installs fresh recorders with the same labels.
        Ref<EventBroadcaster> hub = EventBroadcaster::get_Instance();
        const char* labels[] = {"L0", "L1", "L2"};
        for (int32_t i = 0; i < 3; ++i)
        {
            Ref<RecordingListener> listener = zorbel::New<RecordingListener>();
            listener->label = S(labels[i]);
            // Slots 0 and 2 get accepting recorders, while slot 1 is asked and declines. One event
            // therefore writes five lines: asked and handles for L0, asked for L1, asked and
            // handles for L2.
            listener->acceptAll = i != 1;
            hub->listeners[i] = Ref<Game::IGameEventListener>(listener.Get());
        }
    }

    // The object's name becomes the first word of the lines its probe writes, so a test can tell
    // which object received an event.
    Ref<HubProbe> Probe(const char* name, Ref<GameObject> parent)
    {
        return Make(name, nullptr, parent)->AddComponent<HubProbe>();
    }
};

TEST_F(EventHubTest, RootIsKeptUntilDestroyedThenSearchedAgain)
{
    // `Raised` gives the exception as its type and message, or "nothing" if the call returns
    // normally.
    EXPECT_EQ(Raised([] { GameRoot::Find(); }), std::string("OrvanException: ") + GameText::MissingRootMessage);
    Ref<GameObject> first = MakeRoot();
    EXPECT_EQ(GameRoot::Find(), first);
    // Kept: an object tagged later is not seen while the first one lives.
    Ref<GameObject> second = MakeRoot();
    EXPECT_EQ(GameRoot::Find(), first);
    // Destroyed at once and not at the end of a frame, so the very next lookup already has to drop
    // the root it kept and search again.
    GameObject::DestroyImmediate(first);
    EXPECT_EQ(GameRoot::Find(), second);
}

TEST_F(EventHubTest, ListenersAreAskedInOrderThenTheRootHierarchyReceives)
{
    Ref<GameObject> root = MakeRoot();
    Probe("A", root);
    // This probe sits two levels below the root, which shows that the broadcast goes down the
    // whole hierarchy and not just to direct children.
    Probe("B", Make("Mid", nullptr, root));
    RecordListeners();
    EventBroadcaster::Send(Lit(GameText::NoticeBeginEvent));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"L0 asked OnNoticeBegin", "L0 handles OnNoticeBegin []",
                             "L1 asked OnNoticeBegin", "L2 asked OnNoticeBegin", "L2 handles OnNoticeBegin []", "A begin",
                             "B begin"}));
}

TEST_F(EventHubTest, EachArgumentFormGivesTheListenersItsTextAndTheReceiversTheValue)
{
    Ref<GameObject> root = MakeRoot();
    Probe("P", root);
    // `offered` is the text the listeners get and `received` is the line the probe writes from the
    // real value. Vectors are written with one decimal, so 0.25 is offered as 0.3, while the probe
    // still sees 2.5 and -3 as numbers. An empty `received` means the receiver's side is not
    // checked.
    const struct
    {
        const char* name;
        std::function<void()> send;
        std::string offered;
        std::string received;
    } cases[] = {
        {"text", [] { EventBroadcaster::Send(Lit(GameText::NoticeTextEvent), Ref<Object>(S("hello"))); }, "hello", "P text hello"},
        {"vector3", [] { EventBroadcaster::Send(Lit(GameText::StepPositionEvent), Vector3{1.0f, 2.5f, -3.0f}); },
            "(1.0, 2.5, -3.0)", "P position 1 2.5 -3"},
        {"int", [] { EventBroadcaster::Send(Lit(GameText::StepNumberEvent), int32_t{-42}); }, "-42", "P number -42"},
        {"bool", [] { EventBroadcaster::Send(Lit(GameText::NoticeTextEvent), true); }, "True", ""},
        {"float", [] { EventBroadcaster::Send(Lit(GameText::NoticeTextEvent), 0.1f); }, "0.1", ""},
        {"vector2", [] { EventBroadcaster::Send(Lit(GameText::NoticeTextEvent), Vector2{0.25f, 4.0f}); }, "(0.3, 4.0)", ""},
    };
    for (const auto& c : cases)
    {
        // Recorders are installed again and the journal is emptied for each case, so the fixed
        // positions read below hold every time.
        RecordListeners();
        Journal().clear();
        c.send();
        // Stops the test before the next line reads the second entry of a shorter journal.
        ASSERT_GE(Journal().size(), 2u) << c.name;
        // Entry 0 is "L0 asked" and entry 1 is "L0 handles" with the argument in brackets, so the
        // text from the bracket on is what the listener was given.
        EXPECT_EQ(Journal()[1].substr(Journal()[1].find('[')), "[" + c.offered + "]") << c.name;
        if (!c.received.empty())
        {
            // The broadcast follows the listeners, so the probe's line is the last one.
            EXPECT_EQ(Journal().back(), c.received) << c.name;
        }
    }
}

TEST_F(EventHubTest, ListenersSeeTheEventBeforeTheMissingRootRaises)
{
    RecordListeners();
    EXPECT_EQ(Raised([] { EventBroadcaster::Send(Lit(GameText::NoticeEndEvent)); }),
        std::string("OrvanException: ") + GameText::MissingRootMessage);
    // The five lines of one full round of listeners: the failed root lookup comes after them and
    // takes nothing back.
    EXPECT_EQ(Journal().size(), 5u);
    // A null argument raises before any listener is asked.
    Journal().clear();
    EXPECT_EQ(Raised([] { EventBroadcaster::Send(Lit(GameText::NoticeTextEvent), Ref<Object>()); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    // A null of a more specific type goes in here and has to end in the same exception as the
    // plain object above.
    EXPECT_EQ(Raised([] { EventBroadcaster::Send(Lit(GameText::NoticeTextEvent), Ref<GameObject>()); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_TRUE(Journal().empty());
}

TEST_F(EventHubTest, SendWithoutReceiverReturnsNormally)
{
    // The root has no probe below it, so the broadcast finds nobody with that method. The
    // listeners are still asked, and the caller gets no exception.
    MakeRoot();
    RecordListeners();
    EXPECT_EQ(Raised([] { EventBroadcaster::Send(S("NobodyHasThis")); }), "nothing");
    EXPECT_EQ(Journal().front(), "L0 asked NobodyHasThis");
}

TEST_F(EventHubTest, OptionalSendsRunWithoutARequiredReceiverAndAlwaysRestoreTheOption)
{
    Ref<GameObject> root = MakeRoot();
    Probe("P", root);
    // The probe writes down the option in force while it is called: 1 during the optional send and
    // 0 during the plain one that follows.
    EventBroadcaster::SendOptional(S("OnOptionProbe"));
    EventBroadcaster::Send(S("OnOptionProbe"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"options 1", "options 0"}));
    // The root gone, the optional send raises; the next sends still require a receiver.
    GameObject::DestroyImmediate(root);
    EXPECT_EQ(Raised([] { EventBroadcaster::SendOptional(S("OnOptionProbe")); }),
        std::string("OrvanException: ") + GameText::MissingRootMessage);
    // The option is shared static state. If the exception skipped its reset, later plain sends
    // would quietly run as optional ones.
    EXPECT_EQ(EventBroadcaster::sendOptions, 0);
}

TEST_F(EventHubTest, TheAnalyticsListenersAcceptOnlyTheirEvents)
{
    // The hub's own listeners stay in place here, because their choice of events is what is being
    // tested.
    Ref<EventBroadcaster> hub = EventBroadcaster::get_Instance();
    const struct
    {
        const char* event;
        bool first;
        bool second;
    } cases[] = {{GameText::SessionStartEvent, true, false}, {GameText::ReservedEventB, true, false},
        {GameText::PageShownEvent, false, true}, {GameText::PopupOpenedEvent, false, true},
        {GameText::NoticeBeginEvent, false, false}, {"onsessionstart", false, false}};
    // The first two slots split the session and page events between them, and neither takes the
    // notice event. The lower-case "onsessionstart" is refused by both, so names are compared with
    // their case. The third slot accepts each name tried.
    for (const auto& c : cases)
    {
        EXPECT_EQ(hub->listeners[0]->Accepts(S(c.event)), c.first) << c.event;
        EXPECT_EQ(hub->listeners[1]->Accepts(S(c.event)), c.second) << c.event;
        EXPECT_TRUE(hub->listeners[2]->Accepts(S(c.event))) << c.event;
    }
}

TEST_F(EventHubTest, DelayedRelaySendsOnceAfterAPositiveDelay)
{
    Ref<GameObject> root = MakeRoot();
    Probe("P", root);
    Ref<Game::DelayedEventRelay> relay = Make("Relay", nullptr, root)->AddComponent<Game::DelayedEventRelay>();
    EXPECT_EQ(relay->eventName->ToUtf8(), GameText::DefaultLiteral);
    relay->eventName = Lit(GameText::NoticeEndEvent);
    // A delay of zero schedules nothing at all: the five frames after it cover 0.5 s and the
    // journal stays empty.
    relay->SendAfter(0.0f);
    Frames(5, 0.1);
    EXPECT_TRUE(Journal().empty());
    relay->SendAfter(0.5f);
    // Four frames reach 0.4 s of the 0.5 s delay, and three more reach 0.7 s. Both checks keep
    // clear of the exact moment, so rounding cannot decide them. The single expected line also
    // shows that the event is not repeated.
    Frames(4, 0.1);
    EXPECT_TRUE(Journal().empty());
    Frames(3, 0.1);
    EXPECT_EQ(Journal(), std::vector<std::string>{"P end"});
}

TEST_F(EventHubTest, DestroyOnEventFiresOnceForItsTargetAndRemovesItselfAfterwards)
{
    Ref<GameObject> root = MakeRoot();
    Probe("P", root);
    Ref<GameObject> target = Make("Target");
    Ref<GameObject> other = Make("Other");
    Ref<Game::DestroyOnEvent> untargeted = Make("Untargeted")->AddComponent<Game::DestroyOnEvent>();
    untargeted->eventName = Lit(GameText::NoticeEndEvent);
    // With no target set, the touch sends nothing, which the empty journal further down confirms,
    // and the component is gone after the next frame.
    untargeted->OnTriggerEnter2D(Ref<Object>(other->get_transform()));
    Frame();
    // A reference tests false once its engine object has been destroyed, even though the variable
    // itself still holds something.
    EXPECT_FALSE(untargeted);
    Ref<Game::DestroyOnEvent> trigger = Make("Trigger")->AddComponent<Game::DestroyOnEvent>();
    trigger->target = target;
    trigger->eventName = Lit(GameText::NoticeTextEvent);
    trigger->argument = S("boom");
    // Touched by an object that is not the target, so the trigger neither sends nor uses itself
    // up.
    trigger->OnTriggerEnter2D(Ref<Object>(other->get_transform()));
    EXPECT_TRUE(Journal().empty());
    trigger->OnTriggerEnter2D(Ref<Object>(target->get_transform()));
    EXPECT_EQ(Journal(), std::vector<std::string>{"P text boom"});
    // The component is still alive right after sending, so it can be touched again within the same
    // frame.
    EXPECT_TRUE(trigger);
    // The second touch by the target adds no line to the journal, and after the frame the trigger
    // is gone.
    trigger->OnTriggerEnter2D(Ref<Object>(target->get_transform()));
    Frame();
    EXPECT_EQ(Journal().size(), 1u);
    EXPECT_FALSE(trigger);
}

TEST_F(EventHubTest, RelayPairsSendTheirTwoSwitchNamesInOrder)
{
    Ref<GameObject> root = MakeRoot();
    Probe("P", root);
    Ref<Game::EventRelayBehaviour> relay = Make("Relay", nullptr, root)->AddComponent<Game::EventRelayBehaviour>();
    // The order within a pair is fixed and does not depend on the name passed in: SwitchL and
    // SwitchM both send SwitchM and then SwitchL. The method called decides between relayA and
    // relayB. A name outside the pairs, or one in the wrong case, sends nothing.
    const struct
    {
        const char* text;
        bool second;
        std::vector<std::string> sent;
    } cases[] = {
        {"SwitchL", false, {"P relayA SwitchM", "P relayA SwitchL"}},
        {"SwitchM", true, {"P relayB SwitchM", "P relayB SwitchL"}},
        {"SwitchJ", false, {"P relayA SwitchK", "P relayA SwitchJ"}},
        {"SwitchK", true, {"P relayB SwitchK", "P relayB SwitchJ"}},
        {"SwitchN", false, {}},
        {"switchl", false, {}},
    };
    for (const auto& c : cases)
    {
        Journal().clear();
        if (c.second)
            relay->RelayB(S(c.text));
        else
            relay->RelayA(S(c.text));
        EXPECT_EQ(Journal(), c.sent) << c.text;
    }
}

TEST_F(EventHubTest, SequenceStepsSendPositionAndArgumentThenRepeatTheEnd)
{
    Ref<GameObject> root = MakeRoot();
    Probe("P", root);
    Ref<Game::EventSequence> sequence = Make("Sequence", nullptr, root)->AddComponent<Game::EventSequence>();
    sequence->startOnTrigger = true;
    // The step arrays run in parallel: entry i of each describes step i. The flag picks the text
    // or the number as the argument, so step 0 sends "first" and step 1 sends 7. The entries left
    // unset are not sent.
    sequence->stepIsText = Array<bool>::New(2);
    sequence->stepIsText[0] = true;
    sequence->stepTexts = Array<Ref<String>>::New(2);
    sequence->stepTexts[0] = S("first");
    sequence->stepNumbers = Array<int32_t>::New(2);
    sequence->stepNumbers[1] = 7;
    sequence->stepPositions = Array<Vector3>::New(2);
    sequence->stepPositions[0] = {1.0f, 2.0f, 0.0f};
    sequence->stepPositions[1] = {3.0f, 4.0f, 0.0f};
    sequence->stepHints = Array<Ref<String>>::New(2);
    // 60 frames of 0.05 s make 3 s, far past the one second after which a sequence without the
    // trigger setting begins.
    Frames(60, 0.05);   // waits for its trigger: nothing by itself
    EXPECT_TRUE(Journal().empty());

    // The sequence lies below the root, so the broadcast calls its method of that name directly.
    // Step 0 goes out before the started event.
    EventBroadcaster::Send(S("TriggerSequence"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"P position 1 2 0", "P begin", "P text first", "P started"}));
    Journal().clear();
    // With two steps, the first advance sends step 1. The second and third find no step left and
    // each send the ended event.
    EventBroadcaster::Send(S("AdvanceSequence"));
    EventBroadcaster::Send(S("AdvanceSequence"));
    EventBroadcaster::Send(S("AdvanceSequence"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"P position 3 4 0", "P begin", "P number 7", "P ended", "P ended"}));
    Journal().clear();
    sequence->Reset();
    // A reset sends the ended event first and the begin event after it, without sending a step
    // again.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"P ended", "P begin"}));
}

TEST_F(EventHubTest, SequenceBeginsByItselfASecondAfterStart)
{
    Ref<GameObject> root = MakeRoot();
    Probe("P", root);
    Ref<Game::EventSequence> sequence = Make("Sequence", nullptr, root)->AddComponent<Game::EventSequence>();
    // An array of length zero makes a sequence without steps: it reports its end at once, and the
    // started event still follows.
    sequence->stepIsText = Array<bool>::New(0);
    // Nine frames reach 0.9 s and the next three reach 1.2 s, one check on either side of the
    // one-second start.
    Frames(9, 0.1);
    EXPECT_TRUE(Journal().empty());
    Frames(3, 0.1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"P ended", "P started"}));
}

TEST_F(EventHubTest, TheNoticeSenderShowsItsFaderAnnouncesAndFinishesLater)
{
    Ref<GameObject> root = MakeRoot();
    Probe("P", root);
    Ref<GameObject> notice = Make("Notice", nullptr, root);
    notice->AddComponent<Managed::OrvanEngine::UI::UiGraphic>();
    Ref<Game::ColorFader> fader = notice->AddComponent<Game::ColorFader>();
    Ref<Game::DelayedEventSender> sender = notice->AddComponent<Game::DelayedEventSender>();
    sender->Begin();
    EXPECT_TRUE(fader->fadingIn);
    // Beginning sends two events in this order, the begin event and then the default text, and
    // sets the fader going inwards.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"P begin", std::string("P text ") + GameText::NoticeDefaultText}));
    Journal().clear();
    // Stopping turns the fader round at once but puts off the end event and the hiding. Neither
    // has happened after 0.3 s, and both have after 0.6 s.
    sender->Stop();
    EXPECT_FALSE(fader->fadingIn);
    Frames(3, 0.1);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(notice->get_activeSelf());
    Frames(3, 0.1);
    EXPECT_EQ(Journal(), std::vector<std::string>{"P end"});
    EXPECT_FALSE(notice->get_activeSelf());
    // Without a fader the notice cannot begin.
    Ref<Game::DelayedEventSender> bare = Make("Bare", nullptr, root)->AddComponent<Game::DelayedEventSender>();
    // The bare object has no fader to start, so the call ends in a null reference exception
    // instead of announcing a notice that cannot be shown.
    EXPECT_EQ(Raised([&] { bare->Begin(); }), "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(EventHubTest, BroadcastOnEnableReachesOnlyTheTargetsHierarchyThenHidesIt)
{
    Ref<GameObject> root = MakeRoot();
    Probe("Outside", root);
    Ref<GameObject> target = Make("Target");
    Probe("Inside", target);
    Ref<GameObject> trigger = Make("Trigger");
    // Switched off before the component is added, so its enable handler waits until the target and
    // message are set. On an active object it would run during the add, with both still missing.
    trigger->SetActive(false);
    Ref<Game::BroadcastOnEnable> broadcast = trigger->AddComponent<Game::BroadcastOnEnable>();
    broadcast->target = target;
    broadcast->message = Lit(GameText::NoticeEndEvent);
    // The recorders are there to show that the hub takes no part: no line of theirs turns up in
    // the journal.
    RecordListeners();
    Journal().clear();
    trigger->SetActive(true);
    // The probe under the root stays silent, because the message starts from the target, which
    // lies outside the root.
    EXPECT_EQ(Journal(), std::vector<std::string>{"Inside end"});
    // The target ends up hidden, although its probe did receive the message.
    EXPECT_FALSE(target->get_activeSelf());
}

// Names the game hands the engine to call (delayed calls, messages, broadcast receivers) must be registered methods
// of the classes that answer them, or the call is silently lost.
TEST(GameNames, EveryByNameTargetIsARegisteredMethodOfItsClass)
{
    // Where a target's name is a constant, the table uses that same constant, so changing it
    // without renaming the method fails here. The other names are written out and have to be kept
    // in step by hand.
    const struct
    {
        const zorbel::Class& klass;
        const char* method;
    } cases[] = {
        {Game::DelayedEventSender::StaticClass(), "Finish"},
        {Game::DelayedEventRelay::StaticClass(), "SendNow"},
        {Game::EventSequence::StaticClass(), "Begin"},
        {Game::EventSequence::StaticClass(), "Start"},
        {Game::EventSequence::StaticClass(), "TriggerSequence"},
        {Game::EventSequence::StaticClass(), "AdvanceSequence"},
        {Game::EventRelayBehaviour::StaticClass(), "RelayA"},
        {Game::EventRelayBehaviour::StaticClass(), "RelayB"},
        {Game::BroadcastOnEnable::StaticClass(), "OnEnable"},
        {Game::DestroyOnEvent::StaticClass(), "OnTriggerEnter2D"},
        {Game::ComponentRelay::StaticClass(), "OnValues"},
        {Game::BoardPiece::StaticClass(), Game::BoardPiece::PlayerFollowUpMethod},
        {Game::BoardPiece::StaticClass(), Game::BoardPiece::PieceFollowUpMethod},
        {Game::BoardPiece::StaticClass(), Game::BoardText::PieceChosenEvent},
        {Game::ModeController::StaticClass(), Game::ModeController::ModeFollowUpMethod},
        {Game::GridCell::StaticClass(), Game::BoardText::CellSelectedEvent},
        {Game::GridCell::StaticClass(), Game::BoardText::IdleCounterMethod},
        {Game::GridCell::StaticClass(), Game::BoardText::HideDeniedFeedbackMethod},
        {Game::GridBoard::StaticClass(), Game::BoardText::PlayerPiecesRemovedMethod},
        {Game::DestroyBroadcast::StaticClass(), Game::DestroyBroadcast::DestroyMethod},
        {Game::BoardEventLogger::StaticClass(), Game::BoardText::EmptyCellSelectedEvent},
        {Game::BoardEventLogger::StaticClass(), Game::BoardText::CellEmptinessEvent},
        {Game::DelayedMoverBase::StaticClass(), Game::DelayedMoverBase::StartMethod},
        {Game::CameraController::StaticClass(), Game::CameraController::ResetEvent},
    };
    for (const auto& c : cases)
    {
        bool found = false;
        // Compares the characters, as equal names need not share an address. Parameters are not
        // looked at, so a method with the right name and the wrong arguments would still count as
        // found.
        for (const zorbel::Method& m : c.klass.methods)
            found |= std::strcmp(m.name, c.method) == 0;
        // Goes on after a failure, so one run lists every missing name along with its class.
        EXPECT_TRUE(found) << c.klass.name << "." << c.method;
    }
}

}  // namespace
}  // namespace GameTests
