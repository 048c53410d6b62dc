#include "Game/EffectScripts/EffectScriptsImage.h"

#include "Game/EffectScripts/AudioScripts.h"
#include "Game/EffectScripts/CameraShaker.h"
#include "Game/EffectScripts/FieldNoise.h"
#include "Game/EffectScripts/LightAndNoiseScripts.h"
#include "Game/EffectScripts/ParticleControllers.h"
#include "Game/EffectScripts/ParticleEmissionHelper.h"
#include "Game/EffectScripts/ParticleFields.h"
#include "Game/EffectScripts/ParticleHelpers.h"
#include "Game/EffectScripts/RotationScripts.h"

namespace Game {

void RegisterEffectScripts(zorbel::ImageBuilder& b) {
    RegisterParticleEmissionHelpers(b);
    RegisterAudioScripts(b);
    RegisterParticleControllers(b);
    RegisterParticleHelpers(b);
    RegisterCameraShaker(b);
    RegisterLightAndNoiseScripts(b);
    RegisterRotationScripts(b);
    RegisterFieldNoise(b);
    RegisterParticleFields(b);
}

}  // namespace Game
