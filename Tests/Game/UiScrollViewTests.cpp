// Scroll views over the real runtime: normalised positions from the two boxes, the rubber band and the spring back
// of the elastic mode, momentum decay, clamping, the wheel, the 0.01 threshold of set positions, and the bars that
// follow the content, move it, show by mode and take room from the viewport in the resizing mode.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/UiScrollView.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {
namespace {

namespace ScrollUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using ScrollRect = Managed::OrvanEngine::RectTransform;
using ScrollObject = Managed::OrvanEngine::GameObject;
using ScrollVector = Managed::OrvanEngine::Vector2;
using ScrollUi::UiScrollLimit;
using ScrollUi::UiScrollbarShow;

constexpr double kScrollFrame = 1.0 / 60.0;

class UiScrollViewTest : public GameTest
{
protected:
    void TearDown() override
    {
        ScrollUi::CanvasUpdateQueue::get_Instance()->layoutList->Clear();
        GameTest::TearDown();
    }
    Ref<ScrollRect> Rect(const char* name, Ref<ScrollObject> parent, ScrollVector size, bool stretched = false)
    {
        Ref<ScrollObject> o = Make(name, nullptr, parent);
        Ref<ScrollRect> rect = o->AddComponent<ScrollRect>();
        if (stretched)
        {
            rect->set_anchorMin(ScrollVector{0, 0});
            rect->set_anchorMax(ScrollVector{1, 1});
        }
        rect->set_sizeDelta(size);
        return rect;
    }
    // A 100 by 100 view at the world origin (screen points are its local points without a camera), a stretched
    // viewport, and content of the given size centred in it.
    Ref<ScrollUi::UiScrollView> View(ScrollVector contentSize = {100, 200})
    {
        own = Rect("ScrollView", nullptr, {100, 100});
        viewport = Rect("Viewport", own->get_gameObject(), {0, 0}, true);
        content = Rect("Content", viewport->get_gameObject(), contentSize);
        Ref<ScrollUi::UiScrollView> view = own->get_gameObject()->AddComponent<ScrollUi::UiScrollView>();
        view->SetContent(content);
        view->SetViewport(viewport);
        return view;
    }
    // A scrollbar child of the view along its right edge (vertical) or bottom edge, thickness 20.
    Ref<ScrollUi::UiScrollbar> Bar(bool vertical)
    {
        Ref<ScrollRect> rect = Rect(vertical ? "VBar" : "HBar", own->get_gameObject(), vertical ? ScrollVector{20, 0} : ScrollVector{0, 20});
        rect->set_anchorMin(vertical ? ScrollVector{1, 0} : ScrollVector{0, 0});
        rect->set_anchorMax(vertical ? ScrollVector{1, 1} : ScrollVector{1, 0});
        rect->set_pivot(ScrollVector{1, 0});
        Ref<ScrollRect> area = Rect("SlidingArea", rect->get_gameObject(), {0, 0}, true);
        Ref<ScrollRect> thumb = Rect("Handle", area->get_gameObject(), {0, 0}, true);
        Ref<ScrollUi::UiScrollbar> bar = rect->get_gameObject()->AddComponent<ScrollUi::UiScrollbar>();
        bar->SetFillDirection(vertical ? ScrollUi::UiFillDirection::FromBottom : ScrollUi::UiFillDirection::FromLeft);
        bar->SetThumb(thumb);
        return bar;
    }
    static Ref<ScrollUi::PointerEventInfo> Pointer(float x, float y)
    {
        Ref<ScrollUi::PointerEventInfo> p = zorbel::New<ScrollUi::PointerEventInfo>(Ref<ScrollUi::UiBehaviourBase>());
        p->button = ScrollUi::PointerButton::Left;
        p->position = ScrollVector{x, y};
        return p;
    }
    // One frame of the given time, then the view's late update.
    void Late(Ref<ScrollUi::UiScrollView> view, double dt = kScrollFrame)
    {
        Frame(dt);
        view->LateUpdate();
    }
    float ContentY() { return content->get_anchoredPosition().y; }
    Ref<ScrollRect> own;
    Ref<ScrollRect> viewport;
    Ref<ScrollRect> content;
};

TEST_F(UiScrollViewTest, NormalisedPositionsComeFromTheBoxes)
{
    Ref<ScrollUi::UiScrollView> view = View();
    const struct
    {
        float contentY, normalised;
    } cases[] = {{0, 0.5f}, {50, 0}, {-50, 1}, {25, 0.25f}};
    for (const auto& c : cases)
    {
        content->set_anchoredPosition(ScrollVector{0, c.contentY});
        EXPECT_FLOAT_EQ(view->VerticalNormalised(), c.normalised) << c.contentY;
    }
    // The content is no wider than the view: its axis reads 0 or 1 only.
    EXPECT_EQ(view->HorizontalNormalised(), 0.0f);
    content->set_anchoredPosition(ScrollVector{-10, 0});
    EXPECT_EQ(view->HorizontalNormalised(), 1.0f);

    view->SetVerticalNormalised(1.0f);
    EXPECT_FLOAT_EQ(ContentY(), -50.0f);
    // The same position again, or one within 0.01 of local position, does nothing; a real change zeroes the
    // velocity on its axis only.
    view->SetVelocity(ScrollVector{300, 400});
    view->SetVerticalNormalised(1.00005f);
    EXPECT_EQ(view->Velocity(), (ScrollVector{300, 400}));
    view->SetVerticalNormalised(0.5f);
    EXPECT_FLOAT_EQ(ContentY(), 0.0f);
    EXPECT_EQ(view->Velocity(), (ScrollVector{300, 0}));
}

TEST_F(UiScrollViewTest, AnElasticDragOvershootsByTheRubberBandAndSpringsBack)
{
    EXPECT_NEAR(ScrollUi::UiScrollView::RubberBand(50, 100), (1.0f - 1.0f / 1.275f) * 100.0f, 1e-4f);
    EXPECT_NEAR(ScrollUi::UiScrollView::RubberBand(-50, 100), -21.5686f, 1e-3f);
    EXPECT_EQ(ScrollUi::UiScrollView::RubberBand(0, 100), 0.0f);

    Ref<ScrollUi::UiScrollView> view = View();
    view->SetVerticalNormalised(1.0f);  // the content's top edge on the view's top edge
    view->HandleDragCandidate(Pointer(0, 0));
    view->HandleDragBegin(Pointer(0, 0));
    view->HandleDrag(Pointer(0, -50));  // 50 beyond the top edge
    const float overshoot = 50.0f - (ContentY() + 100.0f);
    EXPECT_NEAR(overshoot, 21.5686f, 1e-3f);
    view->HandleDragEnd(Pointer(0, -50));

    std::vector<float> gaps;
    for (int i = 0; i < 60; ++i)
    {
        Late(view);
        gaps.push_back(-50.0f - ContentY());
    }
    // Smooth damping with a smoothing time of 0.1 s: a steady approach without passing the edge, done within a second.
    for (size_t i = 1; i < gaps.size(); ++i)
    {
        EXPECT_LE(gaps[i], gaps[i - 1]) << i;
        EXPECT_GE(gaps[i], 0.0f) << i;
    }
    EXPECT_LT(gaps[0], overshoot);
    EXPECT_GT(gaps[5], 1.0f);
    EXPECT_LT(gaps.back(), 0.01f);
    EXPECT_EQ(view->Velocity().y, 0.0f);  // zeroed once below 1 unit per second
}

TEST_F(UiScrollViewTest, MomentumDecaysByTheRateEachSecondAndStopsBelowOne)
{
    Ref<ScrollUi::UiScrollView> view = View({100, 1000});
    view->SetLimitMode(UiScrollLimit::LimitFree);
    Late(view);
    view->SetVelocity(ScrollVector{0, 1000});
    for (int i = 0; i < 60; ++i)
        Late(view);
    EXPECT_NEAR(view->Velocity().y, 135.0f, 0.05f);
    for (int i = 0; i < 4 * 60; ++i)
        Late(view);
    EXPECT_EQ(view->Velocity().y, 0.0f);
    const float stopped = ContentY();
    Late(view);
    EXPECT_EQ(ContentY(), stopped);
    // About 1000 / ln(1 / 0.135) = 499 up in all: free, the content's bottom edge (from -500) passed the view's (-50).
    EXPECT_GT(stopped - 500.0f, -50.0f);
}

// While dragging, the velocity follows the content's move per second of frame time; a frame of no time gives no
// estimate rather than a non-finite velocity.
TEST_F(UiScrollViewTest, TheDragVelocityEstimateSkipsAFrameOfNoTime)
{
    Ref<ScrollUi::UiScrollView> view = View();
    Late(view);
    view->HandleDragBegin(Pointer(0, 0));
    view->HandleDrag(Pointer(0, 10));
    Late(view, 0.0);
    EXPECT_EQ(view->Velocity(), (ScrollVector{0, 0}));
    Late(view, 0.1);  // a tenth of a second or longer takes the new velocity outright
    EXPECT_TRUE(std::isfinite(view->Velocity().y));
    view->HandleDrag(Pointer(0, 30));
    Late(view, 0.1);
    EXPECT_NEAR(view->Velocity().y, 200.0f, 0.5f);
}

TEST_F(UiScrollViewTest, ClampedContentStopsAtTheEdgeUnderWheelAndMomentum)
{
    Ref<ScrollUi::UiScrollView> view = View();
    view->SetLimitMode(UiScrollLimit::LimitClamp);
    Ref<ScrollUi::PointerEventInfo> wheel = Pointer(0, 0);
    wheel->scrollDelta = ScrollVector{0, -500};
    view->HandleScroll(wheel);
    EXPECT_FLOAT_EQ(ContentY(), 50.0f);  // the bottom edges meet
    view->SetVelocity(ScrollVector{0, 5000});
    for (int i = 0; i < 10; ++i)
    {
        Late(view);
        EXPECT_FLOAT_EQ(ContentY(), 50.0f) << i;
    }
    // A drag past the edge stops there too, without a rubber band.
    view->HandleDragBegin(Pointer(0, 0));
    view->HandleDrag(Pointer(0, 80));
    EXPECT_FLOAT_EQ(ContentY(), 50.0f);
    view->HandleDrag(Pointer(0, -30));
    EXPECT_FLOAT_EQ(ContentY(), 20.0f);
}

TEST_F(UiScrollViewTest, AHorizontalWheelScrollsAVerticalOnlyView)
{
    Ref<ScrollUi::UiScrollView> view = View();
    view->SetScrollsHorizontally(false);
    view->SetWheelScale(2.0f);
    Ref<ScrollUi::PointerEventInfo> wheel = Pointer(0, 0);
    wheel->scrollDelta = ScrollVector{15, 3};
    view->HandleScroll(wheel);
    EXPECT_EQ(content->get_anchoredPosition(), (ScrollVector{0, 30}));
}

TEST_F(UiScrollViewTest, BarsFollowTheContentAndMoveIt)
{
    Ref<ScrollUi::UiScrollView> view = View();
    Ref<ScrollUi::UiScrollbar> bar = Bar(true);
    view->SetVBar(bar);
    Late(view);
    EXPECT_FLOAT_EQ(bar->ThumbSize(), 0.5f);
    EXPECT_FLOAT_EQ(bar->Position(), 0.5f);
    // Moving the bar moves the content; the content's move sets the bar again, which moves nothing more.
    int32_t heard = 0;
    view->Scrolled()->AddListener(
        Managed::OrvanEngine::Events::EventAction<ScrollVector>::FromLambda([&heard](ScrollVector) { ++heard; }));
    bar->SetPosition(0.0f);
    EXPECT_FLOAT_EQ(ContentY(), 50.0f);
    Late(view);
    Late(view);
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(ContentY(), 50.0f);
    EXPECT_EQ(bar->Position(), 0.0f);
    // Pulled 20 beyond the top edge, the thumb shrinks to (view height - 20) / content height.
    view->SetVerticalNormalised(1.0f);
    content->set_anchoredPosition(ScrollVector{0, -70});
    Late(view);
    EXPECT_FLOAT_EQ(bar->ThumbSize(), 0.4f);
}

// The bar's own notification echoes the content's position back to the view while it follows the content; the view
// does not act on that echo, so content coasting past an edge overshoots and springs back instead of being snapped
// onto the edge the frame it crosses it.
TEST_F(UiScrollViewTest, ContentCoastingPastAnEdgeWithABarOvershootsAndSpringsBack)
{
    Ref<ScrollUi::UiScrollView> view = View();
    Ref<ScrollUi::UiScrollbar> bar = Bar(true);
    view->SetVBar(bar);
    view->SetVerticalNormalised(0.2f);  // 20 from the bottom edge
    Late(view);
    view->SetVelocity(ScrollVector{0, 600});
    float deepest = 0.0f, smallestThumb = 1.0f;
    for (int i = 0; i < 60; ++i)
    {
        Late(view);
        // How far the content's bottom edge (anchored y - 100) rose above the view's (-50).
        deepest = std::max(deepest, ContentY() - 100.0f + 50.0f);
        smallestThumb = std::min(smallestThumb, bar->ThumbSize());
    }
    EXPECT_GT(deepest, 5.0f);
    EXPECT_LT(smallestThumb, 0.5f);  // the thumb shrank while the content was beyond the edge
    // Settled (the spring approaches the edge without passing it) with the bar at its end and full size again.
    EXPECT_NEAR(ContentY(), 50.0f, 0.05f);
    EXPECT_EQ(bar->Position(), 0.0f);
    EXPECT_NEAR(bar->ThumbSize(), 0.5f, 1e-3f);
}

TEST_F(UiScrollViewTest, BarsShowByModeAndNeedMoreThanAHundredthOfOverflow)
{
    struct Case
    {
        float contentHeight;
        UiScrollbarShow mode;
        bool vertical;
        bool shown;
    };
    const Case cases[] = {
        {200, UiScrollbarShow::ShowAlways, true, true},
        {100, UiScrollbarShow::ShowAlways, true, true},
        {200, UiScrollbarShow::ShowAlways, false, false},
        {200, UiScrollbarShow::ShowWhenNeeded, true, true},
        {100.02f, UiScrollbarShow::ShowWhenNeeded, true, true},
        {100.005f, UiScrollbarShow::ShowWhenNeeded, true, false},
        {50, UiScrollbarShow::ShowWhenNeededAndResize, true, false},
    };
    for (const Case& c : cases)
    {
        Ref<ScrollUi::UiScrollView> view = View({100, c.contentHeight});
        Ref<ScrollUi::UiScrollbar> bar = Bar(true);
        view->SetVBar(bar);
        view->SetVBarShow(c.mode);
        view->SetScrollsVertically(c.vertical);
        Late(view);
        EXPECT_EQ(bar->get_gameObject()->get_activeSelf(), c.shown) << c.contentHeight << " " << static_cast<int>(c.mode);
    }
}

TEST_F(UiScrollViewTest, TheResizingModeShrinksTheViewportAndShortensTheOtherBar)
{
    // Content taller than the view only: the vertical bar (20 wide, gap 5) takes its room.
    Ref<ScrollUi::UiScrollView> tall = View({60, 200});
    tall->SetVBar(Bar(true));
    tall->SetVBarShow(UiScrollbarShow::ShowWhenNeededAndResize);
    tall->SetVBarGap(5);
    auto layOut = [](Ref<ScrollUi::UiScrollView> v) {
        v->CacheBarParts();
        v->UpdateBoxes();
        v->ApplyHorizontal();
        v->ApplyVertical();
    };
    layOut(tall);
    EXPECT_EQ(viewport->get_sizeDelta(), (ScrollVector{-25, 0}));

    // Both ways: (-25, -25), and the horizontal bar stops short of the vertical one.
    Ref<ScrollUi::UiScrollView> both = View({200, 200});
    Ref<ScrollUi::UiScrollbar> vertical = Bar(true);
    Ref<ScrollUi::UiScrollbar> horizontal = Bar(false);
    both->SetVBar(vertical);
    both->SetHBar(horizontal);
    both->SetVBarShow(UiScrollbarShow::ShowWhenNeededAndResize);
    both->SetHBarShow(UiScrollbarShow::ShowWhenNeededAndResize);
    both->SetVBarGap(5);
    both->SetHBarGap(5);
    layOut(both);
    EXPECT_EQ(viewport->get_sizeDelta(), (ScrollVector{-25, -25}));
    Ref<ScrollRect> hRect = zorbel::As<ScrollRect>(horizontal->get_transform());
    Ref<ScrollRect> vRect = zorbel::As<ScrollRect>(vertical->get_transform());
    EXPECT_EQ(hRect->get_sizeDelta().x, -25.0f);
    EXPECT_EQ(vRect->get_sizeDelta().y, -25.0f);

    // Content that fits once the bar is gone: the first pass resets the viewport before deciding.
    content->set_sizeDelta(ScrollVector{60, 60});
    layOut(both);
    EXPECT_EQ(viewport->get_sizeDelta(), (ScrollVector{0, 0}));
    EXPECT_EQ(hRect->get_sizeDelta().x, 0.0f);
}

TEST_F(UiScrollViewTest, ACoastingViewAllocatesNothingPerFrame)
{
    Ref<ScrollUi::UiScrollView> view = View({100, 2000});
    view->SetVBar(Bar(true));
    Late(view);
    view->SetVelocity(ScrollVector{0, 900});
    view->LateUpdate();
    const float before = ContentY();
    GC_gcollect();
    const size_t bytes = GC_get_total_bytes();
    // The frame time stays that of the last frame: each late update coasts one more step.
    for (int i = 0; i < 100; ++i)
        view->LateUpdate();
    EXPECT_EQ(GC_get_total_bytes(), bytes);
    EXPECT_GT(ContentY(), before);
    EXPECT_GT(view->Velocity().y, 0.0f);
}

}  // namespace
}  // namespace GameTests
