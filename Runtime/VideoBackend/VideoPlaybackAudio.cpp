/*
 * Keeps one record per audio track and decides where that track's samples go: to an AudioSource,
 * to a channel of its own, or only into a sample provider that others read. The records must exist
 * before SetupTrackAudioOutput, which registers the provider and connects the output. After that
 * the audio tap asks whether its track is enabled and may have queued audio dropped. Track numbers
 * past the end are answered with false, null or 0.
 */
#include "Runtime/VideoBackend/VideoPlaybackAudio.h"

#include "Modules/Audio/Public/AudioSampleProviderChannel.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"

AVFoundationVideoPlayback::~AVFoundationVideoPlayback()
{
    // The record holds its channel as a plain pointer, so it has to be destroyed by hand before
    // the record goes.
    for (const std::unique_ptr<VideoPlaybackAudioTrack>& track : m_AudioTracks)
        DestroyAudioSampleProviderChannel(track->m_Channel);
}

void AVFoundationVideoPlayback::SetAudioTrackCount(uint16_t count)
{
    // Shrinking drops records from the back, and the remaining ones keep their settings. Growing
    // moves only the vector's pointers, so a record obtained from GetAudioTrack stays where it is
    // until it is removed.
    while (m_AudioTracks.size() > count)
    {
        DestroyAudioSampleProviderChannel(m_AudioTracks.back()->m_Channel);
        m_AudioTracks.pop_back();
    }
    while (m_AudioTracks.size() < count)
        m_AudioTracks.push_back(std::make_unique<VideoPlaybackAudioTrack>());
}

VideoPlaybackAudioTrack* AVFoundationVideoPlayback::GetAudioTrack(uint16_t track)
{
    return track < m_AudioTracks.size() ? m_AudioTracks[track].get() : nullptr;
}

bool AVFoundationVideoPlayback::IsTrackEnabled(uint16_t track) const
{
    return track < m_AudioTracks.size() && m_AudioTracks[track]->m_Enabled;
}

bool AVFoundationVideoPlayback::NeedsAudioTap(uint16_t track) const
{
    if (track >= m_AudioTracks.size())
        return false;
    const VideoPlaybackAudioTrack& record = *m_AudioTracks[track];
    // The source is looked up afresh by its ID, so a target destroyed meanwhile no longer asks for
    // a tap.
    return record.m_ProviderOnly
        || (record.m_TargetAudioSource != 0 && dynamic_object_cast<AudioSource>(InstanceIdToObject(record.m_TargetAudioSource)) != nullptr);
}

bool AVFoundationVideoPlayback::SetupTrackAudioOutput(uint16_t track, uint16_t channelCount, uint32_t sampleRate)
{
    // Without channels or a sample rate there is nothing to connect; this counts as success, but
    // no provider is registered.
    if (channelCount == 0 || sampleRate == 0)
        return true;
    if (track >= m_AudioTracks.size())
        return false;
    VideoPlaybackAudioTrack& record = *m_AudioTracks[track];
    if (!record.m_Enabled)
        return false;
    const uint32_t providerId = RegisterAudioSampleProvider(channelCount, sampleRate);
    if (!AcquireAudioSampleProvider(providerId, record.m_SampleProvider))
        return false;
    // Sets the starting state only, from whether the playback may consume audio at this moment.
    record.m_SampleProvider->SetConsumeEnabled(CanConsumeAudio());
    bool result = false;
    if (record.m_UseAudioSource)
    {
        AudioSource* source = dynamic_object_cast<AudioSource>(InstanceIdToObject(record.m_TargetAudioSource));
        if (source != nullptr)
        {
            // A persistent source is refused with a warning; only a source that is not persistent
            // gets the external channel.
            if (source->IsPersistent())
                WarningString("Invalid AudioSource for VideoPlayback. Use an instance of an AudioSource in the scene.");
            else if ((record.m_Channel = CreateAudioSampleProviderChannel(providerId)) != nullptr)
                source->AddExternalChannel(record.m_Channel->GetChannel());
        }
        result = record.m_Channel != nullptr;
    }
    else if (record.m_ProviderOnly)
    {
        // No channel is made: whoever looks up the provider by its ID reads the samples.
        result = true;
    }
    else
    {
        record.m_Channel = CreateAudioSampleProviderChannel(providerId);
        result = record.m_Channel != nullptr;
    }
    // The provider is held even if connecting failed, so this flag is what makes
    // GetTrackSampleProviderId give out its ID or 0.
    record.m_OutputReady = result;
    return result;
}

uint32_t AVFoundationVideoPlayback::GetTrackSampleProviderId(uint16_t track) const
{
    if (track >= m_AudioTracks.size())
        return 0;
    const VideoPlaybackAudioTrack& record = *m_AudioTracks[track];
    return record.m_OutputReady && record.m_SampleProvider.Get() != nullptr ? record.m_SampleProvider->GetProviderId() : 0;
}

// Empties the providers of all tracks, not just the one whose tap met an unusable time range.
// Providers and channels stay connected, so later samples queue as before.
void AVFoundationVideoPlayback::DiscardQueuedTrackAudio()
{
    for (const std::unique_ptr<VideoPlaybackAudioTrack>& track : m_AudioTracks)
        if (track->m_SampleProvider.Get() != nullptr)
            track->m_SampleProvider->DiscardQueuedSampleFrames();
}
