/*
 * Builds the post-processing settings asset and describes it to the runtime. The constructor gives
 * each of the fifteen effect slots its own new config object, and the class table lists the same
 * slots in the header's order. StackProfileModels follows several of these references without a
 * null test, so a declared slot must also be filled here.
 */
#include "Game/PostProcessing/PostProcessingProfile.h"

#include "Game/GameImage.h"

namespace Game {

void PostProcessingProfile::ctor() {
    debugViewsConfig = zorbel::New<DebugViewsConfig>();
    fogConfig = zorbel::New<FogConfig>();
    antialiasConfig = zorbel::New<AntialiasConfig>();
    ambientOcclusionConfig = zorbel::New<AmbientOcclusionConfig>();
    screenReflectionConfig = zorbel::New<ScreenReflectionConfig>();
    depthOfFieldConfig = zorbel::New<DepthOfFieldConfig>();
    motionBlurConfig = zorbel::New<MotionBlurConfig>();
    eyeAdaptationConfig = zorbel::New<EyeAdaptationConfig>();
    bloomConfig = zorbel::New<BloomConfig>();
    colorGradingConfig = zorbel::New<ColorGradingConfig>();
    userLookupConfig = zorbel::New<UserLookupConfig>();
    chromaticAberrationConfig = zorbel::New<ChromaticAberrationConfig>();
    filmGrainConfig = zorbel::New<FilmGrainConfig>();
    vignetteConfig = zorbel::New<VignetteConfig>();
    ditheringConfig = zorbel::New<DitheringConfig>();
    // The base constructor comes last, so every config reference is already set when
    // ScriptableObject::ctor starts.
    ScriptableObject::ctor();
}

// A new config needs three matching edits: the field in the class, its New in ctor and its
// ZORBEL_FIELD line here.
ZORBEL_CLASS_BEGIN(PostProcessingProfile, "", "PostProcessingProfile", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(debugViewsConfig, zorbel::kPublic)
    ZORBEL_FIELD(fogConfig, zorbel::kPublic)
    ZORBEL_FIELD(antialiasConfig, zorbel::kPublic)
    ZORBEL_FIELD(ambientOcclusionConfig, zorbel::kPublic)
    ZORBEL_FIELD(screenReflectionConfig, zorbel::kPublic)
    ZORBEL_FIELD(depthOfFieldConfig, zorbel::kPublic)
    ZORBEL_FIELD(motionBlurConfig, zorbel::kPublic)
    ZORBEL_FIELD(eyeAdaptationConfig, zorbel::kPublic)
    ZORBEL_FIELD(bloomConfig, zorbel::kPublic)
    ZORBEL_FIELD(colorGradingConfig, zorbel::kPublic)
    ZORBEL_FIELD(userLookupConfig, zorbel::kPublic)
    ZORBEL_FIELD(chromaticAberrationConfig, zorbel::kPublic)
    ZORBEL_FIELD(filmGrainConfig, zorbel::kPublic)
    ZORBEL_FIELD(vignetteConfig, zorbel::kPublic)
    ZORBEL_FIELD(ditheringConfig, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPostProcessingProfile(zorbel::ImageBuilder& b) { b.Add<PostProcessingProfile>(); }

}  // namespace Game
