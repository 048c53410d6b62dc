// The level mechanics' pieces other parts call (the tap detector's constructor rule and slots, the speed cycle, the
// distance label) and the UI components' property rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/TriggerBehaviours.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/UiInputField.h"
#include "Managed/UI/UiText.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Game/RenderingFakes.h"

namespace GameTests {
namespace {

using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::UI::CharFilter;
using Managed::OrvanEngine::UI::UiInputField;
using Managed::OrvanEngine::UI::InputLineMode;
using Managed::OrvanEngine::UI::UiText;
using zorbel::Ref;

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class MechanicsTest : public GameTest
{
};

TEST_F(MechanicsTest, TheTapDetectorSetsItsDefaultsAndCallsItsSlotsInOrder)
{
    Ref<TapProbe> probe = Make("Tapped")->AddComponent<TapProbe>();
    EXPECT_EQ(probe->holdDuration, 1.0f);
    EXPECT_EQ(probe->holdEventName->get_Length(), 0);
    EXPECT_EQ(probe->inputGateKey->get_Length(), 0);
    EXPECT_FALSE(probe->longPressEnabled || probe->cancelOnMove);
    EXPECT_EQ(Game::TapDetector::moveThreshold, 1.0f);
    // The two calls stay apart: after a tap and a trigger the probe has counted one tap and no
    // long press, so a trigger is not passed on as either.
    probe->OnTap();
    probe->Trigger();
    EXPECT_EQ(probe->taps, 1);
    EXPECT_EQ(probe->presses, 0);
    // Tap, long press and trigger are the detector's overridable operations, in that order.
    std::vector<std::string> slots;
    // Reads the class's own method table and keeps the virtual entries in table order, so adding,
    // removing or moving an overridable operation changes the list and fails the check.
    for (const zorbel::Method& m : Game::TapDetector::StaticClass().methods)
        if ((m.flags & zorbel::kMethodVirtual) != 0)
            slots.push_back(m.name);
    EXPECT_EQ(slots, (std::vector<std::string>{"OnTap", "OnLongPress", "OnTrigger"}));
}

TEST_F(MechanicsTest, TheSpeedButtonCyclesOnlyInTheFirstVariant)
{
    Ref<Game::GameSettings> settings = MakeRoot()->AddComponent<Game::GameSettings>();
    Ref<Game::SpeedButton> button = Make("Speed")->AddComponent<Game::SpeedButton>();
    Time::set_timeScale(1.0f);
    // Settings exist but no variant has been selected yet, so the press must leave the scale at 1.
    button->Cycle();
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
    settings->SelectVariantA();
    // Each row gives a starting scale and the scale expected after each press in turn. The results
    // fit a step of 2 that goes back to 1 when it would pass 5: from 2 a press gives 4, and the
    // next would give 6, so it gives 1. The row from 6 covers a start already beyond the range.
    const struct
    {
        float from;
        std::vector<float> steps;
    } cases[] = {{1.0f, {3.0f, 5.0f, 1.0f}}, {2.0f, {4.0f, 1.0f}}, {4.0f, {1.0f}}, {6.0f, {1.0f}}};
    for (const auto& c : cases)
    {
        Time::set_timeScale(c.from);
        for (float expected : c.steps)
        {
            button->Cycle();
            // Small whole numbers are exact in a float, so plain equality holds here.
            EXPECT_EQ(Time::get_timeScale(), expected) << c.from;
        }
    }
    // The time scale is global and would carry over into later tests, so it goes back to normal
    // speed.
    Time::set_timeScale(1.0f);
}

// The prefab names are their folder and the prefab's name joined whole: no terminator left between them, none
// missing at the end.
TEST(ResourcePathsTest, ThePrefabNamesJoinTheirFolderToTheirName)
{
    using Game::ResourcePaths;
    const struct
    {
        const char* joined;
        const char* expected;
    } cases[] = {{ResourcePaths::LabelPrefab, "Decorations/Label"},
        {ResourcePaths::SkinnedDecorationPrefab, "Decorations/SkinnedDecoration"},
        {ResourcePaths::SpriteDecorationPrefab, "Decorations/SpriteDecoration"},
        {ResourcePaths::ReplacementPrefab, "Effects/Replacement"}};
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.joined, c.expected);
        EXPECT_EQ(std::strlen(c.joined), std::strlen(c.expected));
    }
    // Measures the stored array, not the string up to its first terminator: 17 characters and one
    // terminator make 18 bytes. A terminator left between the two parts would make it 19.
    EXPECT_EQ(sizeof(ResourcePaths::LabelPrefab.text), sizeof("Decorations/Label"));
}

TEST_F(MechanicsTest, TheDistanceLabelRoundsWhileShownAndIsEmptyOtherwise)
{
    Ref<Game::TaggedDistanceLabel> label = Make("Distance")->AddComponent<Game::TaggedDistanceLabel>();
    // The mesh is allocated on its own, with no engine object behind it, so it borrows the
    // transform's native pointer. The rendering fake files the text under that pointer, which is
    // why the key is taken from it.
    Ref<Managed::OrvanEngine::TextMesh> mesh = zorbel::Allocate<Managed::OrvanEngine::TextMesh>();
    mesh->m_CachedPtr = label->get_transform()->m_CachedPtr;
    label->label = mesh;
    const void* key = reinterpret_cast<const void*>(mesh->m_CachedPtr.value);
    label->ShowLabel();
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding halves up would
    // give 3 for the first.
    label->SetDistance(2.5f);
    EXPECT_EQ(RenderingFakes::Get().texts[key], "2");
    label->SetDistance(3.5f);
    EXPECT_EQ(RenderingFakes::Get().texts[key], "4");
    label->HideLabel();
    // A distance set while the label is hidden must leave the text empty and not bring the number
    // back.
    label->SetDistance(7.0f);
    EXPECT_EQ(RenderingFakes::Get().texts[key], "");
    // Gives up the borrowed pointer, which belongs to the transform, before the mesh goes away.
    mesh->m_CachedPtr.value = 0;
}

TEST_F(MechanicsTest, InputFieldsCleanTheirTextAndTextsIgnoreAnEqualSize)
{
    Ref<UiInputField> field = Make("Field")->AddComponent<UiInputField>();
    // A limit of 0 means no limit. In the integer row the leading minus stays, while the letter
    // and the later minus go. In the alphanumeric row the limit of 4 takes in a, b, the hyphen and
    // c; the hyphen is then dropped, leaving three characters.
    const struct
    {
        InputLineMode lines;
        CharFilter filter;
        int32_t limit;
        const char* given;
        const char* stored;
    } cases[] = {
        // One-line fields drop line breaks but keep tabs.
        {InputLineMode::OneLine, CharFilter::NoFilter, 0, "a\tb\nc\rd", "a\tbcd"},
        {InputLineMode::MultiLineEnterBreaks, CharFilter::NoFilter, 0, "a\nb", "a\nb"},
        {InputLineMode::OneLine, CharFilter::IntegerFilter, 0, "-12a-3", "-123"},
        // With a filter the limit counts the characters offered, not those kept.
        {InputLineMode::OneLine, CharFilter::AlphanumericFilter, 4, "ab-cd_ef", "abc"},
        {InputLineMode::OneLine, CharFilter::NoFilter, 3, "level", "lev"},
    };
    for (const auto& c : cases)
    {
        // One field serves all rows, so each row sets all three rules before the text; set_text
        // then cleans under this row's rules, not the previous row's.
        field->SetLineMode(c.lines);
        field->SetFilter(c.filter);
        field->SetMaxChars(c.limit);
        field->set_text(Managed::System::String::FromUtf8(c.given));
        EXPECT_EQ(field->get_text()->ToUtf8(), c.stored) << c.given;
    }
    Ref<UiText> text = Make("Text")->AddComponent<UiText>();
    // Layout requests store no flag: the graphic's layout listeners hear them.
    static int layoutMarks = 0;
    layoutMarks = 0;
    text->AddLayoutDirtyListener(Managed::OrvanEngine::Events::EventAction<>::FromLambda([] { ++layoutMarks; }));
    // Cleared by hand so that a flag raised while the component was set up cannot pass for the
    // effect of the calls below.
    text->verticesDirty = false;
    text->set_fontSize(text->get_fontSize());
    EXPECT_FALSE(text->verticesDirty || layoutMarks != 0);
    // 30 has to differ from the size the component starts with, or this would be the ignored case
    // again. One real change gives exactly one layout mark.
    text->set_fontSize(30);
    EXPECT_TRUE(text->verticesDirty && layoutMarks == 1);
    text->verticesDirty = false;
    text->set_text(Managed::System::String::FromUtf8("Score"));
    EXPECT_TRUE(text->verticesDirty);
    EXPECT_EQ(text->get_text()->ToUtf8(), "Score");
}

}  // namespace
}  // namespace GameTests
