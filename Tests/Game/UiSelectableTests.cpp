// Selectable controls over the real runtime and canvas renderers: the state kept from pointer and selection events
// and shown by the target graphic's tint, interactability from canvas groups, navigation by explicit neighbours or
// by direction, and the button's click and submit flash.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiButton.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiGraphics.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/UiTestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

namespace SelUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using Managed::OrvanEngine::CanvasGroup;
using Managed::OrvanEngine::CanvasRenderer;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::RectTransform;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using SelUi::UiVisualState;

// Builds selectable controls and buttons on the game test fixture, calls their event handlers
// directly and checks two separate results: the state the control stores and the colour its canvas
// renderer shows. Tints fade over time, so colour checks follow a run of frames at this step,
// except where a change has to show at once. The navigation tests place controls at known
// positions, ask for a neighbour, change one thing and ask again. The time scale, the current
// event system and the journal are reached through static or free functions rather than through
// the fixture, so tests set or clear them before relying on them.
constexpr double kSelectableFrame = 1.0 / 60.0;

// Tints arrive by interpolation, so each channel, alpha included, may be off by less than 1e-5; an
// exact comparison could fail on rounding alone.
bool NearColour(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f &&
           std::fabs(a.a - b.a) < 1e-5f;
}

class UiSelectableTest : public GameTest
{
protected:
    // The submit test sets the time scale to 0 through a static setter. Putting it back to 1 here
    // keeps that from reaching a later test, even when an expectation failed on the way.
    void TearDown() override
    {
        Managed::OrvanEngine::Time::set_timeScale(1.0f);
        GameTest::TearDown();
    }
    // Makes a control 100 by 50 whose centre is at the given local position. The control component
    // goes on last, when the renderer and graphic are already there: no test assigns a target
    // graphic, yet Shown reads the tint through it. A null parent leaves the object without one.
    template<class T = SelUi::UiSelectable>
    Ref<T> Control(const char* name, Ref<GameObject> parent = nullptr, Vector2 at = Vector2{0, 0})
    {
        Ref<GameObject> object = Make(name, nullptr, parent);
        Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->set_sizeDelta(Vector2{100.0f, 50.0f});
        rect->set_localPosition(Vector3{at.x, at.y, 0.0f});
        object->AddComponent<CanvasRenderer>();
        object->AddComponent<SelUi::UiGraphic>();
        return object->AddComponent<T>();
    }
    // The press argument stands for the object the button went down on; null means nothing is
    // held. The record carries no event system, so a test that needs one makes it current itself.
    Ref<SelUi::PointerEventInfo> Pointer(SelUi::PointerButton button = SelUi::PointerButton::Left,
                                         Ref<GameObject> press = nullptr)
    {
        Ref<SelUi::PointerEventInfo> p = zorbel::New<SelUi::PointerEventInfo>(Ref<SelUi::UiBehaviourBase>());
        p->button = button;
        p->pressTarget = press;
        return p;
    }
    // Reads the colour from the canvas renderer, where the state tint ends up. It needs a control
    // whose target graphic is set, as one from Control has.
    static Color Shown(Ref<SelUi::UiSelectable> s) { return s->TargetGraphic()->GetCanvasRenderer()->GetColor(); }
    // Eight frames of 1/60 s are about 0.133 s, longer than the default fade of 0.1 s, so a tint
    // started before the call has arrived afterwards. A longer default fade would need more frames
    // here.
    void Settle() { Frames(8, kSelectableFrame); }
};

TEST_F(UiSelectableTest, DefaultRecordsAndTheirEquality)
{
    const SelUi::UiStateColours d = SelUi::UiStateColours::get_defaultColours();
    EXPECT_EQ(d.highlightTint.r, 245.0f / 255.0f);
    EXPECT_EQ(d.pressedTint.g, 200.0f / 255.0f);
    EXPECT_EQ(d.disabledTint.a, 128.0f / 255.0f);
    EXPECT_EQ(d.fadeTime, 0.1f);
    EXPECT_EQ(d.tintScale, 1.0f);
    SelUi::UiStateColours nearly = d;
    nearly.normalTint.r -= 1e-6f;  // within the colour tolerance
    EXPECT_TRUE(nearly == d);
    // Equality allows a small colour difference, so the hash has to agree for such records too;
    // otherwise two equal records could land in different buckets of a hashed container.
    EXPECT_EQ(nearly.GetHashCode(), d.GetHashCode());
    nearly.fadeTime = 0.2f;         // exact
    EXPECT_FALSE(nearly == d);

    Ref<SelUi::UiSelectable> a = Control("A");
    SelUi::Navigation n = SelUi::Navigation::get_defaultNavigation();
    EXPECT_EQ(n.m_Mode, SelUi::UiNavigationMode::NavAuto);
    SelUi::Navigation withDestroyed = n;
    withDestroyed.m_SelectOnUp = a;
    EXPECT_FALSE(withDestroyed == n);
    // Immediate destruction matters: the next comparison runs in the same frame, and the record
    // still holds its reference to the control.
    Managed::OrvanEngine::Object::DestroyImmediate(a);
    EXPECT_TRUE(withDestroyed == n);  // a destroyed neighbour equals none
}

TEST_F(UiSelectableTest, PointerEventsDriveTheStoredStateAndTheTint)
{
    Ref<SelUi::UiSelectable> s = Control("Control");
    Ref<GameObject> self = s->get_gameObject();
    const SelUi::UiStateColours c = s->StateColours();
    struct Step
    {
        const char* what;
        UiVisualState state;
        Color tint;
    };
    // Checks the stored state and the shown tint separately, because they part ways while the
    // control is not interactive. The step's text names the failing step, as all of them share
    // these two expectations.
    auto run = [&](const Step& step) {
        Settle();
        EXPECT_EQ(s->VisualState(), step.state) << step.what;
        EXPECT_TRUE(NearColour(Shown(s), step.tint)) << step.what;
    };
    s->HandlePointerEnter(Pointer());
    run({"hover", UiVisualState::Highlighted, c.highlightTint});
    s->HandlePointerDown(Pointer(SelUi::PointerButton::Right, self));
    run({"right press changes nothing", UiVisualState::Highlighted, c.highlightTint});
    s->HandlePointerDown(Pointer(SelUi::PointerButton::Left, self));
    run({"left press", UiVisualState::Pressed, c.pressedTint});
    // The press target is still the control, so this is a held pointer sliding off. The control
    // drops from pressed to highlighted instead of normal; only the later exit without a press
    // target brings it back to normal.
    s->HandlePointerExit(Pointer(SelUi::PointerButton::Left, self));
    run({"held, moved off", UiVisualState::Highlighted, c.highlightTint});
    s->HandlePointerEnter(Pointer(SelUi::PointerButton::Left, self));
    s->HandlePointerUp(Pointer(SelUi::PointerButton::Left, self));
    run({"released over it", UiVisualState::Highlighted, c.highlightTint});
    s->HandlePointerExit(Pointer(SelUi::PointerButton::Left, nullptr));
    run({"left", UiVisualState::Normal, c.normalTint});

    // Not interactive: shown disabled, never stored; back on, the flags are evaluated again.
    s->HandlePointerEnter(Pointer());
    // From here the stored state stays Highlighted while the disabled tint is shown. The exit that
    // follows does not change the stored state either, so the two values in each step differ on
    // purpose.
    s->SetInteractive(false);
    run({"disabled", UiVisualState::Highlighted, c.disabledTint});
    s->HandlePointerExit(Pointer());
    run({"events only set flags", UiVisualState::Highlighted, c.disabledTint});
    s->HandlePointerEnter(Pointer());
    s->SetInteractive(true);
    run({"interactive again", UiVisualState::Highlighted, c.highlightTint});

    // Disabling the component clears its flags and shows white at once.
    s->set_enabled(false);
    // There is no Settle before this check: white has to be set without a fade. A fade would still
    // be near the highlight tint here.
    EXPECT_TRUE(NearColour(Shown(s), Color{1, 1, 1, 1}));
    EXPECT_FALSE(s->PointerOver());
    // No exit event was sent before the component was disabled, so a normal state after this shows
    // that disabling dropped the pointer-over flag.
    s->set_enabled(true);
    run({"re-enabled", UiVisualState::Normal, c.normalTint});
}

TEST_F(UiSelectableTest, ClearingInteractiveDeselectsTheSelectedControl)
{
    Ref<GameObject> systemObject = Make("Events");
    Ref<SelUi::UiEventSystem> system = systemObject->AddComponent<SelUi::UiEventSystem>();
    // The pointer records carry no event system, so the control can only reach this one as the
    // current one. Without this call the press below would have nothing to select itself in.
    SelUi::UiEventSystem::set_current(system);
    Ref<SelUi::UiSelectable> s = Control("Control");
    s->HandlePointerEnter(Pointer());
    s->HandlePointerDown(Pointer(SelUi::PointerButton::Left, s->get_gameObject()));
    EXPECT_EQ(system->get_selectedObject().Get(), s->get_gameObject().Get());
    EXPECT_TRUE(s->IsSelected());
    // Both sides of the selection have to be released: the event system's selected object and the
    // control's own selected flag.
    s->SetInteractive(false);
    EXPECT_TRUE(zorbel::IsNull(system->get_selectedObject()));
    EXPECT_FALSE(s->IsSelected());
}

TEST_F(UiSelectableTest, CanvasGroupsAboveDecideInteraction)
{
    Ref<GameObject> top = Make("Top");
    Ref<GameObject> middle = Make("Middle", nullptr, top);
    Ref<CanvasGroup> topGroup = top->AddComponent<CanvasGroup>();
    Ref<CanvasGroup> middleGroup = middle->AddComponent<CanvasGroup>();
    Ref<SelUi::UiSelectable> s = Control("Control", middle);
    // Gets the runtime object behind the managed group, so that the cases set its flags directly.
    // The pointer belongs to the component and is valid only while that component lives.
    auto native = [](Ref<CanvasGroup> g) { return reinterpret_cast<UI::CanvasGroup*>(g->GetCachedPtr().value); };
    struct Case
    {
        bool topInteractable, middleInteractable, middleIgnoresParents, allowed;
    };
    // Each row writes all three flags, so no row depends on the one before. The last row shows the
    // limit of ignoring parents: it cuts off the groups above, but the middle group's own flag
    // still blocks the control.
    const Case cases[] = {
        {true, true, false, true},
        {false, true, false, false},
        {false, true, true, true},   // the middle group ignores the groups above it
        {true, false, true, false},
    };
    for (const Case& c : cases)
    {
        native(topGroup)->SetInteractable(c.topInteractable);
        native(middleGroup)->SetInteractable(c.middleInteractable);
        native(middleGroup)->SetIgnoreParentGroups(c.middleIgnoresParents);
        // The flags were written on the runtime objects, so the test tells the control itself; the
        // control then works out its interactivity again and starts the fade that Settle waits
        // for.
        s->OnCanvasGroupChanged();
        Settle();
        EXPECT_EQ(s->IsInteractive(), c.allowed);
        EXPECT_TRUE(NearColour(Shown(s), c.allowed ? s->StateColours().normalTint : s->StateColours().disabledTint));
    }
}

TEST_F(UiSelectableTest, NavigationFindsTheClosestAlignedControlOrTheExplicitOne)
{
    Ref<GameObject> root = Make("Root");
    root->AddComponent<RectTransform>();
    Ref<SelUi::UiSelectable> origin = Control("Origin", root, Vector2{0, 0});
    Ref<SelUi::UiSelectable> nearRight = Control("NearRight", root, Vector2{200, 0});
    Ref<SelUi::UiSelectable> farRight = Control("FarRight", root, Vector2{400, 0});
    Ref<SelUi::UiSelectable> above = Control("Above", root, Vector2{0, 200});
    EXPECT_EQ(origin->NeighbourRight().Get(), nearRight.Get());
    EXPECT_EQ(origin->NeighbourUp().Get(), above.Get());
    EXPECT_TRUE(zorbel::IsNull(origin->NeighbourLeft()));  // nothing behind is ever chosen
    EXPECT_TRUE(zorbel::IsNull(origin->NeighbourDown()));

    // A control that is not interactive is passed over, and the search goes on to the next one in
    // that direction, from x 200 to x 400.
    nearRight->SetInteractive(false);
    EXPECT_EQ(origin->NeighbourRight().Get(), farRight.Get());
    SelUi::Navigation none = SelUi::Navigation::get_defaultNavigation();
    none.m_Mode = SelUi::UiNavigationMode::NavNone;
    // Mode none also takes a control out of other controls' searches, not just its own. With
    // NearRight off as well, nothing is left on the right: Above sits at x 0, short of the
    // origin's right edge at 50.
    farRight->SetNavigationSettings(none);
    EXPECT_TRUE(zorbel::IsNull(origin->NeighbourRight()));

    // Equal scores: the control enabled first wins.
    Ref<SelUi::UiSelectable> twinA = Control("TwinA", root, Vector2{-300, 100});
    // Mirrors TwinA across the origin's horizontal axis, so distance and alignment are the same
    // and only the order of enabling can decide. The result is not kept because this control only
    // has to compete.
    Control("TwinB", root, Vector2{-300, -100});
    EXPECT_EQ(origin->NeighbourLeft().Get(), twinA.Get());

    SelUi::Navigation horizontal = SelUi::Navigation::get_defaultNavigation();
    horizontal.m_Mode = SelUi::UiNavigationMode::NavHorizontal;
    origin->SetNavigationSettings(horizontal);
    // Above is still a valid target at y 200; the origin's own mode is what rules out the vertical
    // directions.
    EXPECT_TRUE(zorbel::IsNull(origin->NeighbourUp()));
    SelUi::Navigation explicitNav = SelUi::Navigation::get_defaultNavigation();
    explicitNav.m_Mode = SelUi::UiNavigationMode::NavExplicit;
    explicitNav.m_SelectOnUp = nearRight;  // returned although not interactive
    origin->SetNavigationSettings(explicitNav);
    // NearRight lies to the right and Above lies upward, so this answer can only come from the
    // explicit field, not from a search by direction.
    EXPECT_EQ(origin->NeighbourUp().Get(), nearRight.Get());
    EXPECT_TRUE(zorbel::IsNull(origin->NeighbourRight()));

    Ref<RectTransform> rect = zorbel::As<RectTransform>(origin->get_transform());
    // The rect reaches 50 to each side of its centre and 25 up and down. For the direction (0.5,
    // 0.25) the point is (50, 12.5): on the right edge, halfway between the middle and the top.
    const Vector3 edge = SelUi::UiSelectable::EdgePointToward(rect, Vector2{0.5f, 0.25f});
    EXPECT_EQ(edge.x, 50.0f);
    EXPECT_EQ(edge.y, 12.5f);
    // A zero direction has no edge to point at and gives the centre of the rect.
    const Vector3 centre = SelUi::UiSelectable::EdgePointToward(rect, Vector2{0.0f, 0.0f});
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
}

// The search keeps each control's world centre between searches: every kind of placement change made after a
// search must show in the next one.
TEST_F(UiSelectableTest, NavigationSeesEveryPlacementChangeSinceTheLastSearch)
{
    struct SelSearchLayout {
        Ref<GameObject> root, holder, farLeft;
        Ref<SelUi::UiSelectable> origin, a, b;
        // The change functions get only the layout, so the cast to the rect lives here where they
        // can reach it.
        Ref<RectTransform> Rect(Ref<SelUi::UiSelectable> s) { return zorbel::As<RectTransform>(s->get_transform()); }
    };
    struct SelSearchCase {
        const char* name;
        bool left;  // which neighbour is asked
        const char* before;
        const char* after;
        // A plain function pointer takes only lambdas without captures, so whatever a change
        // touches has to be a member of the layout.
        void (*change)(SelSearchLayout&);
    };
    // Origin at 0, A at 200 under the root, B at 400 under a holder at 0 (pivot at its right edge, so its centre
    // is 350), and an empty holder at -200.
    const SelSearchCase cases[] = {
        {"candidate moves", false, "A", "B",
         [](SelSearchLayout& l) { l.b->get_transform()->set_localPosition(Vector3{150.0f, 0.0f, 0.0f}); }},
        {"parent moves", false, "A", "B",
         [](SelSearchLayout& l) { l.holder->get_transform()->set_localPosition(Vector3{-250.0f, 0.0f, 0.0f}); }},
        {"parent scales", false, "A", "B",
         [](SelSearchLayout& l) { l.holder->get_transform()->set_localScale(Vector3{0.3f, 0.3f, 1.0f}); }},
        {"parent turns", true, "none", "B",
         [](SelSearchLayout& l) {
             // Turning the holder half round about its pivot at 0 swings B's centre from 350 to
             // -350. B was never moved itself, so a centre kept from before would still put it on
             // the right. FarLeft carries no control and cannot be picked.
             l.holder->get_transform()->set_localEulerAngles(Vector3{0.0f, 0.0f, 180.0f});
         }},
        {"candidate rect grows", false, "A", "B",
         [](SelSearchLayout& l) { l.Rect(l.b)->set_sizeDelta(Vector2{500.0f, 50.0f}); }},
        {"candidate pivot", false, "A", "B",
         [](SelSearchLayout& l) { l.Rect(l.a)->set_pivot(Vector2{0.0f, 0.5f}); l.Rect(l.b)->set_pivot(Vector2{3.0f, 0.5f}); }},
        {"candidate reparented", false, "A", "B",
         [](SelSearchLayout& l) { l.b->get_transform()->SetParent(l.farLeft->get_transform(), false); }},
        {"origin moves", false, "A", "B",
         [](SelSearchLayout& l) { l.origin->get_transform()->set_localPosition(Vector3{250.0f, 0.0f, 0.0f}); }},
        {"origin grows", false, "A", "none",
         [](SelSearchLayout& l) { l.Rect(l.origin)->set_sizeDelta(Vector2{1000.0f, 50.0f}); }},
        {"origin turns", true, "none", "A",
         [](SelSearchLayout& l) {
             // Directions follow the origin's own rotation: after half a turn its left points
             // along world +x, where A at 200 is closer than B at 350.
             l.origin->get_transform()->set_localEulerAngles(Vector3{0.0f, 0.0f, 180.0f});
         }},
    };
    for (const SelSearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        SelSearchLayout l;
        l.root = Make("Root");
        l.root->AddComponent<RectTransform>();
        l.holder = Make("Holder", nullptr, l.root);
        l.holder->AddComponent<RectTransform>();
        l.farLeft = Make("FarLeft", nullptr, l.root);
        l.farLeft->AddComponent<RectTransform>()->set_localPosition(Vector3{-200.0f, 0.0f, 0.0f});
        l.origin = Control("Origin", l.root, Vector2{0, 0});
        l.a = Control("A", l.root, Vector2{200, 0});
        l.b = Control("B", l.holder, Vector2{400, 0});
        // Puts the centre away from the position, so a change of size moves it: at width 100 the
        // rect covers 300 to 400, at width 500 it covers -100 to 400 and its centre falls to 150,
        // closer than A at 200.
        l.Rect(l.b)->set_pivot(Vector2{1.0f, 0.5f});
        // Compares identity, not names, since every case makes controls with the same names. The
        // answer "other" would mean a control from outside this layout took part in the search.
        auto named = [&](Ref<SelUi::UiSelectable> s) -> std::string {
            if (s.Get() == l.a.Get()) return "A";
            if (s.Get() == l.b.Get()) return "B";
            return zorbel::IsNull(s) ? "none" : "other";
        };
        auto ask = [&] { return named(c.left ? l.origin->NeighbourLeft() : l.origin->NeighbourRight()); };
        EXPECT_EQ(ask(), c.before);
        EXPECT_EQ(ask(), c.before);  // the kept values answer the same
        // The first searches gave the control centres a chance to be kept, so a stale one would
        // repeat the earlier answer. Moving the holder to -250, for instance, takes B's centre
        // from 350 to 100, and scaling it by 0.3 takes it to 105; either way B passes A at 200.
        c.change(l);
        EXPECT_EQ(ask(), c.after);
        // Takes this layout's controls out of later searches. Left active, they would lie at the
        // same places as the next case's controls and compete with them.
        l.root->SetActive(false);
    }
}

// A control's own interactivity test is asked once per search, its answer is the one that counts, and what it moves
// while asked shows in the same search for the controls after it.
TEST_F(UiSelectableTest, NavigationAsksOverriddenInteractivityTestsAndSeesWhatTheyMove)
{
    struct SelProbeLayout {
        Ref<SelUi::UiSelectable> origin, a, c;
        // Besides its own interactive flag, the probe has a forced answer (0 refuses, 1 accepts),
        // a count of how often it was asked and a transform to move while it is being asked.
        Ref<InteractivityProbe> probe;
    };
    struct SelProbeCase {
        const char* name;
        void (*set)(SelProbeLayout&);
        const char* picked;
    };
    // Origin at 0, A at 200, the probe at 300, C at 600 (enabled in this order).
    const SelProbeCase cases[] = {
        {"own flags", [](SelProbeLayout&) {}, "A"},
        {"own flags, A off", [](SelProbeLayout& l) { l.a->SetInteractive(false); }, "probe"},
        {"refuses", [](SelProbeLayout& l) { l.a->SetInteractive(false); l.probe->answer = 0; }, "C"},
        {"accepts while its flag is off",
         [](SelProbeLayout& l) { l.a->SetInteractive(false); l.probe->SetInteractive(false); l.probe->answer = 1; },
         "probe"},
        // A comes first in the list: it was scored before the probe moved it.
        {"moves A behind the origin",
         [](SelProbeLayout& l) {
             // A has already been scored at 200 when the probe is asked, so moving it to -200
             // comes too late for this search and A still wins.
             l.probe->moveWhenAsked = l.a->get_transform();
             l.probe->moveTo = Vector3{-200.0f, 0.0f, 0.0f};
             l.probe->answer = 0;
         },
         "A"},
        {"moves C behind the origin",
         [](SelProbeLayout& l) {
             // With A off and the probe refusing, C is the only one left. It is scored after the
             // probe has moved it from 600 to -200, so the search finds nothing on the right.
             l.a->SetInteractive(false);
             l.probe->moveWhenAsked = l.c->get_transform();
             l.probe->moveTo = Vector3{-200.0f, 0.0f, 0.0f};
             l.probe->answer = 0;
         },
         "none"},
        {"moves C next to the origin, accepting",
         [](SelProbeLayout& l) {
             // The probe accepts and is a candidate at 300, but C is scored later at its new
             // place, 120, and beats it. A centre kept from before the move would leave C at 600
             // and pick the probe.
             l.a->SetInteractive(false);
             l.probe->moveWhenAsked = l.c->get_transform();
             l.probe->moveTo = Vector3{120.0f, 0.0f, 0.0f};
         },
         "C"},
    };
    for (const SelProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<GameObject> root = Make("Root");
        root->AddComponent<RectTransform>();
        SelProbeLayout l;
        l.origin = Control("Origin", root, Vector2{0, 0});
        l.a = Control("A", root, Vector2{200, 0});
        // Has to be created between A and C, because the cases that move a control depend on A
        // being scored before the probe is asked and C after it.
        l.probe = Control<InteractivityProbe>("Probe", root, Vector2{300, 0});
        l.c = Control("C", root, Vector2{600, 0});
        auto named = [&](Ref<SelUi::UiSelectable> s) -> std::string {
            if (s.Get() == l.a.Get()) return "A";
            if (s.Get() == l.c.Get()) return "C";
            if (s.Get() == l.probe.Get()) return "probe";
            return zorbel::IsNull(s) ? "none" : "other";
        };
        // Searched twice first, so every centre is kept when the probe is set up.
        EXPECT_EQ(named(l.origin->NeighbourRight()), "A");
        EXPECT_EQ(named(l.origin->NeighbourRight()), "A");
        c.set(l);
        // The two searches above asked the probe as well, so the count starts again for the one
        // search that is checked.
        l.probe->asked = 0;
        EXPECT_EQ(named(l.origin->NeighbourRight()), c.picked);
        // Holds for every case, including those where A is closer and wins: the probe is asked
        // exactly once, whatever the outcome.
        EXPECT_EQ(l.probe->asked, 1);
        // Keeps this case's controls out of the next case's searches.
        root->SetActive(false);
    }
}

TEST_F(UiSelectableTest, AnimationTransitionWithoutAnimatorAndSpriteSwapWithoutImageAreHarmless)
{
    Ref<SelUi::UiSelectable> s = Control("Control");
    s->SetTransition(SelUi::UiTransitionKind::TransitionAnimation);
    s->HandlePointerEnter(Pointer());
    // Without an animator there is nothing to play, but the state is still stored, because that
    // does not depend on the kind of transition.
    EXPECT_EQ(s->VisualState(), UiVisualState::Highlighted);
    // Begins after the animation part, so the count below covers only the switch to sprite swap
    // and the state change after it.
    orvan::test::LogCapture log;
    s->SetTransition(SelUi::UiTransitionKind::TransitionSprite);
    s->HandlePointerExit(Pointer());
    // Stops the test on a wrong count, since the next line reads the first entry and must not do
    // so on an empty list.
    ASSERT_EQ(log.Entries().size(), 1u);  // said once, not per state change
    EXPECT_NE(log.Entries()[0].message.find("Sprite swap needs an image graphic"), std::string::npos);
}

TEST_F(UiSelectableTest, ButtonClicksFireOnlyForTheLeftButtonOnAnInteractiveButton)
{
    Ref<SelUi::UiButton> button = Control<SelUi::UiButton>("Button");
    // The journal is shared by the tests and this fixture does not clear it, so the counts below
    // are only right from an empty start.
    Journal().clear();
    button->ClickEvent()->AddListener(
        Managed::OrvanEngine::Events::EventAction<>::FromLambda([]() { Journal().push_back("click"); }));
    button->HandlePointerClick(Pointer(SelUi::PointerButton::Right));
    EXPECT_EQ(Journal().size(), 0u);
    button->HandlePointerClick(Pointer(SelUi::PointerButton::Left));
    EXPECT_EQ(Journal().size(), 1u);
    // The third click uses the left button, which has just been seen to work, so only the
    // interactive flag can be what holds it back.
    button->SetInteractive(false);
    button->HandlePointerClick(Pointer(SelUi::PointerButton::Left));
    EXPECT_EQ(Journal().size(), 1u);
}

TEST_F(UiSelectableTest, SubmitFlashesThePressedTintForOneUnscaledFadeTime)
{
    Ref<SelUi::UiButton> button = Control<SelUi::UiButton>("Button");
    Journal().clear();
    button->ClickEvent()->AddListener(
        Managed::OrvanEngine::Events::EventAction<>::FromLambda([]() { Journal().push_back("click"); }));
    const SelUi::UiStateColours c = button->StateColours();
    Managed::OrvanEngine::Time::set_timeScale(0.0f);  // the flash runs on unscaled time
    // Submit works without an event record. The click is told during the call itself, before any
    // frame runs.
    button->HandleSubmit(nullptr);
    EXPECT_EQ(Journal().size(), 1u);
    // The tint's first step runs with the submit; five frames later it has arrived and the flash still holds.
    Frames(5, kSelectableFrame);
    EXPECT_TRUE(NearColour(Shown(button), c.pressedTint));
    // Together with the five frames before, that makes 15 frames or 0.25 s: enough for the flash
    // of 0.1 s and the fade back of another 0.1 s.
    Frames(10, kSelectableFrame);
    EXPECT_EQ(button->VisualState(), UiVisualState::Normal);  // the flash ends in the stored state
    EXPECT_TRUE(NearColour(Shown(button), c.normalTint));

    // A listener that makes the button non-interactive suppresses the flash of its own submit.
    button->ClickEvent()->AddListener(
        Managed::OrvanEngine::Events::EventAction<>::FromLambda([button]() { button->SetInteractive(false); }));
    button->HandleSubmit(nullptr);
    // The earlier listener is still attached and ran too, so the click itself is told; only the
    // flash after it is left out.
    EXPECT_EQ(Journal().size(), 2u);
    // About 0.27 s, long enough for a flash to come and go, so the button has to end in the
    // disabled tint.
    Frames(16, kSelectableFrame);
    EXPECT_TRUE(NearColour(Shown(button), c.disabledTint));
}

TEST_F(UiSelectableTest, ZeroFadeTimeFlashEndsOnItsFirstStep)
{
    Ref<SelUi::UiButton> button = Control<SelUi::UiButton>("Button");
    SelUi::UiStateColours c = button->StateColours();
    c.fadeTime = 0.0f;
    // The flash takes its length from the button's colours, so the changed copy has to be written
    // back before the flash is stepped.
    button->SetStateColours(c);
    // Steps the flash by hand instead of through a running coroutine. MoveNext returns false once
    // it is finished, and the second call checks that a finished flash stays finished.
    Ref<SelUi::SubmitFlash> flash = zorbel::New<SelUi::SubmitFlash>(button);
    EXPECT_FALSE(flash->MoveNext());
    EXPECT_FALSE(flash->MoveNext());
    c.fadeTime = 0.05f;
    button->SetStateColours(c);
    Ref<SelUi::SubmitFlash> longer = zorbel::New<SelUi::SubmitFlash>(button);
    EXPECT_TRUE(longer->MoveNext());  // at least one frame
    // No frame has passed, so the 0.05 s are not over; the false result after this comes from
    // Dispose ending the flash early.
    longer->Dispose();
    EXPECT_FALSE(longer->MoveNext());
}

}  // namespace
}  // namespace GameTests
