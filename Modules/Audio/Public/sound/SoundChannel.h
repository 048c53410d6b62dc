#pragma once
// One voice of a sound. A SoundChannelInstance exists before the kit gives it a channel (its sound
// may still be loading) and records every parameter set meanwhile, to replay them in a fixed order
// when a kit channel is attached. SoundChannel is a counted reference that goes null once the
// voice ends.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Modules/Audio/Public/sound/SoundUserData.h"
#include "Runtime/Core/WeakPtr.h"
#include "Runtime/Objects/ListNode.h"

class SoundChannel;

class SoundChannelInstance
{
public:
    // The parameters of a voice as last set, with a mark for each one the kit has not been sent.
    struct ParameterBuffer
    {
        enum Mark : uint32_t
        {
            kPosition = 1u << 0,
            kVelocity = 1u << 1,
            kMinMaxDistance = 1u << 2,
            kPanLevel = 1u << 3,
            kSpread = 1u << 4,
            kGroup = 1u << 5,
            kDelayHiFirst = 1u << 6,    // one per delay type, types 0 to 3
            kDelayLoFirst = 1u << 10,
            kPan = 1u << 14,
            kPositionPCM = 1u << 15,
            kPriority = 1u << 16,
            kReverbProperties = 1u << 17,
            kMute = 1u << 18,
            kLoop = 1u << 19,
        };
        static constexpr int kDelayTypeCount = 4;

        audiokit::Vector pos{};
        audiokit::Vector vel{};
        float minDist = 0.0f;
        float maxDist = 0.0f;
        float panlevel = 0.0f;
        float spread = 0.0f;
        audiokit::ChannelGroup* group = nullptr;
        unsigned int delayhi[kDelayTypeCount] = {};
        unsigned int delaylo[kDelayTypeCount] = {};
        float pan = 0.0f;
        unsigned int position_pcm = 0;
        int priority = 0;
        audiokit::ReverbChannelProperties reverbproperties{};
        bool mute = false;
        bool loop = false;
        uint32_t pending = 0;
        bool anyPending = false;

        bool IsPending(uint32_t mark) const { return (pending & mark) != 0; }
        // Sends the marked parameters in the replay order and clears their marks.
        void Apply(audiokit::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& sound, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    // Takes the kit channel: tags it, learns its frequency, replays the buffer, then applies volume,
    // pitch and pause; the voice was started paused, so it sounds only from here.
    void SetFMODChannel(audiokit::Channel* channel);
    audiokit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    void ApplyBufferedParameters();
    // The voice's ambisonic decoder: made from the audio manager's decoder plug-in of these flags when there is
    // none yet, and put on the kit channel when there is one. Null without a decoder.
    audiokit::DSP* EnsureAmbisonicDecoder(uint64_t flags, void* decoderData);

    // Each setter stores its value; unattached it marks it for the replay, attached it sends it.
    audiokit::Result set3DAttributes(const audiokit::Vector* pos, const audiokit::Vector* vel);
    audiokit::Result set3DMinMaxDistance(float minDist, float maxDist);
    audiokit::Result set3DPanLevel(float panlevel);
    audiokit::Result set3DSpread(float spread);
    audiokit::Result setChannelGroup(audiokit::ChannelGroup* group);
    audiokit::Result setDelay(audiokit::DelayType delaytype, unsigned int delayhi, unsigned int delaylo);
    audiokit::Result setMute(bool mute);
    audiokit::Result setPan(float pan);
    audiokit::Result setPriority(int priority);
    audiokit::Result setReverbProperties(const audiokit::ReverbChannelProperties* reverbproperties);
    audiokit::Result SetPositionPCM(unsigned int position);
    audiokit::Result SetLoop(bool loop);

    // The buffered words; the kit is not asked.
    audiokit::Result getDelay(audiokit::DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo) const;
    audiokit::Result getReverbProperties(audiokit::ReverbChannelProperties* reverbproperties);
    audiokit::Result isPlaying(bool* playing);
    audiokit::Result isVirtual(bool* isVirtual);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();

    // Unattached: deletes this at once. Attached: stops the kit channel, whose end callback deletes it.
    void Stop();
    // Retries a PCM position the kit was not ready for.
    void Update();
    static audiokit::Result FMODChannelCallback(audiokit::Channel* channel, audiokit::ChannelCallbackType type, void* data1,
                                                void* data2);

    const SoundHandle& GetSoundHandle() const { return m_SoundHandle; }
    WeakPtr<SoundChannelInstance>::SharedData* GetWeakAnchor() const { return m_WeakAnchor; }
    const ParameterBuffer& GetParameterBuffer() const { return m_ParameterBuffer; }

    ListNode<SoundChannelInstance> m_SoundNode;
    ListNode<SoundChannelInstance> m_PendingNode;
    ListNode<SoundChannelInstance> m_ManagerNode;
    SoundUserDataGeneric m_UserData;

    float m_SourceVolume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    bool m_IsOneShot = false;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    float m_AttenuationVolume = 1.0f;
    bool m_Paused;
    audiokit::DSP* m_AmbisonicDSP = nullptr;
    float m_AmbisonicAttenuation = 1.0f;
    // The kit refused to start it as not ready yet: the sound manager tries again each frame.
    bool m_StartDeferred = false;

private:
    // Stores a value's mark: pending while unattached, cleared when the kit is sent the value.
    void Mark(uint32_t mark);
    void ReleaseAmbisonicDSP();

    ParameterBuffer m_ParameterBuffer;
    audiokit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_SoundHandle;
    WeakPtr<SoundChannelInstance>::SharedData* m_WeakAnchor;
};

template<>
inline const char* SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance) : m_Ref(instance != nullptr ? instance->GetWeakAnchor() : nullptr) {}
    // A new channel instance of `sound` (may be null), linked into the sound manager's channel list.
    static SoundChannel Create(const SoundHandle& sound, bool paused);

    // The instance, or null once the voice has ended (and off the main thread).
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const { return m_Ref.Get(); }
    bool IsNull() const { return m_Ref.Get() == nullptr; }

private:
    WeakPtr<SoundChannelInstance> m_Ref;
};
