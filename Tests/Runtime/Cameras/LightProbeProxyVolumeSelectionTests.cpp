// Which proxy volume a renderer samples, and when proxy volumes are used at all.
#include <gtest/gtest.h>

#include <map>

#include "Runtime/Cameras/LightProbeProxyVolumeSelection.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/TestRenderer.h"

namespace
{
// Stands in for real volume components: a test gives a game object a volume by storing an index
// under its address. Addresses mean nothing once a test's objects are gone, so SetUp empties the
// map.
std::map<const GameObject*, int32_t> gVolumes;

int32_t VolumeOn(const GameObject& gameObject)
{
    // Uses find because operator[] would insert a missing object with index 0, which reads as a
    // real volume instead of -1.
    const auto found = gVolumes.find(&gameObject);
    return found != gVolumes.end() ? found->second : -1;
}

class LightProbeProxyVolumeSelectionTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        // The accessor returns a reference to shared services, so the copy must be taken before
        // the next line replaces the lookup. TearDown writes it back for later tests.
        m_Saved = GetLightProbeProxyVolumeServices();
        GetLightProbeProxyVolumeServices().volumeIndexOn = &VolumeOn;
        gVolumes.clear();
    }
    void TearDown() override
    {
        GetLightProbeProxyVolumeServices() = m_Saved;
        TransformObjectTest::TearDown();
    }
    // A renderer with the light-probe usage on a game object of its own.
    TestRenderer& MakeRenderer(uint32_t usage)
    {
        GameObject& gameObject = Root("Renderer")->GetGameObject();
        TestRenderer* renderer = AddComponent<TestRenderer>(gameObject);
        // Clears the old usage bits before setting the new ones, leaving the other renderer flags
        // alone. The usage is not masked, so it must fit its field.
        renderer->GetRendererData().flags =
            (renderer->GetRendererData().flags & ~kRendererLightProbeUsageMask) | (usage << kRendererLightProbeUsageShift);
        return *renderer;
    }
    GameObject& MakeGameObject() { return Root("Other")->GetGameObject(); }

    LightProbeProxyVolumeServices m_Saved;
};

TEST_F(LightProbeProxyVolumeSelectionTest, TheRenderersOwnVolumeWinsOverItsOverride)
{
    LightProbeProxyVolumeFrameState state;
    BeginLightProbeProxyVolumeFrame(state, true, 16, true);
    ASSERT_TRUE(state.enabled);
    TestRenderer& renderer = MakeRenderer(2);
    GameObject& other = MakeGameObject();
    // Only the override's object has a volume here, so 7 can come from nowhere else. The override
    // stays set when the renderer's own object gets 3, which shows the order of precedence.
    gVolumes[&other] = 7;
    renderer.SetLightProbeVolumeOverride(other.GetInstanceID());
    EXPECT_EQ(FindLightProbeProxyVolumeIndex(state, renderer), 7);
    gVolumes[renderer.GetGameObjectPtr()] = 3;
    EXPECT_EQ(FindLightProbeProxyVolumeIndex(state, renderer), 3);
    // An override naming nothing in memory, or a game object without a volume.
    gVolumes.erase(renderer.GetGameObjectPtr());
    // The renderer's own entry had to go first, or both lookups below would return 3 without
    // depending on the override.
    renderer.SetLightProbeVolumeOverride(987654321);
    EXPECT_EQ(FindLightProbeProxyVolumeIndex(state, renderer), -1);
    renderer.SetLightProbeVolumeOverride(MakeGameObject().GetInstanceID());
    EXPECT_EQ(FindLightProbeProxyVolumeIndex(state, renderer), -1);
    // Only usage 2 samples a volume.
    TestRenderer& blended = MakeRenderer(1);
    // With a volume on its own object, the -1 comes from usage 1 and not from a missing entry.
    gVolumes[blended.GetGameObjectPtr()] = 1;
    EXPECT_EQ(FindLightProbeProxyVolumeIndex(state, blended), -1);
}

TEST_F(LightProbeProxyVolumeSelectionTest, VolumesNeedProbesADeviceThatSamplesThemAndTheTiersSetting)
{
    TestRenderer& renderer = MakeRenderer(2);
    gVolumes[renderer.GetGameObjectPtr()] = 4;
    struct Case
    {
        bool probes;
        int32_t rendererType;
        bool tier;
        int32_t expected;
    };
    // Each later row changes one input of the first, so a differing result points to that input.
    const Case cases[] = {
        {true, 16, true, 4},   // the recording Metal device
        {true, 11, true, -1},  // OpenGL ES never samples volumes
        {false, 16, true, -1}, // no light probes in the scene
        {true, 16, false, -1}, // the tier's setting off
        {true, 2, true, 4},
        {true, 8, true, -1},
    };
    for (const Case& c : cases)
    {
        LightProbeProxyVolumeFrameState state;
        // A leftover count shows that beginning a frame resets it to 0, even in the rows where no
        // volume is found.
        state.volumeCount = 9;
        BeginLightProbeProxyVolumeFrame(state, c.probes, c.rendererType, c.tier);
        EXPECT_EQ(state.volumeCount, 0);
        EXPECT_EQ(FindLightProbeProxyVolumeIndex(state, renderer), c.expected) << c.rendererType;
    }
}
}
