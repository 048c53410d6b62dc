// The heads-up layer's text labels over real text meshes: the prefixed number, the scrambled reveal, and the level's
// label group that shows or hides with the zoom against the threshold of the screen's aspect.
#include <string>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/HudTexts.h"
#include "Game/Framework/LevelLabels.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Mechanics/TriggerBehaviours.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::TextMesh;
using zorbel::Ref;

// Labels are attached to real text meshes, and the checks read back the text that ends up in the
// mesh. The number label is driven by direct calls without stepping a frame, the scrambled reveal
// runs on frame time alone, and the label group combines both: the test sets the zoom, calls the
// update itself and then steps a frame before it looks at the texts, the distance flag and the
// fader. The class adds nothing to its base and serves to group these tests under their own name.
class HudTextRunTest : public MechanicsPlayerTest
{
};

TEST_F(HudTextRunTest, TheNumberLabelShowsItsPrefixAndValueAndIncrementsFromBelowZeroToZero)
{
    Ref<GameObject> object = Make("Number");
    Ref<TextMesh> mesh = object->AddComponent<TextMesh>();
    Ref<Game::NumberLabel> label = object->AddComponent<Game::NumberLabel>();
    label->prefix = Managed::System::String::FromUtf8("Level ");
    label->value = 3;
    label->Show();
    EXPECT_EQ(mesh->get_text()->ToUtf8(), "Level 3");
    // The value is still 3, but Refresh writes the placeholder after the prefix where Show writes
    // the number.
    label->Refresh();
    EXPECT_EQ(mesh->get_text()->ToUtf8(), std::string("Level ") + Game::NumberLabel::NumberPlaceholderText);
    label->value = -5;
    label->Increment();
    // From -5 one increment reads as 0, while the mesh still holds the placeholder. From -1,
    // below, the same call writes the number itself, "Level 0".
    EXPECT_EQ(label->Value(), 0);
    EXPECT_EQ(mesh->get_text()->ToUtf8(), std::string("Level ") + Game::NumberLabel::NumberPlaceholderText);
    label->value = -1;
    label->Increment();
    EXPECT_EQ(mesh->get_text()->ToUtf8(), "Level 0");
    // Counting down does not stop at zero: 0 becomes -1 and is shown as such.
    label->Decrement();
    EXPECT_EQ(mesh->get_text()->ToUtf8(), "Level -1");
}

TEST_F(HudTextRunTest, TheScrambleRevealsItsTextAndStopsOnceEveryCharacterIsShown)
{
    Ref<GameObject> object = Make("Reveal");
    Ref<TextMesh> mesh = object->AddComponent<TextMesh>();
    Ref<Game::ScrambleRevealLabel> reveal = object->AddComponent<Game::ScrambleRevealLabel>();
    reveal->targetText = Managed::System::String::FromUtf8("GOAL");
    reveal->duration = 0.4f;
    Frame(0.02);
    EXPECT_EQ(mesh->get_text()->get_Length(), 4);
    // The scramble draws from character codes 40 to 89. The letters of "GOAL" lie in that range
    // too, so the check also holds for a character that is already revealed.
    for (char c : mesh->get_text()->ToUtf8())
        EXPECT_TRUE(c >= 40 && c < 90) << int(c);
    // 120 frames of 0.02 s make 2.4 s, six times the duration of 0.4 s, so the reveal has ample
    // time to finish and clear its running flag.
    for (int i = 0; i < 120; ++i)
        Frame(0.02);
    EXPECT_FALSE(reveal->running);
    EXPECT_EQ(mesh->get_text()->ToUtf8(), "GOAL");
}

// The label group under a director whose current level is named "First" with the goal "Roll to the goal": on each
// screen the zoom just above the aspect's threshold shows the level's name and goal, starts the group's fader and
// sets the distance label's flag; at the threshold it clears them all.
TEST_F(HudTextRunTest, TheLevelLabelsShowTheLevelsNameAndGoalAboveTheAspectsThresholdOnly)
{
    MainCamera();
    Ref<GameObject> holder = Make("Director");
    holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
    Ref<Game::GameDirector> director = holder->AddComponent<Game::GameDirector>();
    Ref<GameObject> level = Make("Level");
    Ref<Game::LevelProgressController> progress = level->AddComponent<Game::LevelProgressController>();
    progress->levelName = Managed::System::String::FromUtf8("First");
    progress->textA = Managed::System::String::FromUtf8("Roll to the goal");
    director->currentLevel = level;
    SetTag(Make("Start"), Game::FlowText::StartObjectName);

    Ref<GameObject> group = Make("LevelLabels");
    Ref<Game::LevelLabelUpdater> updater = group->AddComponent<Game::LevelLabelUpdater>();
    // Disabled, the updater gets no frame updates of its own, so only the explicit UpdateLabels
    // calls below act on the zoom value the test sets.
    updater->set_enabled(false);
    Ref<GameObject> distance = Make("Distance");
    updater->distanceLabel = distance->AddComponent<Game::TaggedDistanceLabel>();
    updater->distanceLabel->label = Make("DistanceText")->AddComponent<TextMesh>();
    Ref<TextMesh> meshes[2];
    for (int i = 0; i < 2; ++i)
    {
        Ref<GameObject> label = Make(i == 0 ? "Name" : "Goal");
        label->get_transform()->SetParent(group->get_transform(), false);
        meshes[i] = label->AddComponent<TextMesh>();
    }
    updater->labelA = meshes[0]->get_gameObject()->AddComponent<Game::LevelNameLabel>();
    updater->labelB = meshes[1]->get_gameObject()->AddComponent<Game::LevelGoalTextLabel>();
    // The fader sits on the goal label's object, a child of the group, so the checks on it show
    // that the group's update reaches its children.
    Ref<Game::ColorFader> fader = meshes[1]->get_gameObject()->AddComponent<Game::ColorFader>();
    Frame();

    const struct
    {
        int width, height;
        float threshold, adjustedBase;
    } screens[] = {{375, 667, 11.0f, 2.0f}, {1800, 1000, 9.0f, 1.0f}, {2200, 1000, 9.0f, 1.0f}};
    // The upright screen, 375 / 667 or about 0.56, has the threshold 11 and the base 2; the wide
    // ones, 1.8 and 2.2, share 9 and 1. Each pass first shows the labels and then clears them, so
    // the next screen starts from empty texts.
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.width);
        SetScreen(screen.width, screen.height);
        // The frame lets the new screen size take effect before the threshold is read, since
        // Threshold is static and depends on the screen, not on this updater.
        Frame();
        EXPECT_EQ(Game::LevelLabelUpdater::Threshold(), screen.threshold);
        EXPECT_EQ(updater->AdjustedBase(), screen.adjustedBase);
        updater->zoomValue = screen.threshold + 0.5f;
        updater->UpdateLabels();
        Frame();
        EXPECT_EQ(meshes[0]->get_text()->ToUtf8(), "First");
        EXPECT_EQ(meshes[1]->get_text()->ToUtf8(), "Roll to the goal");
        EXPECT_TRUE(updater->distanceLabel->labelActive);
        EXPECT_TRUE(fader->fadingIn);
        // The comparison is strict: on the upright screen a zoom of 11.5 shows the labels, and
        // exactly 11 already clears them.
        updater->zoomValue = screen.threshold;
        updater->UpdateLabels();
        Frame();
        EXPECT_EQ(meshes[0]->get_text()->ToUtf8(), "");
        EXPECT_EQ(meshes[1]->get_text()->ToUtf8(), "");
        EXPECT_FALSE(updater->distanceLabel->labelActive);
        EXPECT_FALSE(fader->fadingIn);
    }
    // Without a current level the labels show nothing.
    director->currentLevel = nullptr;
    // A zoom of 20 is above both thresholds, 11 and 9, so the empty text is due to the missing
    // level and not to the zoom.
    updater->zoomValue = 20.0f;
    updater->UpdateLabels();
    Frame();
    EXPECT_EQ(meshes[0]->get_text()->ToUtf8(), "");
}

}  // namespace
}  // namespace MechanicsTests
