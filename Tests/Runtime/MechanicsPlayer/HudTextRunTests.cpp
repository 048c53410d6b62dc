// The heads-up layer's text labels over real text meshes: the prefixed number and the scrambled reveal.
#include <string>

#include "Game/Framework/HudTexts.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Tests/Runtime/MechanicsPlayer/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::TextMesh;
using zorbel::Ref;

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
    // Refresh puts the placeholder after the prefix even though the value is 3. Show is what
    // writes the number.
    label->Refresh();
    EXPECT_EQ(mesh->get_text()->ToUtf8(), std::string("Level ") + Game::NumberLabel::NumberPlaceholderText);
    label->value = -5;
    label->Increment();
    // From -5 one increment makes Value() read 0, but the label keeps the placeholder.
    EXPECT_EQ(label->Value(), 0);
    EXPECT_EQ(mesh->get_text()->ToUtf8(), std::string("Level ") + Game::NumberLabel::NumberPlaceholderText);
    label->value = -1;
    label->Increment();
    // From -1 the increment lands on 0 and the number itself is shown.
    EXPECT_EQ(mesh->get_text()->ToUtf8(), "Level 0");
    label->Decrement();
    // Decrementing has no floor at zero, so the label shows -1.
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
    // The label has its full length from the first frame, so revealing swaps characters in place
    // and the text does not grow.
    EXPECT_EQ(mesh->get_text()->get_Length(), 4);
    // Filler characters have codes 40 to 89. The letters of GOAL lie in that range too, so the
    // check holds whether or not a position is already revealed.
    for (char c : mesh->get_text()->ToUtf8())
        EXPECT_TRUE(c >= 40 && c < 90) << int(c);
    // Another 2.4 seconds, six times the duration, so the reveal is well past its end.
    for (int i = 0; i < 120; ++i)
        Frame(0.02);
    EXPECT_FALSE(reveal->running);
    EXPECT_EQ(mesh->get_text()->ToUtf8(), "GOAL");
}

}  // namespace
}  // namespace MechanicsTests
