// The start of the game: the first-run overlay before the title, closed once for good, the title straight away
// once the intro was seen, and the play content built at once or from the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/IntroOverlay.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/SoundController.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/MemoryPreferences.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Game/MessagePanelParts.h"

namespace GameTests {
namespace {

using Game::GameSettings;
using Game::IntroOverlay;
using Game::LevelLoader;
using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

class IntroAndLoaderTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        SleepTimeouts().clear();
        root = MakeRoot();
        binder = orvan::test::AddMessagePanel(root);
        settings = root->AddComponent<GameSettings>();
        loader = Make("Loader", nullptr, root)->AddComponent<LevelLoader>();
        // Off until a test wants the engine's start message to boot it; the others call the steps themselves.
        loader->set_enabled(false);
        loader->titlePrefab = Make("Title");
        loader->playPrefab = Make("Play");
        panel = Make("IntroPanel");
        panel->SetActive(false);
        intro = Make("Intro")->AddComponent<IntroOverlay>();
        intro->overlay = panel;
        loader->introOverlay = intro;
    }

    int32_t LoaderChildren() { return loader->get_transform()->get_childCount(); }

    MemoryPreferences prefs;
    Ref<GameObject> root;
    Ref<Game::MenuEventBinder> binder;
    Ref<GameSettings> settings;
    Ref<LevelLoader> loader;
    Ref<GameObject> panel;
    Ref<IntroOverlay> intro;
};

TEST_F(IntroAndLoaderTest, AFirstRunShowsTheIntroThenTheTitleAndTheIntroIsGoneForGood)
{
    ASSERT_TRUE(settings->showIntro);
    orvan::test::LogCapture log;
    loader->Boot();
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_EQ(LoaderChildren(), 0);
    EXPECT_EQ(SleepTimeouts(), std::vector<int32_t>{-1});

    intro->Close();
    EXPECT_EQ(LoaderChildren(), 1);
    EXPECT_EQ(prefs.ints[Game::GameConstants::IntroSeenKey], 1);
    EXPECT_FALSE(intro->overlay);
    EXPECT_EQ(SleepTimeouts(), (std::vector<int32_t>{-1, -2}));
    intro->Close();
    intro->OpenPlain();
    EXPECT_EQ(SleepTimeouts().size(), 2u);
    log.Messages();
}

// The overlay, its close and the way back to the title move the sound controller's mix: a root without a controller
// leaves the sound as it is and says nothing; a controller without its snapshots raises the null-reference error.
TEST_F(IntroAndLoaderTest, TheIntroAndTheTitleMoveTheSoundMixQuietlyWithoutAController)
{
    {
        orvan::test::LogCapture log;
        intro->OpenPlain();
        intro->Close();
        loader->BackToTitle();
        EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    }
    root->AddComponent<Game::SoundController>();
    const std::string missing = "NullReferenceException";
    EXPECT_EQ(Raised([&] { loader->BackToTitle(); }).substr(0, missing.size()), missing);
}

TEST_F(IntroAndLoaderTest, TheTitleComesAtOnceOnceTheIntroWasSeenOrIsOff)
{
    prefs.ints[Game::GameConstants::IntroSeenKey] = 1;
    loader->ShowTitleOrIntro();
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_EQ(LoaderChildren(), 1);
    prefs.ints.clear();
    settings->showIntro = false;
    loader->DestroyTitle();
    Frame();
    loader->ShowTitleOrIntro();
    EXPECT_EQ(LoaderChildren(), 1);
    EXPECT_FALSE(panel->get_activeSelf());
}

TEST_F(IntroAndLoaderTest, WithTheIntroOffClosingOnlyHidesTheOverlay)
{
    settings->showIntro = false;
    orvan::test::LogCapture log;
    intro->OpenPlain();
    EXPECT_TRUE(panel->get_activeSelf());
    intro->Close();
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_TRUE(intro->overlay);
    EXPECT_TRUE(prefs.ints.empty());
    log.Messages();
}

TEST_F(IntroAndLoaderTest, BootBuildsThePlayAtOnceAndTheEditorHelpComesOnce)
{
    Ref<GameObject> placeholder = Make("Placeholder");
    loader->placeholder = placeholder;
    loader->startInPlay = true;
    loader->set_enabled(true);
    Frame();
    Frame();
    EXPECT_FALSE(placeholder);
    EXPECT_EQ(LoaderChildren(), 1);

    loader->BuildTitle();
    orvan::test::LogCapture log;
    loader->PlayEditor();
    EXPECT_TRUE(settings->editorMode);
    EXPECT_EQ(prefs.ints[Game::GameConstants::FirstRunKey], 1);
    ASSERT_TRUE(binder->IsOpen());
    EXPECT_EQ(binder->messageText->GetText()->ToUtf8(), Game::FlowText::EditorHelpText);
    EXPECT_EQ(binder->messageText->FontSize(), Game::FlowText::EditorHelpFontSize);
    EXPECT_FALSE(binder->extraButton->get_activeSelf());
    binder->OnPrimaryButton();
    EXPECT_FALSE(binder->IsOpen());
    Frame();
    EXPECT_EQ(LoaderChildren(), 2);
    log.Messages();
}

}  // namespace
}  // namespace GameTests
