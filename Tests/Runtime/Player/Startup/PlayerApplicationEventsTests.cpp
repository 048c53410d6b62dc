// Pause, focus, quit and the first scene, with the managers made in the test instead of loaded.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Tests/Support/Audio/QuietAudioModule.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// These live at namespace scope because the hooks are a static function and lambdas without
// captures, which cannot carry state of their own. They outlast a test, so SetUp resets them.
int gPauseNotices = 0;
int gFocusLosses = 0;
bool gScriptWantsToQuit = true;

// Gives each test a running player whose three managers are built by hand. The pause callback
// counts notices, the platform hook counts focus losses, and the managed hook answers quit
// requests with gScriptWantsToQuit.
class PlayerApplicationEventsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        PlayerInitializeRuntime();
        gPauseNotices = 0;
        gFocusLosses = 0;
        gScriptWantsToQuit = true;
        GetGlobalCallbacks().playerPauseChanged.Register(&CountPause);
        GetPlayerPlatformServices().focusLost = [] { ++gFocusLosses; };
        GetPlayerManagedApplication().wantsToQuit = [] { return gScriptWantsToQuit; };
        Install(kBuildSettingsIndex, CreateObject<BuildSettings>());
        Install(kPlayerSettingsIndex, CreateObject<PlayerSettings>());
        Install(kInputManagerIndex, CreateObject<InputManager>());
    }
    void TearDown() override
    {
        // Back to running with the managers present, then they go.
        PlayerPause(kPlayerRunning, false);
        // This needs the same function pointer that SetUp registered, or the counter would stay
        // hooked up for later tests.
        GetGlobalCallbacks().playerPauseChanged.Unregister(&CountPause);
        // Assigning an empty value drops every hook at once, including those a single test added,
        // such as applicationQuit.
        GetPlayerPlatformServices() = {};
        GetPlayerManagedApplication() = {};
        for (int index : {kBuildSettingsIndex, kPlayerSettingsIndex, kInputManagerIndex})
        {
            GameManager* manager = GetGlobalManager(index);
            // The pointer is fetched first because clearing the slot loses it, and the slot is
            // cleared before the delete so that it never names a dead object.
            SetGlobalManager(index, nullptr);
            DeleteObject(manager);
        }
    }

    static void CountPause(bool) { ++gPauseNotices; }
    static void Install(int index, GameManager* manager)
    {
        // The manager gets its default values before the slot makes it visible to the player code.
        manager->Reset();
        SetGlobalManager(index, manager);
    }
    static InputManager& Input() { return *GetInputManagerPtr(); }
};

TEST_F(PlayerApplicationEventsTest, PauseChangesOnlyOnARealChange)
{
    // The first call moves from running to paused and is counted; the second finds the state
    // already set, so the count stays at 1.
    PlayerPause(kPlayerPaused, true);
    PlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(gPauseNotices, 1);
    // 1 cannot be entered from 2.
    PlayerPause(kPlayerPausing, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    // The state changes here too, but with false as the second argument the notice count stays at
    // 1.
    PlayerPause(kPlayerRunning, false);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(gPauseNotices, 1);

    // Before the build settings exist nothing changes.
    GameManager* build = GetGlobalManager(kBuildSettingsIndex);
    SetGlobalManager(kBuildSettingsIndex, nullptr);
    PlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    // The manager goes back into its slot because TearDown finds it there for the final resume and
    // for deletion.
    SetGlobalManager(kBuildSettingsIndex, build);
}

TEST_F(PlayerApplicationEventsTest, ARepeatedFocusIsDeliveredOnlyWhenForced)
{
    // Gaining focus first makes the next call a real loss. That one counts, the repeat does not,
    // and the forced repeat below brings the total to 2.
    PlayerFocus(true, false);
    PlayerFocus(false, false);
    PlayerFocus(false, false);
    EXPECT_EQ(gFocusLosses, 1);
    PlayerFocus(false, true);
    EXPECT_EQ(gFocusLosses, 2);
}

TEST_F(PlayerApplicationEventsTest, ARefusedQuitKeepsThePauseStateItFoundAndClearsTheQuitFlags)
{
    gScriptWantsToQuit = false;
    // Both starting states are tried, so a refusal that always went back to running would fail on
    // the paused pass.
    for (int32_t found : {kPlayerRunning, kPlayerPaused})
    {
        PlayerPause(found, false);
        EXPECT_FALSE(PlayerCleanup(false)) << found;
        EXPECT_EQ(GetPlayerPause(), found);
        EXPECT_FALSE(Input().IsQuitRequested());
        EXPECT_FALSE(Input().IsQuitting());
        EXPECT_FALSE(IsPlayerShutDown());
    }
}

TEST_F(PlayerApplicationEventsTest, AQuitGoesAheadWhenTheScriptAgreesOrWhenForced)
{
    struct Case
    {
        bool wants;
        bool force;
    };
    // Static, so that the lambda can reach it without a capture. The hook stays installed until
    // TearDown, which is harmless because the counter outlives the test body.
    static int quits;
    GetPlayerManagedApplication().applicationQuit = [] { ++quits; };
    // The middle case is the telling one: the script refuses, yet force carries the quit through.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}})
    {
        gScriptWantsToQuit = c.wants;
        quits = 0;
        // A quit that went ahead leaves both flags set, so they are cleared or the next pass could
        // succeed on old values.
        Input().SetQuitFlags(false, false);
        EXPECT_TRUE(PlayerQuit(c.force)) << c.wants << c.force;
        // Both flags stay set: a forced quit overrides the script's refusal.
        EXPECT_TRUE(Input().IsQuitRequested()) << c.wants << c.force;
        EXPECT_TRUE(Input().IsQuitting()) << c.wants << c.force;
        EXPECT_EQ(quits, 1) << c.wants << c.force;
    }
    // Refused and not forced: the managed quit is never told.
    gScriptWantsToQuit = false;
    // The last pass of the loop left this at 1.
    quits = 0;
    EXPECT_FALSE(PlayerQuit(false));
    EXPECT_EQ(quits, 0);
}

TEST_F(PlayerApplicationEventsTest, AnEmptySceneListIsAnErrorNotARead)
{
    orvan::test::LogCapture log;
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // Both argument values must give null and the same message, which is why the expected text
    // holds the line twice.
    EXPECT_EQ(PlayerLoadFirstScene(true), nullptr);
    EXPECT_EQ(log.ConsoleText(), "PlayerLoadFirstScene: the build settings list no scene to load\n"
                                 "PlayerLoadFirstScene: the build settings list no scene to load\n");
}
}

namespace
{
// A screen that keeps the cursor locks applied to it.
class LockRecordingScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
    // Keeps every mode in order, so a test can see repeated or missing changes as well as the
    // final mode.
    void ApplyCursorLock(int mode) override { locks.push_back(mode); }

    std::vector<int> locks;
};

// Audio that keeps the application pauses it was told; nothing else is asked of it here.
class PauseRecordingAudio final : public orvan::test::QuietAudioModule
{
public:
    void SetApplicationPause(bool paused) override { pauses.push_back(paused); }

    std::vector<bool> pauses;
};

// Adds a screen and an audio module to the base fixture, to observe what pause, focus and quit do
// beyond the state itself.
class PlayerPauseEffectsTest : public PlayerApplicationEventsTest
{
protected:
    void SetUp() override
    {
        PlayerApplicationEventsTest::SetUp();
        SetScreenManager(&screen);
        SetAudioModule(&audio);
        // The scripts hold the cursor locked.
        screen.SetCursorLock(1);
        // Drops whatever the setup lock recorded, so the lists compared below hold the test's own
        // changes alone.
        screen.locks.clear();
    }
    void TearDown() override
    {
        // The base goes first because its resume to running can still reach the screen and the
        // audio. Both are unregistered afterwards, before these members are destroyed with the
        // fixture.
        PlayerApplicationEventsTest::TearDown();
        SetAudioModule(nullptr);
        SetScreenManager(nullptr);
    }

    LockRecordingScreen screen;
    PauseRecordingAudio audio;
};

TEST_F(PlayerPauseEffectsTest, PausingSilencesTheAudioAndReleasesTheCursorUntilTheResume)
{
    PlayerPause(kPlayerPaused, true);
    EXPECT_EQ(audio.pauses, std::vector<bool>{true});
    EXPECT_EQ(screen.GetCursorLockMode(), 0);
    PlayerPause(kPlayerPaused, true);
    EXPECT_EQ(audio.pauses, std::vector<bool>{true});
    PlayerPause(kPlayerRunning, true);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(audio.pauses, (std::vector<bool>{true, false}));
    // The pause applied 0 and the resume 1; the repeated pause added no entry. The script's wish
    // for a lock thus survives the pause without being asked for again.
    EXPECT_EQ(screen.locks, (std::vector<int>{0, 1}));
}

TEST_F(PlayerPauseEffectsTest, WithoutFocusTheCursorIsFreeAndAQuitReleasesItForGood)
{
    PlayerFocus(false, false);
    EXPECT_EQ(screen.GetCursorLockMode(), 0);
    PlayerFocus(true, false);
    EXPECT_EQ(screen.GetCursorLockMode(), 1);
    EXPECT_TRUE(PlayerQuit(true));
    EXPECT_EQ(screen.GetCursorLockMode(), 0);
    // In order: the focus loss frees the cursor, the regained focus locks it again, and the quit
    // frees it.
    EXPECT_EQ(screen.locks, (std::vector<int>{0, 1, 0}));
}
}
