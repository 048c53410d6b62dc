// The event system over the real runtime and player loop: only the current system runs its modules, a module
// activated in a frame processes from the next, the selection with its deselect and select events, and the order
// of the hits of several raycasters.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Managed/UI/UiEventDispatch.h"
#include "Managed/UI/UiEventSystem.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/UiEventTestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Managed::OrvanEngine::GameObject;

// Each test builds its own systems through MakeSystem, then either steps frames or calls the
// ordering and raycast code directly.
class UiEventSystemTest : public GameTest
{
protected:
    // One event system and two modules, all on one object. The refs let a test change a module's
    // flags between frames and read its counters back.
    struct Rig
    {
        Ref<UiEv::UiEventSystem> system;
        Ref<ModuleProbe> first, second;
    };
    // The order of calls matters to the tests: the system of the first rig made is the one
    // expected to be current, and first is added before second.
    Rig MakeSystem(const char* name)
    {
        Ref<GameObject> object = Make(name);
        Rig rig;
        rig.system = object->AddComponent<UiEv::UiEventSystem>();
        rig.first = object->AddComponent<ModuleProbe>();
        rig.second = object->AddComponent<ModuleProbe>();
        return rig;
    }
};

TEST_F(UiEventSystemTest, OnlyTheFirstEnabledSystemRunsAndDisablingItMakesTheNextCurrent)
{
    Rig a = MakeSystem("A");
    Rig b = MakeSystem("B");
    EXPECT_EQ(UiEv::UiEventSystem::get_current().Object(), a.system.Object());
    // Both modules of the current system tick in each frame, so being ticked does not depend on
    // being the active module. B's modules stay at zero because the whole system is skipped.
    Frames(3);
    EXPECT_EQ(a.first->ticks, 3);
    EXPECT_EQ(a.second->ticks, 3);
    EXPECT_EQ(b.first->ticks, 0);
    a.system->set_enabled(false);
    EXPECT_EQ(UiEv::UiEventSystem::get_current().Object(), b.system.Object());
    Frame();
    EXPECT_EQ(b.first->ticks, 1);
    // Made current again only while enabled.
    UiEv::UiEventSystem::set_current(a.system);
    // A is still disabled here, so the request leaves B current.
    EXPECT_EQ(UiEv::UiEventSystem::get_current().Object(), b.system.Object());
}

TEST_F(UiEventSystemTest, AModuleActivatedInAFrameProcessesFromTheNextOne)
{
    Rig rig = MakeSystem("Events");
    // With first unsupported, the fallback has to pass over it and settle on second.
    rig.first->supported = false;
    // Nobody asks: the first supported module becomes active, without processing in that frame.
    Frame();
    EXPECT_EQ(rig.system->get_activeModule().Object(), rig.second.Object());
    EXPECT_EQ(rig.second->processed, 0);
    Frame();
    EXPECT_EQ(rig.second->processed, 1);
    // A module that asks takes over, again from the next frame; the old one no longer processes.
    rig.first->supported = true;
    rig.first->wants = true;
    // Takeover frame: second has already stopped and first has not yet started, so neither
    // processes. That is why second still stands at 1 after the following frame.
    Frame();
    EXPECT_EQ(rig.system->get_activeModule().Object(), rig.first.Object());
    EXPECT_EQ(rig.first->processed, 0);
    Frame();
    EXPECT_EQ(rig.first->processed, 1);
    EXPECT_EQ(rig.second->processed, 1);
    // Keeps processing once it stops asking.
    rig.first->wants = false;
    Frame();
    EXPECT_EQ(rig.first->processed, 2);
    // The module went on asking for a frame after it became active, and that did not activate it
    // again.
    EXPECT_EQ(rig.first->activations, 1);
}

TEST_F(UiEventSystemTest, SelectionChangesSendDeselectThenSelectAndRefuseReentry)
{
    Rig rig = MakeSystem("Events");
    Ref<GameObject> one = Make("One");
    Ref<GameObject> two = Make("Two");
    Ref<GameObject> three = Make("Three");
    Ref<AllKindsProbe> oneProbe = one->AddComponent<AllKindsProbe>();
    two->AddComponent<AllKindsProbe>();
    three->AddComponent<AllKindsProbe>();

    rig.system->SetSelectedObject(one);
    // Selecting the object that is already selected sends nothing, so the journal holds a single
    // Select.
    rig.system->SetSelectedObject(one);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"One:Select"}));
    Journal().clear();

    // A deselect receiver that selects again is refused; the change it interrupted completes.
    oneProbe->reselect = three;
    // Capture starts after the ordinary selections, so the single entry expected below belongs to
    // the refused one, and it names the refused object.
    orvan::test::LogCapture log;
    rig.system->SetSelectedObject(two);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"One:Deselect", "Two:Select"}));
    EXPECT_EQ(rig.system->get_selectedObject().Object(), two.Object());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("Three"), std::string::npos);
    // The refusal must not leave the system marked as selecting, or the change to null below would
    // be refused as well.
    EXPECT_FALSE(rig.system->IsSelecting());

    Journal().clear();
    // Clearing the selection sends the old object its deselect and has nobody to send a select to.
    rig.system->SetSelectedObject(nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Two:Deselect"}));
    EXPECT_TRUE(zorbel::IsNull(rig.system->get_selectedObject()));
}

TEST_F(UiEventSystemTest, HitsOrderByRaycasterThenLayerOrderDepthDistanceAndIndex)
{
    Ref<GameObject> holder = Make("Raycasters");
    Ref<ColumnRaycaster> near = holder->AddComponent<ColumnRaycaster>();
    Ref<ColumnRaycaster> far = holder->AddComponent<ColumnRaycaster>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Keys not passed in stay zero and no object is set, so a comparison can differ only in the
    // raycaster and the four keys given.
    auto hit = [](Ref<ColumnRaycaster> r, int32_t order, int32_t depth, float distance, float index) {
        UiEv::RaycastResult h{};
        h.raycaster = r;
        h.sortingOrder = order;
        h.depth = depth;
        h.distance = distance;
        h.index = index;
        return h;
    };
    struct Case
    {
        const char* what;
        UiEv::RaycastResult a, b;
        int32_t expected;
    };
    // The far raycaster keeps the INT32_MIN set by its ctor, so near outranks it in the first case
    // although that hit loses on every other key.
    near->sortPriority = 5;
    // A negative result puts a before b. The keys after the one under test usually favour the
    // other hit, so a wrong precedence shows up: in the depth case, a has depth 1 against 2 and
    // the result is 1, b first.
    const Case cases[] = {
        {"greater sort priority first, whatever the hit keys", hit(near, 0, 0, 9, 1), hit(far, 9, 9, 0, 0), -1},
        {"greater sorting order first", hit(far, 2, 0, 0, 0), hit(far, 1, 5, 0, 0), -1},
        {"greater depth first", hit(far, 0, 1, 5, 0), hit(far, 0, 2, 0, 0), 1},
        {"nearer first", hit(far, 0, 0, 1, 5), hit(far, 0, 0, 2, 0), -1},
        {"a NaN distance below every number", hit(far, 0, 0, nan, 5), hit(far, 0, 0, -1e30f, 0), -1},
        {"two NaN distances tie, the index decides", hit(far, 0, 0, nan, 2), hit(far, 0, 0, nan, 1), 1},
        {"equal", hit(far, 0, 0, 1, 1), hit(far, 0, 0, 1, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiEv::RaycastResultOrder::Compare(c.a, c.b), c.expected) << c.what;

    // The render priority decides only when the sort priorities are equal.
    near->sortPriority = far->sortPriority;
    far->renderPriority = 1;
    // near still has INT32_MIN as render priority, so far goes first with 1, despite its greater
    // distance and index.
    EXPECT_EQ(UiEv::RaycastResultOrder::Compare(hit(near, 0, 0, 0, 0), hit(far, 0, 0, 9, 9)), 1);

    // Sorting a list with a NaN in it keeps every hit.
    Ref<UiEv::RaycastResultList> list = zorbel::New<UiEv::RaycastResultList>();
    // The count is read before Add, so each index is the insertion position: 3 gets 0, the NaNs
    // get 1 and 4, 1 gets 2 and 2 gets 3.
    for (float d : {3.0f, nan, 1.0f, 2.0f, nan}) list->Add(hit(far, 0, 0, d, static_cast<float>(list->get_Count())));
    UiEv::RaycastResultOrder::Sort(list);
    std::vector<float> indices;
    for (int32_t i = 0; i < list->get_Count(); ++i) indices.push_back(list->get_Item(i).index);
    // Indices are compared instead of distances because NaN never equals itself. Both NaN hits
    // come first in index order, then distances 1, 2 and 3, which gives 1, 4, 2, 3, 0.
    EXPECT_EQ(indices, (std::vector<float>{1, 4, 2, 3, 0}));
}

TEST_F(UiEventSystemTest, TheDeeperEventCameraOrdersHitsFirstOnlyWhenBothRaycastersHaveOne)
{
    // The depth is set on the native camera, reached through the pointer cached in the managed
    // object.
    auto cameraAt = [this](const char* name, float depth) {
        Ref<Managed::OrvanEngine::Camera> camera = Make(name)->AddComponent<Managed::OrvanEngine::Camera>();
        static_cast<::Camera*>(GetCachedPtr(camera.Object()))->SetDepth(depth);
        return camera;
    };
    Ref<GameObject> holder = Make("Raycasters");
    Ref<ColumnRaycaster> front = holder->AddComponent<ColumnRaycaster>();
    Ref<ColumnRaycaster> back = holder->AddComponent<ColumnRaycaster>();
    auto hit = [](Ref<ColumnRaycaster> r, int32_t order) {
        UiEv::RaycastResult h{};
        h.raycaster = r;
        h.sortingOrder = order;
        return h;
    };
    // The back raycaster's hit has the greater sorting order throughout.
    back->sortPriority = 7;
    // The expected value is from the front hit's side: -1 means front first. In the second row
    // front has priority 9 over 7 but depth -1 under 2, so the result is 1.
    const struct
    {
        const char* what;
        float frontDepth, backDepth;
        bool frontHasCamera, backHasCamera;
        int32_t frontSortPriority;
        int32_t expected;
    } cases[] = {
        {"the deeper camera first, before a greater sort priority", 3, 1, true, true, 0, -1},
        {"the shallower camera after, before a greater sort priority", -1, 2, true, true, 9, 1},
        {"equal depths leave it to the sort priority", 2, 2, true, true, 9, -1},
        {"one camera only: depth is not compared", 3, 1, true, false, 0, 1},
        {"no cameras", 3, 1, false, false, 0, 1},
    };
    for (const auto& c : cases)
    {
        front->sortPriority = c.frontSortPriority;
        // A case without a camera must reset the field to null, because both raycasters are reused
        // and would otherwise keep the camera of the case before.
        front->camera = c.frontHasCamera ? cameraAt("FrontCamera", c.frontDepth) : nullptr;
        back->camera = c.backHasCamera ? cameraAt("BackCamera", c.backDepth) : nullptr;
        EXPECT_EQ(UiEv::RaycastResultOrder::Compare(hit(front, 0), hit(back, 5)), c.expected) << c.what;
        // Swapping the arguments must flip the sign, since a sort needs a comparison that agrees
        // with itself in both directions.
        EXPECT_EQ(UiEv::RaycastResultOrder::Compare(hit(back, 5), hit(front, 0)), -c.expected) << c.what;
    }
}

TEST_F(UiEventSystemTest, RaycastAllAsksOnlyEnabledRaycastersAndSortsTheirHits)
{
    Rig rig = MakeSystem("Events");
    Ref<GameObject> target = Make("Target");
    Ref<GameObject> other = Make("Other");
    Ref<ColumnRaycaster> first = Make("First")->AddComponent<ColumnRaycaster>();
    Ref<ColumnRaycaster> second = Make("Second")->AddComponent<ColumnRaycaster>();
    first->columns->Add(target);
    first->distance = 5;
    second->columns->Add(other);
    second->distance = 2;
    Ref<UiEv::PointerEventInfo> pointer = zorbel::New<UiEv::PointerEventInfo>(Ref<UiEv::UiBehaviourBase>(rig.system));
    // An x of 50 falls in column 0, the only column that either raycaster has filled.
    pointer->position = Managed::OrvanEngine::Vector2{50, 50};
    Ref<UiEv::RaycastResultList> results = zorbel::New<UiEv::RaycastResultList>();
    rig.system->RaycastAll(pointer, results);
    ASSERT_EQ(results->get_Count(), 2);
    // Priorities, cameras, sorting order and depth are all equal, so distance decides: 2 comes
    // before 5.
    EXPECT_EQ(results->get_Item(0).m_GameObject.Object(), other.Object());
    second->set_enabled(false);
    // The same list is passed again without being emptied by the test. A count of 1 shows that the
    // old hits are dropped before new ones are gathered.
    rig.system->RaycastAll(pointer, results);
    ASSERT_EQ(results->get_Count(), 1);
    EXPECT_EQ(results->get_Item(0).m_GameObject.Object(), target.Object());
}

}  // namespace
}  // namespace GameTests
