#pragma once
// The project's audio settings and the owner of the audio kit's system: start-up with every
// fallback, the four channel groups every sound is routed into, the master unit that counts mixed
// samples, shutdown and restart. Loaded with the global managers.
#include <atomic>
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ListNode.h"

// The source file the manager's kit errors are reported under.
inline constexpr const char* kAudioManagerSourcePath = "Modules/Audio/Public/AudioManager";

class AudioListener;
class AudioMixer;
class AudioSource;
struct Vector3f;
class SoundManager;
class ScriptSampleBuffers;
struct NativeEffectHandle;

class AudioManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioManager)
public:
    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The frame: mixers, the filed play requests, listeners then sources, the host state, the kit's
    // update, a requested restart, the configuration-change notification, then the scripts' update.
    void Update();
    // Listeners, then sources, that refresh in the fixed step do it here.
    void FixedUpdate();
    // The enabled listeners; the newest is the current one.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetCurrentListener();
    template<class F>
    void ForEachListener(F step)
    {
        WalkList(m_Listeners, step);
    }
    // The kit's listener 0 gets these; the current listener's world-to-local matrix goes to the shared spatial data.
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up);
    // Kit system event 0. Off the main thread the change is only queued; the next Update handles it.
    void OnDeviceListChanged();
    // Tells the engine and the scripts of a pending configuration change (at most two nested).
    void ProcessConfigurationChange();
    bool IsRestartRequested() const { return m_RestartRequested; }
    // The enabled sources, and the sources whose play request waits for the next update.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, double time);
    void UnscheduleSource(AudioSource& source);
    void ProcessScheduledSources();
    size_t SourceCount();
    void RefreshPauseState();
    // The loaded mixers, updated once per frame in the order they joined.
    void AddMixer(AudioMixer& mixer);
    void RemoveMixer(AudioMixer& mixer);
    template<class F>
    void ForEachMixer(F step)
    {
        WalkList(m_Mixers, step);
    }
    template<class F>
    void ForEachListedSource(F step)
    {
        WalkList(m_Sources, step);
    }
    // Before the kit system closes: every source lets go of its channels and groups.
    void ReleaseSourceKitObjects();
    // The kit's mixing clock in output frames; 0 without a sound system.
    uint64_t GetDSPClock() const;
    void SetListenerPause(bool paused);
    void SetApplicationPause(bool paused);
    bool IsListenerPaused() const { return m_ListenerPause; }
    bool IsApplicationPaused() const { return m_ApplicationPause; }
    // Switches the kit to the driver of this 16-byte identity (null or zeros: the default driver).
    bool SetOutputDevice(const uint8_t* identity);
    void SetRequestedOutputDevice(const uint8_t* identity);
    const uint8_t* GetRequestedOutputDevice() const { return m_RequestedDevice; }

    bool InitializeSoundSystem(int outputType);
    bool InitializeOutput(bool forceDriverRate, int outputType);
    void RouteGlobalReverb();
    void ShutdownSoundSystem();
    void RestartSoundSystem();

    float GetVolume() const { return m_Volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    // Sources read these at their next refresh; the kit's own copy follows at the next start-up.
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    void SetDopplerFactor(float factor) { m_DopplerFactor = factor; }
    int32_t GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int32_t GetSampleRate() const { return m_SampleRate; }
    int32_t GetDSPBufferSize() const { return m_DSPBufferSize; }
    int32_t GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    int32_t GetRealVoiceCount() const { return m_RealVoiceCount; }
    const core::string& GetSpatializerPlugin() const { return m_SpatializerPlugin; }
    const core::string& GetAmbisonicDecoderPlugin() const { return m_AmbisonicDecoderPlugin; }
    void SetAmbisonicDecoderPlugin(const char* name) { m_AmbisonicDecoderPlugin = name; }
    // The setting's name when a listed native effect of these flags has it; empty otherwise.
    core::string GetAmbisonicDecoderPluginName(uint64_t flagMask);
    core::string GetSpatializerPluginName();
    void SetSpatializerPlugin(const char* name) { m_SpatializerPlugin = name; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }
    void SetVirtualizeEffects(bool virtualize) { m_VirtualizeEffects = virtualize; }

    void SetVolume(float volume) { m_Volume = volume; }
    void SetSampleRate(int32_t rate) { m_SampleRate = rate; }
    void SetDSPBufferSize(int32_t length) { m_DSPBufferSize = length; }
    void SetSpeakerMode(int32_t mode) { m_DefaultSpeakerMode = mode; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }

    audiokit::System* GetFMODSystem() const { return m_FMODSystem; }
    audiokit::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    audiokit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    audiokit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    audiokit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    audiokit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    audiokit::DSP* GetMasterDSP() const { return m_MasterDSP; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }

    // What the last start-up applied.
    int32_t GetAppliedSpeakerMode() const { return m_AppliedSpeakerMode; }
    int32_t GetAppliedSampleRate() const { return m_AppliedSampleRate; }
    int32_t GetAppliedDSPBufferSize() const { return m_AppliedDSPBufferSize; }
    bool IsEmulatedOutput() const { return m_EmulatedOutput; }
    bool IsConfigurationChangePending() const { return m_ConfigurationChangePending; }
    bool WasDeviceChanged() const { return m_DeviceWasChanged; }

    // The listener matrix and its companion, shared by plug-in instances without spatial data of their own.
    void* GetSharedSpatialData() { return m_SharedSpatialData; }
    dynamic_array<NativeEffectHandle*>& GetNativeEffectList();
    // The script filters' shared array; null until the first successful start-up. Read on the mixer thread.
    ScriptSampleBuffers* GetScriptSampleBuffers() const { return m_ScriptSampleBuffers.load(std::memory_order_acquire); }
    // Main thread: sized for the largest block the running kit can deliver (nothing while audio is disabled).
    void RebuildScriptSampleBuffers();

private:
    // A step may unlink the node it is given; the walk stops at the last node it started with.
    template<class T, class F>
    static void WalkList(List<T>& list, F& step)
    {
        if (list.empty())
            return;
        ListNode<T>* last = list.end()->GetPrev();
        for (ListNode<T>* node = list.first(); node != nullptr && node != list.end();)
        {
            ListNode<T>* next = node->GetNext();
            const bool wasLast = node == last;
            step(*node->GetData());
            if (wasLast)
                break;
            node = next;
        }
    }
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void UpdateMixers();
    void ApplyStoredSettings();
    bool SetSampleRateWithFallbacks(bool forceDriverRate, int driverRate);
    bool CreateMasterDSP();
    bool BuildChannelGroups();
    void RefreshSources(bool fixedStep);
    void UpdateHostState();
    void HandleDeviceListChange();
    void SaveAndReleaseScriptFilters();
    void RestoreScriptFilters();

    // Stored settings.
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = 2;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    core::string m_SpatializerPlugin;
    core::string m_AmbisonicDecoderPlugin;
    core::string m_AmbisonicDecoderNameCache;
    core::string m_SpatializerNameCache;
    bool m_DisableAudio = false;
    bool m_VirtualizeEffects = true;

    // The sound system.
    audiokit::System* m_FMODSystem = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    audiokit::DSP* m_MasterDSP = nullptr;
    SoundManager* m_SoundManager = nullptr;

    // Applied at the last start-up; a stored value that differs asks for a restart.
    int32_t m_AppliedSpeakerMode = 2;
    int32_t m_AppliedSampleRate = 0;
    int32_t m_AppliedDSPBufferSize = 0;
    int32_t m_AppliedVirtualVoiceCount = 512;
    int32_t m_AppliedRealVoiceCount = 32;
    float m_AppliedVolume = 1.0f;

    // Driver facts of the last start-up.
    audiokit::Caps m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = 2;
    uint32_t m_DefaultDSPBufferSize = 0;

    bool m_ListenerPause = false;
    bool m_ApplicationPause = false;
    bool m_ConfigurationChangePending = false;
    bool m_DeviceWasChanged = false;
    bool m_EmulatedOutput = false;
    bool m_RestartRequested = false;
    int32_t m_NotificationDepth = 0;
    // A device-list change the kit raised off the main thread, for the next Update.
    std::atomic<bool> m_DeviceListChangeQueued{false};

    uint8_t m_CurrentDevice[16] = {};
    uint8_t m_RequestedDevice[16] = {};

    unsigned int m_RecorderHandle = 0;
    unsigned int m_RecorderOutputType = 1;
    bool m_HasRecorder = false;

    List<AudioListener> m_Listeners;
    List<AudioSource> m_Sources;
    List<AudioSource> m_ScheduledSources;
    List<AudioMixer> m_Mixers;

    alignas(16) float m_SharedSpatialData[40] = {};
    dynamic_array<NativeEffectHandle*> m_NativeEffects{kMemDynamicArray};
    std::atomic<ScriptSampleBuffers*> m_ScriptSampleBuffers{nullptr};
};

AudioManager* GetAudioManagerPtr();
