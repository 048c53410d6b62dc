// Light-probe proxy volumes through their manager, with a fake probe source: the box of each bounding mode (the
// hierarchy's renderers that use a volume, the unit box of an empty world volume, the custom box taken from the
// automatic one while unset), the grid and the hidden 3D textures made for it, the texels written from the probes
// (SH shader vectors in the format's order, occlusion in the fourth group) in jobs of 64 that each start from the
// hierarchy's cached cell, the double buffer swapped on every refill, the realtime pair only with realtime
// probes, and the records and the selection's volume lookup.
#include "Runtime/Cameras/LightProbeProxyVolumeManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Cameras/LightProbeProxyVolume.h"
#include "Runtime/Cameras/LightProbeProxyVolumeSelection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/GfxDevice/RenderTextureCapsScope.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// SH whose red constant is the sample's x and red linear x term its y; occlusion (z, 0.5, 1, 1). Notes the cell each
// sample starts from and steps it.
class FakeProbes final : public ProxyVolumeProbeSource
{
public:
    bool HasRealtime() const override { return realtime; }
    void Sample(const Vector3f& position, int32_t& cell, SphericalHarmonicsL2& combined, Vector4f& occlusion, SphericalHarmonicsL2* rt) const override
    {
        startCells.push_back(cell);
        ++cell;
        combined.SetZero();
        combined.Get(0, 0) = position.x;
        combined.Get(0, 3) = position.y;
        occlusion = Vector4f(position.z, 0.5f, 1.0f, 1.0f);
        if (rt != nullptr)
        {
            rt->SetZero();
            rt->Get(1, 0) = 2.0f;
        }
    }
    bool realtime = false;
    mutable std::vector<int32_t> startCells;
};

class LightProbeProxyVolumeTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        savedServices = GetLightProbeProxyVolumeServices();
        InstallLightProbeProxyVolumeServices();
    }
    void TearDown() override
    {
        TransformObjectTest::TearDown();
        GetLightProbeProxyVolumeServices() = savedServices;
    }
    LightProbeProxyVolume* MakeVolume(const Vector3f& position, int32_t boundsMode)
    {
        Transform* transform = Root("Volume");
        transform->SetPosition(position);
        LightProbeProxyVolume* volume = AddComponent<LightProbeProxyVolume>(transform->GetGameObject());
        volume->m_BoundingBoxMode = boundsMode;
        return volume;
    }
    // A child renderer of the volume's object with its world box and light-probe usage.
    TestRenderer* AddRenderer(LightProbeProxyVolume& volume, const AABB& world, uint32_t usage)
    {
        Transform* child = orvan::test::MakeTransformObject("Part");
        child->SetParent(volume.GetGameObject().GetTransformPtr<Transform>());
        TestRenderer* renderer = AddComponent<TestRenderer>(child->GetGameObject());
        renderer->GetRendererData().flags = (renderer->GetRendererData().flags & ~kRendererLightProbeUsageMask) | (usage << kRendererLightProbeUsageShift);
        renderer->GetRendererData().transformInfo.worldAABB = world;
        return renderer;
    }
    static Texture3D* Texture(int32_t id) { return dynamic_object_cast<Texture3D>(FindLiveObject(id)); }
    static Vector4f Texel(Texture3D& texture, uint32_t index)
    {
        Vector4f value;
        std::memcpy(&value, texture.GetImageData() + size_t(index) * 16, 16);
        return value;
    }

    LightProbeProxyVolumeServices savedServices;
    orvan::test::RenderTextureCapsScope caps;
    FakeProbes probes;
};

TEST_F(LightProbeProxyVolumeTest, EachBoundingModeTakesItsBoxAndTheResolutionFollowsTheSize)
{
    // An empty world volume covers a unit box around its position.
    LightProbeProxyVolume* world = MakeVolume(Vector3f(3, 1, 2), LightProbeProxyVolume::kAutomaticWorld);
    UpdateProxyVolumeBoundsAndResolution(*world);
    EXPECT_EQ(world->m_LastWorldBounds, AABB(Vector3f(3, 1, 2), Vector3f(0.5f, 0.5f, 0.5f)));

    // A local volume spans the renderers that use a volume (the one lit by probes alone does not count), in its space.
    LightProbeProxyVolume* local = MakeVolume(Vector3f(1, 0, 0), LightProbeProxyVolume::kAutomaticLocal);
    AddRenderer(*local, AABB(Vector3f(1, 0, 0), Vector3f(5, 1, 1)), 2);
    AddRenderer(*local, AABB(Vector3f(40, 0, 0), Vector3f(1, 1, 1)), 1);
    UpdateProxyVolumeBoundsAndResolution(*local);
    EXPECT_EQ(local->m_LocalBounds, AABB(Vector3f(0, 0, 0), Vector3f(5, 1, 1)));
    // 10 units at density 0.5 (5 is nearer 4 than 8), 2 units at 0.5 -> 1; at 0.6, 6 is halfway: the larger power.
    EXPECT_EQ(local->m_GridResolution, (ProxyVolumeResolution{4, 1, 1}));
    local->m_ProbeDensity = 0.6f;
    local->m_Dirty = false;
    UpdateProxyVolumeBoundsAndResolution(*local);
    EXPECT_EQ(local->m_GridResolution, (ProxyVolumeResolution{8, 1, 1}));
    EXPECT_TRUE(local->m_Dirty);

    // An unset custom box starts as the automatic one, then keeps its size around its origin; 100 is capped at 32.
    LightProbeProxyVolume* custom = MakeVolume(Vector3f(0, 0, 0), LightProbeProxyVolume::kCustom);
    AddRenderer(*custom, AABB(Vector3f(2, 0, 0), Vector3f(1, 2, 3)), 2);
    custom->m_ResolutionMode = 1;
    custom->m_Resolution[0] = 100;
    UpdateProxyVolumeBoundsAndResolution(*custom);
    EXPECT_EQ(custom->m_BoundingBoxSize, Vector3f(2, 4, 6));
    EXPECT_EQ(custom->m_BoundingBoxOrigin, Vector3f(2, 0, 0));
    EXPECT_EQ(custom->m_LocalBounds, AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)));
    EXPECT_EQ(custom->m_LastWorldBounds, AABB(Vector3f(2, 0, 0), Vector3f(1, 2, 3)));
    EXPECT_EQ(custom->m_GridResolution, (ProxyVolumeResolution{32, 4, 4}));
}

TEST_F(LightProbeProxyVolumeTest, TheFillWritesTheProbesIntoSwappedHiddenTexturesAndTheRecordNamesThem)
{
    LightProbeProxyVolume* volume = MakeVolume(Vector3f(0, 0, 0), LightProbeProxyVolume::kCustom);
    volume->m_BoundingBoxSize = Vector3f(2, 2, 2);
    volume->m_ResolutionMode = 1;
    volume->m_Resolution[0] = 8;
    volume->m_Resolution[1] = 8;
    volume->m_Resolution[2] = 2;
    TestRenderer* renderer = AddRenderer(*volume, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 2);
    renderer->SetCachedTetrahedronIndex(5);
    LightProbeProxyVolumeManager& manager = GetLightProbeProxyVolumeManager();

    // Disabled: a record without textures.
    manager.Update(false, probes);
    ASSERT_EQ(manager.GetRecords().size(), 1u);
    const int32_t defaultVolume = int32_t(GetDefaultTextureValue(kTexDim3D).textureID);
    EXPECT_EQ(manager.GetRecords()[0].combinedTexture, defaultVolume);
    EXPECT_EQ(volume->m_CombinedTextures[0], 0);

    manager.Update(true, probes);
    Texture3D* first = Texture(volume->m_CombinedTextures[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Texture(volume->m_CombinedTextures[0]), nullptr);
    EXPECT_STREQ(first->GetName(), "LPPV_CombinedSHCoefficients");
    EXPECT_EQ(first->GetHideFlags(), 61u);
    EXPECT_EQ(first->GetDataWidth(), 32);
    EXPECT_EQ(first->GetDataHeight(), 8);
    EXPECT_EQ(first->GetDataDepth(), 2);
    EXPECT_EQ(first->GetFormat(), kProxyVolumeTextureFormat);
    EXPECT_EQ(volume->m_RealtimeTextures[0], 0);
    // 128 samples in two jobs, each starting at the renderer's cached cell and going on from there.
    ASSERT_EQ(probes.startCells.size(), 128u);
    EXPECT_EQ(probes.startCells[0], 5);
    EXPECT_EQ(probes.startCells[63], 68);
    EXPECT_EQ(probes.startCells[64], 5);

    // Cell (7, 3, 1): the last column sits on the +x face of the box (sampling extent 1 x 8/7).
    const float step = 2.0f * (8.0f / 7.0f) / 8.0f;
    const Vector3f position(-8.0f / 7.0f + 7.5f * step, -8.0f / 7.0f + 3.5f * step, -2.0f + 1.5f * 2.0f);
    const bool argb = IsGraphicsFormatUsageSupported(GetGraphicsCaps(), kFormatARGB32_SFloat, kUsageSample);
    const Vector4f red = Texel(*first, ProxyVolumeTexelIndex(7, 3, 1, 0, volume->m_GridResolution));
    EXPECT_EQ(red, ProxyVolumeTexelOrder(Vector4f(position.y, 0, 0, position.x), argb));
    const Vector4f occlusion = Texel(*first, ProxyVolumeTexelIndex(7, 3, 1, 3, volume->m_GridResolution));
    EXPECT_FLOAT_EQ(occlusion.x, position.z);
    EXPECT_FLOAT_EQ(occlusion.y, 0.5f);
    EXPECT_EQ(ProxyVolumeTexelOrder(Vector4f(1, 2, 3, 4), true), Vector4f(4, 1, 2, 3));

    const LightProbeProxyVolumeRecord& record = manager.GetRecords()[0];
    EXPECT_EQ(record.combinedTexture, int32_t(first->GetTextureID()));
    EXPECT_EQ(record.realtimeTexture, defaultVolume);
    EXPECT_FLOAT_EQ(record.texelSize, 1.0f / 32.0f);
    EXPECT_EQ(record.local, 1);
    EXPECT_FLOAT_EQ(record.samplingBounds.m_Extent.x, 8.0f / 7.0f);
    EXPECT_EQ(GetLightProbeProxyVolumeServices().volumeIndexOn(volume->GetGameObject()), 0);

    // Nothing changed: no refill. A lighting change refills into the other texture; realtime probes add their pair.
    probes.startCells.clear();
    manager.Update(true, probes);
    EXPECT_TRUE(probes.startCells.empty());
    manager.OnLightingChanged();
    probes.realtime = true;
    manager.Update(true, probes);
    EXPECT_EQ(probes.startCells.size(), 128u);
    EXPECT_EQ(manager.GetRecords()[0].combinedTexture, int32_t(Texture(volume->m_CombinedTextures[0])->GetTextureID()));
    Texture3D* realtime = Texture(volume->m_RealtimeTextures[0]);
    ASSERT_NE(realtime, nullptr);
    EXPECT_STREQ(realtime->GetName(), "LPPV_RealtimeSHCoefficients");
    EXPECT_EQ(manager.GetRecords()[0].realtimeTexture, int32_t(realtime->GetTextureID()));
    // Realtime probes gone: the pair goes with the next fill.
    const int32_t realtimeID = volume->m_RealtimeTextures[0];
    probes.realtime = false;
    manager.Update(true, probes);
    EXPECT_EQ(FindLiveObject(realtimeID), nullptr);
}
}

namespace
{
TEST(LightProbeProxyVolumeStoredForm, EveryTransferKindRoundTripsTheVolumesFields)
{
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<LightProbeProxyVolume> objects;
    LightProbeProxyVolume* volume = objects.Create();
    volume->m_BoundingBoxMode = LightProbeProxyVolume::kCustom;
    volume->m_ResolutionMode = 1;
    volume->m_RefreshMode = LightProbeProxyVolume::kRefreshEveryFrame;
    volume->m_QualityMode = 1;
    volume->m_Resolution[2] = 16;
    volume->m_ProbeDensity = 0.25f;
    volume->m_BoundingBoxSize = Vector3f(1, 2, 3);
    volume->m_BoundingBoxOrigin = Vector3f(-1, 0, 1);
    orvan::test::ExpectRoundTrips(*volume, objects, "LightProbeProxyVolume");
    const TypeTree tree = orvan::test::OwnTypeTree(*volume, "LightProbeProxyVolume");
    const std::vector<std::string> names = orvan::test::TopLevelFieldNames(tree);
    const std::vector<std::string> own(names.end() - 10, names.end());
    EXPECT_EQ(own, (std::vector<std::string>{"m_BoundingBoxMode", "m_ResolutionMode", "m_RefreshMode", "m_QualityMode", "m_ResolutionX",
                       "m_ResolutionY", "m_ResolutionZ", "m_ProbeDensity", "m_BoundingBoxSize", "m_BoundingBoxOrigin"}));
}
}
