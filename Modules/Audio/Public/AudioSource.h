#pragma once
// The component that plays clips at its game object: a main channel started by Play at the audio
// manager's next update, fire-and-forget one-shots started at once, both routed through the
// source's own dry and wet groups into the manager's groups. Its parameters are cached once per
// refresh and written into every live channel.
#include <cstddef>
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/ListNode.h"

class AudioClip;
class AudioCustomFilter;

// The source file the source's kit errors are reported under.
inline constexpr const char* kAudioSourceSourcePath = "Modules/Audio/Public/AudioSource";

class AudioMixerGroup;
class AudioSource : public AudioBehaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioSource)
public:
    // The values written into every channel, recomputed once per refresh.
    struct ParameterCache
    {
        Vector3f position;
        Vector3f velocity;
        float distance;
        Vector3f relativeVelocity;
        Vector3f relativePosition;
        float spatialBlendLevel;
        float spread;
        float stereoPan;
        float minDistance;
        float maxDistance;
        float reverbZoneMix;
        int32_t reverbLevel;
        float dopplerFactor;
        float dopplerLevel;
        Matrix4x4f sourceMatrix;
        Matrix4x4f listenerMatrix;
        int32_t channelCount;
        float attenuation;
        float volume;
        bool mute;
        int32_t priority;
    };

    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void Update() override;
    void FixedUpdate() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    // delay: 0 starts at the manager's next update, a negative value its magnitude in seconds later.
    void Play(double delay);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    bool IsPlaying() const;
    void UpdatePauseState();
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    // Adopts a channel another player made (video playback): it plays through this source's groups and
    // gets its parameters at every refresh; Stop leaves it alone.
    void AddExternalChannel(const SoundChannel& channel);
    size_t ExternalChannelCount() const { return m_ExternalChannels.size(); }

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute) { m_Mute = mute; }
    bool GetSpatialize() const { return m_Spatialize; }
    // A change that disagrees with the spatializer unit's presence makes or drops it.
    void SetSpatialize(bool spatialize);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    int32_t GetPriority() const { return m_Priority; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetDistances(float minDistance, float maxDistance)
    {
        m_MinDistance = minDistance;
        m_MaxDistance = maxDistance;
    }
    float GetPan2D() const { return m_Pan2D; }
    void SetPan2D(float pan) { m_Pan2D = pan; }
    int32_t GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level) { m_DopplerLevel = level; }
    void SetPriority(int32_t priority) { m_Priority = priority; }
    void SetBypassListenerEffects(bool bypass) { m_BypassListenerEffects = bypass; }
    void SetBypassEffects(bool bypass) { m_BypassEffects = bypass; }
    void SetSpatializePostEffects(bool post) { m_SpatializePostEffects = post; }
    AnimationCurve& GetRolloffCurve() { return m_RolloffCurve; }
    AnimationCurve& GetSpatialBlendCurve() { return m_PanLevelCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCurve; }
    AnimationCurve& GetReverbZoneMixCurve() { return m_ReverbZoneMixCurve; }

    void ApplyProperties();
    void UpdateCache();
    // True when the kit made the channel virtual (or it is not live).
    bool ApplyCacheToChannel(const SoundChannel& channel);
    const ParameterCache& GetCache() const { return m_Cache; }

    // The extension properties: 0 for an index out of range.
    int32_t GetNumExtensionProperties() const { return ExtensionPropertyCount(m_ExtensionProperties); }
    int32_t ReadExtensionName(int32_t index) const;
    int32_t ReadExtensionPropertyName(int32_t index) const;
    float ReadExtensionPropertyValue(int32_t index) const;
    void ClearExtensionProperties(int32_t nameId);

    // For the audio manager.
    const SoundChannel& GetMainChannel() const { return m_Channel; }
    double GetPlayDelay() const { return m_PlayDelay; }
    void SetPlayDelay(double delay) { m_PlayDelay = delay; }
    void SetHasStartDelay(bool value) { m_HasStartDelay = value; }
    bool HasStartRequest() const { return m_ScheduledNode.IsInList(); }
    bool IsPendingPlayOnAwake() const { return m_PendingPlayOnAwake; }
    size_t OneShotCount() const;
    audiokit::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    audiokit::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    // The mixer group the source plays into, when its reference resolves.
    AudioMixerGroup* GetOutputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(int32_t group) { m_OutputAudioMixerGroup = group; }
    // Re-links the groups when the output target changed.
    void UpdateGroupParents();
    // Stops everything and lets go of the groups (disabling, and the kit system closing).
    void ReleaseKitObjects();

    // The effect chain: the object's script filters into the wet group in component order, the spatializer
    // after them or into the dry group.
    void ApplyFilters();
    void SetupSpatializer();
    void SetSpatializerActive(bool active);
    // Plays a script filter's unit as this source's sound (Play without a clip).
    void PlayFilterAlone(AudioCustomFilter* filter, audiokit::DSP* dsp);
    void SetupAmbisonicDecoder(SoundChannelInstance& channel);
    // Copies the cache's matrices into the spatializer's and the ambisonic decoder's records.
    void UpdatePluginMatrices();
    audiokit::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    float* GetSpatializerData() const { return m_SpatializerData; }
    const struct AmbisonicData* GetAmbisonicData() const { return m_AmbisonicData; }
    AudioCustomFilter* GetPlayingFilter() const { return m_PlayingFilter; }

    ListNode<AudioSource> m_SourceNode;
    ListNode<AudioSource> m_ScheduledNode;

    using ExtensionProperty = AudioExtensionProperty;
    dynamic_array<ExtensionProperty>& GetExtensionProperties() { return m_ExtensionProperties; }

private:
    struct OneShot
    {
        explicit OneShot() : node(this) {}
        ListNode<OneShot> node;
        SoundChannel channel;
    };

    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void SetupGroups();
    audiokit::ChannelGroup* OutputTarget() const;
    // objectAlive false: the game object and its other components may already be gone.
    void ReleaseWhenIdle(bool ignoreExternal, bool objectAlive = true);
    void RefreshChannels();
    void ReattachExternalChannels();
    Vector3f BodyOrMovedVelocity(const Vector3f& previous, const Vector3f& current) const;
    void NotifyScriptsOfPlay();
    bool IsLive(const SoundChannel& channel) const { return channel.Get() != nullptr; }
    void FreeOneShot(OneShot* record);
    float Rolloff(float distance) const;
    void SetConstructionCurves();
    void ReadLegacyVersion1(ConvertingReadTransfer& transfer);
    // The game object's script filter units in component order, made on demand when `create` is set.
    void GetFilterDSPs(dynamic_array<audiokit::DSP*>& out, bool create, AudioCustomFilter** firstFilter = nullptr);
    void ForgetPlayingFilter();
    void ReleaseEffects();
    // The spatializer's plug-in state when it can be read.
    struct NativeEffectState* SpatializerState() const;
    void ApplySpatializerVolume(float& volume, float& audibility) const;
    void BuildLegacyRolloffCurve(float minVolume, float maxVolume, float rolloffFactor);

    // Stored parameters.
    int32_t m_OutputAudioMixerGroup = 0;
    int32_t m_AudioClip = 0;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int32_t m_RolloffMode = 0;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCurve;
    AnimationCurve m_PanLevelCurve;
    AnimationCurve m_SpreadCurve;
    AnimationCurve m_ReverbZoneMixCurve;
    bool m_NeedsLegacy3DConversion = false;

    // Playback.
    SoundChannel m_Channel;
    List<OneShot> m_OneShots;
    dynamic_array<SoundChannel> m_ExternalChannels;
    dynamic_array<SoundChannel> m_ActiveChannels;
    audiokit::ChannelGroup* m_dryGroup = nullptr;
    audiokit::ChannelGroup* m_wetGroup = nullptr;
    double m_PlayDelay = 0.0;
    bool m_PendingPlayOnAwake = false;
    bool m_HasStartDelay = false;
    bool m_Paused = true;
    uint64_t m_PauseStartDSPClock = 0;
    bool m_AllChannelsVirtual = false;
    int32_t m_VelocityUpdateMode = 0;
    dynamic_array<ExtensionProperty> m_ExtensionProperties;
    ParameterCache m_Cache{};

    // The effect chain.
    audiokit::DSP* m_SpatializerDSP = nullptr;
    float* m_SpatializerData = nullptr;
    struct AmbisonicData* m_AmbisonicData = nullptr;
    AudioCustomFilter* m_PlayingFilter = nullptr;
    audiokit::DSP* m_PlayingFilterDSP = nullptr;
};

// What an ambisonic decoder of a source reads: its first 160 bytes are the decoder's creator data.
struct AmbisonicData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    int (*distanceAttenuation)(void* state, float distanceIn, float attenuationIn, float* attenuationOut);
    int32_t outputChannelCount;
    float volume;
    dynamic_array<float> parameters{kMemAudio};
};
static_assert(offsetof(AmbisonicData, outputChannelCount) == 152 && offsetof(AmbisonicData, volume) == 156 &&
              offsetof(AmbisonicData, parameters) == 160);

// The engine-wide hook scripts hear of a source starting to play through; installed by the
// scripting side, null without scripts.
using AudioSourcePlayNotifier = void (*)(AudioSource& source);
void SetAudioSourcePlayNotifier(AudioSourcePlayNotifier notifier);
