// Play speed: the speed buttons in every variant, the slow zone and the one-time pause in the first variant only,
// and the frame-rate setup.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SpeedControls.h"
#include "Game/Framework/GameSettings.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Runtime/PlayerLoop/ApplicationState.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/Game/MessagePanelParts.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Game::GameSettings;
using Game::TimeScaleButtons;
using Game::TimeScaleSwitch;
using Game::TimeScaleTrigger;
using Managed::OrvanEngine::Component;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Time;
using zorbel::Ref;

// Every test starts with a root that holds the settings and a message panel, all flags cleared, a
// time scale of 1, and two objects to make contact with.
class SpeedControlsTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Ref<GameObject> root = MakeRoot();
        settings = root->AddComponent<GameSettings>();
        binder = orvan::test::AddMessagePanel(root);
        // Clears the two intro flags as well, which a fresh settings component has on.
        settings->ClearAll();
        // The time scale is global to the engine, so it is set here and not taken as the previous
        // test left it.
        Time::set_timeScale(1.0f);
        Ref<GameObject> pieceObject = Make("Piece");
        player = pieceObject->AddComponent<LevelTextProbe>();
        // The kind is what tells the two contact objects apart: 5 passes the zone's playerOnly
        // filter and 3 does not.
        pieceObject->AddComponent<PieceKindProbe>()->kind = 5;
        Ref<GameObject> otherObject = Make("Other");
        other = otherObject->AddComponent<LevelTextProbe>();
        otherObject->AddComponent<PieceKindProbe>()->kind = 3;
    }

    Ref<GameSettings> settings;
    Ref<Game::MenuEventBinder> binder;
    Ref<Component> player;
    Ref<Component> other;
};

TEST_F(SpeedControlsTest, SpeedButtonsSetTheirScaleInEveryVariant)
{
    Ref<TimeScaleButtons> buttons = Make("Buttons")->AddComponent<TimeScaleButtons>();
    // The order matters: starting from 1, the presses give 2, 4, 6 and 1, so in both variants each
    // press has to change the scale and a dead button would show.
    const struct
    {
        void (TimeScaleButtons::*press)();
        float scale;
    } cases[] = {{&TimeScaleButtons::SetSpeed2, 2.0f}, {&TimeScaleButtons::SetSpeed4, 4.0f},
        {&TimeScaleButtons::SetSpeed6, 6.0f}, {&TimeScaleButtons::SetSpeed1, 1.0f}};
    for (bool variantA : {false, true})
    {
        settings->variantA = variantA;
        for (const auto& c : cases)
        {
            (buttons.Get()->*c.press)();
            EXPECT_EQ(Time::get_timeScale(), c.scale);
        }
    }
}

TEST_F(SpeedControlsTest, TheSlowZoneActsInTheFirstVariantOnly)
{
    Ref<TimeScaleSwitch> zone = Make("Zone")->AddComponent<TimeScaleSwitch>();
    EXPECT_EQ(zone->insideScale, 0.5f);
    EXPECT_EQ(zone->outsideScale, 1.0f);
    // Variant A is off, so the contact leaves the scale at 1 although the inside scale is 0.5.
    zone->ContactBegan(other);
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
    settings->PresetVariantAOnly();
    zone->playerOnly = true;
    zone->ContactBegan(other);
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
    zone->ContactBegan(player);
    EXPECT_EQ(Time::get_timeScale(), 0.5f);
    // 3 is neither the inside nor the outside scale. A second contact before the first has ended
    // must leave it alone, and the end of contact then writes the outside scale 1, not the 3 found
    // there.
    Time::set_timeScale(3.0f);
    zone->ContactBegan(player);
    EXPECT_EQ(Time::get_timeScale(), 3.0f);
    zone->ContactEnded(player);
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
    EXPECT_EQ(Raised([&] { zone->Applies(nullptr); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(SpeedControlsTest, ThePauseTriggerPausesOnceAndResumesToTheEarlierScale)
{
    Ref<TimeScaleTrigger> trigger = Make("Pause")->AddComponent<TimeScaleTrigger>();
    EXPECT_EQ(trigger->fontSize, 42);
    // A contact while variant A is off does not use up the single pause: the next contact below
    // still pauses.
    trigger->ContactBegan(player);
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
    settings->PresetVariantAOnly();
    // A scale other than the default 1 shows that resuming restores the remembered value. The
    // contact comes from the other object, so this trigger is not limited to the player.
    Time::set_timeScale(2.0f);
    orvan::test::LogCapture log;
    trigger->ContactBegan(other);
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
    // The pause shows its message on the panel; the panel's primary button resumes.
    ASSERT_TRUE(binder->IsOpen());
    EXPECT_EQ(binder->messageText->GetText()->ToUtf8(), Game::FlowText::PauseMessageText);
    // Back leaves the panel up and the time standing: only the primary button goes on.
    binder->OnSecondaryButton();
    EXPECT_TRUE(binder->IsOpen());
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
    // Changed while the panel is open. The second contact neither pauses again nor records 4 as
    // the scale to return to, so the primary button still brings back 2.
    Time::set_timeScale(4.0f);
    trigger->ContactBegan(other);
    EXPECT_EQ(Time::get_timeScale(), 4.0f);
    binder->OnPrimaryButton();
    EXPECT_FALSE(binder->IsOpen());
    EXPECT_EQ(Time::get_timeScale(), 2.0f);
    // Errors, exceptions and asserts must all be absent; other kinds of log line are allowed.
    EXPECT_EQ(log.CountOfType(LogType_Error) + log.CountOfType(LogType_Exception) + log.CountOfType(LogType_Assert), 0u)
        << log.ConsoleText();
}

TEST_F(SpeedControlsTest, FrameRateSetupAsksForThirtyFramesAndTwoBlanksPerFrame)
{
    // The record of vertical blank counts may hold earlier entries, and the last check expects
    // exactly one entry, 2.
    VSyncCounts().clear();
    Ref<Game::FrameRateSetup> setup = Make("Rate")->AddComponent<Game::FrameRateSetup>();
    // Raised answers "nothing" when the call throws no exception.
    EXPECT_EQ(Raised([&] { setup->Start(); }), "nothing");
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(VSyncCounts(), std::vector<int32_t>{2});
}

}  // namespace
}  // namespace GameTests
