// A realtime reflection probe refreshed through the engine's steps on the recording device: enabling an every-frame
// probe renders all its faces at once through the hidden probe camera into its render-target pair, and the cube is
// blurred and copied into the probe's own hidden texture, which its data record then names; face by face, the next
// refresh finishes on its eighth frame; disabling the probe deletes its texture. A card probe renders one orthographic
// view into a flat texture.
#include "Runtime/RenderPaths/ReflectionProbeRendering.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Cameras/RealtimeProbeRefresh.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/RenderPaths/CubemapFiltering.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Runtime/RenderPaths/CaptureDeviceScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/GfxDevice/RenderTextureCapsScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// Notes the faces bound for drawing and the quads drawn into each surface.
class ProbeFaceDevice : public orvan::test::RecordingGfxDevice
{
public:
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        m_Surface = setup.color[0];
        if (setup.cubeFace < 0)
            flatTargets.insert(m_Surface);
        if (setup.cubeFace >= 0 && setup.mipLevel == 0)
            boundFaces[m_Surface].insert(setup.cubeFace);
        RecordingGfxDevice::SetRenderTargets(setup);
    }
    void ImmBegin(GfxPrimitiveType, uint32_t) override {}
    void ImmTexCoordAllUnits(float, float, float) override {}
    void ImmVertex(float, float, float) override {}
    void ImmEnd() override { ++quads[m_Surface]; }

    std::map<RenderSurfaceBase*, std::set<int32_t>> boundFaces;
    std::map<RenderSurfaceBase*, int> quads;
    std::set<RenderSurfaceBase*> flatTargets;

private:
    RenderSurfaceBase* m_Surface = nullptr;
};

class ReflectionProbeRenderingTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        capture.emplace(device);
        savedMips = GetGraphicsCaps().hasRenderTextureMips;
        GetGraphicsCaps().hasRenderTextureMips = true;
        ForgetBlitMaterials();
        ForgetCubemapFilterMaterials();
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        for (const char* name : {"Hidden/BlitCopy", "Hidden/CubeCopy", "Hidden/CubeBlur"})
        {
            Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes(name, false));
            ASSERT_NE(shader, nullptr);
            mapper->AddShader(shader->GetInstanceID(), core::string(name));
        }
        mapper->RebuildNameIndex();
        quality = CreateObject<QualitySettings>();
        quality->Reset();
        previousQuality = GetGlobalManager(kQualitySettingsIndex);
        SetGlobalManager(kQualitySettingsIndex, quality);
        ASSERT_NE(quality->GetCurrentSetting(), nullptr);
        quality->GetCurrentSetting()->realtimeReflectionProbes = true;
        savedRefresh = GetReflectionProbeRefreshServices();
        InstallReflectionProbeRendering();
        if (GetReflectionProbeRegistry() == nullptr)
        {
            CreateReflectionProbeRegistry();
            madeRegistry = true;
        }
    }
    void TearDown() override
    {
        // Out of the registry (its texture with it) before the registry goes; the object goes with the fixture's tree.
        if (probe != nullptr)
            probe->SetEnabled(false);
        if (RealtimeProbeRefresher* refresher = GetReflectionProbeRegistry()->GetRealtimeRefresher())
            DestroyObjectImmediately(&refresher->GetProbeCamera()->GetGameObject());
        if (madeRegistry)
            DestroyReflectionProbeRegistry();
        GetReflectionProbeRefreshServices() = savedRefresh;
        SetGlobalManager(kQualitySettingsIndex, previousQuality);
        DeleteObject(quality);
        ForgetBlitMaterials();
        ForgetCubemapFilterMaterials();
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        GetGraphicsCaps().hasRenderTextureMips = savedMips;
        capture.reset();
        CameraTest::TearDown();
    }
    // An every-frame realtime probe with faces below the minimum size, enabled as it is set up.
    ReflectionProbe& MakeProbe(int32_t slicing)
    {
        Transform* transform = Root("Shiny");
        transform->SetPosition(Vector3f(2, 1, -3));
        probe = AddComponent<ReflectionProbe>(transform->GetGameObject());
        probe->SetEnabled(false);
        probe->m_Mode = ReflectionProbe::kModeRealtime;
        probe->m_RefreshMode = 1;
        probe->m_TimeSlicingMode = slicing;
        probe->m_Resolution = 8;
        probe->m_HDR = false;
        probe->SetEnabled(true);
        return *probe;
    }
    RenderTexture* OwnTexture() const { return dynamic_object_cast<RenderTexture>(FindLiveObject(probe->m_RealtimeTexture)); }

    ProbeFaceDevice device;
    std::optional<orvan::test::CaptureDeviceScope> capture;
    orvan::test::RenderTextureCapsScope caps;
    bool savedMips = false;
    bool madeRegistry = false;
    orvan::test::MaterialShaderScope shaders;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
    QualitySettings* quality = nullptr;
    GameManager* previousQuality = nullptr;
    ReflectionProbeRefreshServices savedRefresh;
    ReflectionProbe* probe = nullptr;
};

TEST_F(ReflectionProbeRenderingTest, EnablingAProbeRendersEveryFaceAndCopiesTheBlurredCubeIntoItsOwnTexture)
{
    orvan::test::LogCapture log;
    ReflectionProbe& shiny = MakeProbe(2);
    ReflectionProbeRegistry& registry = *GetReflectionProbeRegistry();
    // The enable request runs all at once (one bounce) and finishes no time-sliced step.
    EXPECT_FALSE(registry.UpdateRealtimeProbes());

    RenderTexture* own = OwnTexture();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetDataWidth(), 16);
    EXPECT_EQ(own->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(own->GetHideFlags(), 61u);
    EXPECT_STREQ(own->GetName(), "Shiny");
    EXPECT_EQ(own->GetUpdateCount(), 1);
    EXPECT_TRUE(shiny.m_RealtimeTextureValid);
    EXPECT_EQ(shiny.GetCurrentTexture(), own->GetInstanceID());
    ASSERT_EQ(registry.GetProbeData().size(), 1u);
    EXPECT_EQ(registry.GetProbeData()[0].textureInstanceID, own->GetInstanceID());
    // Two pair textures and the own one, each told the faces grow to 16.
    size_t grown = 0;
    for (const std::string& message : log.Messages())
        grown += message.find("The minimum cubemap resolution is 16. The reflection probe 'Shiny' will use this resolution") == 0 ? 1 : 0;
    EXPECT_EQ(grown, 3u) << log.ConsoleText();
    EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();

    // The probe camera stood at the probe; all six faces of a 16-pixel cube were drawn into, and the own texture got
    // every face of its five mips.
    Camera* eye = registry.GetRealtimeRefresher()->GetProbeCamera();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->GetPosition(), Vector3f(2, 1, -3));
    bool allFaces = false;
    for (const auto& [surface, faces] : device.boundFaces)
        allFaces = allFaces || (surface != own->GetColorSurface() && faces == std::set<int32_t>{0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(allFaces);
    EXPECT_EQ(device.quads[own->GetColorSurface()], 30);
    EXPECT_EQ(registry.GetRealtimeRefresher()->GetTargetCache().GetPairCount(), 1u);
}

TEST_F(ReflectionProbeRenderingTest, FaceByFaceTheNextRefreshFinishesOnItsEighthFrameAndDisablingDeletesTheTexture)
{
    orvan::test::LogCapture log;
    ReflectionProbe& shiny = MakeProbe(1);
    ReflectionProbeRegistry& registry = *GetReflectionProbeRegistry();
    registry.UpdateRealtimeProbes();
    RenderTexture* own = OwnTexture();
    ASSERT_NE(own, nullptr);
    std::vector<bool> finished;
    for (int frame = 0; frame < 8; ++frame)
        finished.push_back(registry.UpdateRealtimeProbes());
    EXPECT_EQ(finished, (std::vector<bool>{false, false, false, false, false, false, false, true}));
    // The same texture again, one update more; the pair came back and was reused.
    EXPECT_EQ(OwnTexture(), own);
    EXPECT_EQ(own->GetUpdateCount(), 2);
    EXPECT_EQ(registry.GetRealtimeRefresher()->GetTargetCache().GetPairCount(), 1u);

    const int32_t ownID = own->GetInstanceID();
    shiny.SetEnabled(false);
    EXPECT_EQ(FindLiveObject(ownID), nullptr);
    EXPECT_FALSE(shiny.m_RealtimeTextureValid);
    EXPECT_EQ(shiny.GetCurrentTexture(), shiny.m_BakedTexture);
}

TEST_F(ReflectionProbeRenderingTest, ACardProbeRendersOneOrthographicViewOfWhatLiesBeforeItIntoAFlatTexture)
{
    orvan::test::LogCapture log;
    Transform* transform = Root("Card");
    transform->SetPosition(Vector3f(2, 1, -3));
    transform->SetLocalScale(Vector3f(4, 2, 1));
    probe = AddComponent<ReflectionProbe>(transform->GetGameObject());
    probe->SetEnabled(false);
    probe->m_Type = ReflectionProbe::kTypeCard;
    probe->m_Mode = ReflectionProbe::kModeRealtime;
    probe->m_RefreshMode = 1;
    probe->m_TimeSlicingMode = 2;
    probe->m_Resolution = 16;
    probe->m_HDR = false;
    probe->m_NearClip = 0.5f;
    probe->SetEnabled(true);
    ReflectionProbeRegistry& registry = *GetReflectionProbeRegistry();
    registry.UpdateRealtimeProbes();

    RenderTexture* own = OwnTexture();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetDimension(), kTexDim2D);
    EXPECT_EQ(own->GetUpdateCount(), 1);
    EXPECT_TRUE(probe->m_RealtimeTextureValid);
    // Drawn into a flat target of the pair, then copied into the own texture (no cube face bound, no cube quad).
    EXPECT_TRUE(device.boundFaces.empty());
    EXPECT_TRUE(device.quads.empty());
    EXPECT_EQ(device.flatTargets.count(own->GetColorSurface()), 1u);
    bool drewElsewhere = false;
    for (RenderSurfaceBase* surface : device.flatTargets)
        drewElsewhere = drewElsewhere || (surface != nullptr && surface != own->GetColorSurface());
    EXPECT_TRUE(drewElsewhere);
    // Card probes have no data record: renderers do not sample them.
    EXPECT_TRUE(registry.GetProbeData().empty());
    EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    EXPECT_EQ(log.CountOfType(LogType_Warning), 0u) << log.ConsoleText();

    // The camera stood in front of the card looking back at it, upside down, and is a perspective camera again.
    Camera* eye = registry.GetRealtimeRefresher()->GetProbeCamera();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->GetPosition(), Vector3f(2, 1, -2.5f));
    Transform* eyeTransform = eye->GetGameObject().GetTransformPtr<Transform>();
    const Vector3f looking = eyeTransform->TransformDirection(Vector3f(0, 0, 1));
    const Vector3f up = eyeTransform->TransformDirection(Vector3f(0, 1, 0));
    EXPECT_NEAR(looking.z, -1.0f, 1e-5f);
    EXPECT_NEAR(up.y, -1.0f, 1e-5f);
    EXPECT_FALSE(eye->GetOrthographic());
    EXPECT_TRUE(eye->HasImplicitAspect());
    EXPECT_EQ(eye->GetTargetTextureID(), 0);
}
}
