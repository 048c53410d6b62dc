// Toggles and toggle groups over the real runtime: the order in which members are told, the group's one-on rule and
// its pinned notification, the check graphic's fade on its canvas renderer, and membership across enable and disable.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiToggle.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {
namespace {

namespace TogUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using Managed::OrvanEngine::CanvasRenderer;
using Managed::OrvanEngine::GameObject;

// Fixture with one group and an empty journal. Because notifications of different toggles land in
// the same journal, comparing it checks their order as well as their values.
class UiToggleTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Journal().clear();
        group = Make("Group")->AddComponent<TogUi::UiToggleGroup>();
    }
    // A toggle with a check graphic, in the group when asked; its notifications go to the journal.
    Ref<TogUi::UiToggle> Toggle(const char* name, bool inGroup, bool on = false)
    {
        Ref<GameObject> object = Make(name);
        object->AddComponent<Managed::OrvanEngine::RectTransform>();
        Ref<GameObject> check = Make("Check", nullptr, object);
        check->AddComponent<Managed::OrvanEngine::RectTransform>();
        check->AddComponent<CanvasRenderer>();
        Ref<TogUi::UiToggle> toggle = object->AddComponent<TogUi::UiToggle>();
        toggle->SetCheckGraphic(check->AddComponent<TogUi::UiGraphic>());
        // The starting value is applied before the toggle joins the group and before the listener
        // is added. Setup therefore leaves no journal entries, and the group has no say in the
        // initial state.
        toggle->ApplyValue(on, false);
        if (inGroup) toggle->SetGroup(group);
        // The listener keeps the name pointer, not a copy of the text, so the name must outlive
        // the toggle. String literals do.
        toggle->ValueChanged()->AddListener(Managed::OrvanEngine::Events::EventAction<bool>::FromLambda(
            [name](bool value) { Journal().push_back(std::string(name) + (value ? ":on" : ":off")); }));
        return toggle;
    }
    // Reads the colour on the canvas renderer, because that is where the fade is applied.
    static float CheckAlpha(Ref<TogUi::UiToggle> t) { return t->CheckGraphic()->GetCanvasRenderer()->GetColor().a; }
    Ref<TogUi::PointerEventInfo> Click(TogUi::PointerButton button)
    {
        Ref<TogUi::PointerEventInfo> p = zorbel::New<TogUi::PointerEventInfo>(Ref<TogUi::UiBehaviourBase>());
        p->button = button;
        return p;
    }
    Ref<TogUi::UiToggleGroup> group;
};

TEST_F(UiToggleTest, TurningOnASecondMemberSwitchesTheFirstOffFirst)
{
    Ref<TogUi::UiToggle> first = Toggle("First", true, true);
    Ref<TogUi::UiToggle> second = Toggle("Second", true);
    second->SetSwitchedOn(true);
    // The member being switched off is told before the one that caused it, so a listener of the
    // second toggle already finds the first one off.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"First:off", "Second:on"}));
    EXPECT_FALSE(first->SwitchedOn());
    Journal().clear();
    second->SetSwitchedOn(true);  // the same value: nothing
    EXPECT_TRUE(Journal().empty());
}

TEST_F(UiToggleTest, TheOnlyMemberOnStaysOnUnlessTheGroupAllowsAllOff)
{
    Ref<TogUi::UiToggle> only = Toggle("Only", true, true);
    Toggle("Other", true);
    // The click tries to turn off the only member that is on. The group's rule puts it back, yet
    // listeners are still called.
    only->HandlePointerClick(Click(TogUi::PointerButton::Left));
    EXPECT_TRUE(only->SwitchedOn());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Only:on"}));  // still told, with true
    Journal().clear();
    group->SetAllowAllOff(true);
    // Only the left button flips a toggle. With the rule relaxed, a right click that did flip it
    // would show up as an entry.
    only->HandlePointerClick(Click(TogUi::PointerButton::Right));
    EXPECT_TRUE(Journal().empty());
    only->HandlePointerClick(Click(TogUi::PointerButton::Left));
    EXPECT_FALSE(only->SwitchedOn());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Only:off"}));
}

TEST_F(UiToggleTest, SwitchAllOffIgnoresTheRuleAndRestoresIt)
{
    Ref<TogUi::UiToggle> a = Toggle("A", true, true);
    Ref<TogUi::UiToggle> b = Toggle("B", true);
    group->SwitchAllOff();
    EXPECT_FALSE(a->SwitchedOn());
    EXPECT_FALSE(b->SwitchedOn());
    // Switching everything off needs the rule lifted for a moment, so this checks that it is back
    // in force. The second toggle was already off and is not told.
    EXPECT_FALSE(group->AllowAllOff());
    EXPECT_FALSE(group->AnyOn());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:off"}));
}

TEST_F(UiToggleTest, NotifyingANonMemberRaisesAndChangesNothing)
{
    Ref<TogUi::UiToggle> member = Toggle("Member", true, true);
    Ref<TogUi::UiToggle> stranger = Toggle("Stranger", false);
    const std::string raised = Raised([&] { group->NotifyOn(stranger); });
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    // The rest of the message is looked up separately.
    EXPECT_EQ(raised.rfind("ArgumentException: Toggle Stranger", 0), 0u) << raised;
    EXPECT_NE(raised.find("is not a member of toggle group Group"), std::string::npos) << raised;
    EXPECT_NE(Raised([&] { group->NotifyOn(nullptr); }), "nothing");
    // Membership is checked before other members are switched off, so a refused call leaves the
    // group as it was.
    EXPECT_TRUE(member->SwitchedOn());
}

TEST_F(UiToggleTest, TheCheckFadesOverSixFramesAtSixtyOrJumps)
{
    Ref<TogUi::UiToggle> toggle = Toggle("Sound", false, true);
    // Two frames let the initial state settle, so the fade starts from full alpha.
    Frames(2, 1.0 / 60.0);
    EXPECT_EQ(CheckAlpha(toggle), 1.0f);
    // The fade's first step runs in the frame of the flip: six frames in all, the last one at 0.
    toggle->Flip();
    // Taken before another frame runs, this value already includes the first step and lies between
    // 0 and 1. With the five frames below it makes six samples, a fade of about 0.1 seconds.
    std::vector<float> alphas{CheckAlpha(toggle)};
    for (int i = 0; i < 5; ++i)
    {
        Frame(1.0 / 60.0);
        alphas.push_back(CheckAlpha(toggle));
    }
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LT(alphas[i], alphas[i - 1]) << i;
    EXPECT_GT(alphas[0], 0.0f);
    EXPECT_EQ(alphas.back(), 0.0f);

    toggle->SetEffectKind(TogUi::UiToggleEffect::EffectInstant);
    toggle->Flip();
    // The fade left the toggle off, so this flip turns it on, and the alpha is 1 without a frame
    // having to pass.
    EXPECT_EQ(CheckAlpha(toggle), 1.0f);
    toggle->SetInteractive(false);
    toggle->Flip();  // not interactive: nothing
    EXPECT_TRUE(toggle->SwitchedOn());
}

TEST_F(UiToggleTest, DisablingLeavesTheGroupAndEnablingRejoinsWithoutTellingIt)
{
    Ref<TogUi::UiToggle> a = Toggle("A", true, true);
    Ref<TogUi::UiToggle> b = Toggle("B", true);
    EXPECT_EQ(group->MemberCount(), 2);
    a->set_enabled(false);
    EXPECT_EQ(group->MemberCount(), 1);
    // The toggle drops out of the member list but keeps its reference to the group, which is how
    // it finds its way back when enabled.
    EXPECT_EQ(a->Group().Get(), group.Get());
    b->SetSwitchedOn(true);  // a is no member now: left alone
    EXPECT_TRUE(a->SwitchedOn());
    Journal().clear();
    a->set_enabled(true);
    EXPECT_EQ(group->MemberCount(), 2);
    EXPECT_TRUE(Journal().empty());
    // Rejoining does not apply the one-on rule, so two members are on at once here.
    EXPECT_TRUE(a->SwitchedOn());
    EXPECT_TRUE(b->SwitchedOn());
}

TEST_F(UiToggleTest, AnInactiveToggleChangesWithoutAskingItsGroup)
{
    Ref<TogUi::UiToggle> a = Toggle("A", true, true);
    Ref<TogUi::UiToggle> b = Toggle("B", true);
    // An inactive object's toggle takes the new value by itself, so the member that was on is not
    // switched off.
    b->get_gameObject()->SetActive(false);
    b->SetSwitchedOn(true);
    EXPECT_TRUE(b->SwitchedOn());
    EXPECT_TRUE(a->SwitchedOn());
}

}  // namespace
}  // namespace GameTests
