// The post-processing settings asset: one config per effect, in a fixed field order, each made by the profile's
// constructor with its defaults and switched off.
#pragma once
#include "Game/PostProcessing/PostEffectConfigs.h"
#include "Managed/Engine/CoreModule/Object.h"

namespace Game {

class PostProcessingProfile final : public Engine::ScriptableObject {
    ZORBEL_CLASS(PostProcessingProfile, Engine::ScriptableObject)
    Ref<DebugViewsConfig> debugViewsConfig;
    Ref<FogConfig> fogConfig;
    Ref<AntialiasConfig> antialiasConfig;
    Ref<AmbientOcclusionConfig> ambientOcclusionConfig;
    Ref<ScreenReflectionConfig> screenReflectionConfig;
    Ref<DepthOfFieldConfig> depthOfFieldConfig;
    Ref<MotionBlurConfig> motionBlurConfig;
    Ref<EyeAdaptationConfig> eyeAdaptationConfig;
    Ref<BloomConfig> bloomConfig;
    Ref<ColorGradingConfig> colorGradingConfig;
    Ref<UserLookupConfig> userLookupConfig;
    Ref<ChromaticAberrationConfig> chromaticAberrationConfig;
    Ref<FilmGrainConfig> filmGrainConfig;
    Ref<VignetteConfig> vignetteConfig;
    Ref<DitheringConfig> ditheringConfig;

    void ctor();
};

void RegisterPostProcessingProfile(zorbel::ImageBuilder& b);

}  // namespace Game
