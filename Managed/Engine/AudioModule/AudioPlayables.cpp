/*
 * Describes the two playable structs to the runtime and adds them to the image builder. Both have
 * the same shape, a private handle behind public GetHandle and Equals, and the method bodies are
 * inline in the header.
 */
#include "Managed/Engine/AudioModule/AudioPlayables.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::Audio {

ZORBEL_STRUCT_BEGIN(AudioClipPlayable, "OrvanEngine.Audio", "AudioClipPlayable", AudioModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
    ZORBEL_METHOD(GetHandle, zorbel::kPublic)
    ZORBEL_METHOD(Equals, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(AudioMixerPlayable, "OrvanEngine.Audio", "AudioMixerPlayable", AudioModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
    ZORBEL_METHOD(GetHandle, zorbel::kPublic)
    ZORBEL_METHOD(Equals, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAudioPlayables(zorbel::ImageBuilder& b) {
    b.Add<AudioClipPlayable>();
    b.Add<AudioMixerPlayable>();
}

}  // namespace Managed::OrvanEngine::Audio
