// A source's effect chain on its two groups: the script filters of its game object, the spatializer plug-in
// with the spatial data it reads, a filter played alone as the source's sound, and the ambisonic decoders of its
// channels.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/AudioSourceSpatialData.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/ScriptComponents.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
constexpr uint64_t kSpatializerFlag = 2;
constexpr uint64_t kAmbisonicDecoderFlag = 4;
constexpr const char* kSpatializerNotFound =
    "Audio source failed to initialize audio spatializer. An audio spatializer is specified in the audio project "
    "settings, but the associated plugin was not found or initialized properly. Please make sure that the selected "
    "spatializer is compatible with the target.";
constexpr const char* kSpatializerNotCreated =
    "Audio source failed to initialize audio spatializer. Please check that the project audio settings and make sure "
    "that the selected spatializer is compatible with the target.";
constexpr const char* kNoAmbisonicDecoder =
    "Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be created successfully. "
    "Make sure an ambisonic decoder is selected in the audio settings.";

// Returns null if no definition with the flag has that exact name. The handle belongs to the
// manager's list, and each lookup refreshes that list and may delete handles, so use the result
// before the next lookup.
NativeEffectHandle* FirstEffectDefinitionNamed(const core::string& name, uint64_t flag)
{
    dynamic_array<NativeEffectHandle*> definitions(kMemTempAlloc);
    CollectNativeEffectDefinitions(definitions, flag);
    for (NativeEffectHandle* handle : definitions)
        if (handle->record != nullptr && name == handle->record->definition.name)
            return handle;
    return nullptr;
}

void CopyPluginMatrix(float* to, const Matrix4x4f& from)
{
    std::memcpy(to, from.GetPtr(), 16 * sizeof(float));
}
}

namespace
{
// A unit sits in one chain only: an enabled listener that attached a filter first keeps it.
bool HeldByListener(const AudioCustomFilter* filter)
{
    // A listener outside the update lists has no hold, so the source may take the unit.
    return filter != nullptr && filter->listener != nullptr && filter->listener->IsInUpdateLists();
}
}

// Appends to out without clearing it. Components held by a listener or without a unit are skipped,
// and a source without a game object adds nothing.
void AudioSource::GetFilterDSPs(dynamic_array<audiokit::DSP*>& out, bool create, AudioCustomFilter** firstFilter)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    const ScriptFilterAccess& access = GetScriptFilterAccess();
    ForEachScriptComponent(GetGameObject(), [&](MonoBehaviour& behaviour) {
        if (HeldByListener(access.filter(behaviour)))
            return;
        audiokit::DSP* dsp = access.unit(behaviour, create);
        if (dsp == nullptr)
            return;
        // Filled only while it is null, so the caller must set the pointer to null beforehand; it
        // receives the filter of the first appended unit that has one.
        if (firstFilter != nullptr && *firstFilter == nullptr)
            *firstFilter = access.filter(behaviour);
        out.push_back(dsp);
    });
}

// Takes each unit out and adds it again, so the call can be repeated whenever a setting or the set
// of filters changes.
void AudioSource::ApplyFilters()
{
    if (m_wetGroup == nullptr)
        return;
    const ScriptFilterAccess& access = GetScriptFilterAccess();
    // The unit started by PlayFilterAlone is the channel's sound itself; the remove and add below
    // would pull it away from that channel.
    audiokit::DSP* alone = m_PlayingFilter != nullptr ? m_PlayingFilterDSP : nullptr;
    if (GetGameObjectPtr() != nullptr)
    {
        ForEachScriptComponent(GetGameObject(), [&](MonoBehaviour& behaviour) {
            if (HeldByListener(access.filter(behaviour)))
                return;
            audiokit::DSP* dsp = access.unit(behaviour, true);
            if (dsp == nullptr || dsp == alone)
                return;
            // Marked as this source's, so a listener on the same object leaves it here.
            if (AudioCustomFilter* filter = access.filter(behaviour))
                filter->ownerSource = this;
            // The unit may still sit in a chain from an earlier call, so it leaves its old place
            // first.
            AUDIO_KIT_CHECK(kAudioSourceSourcePath, dsp->remove());
            CheckKitResult(m_wetGroup->addDSP(dsp, nullptr), kAudioSourceSourcePath, __LINE__, "m_wetGroup->addDSP(dsp, 0)");
        });
    }
    if (m_SpatializerDSP != nullptr)
    {
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_SpatializerDSP->remove());
        // Only post-effects spatializing without bypass uses the wet group, where the filters are.
        // ApplySpatializerVolume tests the same two settings, so keep both in step.
        if (!m_BypassEffects && m_SpatializePostEffects)
            CheckKitResult(m_wetGroup->addDSP(m_SpatializerDSP, nullptr), kAudioSourceSourcePath, __LINE__,
                           "m_wetGroup->addDSP(m_SpatializerDSP, NULL)");
        else if (m_dryGroup != nullptr)
            CheckKitResult(m_dryGroup->addDSP(m_SpatializerDSP, nullptr), kAudioSourceSourcePath, __LINE__,
                           "m_dryGroup->addDSP(m_SpatializerDSP, NULL)");
    }
    SetSpatializerActive(!m_AllChannelsVirtual);
}

void AudioSource::SetSpatializerActive(bool active)
{
    if (m_SpatializerDSP != nullptr)
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_SpatializerDSP->setActive(active));
}

// Releases the spatializer when the option is off and creates it when the option is on and none
// exists. An existing unit is kept even if another plug-in has been selected since. A failed
// creation leaves no unit, so the next call tries again.
void AudioSource::SetupSpatializer()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    if (!m_Spatialize)
    {
        // The block is freed with the plug-in instance, so the pointer is dropped before the
        // release.
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            m_SpatializerDSP->release();
        m_SpatializerDSP = nullptr;
        return;
    }
    if (m_SpatializerDSP != nullptr || manager->GetSpatializerPlugin().empty())
        return;
    NativeEffectHandle* definition = FirstEffectDefinitionNamed(manager->GetSpatializerPlugin(), kSpatializerFlag);
    if (definition == nullptr)
    {
        WarningStringObject(kSpatializerNotFound, GetInstanceID());
        return;
    }
    // Written only if the instance has a spatial block, so it must start as null; a null
    // m_SpatializerData makes the matrix and volume updates skip the spatializer.
    void* spatialData = nullptr;
    m_SpatializerDSP = CreateNativeEffectInstance(*definition, manager->GetFMODSystem(), nullptr, nullptr, nullptr, &spatialData);
    if (m_SpatializerDSP == nullptr)
    {
        WarningStringObject(kSpatializerNotCreated, GetInstanceID());
        return;
    }
    m_SpatializerData = static_cast<float*>(spatialData);
    // Creation puts the unit in no chain; this call inserts it, provided the wet group exists.
    ApplyFilters();
}

// Plays the filter's unit on a channel of its own, with no clip behind it. The audio manager,
// filter and dsp must all exist. ForgetPlayingFilter undoes the links made here.
void AudioSource::PlayFilterAlone(AudioCustomFilter* filter, audiokit::DSP* dsp)
{
    AudioManager& manager = *GetAudioManagerPtr();
    m_PlayingFilter = filter;
    m_PlayingFilterDSP = dsp;
    filter->playingSource = this;
    // ApplyFilters may have put the unit in the wet group, and it has to leave that chain before a
    // channel plays it.
    AUDIO_KIT_CHECK(kAudioSourceSourcePath, dsp->remove());
    audiokit::Channel* fmodChannel = nullptr;
    const audiokit::Result result = manager.GetFMODSystem()->playDSP(audiokit::CHANNEL_FREE, dsp, true, &fmodChannel);
    if (result == audiokit::ERR_CHANNEL_ALLOC)
    {
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        return;
    }
    if (result != audiokit::OK || fmodChannel == nullptr)
    {
        const core::string message = core::string("Sound could not be played. FMOD Error: ") + (audiokit::ErrorString)(result);
        ErrorStringObject(message.c_str(), GetInstanceID());
        return;
    }
    const audiokit::Mode mode = audiokit::MODE_SOFTWARE | audiokit::MODE_3D | audiokit::MODE_LOOP_NORMAL;
    AUDIO_KIT_CHECK(kAudioSourceSourcePath, fmodChannel->setMode(mode));
    int samplerate = 0;
    CheckKitResult(manager.GetFMODSystem()->getSoftwareFormat(&samplerate, nullptr, nullptr, nullptr, nullptr, nullptr),
                   kAudioSourceSourcePath, __LINE__,
                   "GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, NULL)");
    // The channel runs at the mixer's rate, so the generated samples need no resampling.
    AUDIO_KIT_CHECK(kAudioSourceSourcePath, fmodChannel->setFrequency(samplerate));
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->SetFMODChannel(fmodChannel);
}

// The unit is detached but not released, so ApplyFilters can add it to the wet group again
// afterwards. The filter must still be alive, because its back pointer is cleared here.
void AudioSource::ForgetPlayingFilter()
{
    if (m_PlayingFilter == nullptr)
        return;
    if (m_PlayingFilterDSP != nullptr)
        AUDIO_KIT_CHECK(kAudioSourceSourcePath, m_PlayingFilterDSP->remove());
    m_PlayingFilter->playingSource = nullptr;
    m_PlayingFilter = nullptr;
    m_PlayingFilterDSP = nullptr;
}

// All decoders of the source share one m_AmbisonicData block, which also remembers parameter
// values, so a decoder on a later channel is set like the first.
void AudioSource::SetupAmbisonicDecoder(SoundChannelInstance& channel)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    if (m_AmbisonicData == nullptr)
    {
        m_AmbisonicData = ORVAN_NEW(AmbisonicData, kMemAudio);
        Matrix4x4f identity;
        identity.SetIdentity();
        CopyPluginMatrix(m_AmbisonicData->listenerMatrix, identity);
        CopyPluginMatrix(m_AmbisonicData->sourceMatrix, identity);
        m_AmbisonicData->spatialBlend = m_AmbisonicData->reverbZoneMix = 0.0f;
        m_AmbisonicData->spread = m_AmbisonicData->stereoPan = 0.0f;
        m_AmbisonicData->distanceAttenuation = nullptr;
        m_AmbisonicData->outputChannelCount = 0;
        m_AmbisonicData->volume = 1.0f;
    }
    dynamic_array<float>& values = m_AmbisonicData->parameters;
    if (NativeEffectHandle* definition = FirstEffectDefinitionNamed(manager->GetAmbisonicDecoderPlugin(), kAmbisonicDecoderFlag))
    {
        const size_t count = definition->record->definition.numParameters;
        // Infinity marks a value not recorded yet. A changed parameter count discards the recorded
        // values, since their indices may no longer fit.
        if (values.size() != count)
        {
            values.clear();
            for (size_t i = 0; i < count; ++i)
                values.push_back(std::numeric_limits<float>::infinity());
        }
    }
    if (channel.m_AmbisonicDSP != nullptr)
        return;
    channel.EnsureAmbisonicDecoder(kAmbisonicDecoderFlag, m_AmbisonicData);
    audiokit::DSP* decoder = channel.m_AmbisonicDSP;
    if (decoder == nullptr)
    {
        WarningStringObject(kNoAmbisonicDecoder, GetInstanceID());
        return;
    }
    // The first decoder of a source records the plug-in's defaults; later ones receive the recorded values.
    for (size_t i = 0; i < values.size(); ++i)
    {
        // If the first decoder reports 0.5 for parameter 0, that replaces the infinity, and the
        // second decoder gets setParameter(0, 0.5). A failed read keeps infinity, so the next
        // decoder is asked instead.
        if (values[i] != std::numeric_limits<float>::infinity())
            decoder->setParameter(static_cast<int>(i), values[i]);
        else
        {
            float value = 0.0f;
            if (decoder->getParameter(static_cast<int>(i), &value, nullptr, 0) == audiokit::OK)
                values[i] = value;
        }
    }
}

// Hands the cached matrices to whichever plug-in blocks exist; a source with neither is left
// alone.
void AudioSource::UpdatePluginMatrices()
{
    if (m_SpatializerData != nullptr)
    {
        SourceSpatialData& block = SpatialDataOf(m_SpatializerData);
        CopyPluginMatrix(block.sourceMatrix, m_Cache.sourceMatrix);
        CopyPluginMatrix(block.listenerMatrix, m_Cache.listenerMatrix);
    }
    if (m_AmbisonicData != nullptr)
    {
        CopyPluginMatrix(m_AmbisonicData->sourceMatrix, m_Cache.sourceMatrix);
        CopyPluginMatrix(m_AmbisonicData->listenerMatrix, m_Cache.listenerMatrix);
        m_AmbisonicData->outputChannelCount = m_Cache.channelCount;
    }
}

// The spatializer's block goes with its unit, while the ambisonic block is the source's own and is
// deleted here. The pointers end up null, so a second call does nothing.
void AudioSource::ReleaseEffects()
{
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        m_SpatializerDSP->release();
    m_SpatializerDSP = nullptr;
    if (m_AmbisonicData != nullptr)
        ORVAN_DELETE(m_AmbisonicData, kMemAudio);
    m_AmbisonicData = nullptr;
}

// Fetches the state that CreateNativeEffectInstance attached as user data. It can be null even
// when a spatializer exists, so callers check it.
NativeEffectState* AudioSource::SpatializerState() const
{
    void* state = nullptr;
    if (m_SpatializerDSP == nullptr || m_SpatializerDSP->getUserData(&state) != audiokit::OK)
        return nullptr;
    return static_cast<NativeEffectState*>(state);
}

// Chooses where attenuation takes effect: in the volume, at the unit's input, or only in the
// reported audibility. Without a unit or its block both values stay as passed in.
void AudioSource::ApplySpatializerVolume(float& volume, float& audibility) const
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    // With attenuation 0.25 and spatialBlend 0.5, g is (0.25 - 1) * 0.5 + 1 = 0.625; with blend 0
    // it is 1, so distance has no effect.
    const float g = (m_Cache.attenuation - 1.0f) * SpatialDataOf(m_SpatializerData).spatialBlend + 1.0f;
    float mix = 1.0f;
    const NativeEffectState* state = SpatializerState();
    if (state != nullptr && state->record != nullptr && (state->record->definition.flags & 8) != 0)
        audibility = g;
    else if (!m_SpatializePostEffects || m_BypassEffects)
        volume *= g;
    else
    {
        mix = g;
        audibility = g;
    }
    audiokit::DSP* input = nullptr;
    audiokit::DSPConnection* connection = nullptr;
    // The mix is written in each of the three cases, so an input scaled by an earlier call returns
    // to 1 when the settings change.
    if (m_SpatializerDSP->getInput(0, &input, &connection) == audiokit::OK && connection != nullptr)
        connection->setMix(mix);
}
