// "OrvanEngine.ParticleSystemModule.dll": the particle system's managed API.
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"

namespace Managed::OrvanEngine {

// The first string carries the .dll suffix and the second leaves it off. Classes enter this image
// through RegisterParticleSystemClasses, not through the macro.
ZORBEL_IMAGE(ParticleSystemModuleImage, "OrvanEngine.ParticleSystemModule.dll", "OrvanEngine.ParticleSystemModule")

void RegisterParticleSystemModuleImage(zorbel::ImageBuilder& b) { RegisterParticleSystemClasses(b); }

}  // namespace Managed::OrvanEngine
