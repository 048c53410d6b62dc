// "OrvanEngine.AudioModule.dll": the audio module's managed API.
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/AudioModule/AudioPlayables.h"
#include "Managed/Engine/AudioModule/AudioSampleProvider.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

ZORBEL_IMAGE(AudioModuleImage, "OrvanEngine.AudioModule.dll", "OrvanEngine.AudioModule")

void RegisterAudioModuleImage(zorbel::ImageBuilder& b) {
    // Each call adds one source file's types to the shared builder. A new type in this module has
    // to be added by one of these three functions or by a further call here.
    RegisterAudioComponents(b);
    Experimental::Audio::RegisterAudioSampleProvider(b);
    Audio::RegisterAudioPlayables(b);
}

}  // namespace Managed::OrvanEngine
