// The audio side of the media loader: which tracks are tapped into sample providers and which
// play directly, the direct tracks' volume and mute, and the audio track queries.
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VideoBackend/AVFoundationMediaLoader.h"
#include "Runtime/VideoBackend/VideoAudioTap.h"

// Reads the list afresh from the item's asset on each call. The position in it is the track index
// used throughout this file, and with no item the list is empty, so the queries below treat every
// index as out of range.
std::vector<avf::MovieAssetTrack> AVFoundationMediaLoader::ItemAudioTracks() const
{
    if (m_PlayerItem == nullptr)
        return {};
    return m_PlayerItem->Asset()->TracksWithMediaType(avf::kMediaTypeAudio);
}

// Walks the tracks once to enable, tap or leave each one direct, then publishes one mix for all of
// them. Index i means the same track in the asset's list, m_AudioTaps and m_DirectAudioInfos. A
// clip without audio succeeds at once; a failure returns before the mix is applied. For example,
// with track 0 tapped and track 1 direct at volume 1 and unmuted, the mix holds a single entry,
// the tap of track 0.
bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    const std::vector<avf::MovieAssetTrack> tracks = ItemAudioTracks();
    if (tracks.empty())
        return true;
    const size_t n = tracks.size();
    m_AudioTaps.resize(n);
    PlayerPriv* priv = m_PlayerPriv.load(std::memory_order_acquire);
    AVFoundationVideoPlayback* playback = priv != nullptr ? priv->playback : nullptr;
    std::vector<avf::MovieAudioMixInputParameters> inputs;
    bool someDirect = false;
    for (size_t i = 0; i < n; ++i)
    {
        const uint16_t index = static_cast<uint16_t>(i);
        // Without an owner every track counts as disabled, which also keeps the playback calls
        // further down from using a null pointer.
        const bool enabled = playback != nullptr && playback->IsTrackEnabled(index);
        m_PlayerItem->SetTrackEnabled(tracks[i].trackID, enabled);
        if (!enabled)
            continue;
        if (!playback->NeedsAudioTap(index))
        {
            someDirect = true;
            continue;
        }
        const avf::FormatDescription* format = tracks[i].formatDescriptions.empty() ? nullptr : &tracks[i].formatDescriptions.front();
        // A track without a format description is still set up, with 0 channels and a rate of 0.
        const uint16_t channels = format != nullptr ? format->channelsPerFrame : 0;
        const uint32_t rate = format != nullptr ? static_cast<uint32_t>(format->sampleRate) : 0;
        if (!playback->SetupTrackAudioOutput(index, channels, rate))
            return false;
        std::shared_ptr<avf::AudioProcessingTap> tap =
            avf::AudioProcessingTap::Create(VideoAudioTapCallbacks(priv), avf::kAudioProcessingTapCreationFlagPostEffects);
        if (tap == nullptr || tap->Storage() == nullptr)
            return false;
        auto* storage = static_cast<VideoAudioTapStorage*>(tap->Storage());
        // The storage is filled in before ApplyAudioMix hands the tap to the item.
        storage->trackIndex = index;
        // Id 0 means there is no provider; the tap is still created and enters the mix.
        if (const uint32_t providerId = playback->GetTrackSampleProviderId(index); providerId != 0)
            AcquireAudioSampleProvider(providerId, storage->sampleProvider);
        m_AudioTaps[i] = tap;
        inputs.push_back({tracks[i].trackID, 1.0f, tap});
    }
    if (someDirect)
    {
        // Sized only when some track plays directly. Otherwise, on a first setup, the array stays
        // empty, so the volume and mute setters return early and the volume getter gives 0.
        m_DirectAudioInfos.resize(n);
        // Direct tracks keep the volume already stored for them.
        for (size_t i = 0; i < n; ++i)
            if (m_AudioTaps[i] == nullptr)
            {
                const DirectAudioInfo& info = m_DirectAudioInfos[i];
                // Unmuted at full volume is the default and needs no entry. A muted track with a
                // stored volume of 0.4 gets an entry of 0, while the 0.4 stays in
                // m_DirectAudioInfos.
                if (info.mute != 0.0f || info.volume != 1.0f)
                    inputs.push_back({tracks[i].trackID, info.mute != 0.0f ? 0.0f : info.volume, nullptr});
            }
    }
    m_AudioMixInputs = inputs;
    ApplyAudioMix();
    return true;
}

// Replaces the item's whole mix, so m_AudioMixInputs has to hold every entry, taps included, and
// not just the one that changed. The item must exist; callers make sure of that.
void AVFoundationMediaLoader::ApplyAudioMix()
{
    auto mix = std::make_shared<avf::MovieAudioMix>();
    mix->inputParameters = m_AudioMixInputs;
    m_PlayerItem->SetAudioMix(std::move(mix));
}

core::string AVFoundationMediaLoader::GetAudioLanguageCode(uint16_t track) const
{
    const std::vector<avf::MovieAssetTrack> tracks = ItemAudioTracks();
    if (track >= tracks.size())
        return core::string();
    return core::string(tracks[track].languageCode.c_str());
}

// Only the first format description counts; an unknown track or one without a format gives 0.
uint16_t AVFoundationMediaLoader::GetAudioChannelCount(uint16_t track) const
{
    const std::vector<avf::MovieAssetTrack> tracks = ItemAudioTracks();
    if (track >= tracks.size() || tracks[track].formatDescriptions.empty())
        return 0;
    return tracks[track].formatDescriptions.front().channelsPerFrame;
}

uint32_t AVFoundationMediaLoader::GetAudioSampleRate(uint16_t track) const
{
    const std::vector<avf::MovieAssetTrack> tracks = ItemAudioTracks();
    if (track >= tracks.size() || tracks[track].formatDescriptions.empty())
        return 0;
    return static_cast<uint32_t>(tracks[track].formatDescriptions.front().sampleRate);
}

// Stores the volume and, unless the track is muted, swaps its mix entry. Setting 0.7 on a muted
// track changes no sound now; SetDirectAudioMute(false) later puts the 0.7 into the mix.
void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint16_t track)
{
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].volume == volume)
        return;
    m_DirectAudioInfos[track].volume = volume;
    if (m_DirectAudioInfos[track].mute == 0.0f)
    {
        const std::vector<avf::MovieAssetTrack> tracks = ItemAudioTracks();
        if (track < tracks.size() && m_PlayerItem != nullptr)
        {
            // Only this track's entry changes; the taps of diverted tracks stay in the mix.
            std::erase_if(m_AudioMixInputs, [&](const avf::MovieAudioMixInputParameters& p) {
                return p.trackID == tracks[track].trackID && p.tap == nullptr;
            });
            m_AudioMixInputs.push_back({tracks[track].trackID, volume, nullptr});
            ApplyAudioMix();
        }
    }
}

// An index outside the direct array reads as volume 0, not as the default of 1.
float AVFoundationMediaLoader::GetDirectAudioVolume(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() ? m_DirectAudioInfos[track].volume : 0.0f;
}

void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint16_t track)
{
    const float value = mute ? 1.0f : 0.0f;
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].mute == value)
        return;
    m_DirectAudioInfos[track].mute = value;
    const std::vector<avf::MovieAssetTrack> tracks = ItemAudioTracks();
    if (track < tracks.size() && m_PlayerItem != nullptr)
    {
        // The old direct entry goes first, so repeated toggling never piles up entries for one
        // track.
        std::erase_if(m_AudioMixInputs, [&](const avf::MovieAudioMixInputParameters& p) {
            return p.trackID == tracks[track].trackID && p.tap == nullptr;
        });
        m_AudioMixInputs.push_back({tracks[track].trackID, mute ? 0.0f : m_DirectAudioInfos[track].volume, nullptr});
        ApplyAudioMix();
    }
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() && m_DirectAudioInfos[track].mute != 0.0f;
}

// Cuts off the owner first, then drops the waiting closures, then stops the taps. The early return
// for a missing item comes after the first two steps, so they happen even when no clip was
// prepared.
void AVFoundationMediaLoader::StopOutput()
{
    m_PlayerPriv.store(nullptr, std::memory_order_release);
    {
        ReadWriteSpinLock::AutoWriteLock lock(m_UpdateQueueLock);
        m_UpdateQueue.clear();
    }
    if (m_PlayerItem == nullptr)
        return;
    // Goes through the mix the item holds now; entries without a tap belong to direct tracks and
    // have nothing to stop.
    if (std::shared_ptr<avf::MovieAudioMix> mix = m_PlayerItem->AudioMix())
        for (const avf::MovieAudioMixInputParameters& parameters : mix->inputParameters)
            if (parameters.tap != nullptr)
                StopVideoAudioTap(static_cast<VideoAudioTapStorage*>(parameters.tap->Storage()));
}
