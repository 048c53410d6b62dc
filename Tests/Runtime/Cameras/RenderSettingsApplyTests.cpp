// The render settings as global shader state: fog vectors and keywords per mode, the repairs of
// stored values, the legacy ambient built-ins, the ambient probe rendering uses, and the default
// light textures, spot cookie and halo falloff.
#include "Runtime/Cameras/RenderSettings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// A failed lookup is reported with the name and yields a vector of -1s, a value that the tests
// here do not expect from a built-in.
Vector4f Builtin(const BuiltinShaderParams& params, const char* name)
{
    // Starting at -1 keeps the array access below guarded: EXPECT_TRUE does not stop the function,
    // so a name that is not found still reaches the return.
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
    return index >= 0 ? params.vectors[index] : Vector4f(-1, -1, -1, -1);
}

// Compares component by component within a few float steps, so rounding in products such as
// density times a constant does not fail a test. The label tells which vector was wrong.
void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

// Holds one settings object together with the parameter block and keyword set its writes land in.
// Both are value-initialised for each test, so nothing carries over from one test to the next.
class RenderSettingsApplyTest : public testing::Test
{
protected:
    // The object system has to be running before an object is created, and the built-in name table
    // is set up before a test looks a vector up by name.
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        InitBuiltinParamNames();
        settings = objects.Create();
    }
    orvan::test::CreatedObjects<RenderSettings> objects;
    RenderSettings* settings = nullptr;
    BuiltinShaderParams params{};
    ShaderKeywordSet keywords{};
};

TEST_F(RenderSettingsApplyTest, FogVectorsAndKeywordsFollowTheMode)
{
    // One row gives the fog inputs and everything expected from them. The last three floats are
    // single values because start, end and density are each written to all four components of
    // their vector.
    struct Case
    {
        bool fog;
        int32_t mode;
        float start, end;
        uint32_t keyword;    // 0: none
        Vector4f fogParams;
        float startOut, endOut, densityOut;
    };
    const float d = 0.25f;
    // With fog on, z and w hold -1/(end - start) and end/(end - start). For 10 to 50 that is
    // -0.025 and 1.25, so distance * z + w is 1 at distance 10 and 0 at 50. Modes 2 and 3 leave
    // both terms at zero. Mode 0 with fog on gives the same far-away start and end and zero
    // density as fog switched off.
    const Case cases[] = {
        {false, 1, 10, 50, 0, Vector4f(0, 0, 0, 0), 10000, 20000, 0},
        {true, 0, 10, 50, 0, Vector4f(0, 0, 0, 0), 10000, 20000, 0},
        {true, 1, 10, 50, 17, Vector4f(d * 1.2011224f, d * 1.442695f, -1.0f / 40.0f, 50.0f / 40.0f), 10, 50, d},
        // Start and end too close: no linear terms.
        {true, 1, 10, 10.00005f, 17, Vector4f(d * 1.2011224f, d * 1.442695f, 0, 0), 10, 10.00005f, d},
        {true, 2, 10, 50, 18, Vector4f(d * 1.2011224f, d * 1.442695f, 0, 0), 10, 50, d},
        {true, 3, 10, 50, 19, Vector4f(d * 1.2011224f, d * 1.442695f, 0, 0), 10, 50, d},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fog) + " mode " + std::to_string(c.mode));
        // All three fog keywords are switched on before each row, so the row passes only if the
        // call also disables the ones that do not belong to the mode.
        keywords.Enable(17);
        keywords.Enable(18);
        keywords.Enable(19);
        WriteFogState(c.fog, c.mode, c.start, c.end, d, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f), false, params, keywords);
        // Keyword 0 equals none of 17, 18 and 19, so the rows without fog expect all three to be
        // off.
        for (uint32_t k : {17u, 18u, 19u})
            EXPECT_EQ(keywords.IsEnabled(k), k == c.keyword) << k;
        ExpectVector(Builtin(params, "orvan_FogParams"), c.fogParams, "params");
        ExpectVector(Builtin(params, "orvan_FogStart"), Vector4f(c.startOut, c.startOut, c.startOut, c.startOut), "start");
        ExpectVector(Builtin(params, "orvan_FogEnd"), Vector4f(c.endOut, c.endOut, c.endOut, c.endOut), "end");
        ExpectVector(Builtin(params, "orvan_FogDensity"), Vector4f(c.densityOut, c.densityOut, c.densityOut, c.densityOut), "density");
        // The colour is checked in every row, so it has to be written even when fog is off.
        ExpectVector(Builtin(params, "orvan_FogColor"), Vector4f(0.5f, 0.25f, 1.0f, 0.5f), "colour");
    }
    // In linear colour space the fog colour's r, g, b come from gamma; alpha stays.
    WriteFogState(true, 1, 0, 1, d, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), true, params, keywords);
    // For example, 0.5 becomes about 0.214 in r, g and b, while the alpha of 0.5 is passed
    // through.
    ExpectVector(Builtin(params, "orvan_FogColor"), Vector4f(GammaToLinearSpace(0.5f), GammaToLinearSpace(0.5f), GammaToLinearSpace(0.5f), 0.5f),
        "linear colour");
}

TEST_F(RenderSettingsApplyTest, CheckConsistencyRepairsStoredValues)
{
    // Resolutions go to a nearby power of two from 16 to 2048. 70 lies closer to 64, 96 lies
    // midway between 64 and 128 and goes up, and 0 and 5000 end at the two limits.
    struct Case
    {
        int32_t resolution, expected;
    };
    for (const Case& c : {Case{96, 128}, Case{100, 128}, Case{70, 64}, Case{0, 16}, Case{5, 16}, Case{5000, 2048}, Case{128, 128}, Case{2048, 2048}})
        EXPECT_EQ(SnapReflectionResolution(c.resolution), c.expected) << c.resolution;

    // Each field is put outside its range before one repair: density above 1, halo strength below
    // 0, fog end before fog start, zero bounces and a resolution that is not a power of two.
    settings->m_FogDensity = 1.5f;
    settings->m_HaloStrength = -0.5f;
    settings->m_LinearFogStart = 20.0f;
    settings->m_LinearFogEnd = 5.0f;
    settings->m_ReflectionBounces = 0;
    settings->m_DefaultReflectionResolution = 96;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_FogDensity, 1.0f);
    EXPECT_EQ(settings->m_HaloStrength, 0.0f);
    // An end that lies before the start is moved to just behind it, 20 + 0.01, which keeps end -
    // start above zero for the linear fog terms. The start itself is not what gives way.
    EXPECT_FLOAT_EQ(settings->m_LinearFogEnd, 20.01f);
    EXPECT_EQ(settings->m_ReflectionBounces, 1);
    EXPECT_EQ(settings->m_DefaultReflectionResolution, 128);
    // The upper limit needs a second pass, since one stored value can break only one end of the
    // range 1 to 5.
    settings->m_ReflectionBounces = 9;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_ReflectionBounces, 5);
}

TEST_F(RenderSettingsApplyTest, SetupAmbientWritesTheLegacyAmbientBuiltins)
{
    // The four colours differ from one another, so a value written to the wrong built-in would
    // show. The sky's alpha is not 1, so its handling shows as well.
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.8f);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBAf(0.3f, 0.2f, 0.1f, 1.0f);
    settings->m_IndirectSpecularColor = ColorRGBAf(0.4f, 0.5f, 0.6f, 1.0f);
    // The light model ambient expected below is half the sky colour, alpha included: (0.5, 0.25,
    // 1, 0.8) gives (0.25, 0.125, 0.5, 0.4). The separate sky vector keeps the full value.
    settings->SetupAmbient(params);
    // Without player settings the colour space is not linear: colours as stored.
    ExpectVector(Builtin(params, "glstate_lightmodel_ambient"), Vector4f(0.25f, 0.125f, 0.5f, 0.4f), "lightmodel");
    ExpectVector(Builtin(params, "orvan_AmbientSky"), Vector4f(0.5f, 0.25f, 1.0f, 0.8f), "sky");
    ExpectVector(Builtin(params, "orvan_AmbientEquator"), Vector4f(0.1f, 0.2f, 0.3f, 1.0f), "equator");
    ExpectVector(Builtin(params, "orvan_AmbientGround"), Vector4f(0.3f, 0.2f, 0.1f, 1.0f), "ground");
    ExpectVector(Builtin(params, "orvan_IndirectSpecColor"), Vector4f(0.4f, 0.5f, 0.6f, 1.0f), "indirect");
    // This test does not set the shadow colour, so the expected value is the one a fresh settings
    // object has for its subtractive shadow colour.
    ExpectVector(Builtin(params, "orvan_ShadowColor"), Vector4f(0.42f, 0.478f, 0.627f, 1.0f), "shadow");
    // Writing the values must also mark the block as changed; it starts out value-initialised.
    EXPECT_NE(params.changed, 0);
}

TEST_F(RenderSettingsApplyTest, TheRenderingProbeFollowsTheAmbientMode)
{
    // Custom: the stored probe as it is.
    settings->m_AmbientMode = 4;
    // The probe is cleared first, so the 0.7 is its only nonzero coefficient. The exact comparison
    // works because this mode passes the value on without arithmetic.
    settings->m_AmbientProbe.SetZero();
    settings->m_AmbientProbe.sh[0] = 0.7f;
    settings->UpdateAmbientProbe();
    EXPECT_EQ(settings->m_RenderingAmbientProbe.sh[0], 0.7f);

    // Flat colour from the radiance form: the constant terms carry the linear sky colour, no
    // direction is left (sky, equator and ground are one colour).
    settings->m_AmbientMode = 3;
    // This flag selects how the probe is built: true here for the radiance form, false further
    // down for the cube faces. The stored probe still holds 0.7 from the step above, so the result
    // must come from the colours instead.
    settings->m_UseRadianceAmbientProbe = true;
    settings->m_AmbientSkyColor = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    settings->UpdateAmbientProbe();
    SphericalHarmonicsL2 expected;
    // AddAmbient adds to what the probe already holds, so the expected probe has to start from
    // zero.
    expected.SetZero();
    expected.AddAmbient(ColorRGBAf(1.0f, GammaToLinearSpace(0.5f), 0.0f, 1.0f));
    // All coefficients are compared, not just the constant ones, so a directional term that should
    // have cancelled out would fail here.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_FLOAT_EQ(settings->m_RenderingAmbientProbe.sh[i], expected.sh[i]) << i;

    // Trilight from cube faces: a brighter sky than ground lights from above.
    settings->m_AmbientMode = 1;
    // The flag is still true from the step before and has to be cleared to reach the cube face
    // path.
    settings->m_UseRadianceAmbientProbe = false;
    settings->m_AmbientSkyColor = ColorRGBAf(1, 1, 1, 1);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    settings->m_AmbientGroundColor = ColorRGBAf(0, 0, 0, 1);
    settings->UpdateAmbientProbe();
    EXPECT_GT(settings->m_RenderingAmbientProbe.sh[0], 0.0f);
    // Coefficient 1 is the y-linear band of red; its sign follows up minus down.
    EXPECT_NE(settings->m_RenderingAmbientProbe.sh[1], 0.0f);
    // Without a skybox the indirect specular colour is black.
    settings->UpdateIndirectSpecularColor();
    // Black here means alpha 1, not a fully zeroed colour. The fixture sets no skybox material.
    EXPECT_EQ(settings->m_IndirectSpecularColor, ColorRGBAf(0, 0, 0, 1));
}

TEST_F(RenderSettingsApplyTest, ApplyingTheSettingsGivesPassesWithoutALightItsNeutralLightValues)
{
    // The registry scope comes first, so the names used by the context, the settings and the
    // lookups below all belong to the same registry.
    PropertyNameRegistryScope names;
    // ApplyRenderSettings writes into the shared context's property sheet, so the context must
    // exist before the call. The sheet reference taken below is valid until the context is
    // destroyed.
    CreateSharedPassContext();
    settings->ApplyRenderSettings();
    ShaderPropertySheet& sheet = GetSharedPassContext()->properties;
    auto vector = [&](const char* text) {
        FastPropertyName name;
        InitFastPropertyName(name, text);
        // FindProperty gives a negative position for a missing property. The -1 vector returned
        // then matches none of the expected values, so a property that was not written fails the
        // test.
        const int position = sheet.FindProperty(name, kShaderPropVector);
        return position >= 0 ? sheet.GetVector(position) : Vector4f(-1, -1, -1, -1);
    };
    // The position carries w = 1 and the direction w = 0, so the two stay distinguishable although
    // no light is set.
    ExpectVector(vector("_LightPos"), Vector4f(0, 0, 0, 1), "_LightPos");
    ExpectVector(vector("_LightDir"), Vector4f(0, 0, 1, 0), "_LightDir");
    ExpectVector(vector("_LightColor"), Vector4f(0, 0, 0, 0), "_LightColor");
    FastPropertyName quad;
    InitFastPropertyName(quad, "_LightAsQuad");
    const int position = sheet.FindProperty(quad, kShaderPropFloat);
    // A fatal check, because a negative position must not be passed to GetFloat.
    ASSERT_GE(position, 0);
    EXPECT_EQ(sheet.GetFloat(position), 0.0f);
    DestroySharedPassContext();
}

TEST_F(RenderSettingsApplyTest, ApplyingTheSettingsBindsTheDefaultLightTexturesTheHaloFalloffAndKeepsAResolvingSpotCookie)
{
    PropertyNameRegistryScope names;
    CreateSharedPassContext();
    Texture2D* cookie = CreateObject<Texture2D>();
    Texture2D* halo = CreateObject<Texture2D>();
    ASSERT_NE(cookie, nullptr);
    ASSERT_NE(halo, nullptr);
    ShaderPropertySheet& sheet = GetSharedPassContext()->properties;
    auto texture = [&](const char* text) {
        FastPropertyName name;
        InitFastPropertyName(name, text);
        const int position = sheet.FindProperty(name, kShaderPropTexture);
        // A missing property gives -1, while a missing texture object gives 0 through idOf, so the
        // two cases cannot be mistaken for each other.
        return position >= 0 ? sheet.GetTextureValue(position).textureID : -1;
    };
    auto idOf = [](const Texture* t) { return t != nullptr ? int32_t(t->GetTextureID()) : 0; };

    // The settings refer to textures by instance ID rather than by pointer, which is why the same
    // fields can stop resolving after the deletes below.
    settings->m_SpotCookie = cookie->GetInstanceID();
    settings->m_HaloTexture = halo->GetInstanceID();
    settings->ApplyRenderSettings();
    EXPECT_EQ(settings->GetSpotCookie(), cookie);
    EXPECT_EQ(texture("_HaloFalloff"), idOf(halo));
    EXPECT_EQ(texture("_LightTextureB0"), idOf(GetAttenuationTexture()));
    EXPECT_EQ(texture("_LightTexture0"), idOf(GetWhiteTexture()));
    EXPECT_EQ(texture("_ShadowMapTexture"), idOf(GetWhiteTexture()));

    // References that no longer resolve: the built-in halo, and no cookie, silently, without
    // built-in resources holding a soft cookie to fall back on.
    DeleteObject(cookie);
    DeleteObject(halo);
    // The capture starts after the deletes, so the count covers just what the second apply
    // reports.
    orvan::test::LogCapture log;
    settings->ApplyRenderSettings();
    EXPECT_EQ(settings->GetSpotCookie(), nullptr);
    // The cookie's stored ID is cleared as well, so the dead reference is not left in the
    // settings.
    EXPECT_EQ(settings->m_SpotCookie, 0);
    EXPECT_EQ(texture("_HaloFalloff"), idOf(GetHaloTexture()));
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    DestroySharedPassContext();
}
}
