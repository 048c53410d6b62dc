// Sliders and scrollbars over the real runtime: rounding and snapping of their values, the value event only on a
// change (and the scrollbar's pinned event on a raw change), the fill, knob and thumb anchors per direction, the
// image progress mode, pressing and dragging along the axis, paging while held, and navigation steps.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiScrollbar.h"
#include "Managed/UI/UiSlider.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {
namespace {

namespace SlideUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using SlideRect = Managed::OrvanEngine::RectTransform;
using SlideObject = Managed::OrvanEngine::GameObject;
using SlideVector = Managed::OrvanEngine::Vector2;
using SlideUi::UiFillDirection;

class UiSliderTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Journal().clear();
    }
    // A rect under parent, stretched over it when size is zero.
    Ref<SlideRect> Rect(const char* name, Ref<SlideObject> parent, SlideVector size = {0, 0})
    {
        Ref<SlideObject> o = Make(name, nullptr, parent);
        Ref<SlideRect> rect = o->AddComponent<SlideRect>();
        if (parent)
        {
            rect->set_anchorMin(SlideVector{0, 0});
            rect->set_anchorMax(SlideVector{1, 1});
        }
        rect->set_sizeDelta(size);
        return rect;
    }
    // A 200 by 20 slider at the world origin (so screen points are its local points without a camera): a fill
    // area and a handle area over it, the fill in the one and a knob 20 wide in the other.
    Ref<SlideUi::UiSlider> Slider(UiFillDirection direction, float low = 0, float high = 1, bool whole = false)
    {
        Ref<SlideRect> own = Rect("Slider", nullptr, {200, 20});
        Ref<SlideRect> fillArea = Rect("FillArea", own->get_gameObject());
        fill = Rect("Fill", fillArea->get_gameObject());
        Ref<SlideRect> handleArea = Rect("HandleArea", own->get_gameObject());
        knob = Rect("Knob", handleArea->get_gameObject(), {20, 0});
        Ref<SlideUi::UiSlider> s = own->get_gameObject()->AddComponent<SlideUi::UiSlider>();
        s->SetFillDirection(direction);
        s->SetLowValue(low);
        s->SetHighValue(high);
        s->SetIntegerSteps(whole);
        s->SetFillBar(fill);
        s->SetKnob(knob);
        s->ValueChanged()->AddListener(Managed::OrvanEngine::Events::EventAction<float>::FromLambda(
            [](float v) { Journal().push_back(std::to_string(v)); }));
        return s;
    }
    static Ref<SlideUi::PointerEventInfo> Pointer(float x, float y)
    {
        Ref<SlideUi::PointerEventInfo> p = zorbel::New<SlideUi::PointerEventInfo>(Ref<SlideUi::UiBehaviourBase>());
        p->button = SlideUi::PointerButton::Left;
        p->position = SlideVector{x, y};
        return p;
    }
    // A move record of an event system of the test's, which a move that navigates selects through.
    Ref<SlideUi::UiMoveEventData> Move(SlideUi::MoveDirection direction)
    {
        if (zorbel::IsNull(system))
        {
            system = Make("Events")->AddComponent<SlideUi::UiEventSystem>();
            SlideUi::UiEventSystem::set_current(system);
        }
        Ref<SlideUi::UiMoveEventData> m = zorbel::New<SlideUi::UiMoveEventData>(Ref<SlideUi::UiBehaviourBase>(system));
        m->moveDirection = direction;
        return m;
    }
    Ref<SlideRect> fill;
    Ref<SlideRect> knob;
    Ref<SlideUi::UiEventSystem> system;
};

TEST_F(UiSliderTest, WholeStepsRoundHalfToEvenAndClampToTheBounds)
{
    Ref<SlideUi::UiSlider> s = Slider(UiFillDirection::FromLeft, 0, 10, true);
    const struct
    {
        float input, stored;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {11, 10}, {-3, 0}, {6.5f, 6}, {7.4f, 7}};
    for (const auto& c : cases)
    {
        s->SetValue(c.input);
        EXPECT_EQ(s->Value(), c.stored) << c.input;
        EXPECT_EQ(s->rawValue, c.stored) << c.input;
    }
    EXPECT_EQ(s->StepSize(), 1.0f);
    s->SetIntegerSteps(false);
    EXPECT_FLOAT_EQ(s->StepSize(), 1.0f);  // a tenth of the range of 10
    // Each assignment that changed the value told once; the repeated 0-clamp would not have.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"2.000000", "4.000000", "10.000000", "0.000000", "6.000000", "7.000000"}));
}

TEST_F(UiSliderTest, TheEventFiresOnlyOnAChangeAndBoundsThatClampTheValueTellIt)
{
    Ref<SlideUi::UiSlider> s = Slider(UiFillDirection::FromLeft, 0, 10);
    s->SetValue(8);
    s->SetValue(8);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"8.000000"}));
    s->SetHighValue(5);
    EXPECT_EQ(s->Value(), 5.0f);
    s->Assign(1, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"8.000000", "5.000000"}));
    EXPECT_EQ(s->Value(), 1.0f);
    // Equal bounds: the normalised value is 0 and the fill collapses to the low end.
    s->SetHighValue(0);
    s->SetLowValue(0);
    EXPECT_EQ(s->Normalised(), 0.0f);
    EXPECT_EQ(fill->get_anchorMax().x, 0.0f);
}

TEST_F(UiSliderTest, FillAndKnobAnchorsFollowTheDirection)
{
    struct Case
    {
        UiFillDirection direction;
        SlideVector fillMin, fillMax, knobMin, knobMax;
    };
    const Case cases[] = {
        {UiFillDirection::FromLeft, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.25f, 1}},
        {UiFillDirection::FromRight, {0.75f, 0}, {1, 1}, {0.75f, 0}, {0.75f, 1}},
        {UiFillDirection::FromBottom, {0, 0}, {1, 0.25f}, {0, 0.25f}, {1, 0.25f}},
        {UiFillDirection::FromTop, {0, 0.75f}, {1, 1}, {0, 0.75f}, {1, 0.75f}},
    };
    for (const Case& c : cases)
    {
        Ref<SlideUi::UiSlider> s = Slider(c.direction);
        s->SetValue(0.25f);
        SCOPED_TRACE(static_cast<int>(c.direction));
        EXPECT_EQ(fill->get_anchorMin(), c.fillMin);
        EXPECT_EQ(fill->get_anchorMax(), c.fillMax);
        EXPECT_EQ(knob->get_anchorMin(), c.knobMin);
        EXPECT_EQ(knob->get_anchorMax(), c.knobMax);
    }
}

TEST_F(UiSliderTest, AProgressImageFillKeepsFullAnchorsAndTakesTheAmount)
{
    Ref<SlideUi::UiSlider> s = Slider(UiFillDirection::FromLeft);
    fill->get_gameObject()->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
    Ref<SlideUi::UiImage> image = fill->get_gameObject()->AddComponent<SlideUi::UiImage>();
    image->SetImageMode(SlideUi::UiImageMode::Progress);
    s->SetFillBar(nullptr);
    s->SetFillBar(fill);
    s->SetValue(0.4f);
    EXPECT_FLOAT_EQ(image->ProgressAmount(), 0.4f);
    EXPECT_EQ(fill->get_anchorMin(), (SlideVector{0, 0}));
    EXPECT_EQ(fill->get_anchorMax(), (SlideVector{1, 1}));
}

TEST_F(UiSliderTest, ItsOwnRectAsFillOrKnobIsDropped)
{
    Ref<SlideUi::UiSlider> s = Slider(UiFillDirection::FromLeft);
    Ref<SlideRect> own = zorbel::As<SlideRect>(s->get_transform());
    s->SetFillBar(own);
    s->SetKnob(own);
    EXPECT_TRUE(zorbel::IsNull(s->FillBar()));
    EXPECT_TRUE(zorbel::IsNull(s->Knob()));
    s->SetValue(0.5f);
    EXPECT_EQ(own->get_anchorMin(), (SlideVector{0.5f, 0.5f}));  // untouched
}

TEST_F(UiSliderTest, ADirectionChangeFlipsItsOwnRectWhenAsked)
{
    Ref<SlideUi::UiSlider> s = Slider(UiFillDirection::FromLeft);
    Ref<SlideRect> own = zorbel::As<SlideRect>(s->get_transform());
    own->set_pivot(SlideVector{0.25f, 0.5f});
    s->SetDirection(UiFillDirection::FromRight, false);
    EXPECT_EQ(own->get_pivot(), (SlideVector{0.25f, 0.5f}));
    s->SetDirection(UiFillDirection::FromLeft, true);  // reversed flag changed: mirrored on x
    EXPECT_EQ(own->get_pivot(), (SlideVector{0.75f, 0.5f}));
    s->SetDirection(UiFillDirection::FromBottom, true);  // axis changed: the axes swap
    EXPECT_EQ(own->get_sizeDelta(), (SlideVector{20, 200}));
    EXPECT_EQ(own->get_pivot(), (SlideVector{0.5f, 0.75f}));
    EXPECT_EQ(s->FillDirection(), UiFillDirection::FromBottom);
}

// An animation that moved the fill's anchors is undone to the value, and told as a value change only when what the
// anchors showed differs from the value.
TEST_F(UiSliderTest, AnimatedAnchorsAreRedrawnFromTheValueAndToldWhenTheyDiffered)
{
    Ref<SlideUi::UiSlider> s = Slider(UiFillDirection::FromLeft);
    s->SetValue(0.5f);
    Journal().clear();
    s->OnDidApplyAnimationProperties();
    EXPECT_TRUE(Journal().empty());
    fill->set_anchorMax(SlideVector{0.8f, 1});
    s->OnDidApplyAnimationProperties();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"0.500000"}));
    EXPECT_EQ(fill->get_anchorMax(), (SlideVector{0.5f, 1}));
}

TEST_F(UiSliderTest, PressingTheTrackJumpsAndPressingTheKnobDragsFromTheGrabPoint)
{
    Ref<SlideUi::UiSlider> s = Slider(UiFillDirection::FromLeft);
    s->SetValue(0.5f);  // the knob spans x -10 to 10
    s->HandlePointerDown(Pointer(50, 0));
    EXPECT_FLOAT_EQ(s->Value(), 0.75f);
    // Now grabbed 5 right of the knob's centre at x 50: the value stays, and a drag keeps the grab point.
    s->HandlePointerDown(Pointer(55, 0));
    EXPECT_FLOAT_EQ(s->Value(), 0.75f);
    s->HandleDrag(Pointer(15, 3));
    EXPECT_FLOAT_EQ(s->Value(), 0.55f);
    s->HandleDrag(Pointer(500, 0));
    EXPECT_EQ(s->Value(), 1.0f);
    // Reversed, the jump mirrors; only the left button drags.
    Ref<SlideUi::UiSlider> r = Slider(UiFillDirection::FromRight);
    r->HandlePointerDown(Pointer(-50, 0));
    EXPECT_FLOAT_EQ(r->Value(), 0.75f);
    Ref<SlideUi::PointerEventInfo> right = Pointer(50, 0);
    right->button = SlideUi::PointerButton::Right;
    r->HandlePointerDown(right);
    r->HandleDrag(right);
    EXPECT_FLOAT_EQ(r->Value(), 0.75f);
    Ref<SlideUi::PointerEventInfo> candidate = Pointer(0, 0);
    candidate->applyDragThreshold = true;
    r->HandleDragCandidate(candidate);
    EXPECT_FALSE(candidate->applyDragThreshold);
}

TEST_F(UiSliderTest, MovesAlongTheAxisStepTheValueAndAcrossItNavigate)
{
    Ref<SlideUi::UiSlider> s = Slider(UiFillDirection::FromLeft, 0, 10);
    s->SetValue(5);
    s->HandleMove(Move(SlideUi::MoveDirection::Right));
    EXPECT_FLOAT_EQ(s->Value(), 6.0f);
    s->HandleMove(Move(SlideUi::MoveDirection::Left));
    s->HandleMove(Move(SlideUi::MoveDirection::Left));
    EXPECT_FLOAT_EQ(s->Value(), 4.0f);
    s->HandleMove(Move(SlideUi::MoveDirection::Up));  // across the axis: navigation, no step
    EXPECT_FLOAT_EQ(s->Value(), 4.0f);
    Ref<SlideUi::UiSlider> reversed = Slider(UiFillDirection::FromTop, 0, 10, true);
    reversed->HandleMove(Move(SlideUi::MoveDirection::Down));
    EXPECT_EQ(reversed->Value(), 1.0f);

    // Horizontal navigation with a neighbour to the right: Right moves the selection, Left (none there) steps.
    Ref<SlideUi::UiSlider> neighbour = Slider(UiFillDirection::FromLeft);
    neighbour->get_transform()->set_localPosition(Managed::OrvanEngine::Vector3{400, 0, 0});
    SlideUi::Navigation horizontal = SlideUi::Navigation::get_defaultNavigation();
    horizontal.m_Mode = SlideUi::UiNavigationMode::NavHorizontal;
    s->SetNavigationSettings(horizontal);
    EXPECT_EQ(s->NeighbourRight().Get(), neighbour.Get());
    s->HandleMove(Move(SlideUi::MoveDirection::Right));
    EXPECT_FLOAT_EQ(s->Value(), 4.0f);
    EXPECT_EQ(system->get_selectedObject().Get(), neighbour->get_gameObject().Get());
    s->HandleMove(Move(SlideUi::MoveDirection::Left));
    EXPECT_FLOAT_EQ(s->Value(), 3.0f);
    // With automatic navigation its own axis never leaves it.
    s->SetNavigationSettings(SlideUi::Navigation::get_defaultNavigation());
    EXPECT_TRUE(zorbel::IsNull(s->NeighbourRight()));
}

class UiScrollbarTest : public UiSliderTest
{
protected:
    // A bar 20 wide and 200 high at the origin, its thumb in a stretched sliding area.
    Ref<SlideUi::UiScrollbar> Bar(UiFillDirection direction)
    {
        Ref<SlideRect> own = Rect("Scrollbar", nullptr, {20, 200});
        Ref<SlideRect> area = Rect("SlidingArea", own->get_gameObject());
        thumb = Rect("Handle", area->get_gameObject());
        Ref<SlideUi::UiScrollbar> bar = own->get_gameObject()->AddComponent<SlideUi::UiScrollbar>();
        bar->SetFillDirection(direction);
        bar->SetThumb(thumb);
        bar->ValueChanged()->AddListener(Managed::OrvanEngine::Events::EventAction<float>::FromLambda(
            [](float v) { Journal().push_back(std::to_string(v)); }));
        return bar;
    }
    Ref<SlideRect> thumb;
};

TEST_F(UiScrollbarTest, StepsSnapHalfToEvenAndTheRawValueDecidesTheEvent)
{
    Ref<SlideUi::UiScrollbar> bar = Bar(UiFillDirection::FromBottom);
    bar->SetStepCount(5);
    bar->SetPosition(0.3f);
    EXPECT_FLOAT_EQ(bar->rawPosition, 0.3f);
    EXPECT_EQ(bar->Position(), 0.25f);
    bar->SetPosition(0.375f);  // 1.5 steps rounds to 2
    EXPECT_EQ(bar->Position(), 0.5f);
    bar->SetStepCount(3);
    bar->SetPosition(0.6f);
    Journal().clear();
    // The old raw 0.6 differs from the new snapped 0.5: told again although the shown value stays.
    bar->SetPosition(0.55f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"0.500000"}));
    EXPECT_FLOAT_EQ(bar->StepSize(), 0.5f);
    bar->SetThumbSize(1.5f);
    EXPECT_EQ(bar->ThumbSize(), 1.0f);
    bar->SetThumbSize(-1.0f);
    EXPECT_EQ(bar->ThumbSize(), 0.0f);
}

TEST_F(UiScrollbarTest, ThumbAnchorsFollowPositionSizeAndDirection)
{
    const struct
    {
        UiFillDirection direction;
        float position, min, max;
    } cases[] = {{UiFillDirection::FromBottom, 0.5f, 0.4f, 0.6f}, {UiFillDirection::FromTop, 0.5f, 0.4f, 0.6f},
        {UiFillDirection::FromTop, 0.0f, 0.8f, 1.0f}, {UiFillDirection::FromBottom, 1.0f, 0.8f, 1.0f},
        {UiFillDirection::FromLeft, 0.25f, 0.2f, 0.4f}};
    for (const auto& c : cases)
    {
        Ref<SlideUi::UiScrollbar> bar = Bar(c.direction);
        bar->SetPosition(c.position);
        bar->RefreshVisuals();
        const int axis = SlideUi::FillAxis(c.direction);
        SCOPED_TRACE(static_cast<int>(c.direction));
        EXPECT_NEAR(thumb->get_anchorMin()[axis], c.min, 1e-6f);
        EXPECT_NEAR(thumb->get_anchorMax()[axis], c.max, 1e-6f);
        EXPECT_EQ(thumb->get_anchorMin()[1 - axis], 0.0f);
        EXPECT_EQ(thumb->get_anchorMax()[1 - axis], 1.0f);
    }
}

TEST_F(UiScrollbarTest, HoldingOnTheTrackPagesEveryFrameUntilTheThumbCoversThePointer)
{
    Ref<SlideUi::UiScrollbar> bar = Bar(UiFillDirection::FromBottom);
    // The thumb spans y -100 to -60; the pointer is held at y 70, above it.
    Ref<SlideUi::PointerEventInfo> held = Pointer(0, 70);
    bar->HandlePointerDown(held);
    std::vector<float> positions{bar->Position()};  // the first page runs at once
    for (int i = 0; i < 6; ++i)
    {
        Frame(1.0 / 60.0);
        positions.push_back(bar->Position());
    }
    // 0.2 a page: at 0.8 the thumb spans y 28 to 68, at 1 it spans 60 to 100 and covers the pointer, so it stays.
    ASSERT_EQ(positions.size(), 7u);
    EXPECT_FLOAT_EQ(positions[0], 0.2f);
    EXPECT_FLOAT_EQ(positions[1], 0.4f);
    EXPECT_FLOAT_EQ(positions[3], 0.8f);
    EXPECT_FLOAT_EQ(positions[4], 1.0f);
    EXPECT_FLOAT_EQ(positions[6], 1.0f);

    // Beginning a drag stops the paging.
    Ref<SlideUi::UiScrollbar> other = Bar(UiFillDirection::FromBottom);
    other->HandlePointerDown(Pointer(0, 70));
    other->HandleDragBegin(Pointer(0, 70));
    EXPECT_FALSE(other->HeldWithoutDrag());
    const float afterBegin = other->Position();
    Frames(3, 1.0 / 60.0);
    EXPECT_EQ(other->Position(), afterBegin);
}

TEST_F(UiScrollbarTest, DraggingTheThumbMovesItWithTheGrabPoint)
{
    Ref<SlideUi::UiScrollbar> bar = Bar(UiFillDirection::FromBottom);
    // The thumb spans y -100 to -60 (centre -80); grabbed at -70 and dragged 80 up: its corner at -20 of 160.
    bar->HandleDragBegin(Pointer(0, -70));
    bar->HandleDrag(Pointer(0, 10));
    EXPECT_FLOAT_EQ(bar->Position(), 0.5f);
    Ref<SlideUi::UiScrollbar> top = Bar(UiFillDirection::FromTop);
    top->HandleDragBegin(Pointer(0, 80));  // the thumb spans 60 to 100: grabbed at its centre
    top->HandleDrag(Pointer(0, 0));
    EXPECT_FLOAT_EQ(top->Position(), 0.5f);
    top->SetThumbSize(1.0f);  // no free travel: the drag stops
    top->HandleDrag(Pointer(0, 90));
    EXPECT_FLOAT_EQ(top->Position(), 0.5f);
    // A step by navigation on its own axis.
    bar->HandleMove(Move(SlideUi::MoveDirection::Down));
    EXPECT_FLOAT_EQ(bar->Position(), 0.4f);
}

}  // namespace
}  // namespace GameTests
