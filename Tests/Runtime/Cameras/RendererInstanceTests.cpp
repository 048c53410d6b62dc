// A renderer's private material copies, the transform it is drawn with and its interest in parent
// changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/RendererIdentityTransform.h"
#include "Runtime/Cameras/RendererParentHierarchy.h"
#include "Runtime/Cameras/SortingGroupManager.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"

namespace orvan::test
{
namespace
{
class RendererInstanceTest : public TransformObjectTest
{
protected:
    TestRenderer& NewRenderer(const char* name)
    {
        Transform* transform = Root(name);
        TestRenderer* renderer = AddComponent<TestRenderer>(transform->GetGameObject());
        EXPECT_NE(renderer, nullptr);
        return *renderer;
    }
    Material* NewMaterial(const char* name)
    {
        Material* material = CreateObject<Material>();
        material->SetName(name);
        m_Made.push_back(material->GetInstanceID());
        return material;
    }
    void TearDown() override
    {
        for (int32_t id : m_Made)
            if (Object* object = InstanceIdToObject(id))
                DeleteObject(object);
        TransformObjectTest::TearDown();
    }
    std::vector<int32_t> m_Made;
};

TEST_F(RendererInstanceTest, TheInstantiatedMaterialIsTheRenderersOwnNamedCopyMadeOnce)
{
    TestRenderer& renderer = NewRenderer("renderer");
    Material* wood = NewMaterial("Wood");
    renderer.SetMaterialCount(1);
    renderer.SetMaterialID(wood->GetInstanceID(), 0);

    Material* copy = renderer.GetInstantiatedMaterial(0, true);
    ASSERT_NE(copy, nullptr);
    m_Made.push_back(copy->GetInstanceID());
    EXPECT_NE(copy, wood);
    EXPECT_STREQ(copy->GetName(), "Wood (Instance)");
    EXPECT_EQ(copy->GetOwnerRendererID(), renderer.GetInstanceID());
    EXPECT_EQ(renderer.GetMaterialID(0), copy->GetInstanceID());
    // Asked again: the same copy, not a copy of the copy.
    EXPECT_EQ(renderer.GetInstantiatedMaterial(0, true), copy);

    // A slot past the list grows it, the slots in between stay empty, and the copy is of the
    // default material.
    static Material* s_Default = nullptr;
    s_Default = NewMaterial("Default-Material");
    SetDefaultMaterialLookup([](int kind) { return kind == 0 ? s_Default : nullptr; });
    Material* second = renderer.GetInstantiatedMaterial(2, true);
    SetDefaultMaterialLookup(nullptr);
    ASSERT_NE(second, nullptr);
    m_Made.push_back(second->GetInstanceID());
    EXPECT_STREQ(second->GetName(), "Default-Material (Instance)");
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
    EXPECT_EQ(renderer.GetMaterialID(1), 0);
    EXPECT_EQ(renderer.GetMaterialID(2), second->GetInstanceID());
    EXPECT_EQ(renderer.GetInstantiatedMaterial(-1, true), nullptr);
}

TEST_F(RendererInstanceTest, BatchedRenderersDrawWithTheirRootOrTheHiddenIdentityTransform)
{
    TestRenderer& renderer = NewRenderer("renderer");
    Transform* own = renderer.GetGameObject().GetTransformPtr<Transform>();
    own->SetPosition(Vector3f(3, 4, 5));
    EXPECT_EQ(renderer.GetRenderingTransform(), own);
    EXPECT_EQ(renderer.GetRenderingMatrix().GetPosition(), Vector3f(3, 4, 5));

    // Statically batched without a root: the identity transform.
    renderer.SetStaticBatchInfo(0, 1);
    Transform* identity = renderer.GetRenderingTransform();
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity, GetRendererIdentityTransform());
    EXPECT_STREQ(identity->GetGameObject().GetName(), "InternalIdentityTransform");
    EXPECT_EQ(identity->GetGameObject().GetHideFlags(), 125u);
    EXPECT_EQ(renderer.GetRenderingMatrix().GetPosition(), Vector3f(0, 0, 0));

    // With a loaded root: the root.
    Transform* root = Root("batch root");
    root->SetPosition(Vector3f(-1, 0, 2));
    renderer.SetStaticBatchRoot(root->GetInstanceID());
    EXPECT_EQ(renderer.GetRenderingTransform(), root);
    EXPECT_EQ(renderer.GetRenderingMatrix().GetPosition(), Vector3f(-1, 0, 2));

    // A destroyed identity is made again.
    const int32_t identityID = identity->GetInstanceID();
    renderer.SetStaticBatchRoot(0);
    DestroyTransformTree(identity);
    EXPECT_EQ(InstanceIdToObject(identityID), nullptr);
    ASSERT_NE(renderer.GetRenderingTransform(), nullptr);
    EXPECT_NE(renderer.GetRenderingTransform()->GetInstanceID(), identityID);
    DestroyTransformTree(GetRendererIdentityTransform());
    ForgetRendererIdentityTransform();
}
TEST_F(RendererInstanceTest, ParentChangesOfInterestWhileAnyRendererIsRegisteredClearTheirSortingGroups)
{
    CullingSceneTestScope scene;
    const bool hadGroups = GetSortingGroupManager() != nullptr;
    CreateSortingGroupManager();
    Transform* holder = Root("holder");
    GameObject& gameObject = holder->GetGameObject();
    TestRenderer* first = AddComponent<TestRenderer>(gameObject);
    TestRenderer* second = AddComponent<TestRenderer>(gameObject);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->IsRegistered());
    ASSERT_TRUE(second->IsRegistered());
    EXPECT_TRUE(HasRendererParentHierarchyInterest(gameObject));

    first->SetSortingGroupID(5, 0);
    second->SetSortingGroupID(6, 0);
    Transform* parent = Root("parent");
    ASSERT_TRUE(holder->SetParent(parent));
    EXPECT_EQ(first->GetSortingGroupID(0), kNoSortingGroupID);
    EXPECT_EQ(second->GetSortingGroupID(0), kNoSortingGroupID);

    // Kept until both have left the scene.
    first->SetEnabled(false);
    EXPECT_TRUE(HasRendererParentHierarchyInterest(gameObject));
    second->SetEnabled(false);
    EXPECT_FALSE(HasRendererParentHierarchyInterest(gameObject));
    first->SetSortingGroupID(7, 0);
    ASSERT_TRUE(holder->SetParent(nullptr));
    EXPECT_EQ(first->GetSortingGroupID(0), 7u) << "no longer of interest";
    if (!hadGroups)
        DestroySortingGroupManager();
}
TEST_F(RendererInstanceTest, RegisteredNodesCarryTheirScenesMaskAndAMovedHierarchyTakesItAgain)
{
    CullingSceneTestScope scene;
    Transform* parent = Root("parent");
    Transform* child = MakeTransformObject("child");
    ASSERT_TRUE(child->SetParent(parent));
    TestRenderer* onParent = AddComponent<TestRenderer>(parent->GetGameObject());
    TestRenderer* onChild = AddComponent<TestRenderer>(child->GetGameObject());
    ASSERT_TRUE(onParent->IsRegistered());
    ASSERT_TRUE(onChild->IsRegistered());
    // Without a scene of their own they are in the default scene's mask.
    EXPECT_EQ(scene.NodeOf(*onParent)->sceneMask, kDefaultSceneCullingMask);
    EXPECT_EQ(scene.NodeOf(*onChild)->sceneMask, kDefaultSceneCullingMask);

    // The move callback walks the whole hierarchy.
    for (TestRenderer* r : {onParent, onChild})
        scene.Scene().GetNode(r->GetCullingSceneHandle()).sceneMask = 0;
    GetGlobalCallbacks().gameObjectMovedToScene.Invoke(parent->GetGameObject());
    EXPECT_EQ(scene.NodeOf(*onParent)->sceneMask, kDefaultSceneCullingMask);
    EXPECT_EQ(scene.NodeOf(*onChild)->sceneMask, kDefaultSceneCullingMask);
    // Unregistered renderers have no node to write.
    onChild->SetEnabled(false);
    GetGlobalCallbacks().gameObjectMovedToScene.Invoke(child->GetGameObject());
    EXPECT_FALSE(onChild->IsRegistered());
}
}  // namespace
}  // namespace orvan::test
