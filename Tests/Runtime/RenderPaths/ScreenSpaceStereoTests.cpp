// The screen-space shadow pass under the device's single-pass stereo modes: side by side draws one
// quad per eye into its half of the texture with that eye made active (and the caller's eye active
// again after), instancing and multiview draw one quad that carries the second eye's rays too, and
// without a stereo mode one quad over the whole texture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/ScreenSpaceShadows.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/Cameras/StillRenderLoopCamera.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/GfxDevice/RenderTextureCapsScope.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
using Ray = std::array<float, 3>;

// Gathers immediate-mode calls into quads, from ImmBegin to ImmEnd, and notes every eye selection
// in order, so a test can tell which eye was active for which quad.
class StereoQuadDevice final : public orvan::test::RecordingGfxDevice
{
public:
    struct Quad
    {
        int eye = -1;
        std::vector<float> u;
        std::vector<Ray> rays, secondRays;
    };
    void SelectStereoEye(int eye) override
    {
        selectedEyes.push_back(eye);
        m_Eye = eye;
        // The call is passed on so that the base class still follows the active eye, besides the
        // copy kept here for stamping quads.
        RecordingGfxDevice::SelectStereoEye(eye);
    }
    // The quad takes the eye active at this moment, so a selection made after ImmBegin would not
    // show in it. The value is -1 until an eye is first selected, and it is carried over from one
    // draw to the next.
    void ImmBegin(GfxPrimitiveType, uint32_t) override { m_Current = Quad{m_Eye, {}, {}, {}}; }
    // Unit 0 holds the texture position, of which x is enough because the eyes split the texture
    // left and right. Unit 1 holds the rays of the quad's eye and unit 2 those of the second eye,
    // so secondRays stays empty when a draw never sends unit 2.
    void ImmTexCoordUnit(int unit, float x, float y, float z) override
    {
        if (unit == 0)
            m_Current.u.push_back(x);
        else if (unit == 1)
            m_Current.rays.push_back({x, y, z});
        else if (unit == 2)
            m_Current.secondRays.push_back({x, y, z});
    }
    void ImmVertex(float, float, float) override {}
    void ImmEnd() override { quads.push_back(m_Current); }

    std::vector<Quad> quads;
    std::vector<int> selectedEyes;

private:
    Quad m_Current;
    int m_Eye = -1;
};

class ScreenSpaceStereo : public testing::Test
{
protected:
    void SetUp() override
    {
        InitBuiltinParamNames();
        InitBuiltinShaderKeywords();
        m_PreviousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        m_PreviousPool = GetRenderBufferManagerPointer();
        SetRenderBufferManager(&pool);
        Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes("Test/ScreenSpaceShadows", false));
        ASSERT_NE(shader, nullptr);
        m_SavedSettings = GetGraphicsSettingsPtr();
        m_Settings = CreateObject<GraphicsSettings>();
        // The settings refer to the shader by instance ID, so the shader has to be loaded before
        // this point and stay loaded while the pass runs.
        m_Settings->GetBuiltinShaderSettings(3).m_Shader = shader->GetInstanceID();
        SetGlobalManager(kGraphicsSettingsIndex, m_Settings);
        // The services are copied before the next call installs its own; TearDown assigns the copy
        // back.
        m_SavedServices = GetGraphicsSettingsServices();
        InstallGraphicsSettingsMaterials();
    }
    // The pool is emptied while the device of the test is still installed. The previous settings
    // go back into the global slot before the test's own object is deleted, so the slot never
    // names a deleted object.
    void TearDown() override
    {
        device.SwitchStereoMode(0);
        pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        SetGlobalManager(kGraphicsSettingsIndex, m_SavedSettings);
        GetGraphicsSettingsServices() = m_SavedServices;
        DeleteObject(m_Settings);
        SetGfxDeviceInstance(m_PreviousDevice);
    }

    // Draws the pass under the mode and gives back its quads.
    std::vector<StereoQuadDevice::Quad> DrawUnder(int mode)
    {
        // The device lives for the whole test and the test draws several times, so each draw
        // starts with empty records.
        device.quads.clear();
        device.selectedEyes.clear();
        device.SwitchStereoMode(mode);
        LightSharedSettings light;
        light.type = kLightDirectional;
        orvan::test::StillRenderLoopCamera camera(16, 8);
        RenderLoopContext context;
        context.camera = &camera;
        ShaderPassContext passContext;
        RenderTexture* screen = RenderScreenSpaceShadowMap(context, light, nullptr, 1, 0, passContext, 0);
        EXPECT_NE(screen, nullptr);
        // The shadow map is a temporary from the pool, and the caller of the pass has to give it
        // back.
        if (screen != nullptr)
            pool.ReleaseTemporary(screen);
        // Mode 0 is restored for the next draw. The quads are returned as a copy, while
        // selectedEyes stays on the device for the caller to check until the next DrawUnder.
        device.SwitchStereoMode(0);
        return device.quads;
    }

    orvan::test::MaterialShaderScope shaders;
    StereoQuadDevice device;
    orvan::test::RenderTextureCapsScope caps;
    RenderBufferManager pool;

private:
    GfxDevice* m_PreviousDevice = nullptr;
    RenderBufferManager* m_PreviousPool = nullptr;
    GraphicsSettings* m_SavedSettings = nullptr;
    GraphicsSettings* m_Settings = nullptr;
    GraphicsSettingsServices m_SavedServices;
};

// The camera follows its 60-degree field of view with aspect 1: each eye's far corners at
// (+-f tan 30, +-f tan 30, f) with f its far plane 1000.
std::vector<Ray> EyeRays()
{
    // tan 30 is about 0.577, so r is about 577.35. The corners run left, right, right, left, the
    // same order as the u values 0, 1, 1, 0 of the quad.
    const float r = 1000.0f * std::tan(30.0f * 3.14159265358979f / 180.0f);
    return {{-r, -r, 1000.0f}, {r, -r, 1000.0f}, {r, r, 1000.0f}, {-r, r, 1000.0f}};
}

// The tolerance of 0.05 is for components of up to 1000, where float rounding in the projection
// shows. A wrong count ends only this helper, before it could index past the shorter list.
void ExpectRays(const std::vector<Ray>& actual, const std::vector<Ray>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[i][size_t(k)], expected[i][size_t(k)], 0.05f) << i << " " << k;
}

TEST_F(ScreenSpaceStereo, EachModeDrawsItsQuadsWithItsEyesRays)
{
    const std::vector<StereoQuadDevice::Quad> mono = DrawUnder(0);
    ASSERT_EQ(mono.size(), 1u);
    EXPECT_EQ(mono[0].u, (std::vector<float>{0, 1, 1, 0}));
    EXPECT_TRUE(mono[0].secondRays.empty());
    EXPECT_TRUE(device.selectedEyes.empty());

    const std::vector<StereoQuadDevice::Quad> sideBySide = DrawUnder(1);
    ASSERT_EQ(sideBySide.size(), 2u);
    EXPECT_EQ(sideBySide[0].eye, 0);
    // The left eye's quad spans u 0 to 0.5 and the right eye's 0.5 to 1, so the two halves meet
    // without overlapping.
    EXPECT_EQ(sideBySide[0].u, (std::vector<float>{0, 0.5f, 0.5f, 0}));
    EXPECT_EQ(sideBySide[1].eye, 1);
    EXPECT_EQ(sideBySide[1].u, (std::vector<float>{0.5f, 1, 1, 0.5f}));
    for (const StereoQuadDevice::Quad& quad : sideBySide)
    {
        // Each eye's rays still span its full view although its quad fills only half of the
        // texture.
        ExpectRays(quad.rays, EyeRays());
        EXPECT_TRUE(quad.secondRays.empty());
    }
    // The eye active before the pass (the left one, as side by side starts) is active again after it.
    EXPECT_EQ(device.selectedEyes, (std::vector<int>{0, 1, 0}));

    // Both modes are held to the same result: one draw serves both eyes, so the quad spans the
    // full width and no eye is ever selected.
    for (const int mode : {2, 3})
    {
        SCOPED_TRACE(mode);
        const std::vector<StereoQuadDevice::Quad> both = DrawUnder(mode);
        ASSERT_EQ(both.size(), 1u);
        EXPECT_EQ(both[0].u, (std::vector<float>{0, 1, 1, 0}));
        ExpectRays(both[0].rays, EyeRays());
        ExpectRays(both[0].secondRays, EyeRays());
        EXPECT_TRUE(device.selectedEyes.empty());
    }
}
}
