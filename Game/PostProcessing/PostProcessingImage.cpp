#include "Game/PostProcessing/PostProcessingImage.h"

#include "Game/Mechanics/MovingHazardManager.h"
#include "Game/PostProcessing/BloomEffect.h"
#include "Game/PostProcessing/ColorGradingEffect.h"
#include "Game/PostProcessing/EyeAdaptationEffect.h"
#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Game/PostProcessing/StackProfileModels.h"

namespace Game {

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
    RegisterPostProcessingBehaviour(b);
    MovingHazardManager::SetProfileModels(&TheStackProfileModels());
}

}  // namespace Game
