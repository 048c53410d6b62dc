// Cloning: whole subtrees with internal references redirected, lone objects, parents and poses.
#include "Runtime/Cloning/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Cloning/CloneTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using orvan::test::AddReferenceHolder;
using orvan::test::CloneObjectTest;
using orvan::test::MakeCloneSource;
using Journal = std::vector<std::string>;

// The block agrees with the transform objects: slots in depth-first order of the children lists,
// parent slots, subtree sizes and each transform's own slot.
void ExpectBlockMatchesTree(Transform& root)
{
    // The root given may sit in the middle of a larger block, so the check starts at its own slot
    // and follows nextIndices. It assumes neither slot 0 nor neighbouring slots.
    TransformHierarchy* h = root.GetHierarchyUnsynced();
    ASSERT_NE(h, nullptr);
    std::vector<Transform*> order;
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        order.push_back(t);
        // Children are pushed last to first, so the first child is popped next and the order
        // becomes depth-first, parents before children.
        for (size_t k = t->GetChildren().size(); k-- > 0;)
            stack.push_back(t->GetChildren()[k]);
    }
    int32_t slot = static_cast<int32_t>(root.GetIndexUnsynced());
    for (Transform* t : order)
    {
        // The chain of slots must not end while the tree still has transforms to match.
        ASSERT_NE(slot, -1);
        EXPECT_EQ(h->transforms[slot], t);
        EXPECT_EQ(t->GetHierarchyUnsynced(), h);
        EXPECT_EQ(static_cast<int32_t>(t->GetIndexUnsynced()), slot);
        // A transform without a parent must have -1 as its parent slot.
        const int32_t parentSlot = t->GetParent() ? static_cast<int32_t>(t->GetParent()->GetIndexUnsynced()) : -1;
        EXPECT_EQ(h->parentIndices[slot], parentSlot);
        // The count includes the transform itself: a leaf gives 1, a parent with two leaves gives
        // 3.
        uint32_t size = 1;
        std::vector<Transform*> below(t->GetChildren().begin(), t->GetChildren().end());
        // The list grows while it is walked, each entry adding its own children, until all
        // descendants are counted. Indices are used because insert may move the elements and would
        // invalidate iterators.
        for (size_t i = 0; i < below.size(); ++i, ++size)
            below.insert(below.end(), below[i]->GetChildren().begin(), below[i]->GetChildren().end());
        EXPECT_EQ(h->deepChildCount[slot], size);
        slot = h->nextIndices[slot];
    }
}

// Same names, local positions and child counts all the way down.
void ExpectSameShape(Transform& a, Transform& b)
{
    // The names of the two roots are not compared, since a copy's root gets "(Clone)" appended.
    // Positions are compared by x, the axis on which the first test moves its child.
    EXPECT_EQ(a.GetChildrenCount(), b.GetChildrenCount());
    EXPECT_EQ(a.GetLocalPosition().x, b.GetLocalPosition().x);
    // Stops at the smaller child count, so a mismatch is reported by the check above and no
    // missing child is dereferenced.
    for (int i = 0; i < a.GetChildrenCount() && i < b.GetChildrenCount(); ++i)
    {
        EXPECT_STREQ(a.GetChild(i)->GetGameObject().GetName(), b.GetChild(i)->GetGameObject().GetName());
        ExpectSameShape(*a.GetChild(i), *b.GetChild(i));
    }
}

TEST_F(CloneObjectTest, InternalReferencesMoveToTheCopiesAndOthersStay)
{
    TestNamedAsset* asset = Own(CreateObject<TestNamedAsset>());
    GameObject* root = Root("Root");
    GameObject* child = MakeCloneSource("Child", root);
    child->GetTransformPtr()->SetLocalPosition(Vector3f(4.0f, 0.0f, 0.0f));
    TestComponent* childComponent = AddTestComponent(*child, "c");
    ReferenceHolder* toChild = AddReferenceHolder(*root, "toChild", childComponent);
    AddReferenceHolder(*root, "toAsset", asset);
    // Disabled on the source so that the copy can be seen to take over the enabled state.
    toChild->SetEnabled(false);
    // Removes what building the source recorded, leaving only the entries made by the cloning.
    TestJournal().clear();

    auto* clone = Own(dynamic_object_cast<GameObject>(CloneObject(*root)));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "Root(Clone)");
    EXPECT_TRUE(clone->IsActiveInHierarchy());
    // The transform is component 0, followed by the two holders in the order they were added,
    // which the casts below rely on.
    ASSERT_EQ(clone->GetComponentCount(), 3);
    Transform* cloneChild = clone->GetTransformPtr()->GetChild(0);
    ASSERT_NE(cloneChild, nullptr);
    EXPECT_STREQ(cloneChild->GetGameObject().GetName(), "Child");
    EXPECT_EQ(clone->GetTransformPtr()->GetParent(), nullptr);
    ExpectSameShape(*root->GetTransformPtr(), *clone->GetTransformPtr());
    ExpectBlockMatchesTree(*clone->GetTransformPtr());
    // An unparented copy gets a hierarchy block of its own and does not share its source's.
    EXPECT_NE(clone->GetTransformPtr()->GetHierarchyUnsynced(), root->GetTransformPtr()->GetHierarchyUnsynced());

    auto& copyToChild = static_cast<ReferenceHolder&>(clone->GetComponentAt(1));
    auto& copyToAsset = static_cast<ReferenceHolder&>(clone->GetComponentAt(2));
    EXPECT_STREQ(copyToChild.label.c_str(), "toChild");
    EXPECT_EQ(copyToChild.GetTarget(), &cloneChild->GetGameObject().GetComponentAt(1));
    EXPECT_NE(copyToChild.GetTarget(), childComponent);
    // The asset is not part of the cloned subtree, so the copy still points at the original.
    EXPECT_EQ(copyToAsset.GetTarget(), asset);
    EXPECT_FALSE(copyToChild.GetEnabled());
    EXPECT_EQ(copyToChild.GetGameObjectPtr(), clone);
    // Every copy is awakened once, as made at run time (the test component's label is not stored).
    Journal awakened = TestJournal();
    // Sorted because the order of awakening is not what is tested here. The disabled holder is
    // awakened too.
    std::sort(awakened.begin(), awakened.end());
    EXPECT_EQ(awakened, (Journal{"Awake 4 ", "Awake 4 toAsset", "Awake 4 toChild"}));
    // The sources are untouched.
    EXPECT_EQ(toChild->GetTarget(), childComponent);
    EXPECT_STREQ(root->GetName(), "Root");
}

TEST_F(CloneObjectTest, CloningAComponentCopiesItsGameObjectSubtreeAndReturnsTheCopy)
{
    GameObject* root = Root("Root");
    GameObject* middle = MakeCloneSource("Middle", root);
    MakeCloneSource("Leaf", middle);
    // The holder refers to its own game object, so the copy's target must become the copied game
    // object.
    ReferenceHolder* holder = AddReferenceHolder(*middle, "m", middle);

    auto* copy = dynamic_object_cast<ReferenceHolder>(CloneObject(*holder));
    ASSERT_NE(copy, nullptr);
    // The returned object is the component, but the whole game object is what has to be handed
    // over for cleanup.
    GameObject* copyGameObject = Own(copy->GetGameObjectPtr());
    ASSERT_NE(copyGameObject, nullptr);
    EXPECT_NE(copyGameObject, middle);
    EXPECT_STREQ(copyGameObject->GetName(), "Middle(Clone)");
    // Middle sits under Root, yet its copy has no parent: only the subtree from the component's
    // game object downwards is copied.
    EXPECT_EQ(copyGameObject->GetTransformPtr()->GetParent(), nullptr);
    ASSERT_EQ(copyGameObject->GetTransformPtr()->GetChildrenCount(), 1);
    EXPECT_STREQ(copyGameObject->GetTransformPtr()->GetChild(0)->GetGameObject().GetName(), "Leaf");
    EXPECT_EQ(copy->GetTarget(), copyGameObject);
    ExpectBlockMatchesTree(*copyGameObject->GetTransformPtr());
}

TEST_F(CloneObjectTest, AnObjectWithoutGameObjectIsCopiedAlone)
{
    TestNamedAsset* material = Own(CreateObject<TestNamedAsset>());
    material->SetName("Material");
    material->SetHideFlags(2);
    const size_t before = GetLiveObjectCount();
    auto* copy = Own(dynamic_object_cast<TestNamedAsset>(CloneObject(*material)));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, material);
    EXPECT_STREQ(copy->GetName(), "Material(Clone)");
    // The name is carried over with its suffix, while the hide flags are not: 2 on the source, 0
    // on the copy.
    EXPECT_EQ(copy->GetHideFlags(), 0u);
    // Exactly one new object, so nothing else was created along with the copy.
    EXPECT_EQ(GetLiveObjectCount(), before + 1);
}

TEST_F(CloneObjectTest, APersistentParentIsRefusedAndTheCopyHasNone)
{
    GameObject* parent = Root("Parent");
    GameObject* source = Root("Source");
    SetPersistentFlag(*parent->GetTransformPtr(), true);
    orvan::test::LogCapture log;
    auto* copy = Own(dynamic_object_cast<GameObject>(InstantiateWithParent(*source, *parent->GetTransformPtr(), false)));
    // Cleared before the first assertion that can leave the test early, so the parent never stays
    // marked as persistent.
    SetPersistentFlag(*parent->GetTransformPtr(), false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(log.HasMessage("Cannot instantiate objects with a parent which is persistent. New object will be created without a parent."));
    EXPECT_EQ(copy->GetTransformPtr()->GetParent(), nullptr);
    EXPECT_EQ(parent->GetTransformPtr()->GetChildrenCount(), 0);
    EXPECT_STREQ(copy->GetName(), "Source(Clone)");
}

TEST_F(CloneObjectTest, KeepingTheWorldPoseUnderAScaledParent)
{
    GameObject* parent = Root("Parent");
    parent->GetTransformPtr()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    parent->GetTransformPtr()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    AddTestComponent(*parent, "p");
    GameObject* source = Root("Source");
    source->GetTransformPtr()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));

    struct Case
    {
        bool keepWorldPose;
        Vector3f expectedWorld;
    };
    // Without keeping the pose, the source's position counts as local to the parent: 10 + 2 * 1 =
    // 12, 2 * 2 = 4 and 2 * 3 = 6. When the pose is kept, the world position remains (1, 2, 3).
    for (const Case& c : {Case{true, Vector3f(1.0f, 2.0f, 3.0f)}, Case{false, Vector3f(12.0f, 4.0f, 6.0f)}})
    {
        TestJournal().clear();
        auto* copy = dynamic_object_cast<GameObject>(InstantiateWithParent(*source, *parent->GetTransformPtr(), c.keepWorldPose));
        ASSERT_NE(copy, nullptr);
        Transform* t = copy->GetTransformPtr();
        EXPECT_EQ(t->GetParent(), parent->GetTransformPtr());
        const Vector3f world = t->GetPosition();
        EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-5f) << c.keepWorldPose;
        EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-5f) << c.keepWorldPose;
        EXPECT_NEAR(world.z, c.expectedWorld.z, 1e-5f) << c.keepWorldPose;
        if (c.keepWorldPose)
        {
            // The parent's scale is 2, so a world scale of 1 means the copy's local scale was
            // brought down to 0.5.
            EXPECT_NEAR(t->GetLossyScale().x, 1.0f, 1e-5f);
        }
        // The parent is told once per copy that its children changed, not once for each step of
        // placing it.
        EXPECT_EQ(TestJournal(), (Journal{"OnTransformChildrenChanged p"}));
        ExpectBlockMatchesTree(*parent->GetTransformPtr());
    }
    // The copies of both cases remain under the parent, so the second one was added beside an
    // existing child.
    EXPECT_EQ(parent->GetTransformPtr()->GetChildrenCount(), 2);
}

TEST_F(CloneObjectTest, PlacedAtAPose)
{
    GameObject* source = Root("Source");
    source->GetTransformPtr()->SetPosition(Vector3f(1.0f, 1.0f, 1.0f));
    // A quarter turn about y: both non-zero parts are the sine and cosine of 45 degrees.
    const Quaternionf turned(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    auto* copy = Own(dynamic_object_cast<GameObject>(InstantiateAtPose(*source, Vector3f(5.0f, 6.0f, 7.0f), turned)));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Source(Clone)");
    const Vector3f world = copy->GetTransformPtr()->GetPosition();
    // The copy has no parent, so its position is stored as given and can be compared exactly.
    EXPECT_EQ(world.x, 5.0f);
    EXPECT_EQ(world.y, 6.0f);
    EXPECT_EQ(world.z, 7.0f);
    EXPECT_NEAR(copy->GetTransformPtr()->GetRotation().y, turned.y, 1e-6f);
    EXPECT_EQ(source->GetTransformPtr()->GetPosition().x, 1.0f);
}

TEST_F(CloneObjectTest, ACopyThatDestroysItselfWhileAwakeningGivesNull)
{
    GameObject* source = Root("Source");
    AddReferenceHolder(*source, "doomed", nullptr);
    ReferenceHolder::AwakeAction() = [](ReferenceHolder& holder) {
        // The name limits the destruction to the copy. It also requires the "(Clone)" suffix to be
        // in place before the copy awakens.
        if (holder.GetGameObjectPtr() != nullptr && std::string(holder.GetGameObject().GetName()) == "Source(Clone)")
            DestroyObjectImmediately(holder.GetGameObjectPtr());
    };
    const size_t before = GetLiveObjectCount();
    EXPECT_EQ(CloneObject(*source), nullptr);
    // The count is back where it was, so neither the game object nor its components are left
    // behind.
    EXPECT_EQ(GetLiveObjectCount(), before);
}

// Larger than the stack temporaries, cloned under a parent of the source's own block: the copied
// slots must join the block in depth-first order.
TEST_F(CloneObjectTest, LargeSubtreeUnderAParentOfTheSameBlock)
{
    GameObject* root = Root("Root");
    GameObject* branch = MakeCloneSource("Branch", root);
    std::vector<GameObject*> level{branch};
    // Four rounds of four children each add 4 + 16 + 64 + 256 = 340 objects. With Branch, Root and
    // Holder the block has 343 transforms, above the 300 required below.
    for (int depth = 0; depth < 4; ++depth)
    {
        std::vector<GameObject*> next;
        // The objects are made level by level, so their order of creation differs from the
        // depth-first order the slots must have.
        for (GameObject* g : level)
            for (int k = 0; k < 4; ++k)
                next.push_back(MakeCloneSource(("N" + std::to_string(depth) + "_" + std::to_string(k)).c_str(), g));
        level = next;
    }
    // The target is the last object of the deepest level, so redirecting the reference has to work
    // across the whole copied subtree.
    AddReferenceHolder(*branch, "deep", level.back());
    GameObject* holderParent = MakeCloneSource("Holder", root);
    ASSERT_GT(root->GetTransformPtr()->GetHierarchyUnsynced()->deepChildCount[0], 300u);

    auto* copy = dynamic_object_cast<GameObject>(InstantiateWithParent(*branch, *holderParent->GetTransformPtr(), false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransformPtr()->GetParent(), holderParent->GetTransformPtr());
    ExpectSameShape(*branch->GetTransformPtr(), *copy->GetTransformPtr());
    // Checked from the common root, so the slots of the source, the holder and the copy are all
    // covered.
    ExpectBlockMatchesTree(*root->GetTransformPtr());
    Transform* deepest = copy->GetTransformPtr();
    // Taking the last child at each level leads to the counterpart of level.back(), which the
    // copied holder must refer to.
    while (deepest->GetChildrenCount() > 0)
        deepest = deepest->GetChild(deepest->GetChildrenCount() - 1);
    EXPECT_EQ(static_cast<ReferenceHolder&>(copy->GetComponentAt(1)).GetTarget(), &deepest->GetGameObject());
}
}
