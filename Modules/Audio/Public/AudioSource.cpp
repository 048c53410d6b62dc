/*
 * Plays sounds for one component: a main channel, one-shots and channels adopted from outside, all
 * routed through a dry and a wet channel group made on first use. The main parameter path runs
 * from the members through UpdateCache, which combines them with the transform and the listener
 * into a ParameterCache, to ApplyCacheToChannel, which writes that cache to a channel. Update or
 * FixedUpdate repeats this for live channels while the source is in the update lists. SetupGroups
 * has to run before a channel is attached, and leaving the lists stops playback and releases the
 * kit objects.
 */
#include "Modules/Audio/Public/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioSourceSpatialData.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/ScriptComponents.h"
#include "Modules/Audio/Public/sound/AudioMainThread.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Dynamics/IPhysics.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void HandleSourceDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

void InitializeAudioSourceClass()
{
    GetMessageHandlers().RegisterMessageHandler(AudioSource::GetClassTypeStatic(), kOnDidAddComponent,
                                                &HandleSourceDidAddComponent, Orvan::Component::GetClassTypeStatic());
}
}

ORVAN_IMPLEMENT_CLASS(AudioSource, &InitializeAudioSourceClass, nullptr, nullptr)

namespace
{
constexpr int kAudioSourceVersion = 4;
constexpr const char* kAmbisonicSpatializedPlay =
    "Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance attenuation, "
    "and SetSpatializerFloat script calls may not work as expected.";
constexpr const char* kAmbisonicSpatializedOneShot =
    "Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance attenuation, "
    "and SetSpatializerFloat script calls will not work as expected.";

AudioSourcePlayNotifier gPlayNotifier = nullptr;

// Dereferences the pointer without a test, so it belongs after a check that a manager exists.
// Play, PlayOneShot and AddExternalChannel make that check through IsAudioDisabledNow.
AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}

// Source-made keys: flat, unweighted.
void SetKeys(AnimationCurve& curve, std::initializer_list<std::pair<float, float>> keys)
{
    curve.RemoveKeys(0, curve.GetKeyCount());
    for (const auto& [time, value] : keys)
        curve.AddKey(AnimationCurve::KeyframeType(time, value));
    curve.InvalidateCache();
}

// The curve rule: a curve of one key (or no distance range) reads its first key.
float ReadCurve(const AnimationCurve& curve, float distance, float maxDistance)
{
    // Curve keys lie on a scale of distance over maxDistance: distance 125 in a range of 500 is
    // evaluated at 0.25. The range test also keeps a zero maxDistance out of the division.
    if (maxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / maxDistance);
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// One overload per transfer kind, so that TransferFields can name a curve once. The two binary
// streams go by position and ignore the name; the converting read looks the field up by name and
// leaves the curve as it was when the stored data lacks it.
void TransferCurve(StreamWriteTransfer& transfer, AnimationCurve& curve, const char*)
{
    TransferAnimationCurveBinaryWrite(curve, transfer);
}
void TransferCurve(StreamReadTransfer& transfer, AnimationCurve& curve, const char*)
{
    TransferAnimationCurveBinaryRead(curve, transfer);
}
void TransferCurve(ConvertingReadTransfer& transfer, AnimationCurve& curve, const char* name)
{
    if (transfer.BeginField(name, "AnimationCurve") > 0)
    {
        TransferAnimationCurveConvertingRead(curve, transfer);
        transfer.EndField();
    }
}
void TransferCurve(TypeTreeBuilderTransfer& builder, AnimationCurve& curve, const char* name)
{
    builder.BeginField(name, "AnimationCurve", &curve, 0);
    TransferAnimationCurveTypeTree(curve, builder);
    builder.EndField();
}

// A failed test counts the channel as virtual.
bool IsVirtualChannel(SoundChannelInstance* channel)
{
    bool isVirtual = true;
    if (!AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel->isVirtual(&isVirtual)))
        return true;
    return isVirtual;
}

bool IsAudioDisabledNow()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr;
}
}

void SetAudioSourcePlayNotifier(AudioSourcePlayNotifier notifier)
{
    gPlayNotifier = notifier;
}

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
    , m_SourceNode(this)
    , m_ScheduledNode(this)
    , m_ExternalChannels(kMemAudio)
    , m_ActiveChannels(kMemAudio)
    , m_ExtensionProperties(kMemAudio)
{
    SetConstructionCurves();
}

AudioSource::~AudioSource()
{
    // Both nodes belong to this object, so they are unlinked before its memory goes. FreeOneShot
    // only unlinks and deletes the records; stopping their channels is the work of Stop(true).
    m_ScheduledNode.RemoveFromList();
    m_SourceNode.RemoveFromList();
    while (ListNode<OneShot>* node = m_OneShots.first())
        FreeOneShot(node->GetData());
    // A source deleted without leaving the update lists first still owns its decoder record.
    if (m_AmbisonicData != nullptr)
        ORVAN_DELETE(m_AmbisonicData, kMemAudio);
}

// These differ from the values Reset gives: the pan level is 1 instead of 0 and the rolloff curve
// stays empty. They are what remains when a converting read finds no such curve and Reset has not
// run; CheckConsistency then fills an empty rolloff curve.
void AudioSource::SetConstructionCurves()
{
    m_RolloffCurve.RemoveKeys(0, m_RolloffCurve.GetKeyCount());
    SetKeys(m_PanLevelCurve, {{0.0f, 1.0f}});
    SetKeys(m_SpreadCurve, {{0.0f, 0.0f}});
    SetKeys(m_ReverbZoneMixCurve, {{0.0f, 1.0f}});
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = 0;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_RolloffCurve.GetKeys().reserve(2);
    SetKeys(m_RolloffCurve, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    SetKeys(m_PanLevelCurve, {{0.0f, 0.0f}});
    SetKeys(m_SpreadCurve, {{0.0f, 0.0f}});
    SetKeys(m_ReverbZoneMixCurve, {{0.0f, 1.0f}});
    m_Cache = ParameterCache{};
    m_ExtensionProperties.clear();
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    // The minimum is corrected first because the maximum is measured against it: a stored pair of
    // -2 and -5 becomes 0 and 0.000001.
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    // An empty curve gets its default keys, and a one-key curve, which ReadCurve takes as a
    // constant, has its value clamped. Curves with more keys stay as they are, since UpdateCache
    // and Rolloff clamp what they read from them. The reverb mix may reach 1.1 because UpdateCache
    // turns the part above 1 into a positive reverb level.
    const struct
    {
        AnimationCurve& curve;
        std::initializer_list<std::pair<float, float>> empty;
        float high;
    } curves[] = {
        {m_RolloffCurve, {{0.0f, 1.0f}, {1.0f, 0.0f}}, 1.0f},
        {m_PanLevelCurve, {{0.0f, 0.0f}}, 1.0f},
        {m_SpreadCurve, {{0.0f, 0.0f}}, 1.0f},
        {m_ReverbZoneMixCurve, {{0.0f, 1.0f}}, 1.1f},
    };
    for (const auto& entry : curves)
    {
        if (entry.curve.GetKeyCount() == 0)
            SetKeys(entry.curve, entry.empty);
        else if (entry.curve.GetKeyCount() == 1)
        {
            entry.curve.GetKey(0).value = std::clamp(entry.curve.GetKey(0).value, 0.0f, entry.high);
            entry.curve.InvalidateCache();
        }
    }
    // Applies to data stored under a version other than kAudioSourceVersion. If the clip lacks the
    // legacy 3D flag, a constant pan level becomes 0, which takes distance out of the channel
    // volume, and the first key of the reverb mix becomes 0 as well. A pan curve with several keys
    // is kept.
    if (m_NeedsLegacy3DConversion)
    {
        AudioClip* clip = GetAudioClip();
        if (clip != nullptr && m_PanLevelCurve.GetKeyCount() == 1 && !clip->GetLegacy3D())
        {
            m_PanLevelCurve.GetKey(0).value = 0.0f;
            m_PanLevelCurve.InvalidateCache();
            if (m_ReverbZoneMixCurve.GetKeyCount() > 0)
            {
                m_ReverbZoneMixCurve.GetKey(0).value = 0.0f;
                m_ReverbZoneMixCurve.InvalidateCache();
            }
        }
    }
}

// The single field list behind writing, reading, the type tree and the converting read, so these
// four cannot drift apart. The order of the calls and the Align after each run of bools form the
// binary layout: moving, adding or dropping one makes stored data of the same version unreadable,
// so such a change needs a new version and a branch in TransferConvertingRead.
template<class TTransfer>
void AudioSource::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kAudioSourceVersion);
    TransferPPtr(transfer, m_OutputAudioMixerGroup, "OutputAudioMixerGroup", "PPtr<AudioMixerGroup>");
    TransferPPtr(transfer, m_AudioClip, "m_audioClip", "PPtr<AudioClip>");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Transfer(m_SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    TransferCurve(transfer, m_RolloffCurve, "rolloffCustomCurve");
    TransferCurve(transfer, m_PanLevelCurve, "panLevelCustomCurve");
    TransferCurve(transfer, m_SpreadCurve, "spreadCustomCurve");
    TransferCurve(transfer, m_ReverbZoneMixCurve, "reverbZoneMixCustomCurve");
}

void AudioSource::TransferWrite(StreamWriteTransfer& transfer)
{
    AudioBehaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioSource::TransferRead(StreamReadTransfer& transfer)
{
    AudioBehaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioSource::TransferRemap(ReferenceRemapTransfer& transfer)
{
    AudioBehaviour::TransferRemap(transfer);
    transfer.TransferReference(m_OutputAudioMixerGroup, 0, nullptr);
    transfer.TransferReference(m_AudioClip, 0, nullptr);
}

void AudioSource::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    AudioBehaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioSource::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    AudioBehaviour::TransferConvertingRead(transfer);
    transfer.SetVersion(kAudioSourceVersion);
    m_NeedsLegacy3DConversion = !transfer.StoredVersionIs(kAudioSourceVersion);
    if (transfer.StoredVersionIs(1))
    {
        ReadLegacyVersion1(transfer);
        return;
    }
    TransferFields(transfer);
    if (transfer.StoredVersionIs(2))
    {
        // Those curves were kept over world distances; they are read over distance / "MaxDistance" now. A
        // damaged range rescales nothing, and no key may stay at an infinite or undefined time or slope.
        AnimationCurve* distanceCurves[] = {&m_RolloffCurve, &m_PanLevelCurve, &m_SpreadCurve};
        const bool rescale = std::isfinite(m_MaxDistance) && m_MaxDistance > 0.0f;
        for (AnimationCurve* curve : distanceCurves)
        {
            // Relies on TransferFields having read m_MaxDistance already. With a range of 50 the
            // factor is 0.02, so a key at 25 moves to 0.5, where ReadCurve and Rolloff look for
            // it.
            if (rescale)
                curve->ScaleTime(1.0f / m_MaxDistance);
            curve->RemoveNonFiniteKeys();
            curve->InvalidateCache();
        }
    }
}

void AudioSource::ReadLegacyVersion1(ConvertingReadTransfer& transfer)
{
    // Defaults for legacy floats the stored form lacks: no volume floor, no ceiling below full volume, and the
    // plain inverse-distance rolloff.
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    TransferPPtr(transfer, m_AudioClip, "m_audioClip", "PPtr<AudioClip>");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(m_Loop, "Loop");
    BuildLegacyRolloffCurve(minVolume, maxVolume, rolloffFactor);
    m_RolloffMode = 2;
}

// The old volume-over-distance law sampled into a custom curve, its keys at world distances (0, 0.1, 0.2, 0.4,
// ... below "MaxDistance", then "MaxDistance") as the old data meant them.
void AudioSource::BuildLegacyRolloffCurve(float minVolume, float maxVolume, float rolloffFactor)
{
    const float volume = m_Volume;
    // With a factor of 1 the law is volume / d: at volume 1, distance 2 gives 0.5, while distance
    // 0.5 gives 2 and is cut to maxVolume. At distance 0 the denominator is 0, so a gain of 1
    // stands in for the division. The floor is applied last and therefore wins if it lies above
    // the ceiling.
    const auto f = [&](float d) {
        const float denominator = 1.0f + rolloffFactor * (d - 1.0f);
        float value = volume * (denominator > 0.0f ? 1.0f / denominator : 1.0f);
        if (value > maxVolume)
            value = maxVolume;
        if (value < minVolume)
            value = minVolume;
        return value;
    };
    AnimationCurve& curve = m_RolloffCurve;
    curve.RemoveKeys(0, curve.GetKeyCount());
    curve.AddKey(AnimationCurve::KeyframeType(0.0f, f(0.0f)));
    const float M = m_MaxDistance;
    // The spacing doubles because the law bends most near the source. With a range of 1 the keys
    // fall at 0, 0.1, 0.2, 0.4, 0.8 and 1. Slopes are differences over a tenth of the key's own
    // distance, taken on each side separately, so a corner made by the volume limits is not
    // smoothed over.
    for (float t = 0.1f; t < M; t *= 2.0f)
    {
        const float step = t / 10.0f;
        AnimationCurve::KeyframeType key(t, f(t));
        key.inSlope = (f(t) - f(t - step)) / step;
        key.outSlope = (f(t + step) - f(t)) / step;
        curve.AddKey(key);
    }
    curve.AddKey(AnimationCurve::KeyframeType(M, f(M)));
    curve.InvalidateCache();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip != 0 ? dynamic_object_cast<AudioClip>(ResolvePPtrInstanceID(m_AudioClip, 0)) : nullptr;
}

// Setting the clip already in use returns early and leaves playback running. A different one stops
// the main channel first, since that channel plays the old clip; one-shots carry their own clips
// and go on.
void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (id == m_AudioClip)
        return;
    Stop(false);
    m_AudioClip = id;
}

void AudioSource::AddExternalChannel(const SoundChannel& channel)
{
    SoundChannelInstance* instance = channel.Get();
    if (IsAudioDisabledNow() || instance == nullptr)
        return;
    SetupGroups();
    instance->setChannelGroup(m_dryGroup);
    ApplyFilters();
    ApplyProperties();
    ApplyCacheToChannel(channel);
    UpdatePluginMatrices();
    // Only an enabled source is in the manager's list; a disabled one takes the channel up when enabled.
    if (m_SourceNode.IsInList())
        GetAudioManager().AddSource(*this);
    m_ExternalChannels.push_back(channel);
}

void AudioSource::ReattachExternalChannels()
{
    if (m_ExternalChannels.empty())
        return;
    SetupGroups();
    // The index moves on only past a live channel. After a removal the next entry has slid into
    // position i and still has to be looked at.
    for (size_t i = 0; i < m_ExternalChannels.size();)
    {
        SoundChannelInstance* instance = m_ExternalChannels[i].Get();
        if (instance == nullptr)
        {
            // An ended channel leaves; the others keep their order.
            for (size_t j = i; j + 1 < m_ExternalChannels.size(); ++j)
                m_ExternalChannels[j] = m_ExternalChannels[j + 1];
            m_ExternalChannels.pop_back();
            continue;
        }
        instance->setChannelGroup(m_dryGroup);
        ApplyCacheToChannel(m_ExternalChannels[i]);
        instance->setMute(m_Mute);
        ++i;
    }
    ApplyFilters();
    ApplyProperties();
    UpdatePluginMatrices();
}

// ---- Groups and routing ----

AudioMixerGroup* AudioSource::GetOutputAudioMixerGroup() const
{
    return m_OutputAudioMixerGroup != 0 ? dynamic_object_cast<AudioMixerGroup>(ResolvePPtrInstanceID(m_OutputAudioMixerGroup, 0))
                                        : nullptr;
}

// The mixer route is taken only if the group, its mixer and the mixer's kit group all resolve; a
// break anywhere falls through to the manager's groups. m_BypassListenerEffects chooses between
// those two and has no say once a mixer group is found.
audiokit::ChannelGroup* AudioSource::OutputTarget() const
{
    if (AudioMixerGroup* group = GetOutputAudioMixerGroup())
    {
        if (AudioMixer* mixer = group->GetAudioMixer())
            if (audiokit::ChannelGroup* target = mixer->GetGroupChannelGroup(group->GetGroupID()))
                return target;
    }
    // Silently into the manager's own groups.
    AudioManager& manager = GetAudioManager();
    return m_BypassListenerEffects ? manager.GetChannelGroup_NoFX_UseVolume() : manager.GetChannelGroup_FX_UseVolume();
}

// Can be called again at any time: existing groups are kept, and only the spatializer, the parents
// and the filters are brought up to date. The groups must exist before UpdateGroupParents, which
// returns without routing when either is null.
void AudioSource::SetupGroups()
{
    if (m_dryGroup == nullptr)
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, GetAudioManager().GetFMODSystem()->createChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, GetAudioManager().GetFMODSystem()->createChannelGroup("ASrcWetGroup", &m_wetGroup));
    SetupSpatializer();
    UpdateGroupParents();
    if (AudioMixerGroup* group = GetOutputAudioMixerGroup())
        if (AudioMixer* mixer = group->GetAudioMixer())
            mixer->WakeUp();
}

// Normally sound runs from the dry group into the wet group and on to the output target. With
// m_BypassEffects the dry group hangs directly under the target, skipping the wet group, which
// stays attached but gets nothing from it. Parents are compared first, so addGroup is called only
// when the routing really changes.
void AudioSource::UpdateGroupParents()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    audiokit::ChannelGroup* newParentGroup = OutputTarget();
    audiokit::ChannelGroup* parentGroup = nullptr;
    if (m_BypassEffects)
    {
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            AUDIO_KIT_CHECK(kAudioSourceSourcePath, newParentGroup->addGroup(m_dryGroup));
    }
    else
    {
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != m_wetGroup)
            AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_wetGroup->addGroup(m_dryGroup));
    }
    // Cleared so that a failed query cannot leave the dry group's parent here and pass for the wet
    // group's.
    parentGroup = nullptr;
    AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_wetGroup->getParentGroup(&parentGroup));
    if (parentGroup != newParentGroup)
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, newParentGroup->addGroup(m_wetGroup));
    ApplyFilters();
}

// ---- Playback ----

void AudioSource::NotifyScriptsOfPlay()
{
    if (gPlayNotifier != nullptr)
        gPlayNotifier(*this);
}

// Needs usable audio and a source in the update lists. A paused main channel is resumed, a running
// one is stopped and started afresh, and without a clip a script filter on the object can be the
// sound. One-shots are not touched. A clip that gives no channel still leads to the play
// notification, but to nothing scheduled.
void AudioSource::Play(double delay)
{
    if (IsAudioDisabledNow())
        return;
    if (!IsInUpdateLists())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    AudioClip* clip = GetAudioClip();
    if (clip != nullptr && clip->IsAmbisonic() && m_Spatialize)
        WarningStringObject(kAmbisonicSpatializedPlay, GetInstanceID());
    SetupGroups();
    if (clip != nullptr && clip->GetLoadState() != SoundHandle::kLoadStateReady)
        clip->RequestLoad();

    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->setChannelGroup(m_dryGroup);
        // Resuming keeps the channel and its position, and `delay` is not used. The parameters are
        // refreshed before the pause is lifted, because the members may have changed in the
        // meantime.
        if (instance->m_Paused)
        {
            ApplyProperties();
            ApplyCacheToChannel(m_Channel);
            UpdatePluginMatrices();
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }
    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        if (!IsLive(m_Channel))
        {
            NotifyScriptsOfPlay();
            return;
        }
    }
    else
    {
        // The first script filter of the object plays alone as the sound.
        dynamic_array<audiokit::DSP*> dsps(kMemTempAlloc);
        AudioCustomFilter* first = nullptr;
        GetFilterDSPs(dsps, true, &first);
        if (first != nullptr && !dsps.empty())
            PlayFilterAlone(first, dsps[0]);
    }
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->setChannelGroup(m_dryGroup);
        // Has to come before ApplyCacheToChannel, which tests the channel's m_AmbisonicDSP to
        // decide whether the decoder or the source attenuates and pans.
        if (clip != nullptr && clip->IsAmbisonic())
            SetupAmbisonicDecoder(*instance);
        ApplyFilters();
        ApplyProperties();
        ApplyCacheToChannel(m_Channel);
        UpdatePluginMatrices();
        m_Paused = false;
        GetAudioManager().ScheduleSource(*this, delay);
    }
    NotifyScriptsOfPlay();
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (IsAudioDisabledNow())
        return;
    if (!IsInUpdateLists())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    if (clip.IsAmbisonic() && m_Spatialize)
        WarningStringObject(kAmbisonicSpatializedOneShot, GetInstanceID());
    SetupGroups();
    if (clip.GetLoadState() != SoundHandle::kLoadStateReady)
        clip.RequestLoad();
    // The record owns the channel handle and the list node. It joins m_OneShots only after the
    // channel is known to exist, so the failure path can delete it without unlinking; that path
    // also skips the play notification, unlike Play.
    OneShot* record = ORVAN_NEW(OneShot, kMemAudio);
    record->channel = clip.CreateChannel(true, 0);
    SoundChannelInstance* instance = record->channel.Get();
    if (instance == nullptr)
    {
        ORVAN_DELETE(record, kMemAudio);
        return;
    }
    instance->m_IsOneShot = true;
    instance->m_OneShotVolumeScale = volumeScale;
    instance->UpdateVolume();
    instance->SetLoop(false);
    if (clip.IsAmbisonic())
        SetupAmbisonicDecoder(*instance);
    ApplyFilters();
    instance->setChannelGroup(m_dryGroup);
    const Vector3f position = GetGameObject().GetTransformPtr()->GetPosition();
    const audiokit::Vector pos{position.x, position.y, position.z};
    instance->set3DAttributes(&pos, nullptr);
    // Listed before ApplyProperties, because SetPitch and SetLoop reach one-shots by walking this
    // list. The position was set just above so that the channel has one before the first refresh
    // from the cache.
    m_OneShots.push_back(record->node);
    ApplyProperties();
    ApplyCacheToChannel(record->channel);
    UpdatePluginMatrices();
    GetAudioManager().AddSource(*this);
    // The flag is shared by the main channel and the one-shots, so a one-shot started on a paused
    // source sets the main channel running too.
    m_Paused = false;
    UpdatePauseState();
    NotifyScriptsOfPlay();
}

void AudioSource::FreeOneShot(OneShot* record)
{
    record->node.RemoveFromList();
    ORVAN_DELETE(record, kMemAudio);
}

// Withdraws start requests as well as sound: a pending play on awake and a delayed start are both
// dropped. The handle is emptied before ReleaseWhenIdle, which does nothing while the main channel
// is live. With stopOneShots false the one-shots play on and keep the source from counting as
// idle.
void AudioSource::Stop(bool stopOneShots)
{
    m_PendingPlayOnAwake = false;
    m_HasStartDelay = false;
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->Stop();
    m_Channel = SoundChannel();
    if (stopOneShots)
    {
        // Takes the first node each time, because FreeOneShot unlinks and deletes the one just
        // handled.
        while (ListNode<OneShot>* node = m_OneShots.first())
        {
            OneShot* record = node->GetData();
            if (SoundChannelInstance* instance = record->channel.Get())
                instance->Stop();
            FreeOneShot(record);
        }
    }
    ForgetPlayingFilter();
    ReleaseWhenIdle(false);
}

// Does nothing while a main channel, a one-shot or, unless ignoreExternal is set, an adopted
// channel is left. The list of adopted channels is tested for being empty, not for live entries,
// so an ended channel still counts until it is removed.
void AudioSource::ReleaseWhenIdle(bool ignoreExternal, bool objectAlive)
{
    if (IsLive(m_Channel) || !m_OneShots.empty() || (!ignoreExternal && !m_ExternalChannels.empty()))
        return;
    // Only the filters this source put into its own chain come out: a listener on the same object keeps its own.
    // An object on its way out takes its script components, and their units, with it.
    if (objectAlive && GetGameObjectPtr() != nullptr)
    {
        const ScriptFilterAccess& access = GetScriptFilterAccess();
        ForEachScriptComponent(GetGameObject(), [&](MonoBehaviour& behaviour) {
            AudioCustomFilter* filter = access.filter(behaviour);
            if (filter == nullptr || filter->ownerSource != this)
                return;
            if (audiokit::DSP* dsp = access.unit(behaviour, false))
                AUDIO_KIT_CHECK(kAudioSourceSourcePath, dsp->remove());
            filter->ownerSource = nullptr;
        });
    }
    m_ScheduledNode.RemoveFromList();
}

size_t AudioSource::OneShotCount() const
{
    size_t count = 0;
    List<OneShot>& shots = const_cast<List<OneShot>&>(m_OneShots);
    for (ListNode<OneShot>* node = shots.first(); node != nullptr && node != shots.end(); node = node->GetNext())
        ++count;
    return count;
}

// A start request or a one-shot answers for the source as long as it is not paused. After that the
// main channel decides; with none, a play on awake still waiting for its update counts as playing.
// The kit may report a channel as silent while its m_PendingNode is listed, and that counts too.
bool AudioSource::IsPlaying() const
{
    if (HasStartRequest() && !m_Paused)
        return true;
    if (!m_OneShots.empty() && !m_Paused)
        return true;
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return m_PendingPlayOnAwake;
    if (instance->m_Paused)
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) == audiokit::OK && playing)
        return true;
    return instance->m_PendingNode.IsInList();
}

// An application pause outranks the listener's pause, which is combined with the source's own. For
// the first two the clock is noted once, when the pause begins, so that a delayed start can be
// moved by the time lost. The source's own pause does not note it.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    bool paused;
    if (manager->IsApplicationPaused())
    {
        paused = true;
        if (m_PauseStartDSPClock == 0)
            m_PauseStartDSPClock = manager->GetDSPClock();
    }
    else
    {
        const bool listenerPaused = manager->IsListenerPaused();
        paused = listenerPaused || m_Paused;
        if (!listenerPaused && m_PauseStartDSPClock != 0)
        {
            SoundChannelInstance* instance = m_Channel.Get();
            if (m_HasStartDelay && instance != nullptr)
            {
                unsigned int hi = 0, lo = 0;
                instance->getDelay(audiokit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
                // The kit keeps the start clock as two 32-bit halves, joined here and split again
                // below. A start due at 120000, paused at 100000 and resumed at 148000, moves by
                // 48000 to 168000, so the wait left is the same 20000 as before.
                const uint64_t start = ((static_cast<uint64_t>(hi) << 32) | lo) + (manager->GetDSPClock() - m_PauseStartDSPClock);
                instance->setDelay(audiokit::DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(start >> 32),
                                   static_cast<unsigned int>(start & 0xFFFFFFFFu));
            }
            m_PauseStartDSPClock = 0;
        }
        if (listenerPaused && m_PauseStartDSPClock == 0)
            m_PauseStartDSPClock = manager->GetDSPClock();
    }
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->m_Paused = paused;
        instance->UpdatePauseState();
    }
    for (ListNode<OneShot>* node = m_OneShots.first(); node != nullptr && node != m_OneShots.end(); node = node->GetNext())
    {
        if (SoundChannelInstance* instance = node->GetData()->channel.Get())
        {
            instance->m_Paused = paused;
            instance->UpdatePauseState();
        }
    }
}

// ---- Life cycle ----

void AudioSource::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (IsActive() && GetEnabled())
    {
        // UpdateCache, reached through ApplyProperties, derives velocity from the cached position.
        // Storing the present one first keeps the way from the old position to here from counting
        // as movement and bending the pitch.
        if ((mode & 13) != 0)
            m_Cache.position = GetGameObject().GetTransformPtr()->GetPosition();
        ApplyProperties();
    }
    else if (GetGameObjectPtr() != nullptr && GetGameObject().GetTransformPtr() != nullptr)
        UpdateCache();
    AudioBehaviour::AwakeAfterLoad(mode);
}

void AudioSource::EnterUpdateLists()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // Comes before Play, which only warns and returns for a source outside the update lists.
    manager->AddSource(*this);
    if (m_PlayOnAwake && IsGamePlaying())
    {
        // With an ear to hear it the source plays now; otherwise it waits for the next update.
        if (manager->GetCurrentListener() != nullptr)
        {
            m_PendingPlayOnAwake = false;
            Play(0.0);
        }
        else
        {
            m_PendingPlayOnAwake = true;
            if (AudioClip* clip = GetAudioClip())
                clip->RequestLoad();
        }
    }
    ReattachExternalChannels();
}

void AudioSource::ReleaseKitObjects()
{
    // The filters this source plays through: their kit units go once everything is stopped; a listener's stay
    // with it.
    dynamic_array<MonoBehaviour*> ownFilters(kMemAudio);
    // The filters are gathered before Stop, because Stop ends in ReleaseWhenIdle, which may clear
    // the ownerSource they are recognised by. Their units would then never be released here.
    const ScriptFilterAccess& access = GetScriptFilterAccess();
    if (GetGameObjectPtr() != nullptr)
        ForEachScriptComponent(GetGameObject(), [&](MonoBehaviour& behaviour) {
            if (AudioCustomFilter* filter = access.filter(behaviour); filter != nullptr && filter->ownerSource == this)
                ownFilters.push_back(&behaviour);
        });
    Stop(true);
    for (MonoBehaviour* behaviour : ownFilters)
    {
        access.releaseUnit(*behaviour);
        access.filter(*behaviour)->ownerSource = nullptr;
    }
    ReleaseEffects();
    if (m_dryGroup != nullptr)
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_dryGroup->release());
    if (m_wetGroup != nullptr)
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_wetGroup->release());
    m_dryGroup = nullptr;
    m_wetGroup = nullptr;
    m_ActiveChannels.clear_dealloc();
    // Live external channels only go silent; they stay with their owner.
    for (SoundChannel& channel : m_ExternalChannels)
        if (SoundChannelInstance* instance = channel.Get())
            instance->setMute(true);
    // Adopted channels are ignored this time: they may live on with their owner, and would
    // otherwise keep the script filters and the scheduled node attached to this source.
    ReleaseWhenIdle(true);
    m_ExternalChannels.clear_dealloc();
}

void AudioSource::LeaveUpdateLists()
{
    ReleaseKitObjects();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
}

// Adopted channels still listed here are stopped, not just muted as in ReleaseKitObjects. A source
// that left the update lists has already emptied the list, so this reaches channels added while it
// was out of them.
void AudioSource::CleanupBeforeDestroy()
{
    for (SoundChannel& channel : m_ExternalChannels)
        if (SoundChannelInstance* instance = channel.Get())
            instance->Stop();
    m_ExternalChannels.clear_dealloc();
    ReleaseWhenIdle(false, false);
    AudioBehaviour::CleanupBeforeDestroy();
}

// ---- Refresh ----

void AudioSource::Update()
{
    // A play on awake put off for lack of a listener happens here, whether or not one has
    // appeared. The cache is refreshed first so that the play begins from the present transform.
    if (m_PendingPlayOnAwake)
    {
        m_PendingPlayOnAwake = false;
        UpdateCache();
        Play(0.0);
    }
    ResolveVelocityUpdateMode(m_VelocityUpdateMode);
    // Update and FixedUpdate both resolve the mode, but only the one it names refreshes the
    // channels. Refreshing in both would measure movement twice, with two different time steps.
    if (m_VelocityUpdateMode == kVelocityPerFrame)
        RefreshChannels();
}

void AudioSource::FixedUpdate()
{
    ResolveVelocityUpdateMode(m_VelocityUpdateMode);
    // Inside a fixed step the time manager's inverse delta is the step's.
    if (m_VelocityUpdateMode == kVelocityFixedStep)
        RefreshChannels();
}

// m_ActiveChannels is scratch space, filled and emptied within one call. Ended one-shots are freed
// on the way, while ended adopted channels are merely passed over and stay listed until
// ReattachExternalChannels runs.
void AudioSource::RefreshChannels()
{
    if (!IsInUpdateLists())
        return;
    if (IsLive(m_Channel))
        m_ActiveChannels.push_back(m_Channel);
    else
    {
        m_HasStartDelay = false;
        m_ScheduledNode.RemoveFromList();
    }
    ListNode<OneShot>* node = m_OneShots.first();
    while (node != nullptr && node != m_OneShots.end())
    {
        // Read before FreeOneShot deletes the record that holds the node.
        ListNode<OneShot>* next = node->GetNext();
        if (IsLive(node->GetData()->channel))
            m_ActiveChannels.push_back(node->GetData()->channel);
        else
            FreeOneShot(node->GetData());
        node = next;
    }
    for (const SoundChannel& channel : m_ExternalChannels)
        if (IsLive(channel))
            m_ActiveChannels.push_back(channel);
    if (m_ActiveChannels.empty())
        return;
    UpdateCache();
    bool allVirtual = true;
    // The call stands left of && on purpose: the other way round, the first audible channel would
    // make allVirtual false and the channels after it would miss their refresh.
    for (const SoundChannel& channel : m_ActiveChannels)
        allVirtual = ApplyCacheToChannel(channel) && allVirtual;
    m_ActiveChannels.clear_dealloc();
    allVirtual = allVirtual && GetAudioManager().GetVirtualizeEffects();
    // The spatializer is switched only when the answer changes. It rests when every channel is
    // virtual and the manager allows effects to be virtualized; one audible channel wakes it.
    if (allVirtual != m_AllChannelsVirtual)
    {
        SetSpatializerActive(!allVirtual);
        m_AllChannelsVirtual = allVirtual;
    }
    UpdatePluginMatrices();
}

// ---- Parameters ----

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
}

// A refused value leaves m_Pitch and the channels as they were. An accepted one goes straight to
// the main channel and the one-shots without waiting for a refresh; adopted channels are not given
// it.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    AudioClip* clip = GetAudioClip();
    if (clip != nullptr && pitch < 0.0f && clip->GetCompressionFormat() != 0 && clip->GetLoadType() != 0)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported "
                            "for AudioClips which are stored in an uncompressed format or will be decompressed at load time.",
                            GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->m_Pitch = pitch;
        instance->UpdatePitch();
    }
    for (ListNode<OneShot>* node = m_OneShots.first(); node != nullptr && node != m_OneShots.end(); node = node->GetNext())
    {
        if (SoundChannelInstance* instance = node->GetData()->channel.Get())
        {
            instance->m_Pitch = pitch;
            instance->UpdatePitch();
        }
    }
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->SetLoop(loop);
    for (ListNode<OneShot>* node = m_OneShots.first(); node != nullptr && node != m_OneShots.end(); node = node->GetNext())
        if (SoundChannelInstance* instance = node->GetData()->channel.Get())
            instance->SetLoop(false);
}

// Brings the members into range, pushes routing, pitch and looping, and rebuilds the cache. It
// does not write the cache to a channel, which is why Play and PlayOneShot follow it with
// ApplyCacheToChannel.
void AudioSource::ApplyProperties()
{
    UpdateGroupParents();
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    SetPitch(m_Pitch);
    m_Priority = std::clamp(m_Priority, 0, 256);
    // Here the maximum holds and the minimum gives way: 600 and 500 become 500 and 500.
    // CheckConsistency resolves the same pair the other way, raising the maximum to the minimum.
    m_MinDistance = m_MinDistance < 0.0f ? 0.0f : std::min(m_MinDistance, m_MaxDistance);
    m_MaxDistance = std::max(m_MinDistance, m_MaxDistance);
    m_Pan2D = std::clamp(m_Pan2D, -1.0f, 1.0f);
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    SetLoop(m_Loop);
    SetSpatialize(m_Spatialize);
    UpdateCache();
}

float AudioSource::Rolloff(float d) const
{
    const float m = m_MinDistance, M = m_MaxDistance;
    float result = 1.0f;
    switch (m_RolloffMode)
    {
    case 0:
    {
        const AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
        // The scale stretches only the distance beyond the minimum. With a minimum of 1, distance
        // 4 gives 1/4; at scale 2 it counts as 7 and gives 1/7. Inside the minimum the quotient
        // exceeds 1 and the final clamp brings it back to full volume.
        if (scale != 1.0f && d > m)
            d = m + scale * (d - m);
        result = m / std::max(d, 0.000001f);
        break;
    }
    // A straight line from 1 at the minimum to 0 at the maximum: with 1 and 500, distance 250.5
    // gives 0.5. Beyond the maximum it turns negative and is clamped to 0, and equal distances
    // give 1 instead of dividing by zero.
    case 1: result = (M - m) > 0.0f ? (M - d) / (M - m) : 1.0f; break;
    case 2: result = M > 0.0f ? m_RolloffCurve.Evaluate(d / M) : 1.0f; break;
    default: break;
    }
    return std::clamp(result, 0.0f, 1.0f);
}

Vector3f AudioSource::BodyOrMovedVelocity(const Vector3f& previous, const Vector3f& current) const
{
    // A 3D body knows its own velocity; anything else moved by what the transform says.
    if (const IPhysics* physics = GetPhysicsInterface())
        if (const Orvan::Component* body = GetGameObject().QueryComponentByType(GetClassType(kClassRow_Rigidbody)))
            return physics->GetBodyVelocity(*body);
    // A move of 0.2 units with an inverse delta of 50 gives a speed of 10. Without a time manager
    // the factor is 0, so the source counts as standing still.
    const TimeManager* time = GetTimeManagerPtr();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    return (current - previous) * inverseDelta;
}

// Returns with the old cache intact when there is no object or transform. The steps depend on each
// other: the previous position is saved before it is overwritten, distance is needed by the curves
// and the rolloff, and the Doppler factor needs the blend level.
void AudioSource::UpdateCache()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = GetGameObject().GetTransformPtr();
    if (transform == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    ParameterCache& c = m_Cache;
    const Vector3f previous = c.position;
    c.position = transform->GetPosition();
    c.velocity = BodyOrMovedVelocity(previous, c.position);
    // Heard from the ears as they were at the listener's own last update.
    const AudioListener* listener = manager != nullptr ? manager->GetCurrentListener() : nullptr;
    if (listener != nullptr)
    {
        c.relativePosition = c.position - listener->GetLastPosition();
        c.distance = Magnitude(c.relativePosition);
        c.relativeVelocity = c.velocity - listener->GetVelocity();
    }
    else
    {
        // Without a listener the source counts as heard at distance 0. The zero velocity gives a
        // Doppler factor of 1, and the unit vector spares later code a direction of no length.
        c.relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        c.relativePosition = Vector3f(0.0f, 0.0f, 1.0f);
        c.distance = 0.0f;
    }
    c.spatialBlendLevel = std::clamp(ReadCurve(m_PanLevelCurve, c.distance, m_MaxDistance), 0.0f, 1.0f);
    const float spread = ReadCurve(m_SpreadCurve, c.distance, m_MaxDistance);
    c.spread = spread < 0.0f ? 0.0f : std::min(spread, 1.0f) * 360.0f;
    c.stereoPan = std::clamp(m_Pan2D, -1.0f, 1.0f);
    c.minDistance = m_MinDistance;
    c.maxDistance = m_MaxDistance;
    float mix = m_BypassReverbZones ? 0.0f : ReadCurve(m_ReverbZoneMixCurve, c.distance, m_MaxDistance);
    mix = std::clamp(mix, 0.0f, 1.1f);
    c.reverbZoneMix = mix;
    // Three ranges: a mix of 1.1 gives a level of 1000, a mix of 0.5 gives 2000 * log10(0.5),
    // about -602, and a mix of 1 gives 0. Zero gets its own branch because its logarithm is not
    // finite.
    if (mix > 1.0f)
        c.reverbLevel = static_cast<int32_t>((mix - 1.0f) * 10000.0f);
    else if (mix > 0.0f)
        c.reverbLevel = static_cast<int32_t>(std::log10(mix) * 2000.0f);
    else
        c.reverbLevel = -10000;
    // The Doppler level is the one the previous refresh kept, so a new source's first refresh gives 1.
    float doppler = 1.0f;
    if (m_DopplerLevel > 0.0f && c.spatialBlendLevel > 0.0f)
    {
        const float length = Magnitude(c.relativePosition);
        const float v = length != 0.0f ? Dot(c.relativeVelocity, c.relativePosition) / length : 0.0f;
        const float F = manager != nullptr ? manager->GetDopplerFactor() : 1.0f;
        // v is the speed along the line from listener to source, positive when they move apart. At
        // 34, with factor and level 1, f is 306 / 340 = 0.9, and a blend of 0.5 softens it to
        // 0.95. The lower limit keeps the pitch factor positive when the speed is too high for the
        // formula.
        const float f = (340.0f - F * c.dopplerLevel * v) / 340.0f;
        doppler = 1.0f - c.spatialBlendLevel + c.spatialBlendLevel * std::max(f, 0.000001f);
    }
    c.dopplerFactor = doppler;
    c.dopplerLevel = m_DopplerLevel;
    c.sourceMatrix = transform->GetLocalToWorldMatrix();
    c.listenerMatrix = listener != nullptr ? listener->GetWorldToLocalMatrix() : c.sourceMatrix;
    static constexpr int32_t kChannels[] = {1, 2, 4, 5, 6, 8};
    const int32_t mode = manager != nullptr && manager->GetFMODSystem() != nullptr ? manager->GetSpeakerMode() : 0;
    c.channelCount = mode >= 1 && mode <= 6 ? kChannels[mode - 1] : 2;
    c.attenuation = Rolloff(c.distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr)
    {
        const SourceSpatialData& block = SpatialDataOf(m_SpatializerData);
        // The plug-in may replace the source's attenuation. It is given a copy to write to, and
        // its answer counts only if it returns 0, so a failing callback leaves the rolloff value
        // in force.
        if (block.distanceAttenuation != nullptr)
            if (NativeEffectState* state = SpatializerState())
            {
                float attenuation = c.attenuation;
                if (block.distanceAttenuation(state, c.distance, c.attenuation, &attenuation) == 0)
                    c.attenuation = attenuation;
            }
    }
    // A local copy is passed on for the spatializer to alter, so m_Volume keeps the value that was
    // set and the change does not build up from refresh to refresh.
    float volume = m_Volume;
    float audibilityFactor = 1.0f;
    ApplySpatializerVolume(volume, audibilityFactor);
    if (m_dryGroup != nullptr)
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_dryGroup->setAudibilityFactor(audibilityFactor));
    c.volume = volume;
    c.mute = m_Mute;
    c.priority = m_Priority;
}

// Returns whether the channel is virtual. An ended channel answers true, so it cannot keep the
// spatializer awake in RefreshChannels. The cache must be current, since apart from the plug-in
// blocks the parameters come from there.
bool AudioSource::ApplyCacheToChannel(const SoundChannel& target)
{
    SoundChannelInstance* instance = target.Get();
    if (instance == nullptr)
        return true;
    SoundChannelInstance& channel = *instance;
    const ParameterCache& cache = m_Cache;
    SourceSpatialData* spatial = m_SpatializerDSP != nullptr && m_SpatializerData != nullptr ? &SpatialDataOf(m_SpatializerData) : nullptr;
    AmbisonicData* ambisonic = channel.m_AmbisonicDSP != nullptr ? m_AmbisonicData : nullptr;
    // A spatializer or decoder applies distance itself, so the channel's own factor is 1, or
    // distance would count twice. Otherwise the blend weighs attenuation against full volume: 0.25
    // at a blend of 0.5 gives 0.125 + 0.5 = 0.625.
    if (spatial != nullptr || ambisonic != nullptr)
        channel.m_AttenuationVolume = 1.0f;
    else
        channel.m_AttenuationVolume = cache.attenuation * cache.spatialBlendLevel + (1.0f - cache.spatialBlendLevel);
    channel.UpdateVolume();
    if (ambisonic != nullptr)
    {
        float a = cache.attenuation;
        void* state = nullptr;
        if (ambisonic->distanceAttenuation != nullptr && channel.m_AmbisonicDSP->getUserData(&state) == audiokit::OK)
        {
            float out = a;
            if (ambisonic->distanceAttenuation(state, cache.distance, cache.attenuation, &out) == 0)
                a = out;
        }
        // The same blend in another form: an attenuation of 0.25 at a blend of 0.5 gives -0.75 *
        // 0.5 + 1 = 0.625.
        channel.m_AmbisonicAttenuation = (a - 1.0f) * ambisonic->spatialBlend + 1.0f;
    }
    const audiokit::Vector pos{cache.position.x, cache.position.y, cache.position.z};
    const audiokit::Vector vel{cache.velocity.x, cache.velocity.y, cache.velocity.z};
    channel.set3DAttributes(&pos, &vel);
    if (m_SpatializerDSP != nullptr || channel.m_AmbisonicDSP != nullptr)
    {
        // The plug-in pans.
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.set3DPanLevel(0.0f));
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.setPan(0.0f));
    }
    else
    {
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.set3DPanLevel(cache.spatialBlendLevel));
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.set3DSpread(cache.spread));
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.setPan(cache.stereoPan));
    }
    if (spatial != nullptr)
    {
        spatial->spatialBlend = cache.spatialBlendLevel;
        spatial->spread = cache.spread;
        spatial->stereoPan = cache.stereoPan;
    }
    if (m_AmbisonicData != nullptr)
    {
        m_AmbisonicData->spatialBlend = cache.spatialBlendLevel;
        m_AmbisonicData->spread = cache.spread;
        m_AmbisonicData->stereoPan = cache.stereoPan;
    }
    AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance));
    if (spatial != nullptr)
    {
        spatial->minDistance = cache.minDistance;
        spatial->maxDistance = cache.maxDistance;
    }
    audiokit::ReverbChannelProperties props{};
    // The properties are read first and written back with only `room` changed, so the channel's
    // other reverb settings survive. When a plug-in block exists it gets the reverb mix instead,
    // and the kit's own send is turned down.
    AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.getReverbProperties(&props));
    if (spatial != nullptr)
        spatial->reverbZoneMix = cache.reverbZoneMix;
    if (m_AmbisonicData != nullptr)
        m_AmbisonicData->reverbZoneMix = cache.reverbZoneMix;
    props.room = spatial != nullptr || m_AmbisonicData != nullptr ? -10000 : cache.reverbLevel;
    AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.setReverbProperties(&props));
    channel.m_DopplerPitch = cache.dopplerFactor;
    channel.UpdatePitch();
    if (ambisonic == nullptr)
        channel.m_SourceVolume = cache.volume;
    else
    {
        channel.m_SourceVolume = cache.volume * channel.m_AmbisonicAttenuation;
        ambisonic->volume = cache.mute ? 0.0f : cache.volume;
    }
    // Run again because m_SourceVolume has changed since the first UpdateVolume above.
    channel.UpdateVolume();
    channel.setMute(cache.mute);
    AUDIO_KIT_CHECK(kAudioSourceSourcePath, channel.setPriority(cache.priority));
    return IsVirtualChannel(&channel);
}

// ---- Extension properties ----

int32_t AudioSource::ReadExtensionName(int32_t index) const
{
    return ExtensionNameAt(m_ExtensionProperties, index);
}

int32_t AudioSource::ReadExtensionPropertyName(int32_t index) const
{
    return ExtensionPropertyNameAt(m_ExtensionProperties, index);
}

float AudioSource::ReadExtensionPropertyValue(int32_t index) const
{
    return ExtensionPropertyValueAt(m_ExtensionProperties, index);
}

void AudioSource::ClearExtensionProperties(int32_t nameId)
{
    ClearExtensionPropertiesOf(m_ExtensionProperties, nameId);
}

// The flag is stored in any case, but the groups are set up only if it changed, the spatializer
// unit does not match it yet, audio is usable and the source is in the update lists. Otherwise the
// new value waits for the next SetupGroups, which Play and PlayOneShot call.
void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = spatialize != m_Spatialize;
    m_Spatialize = spatialize;
    if (changed && spatialize != (m_SpatializerDSP != nullptr) && !IsAudioDisabledNow() && IsInUpdateLists())
        SetupGroups();
}
