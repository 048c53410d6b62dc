// The deferred lights on a recording device, without shadows: each light in order (the main directional light last)
// gets its stencil states as the light table gives them: a point light in the open is first marked in the stencil
// buffer (compare not-equal when it leaves a layer with a stencil bit out) and then lit where the mark is, a spot
// light around the camera is lit on its back faces with depth compare greater, and a directional light over the
// G-buffer pixels; the blend factors add under HDR and multiply without it. The legacy path makes its light buffer on
// the first light and draws with pass 1 under HDR.
#include "Runtime/RenderPaths/DeferredLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/DeferredLightPreparation.h"
#include "Runtime/RenderPaths/DeferredPathResources.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/Cameras/StillRenderLoopCamera.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// What the lights ask of the device, as text: stencil states by their fields, with their references, and the
// raster and depth states of the light passes.
class LightStateDevice final : public orvan::test::RecordingGfxDevice
{
public:
    DeviceStencilState* MakeStencilStateObject(const GfxStencilState& s) override
    {
        DeviceStencilState* state = RecordingGfxDevice::MakeStencilStateObject(s);
        m_Names[state] = "stencil " + std::to_string(s.stencilEnable) + " " + std::to_string(s.readMask) + " " + std::to_string(s.writeMask) +
                         " " + std::to_string(s.stencilFuncFront) + " " + std::to_string(s.stencilPassOpFront) + " " +
                         std::to_string(s.stencilZFailOpBack);
        return state;
    }
    void ApplyStencilState(const DeviceStencilState* state, int reference) override
    {
        states.push_back(m_Names[state] + " ref " + std::to_string(reference));
        RecordingGfxDevice::ApplyStencilState(state, reference);
    }
    DeviceRasterState* MakeRasterStateObject(const GfxRasterState& s) override
    {
        DeviceRasterState* state = RecordingGfxDevice::MakeRasterStateObject(s);
        m_Names[state] = "cull " + std::to_string(s.cullMode);
        return state;
    }
    void ApplyRasterState(const DeviceRasterState* state) override
    {
        states.push_back(m_Names[state]);
        RecordingGfxDevice::ApplyRasterState(state);
    }
    DeviceDepthState* MakeDepthStateObject(const GfxDepthState& s) override
    {
        DeviceDepthState* state = RecordingGfxDevice::MakeDepthStateObject(s);
        m_Names[state] = "depth " + std::to_string(s.depthWrite) + " " + std::to_string(s.depthFunc);
        return state;
    }
    void ApplyDepthState(const DeviceDepthState* state) override
    {
        states.push_back(m_Names[state]);
        RecordingGfxDevice::ApplyDepthState(state);
    }
    // The immediate quads of quad lights need a program: the applied pass stands for one.
    bool IsProgramStageBound(int) override { return true; }
    std::vector<std::string> states;

private:
    std::map<const void*, std::string> m_Names;
};

class DeferredLightsTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), savedUsage);
        for (uint32_t& usage : caps.formatUsage)
            usage = 0xFFFFFFFFu;
        savedNpot = caps.npotRenderTextureSupport;
        savedMaxSize = caps.maxRenderTextureSize;
        caps.npotRenderTextureSupport = 1;
        caps.maxRenderTextureSize = 4096;
        savedPool = GetRenderBufferManagerPointer();
        SetRenderBufferManager(&pool);
        if (GetSharedPassContext() == nullptr)
        {
            CreateSharedPassContext();
            madeContext = true;
        }
        // As the deferred path leaves it while it draws: the passes take the stencil states it sets.
        GetSharedPassContext()->applyStencilState = false;
        camera = MakeCamera("Deferred");
        scope = new CameraStackScope(*camera);
        context.camera = &still;
        target = pool.GetTemporarySimple(64, 64, 2, 0, 0, 0, 1, 0);
        material = CreateMaterialForShader(shaders.Load(orvan::test::MaterialTestShaderBytes("Test/DeferredLight", true)), 0);
        BuildLayerStencilBits(layers, 1u << 5);
        for (int i = 0; i < 3; ++i)
            settings[i].ownerInstanceID = 300 + i;
        // A point light in the open that leaves layer 5 (stencil bit 3) out.
        settings[0].type = kLightPoint;
        lights[0].cullingMask = ~(1u << 5);
        // A spot light whose volume holds the camera.
        settings[1].type = kLightSpot;
        lights[1].mayCrossNearPlane = true;
        settings[2].type = kLightDirectional;
        for (int i = 0; i < 3; ++i)
        {
            lights[i].light = &settings[i];
            lights[i].lightType = settings[i].type;
        }
        entries[0].light = &lights[0];
        entries[1].light = &lights[1];
        maps.count = 2;
        maps.entries = entries;
        maps.mainLight.light = &lights[2];
    }
    void TearDown() override
    {
        if (material != nullptr)
            DeleteObject(material);
        delete scope;
        ForgetDeferredPathResources();
        GetSharedPassContext()->applyStencilState = true;
        if (madeContext)
            DestroySharedPassContext();
        pool.Cleanup();
        SetRenderBufferManager(savedPool);
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(savedUsage), std::end(savedUsage), caps.formatUsage);
        caps.npotRenderTextureSupport = savedNpot;
        caps.maxRenderTextureSize = savedMaxSize;
        SetGfxDeviceInstance(previousDevice);
        CameraTest::TearDown();
    }
    DeferredLightsSetup LightsSetup(bool hdr, bool legacy)
    {
        DeferredLightsSetup setup;
        setup.material = material;
        setup.layerStencilBits = &layers;
        if (!legacy && target != nullptr)
        {
            target->Create();
            setup.lightColor = target->GetColorSurface();
            setup.lightTexture = target;
            setup.depthBuffer = target->GetDepthSurface();
        }
        setup.hdr = hdr;
        setup.legacy = legacy;
        return setup;
    }
    float MaterialFloat(const char* name) const
    {
        FastPropertyName property;
        InitFastPropertyName(property, name);
        return material->GetFloat(property);
    }

    LightStateDevice device;
    GfxDevice* previousDevice = nullptr;
    RenderBufferManager pool;
    RenderBufferManager* savedPool = nullptr;
    uint32_t savedUsage[kGraphicsFormatCount] = {};
    int32_t savedNpot = 0;
    int32_t savedMaxSize = 0;
    bool madeContext = false;
    Camera* camera = nullptr;
    CameraStackScope* scope = nullptr;
    orvan::test::MaterialShaderScope shaders;
    orvan::test::StillRenderLoopCamera still{64, 64};
    RenderLoopContext context;
    Material* material = nullptr;
    RenderTexture* target = nullptr;
    LayerStencilBits layers;
    LightSharedSettings settings[3];
    CulledLight lights[3];
    DeferredLightShadow entries[2];
    DeferredShadowMaps maps;
};

TEST_F(DeferredLightsTest, EachLightGetsTheStatesOfTheLightTableInOrder)
{
    ASSERT_NE(material, nullptr);
    RenderDeferredLights(context, maps, LightsSetup(true, false), *GetSharedPassContext());
    std::vector<std::string> applied;
    for (const std::string& state : device.states)
        if (state.rfind("stencil", 0) == 0)
            applied.push_back(state);
    // enable, read mask, write mask, compare, pass and depth-fail operations, then the reference.
    const std::vector<std::string> expected = {
        // The point light: marked with depth-fail invert of bit 4 (not-equal: it leaves bit 3 out), then lit where
        // bit 4 is set, zeroing it again.
        "stencil 1 255 16 6 0 5 ref 200", "stencil 1 152 16 3 1 1 ref 144",
        // The spot light around the camera, and the main directional light last, on every lit G-buffer pixel.
        "stencil 1 128 255 3 0 0 ref 128", "stencil 1 128 255 3 0 0 ref 128",
        // The no-stencil state at the end.
        "stencil 0 255 255 8 0 0 ref 0"};
    EXPECT_EQ(applied, expected);
    // The raster and depth states set with each stencil state (after the pass's own): no culling and less-equal for
    // the mark; back faces and less-equal for a light pass, front faces and greater inside the spot's volume.
    auto after = [&](size_t occurrence, const std::string& stencil) {
        size_t seen = 0;
        for (size_t i = 0; i < device.states.size(); ++i)
            if (device.states[i] == stencil && seen++ == occurrence)
                return i + 2 < device.states.size() ? device.states[i + 1] + ", " + device.states[i + 2] : std::string("end");
        return std::string("missing");
    };
    auto before = [&](const std::string& stencil) {
        const auto found = std::find(device.states.begin(), device.states.end(), stencil);
        return found - device.states.begin() >= 2 ? *(found - 2) + ", " + *(found - 1) : std::string("missing");
    };
    EXPECT_EQ(before(expected[0]), "cull 0, depth 0 4");
    EXPECT_EQ(after(0, expected[1]), "cull 2, depth 0 4");
    EXPECT_EQ(after(0, expected[2]), "cull 1, depth 0 5");
    EXPECT_EQ(after(1, expected[3]), "cull 2, depth 0 4");
    EXPECT_EQ(MaterialFloat("_SrcBlend"), 1.0f);
    EXPECT_EQ(MaterialFloat("_DstBlend"), 1.0f);

    RenderDeferredLights(context, maps, LightsSetup(false, false), *GetSharedPassContext());
    EXPECT_EQ(MaterialFloat("_SrcBlend"), 2.0f);
    EXPECT_EQ(MaterialFloat("_DstBlend"), 0.0f);
}

TEST_F(DeferredLightsTest, TheLegacyPathMakesItsLightBufferOnTheFirstLightAndNoneWithoutLights)
{
    ASSERT_NE(material, nullptr);
    RenderTexture* buffer = RenderDeferredLights(context, maps, LightsSetup(true, true), *GetSharedPassContext());
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer->GetName(), "Light Buffer");
    // The device's default HDR format under HDR.
    EXPECT_EQ(buffer->GetDesc().colorFormat, 9);
    EXPECT_EQ(MaterialFloat("_SrcBlend"), 1.0f) << "the legacy path sets no blend factors";

    DeferredShadowMaps none;
    EXPECT_EQ(RenderDeferredLights(context, none, LightsSetup(false, true), *GetSharedPassContext()), nullptr);
}
}
