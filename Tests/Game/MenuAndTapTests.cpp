// The modal message panel's show forms and buttons, the tap behaviours' gates, press and shrink, dispatch and named
// switches, and the activation helpers that the switches and the idle hint drive.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Flow/SessionManager.h"
#include "Game/Flow/LevelKinds.h"
#include "Game/Framework/ActivationHelpers.h"
#include "Game/Framework/CollectionHelper.h"
#include "Game/Framework/DebugMenu.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/Framework/HelpPages.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/Framework/ObjectFinder.h"
#include "Game/Framework/SendMessageRelay.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Framework/TapBehaviours.h"
#include "Game/Mechanics/TriggerBehaviours.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Support/Game/MessagePanelParts.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Game::MenuEventBinder;
using Game::TagRegistry;
using Game::TapBehaviourBase;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

Ref<String> Text(const char* text) { return String::FromUtf8(text); }

// One root carries the tag registry, the message panel and a probe, so an event sent by a panel
// action appears in the journal as a "Root ..." line.
class MenuPanelTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        tags = root->AddComponent<TagRegistry>();
        binder = orvan::test::AddMessagePanel(root);
        root->AddComponent<HubProbe>();
        // Cleared last, so that nothing written while the components were being added counts in a
        // test.
        Journal().clear();
    }

    // An action that writes its name into the journal, as a game event the probe under the root hears.
    Ref<MenuEventBinder::Action> Writes(const char* eventName)
    {
        // The lambda holds the managed string, so the name lives as long as the action. The event
        // goes out when the action is run, not when this method is called.
        Ref<String> name = Text(eventName);
        return MenuEventBinder::Action::FromLambda([name] { Game::EventBroadcaster::Send(name); });
    }

    Ref<GameObject> root;
    Ref<TagRegistry> tags;
    Ref<MenuEventBinder> binder;
};

TEST_F(MenuPanelTest, EachShowFormSetsTheTextSizeExtraControlAndActions)
{
    // One row for each show form, with what the panel must look like and what its two buttons must
    // do afterwards.
    struct Form
    {
        const char* name;
        // A plain function pointer, so lambdas without captures can bring the different overloads
        // to one signature. Forms that take no action ignore the last argument, and their rows
        // have primaryGiven false.
        void (*show)(MenuEventBinder&, Ref<String>, Ref<MenuEventBinder::Action>);
        int32_t fontSize;
        bool extra;
        bool primaryGiven;
        bool secondaryWorks;
    };
    // Forms without a size use 42, while a size that is given is passed on as it is, even the 0 of
    // ShowMessage.
    const Form forms[] = {
        {"ShowConfirm", [](MenuEventBinder& m, Ref<String> t, Ref<MenuEventBinder::Action> a) { m.ShowConfirm(t, a); }, 42, false, true, true},
        {"ShowMessage", [](MenuEventBinder& m, Ref<String> t, Ref<MenuEventBinder::Action>) { m.ShowMessage(t, 0); }, 0, false, false, true},
        {"ShowConfirm sized", [](MenuEventBinder& m, Ref<String> t, Ref<MenuEventBinder::Action> a) { m.ShowConfirm(t, 30, a); }, 30, false, true, true},
        {"ShowNotice", [](MenuEventBinder& m, Ref<String> t, Ref<MenuEventBinder::Action>) { m.ShowNotice(t, 50); }, 50, false, false, false},
        {"ShowWithExtra", [](MenuEventBinder& m, Ref<String> t, Ref<MenuEventBinder::Action> a) { m.ShowWithExtra(t, a); }, 42, true, true, true},
        {"ShowWithExtra sized", [](MenuEventBinder& m, Ref<String> t, Ref<MenuEventBinder::Action> a) { m.ShowWithExtra(t, 61, a); }, 61, true, true, true},
    };
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        // Opens the gates first, so that a refusal after the show can only come from the show
        // itself.
        tags->AllowAll();
        form.show(*binder, Text("Hello"), Writes("OnNoticeBegin"));
        ASSERT_TRUE(binder->IsOpen());
        EXPECT_FALSE(tags->IsAllowed(Text("")));
        EXPECT_EQ(binder->messageText->GetText()->ToUtf8(), "Hello");
        EXPECT_EQ(binder->messageText->FontSize(), form.fontSize);
        EXPECT_EQ(binder->extraButton->get_activeSelf(), form.extra);

        // The secondary button: the close it was given (or nothing at all after a notice).
        Journal().clear();
        binder->OnSecondaryButton();
        // After a notice the secondary button does nothing: the panel stays open and the gates
        // stay shut, so the next show in that row runs over a panel that is still open.
        EXPECT_EQ(binder->IsOpen(), !form.secondaryWorks);
        EXPECT_EQ(tags->IsAllowed(Text("")), form.secondaryWorks);
        EXPECT_TRUE(Journal().empty());

        // The primary button closes the panel and runs the given action, if any.
        form.show(*binder, Text("Again"), Writes("OnNoticeBegin"));
        Journal().clear();
        binder->OnPrimaryButton();
        EXPECT_FALSE(binder->IsOpen());
        EXPECT_TRUE(tags->IsAllowed(Text("")));
        // The given action sends OnNoticeBegin, which the root's probe writes down as "Root
        // begin"; without an action the journal stays empty.
        EXPECT_EQ(Journal(), form.primaryGiven ? std::vector<std::string>{"Root begin"} : std::vector<std::string>{});
    }
}

TEST_F(MenuPanelTest, ANewShowReplacesBothActionsAndClosingAClosedPanelLeavesTheGatesAlone)
{
    binder->ShowConfirm(Text("One"), Writes("OnNoticeBegin"));
    // Shown over the first message without closing it. Just "Root end" may follow the primary
    // button, so the first action must have been replaced, not added to.
    binder->ShowConfirm(Text("Two"), Writes("OnNoticeEnd"));
    binder->OnPrimaryButton();
    EXPECT_EQ(Journal(), std::vector<std::string>{"Root end"});

    tags->AllowOnly(Text("OnlyThis"));
    // The panel is already closed here, so Close must not lift a restriction that somebody else
    // has set; ReleaseInputLock below lifts it whether the panel is open or not.
    binder->Close();
    EXPECT_TRUE(tags->IsRestrictedToOne());
    EXPECT_FALSE(tags->IsAllowed(Text("Other")));
    binder->ReleaseInputLock();
    EXPECT_TRUE(tags->IsAllowed(Text("Other")));
    EXPECT_FALSE(binder->IsOpen());
}

TEST_F(MenuPanelTest, WithoutItsPartsThePanelRaisesTheNullReference)
{
    // Showing a message writes to this text, so taking it away makes the show raise the managed
    // null reference, which the caller sees.
    binder->messageText = nullptr;
    EXPECT_EQ(Raised([&] { binder->ShowMessage(Text("x"), 10); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

class TapBehaviourTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        root->AddComponent<TagRegistry>();
        root->AddComponent<HubProbe>();
        // Made after the registry and the probe are on the root, so both exist before the first
        // tap object does.
        tap = MakeTap("Button", "First");
        Journal().clear();
    }

    // The scale differs on each axis, so a mix-up of axes shows in the checks. Object name and
    // switch name are separate: the fixture's tap is the object "Button" with the switch name
    // "First".
    Ref<TapBehaviourBase> MakeTap(const char* name, const char* switchName)
    {
        Ref<GameObject> object = Make(name, nullptr, root);
        object->get_transform()->set_localScale(Vector3{2.0f, 3.0f, 1.0f});
        Ref<TapBehaviourBase> made = object->AddComponent<TapBehaviourBase>();
        made->switchName = Text(switchName);
        return made;
    }

    Vector3 Scale() { return tap->get_transform()->get_localScale(); }

    Ref<GameObject> root;
    Ref<TapBehaviourBase> tap;
};

TEST_F(TapBehaviourTest, ATapIsTakenOnlyWhenAllowedAndPressesTheObjectBackToItsSize)
{
    Frame();
    EXPECT_EQ(tap->switchName->ToUtf8(), "First");
    // The pressed scale is 0.2 less on x and y, so 2 becomes 1.8 and 3 becomes 2.8, while z is
    // left as it was. It is read after one frame.
    EXPECT_EQ(tap->pressedScale.x, 1.8f);
    EXPECT_EQ(tap->pressedScale.y, 2.8f);
    EXPECT_EQ(tap->pressedScale.z, 1.0f);
    tap->tapMessage = Text("OnNoticeBegin");
    // The message is already set, so the empty journal shows that the tap was refused, not that
    // there was nothing to send.
    tap->OnTap();
    EXPECT_TRUE(Journal().empty());
    TapBehaviourBase::AllowTapsOn(Text("First"));
    tap->OnTap();
    EXPECT_EQ(Journal(), std::vector<std::string>{"Root begin"});
    // Toward the pressed scale for a tenth of a second, then back to the original one.
    Frames(4, 0.02);
    // Four frames of 0.02 make 0.08 seconds, still inside the tenth of a second of shrinking, so x
    // lies strictly between 1.8 and 2.
    EXPECT_LT(Scale().x, 2.0f);
    EXPECT_GT(Scale().x, 1.8f);
    // Another 1.2 seconds, long enough for the way back to finish.
    Frames(60, 0.02);
    EXPECT_NEAR(Scale().x, 2.0f, 1e-3);
    EXPECT_NEAR(Scale().y, 3.0f, 1e-3);
    // Nothing to send and no default: a tap does nothing.
    Journal().clear();
    tap->tapMessage = String::Empty();
    tap->OnTap();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(TapBehaviourTest, ADelayedDispatchQueuesOneMessageAtATime)
{
    tap->delaySend = true;
    tap->sendDelay = 0.1f;
    tap->QueueDispatch(Text("OnNoticeBegin"));
    // The first message is still waiting, so this one is dropped, not lined up behind it. After 10
    // frames, 0.2 seconds against a delay of 0.1, just the first has been sent.
    tap->QueueDispatch(Text("OnNoticeEnd"));
    EXPECT_TRUE(Journal().empty());
    Frames(10, 0.02);
    EXPECT_EQ(Journal(), std::vector<std::string>{"Root begin"});
    // Nothing is waiting any more, so the same message is now accepted.
    tap->QueueDispatch(Text("OnNoticeEnd"));
    Frames(10, 0.02);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Root begin", "Root end"}));
}

TEST_F(TapBehaviourTest, NamedSwitchesTurnTheRightObjectOffAndOnAndTheOffObjectShrinks)
{
    Ref<TapBehaviourBase> other = MakeTap("Other", "Second");
    other->tapWhenOff = true;
    other->offTapEvent = Text("OnNoticeEnd");
    Frame();
    // Reversed means that the first name is switched off and the second on.
    TapBehaviourBase::SwitchPairReversed(Text("First"), Text("Second"));
    EXPECT_FALSE(tap->on);
    EXPECT_TRUE(other->on);
    TapBehaviourBase::SendSwitchOff(Text("Second"));
    EXPECT_FALSE(other->on);
    Frames(60, 0.02);
    // Switched off without tapWhenOff, the object shrinks until almost nothing is left, so the
    // check is for a small scale, not for exact zero.
    EXPECT_LT(Scale().x, 0.01f);
    // With tapWhenOff the object keeps its size, and a tap sends the off event.
    EXPECT_EQ(other->get_transform()->get_localScale().x, 2.0f);
    other->OnTap();
    EXPECT_EQ(Journal(), std::vector<std::string>{"Root end"});
    // An object already shrunk to zero is left alone.
    tap->get_transform()->set_localScale(Vector3{0.0f, 1.0f, 1.0f});
    Frame();
    // An x of zero is enough to count as shrunk: y keeps the 1 set by hand and is not pulled down
    // as well.
    EXPECT_EQ(Scale().y, 1.0f);

    TapBehaviourBase::SendSwitchOn(Text("First"));
    // Switching on starts a press, which also brings the object back. It grows to x = 2 although
    // its scale was just overwritten by hand, so the original size is remembered apart from the
    // current one.
    EXPECT_TRUE(tap->on && tap->pressing);
    Frames(60, 0.02);
    EXPECT_NEAR(Scale().x, 2.0f, 1e-3);
    // Switching on what is on does not restart the press.
    tap->pressTimer = 5.0f;
    TapBehaviourBase::SendSwitchOn(Text("First"));
    // 5 is a marker put in by hand, and no frame runs in between, so a changed value could only
    // come from the press being started again.
    EXPECT_EQ(tap->pressTimer, 5.0f);
}

TEST_F(TapBehaviourTest, AMissingNameOnlyWarnsAndTheDispatchRulesApplyInOrder)
{
    orvan::test::LogCapture log;
    TapBehaviourBase::BlockTapsOn(Text("Nobody"));
    // The whole warning is prefix, name and suffix; a name that no tap carries must not raise.
    EXPECT_TRUE(log.HasMessage(std::string(TapBehaviourBase::TapTargetMissingPrefix) + "Nobody" +
                               TapBehaviourBase::TapTargetMissingSuffix));
    // The search goes by switch name: "First" finds the tap although its object is called
    // "Button".
    EXPECT_EQ(TapBehaviourBase::FindByName(Text("First")), tap);

    tap->routeMessages = true;
    EXPECT_EQ(Raised([&] { tap->Dispatch(Text("OnNoticeBegin")); }),
        std::string("OrvanException: ") + TapBehaviourBase::UnsupportedRouteText + "Button");
    // Both flags are now on and the text for the action appears, not the one for the route, so the
    // exclusive action is tested first.
    tap->exclusiveAction = true;
    EXPECT_EQ(Raised([&] { tap->Dispatch(Text("OnNoticeBegin")); }),
        std::string("OrvanException: ") + TapBehaviourBase::UnsupportedActionText + "Button");
    tap->exclusiveAction = tap->routeMessages = false;
    tap->useSendMessage = true;
    // With its own probe the button can be told apart from the root. A sent message reaches just
    // the button, so no "Root begin" may appear beside "Button begin".
    tap->get_gameObject()->AddComponent<HubProbe>();
    tap->Dispatch(Text("OnNoticeBegin"));
    EXPECT_EQ(Journal(), std::vector<std::string>{"Button begin"});

    Ref<Game::TapBehaviourF> valued = Make("Valued", nullptr, root)->AddComponent<Game::TapBehaviourF>();
    // Without a value there is nothing to send along with the message, so performing it raises;
    // once eventValue is set the same call goes through.
    EXPECT_EQ(Raised([&] { valued->PerformMessage(Text("OnStepNumber")); }),
        std::string("OrvanException: ") + Game::TapBehaviourF::MissingValueText);
    valued->eventValue = 7;
    valued->PerformMessage(Text("OnStepNumber"));
    // This one is broadcast: both probes hear the 7, the root's first.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Button begin", "Root number 7", "Button number 7"}));
}

TEST_F(TapBehaviourTest, ANamedObjectSwitchFollowsTheSwitchOfTheTapUnderIt)
{
    Ref<GameObject> holder = Make("Holder", nullptr, root);
    // The tap becomes a child of the holder before the first frame, because the named switch works
    // with the tap under its own object.
    tap->get_transform()->SetParent(holder->get_transform());
    Ref<GameObject> target = Make("Target", nullptr, root);
    target->AddComponent<Game::ColorFader>()->set_enabled(false);
    Ref<Game::NamedObjectSwitch> named = holder->AddComponent<Game::NamedObjectSwitch>();
    named->target = target;
    Frame();
    // No tap in this test has the name "Second", so the tap under the holder stays on. The switch
    // must record that state and not go by the name that was sent.
    TapBehaviourBase::SendSwitchOn(Text("Second"));
    EXPECT_TRUE(named->lastWasOn);
    EXPECT_TRUE(target->get_activeSelf());
    TapBehaviourBase::SendSwitchOff(Text("First"));
    EXPECT_FALSE(named->lastWasOn);
    EXPECT_TRUE(named->IsTargetHidden());
    // Reset brings the target back and starts its fade although the tap under the holder is still
    // off.
    named->Reset();
    EXPECT_TRUE(target->get_activeSelf());
    EXPECT_TRUE(target->GetComponent<Game::ColorFader>()->fadingIn);

    Ref<Game::NamedObjectSwitch> lonely = Make("Lonely", nullptr, root)->AddComponent<Game::NamedObjectSwitch>();
    // This switch has neither a target nor a tap under it. The search at position 0 makes this a
    // test of how the message begins; the rest of the text is left open.
    EXPECT_EQ(Raised([&] { lonely->Start(); }).rfind("OrvanException: The named switch (", 0), 0u);
}

TEST_F(TapBehaviourTest, TheHintToggleShowsAndHidesBothFaders)
{
    Ref<Game::ActivationToggleF> toggle =
        orvan::test::WithHintFaders(Make("Hint", nullptr, root)->AddComponent<Game::ActivationToggleF>());
    // Hidden first, so that ShowBoth has something to change and the fade flags can be checked
    // after it.
    toggle->HideBoth();
    EXPECT_FALSE(toggle->faderA->get_gameObject()->get_activeSelf() || toggle->faderB->get_gameObject()->get_activeSelf());
    toggle->ShowBoth();
    EXPECT_TRUE(toggle->faderA->get_gameObject()->get_activeSelf() && toggle->faderB->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(toggle->faderA->fadingIn && toggle->faderB->fadingIn);
}

TEST_F(TapBehaviourTest, ThePanelGroupPlaysItsPanelInAndOutAndOnlyAnActiveGroupIsFound)
{
    // The switched-off group stays in the scene for the whole test, so Find must first give
    // nothing and later pass over it for the active one.
    Ref<GameObject> hidden = Make("HiddenGroup", nullptr, root);
    hidden->AddComponent<Game::AnimatedPanelGroup>();
    hidden->SetActive(false);
    EXPECT_FALSE(Game::AnimatedPanelGroup::Find());
    Ref<Game::AnimatedPanelGroup> group = Make("Group", nullptr, root)->AddComponent<Game::AnimatedPanelGroup>();
    group->panel = Make("GroupPanel", nullptr, group->get_gameObject());
    group->panel->SetActive(false);
    EXPECT_EQ(Game::AnimatedPanelGroup::Find(), group);
    EXPECT_EQ(group->followUpDelay, 3.0f);

    group->Show();
    EXPECT_TRUE(group->panel->get_activeSelf());
    // Show puts the panel up at once and schedules the follow-up for later, 3 seconds by default.
    EXPECT_TRUE(group->IsInvoking(Text(Game::AnimatedGroupBase::GroupFollowUpMethod)));
    // Removes the pending follow-up, so that the later check concerns ShowAll alone. A delay of 0
    // then means that no follow-up is scheduled.
    group->CancelInvoke();
    group->Close();
    EXPECT_FALSE(group->panel->get_activeSelf());
    group->followUpDelay = 0.0f;
    group->ShowAll();
    EXPECT_FALSE(group->IsInvoking(Text(Game::AnimatedGroupBase::GroupFollowUpMethod)));

    Ref<Game::PanelActivatorSingleton> activator = root->AddComponent<Game::PanelActivatorSingleton>();
    activator->panel = group->panel;
    Game::PanelActivatorSingleton::get_Instance()->ShowPanel();
    EXPECT_TRUE(group->panel->get_activeSelf());
}

// A popup group opens and plays in its panel only while the first-run intro is not shown.
TEST_F(TapBehaviourTest, ThePopupGroupStaysClosedWhileTheIntroIsShown)
{
    Ref<Game::GameSettings> settings = root->AddComponent<Game::GameSettings>();
    Ref<Game::AnimatedPopupGroup> group = Make("Popup", nullptr, root)->AddComponent<Game::AnimatedPopupGroup>();
    group->panel = Make("PopupPanel", nullptr, group->get_gameObject());
    group->panel->SetActive(false);
    // The first half depends on fresh settings having the intro on, so the test stops here if that
    // default changes.
    ASSERT_TRUE(settings->showIntro);
    group->Show();
    // Show must give up before it does anything: neither the panel nor a follow-up call may be
    // left behind.
    EXPECT_FALSE(group->panel->get_activeSelf());
    EXPECT_FALSE(group->IsInvoking(Text(Game::AnimatedGroupBase::GroupFollowUpMethod)));

    settings->showIntro = false;
    group->Show();
    EXPECT_TRUE(group->panel->get_activeSelf());
    EXPECT_TRUE(group->IsInvoking(Text(Game::AnimatedGroupBase::GroupFollowUpMethod)));
    // The follow-up is still pending and would otherwise outlast the test body.
    group->CancelInvoke();
}

TEST_F(TapBehaviourTest, TheBackControlFiresOnceOnlyAfterItIsArmed)
{
    Ref<Game::GameSettings> settings = root->AddComponent<Game::GameSettings>();
    // Clears the switches first, so that the first variant is the one selected when its back
    // action is checked.
    settings->ClearAll();
    settings->variantA = true;
    Ref<Game::TapBehaviourH> back = Make("Back", nullptr, root)->AddComponent<Game::TapBehaviourH>();
    Frame();
    back->Arm();
    Frames(10, 0.02);
    // 10 frames are 0.2 seconds after arming, which is too early to fire. After 30 more, at 0.8
    // seconds, the same call works.
    back->Fire();
    EXPECT_FALSE(settings->variantExtra);
    Frames(30, 0.02);
    back->Fire();
    // The first variant's back action sets the extra switch.
    EXPECT_TRUE(settings->variantExtra);
    // Put back by hand, so a second action would show. It must not come, because firing uses up
    // the arming.
    settings->variantExtra = false;
    back->Fire();
    EXPECT_FALSE(settings->variantExtra);
    // The third variant never arms it.
    settings->variantC = true;
    back->Arm();
    Frames(30, 0.02);
    back->Fire();
    EXPECT_FALSE(settings->variantExtra);
}

class HelpPagesTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        root->AddComponent<TagRegistry>();
        // The idle counter and the pages are tested against known settings, so all switches are
        // cleared before a test picks its own.
        settings = root->AddComponent<Game::GameSettings>();
        settings->ClearAll();
        root->AddComponent<HubProbe>();
        // The support code builds its objects through the fixture's Make, which is a member and so
        // is handed in as a lambda.
        pages = orvan::test::AddHelpPages(root, [this](const char* name, const char* tag, Ref<GameObject> parent) { return Make(name, tag, parent); });
    }

    Ref<GameObject> root;
    Ref<Game::GameSettings> settings;
    Ref<Game::ProgressManager> pages;
};

TEST_F(HelpPagesTest, PagesWrapAndAMissedNameGivesTheFirst)
{
    EXPECT_EQ(pages->CurrentPageName()->ToUtf8(), "Intro");
    EXPECT_EQ(pages->IndexOf(Text("Timing")), 3);
    // Swaps in a list of two records with kinds 1 and 2, so Timing, found at 3 a moment ago, is
    // gone.
    pages->pages = Managed::System::Array<Ref<Game::ProgressRecord>>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        pages->pages[i] = zorbel::New<Game::ProgressRecord>();
        pages->pages[i]->kind = static_cast<Game::LevelCategory>(i + 1);
    }
    // The three lookups treat a miss differently: IndexOf falls back to 0, while FindPage raises,
    // and so does Select for a name that is no category.
    EXPECT_EQ(pages->IndexOf(Text("Timing")), 0);
    EXPECT_EQ(Raised([&] { pages->FindPage(Game::LevelCategory::Timing); }),
        std::string("OrvanException: ") + Game::ProgressManager::MissingPageText + "Timing");
    EXPECT_EQ(Raised([&] { pages->Select(Text("NoSuchCategory")); }).rfind("OrvanException", 0), 0u);

    pages->SelectAndShow(Text("Switches"));
    EXPECT_TRUE(pages->popup->get_activeSelf());
    EXPECT_EQ(pages->CurrentPageName()->ToUtf8(), "Switches");
    // With two pages each step lands on the other one, and one of the two directions has to wrap
    // round the end. The frames after each step give the change of page time to finish.
    pages->Next();
    Frames(15, 0.02);
    EXPECT_EQ(pages->CurrentPageName()->ToUtf8(), "Basics");
    pages->Previous();
    Frames(15, 0.02);
    EXPECT_EQ(pages->CurrentPageName()->ToUtf8(), "Switches");
    // Closing the popup hides it half a second later.
    pages->Hide();
    Frames(30, 0.02);
    EXPECT_FALSE(pages->popup->get_activeSelf());
}

TEST_F(HelpPagesTest, OneIdleChainCountsEachSecondOnceAndARestartBeginsTheCountAgain)
{
    settings->PresetStandard();
    Frame();
    pages->ResetIdle();
    pages->StartIdleCounter();
    // The second start must not add a second chain: 160 frames of 0.02 are 3.2 seconds and give 3,
    // where two chains would give about 6.
    pages->StartIdleCounter();
    Frames(160, 0.02);
    EXPECT_EQ(pages->idleSeconds, 3);
    pages->RestartIdleCounter();
    EXPECT_EQ(pages->idleSeconds, 0);
    // 1.1 seconds after the restart the count is 1. Had the old chain kept its beat, its next
    // second would have fallen 0.8 seconds after the restart and made this 2.
    Frames(55, 0.02);
    EXPECT_EQ(pages->idleSeconds, 1);
}

TEST_F(TapBehaviourTest, TheRelaySendsItsMessageOnlyForItsExactNameAndBroadcastsOnlyAPayload)
{
    Ref<GameObject> object = Make("Relay", nullptr, root);
    object->AddComponent<HubProbe>();
    Ref<Game::SendMessageRelay> relay = object->AddComponent<Game::SendMessageRelay>();
    relay->matchName = Text("Door");
    // No payload has been set, so there is nothing to broadcast and the call must pass quietly.
    relay->BroadcastPayload();
    EXPECT_TRUE(Journal().empty());
    // The comparison minds case: "door" is not "Door".
    relay->RelayIfMatch(Text("door"));
    EXPECT_TRUE(Journal().empty());
    relay->RelayIfMatch(Text("Door"));
    EXPECT_EQ(Journal(), std::vector<std::string>{"Relay relayed"});
}

// The drag flag's holder is found by name, searched again until one carries the component, kept while it lives and
// searched again once it is gone.
TEST_F(TapBehaviourTest, TheFinderSearchesForItsHolderUntilOneCarriesItAndKeepsItWhileItLives)
{
    // The found holder is kept in a static, so it is cleared here and again at the end; otherwise
    // it would pass from one test to another.
    Game::ObjectFinder::instance = nullptr;
    EXPECT_TRUE(zorbel::IsNull(Game::ObjectFinder::Find()));
    EXPECT_FALSE(Game::ObjectFinder::IsDragActiveGlobal());
    // Without a holder, reading the flag gives false but writing it raises, so a caller that sets
    // it needs a finder in the scene.
    EXPECT_EQ(Raised([] { Game::ObjectFinder::SetDragActiveGlobal(true); }).rfind("NullReferenceException", 0), 0u);

    Ref<GameObject> holder = Make(Game::ObjectFinder::FinderObjectName);
    // The name matches but the component is not there yet. This miss must not be remembered, or
    // the search after AddComponent would fail as well.
    EXPECT_TRUE(zorbel::IsNull(Game::ObjectFinder::Find())) << "the object carries no finder";
    Ref<Game::ObjectFinder> finder = holder->AddComponent<Game::ObjectFinder>();
    EXPECT_EQ(Game::ObjectFinder::Find(), finder) << "searched again";
    Game::ObjectFinder::SetDragActiveGlobal(true);
    EXPECT_TRUE(finder->DragActive());
    EXPECT_TRUE(Game::ObjectFinder::IsDragActiveGlobal());
    // A new search by name would now find nothing, so the same result can only come from the kept
    // reference.
    holder->set_name(Text("Renamed"));
    EXPECT_EQ(Game::ObjectFinder::Find(), finder) << "kept while it lives";

    // Destroyed at once, not at the end of the frame, so the next line already meets a kept
    // reference to a dead object.
    GameObject::DestroyImmediate(holder);
    EXPECT_FALSE(Game::ObjectFinder::IsDragActiveGlobal());
    Ref<Game::ObjectFinder> next = Make(Game::ObjectFinder::FinderObjectName)->AddComponent<Game::ObjectFinder>();
    EXPECT_EQ(Game::ObjectFinder::Find(), next);
    // The flag belongs to the component and not to the static, so the true set on the old holder
    // is gone.
    EXPECT_FALSE(Game::ObjectFinder::IsDragActiveGlobal());
    Game::ObjectFinder::instance = nullptr;
}

TEST_F(HelpPagesTest, ThePageButtonsStepThroughThePagesAndThePopupsButtonClosesIt)
{
    Ref<Game::TapBehaviourD> next = Make("Next", nullptr, root)->AddComponent<Game::TapBehaviourD>();
    Ref<Game::TapBehaviourD> back = Make("Back", nullptr, root)->AddComponent<Game::TapBehaviourD>();
    next->pages = back->pages = pages;
    back->backwards = true;
    pages->SelectAndShow(Text("Timing"));
    // Timing is the last page, so one step on wraps to Intro. The buttons need no message name and
    // take null.
    next->Dispatch(nullptr);
    EXPECT_EQ(pages->CurrentPageName()->ToUtf8(), "Intro");
    back->Dispatch(nullptr);
    // Two steps back from Intro pass the wrap to Timing and end on Switches. No frame runs in
    // between, so the current page changes at once.
    back->Dispatch(nullptr);
    EXPECT_EQ(pages->CurrentPageName()->ToUtf8(), "Switches");

    Ref<Game::TapBehaviourB> close = Make("Close", nullptr, root)->AddComponent<Game::TapBehaviourB>();
    close->target = pages->popup->GetComponent<Game::TapBehaviourC>();
    close->Dispatch(nullptr);
    // 30 frames are 0.6 seconds, just past the half second after which the popup is hidden.
    Frames(30, 0.02);
    EXPECT_FALSE(pages->popup->get_activeSelf());
}

// The in-game menu goes on only once the session has loaded its levels, and says so on the message panel otherwise;
// the alternate go-on makes the next notice toggle switch to view A two seconds later, and every later toggle to
// view B. There is no camera here, so each view's camera reset raises after its broadcast; the resets themselves
// run over the player's camera in the mechanics tests.
TEST_F(MenuPanelTest, TheDebugMenuGoesOnOnceTheLevelsAreLoadedAndTogglesItsNoticeBetweenTheViews)
{
    Ref<Game::GameSettings> settings = root->AddComponent<Game::GameSettings>();
    settings->showIntro = true;
    Ref<Game::SessionManager> session = Make("Map", nullptr, root)->AddComponent<Game::SessionManager>();
    // Switched off, so that the test itself decides when loaded becomes true.
    session->set_enabled(false);
    Ref<Game::DebugMenu> menu = Make("DebugMenu", nullptr, root)->AddComponent<Game::DebugMenu>();
    Frame();
    Journal().clear();
    EXPECT_FALSE(menu->CanProceed());
    menu->Proceed();
    EXPECT_TRUE(binder->IsOpen());
    EXPECT_EQ(binder->messageText->get_text()->ToUtf8(), Game::DebugMenu::NotReadyText);
    EXPECT_EQ(binder->messageText->get_fontSize(), Game::DebugMenu::NotReadyFontSize);
    EXPECT_EQ(Journal(), std::vector<std::string>{});

    session->loaded = true;
    menu->ProceedAlternate();
    EXPECT_EQ(Journal(), std::vector<std::string>{"Root proceed"});
    orvan::test::LogCapture log;
    // Both passes make the same calls. The first uses up the mark left by ProceedAlternate and
    // gets view A; the second finds no mark and gets view B.
    for (const char* view : {"Root view A", "Root view B"})
    {
        SCOPED_TRACE(view);
        Journal().clear();
        menu->ToggleNotice();
        EXPECT_EQ(Journal(), std::vector<std::string>{"Root begin"});
        // 90 frames are 1.8 seconds, short of the two; the 20 after them reach 2.2, by which time
        // the view event has gone out.
        Frames(90, 0.02);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"Root begin"})) << "not before two seconds";
        Frames(20, 0.02);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"Root begin", view}));
    }
    // One exception for each delayed view change. They come out of the frame loop and are logged
    // there, while the direct call below raises to its caller.
    EXPECT_EQ(log.CountOfType(LogType_Exception), 2u);
    EXPECT_EQ(Raised([&] { menu->ResetView(); }), "NullReferenceException: Object reference not set to an instance of an object.");
}

// Outside a debug build the debug tap goes on through the menu's static form: not before the levels are loaded, and
// then without marking any menu's next notice as the alternate one.
TEST_F(MenuPanelTest, TheDebugTapGoesOnOnlyOnceTheLevelsAreLoaded)
{
    // The behaviour checked here belongs to builds without the debug flag, so the test stops if
    // that does not hold.
    ASSERT_FALSE(Managed::OrvanEngine::Debug::get_isDebugBuild());
    root->AddComponent<Game::GameSettings>();
    Ref<Game::SessionManager> session = Make("Map", nullptr, root)->AddComponent<Game::SessionManager>();
    session->set_enabled(false);
    Ref<Game::DebugMenu> menu = Make("DebugMenu", nullptr, root)->AddComponent<Game::DebugMenu>();
    Ref<Game::DebugTapBehaviour> tap = Make("DebugTap", nullptr, root)->AddComponent<Game::DebugTapBehaviour>();
    Frame();
    Journal().clear();
    tap->OnTap();
    EXPECT_TRUE(binder->IsOpen());
    EXPECT_EQ(binder->messageText->get_text()->ToUtf8(), Game::DebugMenu::NotReadyText);
    EXPECT_EQ(Journal(), std::vector<std::string>{});

    session->loaded = true;
    tap->OnTap();
    EXPECT_EQ(Journal(), std::vector<std::string>{"Root proceed"});
    // The menu is in the scene just for this check: its next notice toggle must still be an
    // ordinary one.
    EXPECT_FALSE(menu->alternate);
}

// A random enumeration value comes boxed as its enumeration, and over many draws every value comes up; an
// enumeration of one value always gives it, and no type raises. Random GUIDs differ and carry the version-4 marks.
TEST(CollectionHelperTest, ARandomEnumValueIsOneOfItsValuesAndAOneValueEnumGivesIt)
{
    // If the four values are equally likely, the chance that a given one is missing after 200
    // draws is 0.75 to the power 200, about 1 in 10 to the 25, so the comparison with the full set
    // does not fail by luck.
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i)
    {
        Ref<Managed::System::Object> value =
            Game::CollectionHelper::RandomEnumValue(Managed::OrvanEngine::Component::TypeOf(zorbel::ClassOf<Game::LevelKind>()));
        ASSERT_TRUE(value);
        // Unboxed as the enumeration and not as an integer, which is what checks the type of the
        // box.
        seen.insert(static_cast<int32_t>(zorbel::UnboxAs<Game::LevelKind>(value.Object())));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3}));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(zorbel::UnboxAs<Game::ExemptFaderTag>(Game::CollectionHelper::RandomEnumValue(
                      Managed::OrvanEngine::Component::TypeOf(zorbel::ClassOf<Game::ExemptFaderTag>())).Object()),
            Game::ExemptFaderTag::FaderExempt);
    // No type at all is the caller's fault.
    EXPECT_THROW(Game::CollectionHelper::RandomEnumValue(nullptr), zorbel::ManagedException);
    const Managed::System::Guid a = Managed::System::Guid::NewGuid(), b = Managed::System::Guid::NewGuid();
    EXPECT_NE(a, b);
    // In the usual text form the third group begins after 8 digits, a hyphen, 4 digits and a
    // hyphen, so index 14 holds the version digit.
    EXPECT_EQ(a.ToString()->ToUtf8()[14], '4');
    EXPECT_EQ(a.CompareTo(a), 0);
    // Swapping the two sides must flip the sign and keep the size of the result, so this asks for
    // more than opposite signs.
    EXPECT_EQ(a.CompareTo(b), -b.CompareTo(a));
}

}  // namespace
}  // namespace GameTests
