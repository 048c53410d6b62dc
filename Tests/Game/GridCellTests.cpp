// Cells on a real board: selection and its announcement, the pulse, effects by state, the flags' rules and the
// idle counter's single chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/BoardText.h"
#include "Game/Framework/GameSettings.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorParameterID.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Support/Animation/RecordingAnimatorOutput.h"
#include "Tests/Game/BoardTestFixture.h"

namespace GameTests {
namespace {

using Game::GridCell;
using zorbel::Ref;

TEST_F(BoardTest, SelectingACellDeselectsTheOthersAndZeroesItsPulse)
{
    board->EnableAll();
    Cell(3)->Select();
    EXPECT_TRUE(Cell(3)->selected);
    EXPECT_TRUE(Cell(3)->highlight->get_activeSelf());
    Cell(9)->Select();
    EXPECT_FALSE(Cell(3)->selected);
    EXPECT_FALSE(Cell(3)->highlight->get_activeSelf());
    EXPECT_TRUE(Cell(9)->selected);
    EXPECT_EQ(Cell(9)->pulseTimer, 0.0f);
    int32_t selectedCount = 0;
    for (int32_t i = 0; i < 81; ++i)
        selectedCount += Cell(i)->selected ? 1 : 0;
    EXPECT_EQ(selectedCount, 1);

    // Selecting the selected cell again keeps it selected and restarts its pulse at once.
    Cell(9)->pulseTimer = 3.0f;
    Cell(9)->Select();
    EXPECT_TRUE(Cell(9)->selected);
    EXPECT_EQ(Cell(9)->pulseTimer, 0.0f);
}

// The highlight parameter goes to the native Animator under the holder, by the CRC-32 of its name: on for the cell
// selected, off for the others.
TEST_F(BoardTest, SelectionSetsTheHighlightParameterOnTheCellsAnimator)
{
    board->EnableAll();
    RecordingAnimatorOutput outputs[2];
    RecordingControllerPlayable playables[2] = {RecordingControllerPlayable(1), RecordingControllerPlayable(1)};
    ::Animator* animators[2] = {};
    const int32_t cells[2] = {3, 9};
    for (int i = 0; i < 2; ++i)
    {
        Ref<Managed::OrvanEngine::Animator> animator =
            Cell(cells[i])->animatorHolder->GetComponentInChildren<Managed::OrvanEngine::Animator>();
        ASSERT_TRUE(animator);
        animators[i] = static_cast<::Animator*>(GetCachedPtr(animator.Object()));
        ASSERT_NE(animators[i], nullptr);
        outputs[i].playables = {&playables[i]};
        animators[i]->AddBoundOutput(outputs[i]);
    }
    EXPECT_NE(animators[0], animators[1]);
    Cell(3)->Select();
    Cell(9)->Select();
    const std::string on = "SetBool " + std::to_string(AnimatorParameterID(Game::BoardText::HighlightParameter)) + " true";
    const std::string off = "SetBool " + std::to_string(AnimatorParameterID(Game::BoardText::HighlightParameter)) + " false";
    // Each selection first clears every cell's highlight, then lights the one selected.
    EXPECT_EQ(playables[0].calls, (std::vector<std::string>{off, on, off}));
    EXPECT_EQ(playables[1].calls, (std::vector<std::string>{off, off, on}));
    for (int i = 0; i < 2; ++i)
        animators[i]->RemoveBoundOutput(outputs[i]);
}

TEST_F(BoardTest, ADisabledCellIsNeverSelectedButShowsItsDeniedFeedback)
{
    Ref<GridCell> cell = Cell(5);
    cell->pulseTimer = 2.0f;
    // Here the sound controller has no source and no camera to play at: its cue raises once the feedback shows.
    EXPECT_NE(Raised([&] { cell->Select(); }), "nothing");
    EXPECT_FALSE(cell->selected);
    EXPECT_TRUE(cell->deniedFeedback->get_activeSelf());
    EXPECT_EQ(cell->pulseTimer, 2.0f);
    // The hide the feedback schedules after its cue.
    cell->Invoke(Managed::System::String::FromUtf8(Game::BoardText::HideDeniedFeedbackMethod), 1.0f);
    Frames(60, 0.02);
    EXPECT_FALSE(cell->deniedFeedback->get_activeSelf());
}

TEST_F(BoardTest, TheSelectedCellSpreadsFromItselfEveryPulsePeriod)
{
    board->EnableAll();
    Cell(40)->Select();
    ClearEffects();
    Frame(0.1);   // the pulse timer was zeroed: the first spread follows on the next frame
    EXPECT_TRUE(Effect(41, 'e', 4)->fadingIn);
    EXPECT_NEAR(Cell(40)->pulseTimer, GridCell::PulsePeriod, 1e-6f);
    ClearEffects();
    Frames(50, 0.1);   // 5.0 s: not yet
    EXPECT_FALSE(Effect(41, 'e', 4)->fadingIn);
    Frames(6, 0.1);
    EXPECT_TRUE(Effect(41, 'e', 4)->fadingIn);
}

TEST_F(BoardTest, EffectRequestsFollowTheCellsState)
{
    board->EnableAll();
    Ref<GridCell> cell = Cell(12);
    cell->Trigger(2, 0.3f);
    EXPECT_TRUE(Effect(12, 'e', 2)->fadingIn);
    EXPECT_NEAR(Effect(12, 'e', 2)->startDelay, 0.3f, 1e-6f);
    cell->Touch(0.1f);   // empty: ignored
    EXPECT_FALSE(Effect(12, 'o')->fadingIn);
    PlacePiece(12, 1);
    cell->Touch(0.1f);
    EXPECT_TRUE(Effect(12, 'o')->fadingIn);
    cell->Disable();
    cell->Trigger(4, 0.2f);
    EXPECT_TRUE(Effect(12, 'd', 4)->fadingIn);
    ClearEffects();
    cell->Enable();
    cell->Select();
    cell->Trigger(4, 0.2f);   // the selected cell ignores requests
    EXPECT_FALSE(Effect(12, 'e', 4)->fadingIn);
    // A deselection snaps every effect to rest.
    Cell(13)->Select();
    EXPECT_TRUE(Effect(12, 'e', 0)->snapToRest);
    EXPECT_TRUE(Effect(12, 'o')->snapToRest);
}

TEST_F(BoardTest, RestartingTheIdleCounterKeepsOneChainAndResetsTheCount)
{
    Ref<GridCell> cell = Cell(30);
    Frames(25, 0.1);   // 2.5 s
    const int32_t counted = cell->idleSeconds;
    EXPECT_GE(counted, 2);
    EXPECT_LE(counted, 3);
    cell->RestartIdleCounter();
    cell->RestartIdleCounter();
    EXPECT_EQ(cell->idleSeconds, 0);
    Frames(30, 0.1);   // 3 s more: one chain counts each second once
    EXPECT_GE(cell->idleSeconds, 2);
    EXPECT_LE(cell->idleSeconds, 3);
}

}  // namespace
}  // namespace GameTests
