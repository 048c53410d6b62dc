#pragma once
// The audio module: its one interface object, made at engine initialisation with the three loop
// systems it fills, and freed at clean-up.
#include "Runtime/Objects/IAudio.h"

class AudioModule final : public IAudio
{
public:
    void SetListenerPause(bool paused) override;
    void SetApplicationPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    uint64_t GetDSPClock() override;
    int GetOutputSampleRate() override;
    int GetDSPBufferSize() override;
    void VideoTexturesBeforeQuit() override;
    void UpdateVideoTextures() override;
    void VideoTexturesAfterSceneLoad() override;
    void VideoTexturesHookA() override;
    void VideoTexturesHookB() override;
    bool IsFormatSupported(const char* extension) override;
    audiokit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour* behaviour) override;
    void DestroyCustomFilter(AudioCustomFilter* filter) override;
    audiokit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    int SetDSPBypass(audiokit::DSP* dsp, bool bypass) override;
    void NoOpHookA() override {}
    void NoOpHookB() override {}
    void NoOpHookC() override {}
    void ApplySettings(int loadMode) override;
    bool SetOutputDevice(const uint8_t* identity) override;
    void SetRequestedOutputDevice(const uint8_t* identity) override;
    int GetOutputDeviceCount() override;
    bool IsAudioDisabled() override;
};

// The audio type an extension names ("ogg" 14, "wav" 20, ...; 0 for anything else), case-blind.
int AudioTypeOfExtension(const char* extension);

void RegisterAudioModule();
void CreateAudioModuleInterface();
void DestroyAudioModuleInterface();
