// Canvas groups: the clamped alpha, the notification of the subtree, and the alpha the elements
// and canvases below inherit.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Runtime/UI/CanvasTestObjects.h"

namespace
{
using orvan::test::CanvasTest;

class CanvasGroupTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        canvas = CanvasObject("Canvas");
        outer = UiObject("Outer", TransformOf(canvas));
        inner = UiObject("Inner", outer);
        renderer = RendererObject("Image", inner);
        outerGroup = Add<UI::CanvasGroup>(outer);
        innerGroup = Add<UI::CanvasGroup>(inner);
        UpdateCanvases();
    }
    float ElementAlpha()
    {
        UpdateCanvases();
        const UI::CanvasElementHandle& h = renderer->GetMainHandle();
        return h.owner->elements[h.elementIndex].inheritedAlpha;
    }
    // Whether the renderer below heard "OnCanvasGroupChanged" since the last update.
    bool Notified() { return (renderer->GetDirtyFlags() & UI::kDirtyOnGroupChange) == UI::kDirtyOnGroupChange; }

    UI::Canvas* canvas = nullptr;
    Transform* outer = nullptr;
    Transform* inner = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    UI::CanvasGroup* outerGroup = nullptr;
    UI::CanvasGroup* innerGroup = nullptr;
};

TEST_F(CanvasGroupTest, AlphaIsClampedAndOnlyAChangeNotifies)
{
    struct Case
    {
        float value;
        float stored;
        bool notifies;
    };
    const Case cases[] = {{0.7f, 0.7f, true}, {1.5f, 1.0f, true}, {1.0f, 1.0f, false}, {-2.0f, 0.0f, true}, {std::nanf(""), 0.0f, true}};
    for (const Case& c : cases)
    {
        UpdateCanvases();
        innerGroup->SetAlpha(c.value);
        EXPECT_EQ(innerGroup->GetAlpha(), c.stored) << c.value;
        EXPECT_EQ(Notified(), c.notifies) << c.value;
    }
}

TEST_F(CanvasGroupTest, GroupsMultiplyUpToTheCanvasUnlessOneIgnoresItsParents)
{
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    EXPECT_EQ(ElementAlpha(), 0.25f);
    innerGroup->SetIgnoreParentGroups(true);
    renderer->MarkDirty(UI::kDirtyOnGroupChange);
    EXPECT_EQ(ElementAlpha(), 0.5f);
    // A disabled group neither multiplies nor notifies on changes; enabling it notifies.
    innerGroup->SetIgnoreParentGroups(false);
    innerGroup->SetEnabled(false);
    EXPECT_EQ(ElementAlpha(), 0.5f);
    innerGroup->SetAlpha(0.1f);
    EXPECT_FALSE(Notified());
    innerGroup->SetEnabled(true);
    EXPECT_TRUE(Notified());
    EXPECT_FLOAT_EQ(ElementAlpha(), 0.05f);
}

TEST_F(CanvasGroupTest, ANestedCanvasCountsTheGroupOnItsParentsObjectAgain)
{
    UI::CanvasGroup* onCanvas = Add<UI::CanvasGroup>(TransformOf(canvas));
    onCanvas->SetAlpha(0.5f);
    UI::Canvas* nested = CanvasObject("Nested", inner);
    EXPECT_EQ(canvas->ComputeCanvasAlpha(), 0.5f);
    // Inner and outer are 1; the parent canvas's own group counts in both levels.
    EXPECT_EQ(nested->ComputeCanvasAlpha(), 0.25f);
}
}
