// What the managed transform adds over its bindings: relative moves and rotations read back from the native
// transform, child enumeration that follows the live child count, the path search's null check, the parent
// warning for rect transforms, and the rect-transform layout helpers and reapply event.
#include <gtest/gtest.h>
#include <gc/gc.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::RectAxis;
using Managed::OrvanEngine::RectEdge;
using Managed::OrvanEngine::RectTransform;
using Managed::OrvanEngine::Space;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using zorbel::Ref;

// Compares with a small tolerance, because positions and directions that pass through rotations
// pick up rounding errors. The label tells apart several checks within one test.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Builds the objects for the transform tests: Make gives a plain transform, optionally under a
// parent, and MakeRect one whose transform is a rect transform. Both return managed wrappers, and
// the native transform is reached through their cached pointer.
class TransformApiTest : public BindingTest
{
protected:
    Ref<Transform> Make(const char* name, Ref<Transform> parent = nullptr)
    {
        Ref<GameObject> gameObject = zorbel::New<GameObject>(String::FromUtf8(name));
        Track(gameObject);
        Ref<Transform> transform = gameObject->get_transform();
        // With no parent given the transform stays a root. Otherwise it keeps its world position
        // while being attached.
        if (!IsNull(parent))
            transform->SetParent(parent, true);
        return transform;
    }

    // A game object whose transform is a rect transform.
    Ref<RectTransform> MakeRect(const char* name)
    {
        Ref<Transform> plain = Make(name);
        ::Transform* native = static_cast<::Transform*>(GetCachedPtr(plain.Object()));
        core::string error(kMemTempAlloc);
        // The component is added through the native object, and the message it fills in on failure
        // is shown by the check below.
        Object* rect = AddComponentByClassName(native->GetGameObject(), "RectTransform", &error);
        EXPECT_NE(rect, nullptr) << error.c_str();
        // The returned wrapper belongs to the component just added, not to the plain transform
        // that served to reach the game object.
        return Ref<RectTransform>::FromObject(WrapperForObject(rect));
    }
};

TEST_F(TransformApiTest, TranslateFollowsWorldOrOwnAxesOfARotatedObject)
{
    Ref<Transform> mover = Make("Mover");
    mover->set_rotation(Quaternion::FromEulerDegrees(0.0f, 90.0f, 0.0f));
    // The quarter turn is already set, so a move that wrongly used the object's own axes would
    // show up here as a step along z.
    mover->Translate({1.0f, 0.0f, 0.0f}, Space::World);
    ExpectNear(mover->get_position(), {1.0f, 0.0f, 0.0f}, "world");
    // The object's own x axis points along world -z after a quarter turn about y.
    mover->Translate({1.0f, 0.0f, 0.0f}, Space::Self);
    ExpectNear(mover->get_position(), {1.0f, 0.0f, -1.0f}, "self");
}

TEST_F(TransformApiTest, RotateInOwnSpacePostMultipliesAndInWorldSpacePreMultiplies)
{
    const Quaternion start = Quaternion::FromEulerDegrees(0.0f, 90.0f, 0.0f);
    // The factor turns degrees into radians: 90 * 0.017453292 is about 1.5708, a quarter turn.
    const Quaternion turn = Quaternion::Internal_FromEulerRad(Vector3{90.0f, 0.0f, 0.0f} * 0.017453292f);
    Ref<Transform> parent = Make("Parent");
    // A turned parent makes the child's local and world rotations differ, so the result below
    // holds for the local rotation in particular.
    parent->set_rotation(Quaternion::FromEulerDegrees(0.0f, 0.0f, 30.0f));

    Ref<Transform> own = Make("Own", parent);
    own->set_localRotation(start);
    own->Rotate({90.0f, 0.0f, 0.0f}, Space::Self);
    EXPECT_TRUE(own->get_localRotation() == start * turn);
    // The two orders of multiplication give different rotations for these angles. Checking that
    // the other order does not match shows that the comparison can tell them apart.
    EXPECT_FALSE(own->get_localRotation() == turn * start);

    Ref<Transform> world = Make("World");
    world->set_rotation(start);
    world->Rotate({90.0f, 0.0f, 0.0f}, Space::World);
    EXPECT_TRUE(world->get_rotation() == turn * start);
    EXPECT_FALSE(world->get_rotation() == start * turn);
    // Read back as the native transform keeps it: a point on the object's forward axis.
    ExpectNear(world->TransformDirection({0.0f, 0.0f, 1.0f}), Quaternion::RotatePoint(turn * start, {0.0f, 0.0f, 1.0f}),
        "native forward");
}

TEST_F(TransformApiTest, ChildEnumerationRereadsTheCountOnEveryStep)
{
    Ref<Transform> root = Make("Root");
    for (const char* name : {"A", "B", "C"})
        Make(name, root);
    std::vector<std::string> seen;
    Ref<Managed::System::Collections::IEnumerator> walk = root->GetEnumerator();
    while (walk->MoveNext())
    {
        auto child = Ref<Transform>::FromObject(walk->get_Current().Object());
        seen.push_back(child->get_name()->ToUtf8());
        // D is added while the walk stands on A. An enumerator that had stored the count of 3 at
        // the start would end after C.
        if (seen.size() == 1)
            Make("D", root);  // added during the walk: reached
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D"}));

    walk = root->GetEnumerator();
    ASSERT_TRUE(walk->MoveNext());
    // The walk stands on the first child when the count drops to 0. The next step finds no more
    // children, and reading the current one raises, because its index now lies outside the child
    // list.
    root->DetachChildren();
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_EQ(Raised([&] { walk->get_Current(); }), "OrvanException: Transform child out of bounds");
}

TEST_F(TransformApiTest, ValueMembersAllocateNothingAndAChildWalkOnlyItsEnumerator)
{
    Ref<Transform> root = Make("Root");
    for (const char* name : {"A", "B", "C"})
        Make(name, root);
    const auto valueMembers = [&] {
        Vector3 p = root->get_position();
        p.x += 1.0f;
        root->set_position(p);
        root->set_localEulerAngles(root->get_localEulerAngles());
        root->Translate({0.0f, 1.0f, 0.0f}, Space::Self);
        root->Rotate({0.0f, 5.0f, 0.0f}, Space::World);
        (void)root->get_forward();
    };
    // Runs once before measuring, so that anything set up on first use is not counted in the 100
    // repeats.
    valueMembers();
    {
        const size_t managedBefore = GC_get_total_bytes();
        orvan::test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i)
            valueMembers();
        EXPECT_EQ(counter.Allocations(), 0);
        EXPECT_EQ(GC_get_total_bytes(), managedBefore);
    }

    // The collector counts thread-local allocations a free-list refill at a time, so one walk's bytes are
    // invisible or a whole refill: a thousand walks are compared with a thousand enumerators instead.
    constexpr int kRepeats = 1000;
    constexpr size_t kRefillSlack = 2 * 4096;
    size_t enumerators = GC_get_total_bytes();
    for (int i = 0; i < kRepeats; ++i)
        (void)zorbel::New<Transform::Enumerator>(root);
    // The variable first holds the starting total and from here on the difference: the bytes taken
    // by a thousand enumerators alone.
    enumerators = GC_get_total_bytes() - enumerators;
    const auto walkChildren = [&root] {
        int32_t children = 0;
        // Each walk makes one new enumerator and counts the children it yields, so the total of 3
        // * 1000 below confirms that the loop really visited them.
        for (Ref<Managed::System::Collections::IEnumerator> walk = root->GetEnumerator(); walk->MoveNext();)
            children += walk->get_Current() ? 1 : 0;
        return children;
    };
    // The first walk makes the children's managed wrappers, once per object.
    walkChildren();
    const size_t managedBefore = GC_get_total_bytes();
    orvan::test::AllocationCounter counter;
    int32_t children = 0;
    for (int i = 0; i < kRepeats; ++i)
        children += walkChildren();
    EXPECT_EQ(children, 3 * kRepeats);
    EXPECT_EQ(counter.Allocations(), 0);
    const size_t walks = GC_get_total_bytes() - managedBefore;
    EXPECT_GT(enumerators, 0u);
    // A collection meanwhile changes how much a refill takes, so the two totals agree within a quarter: one more
    // object per walk would double the walks' total.
    EXPECT_LE(walks, enumerators + enumerators / 4 + kRefillSlack);
    // The lower bound shows that the walks' allocations were seen at all. If the enumerators took
    // 48000 bytes, the walks could take at most 48000 + 12000 + 8192 = 68192, while a second
    // object of that size per walk would bring them to 96000.
    EXPECT_GE(walks + walks / 4 + kRefillSlack, enumerators);
}

TEST_F(TransformApiTest, LookAtADestroyedTargetTurnsNothing)
{
    Ref<Transform> looker = Make("Looker");
    Ref<Transform> target = Make("Target");
    // Behind the looker, so a LookAt that still used this target would turn it right round, and
    // the identity check could not pass by chance.
    target->set_position({0.0f, 0.0f, -5.0f});
    // Destroys the native game object while the managed reference stays in hand, which gives
    // LookAt a target that is not a null reference but no longer exists in the engine.
    DestroyObjectImmediately(static_cast<::Transform*>(GetCachedPtr(target.Object()))->GetGameObjectPtr());
    looker->LookAt(target);
    EXPECT_TRUE(looker->get_rotation() == Quaternion::get_identity());
    // The same point given as a vector does turn the looker, so it was the destroyed target that
    // stopped the first call, not the position.
    looker->LookAt(Vector3{0.0f, 0.0f, -5.0f});
    ExpectNear(looker->get_forward(), {0.0f, 0.0f, -1.0f}, "forward");
}

TEST_F(TransformApiTest, SettingTheParentOfARectTransformWarnsAndKeepsTheWorldPosition)
{
    Ref<Transform> parent = Make("Canvas");
    parent->set_position({5.0f, 0.0f, 0.0f});
    Ref<RectTransform> panel = MakeRect("Panel");
    // Parent and panel stand at different places, so keeping the world position of 7 differs from
    // keeping the local one, which would put the panel at 12.
    panel->set_position({7.0f, 0.0f, 0.0f});
    {
        orvan::test::LogCapture log;
        panel->set_parent(parent);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], Transform::kRectTransformParentWarning);
        EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    }
    EXPECT_EQ(panel->get_parent(), parent);
    ExpectNear(panel->get_position(), {7.0f, 0.0f, 0.0f}, "kept world position");
    orvan::test::LogCapture quiet;
    // Detaches the panel first, so that set_parentInternal below is a real change of parent. None
    // of these three routes warns: SetParent, a plain transform's set_parent, and the internal
    // setter on the rect transform.
    panel->SetParent(nullptr, false);
    Make("Plain")->set_parent(parent);
    panel->set_parentInternal(parent);
    EXPECT_TRUE(quiet.Messages().empty());
}

TEST_F(TransformApiTest, InsetsSizesAndCornersFollowTheAnchors)
{
    Ref<RectTransform> panel = MakeRect("Panel");
    panel->set_pivot({0.5f, 0.5f});
    // The anchors move to the top edge, and the position is that of the pivot measured from there:
    // the inset of 10 plus half the height, 50 * 0.5 = 25, downwards, which gives -35.
    panel->SetInsetAndSizeFromParentEdge(RectEdge::Top, 10.0f, 50.0f);
    EXPECT_EQ(panel->get_anchorMin().y, 1.0f);
    EXPECT_EQ(panel->get_anchorMax().y, 1.0f);
    EXPECT_EQ(panel->get_sizeDelta().y, 50.0f);
    EXPECT_EQ(panel->get_anchoredPosition().y, -35.0f);
    // Measured from the left edge the direction is positive: 4 + 20 * 0.5 = 14.
    panel->SetInsetAndSizeFromParentEdge(RectEdge::Left, 4.0f, 20.0f);
    EXPECT_EQ(panel->get_anchorMin().x, 0.0f);
    EXPECT_EQ(panel->get_anchoredPosition().x, 14.0f);

    // Without a rect-transform parent the parent size is zero: the size delta is the size.
    panel->set_anchorMax({1.0f, 1.0f});
    panel->set_anchorMin({0.0f, 0.0f});
    panel->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 33.0f);
    EXPECT_EQ(panel->get_sizeDelta().x, 33.0f);
    // A number that names no axis is not ignored: it reaches the vector's index check and raises.
    EXPECT_EQ(Raised([&] { panel->SetSizeWithCurrentAnchors(static_cast<RectAxis>(2), 1.0f); }),
        "IndexOutOfRangeException: Invalid Vector2 index!");

    Ref<RectTransform> frame = MakeRect("Frame");
    frame->set_sizeDelta({100.0f, 40.0f});
    // The panel's anchors still span the whole parent, so the frame's height of 40 now counts in
    // the size calculation below.
    panel->SetParent(frame, false);
    panel->SetSizeWithCurrentAnchors(RectAxis::Vertical, 50.0f);
    EXPECT_EQ(panel->get_sizeDelta().y, 10.0f);  // 50 - 40 * (1 - 0)

    // A value that none of the corner calls produces, so an element that was written can be told
    // from one left alone.
    const Vector3 untouched{-9.0f, -9.0f, -9.0f};
    auto three = Managed::System::Array<Vector3>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*three)[i] = untouched;
    {
        orvan::test::LogCapture log;
        // Three elements cannot hold four corners. Too short an array, like the null one below, is
        // answered with a logged error instead of an exception, and nothing is written to it.
        panel->GetLocalCorners(three);
        panel->GetWorldCorners(nullptr);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{RectTransform::kLocalCornersError, RectTransform::kWorldCornersError}));
    }
    EXPECT_TRUE((*three)[0].Equals(untouched));

    // An array longer than four is accepted: the corners fill the first four elements and the
    // fifth keeps its value.
    auto five = Managed::System::Array<Vector3>::New(5);
    (*five)[4] = untouched;
    frame->GetLocalCorners(five);
    // The frame is 100 by 40 around its pivot, so x is -50 or 50 and y is -20 or 20. The order is
    // lower left, upper left, upper right, lower right.
    ExpectNear((*five)[0], {-50.0f, -20.0f, 0.0f}, "corner 0");
    ExpectNear((*five)[1], {-50.0f, 20.0f, 0.0f}, "corner 1");
    ExpectNear((*five)[2], {50.0f, 20.0f, 0.0f}, "corner 2");
    ExpectNear((*five)[3], {50.0f, -20.0f, 0.0f}, "corner 3");
    EXPECT_TRUE((*five)[4].Equals(untouched));
    // Moves the frame along x only, so the world corners are the local ones shifted by 1000: -50
    // becomes 950 and 50 becomes 1050.
    frame->set_position({1000.0f, 0.0f, 0.0f});
    frame->GetWorldCorners(five);
    ExpectNear((*five)[0], {950.0f, -20.0f, 0.0f}, "world corner 0");
    ExpectNear((*five)[2], {1050.0f, 20.0f, 0.0f}, "world corner 2");
}

TEST_F(TransformApiTest, TheReapplyEventReachesEachHandlerUntilRemoved)
{
    Ref<RectTransform> panel = MakeRect("Panel");
    RectTransform::SendReapplyDrivenProperties(panel);  // nobody listens: nothing happens
    // Static so that the lambdas can use it without a capture, and cleared because it keeps its
    // contents between runs.
    static std::vector<std::string> calls;
    calls.clear();
    using Handler = RectTransform::ReapplyDrivenProperties;
    Ref<Handler> first = Handler::FromLambda([](Ref<RectTransform> driven) { calls.push_back("first " + driven->get_name()->ToUtf8()); });
    Ref<Handler> second = Handler::FromLambda([](Ref<RectTransform>) { calls.push_back("second"); });
    RectTransform::add_reapplyDrivenProperties(first);
    RectTransform::add_reapplyDrivenProperties(second);
    // Three sends follow with two, one and no handlers left. That gives two entries in the order
    // of adding, then one, then none: three in all.
    RectTransform::SendReapplyDrivenProperties(panel);
    RectTransform::remove_reapplyDrivenProperties(first);
    RectTransform::SendReapplyDrivenProperties(panel);
    RectTransform::remove_reapplyDrivenProperties(second);
    RectTransform::SendReapplyDrivenProperties(panel);
    EXPECT_EQ(calls, (std::vector<std::string>{"first Panel", "second", "second"}));
    // Removing the last handler leaves the static event null, so nothing stays registered for
    // other tests.
    EXPECT_TRUE(IsNull(RectTransform::s_ReapplyDrivenProperties));
}
TEST_F(TransformApiTest, HandlersAddedFromSeveralThreadsAtOnceAreAllKept)
{
    Ref<RectTransform> panel = MakeRect("Panel");
    static std::atomic<int32_t> calls{0};
    calls = 0;
    using Handler = RectTransform::ReapplyDrivenProperties;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([] {
            // Attaches the new thread to the managed domain before it creates its first handler,
            // since managed objects may be created only on threads the runtime knows.
            zorbel::AttachThread(zorbel::CurrentDomain());
            for (int i = 0; i < kPerThread; ++i)
                RectTransform::add_reapplyDrivenProperties(Handler::FromLambda([](Ref<RectTransform>) { ++calls; }));
        });
    }
    // All threads must have finished adding before the event is sent, or the count would depend on
    // timing.
    for (std::thread& thread : threads)
        thread.join();
    RectTransform::SendReapplyDrivenProperties(panel);
    // 4 threads with 50 handlers each make 200 calls. If two threads read the same old list and
    // both wrote back, one handler would be lost and the count would fall short.
    EXPECT_EQ(calls.load(), kThreads * kPerThread);
    // No reference to the handlers was kept, so they cannot be removed one by one. The static
    // event is emptied directly; otherwise they would run again on any later send.
    RectTransform::s_ReapplyDrivenProperties = nullptr;
}
}  // namespace
