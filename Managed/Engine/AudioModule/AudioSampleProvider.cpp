/*
 * Ties a managed provider to its native counterpart by ID and passes native frame events on to
 * script subscribers. The native side raises an event through one of the two Invoke methods, which
 * hands the provider and a frame count to the handlers. Dispose and the finalizer both go through
 * Release, with m_Id as the shared state: non-zero while linked, zero once released.
 */
#include "Managed/Engine/AudioModule/AudioSampleProvider.h"

#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::Experimental::Audio {

using namespace native;

// The ID is cleared before the native call, so a repeated release, even after that call threw,
// stops at the first line. With m_Id 7, the first call sets it to 0 and passes 7 with null; the
// second does nothing. From then on get_id returns 0.
void AudioSampleProvider::Release() {
    if (m_Id == 0) return;
    const uint32_t id = m_Id;
    m_Id = 0;
    InternalSetScriptingPtr(id, nullptr);
}

void AudioSampleProvider::Dispose() {
    Release();
    // Reached only when Release returns normally; if it throws, finalization is not suppressed,
    // but the finalizer then finds m_Id at 0 and makes no second native call.
    zorbel::SuppressFinalize(this);
}

void AudioSampleProvider::Finalize() {
    // The base finalisation runs whatever the release raised; the exception then goes on.
    try {
        Release();
    } catch (...) {
        System::Object::Finalize();
        throw;
    }
    // The normal path only: the catch block makes its own call before rethrowing, so the base
    // finalisation is entered once either way.
    System::Object::Finalize();
}

void AudioSampleProvider::add_sampleFramesAvailable(Ref<SampleFramesHandler> value) {
    Events::AddToDelegateField(sampleFramesAvailable, value);
}
void AudioSampleProvider::remove_sampleFramesAvailable(Ref<SampleFramesHandler> value) {
    Events::RemoveFromDelegateField(sampleFramesAvailable, value);
}
void AudioSampleProvider::add_sampleFramesOverflow(Ref<SampleFramesHandler> value) {
    Events::AddToDelegateField(sampleFramesOverflow, value);
}
void AudioSampleProvider::remove_sampleFramesOverflow(Ref<SampleFramesHandler> value) {
    Events::RemoveFromDelegateField(sampleFramesOverflow, value);
}

void AudioSampleProvider::InvokeSampleFramesAvailable(int32_t sampleFrameCount) {
    // The field is read once into a local, so the null test and the call use the same delegate
    // even if a handler is removed in between. The count arrives signed and is passed on unsigned:
    // 512 stays 512, while -1 would reach handlers as 4294967295.
    if (Ref<SampleFramesHandler> handlers = Events::ReadDelegateField(sampleFramesAvailable); !IsNull(handlers))
        handlers->Invoke(this, static_cast<uint32_t>(sampleFrameCount));
}
void AudioSampleProvider::InvokeSampleFramesOverflow(int32_t droppedSampleFrameCount) {
    if (Ref<SampleFramesHandler> handlers = Events::ReadDelegateField(sampleFramesOverflow); !IsNull(handlers))
        handlers->Invoke(this, static_cast<uint32_t>(droppedSampleFrameCount));
}

// A null provider clears the link for that ID, which is how Release uses it.
void AudioSampleProvider::InternalSetScriptingPtr(uint32_t providerId, Ref<AudioSampleProvider> provider) {
    ZORBEL_ICALL(void(uint32_t, Obj),
                 "OrvanEngine.Experimental.Audio.AudioSampleProvider::InternalSetScriptingPtr(System.UInt32,OrvanEngine.Experimental.Audio.AudioSampleProvider)")(
        providerId, Raw(provider));
}

ZORBEL_CLASS_BEGIN(AudioSampleProvider, "OrvanEngine.Experimental.Audio", "AudioSampleProvider", AudioModuleImage)
    ZORBEL_METHOD(get_id, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_METHOD(add_sampleFramesAvailable, zorbel::kPublic)
    ZORBEL_METHOD(remove_sampleFramesAvailable, zorbel::kPublic)
    ZORBEL_METHOD(add_sampleFramesOverflow, zorbel::kPublic)
    ZORBEL_METHOD(remove_sampleFramesOverflow, zorbel::kPublic)
    ZORBEL_METHOD(InvokeSampleFramesAvailable, zorbel::kPrivate)
    ZORBEL_METHOD(InvokeSampleFramesOverflow, zorbel::kPrivate)
    ZORBEL_METHOD(InternalSetScriptingPtr, zorbel::kPrivate)
    ZORBEL_FIELD(m_Id, zorbel::kPrivate)
    ZORBEL_FIELD(sampleFramesAvailable, zorbel::kPrivate)
    ZORBEL_FIELD(sampleFramesOverflow, zorbel::kPrivate)
    ZORBEL_NESTED(SampleFramesHandler)
    ZORBEL_NESTED(ConsumeSampleFramesNativeFunction)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(AudioSampleProvider::SampleFramesHandler, AudioSampleProvider, "SampleFramesHandler", AudioModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(AudioSampleProvider::ConsumeSampleFramesNativeFunction, AudioSampleProvider,
                          "ConsumeSampleFramesNativeFunction", AudioModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAudioSampleProvider(zorbel::ImageBuilder& b) { b.Add<AudioSampleProvider>(); }

}  // namespace Managed::OrvanEngine::Experimental::Audio
