// The dropdown over the real runtime: its list copied from the template above everything (own canvas, blocker one
// order below), one toggle per option with the current one on and selected, placed top to bottom and linked for
// navigation; the fade in and out; picking through an item's toggle; the blocker closing it; bad templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiButton.h"
#include "Managed/UI/UiDropdown.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiText.h"
#include "Managed/UI/UiToggle.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

namespace DropUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using DropObject = Managed::OrvanEngine::GameObject;
using DropRect = Managed::OrvanEngine::RectTransform;
using DropVector = Managed::OrvanEngine::Vector2;

// Builds a canvas with an event system and a complete dropdown. Picks are written to the journal,
// so a test can tell a real change of value from merely opening or closing the list.
class UiDropdownTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The journal is shared between tests, so entries from an earlier one must go first.
        Journal().clear();
        system = Make("EventSystem")->AddComponent<DropUi::UiEventSystem>();
        root = Make("Canvas");
        Ref<DropRect> rootRect = root->AddComponent<DropRect>();
        rootRect->set_sizeDelta(DropVector{400, 600});
        root->AddComponent<Managed::OrvanEngine::Canvas>();
    }
    // The anchors are left at their defaults; callers that need others set them on the returned
    // rect.
    Ref<DropRect> Rect(Ref<DropObject> o, DropVector size, DropVector position = DropVector{0, 0})
    {
        Ref<DropRect> r = o->AddComponent<DropRect>();
        r->set_sizeDelta(size);
        r->set_anchoredPosition(position);
        return r;
    }
    // A dropdown at the canvas centre with a caption and a template list of 200 x 150 below it holding one item
    // toggle of height 40 with a label.
    Ref<DropUi::UiDropdown> MakeDropdown(bool withToggle = true)
    {
        Ref<DropObject> object = Make("Speed", nullptr, root);
        Rect(object, DropVector{200, 40});
        Ref<DropObject> caption = Make("Caption", nullptr, object);
        Rect(caption, DropVector{200, 40});
        caption->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        Ref<DropObject> list = Make("Template", nullptr, object);
        // Half the dropdown's height plus half the list's, 20 + 75 = 95, puts the list's top edge
        // against the dropdown's bottom edge.
        Ref<DropRect> listRect = Rect(list, DropVector{200, 150}, DropVector{0, -95});
        Ref<DropObject> content = Make("Content", nullptr, list);
        Ref<DropRect> contentRect = Rect(content, DropVector{0, 40});
        // Anchored across the whole top edge, so a width of 0 means as wide as the list. The pivot
        // at the top makes added height extend downward.
        contentRect->set_anchorMin(DropVector{0, 1});
        contentRect->set_anchorMax(DropVector{1, 1});
        contentRect->set_pivot(DropVector{0.5f, 1});
        Ref<DropObject> item = Make("Item", nullptr, content);
        Ref<DropRect> itemRect = Rect(item, DropVector{0, 40});
        itemRect->set_anchorMin(DropVector{0, 0.5f});
        itemRect->set_anchorMax(DropVector{1, 0.5f});
        Ref<DropObject> label = Make("ItemLabel", nullptr, item);
        Rect(label, DropVector{200, 40});
        label->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        Ref<DropUi::UiText> itemLabel = label->AddComponent<DropUi::UiText>();
        // Leaving the toggle out produces the template that the dropdown must refuse.
        if (withToggle)
            item->AddComponent<DropUi::UiToggle>();
        Ref<DropUi::UiDropdown> dropdown = object->AddComponent<DropUi::UiDropdown>();
        dropdown->SetTemplate(listRect);
        dropdown->SetCaptionLabel(caption->AddComponent<DropUi::UiText>());
        dropdown->SetItemLabel(itemLabel);
        Ref<DropUi::UiList<Ref<Managed::System::String>>> labels = zorbel::New<DropUi::UiList<Ref<Managed::System::String>>>();
        for (const char* text : {"1x", "2x", "4x"})
            labels->Add(Managed::System::String::FromUtf8(text));
        dropdown->AddOptions(labels);
        // Added after the options, so the journal holds only what happens once the dropdown is
        // filled.
        dropdown->SelectionChanged()->AddListener(Managed::OrvanEngine::Events::EventAction<int32_t>::FromLambda(
            [](int32_t index) { Journal().push_back("picked:" + std::to_string(index)); }));
        // The template is hidden once it is fully built; the dropdown shows a copy of it and never
        // the template itself.
        list->SetActive(false);
        return dropdown;
    }
    // Needs a shown list; once the fade out has ended there is none to ask.
    static float ListAlpha(Ref<DropUi::UiDropdown> d)
    {
        return d->ShownList()->GetComponent<Managed::OrvanEngine::CanvasGroup>()->get_alpha();
    }
    static Ref<DropUi::PointerEventInfo> LeftClick()
    {
        Ref<DropUi::PointerEventInfo> click = zorbel::New<DropUi::PointerEventInfo>(Ref<DropUi::UiBehaviourBase>());
        click->button = DropUi::PointerButton::Left;
        return click;
    }
    static std::string Caption(Ref<DropUi::UiDropdown> d) { return d->CaptionLabel()->GetText()->ToUtf8(); }

    Ref<DropUi::UiEventSystem> system;
    Ref<DropObject> root;
};

TEST_F(UiDropdownTest, TheListOpensAboveEverythingWithTheCurrentOptionOnAndSelected)
{
    Ref<DropUi::UiDropdown> dropdown = MakeDropdown();
    dropdown->SetSelectedIndex(1);
    // Drops anything that setting the index wrote, so the empty journal at the end proves that
    // opening the list picks nothing.
    Journal().clear();
    dropdown->HandlePointerClick(LeftClick());
    ASSERT_TRUE(dropdown->IsListShown());
    Ref<DropUi::UiList<Ref<DropUi::UiDropdownItem>>> items = dropdown->ShownItems();
    ASSERT_EQ(items->get_Count(), 3);
    // The blocker sits one order below the list, so it covers everything else while the items stay
    // clickable.
    EXPECT_EQ(dropdown->ShownList()->GetComponent<Managed::OrvanEngine::Canvas>()->get_sortingOrder(), 30000);
    ASSERT_FALSE(zorbel::IsNull(dropdown->Blocker()));
    EXPECT_EQ(dropdown->Blocker()->GetComponent<Managed::OrvanEngine::Canvas>()->get_sortingOrder(), 29999);
    std::vector<std::string> labels;
    // Starts above any real position so that the first item passes; after that each item must lie
    // strictly lower than the one before.
    float previousY = 1e9f;
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<DropUi::UiDropdownItem> item = items->get_Item(i);
        labels.push_back(item->LabelText()->GetText()->ToUtf8());
        EXPECT_EQ(item->ItemToggle()->SwitchedOn(), i == 1) << i;
        const float y = item->ItemRect()->get_anchoredPosition().y;
        EXPECT_LT(y, previousY) << i;
        previousY = y;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1x", "2x", "4x"}));
    EXPECT_EQ(items->get_Item(1)->get_gameObject()->get_name()->ToUtf8(), "Option 1 - 2x");
    // Opening moves the selection to the current option's item, so navigation starts there and not
    // at the top.
    EXPECT_TRUE(Managed::OrvanEngine::Object::EngineObjectCompare(system->get_selectedObject(), items->get_Item(1)->get_gameObject()));
    // The links are explicit: going down from the first item leads to the second.
    DropUi::Navigation first = items->get_Item(0)->ItemToggle()->NavigationSettings();
    EXPECT_EQ(first.m_Mode, DropUi::UiNavigationMode::NavExplicit);
    EXPECT_TRUE(Managed::OrvanEngine::Object::EngineObjectCompare(first.m_SelectOnDown, items->get_Item(1)->ItemToggle()));
    // The list fades in over 0.15 s of unscaled time; opening again meanwhile does nothing.
    const float firstAlpha = ListAlpha(dropdown);
    EXPECT_GT(firstAlpha, 0.0f);
    EXPECT_LT(firstAlpha, 1.0f);
    dropdown->ShowList();
    EXPECT_EQ(dropdown->ShownItems()->get_Count(), 3);
    // Ten frames of 1/60 s come to about 0.167 s, just past the 0.15 s fade.
    Frames(10, 1.0 / 60.0);
    EXPECT_EQ(ListAlpha(dropdown), 1.0f);
    EXPECT_TRUE(Journal().empty());
}

// A pick takes effect at once: value, caption, journal, blocker and selection all change within
// the click. Only the list itself lingers until its fade out ends.
TEST_F(UiDropdownTest, PickingAnItemSetsTheValueOnceAndTheListFadesAwayThenGoes)
{
    Ref<DropUi::UiDropdown> dropdown = MakeDropdown();
    EXPECT_EQ(Caption(dropdown), "1x");
    dropdown->ShowList();
    Frames(10, 1.0 / 60.0);
    Ref<DropUi::UiToggle> second = dropdown->ShownItems()->get_Item(1)->ItemToggle();
    second->HandlePointerClick(LeftClick());
    EXPECT_EQ(dropdown->SelectedIndex(), 1);
    EXPECT_EQ(Caption(dropdown), "2x");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"picked:1"}));
    EXPECT_TRUE(zorbel::IsNull(dropdown->Blocker()));
    ASSERT_TRUE(dropdown->IsListShown());
    EXPECT_LT(ListAlpha(dropdown), 1.0f);
    // The selection returns to the dropdown, since the item that held it is about to disappear.
    EXPECT_TRUE(Managed::OrvanEngine::Object::EngineObjectCompare(system->get_selectedObject(), dropdown->get_gameObject()));
    // Twelve frames are 0.2 s, enough for the fade to finish and the list to be removed.
    Frames(12, 1.0 / 60.0);
    EXPECT_FALSE(dropdown->IsListShown());

    // Clicking the item already on changes nothing; the blocker closes the list without a pick.
    Journal().clear();
    dropdown->ShowList();
    // Option 1 is already the value, so this click must leave the value alone and add no journal
    // entry.
    dropdown->ShownItems()->get_Item(1)->ItemToggle()->HandlePointerClick(LeftClick());
    EXPECT_EQ(dropdown->SelectedIndex(), 1);
    // The old list has to be gone before opening again, because ShowList does nothing while one is
    // still shown.
    Frames(12, 1.0 / 60.0);
    dropdown->ShowList();
    ASSERT_TRUE(dropdown->IsListShown());
    // The blocker is an ordinary button, so a click outside the list is simulated by clicking it
    // directly.
    dropdown->Blocker()->GetComponent<DropUi::UiButton>()->HandlePointerClick(LeftClick());
    EXPECT_TRUE(zorbel::IsNull(dropdown->Blocker()));
    Frames(12, 1.0 / 60.0);
    EXPECT_FALSE(dropdown->IsListShown());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(UiDropdownTest, AListThatWouldLeaveTheCanvasAtTheBottomOpensUpwardAndShrinksToItsItems)
{
    // The list would be centred at -270 - 95 = -365 and reach down to -440 at its template height,
    // while the canvas ends at -300. Opening upward mirrors the offset from -95 to 95.
    Ref<DropUi::UiDropdown> dropdown = MakeDropdown();
    // Near the canvas's bottom edge (the canvas is 600 high): the list hanging below would leave it.
    dropdown->get_gameObject()->GetComponent<DropRect>()->set_anchoredPosition(DropVector{0, -270});
    dropdown->ShowList();
    ASSERT_TRUE(dropdown->IsListShown());
    // The transform comes back as the base type, so it is cast to reach the rect's position, pivot
    // and size.
    Ref<DropRect> list = zorbel::As<DropRect>(Ref<Managed::System::Object>(dropdown->ShownList()->get_transform().Get()));
    EXPECT_EQ(list->get_anchoredPosition().y, 95.0f);
    EXPECT_EQ(list->get_pivot().y, 0.5f);
    // Three items of 40 in a template 150 high: the list keeps the items' 120.
    EXPECT_EQ(list->get_rect().m_Height, 120.0f);
    EXPECT_EQ(list->get_anchoredPosition().x, 0.0f);  // nothing leaves sideways
}

// Capture starts before the dropdown is built, so messages from setup are recorded too. Only lines
// equal to the refusal are counted, which keeps other output from affecting the result.
TEST_F(UiDropdownTest, ATemplateWithoutAnItemToggleLogsAndNeverOpens)
{
    orvan::test::LogCapture log;
    Ref<DropUi::UiDropdown> dropdown = MakeDropdown(false);
    dropdown->ShowList();
    // A refusal is not remembered: each attempt checks the template and logs again, hence two
    // messages.
    dropdown->ShowList();
    EXPECT_FALSE(dropdown->IsListShown());
    const std::string refused = "Dropdown list template needs a toggle below its root object to copy as the option item.";
    size_t seen = 0;
    for (const std::string& line : log.FirstLines())
        seen += line == refused ? 1 : 0;
    EXPECT_EQ(seen, 2u);
    // A refused template must stay hidden, or it would appear on the canvas as a list nobody
    // opened.
    EXPECT_FALSE(dropdown->Template()->get_gameObject()->get_activeSelf());
}

}  // namespace
}  // namespace GameTests
