/*
 * Checks which GUI elements a layer draws and in what order. A test element notes its game
 * object's name in a shared list instead of drawing; the fixture puts a layer on one object, adds
 * elements on others and renders through a culling mask, and the tests compare the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/RenderPaths/GUIElements.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
// Global because elements are created by AddComponent, which leaves no way to hand them a list of
// their own. SetUp empties it for each test.
std::vector<std::string> gDrawn;

// A GUI element that notes each draw by its game object's name.
class NotingGUIElement final : public GUIElement
{
    ORVAN_DECLARE_OBJECT_CLASS(NotingGUIElement)
public:
    NotingGUIElement(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}
    void DrawInCameraRect(const Rectf&, ShaderPassContext&) override { gDrawn.push_back(GetGameObjectPtr()->GetName()); }
    Rectf ComputeScreenRect(const Rectf&) override { return Rectf(0, 0, 0, 0); }
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(NotingGUIElement, "NotingGUIElement", 900091, GetClassType(kClassRow_GUIElement), false)

namespace
{
class GUILayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        gDrawn.clear();
        layerObject = orvan::test::MakeTransformObject("Camera");
        layer = AddComponent<GUILayer>(layerObject->GetGameObject());
        // A fatal failure here skips the test body, which would otherwise dereference a null
        // layer.
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override
    {
        for (Transform* t : made)
            orvan::test::DestroyTransformTree(t);
        orvan::test::DestroyTransformTree(layerObject);
    }

    // Every transform made here is remembered so that TearDown can destroy it. The z position
    // decides the drawing order, and layerIndex is the bit tested in the culling mask.
    NotingGUIElement* MakeElement(const char* name, float z, uint32_t layerIndex = 0)
    {
        Transform* t = orvan::test::MakeTransformObject(name);
        made.push_back(t);
        t->SetLocalPosition(Vector3f(0, 0, z));
        t->GetGameObject().SetLayer(layerIndex);
        return AddComponent<NotingGUIElement>(t->GetGameObject());
    }

    void Render(uint32_t cullingMask)
    {
        // The noting elements never read the pass context.
        alignas(16) unsigned char context[16] = {};
        RenderGUILayer(*layer, cullingMask, *reinterpret_cast<ShaderPassContext*>(context), Rectf(0, 0, 100, 100));
    }

    Transform* layerObject = nullptr;
    GUILayer* layer = nullptr;
    std::vector<Transform*> made;
};

TEST_F(GUILayerTest, ElementsDrawInOrderOfTheirLocalZAndOnlyOnCulledLayers)
{
    // Created out of order on purpose: by creation the list would read far, near, but sorted by z
    // it is near (1), then far (2).
    MakeElement("far", 2);
    MakeElement("near", 1);
    MakeElement("hidden", 0, 5);
    // Clears only bit 5. The hidden element has z 0 and would come first if its layer were drawn.
    Render(~(1u << 5));
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"near", "far"}));
}

TEST_F(GUILayerTest, AnElementRemovedBeforeTheNextDrawNeverDraws)
{
    NotingGUIElement* element = MakeElement("brief", 0);
    // Disabled before any render, so the layer must not keep an element that was added and
    // withdrawn between two draws.
    element->SetEnabled(false);
    Render(~0u);
    EXPECT_TRUE(gDrawn.empty());
    element->SetEnabled(true);
    // Exactly one entry is expected, so enabling the element again must not add it twice.
    Render(~0u);
    EXPECT_EQ(gDrawn, std::vector<std::string>{"brief"});
}
}
