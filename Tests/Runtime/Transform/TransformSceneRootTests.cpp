/*
 * Checks which scene's root list a transform is on while it is woken, reparented, made persistent,
 * replaced and destroyed. A fake scene manager supplies the scenes and keeps a record of scene
 * changes, each read as object, new scene handle, old scene handle, with -1 for no scene. Tests
 * clear that record after building their objects, so that it holds just the step under test. The
 * last two tests use no fixture, because they need no manager at all or one that has no root
 * lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformReplacement.h"
#include "Runtime/Transform/TransformSceneRoots.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Objects/FakeRuntimeSceneManager.h"

using namespace orvan::test;

namespace
{
using Roots = std::vector<Transform*>;

class TransformSceneRootTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTransformSystemStarted();
        scenes.SetActiveScene(&a);
    }
    void TearDown() override
    {
        // Each listed tree is destroyed exactly once, so a test that destroys a root or puts it
        // under another must take it off the list, and one that detaches a child must add it. The
        // manager is a member and is still alive here.
        for (Transform* root : roots)
            DestroyTransformTree(root);
    }
    Transform* Root(const char* name)
    {
        Transform* t = MakeTransformObject(name);
        roots.push_back(t);
        return t;
    }
    int IdOf(Transform* t) { return t->GetGameObject().GetInstanceID(); }

    // Must stay ahead of a and b: members are initialised in the order of declaration, and both
    // references come from this object. a is created first and has handle 1, b has handle 2.
    FakeRuntimeSceneManager scenes;
    RuntimeScene& a = scenes.CreateScene();
    RuntimeScene& b = scenes.CreateScene();
    std::vector<Transform*> roots;
};
}

TEST_F(TransformSceneRootTest, WokenRootsJoinTheActiveSceneAndChildrenLeaveIt)
{
    Transform* r = Root("r");
    Transform* c = MakeTransformObject("c", r);
    EXPECT_EQ(scenes.GetRoots(a), (Roots{r}));
    EXPECT_TRUE(r->IsSceneRoot());
    EXPECT_FALSE(c->IsSceneRoot());
    EXPECT_EQ(c->GetRuntimeScene(), &a);
    EXPECT_EQ(c->GetGameObject().GetSceneHandle(), 1);
    // Each woke as a root of a (entered from none); the child then left the root list within a.
    EXPECT_EQ(scenes.sceneChanges,
        (std::vector<FakeRuntimeSceneManager::SceneChange>{{IdOf(r), 1, -1}, {IdOf(c), 1, -1}}));
}

TEST_F(TransformSceneRootTest, TheSceneBeingLoadedTakesNewRootsBeforeTheActiveOne)
{
    // a is still the active scene from SetUp, so both scenes could take the new root and the one
    // being loaded wins.
    scenes.SetSceneBeingLoaded(&b);
    Transform* r = Root("r");
    scenes.SetSceneBeingLoaded(nullptr);
    EXPECT_EQ(scenes.GetRoots(b), (Roots{r}));
    EXPECT_TRUE(scenes.GetRoots(a).empty());
}

// c goes to the end of the list, behind other, and not next to its former parent r. It belonged to
// scene a all along, so no scene change is recorded.
TEST_F(TransformSceneRootTest, DetachedChildBecomesARootOfTheSameSceneAtTheEnd)
{
    Transform* r = Root("r");
    Transform* other = Root("other");
    Transform* c = MakeTransformObject("c", r);
    scenes.sceneChanges.clear();
    ASSERT_TRUE(c->SetParent(nullptr));
    roots.push_back(c);
    EXPECT_EQ(scenes.GetRoots(a), (Roots{r, other, c}));
    EXPECT_TRUE(scenes.sceneChanges.empty());
}

TEST_F(TransformSceneRootTest, PersistentTransformsNeverJoinARootList)
{
    Transform* r = Root("r");
    Transform* c = MakeTransformObject("c", r);
    scenes.sceneChanges.clear();
    // The flag has to be set before the detach, since that is the moment when c would otherwise
    // join a's list.
    SetPersistentFlag(*c, true);
    ASSERT_TRUE(c->SetParent(nullptr));
    roots.push_back(c);
    EXPECT_EQ(scenes.GetRoots(a), (Roots{r}));
    EXPECT_EQ(c->GetRuntimeScene(), nullptr);
    // Its scene went from a to none.
    EXPECT_EQ(scenes.sceneChanges, (std::vector<FakeRuntimeSceneManager::SceneChange>{{IdOf(c), -1, 1}}));
    // Waking it again does not put it into the active scene either.
    c->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_FALSE(c->IsSceneRoot());
    SetPersistentFlag(*c, false);
}

TEST_F(TransformSceneRootTest, ParentingARootUnderAnotherScenesTransformMovesIt)
{
    Transform* inA = Root("inA");
    // New roots follow the active scene, so this switch is what puts inB into b while inA stays in
    // a.
    scenes.SetActiveScene(&b);
    Transform* inB = Root("inB");
    Transform* child = MakeTransformObject("child", inB);
    scenes.sceneChanges.clear();
    ASSERT_TRUE(inB->SetParent(inA));
    // inB now belongs to inA's tree and goes down with it. Left at index 1, it would be destroyed
    // a second time.
    roots.erase(roots.begin() + 1);
    EXPECT_EQ(scenes.GetRoots(a), (Roots{inA}));
    EXPECT_TRUE(scenes.GetRoots(b).empty());
    EXPECT_EQ(child->GetRuntimeScene(), &a);
    // Only the moved transform's GameObject is told.
    EXPECT_EQ(scenes.sceneChanges, (std::vector<FakeRuntimeSceneManager::SceneChange>{{IdOf(inB), 1, 2}}));
}

TEST_F(TransformSceneRootTest, DestroyedRootsLeaveTheirScene)
{
    Transform* first = Root("first");
    Transform* second = Root("second");
    DestroyTransformTree(first);
    // first is gone, so its pointer must leave the list before TearDown walks it.
    roots.erase(roots.begin());
    EXPECT_EQ(scenes.GetRoots(a), (Roots{second}));
}

// The newcomer takes over position 0 ahead of second. A replacement done as removal and fresh
// insertion would put it last.
TEST_F(TransformSceneRootTest, AReplacedRootKeepsItsPlaceInTheScene)
{
    Transform* first = Root("first");
    Transform* second = Root("second");
    Transform* newcomer = CreateObject<Transform>();
    ASSERT_TRUE(ReplaceTransform(first->GetGameObject(), *newcomer));
    // The GameObject now hangs on newcomer, so teardown has to reach it through that transform.
    roots[0] = newcomer;
    EXPECT_EQ(scenes.GetRoots(a), (Roots{newcomer, second}));
    EXPECT_EQ(newcomer->GetRuntimeScene(), &a);
}

// The handle is looked up in three steps: the transform's own scene, then the active scene, then
// -1. Taking r off its list and then clearing the active scene uncovers them one after the other.
TEST_F(TransformSceneRootTest, SceneHandleFallsBackToTheActiveSceneThenToMinusOne)
{
    Transform* r = Root("r");
    RemoveRootFromScene(*r);
    EXPECT_EQ(r->GetRuntimeScene(), nullptr);
    EXPECT_EQ(r->GetGameObject().GetSceneHandle(), 1);
    scenes.SetActiveScene(nullptr);
    EXPECT_EQ(r->GetGameObject().GetSceneHandle(), -1);
    AddRootToScene(b, *r);
    AddRootToScene(a, *r); // already listed: stays in b
    // The active scene is still null, so the 2 can only come from r's own scene, b.
    EXPECT_EQ(r->GetGameObject().GetSceneHandle(), 2);
}

TEST(TransformSceneRootsWithoutManager, NoSceneManagerMeansNoScenes)
{
    EnsureTransformSystemStarted();
    // The test means something only if no manager from an earlier test is still registered, so it
    // stops here otherwise.
    ASSERT_EQ(GetRuntimeSceneManagerInterface(), nullptr);
    Transform* r = MakeTransformObject("r");
    EXPECT_FALSE(r->IsSceneRoot());
    EXPECT_EQ(r->GetGameObject().GetSceneHandle(), -1);
    DestroyTransformTree(r);
}

namespace
{
// A manager that has scenes but keeps no root list for them.
class ListlessSceneManager final : public FakeRuntimeSceneManager
{
public:
    // Lets a scene exist while its root list is null, the case in which adding a root must do
    // nothing.
    List<Transform>* GetSceneRoots(RuntimeScene& /*scene*/) override { return nullptr; }
};
}

TEST(TransformSceneRootsWithoutManager, AManagerWithoutARootListPutsNoRootIntoItsScene)
{
    EnsureTransformSystemStarted();
    ListlessSceneManager scenes;
    RuntimeScene& active = scenes.CreateScene();
    scenes.SetActiveScene(&active);
    Transform* r = MakeTransformObject("r");
    // The scene is active, so waking r has already been one attempt to list it; this is a direct
    // second one. Neither may leave r pointing at a scene that does not list it.
    AddRootToScene(active, *r);
    EXPECT_FALSE(r->IsSceneRoot());
    EXPECT_EQ(r->GetRuntimeScene(), nullptr);
    DestroyTransformTree(r);
}
