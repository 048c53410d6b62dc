/*
 * Registers the post-processing classes with the image builder, from the configs and profile up to
 * the behaviour that holds the effects, then gives the moving-hazard manager its profile models.
 */
#include "Game/PostProcessing/PostProcessingImage.h"

#include "Game/Mechanics/MovingHazardManager.h"
#include "Game/PostProcessing/AmbientOcclusionEffect.h"
#include "Game/PostProcessing/BloomEffect.h"
#include "Game/PostProcessing/ColorGradingEffect.h"
#include "Game/PostProcessing/DepthOfFieldEffect.h"
#include "Game/PostProcessing/EyeAdaptationEffect.h"
#include "Game/PostProcessing/FogEffect.h"
#include "Game/PostProcessing/MotionBlurEffect.h"
#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Game/PostProcessing/ScreenReflectionEffect.h"
#include "Game/PostProcessing/StackProfileModels.h"

namespace Game {

// A further effect with its own register function needs a call here, or this function will not add
// its classes to the builder.
void RegisterPostProcessing(zorbel::ImageBuilder& b) {
    RegisterPostEffectConfigs(b);
    RegisterPostProcessingProfile(b);
    RegisterPostProcessingContext(b);
    RegisterPostEffects(b);
    RegisterDebugViewsEffect(b);
    RegisterAntialiasEffects(b);
    RegisterUberPassEffects(b);
    RegisterColorGradingEffect(b);
    RegisterBloomEffect(b);
    RegisterEyeAdaptationEffect(b);
    RegisterAmbientOcclusionEffect(b);
    RegisterDepthOfFieldEffect(b);
    RegisterMotionBlurEffect(b);
    RegisterScreenReflectionEffect(b);
    RegisterFogEffect(b);
    RegisterPostProcessingBehaviour(b);
    // Passes an address, so TheStackProfileModels must return a reference to a lasting object and
    // not to a local one.
    MovingHazardManager::SetProfileModels(&TheStackProfileModels());
}

}  // namespace Game
