/*
 * Implements IAudio with empty bodies and fixed answers, so a derived test class has to write only
 * the calls it cares about. It holds no state: setters discard their arguments, and the getters'
 * answers never change in response.
 */
#pragma once
// An audio module that does nothing and answers zero, null or false everywhere: tests derive from it and
// override the few calls they watch or feed.
#include "Runtime/Objects/IAudio.h"

namespace orvan::test
{
class QuietAudioModule : public IAudio
{
public:
    void SetListenerPause(bool) override {}
    void SetApplicationPause(bool) override {}
    void FixedUpdate() override {}
    void Update() override {}
    uint64_t GetDSPClock() override { return 0; }
    // A test whose code divides by the rate or the buffer size needs to override these zeros.
    int GetOutputSampleRate() override { return 0; }
    int GetDSPBufferSize() override { return 0; }
    void VideoTexturesBeforeQuit() override {}
    void UpdateVideoTextures() override {}
    void VideoTexturesAfterSceneLoad() override {}
    void VideoTexturesHookA() override {}
    void VideoTexturesHookB() override {}
    bool IsFormatSupported(const char*) override { return false; }
    audiokit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour*) override { return nullptr; }
    void DestroyCustomFilter(AudioCustomFilter*) override {}
    audiokit::DSP* GetCustomFilterDSP(AudioCustomFilter*) override { return nullptr; }
    int SetDSPBypass(audiokit::DSP*, bool) override { return 0; }
    void NoOpHookA() override {}
    void NoOpHookB() override {}
    void NoOpHookC() override {}
    void ApplySettings(int) override {}
    bool SetOutputDevice(const uint8_t*) override { return false; }
    void SetRequestedOutputDevice(const uint8_t*) override {}
    int GetOutputDeviceCount() override { return 0; }
    // False means audio counts as enabled, so callers that check this first still go on to the
    // other calls.
    bool IsAudioDisabled() override { return false; }

protected:
    // Being protected, it keeps tests from declaring a bare QuietAudioModule variable or deleting
    // through a pointer to this type; they need a derived class.
    ~QuietAudioModule() = default;
};
}
