/*
 * Checks the hashes that tell whether lights, environment or materials have changed for global
 * illumination, and the rules that pick which lights take part. The hash tests take a hash, change
 * one input and compare again, so a difference can be traced to that input. Some inputs lie
 * outside the hashed object, in the graphics or lighting settings. The last two tests cover
 * gathering lights by mode and working out the bake type of a light.
 */
#include "Runtime/GI/Enlighten/GIChangeHashes.h"

#include <gtest/gtest.h>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/GI/Enlighten/GILightsFixture.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"

namespace
{
using GIChangeHashesTest = GILightsTest;

TEST_F(GIChangeHashesTest, LightPositionsCountOnlyFromAThousandthOn)
{
    struct Case
    {
        int32_t type;
        Vector3f move;
        bool changes;
    };
    // The light starts at (1, 2, 3). Moving x by 0.0004 gives 1000.4 thousandths, which still
    // counts as 1000, while moving y by 0.002 goes from 2000 to 2002.
    const Case cases[] = {
        {kLightPoint, Vector3f(0.0004f, 0, 0), false},
        {kLightPoint, Vector3f(0, 0.002f, 0), true},
        {kLightSpot, Vector3f(0, 0, 0.002f), true},
        // A directional light has no position.
        {kLightDirectional, Vector3f(5, -3, 2), false},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type, Vector3f(1, 2, 3));
        const Hash128 before = HashLightForGI(light->GetSettings());
        light->GetLightTransform()->SetPosition(Vector3f(1, 2, 3) + c.move);
        // The move has to be applied before the second hash is taken, or the comparison could run
        // on the old position.
        ApplyTransforms();
        EXPECT_EQ(HashLightForGI(light->GetSettings()) != before, c.changes) << "type " << c.type;
    }
    EXPECT_EQ(QuantizeForGI(1.2345f), 1235);
    // -0.0007 is -0.7 thousandths and becomes 0, not the nearest whole number, -1. The line above
    // shows 1234.5 going up to 1235.
    EXPECT_EQ(QuantizeForGI(-0.0007f), 0);
}

TEST_F(GIChangeHashesTest, EveryFieldGIReadsOfALightChangesItsHash)
{
    Light* light = MakeLight(kLightSpot);
    Hash128 last = HashLightForGI(light->GetSettings());
    // Compares with the hash of the previous step, not the first one, and then moves on. Each call
    // therefore proves that the latest change alone altered the hash.
    const auto expectChange = [&](const char* what) {
        const Hash128 now = HashLightForGI(light->GetSettings());
        EXPECT_NE(now, last) << what;
        last = now;
    };
    light->SetIntensity(2.0f);
    expectChange("intensity");
    light->SetRange(3.0f);
    expectChange("range");
    light->SetSpotAngle(45.0f);
    expectChange("spot angle");
    light->SetShadowType(1);
    expectChange("shadow type");
    light->GetWritableSettings().bounceIntensity = 0.5f;
    expectChange("bounce");
    // This flag belongs to the graphics settings, not to the light, yet it has to count because it
    // changes what the intensity means.
    graphics->SetLightsUseLinearIntensity(true);
    expectChange("linear intensity flag");
    // A quarter turn about the y axis: 0.7071068 is both the sine and the cosine of 45 degrees,
    // half the angle.
    light->GetLightTransform()->SetRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    ApplyTransforms();
    expectChange("rotation");
}

TEST_F(GIChangeHashesTest, ABlackSingleColourSkyHashesOnlyTheModeAndTheConstant)
{
    render->m_AmbientMode = 3;
    render->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
    Hash128 expected;
    const int32_t mode = 3;
    const uint32_t constant = 0x0C02D526u;
    // The two halves of the hash go in as the seed and come out as the result, so the second call
    // continues from the first. Swapping the calls would give another hash.
    ComputeHash128(&mode, 4, &expected.u64[0], &expected.u64[1]);
    ComputeHash128(&constant, 4, &expected.u64[0], &expected.u64[1]);
    EXPECT_EQ(HashEnvironmentForGI(), expected);

    render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0, 0, 1);
    const Hash128 red = HashEnvironmentForGI();
    EXPECT_NE(red, expected);
    // Trilight reads all three colours; the same sky in mode 1 differs from mode 3.
    render->m_AmbientMode = 1;
    const Hash128 trilight = HashEnvironmentForGI();
    EXPECT_NE(trilight, red);
    // Only the ground colour changes here while the mode stays 1, so the difference shows that
    // this colour is read too.
    render->m_AmbientGroundColor = ColorRGBAf(0, 0, 0.25f, 1);
    EXPECT_NE(HashEnvironmentForGI(), trilight);
    // Mode 0 without a skybox material is the single-colour rule with mode 0.
    render->m_AmbientMode = 0;
    // The sky is still the red one hashed in mode 3, so the mode number itself has to be part of
    // the hash.
    EXPECT_NE(HashEnvironmentForGI(), red);
}

class GIMaterialHashTest : public GIChangeHashesTest
{
protected:
    Material* MakeMaterial()
    {
        Material* material = materials.Create();
        material->Reset();
        return material;
    }
    // Declared before the materials, so it is destroyed after them and outlives every material
    // that uses its property names.
    PropertyNameRegistryScope registry;
    orvan::test::CreatedObjects<Material> materials;
};

TEST_F(GIMaterialHashTest, PropertyOrderDoesNotCountButValuesFlagsAndKeywordsDo)
{
    const FastPropertyName color = MakePropertyName("_Color"), gloss = MakePropertyName("_Glossiness");
    const FastPropertyName tex = MakePropertyName("_MainTex");
    Material* a = MakeMaterial();
    a->GetSavedProperties().m_Floats[gloss] = 0.5f;
    a->GetSavedProperties().m_Colors[color] = ColorRGBAf(1, 0, 0, 1);
    a->GetSavedProperties().m_TexEnvs[tex] = OrvanTexEnv();
    Material* b = MakeMaterial();
    b->GetSavedProperties().m_TexEnvs[tex] = OrvanTexEnv();
    b->GetSavedProperties().m_Colors[color] = ColorRGBAf(1, 0, 0, 1);
    b->GetSavedProperties().m_Floats[gloss] = 0.5f;
    // The same three properties were added in opposite orders, which must not affect the hash.
    EXPECT_EQ(HashMaterialForGI(a), HashMaterialForGI(b));
    // A null material is allowed and gives the default hash.
    EXPECT_EQ(HashMaterialForGI(nullptr), Hash128());

    b->GetSavedProperties().m_TexEnvs[tex].m_Offset = Vector2f(0.5f, 0);
    EXPECT_NE(HashMaterialForGI(a), HashMaterialForGI(b));
    // The offset is put back before the float is changed, so that each comparison has one
    // difference. The later ASSERT_EQ confirms that both materials match again.
    b->GetSavedProperties().m_TexEnvs[tex].m_Offset = Vector2f(0, 0);
    b->GetSavedProperties().m_Floats[gloss] = 0.25f;
    EXPECT_NE(HashMaterialForGI(a), HashMaterialForGI(b));
    b->GetSavedProperties().m_Floats[gloss] = 0.5f;
    ASSERT_EQ(HashMaterialForGI(a), HashMaterialForGI(b));
    // The boost is a lighting setting shared by both materials, so they stay equal. The keyword
    // check below compares against a hash taken with the same boost.
    lighting->m_GISettings.m_AlbedoBoost = 2.0f;
    const Hash128 boosted = HashMaterialForGI(a);
    EXPECT_EQ(boosted, HashMaterialForGI(b));
    dynamic_array<core::string> keywords(kMemTempAlloc);
    keywords.push_back(core::string("_EMISSION"));
    b->SetShaderKeywords(keywords);
    EXPECT_NE(HashMaterialForGI(b), boosted);
}

TEST_F(GIChangeHashesTest, GatheringSkipsDisabledInactiveDarkAssetAndBakedLights)
{
    Light* wanted = MakeLight(kLightPoint, Vector3f(0, 0, 0), "wanted");
    MakeLight(kLightPoint, Vector3f(0, 0, 0), "disabled")->SetEnabled(false);
    MakeLight(kLightPoint, Vector3f(0, 0, 0), "inactive")->GetGameObject().SetActive(false);
    MakeLight(kLightPoint, Vector3f(0, 0, 0), "dark")->SetIntensity(0.0f);
    Light* asset = MakeLight(kLightPoint, Vector3f(0, 0, 0), "asset");
    // The flag makes the light count as an asset instead of a scene object. It is cleared again at
    // the end of the test, before the fixture cleans up.
    SetPersistentFlag(*asset, true);
    Light* baked = MakeLight(kLightSpot, Vector3f(0, 0, 0), "baked");
    baked->GetWritableSettings().bakingOutput.isBaked = true;
    baked->GetWritableSettings().bakingOutput.lightmapBakeType = kLightmappingBaked;
    Light* area = MakeLight(kLightRectangle, Vector3f(0, 0, 0), "area");

    dynamic_array<Light*> lights(kMemTempAlloc);
    // Seven lights exist, but the other six each fail a different condition, so a single missing
    // check would raise this count.
    EXPECT_EQ(CollectRealtimeGILights(lights), 1u);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0], wanted);
    // Any other mode takes every scene light that is on, dark ones only when allowed.
    lights.clear();
    // The four are wanted, dark, baked and area. Passing false lets the dark light in, while the
    // disabled, inactive and asset lights stay out.
    EXPECT_EQ(CollectGILights(lights, 2, false, 0), 4u);
    // Mode 1: not realtime for GI, here the area light (always baked).
    lights.clear();
    EXPECT_EQ(CollectGILights(lights, 1, true, 0), 1u);
    EXPECT_EQ(lights[0], area);
    SetPersistentFlag(*asset, false);
}

TEST_F(GIChangeHashesTest, TheGIBakeTypeOfMixedLightsFollowsThePipelineAndShadowsTheQuery)
{
    Light* light = MakeLight(kLightPoint);
    LightSharedSettings& s = light->GetWritableSettings();
    s.lightmapping = kLightmappingMixed;
    // Without a query installed mixed lights are taken as supported and keep type 1. The second
    // value is 0 because the light casts no shadows.
    EXPECT_EQ(GetLightGIBakeType(s, 0), std::make_pair(1, 0));
    // Reports mixed lights as unsupported, so the result falls back to type 4 and the mixed mode
    // passed in, 7, comes back unchanged.
    SetLightmapBakeTypeQuery([](int32_t type) { return type != kLightmappingMixed; });
    EXPECT_EQ(GetLightGIBakeType(s, 7), std::make_pair(4, 7));
    // The query is shared beyond this light and would stay installed for later tests, so it has to
    // be removed.
    SetLightmapBakeTypeQuery(nullptr);
    EXPECT_EQ(GetLightGIBakeType(s, 2), std::make_pair(1, 0));
    // With shadows on, the mixed mode 2 is now returned; with shadows off the same call gave 0.
    s.shadows.type = 2;
    EXPECT_EQ(GetLightGIBakeType(s, 2), std::make_pair(1, 2));
    s.type = kLightDisc;
    // The light is still set to mixed, but its disc shape decides, as for the area light above:
    // type 2.
    EXPECT_EQ(GetLightGIBakeType(s, 0).first, 2);
    // The pair is packed into one integer with the bake type in the lower 32 bits, so the mask
    // leaves 2.
    EXPECT_EQ(GetLightBakingOutputPair(s) & 0xFFFFFFFFu, 2u);
}
}
