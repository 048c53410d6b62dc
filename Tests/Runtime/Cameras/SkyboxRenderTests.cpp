/*
 * Checks which light the skybox gets as its sun, and that a missing skybox material produces no
 * device calls. SetupSkyboxSun writes built-in shader vectors to a recording device and ExpectSky
 * reads them back from it, so no image is compared. The first test takes one camera through three
 * states in order: no lights, three lights, then the same three lights during a reflection probe
 * render.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/SkyboxRender.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace orvan::test
{
namespace
{
// A light the manager lists, with no transform: its world matrix is set by the test.
struct SkyTestLight final : LightManagerEntry
{
    explicit SkyTestLight(int32_t type) : settings(CreateLightSharedSettings(kMemRenderer))
    {
        ResetLightSharedSettings(*settings);
        settings->type = type;
    }
    ~SkyTestLight() override { ReleaseLightSharedSettings(settings); }
    Transform* GetLightTransform() const override { return nullptr; }
    LightSharedSettings* GetLightSettings() const override { return settings; }
    void OnLightTransformChanged() override {}
    LightSharedSettings* settings;
};

// The w of the direction must be exactly 0, the form of a directional light. The vertex light
// parameter and the spherical harmonics must be 0 too, so that no other lighting reaches the sky.
void ExpectSky(GfxDevice& device, const Vector4f& color, const Vector4f& direction)
{
    const LightingBuiltins& names = GetLightingBuiltins();
    const BuiltinShaderParams& params = device.GetBuiltinParams();
    const Vector4f& c = params.vectors[names.lightColor0];
    const Vector4f& d = params.vectors[names.worldSpaceLightPos0];
    EXPECT_NEAR(c.x, color.x, 1e-6f);
    EXPECT_NEAR(c.y, color.y, 1e-6f);
    EXPECT_NEAR(c.z, color.z, 1e-6f);
    EXPECT_NEAR(d.x, direction.x, 1e-6f);
    EXPECT_NEAR(d.y, direction.y, 1e-6f);
    EXPECT_NEAR(d.z, direction.z, 1e-6f);
    EXPECT_EQ(d.w, 0.0f);
    EXPECT_EQ(params.vectors[names.vertexLightParams].x, 0.0f);
    for (int i = 0; i < kSHShaderVectorCount; ++i)
        EXPECT_EQ(params.vectors[names.sh[i]], Vector4f(0, 0, 0, 0)) << i;
}
}

using SkyboxSun = CameraTest;

TEST_F(SkyboxSun, TheBrightestDirectionalLightIsTheSunUnlessAReflectionProbeIsRendering)
{
    InitBuiltinParamNames();
    RecordingGfxDevice device;
    ShaderPassContext context;
    Camera& camera = *MakeCamera("Sky");
    CreateLightManager();
    {
        // No light: colour 0, direction (0, 0, -1).
        SetupSkyboxSun(camera, context, device);
        ExpectSky(device, Vector4f(0, 0, 0, 0), Vector4f(0, 0, -1, 0));

        SkyTestLight point(kLightPoint);
        SkyTestLight dim(kLightDirectional);
        SkyTestLight bright(kLightDirectional);
        dim.settings->description.color = ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f);
        // All three colour fields get the same value, so the result does not depend on which of
        // them the selection or the upload reads.
        dim.settings->color = dim.settings->finalColor = dim.settings->description.color;
        bright.settings->description.color = ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f);
        bright.settings->color = bright.settings->finalColor = bright.settings->description.color;
        // Facing down: the sky's sun points back along the light, up.
        bright.settings->lightToWorld.SetIdentity();
        // Column 2 becomes (0, -1, 0), the light's forward axis. The expected sun direction is its
        // negation, (0, 1, 0).
        bright.settings->lightToWorld.Get(1, 2) = -1.0f;
        bright.settings->lightToWorld.Get(2, 1) = 1.0f;
        bright.settings->lightToWorld.Get(2, 2) = 0.0f;
        bright.settings->lightToWorld.Get(1, 1) = 0.0f;
        // The brightest light goes in last, so taking the first directional light added would give
        // 0.1 grey and fail.
        for (SkyTestLight* light : {&point, &dim, &bright})
            GetLightManager()->AddLight(*light);

        SetupSkyboxSun(camera, context, device);
        ExpectSky(device, Vector4f(0.5f, 0.25f, 0.125f, 0), Vector4f(0, 1, 0, 0));

        BeginReflectionProbeRender();
        EXPECT_EQ(GetReflectionProbeRenderNesting(), 1);
        SetupSkyboxSun(camera, context, device);
        // During a probe render only the colour drops to 0; the direction still is that of the
        // bright light.
        ExpectSky(device, Vector4f(0, 0, 0, 0), Vector4f(0, 1, 0, 0));
        EndReflectionProbeRender();
        // One Begin is followed by two Ends: the surplus one must leave the nesting at 0, not -1.
        EndReflectionProbeRender();
        EXPECT_EQ(GetReflectionProbeRenderNesting(), 0);
    }
    // The block above has ended, so the lights are gone before their manager is.
    DestroyLightManager();
}

TEST_F(SkyboxSun, NoSkyboxMaterialDrawsNothing)
{
    InitBuiltinParamNames();
    RecordingGfxDevice device;
    ShaderPassContext context;
    Camera& camera = *MakeCamera("Sky");
    camera.SetClearFlags(kCameraClearSkybox);
    // Drops whatever the setup recorded, so the empty list at the end speaks for the two render
    // calls alone.
    device.ClearCalls();
    RenderSkybox(nullptr, camera, context, device);
    RenderCameraSkybox(camera, context, device);
    EXPECT_TRUE(device.Calls().empty());
}
}
