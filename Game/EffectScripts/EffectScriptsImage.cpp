/*
 * Hands one image builder to the registration function of each group of effect scripts, so that a
 * single call makes all of these script classes known to the game's image. The builder is the only
 * state passed along, and each group adds its own classes to it; the settings panel's function,
 * for instance, adds three.
 */
#include "Game/EffectScripts/EffectScriptsImage.h"

#include "Game/EffectScripts/AudioScripts.h"
#include "Game/EffectScripts/CameraAndMotionScripts.h"
#include "Game/EffectScripts/BlitImageEffects.h"
#include "Game/EffectScripts/CameraShaker.h"
#include "Game/EffectScripts/DelayedFollower.h"
#include "Game/EffectScripts/EffectLists.h"
#include "Game/EffectScripts/EffectSettingsPanel.h"
#include "Game/EffectScripts/EffectViewer.h"
#include "Game/EffectScripts/ExplosionScripts.h"
#include "Game/EffectScripts/FieldNoise.h"
#include "Game/EffectScripts/FireAndWaterScripts.h"
#include "Game/EffectScripts/LightAndNoiseScripts.h"
#include "Game/EffectScripts/ParticleCohesion.h"
#include "Game/EffectScripts/ParticleControllers.h"
#include "Game/EffectScripts/ParticleEmissionHelper.h"
#include "Game/EffectScripts/ParticleFields.h"
#include "Game/EffectScripts/ParticleHelpers.h"
#include "Game/EffectScripts/ParticleLinkLines.h"
#include "Game/EffectScripts/PerParticleLights.h"
#include "Game/EffectScripts/RotationScripts.h"
#include "Game/EffectScripts/RouteScripts.h"
#include "Game/EffectScripts/ThreadedTurbulence.h"
#include "Game/EffectScripts/TrailAndToggleScripts.h"
#include "Game/EffectScripts/UtilityScripts.h"

namespace Game {

// Runs straight through with no condition and no result to check. A new group of scripts needs
// both its include above and a call here, since a class whose group is not called never reaches
// the builder by this route. The particle controllers are registered before the effect lists that
// hold references to them, and the lists before the viewer that shows them.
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
    RegisterParticleCohesion(b);
    RegisterParticleLinkLines(b);
    RegisterPerParticleLights(b);
    RegisterBlitImageEffects(b);
    RegisterDelayedFollower(b);
    RegisterThreadedTurbulence(b);
    RegisterRouteScripts(b);
    RegisterTrailAndToggleScripts(b);
    RegisterEffectSettingsPanel(b);
    RegisterEffectLists(b);
    RegisterEffectViewer(b);
    RegisterUtilityScripts(b);
    RegisterExplosionScripts(b);
    RegisterFireAndWaterScripts(b);
    RegisterCameraAndMotionScripts(b);
}

}  // namespace Game
