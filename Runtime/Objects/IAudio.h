#pragma once
// What the rest of the engine asks of the optional audio module, through GetAudioModule (null when
// the module is absent, and then every caller skips its audio step). The operations keep their
// order; the last four need no audio manager, the others run once the manager is loaded.
#include <cstdint>

class AudioCustomFilter;
class MonoBehaviour;
namespace audiokit
{
class DSP;
}

class IAudio
{
public:
    virtual void SetListenerPause(bool paused) = 0;
    virtual void SetApplicationPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual uint64_t GetDSPClock() = 0;
    virtual int GetOutputSampleRate() = 0;
    virtual int GetDSPBufferSize() = 0;
    virtual void VideoTexturesBeforeQuit() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void VideoTexturesAfterSceneLoad() = 0;
    virtual void VideoTexturesHookA() = 0;
    virtual void VideoTexturesHookB() = 0;
    // A file extension without the dot.
    virtual bool IsFormatSupported(const char* extension) = 0;
    virtual audiokit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateCustomFilter(MonoBehaviour* behaviour) = 0;
    // Null is ignored.
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    virtual audiokit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual int SetDSPBypass(audiokit::DSP* dsp, bool bypass) = 0;
    virtual void NoOpHookA() = 0;
    virtual void NoOpHookB() = 0;
    virtual void NoOpHookC() = 0;
    virtual void ApplySettings(int loadMode) = 0;
    // A 16-byte device identity, or null for the default driver.
    virtual bool SetOutputDevice(const uint8_t* identity) = 0;
    virtual void SetRequestedOutputDevice(const uint8_t* identity) = 0;
    virtual int GetOutputDeviceCount() = 0;
    virtual bool IsAudioDisabled() = 0;

protected:
    ~IAudio() = default;
};
