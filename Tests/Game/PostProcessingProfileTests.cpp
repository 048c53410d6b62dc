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

// Profiles are made only through Make, which lists them so that TearDown can destroy each one. The
// member profile is the first of them and is new for each test.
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
        // Runs before clear and before the base TearDown, so the references are still held and the
        // base fixture is still up while the profiles are destroyed.
        for (Ref<Game::PostProcessingProfile>& made : profiles)
            Engine::Object::DestroyImmediate(made);
        profiles.clear();
        GameTest::TearDown();
    }
    Ref<Game::PostProcessingProfile> Make()
    {
        // The list is the record for TearDown, while the caller gets its own copy of the
        // reference. A later Make may therefore grow the vector without touching a reference
        // handed out earlier.
        profiles.push_back(Engine::ScriptableObject::CreateInstance<Game::PostProcessingProfile>());
        return profiles.back();
    }
    Ref<Game::PostProcessingProfile> profile;
    std::vector<Ref<Game::PostProcessingProfile>> profiles;
};

TEST_F(PostProcessingProfileTest, TheProfileHoldsFifteenConfigsOffWithTheirDefaultsAndRoundTripsThroughJson)
{
    const std::string json = Managed::OrvanEngine::JsonUtility::ToJson(profile)->ToUtf8();
    // Position 0 is the opening brace of the JSON text, so even the first field is found beyond
    // it.
    size_t last = 0;
    for (const char* field : {"debugViewsConfig", "fogConfig", "antialiasConfig", "ambientOcclusionConfig", "screenReflectionConfig",
             "depthOfFieldConfig", "motionBlurConfig", "eyeAdaptationConfig", "bloomConfig", "colorGradingConfig", "userLookupConfig",
             "chromaticAberrationConfig", "filmGrainConfig", "vignetteConfig", "ditheringConfig"})
    {
        // The quotes make the name match as a whole key and not as part of a longer one. A missing
        // field has to stop the test here: npos is the largest size_t, so it would pass as being
        // in order and spoil the comparison for the next field.
        const size_t at = json.find(std::string("\"") + field + "\"");
        ASSERT_NE(at, std::string::npos) << field;
        EXPECT_GT(at, last) << field << " in field order";
        last = at;
    }
    // The text searched for has no space after the colon, so the check relies on ToJson writing
    // compact JSON.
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
    // Compares addresses, not keys. If two profiles shared a curve object, an edit to one would
    // show in the other.
    EXPECT_NE(other->colorGradingConfig->values.curves.redCurve.Get(), profile->colorGradingConfig->values.curves.redCurve.Get());

    // From here profile differs from its defaults while other still has them, so a changed value
    // found in other can only have come through the JSON.
    profile->antialiasConfig->enabled = true;
    // Starts from the defaults read above, so that only technique and stillBlend differ.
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
    // Not changed above: a neighbour of stillBlend has to come through with its default.
    EXPECT_EQ(other->antialiasConfig->values.taa.movingBlend, 0.85f);
    // An exact comparison: 0.7 has no exact binary form, so the text must carry enough digits to
    // give back the same float.
    EXPECT_EQ(other->vignetteConfig->values.strength, 0.7f);
    EXPECT_EQ(other->debugViewsConfig->values.mode, 3);
    EXPECT_EQ(other->debugViewsConfig->values.motionVectors.arrowRows, 12);
    // A config nobody touched stays off, and its default of true is not lost to a zeroed value.
    EXPECT_FALSE(other->fogConfig->enabled);
    EXPECT_TRUE(other->fogConfig->values.skipSky);
}

// A grading curve: the empty value without keys, the curve itself when it does not wrap or has one key, and for a
// wrapping curve the copy that continues one key a period beyond each end.
TEST_F(PostProcessingProfileTest, AGradingCurveSamplesItsEmptyValueItsKeysOrItsWrappedCopy)
{
    Game::ColorGradingValues grading = profile->colorGradingConfig->get_values();
    // The time 0.3 and the expected 0.5 differ, so the answer cannot be mistaken for the identity
    // curve's.
    EXPECT_EQ(grading.curves.loopCurveA->Sample(0.3f), 0.5f) << "no keys";
    EXPECT_FLOAT_EQ(grading.curves.allChannelCurve->Sample(0.25f), 0.25f) << "the identity";
    grading.curves.allChannelCurve->BuildWrappedCurve();
    EXPECT_TRUE(zorbel::IsNull(grading.curves.allChannelCurve->wrappedCurve)) << "it does not wrap";

    Ref<Engine::AnimationCurve> hue = zorbel::New<Engine::AnimationCurve>();
    hue->AddKey(0.2f, 1.0f);
    hue->AddKey(0.6f, 0.0f);
    // The period is the length of the bounds vector and not the distance between its two numbers:
    // the root of 0.36 + 0.64 is 1.0, where 0.8 - 0.6 would give 0.2.
    Ref<Game::PostCurve> loop = zorbel::New<Game::PostCurve>(hue, 0.5f, true, Engine::Vector2{0.6f, 0.8f});
    EXPECT_FLOAT_EQ(loop->period, 1.0f) << "the bounds' length";
    loop->BuildWrappedCurve();
    ASSERT_FALSE(zorbel::IsNull(loop->wrappedCurve));
    // Two keys become four: the last one a period earlier (0.6 - 1.0 = -0.4), then 0.2 and 0.6,
    // then the first one a period later (0.2 + 1.0 = 1.2).
    ASSERT_EQ(loop->wrappedCurve->get_length(), 4);
    EXPECT_FLOAT_EQ(loop->wrappedCurve->get_Item(0).get_time(), -0.4f);
    EXPECT_FLOAT_EQ(loop->wrappedCurve->get_Item(3).get_time(), 1.2f);
    EXPECT_FLOAT_EQ(loop->Sample(-0.4f), 0.0f) << "the last key, a period earlier";
    EXPECT_FLOAT_EQ(loop->Sample(1.2f), 1.0f) << "the first key, a period later";
    EXPECT_FLOAT_EQ(loop->Sample(0.2f), 1.0f);
    // Building from the wrapped copy instead of the two original keys would give six.
    loop->BuildWrappedCurve();
    EXPECT_EQ(loop->wrappedCurve->get_length(), 4) << "built again from the keys, not added to";

    Ref<Engine::AnimationCurve> single = zorbel::New<Engine::AnimationCurve>();
    single->AddKey(0.5f, 0.75f);
    Ref<Game::PostCurve> one = zorbel::New<Game::PostCurve>(single, 0.5f, true, 1.0f);
    one->BuildWrappedCurve();
    EXPECT_TRUE(zorbel::IsNull(one->wrappedCurve)) << "one key does not wrap";
    // A single key holds its value at other times too; 0.75 also tells it from the empty value of
    // 0.5.
    EXPECT_FLOAT_EQ(one->Sample(0.1f), 0.75f);
}

}  // namespace
}  // namespace GameTests
