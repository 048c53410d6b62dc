// The managed face of a native sample provider: its ID, the two frame events the native side raises on it, and
// the release of the native link, once, by Dispose or the finalizer.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine::Experimental::Audio {

class AudioSampleProvider final : public System::Object {
    ZORBEL_CLASS(AudioSampleProvider, System::Object)
    class SampleFramesHandler final
        : public System::TypedDelegate<SampleFramesHandler, void, Ref<AudioSampleProvider>, uint32_t> {
        ZORBEL_CLASS(SampleFramesHandler, System::MulticastDelegate)
    };
    // The native consumer's signature: provider ID, interleaved frames, frame count; the frames taken.
    class ConsumeSampleFramesNativeFunction final
        : public System::TypedDelegate<ConsumeSampleFramesNativeFunction, uint32_t, uint32_t, System::IntPtr, uint32_t> {
        ZORBEL_CLASS(ConsumeSampleFramesNativeFunction, System::MulticastDelegate)
    };

    uint32_t get_id() { return m_Id; }
    void Dispose();
    void Finalize() override;
    void add_sampleFramesAvailable(Ref<SampleFramesHandler> value);
    void remove_sampleFramesAvailable(Ref<SampleFramesHandler> value);
    void add_sampleFramesOverflow(Ref<SampleFramesHandler> value);
    void remove_sampleFramesOverflow(Ref<SampleFramesHandler> value);
    // Called by the native provider with the frames concerned.
    void InvokeSampleFramesAvailable(int32_t sampleFrameCount);
    void InvokeSampleFramesOverflow(int32_t droppedSampleFrameCount);
    static void InternalSetScriptingPtr(uint32_t providerId, Ref<AudioSampleProvider> provider);

    uint32_t m_Id;
    Ref<SampleFramesHandler> sampleFramesAvailable;
    Ref<SampleFramesHandler> sampleFramesOverflow;

private:
    void Release();
};

void RegisterAudioSampleProvider(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::Experimental::Audio
