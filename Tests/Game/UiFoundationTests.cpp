// The managed UI foundation over the real runtime: pools and the indexed set, the canvas update queue's stages
// and refusals, tween records and the runner on the frame clock, and the mesh builder with the mesh effects.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/MeshEffects.h"
#include "Managed/UI/UiTweens.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/UiTestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

namespace Ui = Managed::OrvanEngine::UI;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Color32;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::System::Object;

using UiFoundationTest = GameTest;

// Strings serve as items because they carry a readable name, but the tests compare them by object,
// not by text.
Ref<Object> Item(const char* name) { return Ref<Object>(Managed::System::String::FromUtf8(name)); }
// Works for objects that really are managed strings, such as those made by Item.
std::string NameOf(Ref<Object> o) { return zorbel::Cast<Managed::System::String>(o)->ToUtf8(); }

// Reads by index, so an expected list pins down the position of every item as well as which items
// are left.
std::vector<std::string> Items(Ref<Ui::IndexedSet<Ref<Object>>> set)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < set->get_Count(); ++i)
        names.push_back(NameOf(set->get_Item(i)));
    return names;
}

TEST_F(UiFoundationTest, AnIndexedSetSwapsTheLastItemIntoARemovedPlaceAndKeepsItsIndexExact)
{
    auto set = zorbel::New<Ui::IndexedSet<Ref<Object>>>();
    Ref<Object> a = Item("a"), b = Item("b"), c = Item("c"), d = Item("d");
    for (Ref<Object> item : {a, b, c, d})
        EXPECT_TRUE(set->AddUnique(item));
    // A duplicate is refused with false and is not added; the list checked below still has one b.
    EXPECT_FALSE(set->AddUnique(b));
    // Removing a from a, b, c, d frees place 0, and the last item moves there, which gives d, b,
    // c. Removing something absent returns false instead of raising.
    EXPECT_TRUE(set->Remove(a));
    EXPECT_FALSE(set->Remove(a));
    EXPECT_EQ(Items(set), (std::vector<std::string>{"d", "b", "c"}));
    // The same swap with b at place 1: the last item c moves into it and d, c remain. The
    // predicate compares object identity.
    set->RemoveAll([&](Ref<Object> item) { return item.Object() == b.Object(); });
    EXPECT_EQ(Items(set), (std::vector<std::string>{"d", "c"}));
    EXPECT_FALSE(set->Contains(b));
    // The moved items must answer with their new places, d with 0 and c with 1. An index not
    // updated by the swap would still give 3 and 2.
    for (int32_t i = 0; i < set->get_Count(); ++i)
        EXPECT_EQ(set->IndexOf(set->get_Item(i)), i);
    EXPECT_EQ(set->IndexOf(b), -1);
    // Raised gives the exception as "Type: message", or "nothing" when the call returns normally,
    // so one comparison checks both type and text.
    EXPECT_EQ(Raised([&] { set->Insert(0, a); }), "NotSupportedException: " + std::string(Ui::UiStrings::kIndexedSetNoInsert));
}

TEST_F(UiFoundationTest, APoolReusesReleasedObjectsAndRefusesASecondReleaseOfTheSameOne)
{
    using Pool = Ui::ObjectPool<Managed::System::Collections::Generic::List<int32_t>>;
    auto pool = zorbel::New<Pool>(nullptr, nullptr);
    auto first = pool->Get();
    EXPECT_EQ(pool->get_countAll(), 1);
    // After the release the pool must hand out the same object again, and countAll stays at 1
    // because it counts objects created, not objects handed out.
    pool->Release(first);
    EXPECT_EQ(pool->Get().Object(), first.Object());
    EXPECT_EQ(pool->get_countAll(), 1);

    orvan::test::LogCapture log;
    // The object was taken again just above, so this release is in order and the one after it is
    // the second. That one is answered with a log entry, not an exception.
    pool->Release(first);
    pool->Release(first);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, Ui::UiStrings::kPoolDoubleRelease);
    // Pushed once: the next two owners hold two different lists.
    auto second = pool->Get();
    // The stack held one object, so the first of these two calls took it and this one had to
    // create another, which brings countAll to 2.
    auto third = pool->Get();
    EXPECT_NE(second.Object(), third.Object());
    EXPECT_EQ(pool->get_countAll(), 2);

    // List pools hand lists back empty, with their capacity.
    auto list = Ui::ListPool<int32_t>::Get();
    // Forty items make the list grow; after release and reuse the count must be 0 while the room
    // for forty is still there.
    for (int32_t i = 0; i < 40; ++i)
        list->Add(i);
    Ui::ListPool<int32_t>::Release(list);
    auto again = Ui::ListPool<int32_t>::Get();
    EXPECT_EQ(again.Object(), list.Object());
    EXPECT_EQ(again->get_Count(), 0);
    EXPECT_GE(again->get_Capacity(), 40);
    Ui::ListPool<int32_t>::Release(again);
    // A list pool refuses a second release the same way, and a null list raises as its clearing would.
    const int32_t idle = Ui::ListPool<int32_t>::Pool()->get_countInactive();
    Ui::ListPool<int32_t>::Release(again);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[1].message, Ui::UiStrings::kPoolDoubleRelease);
    EXPECT_EQ(Ui::ListPool<int32_t>::Pool()->get_countInactive(), idle);
    // A search that may match only at position 0 is a test of the beginning: the exception type is
    // fixed, its wording is not.
    EXPECT_EQ(Raised([] { Ui::ListPool<int32_t>::Release(nullptr); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_EQ(Ui::ListPool<int32_t>::Pool()->get_countInactive(), idle);
}

// Whether a list the pool keeps, or the pool's stack past its top, still refers to anything. Read from the arrays
// themselves: a weak handle may be kept alive by an address left on the stack.
bool PooledObjectListsReferToAnything()
{
    using List = Ui::UiList<Ref<Object>>;
    Ui::UiList<Ref<List>>& stack = *Ui::ListPool<Ref<Object>>::Pool()->stack.Get();
    // Runs to the capacity and not to the count, because references left behind sit in the array
    // slots past the last used one.
    for (int32_t i = 0; i < stack.get_Capacity(); ++i)
    {
        Ref<List> list = stack._items->Data()[i];
        if (i >= stack.get_Count())
        {
            // A slot above the top must be null. A list found here has already been handed out,
            // and the pool would still keep it alive.
            if (!zorbel::IsNull(list))
                return true;
            continue;
        }
        // Checks the whole array of a kept list as well: a clear that only set the count to 0
        // would leave the old entries in place.
        for (int32_t j = 0; j < list->get_Capacity(); ++j)
            if (!zorbel::IsNull(list->_items->Data()[j]))
                return true;
    }
    return false;
}

// A pool must not keep what its last users put in their lists: released lists are cleared to their last slot, the
// stack lets go of a list it hands out, and a list taken and returned in place (as a send from a kept answer does)
// goes back as empty as it came.
TEST_F(UiFoundationTest, AListPoolKeepsNoReleasedListsEntriesAlive)
{
    using Pool = Ui::ListPool<Ref<Object>>;
    // Both are taken before either is released, so they are two different lists.
    Ref<Ui::UiList<Ref<Object>>> lists[2] = {Pool::Get(), Pool::Get()};
    for (Ref<Ui::UiList<Ref<Object>>>& list : lists)
        for (int i = 0; i < 3; ++i)
            list->Add(zorbel::New<Object>());
    // The second list goes back first, so the first one ends on top of the stack; the check after
    // TakeEmptyTop relies on that order.
    Pool::Release(lists[1]);
    Pool::Release(lists[0]);
    EXPECT_FALSE(PooledObjectListsReferToAnything());

    // Taking in place has to be possible before TakeEmptyTop is used, so the test stops here if it
    // is not.
    ASSERT_TRUE(Pool::TakesInPlace());
    Ref<Ui::UiList<Ref<Object>>> top = Pool::TakeEmptyTop();
    EXPECT_EQ(top.Object(), lists[0].Object());
    EXPECT_FALSE(PooledObjectListsReferToAnything());
    Pool::ReturnEmptyTop(top);
    // Checked while the list is out, when the slot it left on the stack must already be null. A
    // check after its release would find that slot filled again.
    Ref<Ui::UiList<Ref<Object>>> again = Pool::Get();
    EXPECT_FALSE(PooledObjectListsReferToAnything());
    again->Add(zorbel::New<Object>());
    Pool::Release(again);
    EXPECT_FALSE(PooledObjectListsReferToAnything());
}

class CanvasUpdateQueueTest : public GameTest
{
protected:
    Ref<QueueProbe> Probe(const char* name, Ref<GameObject> parent = nullptr)
    {
        return Make(name, nullptr, parent)->AddComponent<QueueProbe>();
    }
    // Clears the journal first, so each expectation sees a single pass, then raises the canvas
    // event on which the queue does its work.
    void Run()
    {
        Journal().clear();
        Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    }
};

TEST_F(CanvasUpdateQueueTest, LayoutRunsParentsFirstOncePerStageThenGraphicStages)
{
    Ref<QueueProbe> parent = Probe("parent");
    Ref<QueueProbe> child = Probe("child", parent->get_gameObject());
    Ref<QueueProbe> graphic = Probe("graphic");
    // The child is queued first and twice; the parent still runs first in every layout stage.
    EXPECT_TRUE(Ui::CanvasUpdateQueue::QueueLayoutRebuild(child));
    // The element is already queued, so the answer is false and it is still rebuilt once per
    // stage.
    EXPECT_FALSE(Ui::CanvasUpdateQueue::QueueLayoutRebuild(child));
    EXPECT_TRUE(Ui::CanvasUpdateQueue::QueueLayoutRebuild(parent));
    // Queued for graphics from a layout stage: rebuilt in this run's graphic stages.
    parent->queueInStage = 1;
    parent->queued = graphic;
    Run();
    // Entries read "name:stage". Stages 0 to 2 are layout and 3 and 4 are graphic, and all
    // elements finish one stage before the next begins.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"parent:0", "child:0", "parent:1", "child:1", "parent:2", "child:2", "graphic:3",
                             "graphic:4"}));
    // The pass-done call comes once per run, neither once per stage nor once for each attempt to
    // queue.
    EXPECT_EQ(parent->layoutPassesDone, 1);
    EXPECT_EQ(child->layoutPassesDone, 1);
    EXPECT_EQ(graphic->graphicPassesDone, 1);
    // The first run emptied the queue, so with nothing queued since, a second one rebuilds
    // nothing.
    Run();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(CanvasUpdateQueueTest, FailuresAreLoggedAndNeverLeaveTheQueueRefusingWork)
{
    Ref<QueueProbe> failing = Probe("failing");
    Ref<QueueProbe> other = Probe("other");
    Ref<QueueProbe> late = Probe("late");
    // Stage 3 is the first graphic stage. One probe raises there while the other tries to queue a
    // third, so both refusals happen in the same stage.
    failing->raiseInStage = 3;
    other->queueInStage = 3;
    other->queued = late;
    Ui::CanvasUpdateQueue::QueueGraphicRebuild(failing);
    Ui::CanvasUpdateQueue::QueueGraphicRebuild(other);
    {
        orvan::test::LogCapture log;
        Run();
        // The raising element's exception is logged; the others and the later stage still run. A graphic queued
        // from a graphic stage is refused.
        EXPECT_EQ(Journal(), (std::vector<std::string>{"failing:3", "other:3", "failing:4", "other:4"}));
        // Two entries in the order of queueing: first the exception of the failing probe, then the
        // refused request made by the other.
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_NE(log.Entries()[0].message.find("probe rebuild failed"), std::string::npos) << log.Entries()[0].message;
        EXPECT_NE(log.Entries()[1].message.find("inside a graphic rebuild loop"), std::string::npos) << log.Entries()[1].message;
    }
    // A pass-done operation that raises: the flag and the list are still reset, so the next frame's queue works.
    failing->raiseInStage = -1;
    other->queueInStage = -1;
    failing->raiseWhenGraphicPassDone = true;
    Ui::CanvasUpdateQueue::QueueGraphicRebuild(failing);
    // An exception from pass-done reaches the caller, unlike one from a rebuild, which is logged.
    // The check is only that something was raised.
    EXPECT_NE(Raised([&] { Run(); }), "nothing");
    EXPECT_FALSE(Ui::CanvasUpdateQueue::IsInGraphicPass());
    failing->raiseWhenGraphicPassDone = false;
    // This probe was refused earlier for being queued inside the graphic pass. It is accepted now,
    // and the journal below shows that the failing probe did not stay in the queue.
    EXPECT_TRUE(Ui::CanvasUpdateQueue::QueueGraphicRebuild(late));
    Run();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"late:3", "late:4"}));
}

TEST_F(CanvasUpdateQueueTest, DestroyedElementsAreDroppedFirstWithTheirPassDone)
{
    Ref<QueueProbe> kept = Probe("kept");
    Ref<QueueProbe> gone = Probe("gone");
    Ui::CanvasUpdateQueue::QueueLayoutRebuild(gone);
    Ui::CanvasUpdateQueue::QueueLayoutRebuild(kept);
    // Had the destroyed probe been rebuilt, it would have raised in its first stage. The journal
    // shows that it never got that far, although it was queued first.
    gone->raiseInStage = 0;
    const int32_t before = gone->layoutPassesDone;
    // The managed object outlives its destroyed component, so the counter can still be read at the
    // end.
    Ref<QueueProbe> alias = gone;
    GameObject::DestroyImmediate(gone->get_gameObject());
    Run();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"kept:0", "kept:1", "kept:2"}));
    // Dropping an element still gives it exactly one pass-done call, so it can reset its own
    // state.
    EXPECT_EQ(alias->layoutPassesDone, before + 1);
}

TEST_F(CanvasUpdateQueueTest, ClipRectsIntersectOrGiveTheEmptyRect)
{
    using Managed::OrvanEngine::Rect;
    struct Case
    {
        Rect a, b;
        Rect combined;
        bool valid;
    };
    // Rects are x, y, width, height. In the first case the left edge is max(0, 5) = 5 and the
    // right edge min(10, 15) = 10, so the width is 5. In the last case they touch at x = 10, the
    // width is 0, and that counts as empty.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}, false},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        const Rect r = Ui::CanvasUpdateQueue::IntersectRects(c.a, c.b);
        const bool valid = r.m_Width > 0.0f && r.m_Height > 0.0f;
        EXPECT_EQ(valid, c.valid);
        // For an empty result only the lack of width or height is checked, not where the rect
        // lies.
        if (valid)
        {
            EXPECT_TRUE(r.m_XMin == c.combined.m_XMin && r.m_YMin == c.combined.m_YMin && r.m_Width == c.combined.m_Width &&
                        r.m_Height == c.combined.m_Height);
        }
    }
}

struct ColourCase
{
    Ui::ColourTweenChannels channels;
    float progress;
    Color expected;
};

TEST_F(UiFoundationTest, ColourTweensClampProgressAndKeepTheChannelsTheyDoNotChange)
{
    // Start is red with alpha 0.2, target blue with alpha 1. Colour only at 0.5 mixes the colour
    // and keeps alpha 0.2; alpha only gives 0.2 + 0.5 x 0.8 = 0.6 and keeps red. Progress -0.5 is
    // clamped to 0, the start, and 1.7 to 1, the target.
    const ColourCase cases[] = {
        {Ui::ColourTweenChannels::ColourOnly, 0.5f, {0.5f, 0.0f, 0.5f, 0.2f}},
        {Ui::ColourTweenChannels::AlphaOnly, 0.5f, {1.0f, 0.0f, 0.0f, 0.6f}},
        {Ui::ColourTweenChannels::AllChannels, -0.5f, {1.0f, 0.0f, 0.0f, 0.2f}},
        {Ui::ColourTweenChannels::AllChannels, 1.7f, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const ColourCase& c : cases)
    {
        // No clamped tween between these colours can give -1, so a callback that never ran would
        // show.
        Color seen{-1, -1, -1, -1};
        Ui::ColorTween tween{};
        tween.startColour = {1.0f, 0.0f, 0.0f, 0.2f};
        tween.targetColour = {0.0f, 0.0f, 1.0f, 1.0f};
        tween.channels = c.channels;
        tween.TweenValue(c.progress);   // no target yet: nothing happens
        tween.AddOnChangedCallback(Managed::OrvanEngine::Events::EventAction<Color>::FromLambda([&seen](Color v) { seen = v; }));
        tween.TweenValue(c.progress);
        EXPECT_FLOAT_EQ(seen.r, c.expected.r);
        EXPECT_FLOAT_EQ(seen.g, c.expected.g);
        EXPECT_FLOAT_EQ(seen.b, c.expected.b);
        EXPECT_FLOAT_EQ(seen.a, c.expected.a);
    }
}

TEST_F(UiFoundationTest, TheRunnerStepsATweenOncePerFrameScaledOrNotAndANewTweenStopsTheOld)
{
    Ref<QueueProbe> host = Make("Host")->AddComponent<QueueProbe>();
    // Static, because the callback below captures nothing and reaches the list by name.
    static std::vector<float> values;
    auto tween = [&](float duration, bool unscaled) {
        Ui::FloatTween t{};
        t.startValue = 0.0f;
        t.targetValue = 1.0f;
        t.duration = duration;
        t.ignoreTimeScale = unscaled;
        t.AddOnChangedCallback(Managed::OrvanEngine::Events::EventAction<float>::FromLambda([](float v) { values.push_back(v); }));
        return t;
    };
    auto runner = zorbel::New<Ui::TweenRunner<Ui::FloatTween>>();
    runner->Init(host);
    Frame(1.0 / 60.0);
    struct Case
    {
        float timeScale;
        bool unscaled;
        size_t valuesAfterTenFrames;
        float last;
    };
    // 0.1 s at 60 frames a second: six steps below the duration, then exactly the target. At time scale 0 a scaled
    // tween stalls at its first value; an unscaled one completes.
    const Case cases[] = {{1.0f, false, 7, 1.0f}, {0.0f, true, 7, 1.0f}, {0.0f, false, 10, 0.0f}};
    for (const Case& c : cases)
    {
        values.clear();
        // The time scale belongs to the engine and not to the tween, so it stays in force for the
        // following frames and is put back to 1 after the loop.
        Managed::OrvanEngine::Time::set_timeScale(c.timeScale);
        runner->StartTween(tween(0.1f, c.unscaled));
        // Starting a tween takes its first step at once, so nine more frames make ten steps. That
        // is why the stalled case records ten values of 0.
        Frames(9, 1.0 / 60.0);
        EXPECT_EQ(values.size(), c.valuesAfterTenFrames) << c.timeScale << " " << c.unscaled;
        // Reading the last element of an empty vector is undefined, so the test has to stop here
        // if no value came.
        ASSERT_FALSE(values.empty());
        EXPECT_FLOAT_EQ(values.back(), c.last);
    }
    Managed::OrvanEngine::Time::set_timeScale(1.0f);
    values.clear();
    runner->StartTween(tween(1.0f, false));
    Frames(2, 1.0 / 60.0);
    // This replaces a tween that has run for a few of its sixty frames. With a duration of 0 the
    // new one applies its target straight away.
    runner->StartTween(tween(0.0f, false));
    Frames(2, 1.0 / 60.0);
    // The first never reaches its target; the second applies 1 at its first step.
    ASSERT_GE(values.size(), 2u);
    // The value before the last comes from the first tween, which had covered a few sixtieths of
    // its second when it was stopped.
    EXPECT_LT(values[values.size() - 2], 0.5f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

// A quad of four vertices and two triangles, the base graphic's corners, with alpha a.
void FillQuad(Ref<Ui::MeshBuilder> builder, uint8_t alpha)
{
    // Clearing first lets a test refill the same builder again and again; otherwise the vertices
    // would pile up.
    builder->Clear();
    const Color32 c{255, 255, 255, alpha};
    builder->AddVertex(Vector3{0, 0, 0}, c, Vector2{0, 0});
    builder->AddVertex(Vector3{0, 10, 0}, c, Vector2{0, 1});
    builder->AddVertex(Vector3{10, 10, 0}, c, Vector2{1, 1});
    builder->AddVertex(Vector3{10, 0, 0}, c, Vector2{1, 0});
    // The two triangles share the diagonal from corner 0 to corner 2, so six indices refer to four
    // vertices.
    builder->AddTriangle(0, 1, 2);
    builder->AddTriangle(2, 3, 0);
}

TEST_F(UiFoundationTest, ShadowAndOutlineExpandAQuadIntoOffsetTintedCopiesBehindIt)
{
    Ref<GameObject> object = Make("Effects");
    Ref<Ui::ShadowEffect> shadow = object->AddComponent<Ui::ShadowEffect>();
    Ref<Ui::OutlineEffect> outline = object->AddComponent<Ui::OutlineEffect>();
    auto builder = zorbel::New<Ui::MeshBuilder>();
    EXPECT_EQ(builder->get_currentVertCount(), 0);
    // Clearing a builder that never held anything must be harmless.
    builder->Clear();

    shadow->set_effectColor(Color{0.0f, 0.0f, 0.0f, 128.0f / 255.0f});
    FillQuad(builder, 128);
    shadow->ModifyBuilder(builder);
    // The effect turns the four shared corners into six separate triangle records and then adds a
    // shadow copy of them: 6 + 6 = 12 vertices, with one index each.
    ASSERT_EQ(builder->get_currentVertCount(), 12);
    EXPECT_EQ(builder->get_currentIndexCount(), 12);
    Managed::OrvanEngine::UIVertex v{};
    builder->ReadVertex(v, 0);
    // Six shadow records (moved by (1, -1), alpha 128 x 128 / 255 truncated), then the six untouched ones.
    EXPECT_EQ(v.position.x, 1.0f);
    EXPECT_EQ(v.position.y, -1.0f);
    EXPECT_EQ(v.color.a, 64);
    // Record 6 is the first of the originals. They come after the shadow, so they are drawn over
    // it.
    builder->ReadVertex(v, 6);
    EXPECT_EQ(v.position.x, 0.0f);
    EXPECT_EQ(v.color.a, 128);

    FillQuad(builder, 255);
    outline->ModifyBuilder(builder);
    // Four copies of six records, followed by the six originals: 4 x 6 + 6 = 30.
    EXPECT_EQ(builder->get_currentVertCount(), 30);
    const Vector2 offsets[4] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    // The first record of every copy is the corner at (0, 0), so its position is the offset of
    // that copy.
    for (int32_t copy = 0; copy < 4; ++copy)
    {
        builder->ReadVertex(v, copy * 6);
        EXPECT_EQ(v.position.x, offsets[copy].x) << copy;
        EXPECT_EQ(v.position.y, offsets[copy].y) << copy;
    }

    // Each axis is limited to the range from -600 to 600, and the sign is kept.
    shadow->set_effectDistance(Vector2{1000.0f, -1000.0f});
    EXPECT_EQ(shadow->get_effectDistance().x, 600.0f);
    EXPECT_EQ(shadow->get_effectDistance().y, -600.0f);
}

TEST_F(UiFoundationTest, UvFromPositionWritesEachVertexsPositionIntoItsSecondUvSetEvenWhileDisabled)
{
    Ref<GameObject> object = Make("Effects");
    Ref<Ui::UvFromPositionEffect> effect = object->AddComponent<Ui::UvFromPositionEffect>();
    auto builder = zorbel::New<Ui::MeshBuilder>();
    // In the order in which FillQuad adds them, so index i means the same corner in both.
    const Vector2 corners[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled);
        effect->set_enabled(enabled);
        FillQuad(builder, 200);
        effect->ModifyBuilder(builder);
        // Unlike the shadow, this effect changes vertices where they are: still four of them and
        // six indices.
        ASSERT_EQ(builder->get_currentVertCount(), 4);
        EXPECT_EQ(builder->get_currentIndexCount(), 6);
        for (int32_t i = 0; i < 4; ++i)
        {
            Managed::OrvanEngine::UIVertex v{};
            builder->ReadVertex(v, i);
            EXPECT_EQ(v.uv1.x, corners[i].x) << i;
            EXPECT_EQ(v.uv1.y, corners[i].y) << i;
            // Everything else as the graphic wrote it.
            EXPECT_EQ(v.position.x, corners[i].x) << i;
            EXPECT_EQ(v.position.y, corners[i].y) << i;
            // FillQuad's first uv set is the position divided by 10, so corner (10, 0) has uv (1,
            // 0).
            EXPECT_EQ(v.uv0.x, corners[i].x / 10.0f) << i;
            EXPECT_EQ(v.uv0.y, corners[i].y / 10.0f) << i;
            EXPECT_EQ(v.color.a, 200) << i;
        }
    }
}

TEST_F(UiFoundationTest, EffectsAllocateNothingOnceTheirListsHaveGrown)
{
    Ref<GameObject> object = Make("Effects");
    Ref<Ui::OutlineEffect> outline = object->AddComponent<Ui::OutlineEffect>();
    auto builder = zorbel::New<Ui::MeshBuilder>();
    // The first rounds may allocate while the lists grow to their working size, so they run before
    // the measurement.
    for (int warm = 0; warm < 2; ++warm)
    {
        FillQuad(builder, 255);
        outline->ModifyBuilder(builder);
    }
    // The collector's running total of bytes allocated. It does not go down when memory is freed,
    // so an equal total after ten more rounds means no collected memory was allocated in between.
    const size_t before = GC_get_total_bytes();
    for (int round = 0; round < 10; ++round)
    {
        FillQuad(builder, 255);
        outline->ModifyBuilder(builder);
    }
    EXPECT_EQ(GC_get_total_bytes(), before);
}

TEST_F(UiFoundationTest, FillingAMeshRefusesTheVertexLimit)
{
    auto mesh = zorbel::New<Managed::OrvanEngine::Mesh>();
    auto builder = zorbel::New<Ui::MeshBuilder>();
    const Color32 white{255, 255, 255, 255};
    // 64999 vertices still fit; the one added after the first fill makes 65000, which is refused.
    for (int32_t i = 0; i < 64999; ++i)
        builder->AddVertex(Vector3{float(i), 0, 0}, white, Vector2{0, 0});
    EXPECT_EQ(Raised([&] { builder->FillMesh(mesh); }), "nothing");
    EXPECT_EQ(mesh->get_vertices()->Length(), 64999);
    builder->AddVertex(Vector3{0, 0, 0}, white, Vector2{0, 0});
    EXPECT_EQ(Raised([&] { builder->FillMesh(mesh); }), "ArgumentException: " + std::string(Ui::UiStrings::kMeshTooManyVertices));
    // The refused fill leaves the mesh empty, not with the 64999 vertices of the fill before.
    EXPECT_EQ(mesh->get_vertices()->Length(), 0);
    // The test made this mesh itself and attached it to no object, so it destroys it itself.
    Managed::OrvanEngine::Object::DestroyImmediate(mesh);
}

}  // namespace
}  // namespace GameTests
