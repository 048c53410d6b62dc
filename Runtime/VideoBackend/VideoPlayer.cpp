/*
 * A scene component that runs one movie playback while it is in the update lists, and passes on
 * what that playback reports. Entering the lists builds the playback, hooks up its callbacks,
 * opens the clip and may start it; leaving, clean-up and destruction end it. The callbacks count
 * each event and queue it, and the playback's updated callback then hands the queue to one
 * listener shared by all players. Setters store their value, and some also pass it to the running
 * playback. The transfer methods share one field list, whose order is the stored layout.
 */
#include "Runtime/VideoBackend/VideoPlayer.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/VideoBackend/VideoMediaTime.h"
#include "Runtime/VideoBackend/VideoPlayback.h"

namespace Video
{
ORVAN_IMPLEMENT_CLASS(VideoPlayer, nullptr, nullptr, nullptr)

namespace
{
VideoPlayerEventListener s_EventListener = nullptr;

// The converting reader is given the type name "bool" along with the flag. The branch is chosen at
// compile time, so the other transfer types need no TransferValue.
template<class TTransfer>
void TransferFlag(bool& value, const char* name, TTransfer& transfer)
{
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        transfer.TransferValue(value, name, "bool");
    else
        transfer.Transfer(value, name);
}
}

VideoPlayer::VideoPlayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void VideoPlayer::SetEventListener(VideoPlayerEventListener listener)
{
    s_EventListener = listener;
}

// Without a listener the event is dropped here, so the queue cannot grow with nobody to empty it;
// the counters have already been raised by then.
void VideoPlayer::QueueEvent(VideoPlayerEvent event, core::string message)
{
    if (s_EventListener != nullptr)
        m_PendingEvents.emplace_back(event, std::move(message));
}

void VideoPlayer::DeliverEvents()
{
    if (m_PendingEvents.empty() || s_EventListener == nullptr)
        return;
    // The listener may end this player: the events are taken first and its life is checked after each.
    std::vector<std::pair<VideoPlayerEvent, core::string>> events;
    events.swap(m_PendingEvents);
    // Read before the first call, because the listener may delete this object. The check after
    // each call compares the pointer without reading through it.
    const int32_t id = GetInstanceID();
    for (const auto& [event, message] : events)
    {
        s_EventListener(*this, event, message);
        if (InstanceIdToObject(id) != this)
            return;
    }
}

VideoPlayer::~VideoPlayer()
{
    // Deleted without the clean-up step: the playback must not outlive its events' target.
    EndPlayback();
}

// Sets the stored fields back to their defaults; a running playback, the prepared flag and the
// event counters are not touched here.
void VideoPlayer::Reset()
{
    Behaviour::Reset();
    m_Url.clear();
    m_Resource = StreamedResource();
    m_TargetTexture = 0;
    m_TargetAudioSource = 0;
    m_PlayOnAwake = true;
    m_Looping = false;
    m_PlaybackSpeed = 1.0f;
}

// EndPlayback returns at once when there is no playback, so this, LeaveUpdateLists and the
// destructor may follow one another in any order.
void VideoPlayer::CleanupBeforeDestroy()
{
    EndPlayback();
    Behaviour::CleanupBeforeDestroy();
}

void VideoPlayer::EnterUpdateLists()
{
    StartPlayback();
}

void VideoPlayer::LeaveUpdateLists()
{
    EndPlayback();
}

// Looks the ID up anew on each call, so no texture pointer is kept in the component. An object
// that is not a Texture gives null.
Texture* VideoPlayer::TargetTexture() const
{
    return m_TargetTexture != 0 ? dynamic_cast<Texture*>(InstanceIdToObject(m_TargetTexture)) : nullptr;
}

void VideoPlayer::SetTargetTexture(int32_t instanceID)
{
    m_TargetTexture = instanceID;
    if (m_Playback != nullptr)
        m_Playback->SetTargetTexture(TargetTexture());
}

void VideoPlayer::SetLooping(bool value)
{
    m_Looping = value;
    if (m_Playback != nullptr)
        m_Playback->SetLooping(value);
}

void VideoPlayer::SetPlaybackSpeed(float speed)
{
    if (!std::isfinite(speed))
    {
        ErrorStringObject("VideoPlayer: the playback speed must be a finite number; it is unchanged.", GetInstanceID());
        return;
    }
    // Stored even before the clip is ready: a speed of 2 set early waits here until the ready
    // callback passes it on.
    m_PlaybackSpeed = speed;
    if (m_Playback != nullptr && m_Prepared)
        m_Playback->SetPlaybackRate(speed);
}

// URL, resource range and audio source are read here, so a change to them during playback waits
// for the next start.
void VideoPlayer::StartPlayback()
{
    if (m_Playback != nullptr)
        return;
    if (m_Url.empty() && m_Resource.m_Source.empty())
    {
        WarningStringObject("VideoPlayer has no clip: neither a URL nor a resource range is set.", GetInstanceID());
        return;
    }
    m_Playback = std::make_unique<VideoPlayback>();
    m_Prepared = false;
    VideoPlayback::Events events;
    events.ready = [this] {
        m_Prepared = true;
        ++m_ReadyCount;
        // Only a speed other than 1 is sent.
        if (m_PlaybackSpeed != 1.0f)
            m_Playback->SetPlaybackRate(m_PlaybackSpeed);
        QueueEvent(VideoPlayerEvent::kReady);
    };
    events.reachedEnd = [this] {
        ++m_ReachedEndCount;
        QueueEvent(VideoPlayerEvent::kReachedEnd);
    };
    events.seekCompleted = [this] {
        ++m_SeekCompletedCount;
        QueueEvent(VideoPlayerEvent::kSeekCompleted);
    };
    // The error is logged at once, while the listener hears of it at the next updated callback.
    events.error = [this](const core::string& message) {
        ++m_ErrorCount;
        ErrorStringObject(message.c_str(), GetInstanceID());
        QueueEvent(VideoPlayerEvent::kError, message);
    };
    // The one place that empties the queue into the listener.
    events.updated = [this] { DeliverEvents(); };
    // Set before the clip is opened, so that anything reported while opening is already counted
    // and queued.
    m_Playback->SetEvents(std::move(events));
    m_Playback->SetTargetTexture(TargetTexture());
    if (m_TargetAudioSource != 0)
    {
        // The first audio track goes to the source; the loader checks that it is a scene's source.
        m_Playback->SetAudioTrackCount(1);
        VideoPlaybackAudioTrack* track = m_Playback->GetAudioTrack(0);
        track->m_UseAudioSource = true;
        track->m_TargetAudioSource = m_TargetAudioSource;
    }
    // The resource range wins: when its path is set, m_Url is ignored.
    const bool opened = !m_Resource.m_Source.empty()
        ? m_Playback->OpenFile(ResolveVideoPath(m_Resource.m_Source), m_Resource.m_Offset, m_Resource.m_Size)
        : m_Playback->OpenUrl(m_Url);
    if (!opened)
    {
        // A clip that fails to open raises the error count, but its failure does not reach the
        // listener as kError.
        ++m_ErrorCount;
        ErrorStringObject(("VideoPlayer could not open its clip \""
                              + (m_Resource.m_Source.empty() ? m_Url : m_Resource.m_Source) + "\".").c_str(),
            GetInstanceID());
        m_Playback.reset();
        // The failure is in the log; no update of this playback will hand its events over.
        m_PendingEvents.clear();
        return;
    }
    m_Playback->SetLooping(m_Looping);
    if (m_PlayOnAwake)
        m_Playback->Play();
}

// The counters survive, while the prepared flag falls, so GetTime returns 0 and Seek refuses until
// the next playback is ready.
void VideoPlayer::EndPlayback()
{
    if (m_Playback == nullptr)
        return;
    m_Playback->Close();
    m_Playback.reset();
    m_Prepared = false;
    // What the ended playback reported is not delivered any more.
    m_PendingEvents.clear();
}

// True means that a playback exists and got the request, not that frames are already moving.
bool VideoPlayer::Play()
{
    if (m_Playback == nullptr)
        return false;
    m_Playback->Play();
    return true;
}

bool VideoPlayer::Pause()
{
    if (m_Playback == nullptr)
        return false;
    m_Playback->Pause();
    return true;
}

bool VideoPlayer::Stop()
{
    if (m_Playback == nullptr)
        return false;
    m_Playback->Stop();
    return true;
}

// Negative times are clamped, so -2.5 seeks to 0, while NaN and infinities are refused. True means
// the seek was requested; its end is reported by the seekCompleted callback.
bool VideoPlayer::Seek(double seconds)
{
    if (m_Playback == nullptr || !m_Prepared || !std::isfinite(seconds))
        return false;
    m_Playback->Seek(seconds < 0 ? 0 : seconds);
    return true;
}

bool VideoPlayer::IsPlaying() const
{
    return m_Playback != nullptr && m_Playback->CanConsumeAudio();
}

double VideoPlayer::GetTime() const
{
    return m_Playback != nullptr && m_Prepared ? m_Playback->GetTime() : 0.0;
}

// Reading and writing share this order, so moving a field breaks data already stored. The two
// one-byte flags are followed by an alignment step, which puts the float on a 4-byte boundary.
template<class TTransfer>
void VideoPlayer::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Url, "m_Url");
    transfer.Transfer(m_Resource, "m_Resource");
    TransferPPtr(transfer, m_TargetTexture, "m_TargetTexture", "PPtr<Texture>");
    TransferPPtr(transfer, m_TargetAudioSource, "m_TargetAudioSource", "PPtr<AudioSource>");
    TransferFlag(m_PlayOnAwake, "m_PlayOnAwake", transfer);
    TransferFlag(m_Looping, "m_Looping", transfer);
    transfer.Align();
    transfer.Transfer(m_PlaybackSpeed, "m_PlaybackSpeed");
}

void VideoPlayer::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void VideoPlayer::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void VideoPlayer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void VideoPlayer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

// Visits just the two object references; a new reference field must be added here as well as in
// TransferFields.
void VideoPlayer::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    transfer.TransferReference(m_TargetTexture, 0);
    transfer.TransferReference(m_TargetAudioSource, 0);
}
}
