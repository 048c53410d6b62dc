// The shake reader, the speed control, the cooldown text and the touch router's idle and hold paths, over the
// real player loop and scripted tilt and touches.
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/ScreenEdges.h"
#include "Game/Mechanics/TiltControl.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Game/Mechanics/TouchInputRouter.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Support/Game/MessagePanelParts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::Time;
using zorbel::Ref;

class ControlsTest : public MechanicsPlayerTest
{
protected:
    // The message panel under the game root that the shake's message goes to.
    Ref<Game::MenuEventBinder> AddMenu()
    {
        Ref<Managed::OrvanEngine::GameObject> holder = Make("Menu");
        holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        return orvan::test::AddMessagePanel(holder);
    }

    void TearDown() override
    {
        Time::set_timeScale(1.0f);
        Game::GameSettings::get_Instance()->editorMode = false;
        MechanicsPlayerTest::TearDown();
    }
};

TEST_F(ControlsTest, AJoltThenStillnessCompletesOneShakeAfterTheSettleTime)
{
    Ref<Game::TiltReader> reader = Make("Reader")->AddComponent<Game::TiltReader>();
    Ref<Game::TimestampLogger> logger = Game::GameRoot::Find()->AddComponent<Game::TimestampLogger>();
    Ref<Game::MenuEventBinder> menu = AddMenu();
    // The shake's own frames write its line, and a message is asked of the menu.
    SetAcceleration(0.0f, 1.0f, 0.0f);
    Frame();
    EXPECT_TRUE(reader->inShake);
    EXPECT_EQ(reader->upCount, 1);
    SetAcceleration(0.0f, 0.0f, 0.0f);
    int completedAt = -1;
    for (int frame = 0; frame < 60 && completedAt < 0; ++frame)
    {
        Frame();
        if (!reader->inShake) completedAt = frame;
    }
    // More than 0.6 s of rest, counted from the first still frame: 36 frame times add up to just above 0.6.
    EXPECT_NEAR(completedAt, 35, 1);
    EXPECT_EQ(reader->lastDirection, 1);
    EXPECT_EQ(reader->lastCount, 1);
    EXPECT_EQ(reader->upCount, 0);
    EXPECT_NE(logger->text->ToUtf8().find(Game::TiltReader::ShakeLogText), std::string::npos);
    // The message opened the root's panel, which holds every tap until it closes.
    Game::MenuEventBinder::get_Instance()->Close();
    Managed::OrvanEngine::Object::DestroyImmediate(logger);
    Managed::OrvanEngine::Object::DestroyImmediate(menu);
}

TEST_F(ControlsTest, AnAlternatingShakeCountsEachDirectionAndKeepsTheLarger)
{
    Ref<Game::TiltReader> reader = Make("Reader")->AddComponent<Game::TiltReader>();
    Ref<Game::TimestampLogger> logger = Game::GameRoot::Find()->AddComponent<Game::TimestampLogger>();
    Ref<Game::MenuEventBinder> menu = AddMenu();
    for (float y : {1.0f, 0.0f, -1.0f, 0.0f, 1.0f})
    {
        SetAcceleration(0.0f, y, 0.0f);
        Frames(5);
    }
    EXPECT_EQ(reader->upCount, 2);
    EXPECT_EQ(reader->downCount, 1);
    SetAcceleration(0.0f, 0.0f, 0.0f);
    Frames(40);
    EXPECT_FALSE(reader->inShake);
    EXPECT_EQ(reader->lastCount, 2);
    EXPECT_EQ(reader->lastDirection, 1);
    // The message opened the root's panel, which holds every tap until it closes.
    Game::MenuEventBinder::get_Instance()->Close();
    Managed::OrvanEngine::Object::DestroyImmediate(logger);
    Managed::OrvanEngine::Object::DestroyImmediate(menu);
}

TEST_F(ControlsTest, TheSpeedStepsByTwoBelowSixOnlyInTheFirstVariant)
{
    Ref<Game::GameSpeedControl> speed = Make("Speed")->AddComponent<Game::GameSpeedControl>();
    Time::set_timeScale(0.0f);
    speed->StepSpeed();
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
    SetFlagA(true);
    const struct
    {
        float from;
        float next;
    } cases[] = {{1.0f, 3.0f}, {3.0f, 5.0f}, {5.0f, 1.0f}, {0.0f, 2.0f}, {3.5f, 5.5f}, {5.5f, 1.0f}, {4.0f, 1.0f}};
    for (const auto& c : cases)
    {
        Time::set_timeScale(c.from);
        speed->OnSpeedButton();
        EXPECT_EQ(Time::get_timeScale(), c.next) << c.from;
    }
    speed->OnLevelEnded();
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
}

TEST_F(ControlsTest, TheCooldownTextRoundsHalvesToEven)
{
    Ref<Game::TapCooldown> cooldown = Make("Cooldown")->AddComponent<Game::TapCooldown>();
    for (const auto& [elapsed, text] : {std::pair{2.5f, "2"}, {3.5f, "4"}, {0.2f, "0"}})
    {
        cooldown->startTime = Time::get_unscaledTime() - elapsed;
        EXPECT_EQ(cooldown->ElapsedText()->ToUtf8(), text) << elapsed;
    }
    cooldown->Restart();
    EXPECT_EQ(cooldown->startTime, Time::get_unscaledTime());
}

TEST_F(ControlsTest, TheRouterDismissesItselfAfterTwentyIdleSecondsAndATouchRestartsTheCount)
{
    Ref<Game::TouchInputRouter> router = Make("Router")->AddComponent<Game::TouchInputRouter>();
    router->OnRouterOn();
    Frames(600);
    SetTouches({MakeTouch(0, kStationary, 10.0f, 10.0f), MakeTouch(1, kStationary, 30.0f, 10.0f)});
    Frame();
    // Reset by the touch, then counted on in the same frame.
    EXPECT_FLOAT_EQ(router->idleTime, 1.0f / 60.0f);
    SetTouches({});
    const bool extraBefore = Game::GameSettings::get_Instance()->variantExtra;
    EXPECT_FALSE(extraBefore);
    Frames(1197);
    EXPECT_TRUE(router->active);
    Frames(4);
    EXPECT_FALSE(router->active);
    EXPECT_TRUE(Game::GameSettings::get_Instance()->variantExtra);
    Game::GameSettings::get_Instance()->variantExtra = false;
    // Switched on again by its event; switched off by another.
    router->OnMapShown();
    EXPECT_TRUE(router->active);
    router->OnMenuShown();
    EXPECT_FALSE(router->active);
}

TEST_F(ControlsTest, ShortRestsAddUpToAHoldEventWhileTheDragSwitchIsOn)
{
    Game::GameSettings::get_Instance()->editorMode = true;
    Ref<Game::TouchInputRouter> router = Make("Router")->AddComponent<Game::TouchInputRouter>();
    router->OnRouterOn();
    const auto rest = [&] {
        SetTouches({MakeTouch(0, kStationary, 40.0f, 50.0f)});
        Frames(36);
    };
    rest();
    SetTouches({});
    Frame();
    // Below the second the hold time survives the lift.
    EXPECT_NEAR(router->holdTime, 0.6f, 1e-4f);
    EXPECT_FALSE(router->holdFired);
    rest();
    EXPECT_TRUE(router->holdFired);
    EXPECT_GT(router->holdTime, 1.0f);
    SetTouches({});
    Frame();
    EXPECT_FALSE(router->holdFired);
    EXPECT_EQ(router->holdTime, 0.0f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
}  // namespace MechanicsTests
