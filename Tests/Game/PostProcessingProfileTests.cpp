// The post-processing profile: its fifteen configs in field order, each off with its defaults, through the
// engine's JSON utility and back.
#include <string>
#include <vector>

#include "Game/PostProcessing/PostProcessingProfile.h"
#include "Managed/Engine/JSONSerializeModule/JsonUtility.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {
namespace {

namespace Engine = Managed::OrvanEngine;
using zorbel::Ref;

class PostProcessingProfileTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        profile = Make();
    }
    // The profiles go with their native sides, so that their curves are finalised with the rest.
    void TearDown() override
    {
        for (Ref<Game::PostProcessingProfile>& made : profiles)
            Engine::Object::DestroyImmediate(made);
        profiles.clear();
        GameTest::TearDown();
    }
    Ref<Game::PostProcessingProfile> Make()
    {
        profiles.push_back(Engine::ScriptableObject::CreateInstance<Game::PostProcessingProfile>());
        return profiles.back();
    }
    Ref<Game::PostProcessingProfile> profile;
    std::vector<Ref<Game::PostProcessingProfile>> profiles;
};

TEST_F(PostProcessingProfileTest, TheProfileHoldsFifteenConfigsOffWithTheirDefaultsAndRoundTripsThroughJson)
{
    const std::string json = Managed::OrvanEngine::JsonUtility::ToJson(profile)->ToUtf8();
    size_t last = 0;
    for (const char* field : {"debugViewsConfig", "fogConfig", "antialiasConfig", "ambientOcclusionConfig", "screenReflectionConfig",
             "depthOfFieldConfig", "motionBlurConfig", "eyeAdaptationConfig", "bloomConfig", "colorGradingConfig", "userLookupConfig",
             "chromaticAberrationConfig", "filmGrainConfig", "vignetteConfig", "ditheringConfig"})
    {
        const size_t at = json.find(std::string("\"") + field + "\"");
        ASSERT_NE(at, std::string::npos) << field;
        EXPECT_GT(at, last) << field << " in field order";
        last = at;
    }
    EXPECT_EQ(json.find("\"enabled\":true"), std::string::npos) << "every config off";
    const Game::DebugViewsValues views = profile->debugViewsConfig->get_values();
    EXPECT_EQ(views.mode, 0);
    EXPECT_EQ(views.depth.depthScale, 1.0f);
    EXPECT_EQ(views.motionVectors.backgroundOpacity, 1.0f);
    EXPECT_EQ(views.motionVectors.flowImageOpacity, 0.0f);
    EXPECT_EQ(views.motionVectors.flowImageGain, 16.0f);
    EXPECT_EQ(views.motionVectors.arrowOpacity, 1.0f);
    EXPECT_EQ(views.motionVectors.arrowRows, 24);
    EXPECT_EQ(views.motionVectors.arrowGain, 64.0f);
    const Game::AntialiasValues aa = profile->antialiasConfig->get_values();
    EXPECT_EQ(aa.technique, 0);
    EXPECT_EQ(aa.fxaa.fxaaLevel, 2);
    EXPECT_EQ(aa.taa.jitterScale, 0.75f);
    EXPECT_EQ(aa.taa.sharpness, 0.3f);
    EXPECT_EQ(aa.taa.stillBlend, 0.95f);
    EXPECT_EQ(aa.taa.movingBlend, 0.85f);
    // Every default builds its own curves.
    Ref<Game::PostProcessingProfile> other = Make();
    EXPECT_NE(other->colorGradingConfig->values.curves.redCurve.Get(), profile->colorGradingConfig->values.curves.redCurve.Get());

    profile->antialiasConfig->enabled = true;
    Game::AntialiasValues temporal = aa;
    temporal.technique = 1;
    temporal.taa.stillBlend = 0.5f;
    profile->antialiasConfig->set_values(temporal);
    Game::VignetteValues vignette = profile->vignetteConfig->get_values();
    vignette.strength = 0.7f;
    profile->vignetteConfig->set_values(vignette);
    Game::DebugViewsValues motion = views;
    motion.mode = 3;
    motion.motionVectors.arrowRows = 12;
    profile->debugViewsConfig->set_values(motion);
    Managed::OrvanEngine::JsonUtility::FromJsonOverwrite(Managed::OrvanEngine::JsonUtility::ToJson(profile), other);
    EXPECT_TRUE(other->antialiasConfig->enabled);
    EXPECT_EQ(other->antialiasConfig->values.technique, 1);
    EXPECT_EQ(other->antialiasConfig->values.taa.stillBlend, 0.5f);
    EXPECT_EQ(other->antialiasConfig->values.taa.movingBlend, 0.85f);
    EXPECT_EQ(other->vignetteConfig->values.strength, 0.7f);
    EXPECT_EQ(other->debugViewsConfig->values.mode, 3);
    EXPECT_EQ(other->debugViewsConfig->values.motionVectors.arrowRows, 12);
    EXPECT_FALSE(other->fogConfig->enabled);
    EXPECT_TRUE(other->fogConfig->values.skipSky);
}

}  // namespace
}  // namespace GameTests
