// UI event delivery over the real runtime: which components of an object receive a kind, the walk up the parents,
// a receiver's exception logged without stopping the others, the record check, set-if-changed, and the event
// trigger's entries.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/UiEventDispatch.h"
#include "Managed/UI/UiEventTrigger.h"
#include "Managed/UI/UiPropertyHelpers.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/UiEventTestScripts.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Api.h"

namespace GameTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Dispatch = UiEv::UiEventDispatch;

class UiEventDispatchTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Journal().clear();
    }
    Ref<UiEv::PointerEventInfo> Pointer() { return zorbel::New<UiEv::PointerEventInfo>(Ref<UiEv::UiBehaviourBase>()); }
    Ref<AllKindsProbe> Probe(Ref<GameObject> object) { return object->AddComponent<AllKindsProbe>(); }

    // Sends to a new object's receivers and destroys it; weak handles to its wrapper and its receivers. Made in a
    // frame of its own, gone once this returns.
    [[gnu::noinline]] std::vector<uint32_t> SentToThenDestroyed()
    {
        Ref<GameObject> object = Make("Gone");
        std::vector<uint32_t> handles{zorbel::NewWeakHandle(object.Object())};
        for (int i = 0; i < 2; ++i) handles.push_back(zorbel::NewWeakHandle(Probe(object).Object()));
        EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
        EXPECT_TRUE(Dispatch::HasReceiver<UiEv::DropReceiver>(object));
        Managed::OrvanEngine::Object::DestroyImmediate(object);
        return handles;
    }
    // An object with three click receivers, its answer kept by a first send; weak handles to the object and the
    // receivers. Made in a frame of its own.
    [[gnu::noinline]] std::vector<uint32_t> KeptTargetOfThreeReceivers(Ref<UiEv::PointerEventInfo> pointer)
    {
        Ref<GameObject> object = Make("Target");
        std::vector<uint32_t> handles{zorbel::NewWeakHandle(object.Object())};
        for (int i = 0; i < 3; ++i) handles.push_back(zorbel::NewWeakHandle(object->AddComponent<ClickProbe>().Object()));
        EXPECT_TRUE(Dispatch::Send(object, pointer, Dispatch::PointerClick()));
        return handles;
    }
};

// Whether any slot of the kind's cache still refers to an object: an owner, a listed receiver or a typed one.
template<class R>
bool KeptSlotsReferToAnything()
{
    for (const UiEv::ReceiverCacheSlot<R>& slot : UiEv::ReceiverCache<R>::slots)
    {
        if (!zorbel::IsNull(slot.owner) || (!zorbel::IsNull(slot.receivers) && slot.receivers->get_Count() > 0))
            return true;
        for (R* typed : slot.typed)
            if (typed != nullptr)
                return true;
    }
    return false;
}
bool KeptClickOrDropSlotsReferToAnything()
{
    return KeptSlotsReferToAnything<UiEv::PointerClickReceiver>() || KeptSlotsReferToAnything<UiEv::DropReceiver>();
}

TEST_F(UiEventDispatchTest, OnlyEnabledReceiversOfAnActiveObjectAreCalledInComponentOrder)
{
    Ref<GameObject> object = Make("Target");
    Ref<AllKindsProbe> first = Probe(object);
    [[maybe_unused]] Ref<AllKindsProbe> second = Probe(object);
    first->raiseOn = 4;
    orvan::test::LogCapture log;
    // The first raises: logged, and the second still runs.
    EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Target:Click", "Target:Click"}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("probe receiver failed"), std::string::npos);
    // Again from the kept answer, which calls the handlers directly: the same.
    Journal().clear();
    EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Target:Click", "Target:Click"}));
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_NE(log.Entries()[1].message.find("probe receiver failed"), std::string::npos);

    Journal().clear();
    first->set_enabled(false);
    EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    EXPECT_EQ(Journal().size(), 1u);
    object->SetActive(false);
    EXPECT_FALSE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    EXPECT_FALSE(Dispatch::Send(nullptr, Pointer(), Dispatch::PointerClick()));
    EXPECT_EQ(Journal().size(), 1u);
}

TEST_F(UiEventDispatchTest, AKindIsSentOnlyToItsOwnReceivers)
{
    Ref<GameObject> object = Make("Target");
    object->AddComponent<ClickProbe>();
    EXPECT_FALSE(Dispatch::Send(object, Pointer(), Dispatch::Drop()));
    EXPECT_TRUE(Dispatch::HasReceiver<UiEv::PointerClickReceiver>(object));
    EXPECT_FALSE(Dispatch::HasReceiver<UiEv::DropReceiver>(object));
    EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Target:Click"}));
}

TEST_F(UiEventDispatchTest, SendingUpTheHierarchyStopsAtTheFirstObjectWithAReceiver)
{
    // top (click) > middle (click) > child; sibling (click) beside child
    Ref<GameObject> top = Make("Top");
    Ref<GameObject> middle = Make("Middle", nullptr, top);
    Ref<GameObject> child = Make("Child", nullptr, middle);
    Ref<GameObject> sibling = Make("Sibling", nullptr, middle);
    top->AddComponent<ClickProbe>();
    middle->AddComponent<ClickProbe>();
    sibling->AddComponent<ClickProbe>();
    EXPECT_EQ(Dispatch::SendUpHierarchy(child, Pointer(), Dispatch::PointerClick()).Object(), middle.Object());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Middle:Click"}));
    EXPECT_EQ(Dispatch::FindReceiverObject<UiEv::PointerClickReceiver>(child).Object(), middle.Object());
    EXPECT_EQ(Dispatch::FindReceiverObject<UiEv::PointerClickReceiver>(top).Object(), top.Object());
    EXPECT_TRUE(zorbel::IsNull(Dispatch::FindReceiverObject<UiEv::DropReceiver>(child)));
    EXPECT_TRUE(zorbel::IsNull(Dispatch::SendUpHierarchy(child, Pointer(), Dispatch::Drop())));
    EXPECT_TRUE(zorbel::IsNull(Dispatch::SendUpHierarchy(nullptr, Pointer(), Dispatch::PointerClick())));
}

TEST_F(UiEventDispatchTest, AWrongRecordIsRefusedByTheKindsThatCheckItAndLoggedBySend)
{
    Ref<GameObject> object = Make("Target");
    Probe(object);
    Ref<UiEv::UiSystemEventData> plain = zorbel::New<UiEv::UiSystemEventData>(Ref<UiEv::UiBehaviourBase>());
    EXPECT_EQ(Raised([&] { Dispatch::CastEventData<UiEv::PointerEventInfo>(plain); }).rfind("ArgumentException: ", 0), 0u);
    orvan::test::LogCapture log;
    // A pointer kind with a plain record: the receiver is never reached.
    EXPECT_TRUE(Dispatch::Send(object, plain, Dispatch::PointerDown()));
    EXPECT_TRUE(Journal().empty());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("PointerEventInfo"), std::string::npos);
    // A selection kind takes the plain record as it is.
    EXPECT_TRUE(Dispatch::Send(object, plain, Dispatch::Select()));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Target:Select"}));
}

TEST_F(UiEventDispatchTest, SteadyDispatchReusesItsListsAndTheParentChain)
{
    Ref<GameObject> top = Make("Top");
    Ref<GameObject> child = Make("Child", nullptr, top);
    top->AddComponent<ClickProbe>();
    Ref<UiEv::PointerEventInfo> pointer = Pointer();
    Dispatch::SendUpHierarchy(child, pointer, Dispatch::PointerClick());
    Ref<UiEv::UiList<Ref<Managed::OrvanEngine::Transform>>> chain = Dispatch::ParentChain();
    EXPECT_GE(chain->get_Capacity(), 30);
    const int32_t receiverLists = UiEv::ListPool<Ref<UiEv::UiEventReceiver>>::Pool()->get_countAll();
    for (int i = 0; i < 50; ++i) Dispatch::SendUpHierarchy(child, pointer, Dispatch::PointerClick());
    EXPECT_EQ(UiEv::ListPool<Ref<UiEv::UiEventReceiver>>::Pool()->get_countAll(), receiverLists);
    EXPECT_EQ(Dispatch::ParentChain().Object(), chain.Object());
    // Receivers that allocate nothing themselves: triggers without entries.
    Ref<GameObject> quiet = Make("Quiet");
    for (int i = 0; i < 3; ++i) quiet->AddComponent<UiEv::UiEventTrigger>();
    Dispatch::Send(quiet, pointer, Dispatch::PointerClick());
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < 1000; ++i) Dispatch::Send(quiet, pointer, Dispatch::PointerClick());
    EXPECT_EQ(GC_get_total_bytes(), before);
}

// The receivers of an object are kept between sends: each change below must be seen by the very next one.
TEST_F(UiEventDispatchTest, AChangedReceiverSetIsSeenByTheNextSend)
{
    Ref<GameObject> parent = Make("Parent");
    Ref<GameObject> object = Make("Target", nullptr, parent);
    Ref<AllKindsProbe> first = Probe(object);
    Ref<AllKindsProbe> added;
    struct Step
    {
        const char* what;
        std::function<void()> change;
        size_t clicks;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, 1},
        {"a receiver added", [&] { added = Probe(object); }, 2},
        {"one disabled", [&] { first->set_enabled(false); }, 1},
        {"enabled again", [&] { first->set_enabled(true); }, 2},
        {"the parent deactivated", [&] { parent->SetActive(false); }, 0},
        {"the parent active again", [&] { parent->SetActive(true); }, 2},
        {"a receiver of another class added", [&] { object->AddComponent<PressProbe>(); }, 3},
        {"one destroyed", [&] { Managed::OrvanEngine::Object::DestroyImmediate(added); }, 2},
        {"the object deactivated", [&] { object->SetActive(false); }, 0},
    };
    for (const Step& step : steps)
    {
        step.change();
        Journal().clear();
        EXPECT_EQ(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()), step.clicks > 0) << step.what;
        EXPECT_EQ(Journal(), std::vector<std::string>(step.clicks, "Target:Click")) << step.what;
        // Another kind on the same object keeps its own answer.
        EXPECT_EQ(Dispatch::HasReceiver<UiEv::DropReceiver>(object), step.clicks > 0) << step.what;
    }
}

TEST_F(UiEventDispatchTest, ManyObjectsSentInTurnEachReachOnlyTheirOwnReceivers)
{
    // More objects than are kept at once, so kept answers are replaced while others are still asked.
    std::vector<Ref<GameObject>> objects;
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i)
    {
        const std::string name = "O" + std::to_string(i);
        objects.push_back(Make(name.c_str()));
        for (int r = 0; r < i % 3; ++r) objects.back()->AddComponent<ClickProbe>();
        for (int r = 0; r < i % 3; ++r) expected.push_back(name + ":Click");
    }
    for (int round = 0; round < 3; ++round)
    {
        Journal().clear();
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(Dispatch::Send(objects[i], Pointer(), Dispatch::PointerClick()), i % 3 != 0) << i;
        EXPECT_EQ(Journal(), expected) << "round " << round;
    }
}

TEST_F(UiEventDispatchTest, AKeptAnswerLeavesTheComponentListPoolAsASearchWould)
{
    Ref<GameObject> object = Make("Target");
    object->AddComponent<ClickProbe>();
    Dispatch::Send(object, Pointer(), Dispatch::PointerClick());
    using Components = UiEv::ListPool<Ref<Managed::OrvanEngine::Component>>;
    // Every pooled component list is out: the search must make one, kept answer or not.
    std::vector<Ref<UiEv::UiList<Ref<Managed::OrvanEngine::Component>>>> held;
    while (Components::Pool()->get_countInactive() > 0) held.push_back(Components::Get());
    const int32_t all = Components::Pool()->get_countAll();
    Journal().clear();
    EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Target:Click"}));
    EXPECT_EQ(Components::Pool()->get_countAll(), all + 1);
    EXPECT_EQ(Components::Pool()->get_countInactive(), 1);
    for (auto& list : held) Components::Release(list);
}

TEST_F(UiEventDispatchTest, CollectedReceiversFollowWhatTheListAlreadyHeld)
{
    Ref<GameObject> object = Make("Target");
    Ref<AllKindsProbe> first = Probe(object);
    Ref<AllKindsProbe> second = Probe(object);
    Ref<AllKindsProbe> other = Probe(Make("Other"));
    // A full list grows as Add grows it; a roomy one keeps its array.
    for (int32_t capacity : {1, 8})
    {
        auto list = zorbel::New<UiEv::UiList<Ref<UiEv::UiEventReceiver>>>(capacity);
        list->Add(Ref<UiEv::UiEventReceiver>::FromObject(other.Object()));
        for (int pass = 0; pass < 2; ++pass) Dispatch::CollectReceivers<UiEv::PointerClickReceiver>(object, list);
        ASSERT_EQ(list->get_Count(), 5) << capacity;
        const Managed::System::Object* expected[] = {other.Object(), first.Object(), second.Object(), first.Object(), second.Object()};
        for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list->get_Item(i).Object(), expected[i]) << capacity << " " << i;
        EXPECT_EQ(list->get_Capacity(), 8) << "1 doubles to 8 over the four adds; 8 has room";
    }
    EXPECT_EQ(Raised([&] { Dispatch::CollectReceivers<UiEv::PointerClickReceiver>(object, nullptr); }).rfind("ArgumentNullException", 0), 0u);
}

// A send from a kept answer must do what the search does: the receivers as they were when the send began, even when
// one of them changes the object's receivers and sends again; any number of receivers; the record checked for each.
TEST_F(UiEventDispatchTest, ASendFromAKeptAnswerRunsTheReceiversTheSearchFound)
{
    struct HookReset
    {
        ~HookReset() { ClickProbe::Hook() = nullptr; }
    } hookReset;
    Ref<GameObject> object = Make("Target");
    object->AddComponent<ClickProbe>();
    object->AddComponent<ClickProbe>();

    // The first receiver adds a third and sends from inside to an object kept in the same place, which takes the
    // place over: the inner sends reach their own receivers, the outer its two.
    Ref<GameObject> other;
    std::vector<Ref<GameObject>> tried;
    while (zorbel::IsNull(other) && tried.size() < 1000)
    {
        tried.push_back(Make("Other"));
        if (&UiEv::ReceiverCache<UiEv::PointerClickReceiver>::SlotFor(tried.back().Object()) ==
            &UiEv::ReceiverCache<UiEv::PointerClickReceiver>::SlotFor(object.Object()))
            other = tried.back();
    }
    ASSERT_FALSE(zorbel::IsNull(other));
    for (int i = 0; i < 3; ++i) other->AddComponent<ClickProbe>();
    // Kept from here on.
    Dispatch::Send(object, Pointer(), Dispatch::PointerClick());
    int nested = 0;
    ClickProbe::Hook() = [&](ClickProbe& probe) {
        if (nested++ > 0) return;
        probe.get_gameObject()->AddComponent<ClickProbe>();
        Journal().push_back("inner");
        EXPECT_TRUE(Dispatch::Send(other, Pointer(), Dispatch::PointerClick()));
        EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
        EXPECT_TRUE(Dispatch::Send(other, Pointer(), Dispatch::PointerClick()));
        Journal().push_back("inner done");
    };
    Journal().clear();
    EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    std::vector<std::string> expected{"Target:Click", "inner"};
    for (const char* name : {"Other", "Target", "Other"}) expected.insert(expected.end(), 3, std::string(name) + ":Click");
    expected.insert(expected.end(), {"inner done", "Target:Click"});
    EXPECT_EQ(Journal(), expected);
    ClickProbe::Hook() = nullptr;

    // More receivers than a kept answer types in advance, sent twice.
    for (int i = 0; i < 7; ++i) object->AddComponent<ClickProbe>();
    for (int pass = 0; pass < 2; ++pass)
    {
        Journal().clear();
        EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick())) << pass;
        EXPECT_EQ(Journal(), std::vector<std::string>(10, "Target:Click")) << pass;
    }

    // A wrong record after a kept answer: refused and logged once per receiver, none reached.
    Ref<GameObject> two = Make("Two");
    Probe(two);
    Probe(two);
    Dispatch::Send(two, Pointer(), Dispatch::PointerDown());
    Journal().clear();
    orvan::test::LogCapture log;
    EXPECT_TRUE(Dispatch::Send(two, zorbel::New<UiEv::UiSystemEventData>(Ref<UiEv::UiBehaviourBase>()), Dispatch::PointerDown()));
    EXPECT_TRUE(Journal().empty());
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.message.find("PointerEventInfo"), std::string::npos);
    // A kind without a call: each receiver's failure is logged, nothing escapes.
    EXPECT_EQ(Raised([&] { Dispatch::Send(two, Pointer(), UiEv::ReceiverCall<UiEv::PointerDownReceiver>{}); }), "nothing");
    EXPECT_EQ(log.Entries().size(), 4u);
}

// A kept answer holds only while the engine's component state count stands still; once it moves on the main thread,
// every kind lets go of what it kept, so no slot keeps an object the engine has dropped.
TEST_F(UiEventDispatchTest, KeptAnswersAreLetGoWhenTheComponentStateCountMoves)
{
    Ref<GameObject> bystander = Make("Bystander");
    struct Step
    {
        const char* what;
        std::function<void(Ref<GameObject>, Ref<AllKindsProbe>)> change;
    };
    const Step steps[] = {
        {"a component added elsewhere", [&](Ref<GameObject>, Ref<AllKindsProbe>) { bystander->AddComponent<PressProbe>(); }},
        {"an object deactivated elsewhere", [&](Ref<GameObject>, Ref<AllKindsProbe>) { bystander->SetActive(!bystander->get_activeSelf()); }},
        {"a receiver disabled", [](Ref<GameObject>, Ref<AllKindsProbe> probe) { probe->set_enabled(false); }},
        {"the object destroyed", [](Ref<GameObject> object, Ref<AllKindsProbe>) { Managed::OrvanEngine::Object::DestroyImmediate(object); }},
    };
    for (const Step& step : steps)
    {
        Ref<GameObject> object = Make("Target");
        Ref<AllKindsProbe> probe = Probe(object);
        EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick())) << step.what;
        EXPECT_TRUE(Dispatch::HasReceiver<UiEv::DropReceiver>(object)) << step.what;
        ASSERT_TRUE(KeptClickOrDropSlotsReferToAnything()) << step.what;
        step.change(object, probe);
        EXPECT_FALSE(KeptClickOrDropSlotsReferToAnything()) << step.what;
    }

    // A move off the main thread leaves the slots alone (they are the main thread's) but still ends their answers;
    // the main thread's next move lets go of them.
    Ref<GameObject> object = Make("Target");
    Ref<AllKindsProbe> probe = Probe(object);
    Dispatch::Send(object, Pointer(), Dispatch::PointerClick());
    std::thread([] { AdvanceComponentStateEpoch(); }).join();
    EXPECT_TRUE(KeptSlotsReferToAnything<UiEv::PointerClickReceiver>());
    probe->set_enabled(false);
    EXPECT_FALSE(KeptSlotsReferToAnything<UiEv::PointerClickReceiver>());
    Journal().clear();
    EXPECT_FALSE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    EXPECT_TRUE(Journal().empty());
}

// Zeroes the stack below the caller's frame. The collector scans the stack conservatively, and the slots its own
// frames leave unwritten would otherwise still hold addresses an earlier, deeper call put there.
[[gnu::noinline]] void ClearStackBelowCaller()
{
    char area[64 * 1024];
    std::memset(area, 0, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

TEST_F(UiEventDispatchTest, ADestroyedObjectIsCollectedAfterItsReceiversWereKept)
{
    const std::vector<uint32_t> handles = SentToThenDestroyed();
    ClearStackBelowCaller();
    zorbel::Collect();
    zorbel::Collect();
    zorbel::RunPendingFinalizers();
    for (size_t i = 0; i < handles.size(); ++i)
    {
        EXPECT_EQ(zorbel::HandleTarget(handles[i]), nullptr) << (i == 0 ? "the object" : "a receiver");
        zorbel::FreeHandle(handles[i]);
    }
}

[[gnu::noinline]] void DestroyTargetsOf(const std::vector<uint32_t>& handles)
{
    for (uint32_t handle : handles)
        Managed::OrvanEngine::Object::DestroyImmediate(Ref<Managed::OrvanEngine::Object>::FromObject(zorbel::HandleTarget(handle)));
}

// The first receiver destroys the other two and the collector runs: the send from the kept answer, which let go of
// them when the count moved, must still hold them itself and run them.
TEST_F(UiEventDispatchTest, ReceiversDestroyedByAnEarlierOneOutliveACollectionInTheSameSend)
{
    struct HookReset
    {
        ~HookReset() { ClickProbe::Hook() = nullptr; }
    } hookReset;
    Ref<UiEv::PointerEventInfo> pointer = Pointer();
    const std::vector<uint32_t> handles = KeptTargetOfThreeReceivers(pointer);
    ClearStackBelowCaller();
    const std::vector<uint32_t> later(handles.begin() + 2, handles.end());
    std::vector<bool> aliveAfterCollection;
    ClickProbe::Hook() = [&](ClickProbe& probe) {
        if (static_cast<Managed::System::Object*>(&probe) != zorbel::HandleTarget(handles[1])) return;
        DestroyTargetsOf(later);
        ClearStackBelowCaller();
        zorbel::Collect();
        zorbel::Collect();
        for (uint32_t handle : later) aliveAfterCollection.push_back(zorbel::HandleTarget(handle) != nullptr);
    };
    Journal().clear();
    orvan::test::LogCapture log;
    EXPECT_TRUE(Dispatch::Send(Ref<GameObject>::FromObject(zorbel::HandleTarget(handles[0])), pointer, Dispatch::PointerClick()));
    EXPECT_EQ(aliveAfterCollection, std::vector<bool>(2, true));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Target:Click"}));
    // The destroyed receivers were reached: each failed on its destroyed object, logged.
    EXPECT_EQ(log.Entries().size(), 2u);
    for (uint32_t handle : handles) zorbel::FreeHandle(handle);
}

TEST_F(UiEventDispatchTest, SetIfChangedStoresOnlyADifferentValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float stored, next; bool changes; };
    const Case floats[] = {{nan, nan, false}, {0.0f, -0.0f, false}, {1.0f, 1.0f, false}, {1.0f, nan, true}, {1.0f, 2.0f, true}};
    for (const Case& c : floats)
    {
        float field = c.stored;
        EXPECT_EQ(UiEv::SetIfChanged(field, c.next), c.changes) << c.stored << " -> " << c.next;
        EXPECT_EQ(std::isnan(field) ? 1 : 0, std::isnan(c.changes ? c.next : c.stored) ? 1 : 0);
    }
    int32_t number = 3;
    EXPECT_FALSE(UiEv::SetIfChanged(number, 3));
    EXPECT_TRUE(UiEv::SetIfChanged(number, 4));
    EXPECT_EQ(number, 4);
    Managed::OrvanEngine::Vector2 v{1, nan};
    EXPECT_FALSE(UiEv::SetIfChanged(v, Managed::OrvanEngine::Vector2{1, nan}));

    Ref<GameObject> field;
    Ref<GameObject> object = Make("Object");
    EXPECT_FALSE(UiEv::SetIfChanged(field, Ref<GameObject>()));
    EXPECT_TRUE(UiEv::SetIfChanged(field, object));
    EXPECT_FALSE(UiEv::SetIfChanged(field, object));
    EXPECT_TRUE(UiEv::SetIfChanged(field, Ref<GameObject>()));
    EXPECT_TRUE(zorbel::IsNull(field));
}

TEST_F(UiEventDispatchTest, ATriggerFiresEveryEntryOfTheKindInListOrder)
{
    Ref<GameObject> object = Make("Trigger");
    Ref<UiEv::UiEventTrigger> trigger = object->AddComponent<UiEv::UiEventTrigger>();
    EXPECT_TRUE(Dispatch::Send(object, Pointer(), Dispatch::PointerClick()));
    EXPECT_EQ(trigger->get_entries()->get_Count(), 0);

    auto entry = [&](const char* tag) {
        Ref<UiEv::TriggerEntry> e = zorbel::New<UiEv::TriggerEntry>();
        e->callback->AddListener(Managed::OrvanEngine::Events::EventAction<Ref<UiEv::UiSystemEventData>>::FromLambda(
            [tag](Ref<UiEv::UiSystemEventData>) { Journal().push_back(tag); }));
        trigger->get_entries()->Add(e);
        return e;
    };
    Ref<UiEv::TriggerEntry> first = entry("first");
    Ref<UiEv::TriggerEntry> drop = entry("drop");
    [[maybe_unused]] Ref<UiEv::TriggerEntry> second = entry("second");
    // A new entry reacts to clicks.
    EXPECT_EQ(first->kindId, 4);
    drop->kindId = 9;
    Dispatch::Send(object, Pointer(), Dispatch::PointerClick());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"first", "second"}));
    Journal().clear();
    Dispatch::Send(object, Pointer(), Dispatch::Drop());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"drop"}));
}

}  // namespace
}  // namespace GameTests
