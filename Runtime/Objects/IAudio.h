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
    // Implementations override every member; the base gives the answers of an absent module: nothing done, audio off.
    virtual void SetListenerPause(bool /*paused*/) {}
    virtual void SetApplicationPause(bool /*paused*/) {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual uint64_t GetDSPClock() { return 0; }
    virtual int GetOutputSampleRate() { return 0; }
    virtual int GetDSPBufferSize() { return 0; }
    virtual void VideoTexturesBeforeQuit() {}
    virtual void UpdateVideoTextures() {}
    virtual void VideoTexturesAfterSceneLoad() {}
    virtual void VideoTexturesHookA() {}
    virtual void VideoTexturesHookB() {}
    // A file extension without the dot.
    virtual bool IsFormatSupported(const char* /*extension*/) { return false; }
    virtual audiokit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* /*filter*/) { return nullptr; }
    virtual AudioCustomFilter* CreateCustomFilter(MonoBehaviour* /*behaviour*/) { return nullptr; }
    // Null is ignored.
    virtual void DestroyCustomFilter(AudioCustomFilter* /*filter*/) {}
    virtual audiokit::DSP* GetCustomFilterDSP(AudioCustomFilter* /*filter*/) { return nullptr; }
    virtual int SetDSPBypass(audiokit::DSP* /*dsp*/, bool /*bypass*/) { return 0; }
    virtual void NoOpHookA() {}
    virtual void NoOpHookB() {}
    virtual void NoOpHookC() {}
    virtual void ApplySettings(int /*loadMode*/) {}
    // A 16-byte device identity, or null for the default driver.
    virtual bool SetOutputDevice(const uint8_t* /*identity*/) { return false; }
    virtual void SetRequestedOutputDevice(const uint8_t* /*identity*/) {}
    virtual int GetOutputDeviceCount() { return 0; }
    virtual bool IsAudioDisabled() { return true; }

protected:
    ~IAudio() = default;
};
