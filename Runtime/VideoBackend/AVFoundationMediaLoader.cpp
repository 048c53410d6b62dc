/*
 * Opens a movie from a file or URL and hands out its frames as pixel buffers. Opening is
 * asynchronous: Open starts loading the asset's keys, Prepare builds the player and its item, and
 * once item and track data are both ready ConfigureOutput attaches the video output and calls the
 * ready callback. Platform events do not touch the loader directly; they pass through Link into
 * the update queue, which UpdateQueueFlush runs on the main thread. Opening therefore advances
 * only while the owner keeps flushing. Close resets the loader so that it can open again.
 */
#include "Runtime/VideoBackend/AVFoundationMediaLoader.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "Host/Darwin/Clock.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/VideoBackend/VideoDataProvider.h"

namespace
{
// Failed loads of the "tracks" key are retried this many times: attempts 1 to 4 reopen the asset,
// the fifth reports the failure.
constexpr int32_t kMaxTracksReloads = 4;
constexpr double kDistantPast = -std::numeric_limits<double>::infinity();
// Lower bound on the time without a new frame before streaming trouble is reported; see
// CopyPixelBufferForItemTime.
constexpr double kStreamingDifficultyMinSeconds = 5.0;

double Now()
{
    return host::darwin::HostClock().Uptime();
}

// Shared by every loader: all of them are flushed from the main thread, one at a time.
std::vector<std::function<void()>>& SpareUpdateQueue()
{
    static std::vector<std::function<void()>> spare;
    return spare;
}
}

// The mutex is held across the whole hand-over, so the destructor, which clears loader under the
// same mutex, waits for a call in progress. The lock order is this mutex first, then the queue
// lock inside UpdateQueueAdd; calling Queue while holding the queue lock would invert it.
void AVFoundationMediaLoader::Link::Queue(std::function<void()> closure)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (loader != nullptr)
        loader->UpdateQueueAdd(std::move(closure));
}

AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha)
    : m_HasSplitAlpha(hasSplitAlpha), m_LastProducedPixelBufferTime(kDistantPast), m_PlayerPriv(playerPriv),
      m_Link(std::make_shared<Link>())
{
    m_Link->loader = this;
    // Observers capture the link weakly, so a notification arriving late neither keeps the link
    // alive nor reaches a loader that is gone.
    std::weak_ptr<Link> link = m_Link;
    m_NotificationTokens.push_back(host::foundation::DefaultNotificationCenter().AddObserver(
        avf::kAudioSessionRouteChangeNotification, nullptr, [link](const host::foundation::Notification& n) {
            // Stays 0 when the notification has no reason or holds one of another type: any_cast
            // on a pointer gives null instead of throwing.
            int reason = 0;
            if (auto found = n.userInfo.find(avf::kAudioSessionRouteChangeReasonKey); found != n.userInfo.end())
                if (const int* value = std::any_cast<int>(&found->second))
                    reason = *value;
            if (std::shared_ptr<Link> l = link.lock())
                l->Queue([l, reason] { l->loader->HandleAudioHardwareRouteChanged(reason); });
        }));
}

AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    // Close drops every observer but the route-change one, which the loop below removes. Clearing
    // the link comes last and turns any callback already under way into a no-op.
    Close();
    for (host::foundation::NotificationCenter::ObserverToken token : m_NotificationTokens)
        host::foundation::DefaultNotificationCenter().RemoveObserver(token);
    std::lock_guard<std::mutex> lock(m_Link->mutex);
    m_Link->loader = nullptr;
}

bool AVFoundationMediaLoader::OpenWithFile(const core::string& path, uint64_t offset, uint64_t size)
{
    // An existing provider makes the call fail, and the failure path then closes whatever was
    // open. Callers that want another file must Close first.
    if (m_DataProvider == nullptr && !path.empty())
    {
        m_DataProvider = ORVAN_NEW(VideoDataFileProvider, kMemVideo);
        if (m_DataProvider != nullptr && m_DataProvider->Init(path.c_str(), offset, size))
        {
            // The scheme is not one the platform can load by itself, so requests for the data go
            // to the resource loader delegate that Open installs when there is a provider.
            const std::string text = host::foundation::AddingPercentEscapes(std::string("orvanvideo://") + path.c_str());
            if (Open(host::foundation::Url::Parse(text)))
                return true;
        }
    }
    // Close resets the status; a failed open leaves it at 2.
    Close();
    // Close also clears the callbacks, so after a failed open the owner has to set them again; the
    // failure itself shows in the return value and the status.
    m_Status = 2;
    return false;
}

bool AVFoundationMediaLoader::OpenWithURL(const core::string& given)
{
    bool opened = false;
    if (!given.empty())
    {
        std::string text = given.c_str();
        if (text.find('\\') != std::string::npos)
        {
            core::string message = FormatString(
                "URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They were changed to '/'.\n%s\n",
                given.c_str());
            WarningString(message.c_str());
            for (char& c : text)
                if (c == '\\')
                    c = '/';
        }
        std::optional<host::foundation::Url> url = host::foundation::Url::Parse(text);
        // Anything that is not an HTTP URL, including text that does not parse, is taken as a
        // path: it is resolved, escaped and opened as a file URL.
        if (!(url && IsHttpURL(*url)))
        {
            const core::string resolved = ResolveVideoPath(given);
            url = host::foundation::Url::Parse(host::foundation::AddingPercentEscapes(std::string("file://") + resolved.c_str()));
        }
        opened = Open(url);
    }
    if (!opened)
    {
        Close();
        m_Status = 2;
    }
    return opened;
}

bool AVFoundationMediaLoader::Open(const std::optional<host::foundation::Url>& url)
{
    // One asset at a time: a second Open without a Close fails and leaves the current asset alone.
    // Prepare has to drop its asset before a retry for the same reason.
    if (m_Asset != nullptr)
        return false;
    m_Asset = avf::MovieAsset::WithUrl(url, true);
    if (m_Asset == nullptr)
        return false;
    // Only OpenWithFile creates a provider, so for URLs the asset loads its data without this
    // object's help. The delegate is called on a high-priority global queue, not on the main
    // thread.
    if (m_DataProvider != nullptr)
        m_Asset->ResourceLoader().SetDelegate(this, &host::darwin::GlobalQueue(host::darwin::DispatchPriority::High));
    m_PlayerReady = false;
    m_PlayerItemReady = false;
    m_AssetTracksReady = false;
    m_ReadChunkSize.store(0);
    m_TrackWidth = m_TrackHeight = 0;
    m_Duration = 0;
    m_FrameRate = 0;
    m_SourceHasAlpha = false;
    std::vector<std::string> keys = {"tracks", "playable"};
    // The duration is requested up front only for sources that are not HTTP; Prepare waits for
    // exactly the keys listed here.
    if (!IsHttpURL(m_Asset->GetUrl()))
        keys.push_back("duration");
    std::weak_ptr<Link> link = m_Link;
    m_Asset->LoadValuesAsynchronously(keys, [link, keys] {
        // m_Asset is read when the closure runs, not when it is queued, so a Close in between
        // makes Prepare see null and return.
        if (std::shared_ptr<Link> l = link.lock())
            l->Queue([l, keys] { l->loader->Prepare(l->loader->m_Asset, keys); });
    });
    return true;
}

void AVFoundationMediaLoader::Prepare(const std::shared_ptr<avf::MovieAsset>& asset, const std::vector<std::string>& keys)
{
    if (asset == nullptr)
        return;
    for (const std::string& key : keys)
    {
        std::string error;
        // Every key must have loaded; the first one that has not either starts a reload or ends
        // the opening.
        if (asset->StatusOfValueForKey(key, error) == avf::KeyStatus::Loaded)
            continue;
        if (key == "tracks" && ++m_FailedLoadTracksAttempts <= kMaxTracksReloads)
        {
            const host::foundation::Url url = asset->GetUrl();
            m_Asset->ResourceLoader().SetDelegate(nullptr, nullptr);
            m_Asset = nullptr;
            if (Open(url))
                return;
        }
        m_Status = 2;
        ReportError(FormatString("Player failed to load \"%s\"", asset->GetUrl().absoluteString.c_str()));
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    const bool playable = asset->IsPlayable();
    // Only a warning: an asset reported as not playable is still tried, as a plain item without a
    // composition.
    if (!playable)
        WarningString("Video unsupported by hardware: may not play smoothly or play at all.");
    if (playable)
    {
        m_Composition = std::make_shared<avf::MovieComposition>();
        std::string error;
        const MediaTime duration = asset->Duration();
        // The asset's whole range is copied into a composition, which is then scaled to half its
        // length: 10 seconds become 5. ReadVideoTrack stretches it back to the asset's duration.
        // If the insert fails, the item stays null and the check further down reports it.
        if (m_Composition->InsertTimeRange({MediaTime::Zero(), duration}, asset, MediaTime::Zero(), error))
        {
            m_Composition->ScaleTimeRange({MediaTime::Zero(), duration}, DivideTime(duration, 2));
            m_PlayerItem = avf::MoviePlayerItem::WithComposition(m_Composition);
        }
        if (m_PlayerItem != nullptr)
            m_PlayerItem->SetAudioTimePitchAlgorithm(avf::kTimePitchAlgorithmTimeDomain);
    }
    else
    {
        // The item plays the asset itself, so item time and asset time are equal and the divisor
        // in CopyPixelBufferForItemTime must be 1.
        m_CompositionRateMultiplier = 1;
        m_PlayerItem = avf::MoviePlayerItem::WithAsset(asset);
    }
    if (m_PlayerItem == nullptr)
    {
        ReportError(FormatString("Player failed to create playback item for [%s]", UrlText().c_str()));
        return;
    }
    std::weak_ptr<Link> link = m_Link;
    m_PlayerItem->ObserveStatus([link](avf::MoviePlayerItem::Status status) {
        if (std::shared_ptr<Link> l = link.lock())
            l->Queue([l, status] { l->loader->ObservedItemStatus(status); });
    });
    host::foundation::NotificationCenter& center = host::foundation::DefaultNotificationCenter();
    // Passing the item as the sender limits the three observers below to this item's
    // notifications, so other players in the process do not trigger them.
    const void* item = m_PlayerItem.get();
    m_NotificationTokens.push_back(center.AddObserver(avf::kPlayerItemDidPlayToEndTimeNotification, item,
        [link](const host::foundation::Notification&) {
            if (std::shared_ptr<Link> l = link.lock())
                l->Queue([l] { l->loader->PlayerReachedEnd(); });
        }));
    m_NotificationTokens.push_back(center.AddObserver(avf::kPlayerItemFailedToPlayToEndTimeNotification, item,
        [link](const host::foundation::Notification& n) {
            std::string error;
            if (auto found = n.userInfo.find(avf::kPlayerItemFailedToPlayToEndTimeErrorKey); found != n.userInfo.end())
                if (const std::string* text = std::any_cast<std::string>(&found->second))
                    error = *text;
            if (std::shared_ptr<Link> l = link.lock())
                l->Queue([l, error] { l->loader->PlayerItemFailedToPlayToEndTime(error); });
        }));
    m_NotificationTokens.push_back(center.AddObserver(avf::kPlayerItemPlaybackStalledNotification, item,
        [link](const host::foundation::Notification&) {
            if (std::shared_ptr<Link> l = link.lock())
                l->Queue([l] { l->loader->HandleStallNotification(); });
        }));
    // The player starts without an item so that the observer is in place before
    // ReplaceCurrentItem. The change to the new item is then observed, and that is what sets
    // m_PlayerItemReady.
    m_Player = avf::MoviePlayer::WithPlayerItem(nullptr);
    if (m_Player == nullptr)
    {
        ReportError(FormatString("Player failed to initialize with [%s]", UrlText().c_str()));
        return;
    }
    m_Player->ObserveCurrentItem([link](const std::shared_ptr<avf::MoviePlayerItem>& current) {
        const bool hasItem = current != nullptr;
        if (std::shared_ptr<Link> l = link.lock())
            l->Queue([l, hasItem] { l->loader->ObservedCurrentItem(hasItem); });
    });
    m_Player->ReplaceCurrentItem(m_PlayerItem);
}

void AVFoundationMediaLoader::ObservedItemStatus(avf::MoviePlayerItem::Status status)
{
    // A status queued before Close can still be delivered after it; the item is null by then and
    // the event is ignored. A non-null item also means that m_Asset is set, which ReadVideoTrack
    // relies on.
    if (m_PlayerItem == nullptr)
        return;
    const bool wasReady = m_PlayerItemReady && m_AssetTracksReady;
    if (status == avf::MoviePlayerItem::Status::Failed)
        ReportError(FormatString("Error decoding %s\n%s", UrlText().c_str(), m_PlayerItem->ErrorDescription().c_str()));
    else if (status == avf::MoviePlayerItem::Status::ReadyToPlay && !m_AssetTracksReady)
        ReadVideoTrack();
    // Item and tracks can become ready in either order, so this handler and ObservedCurrentItem
    // both test for the moment the pair turns true. Comparing with wasReady queues the output
    // setup on that change only.
    if (m_PlayerItemReady && m_AssetTracksReady && !wasReady)
        UpdateQueueAdd([this] { ConfigureOutput(); });
}

void AVFoundationMediaLoader::ObservedCurrentItem(bool hasItem)
{
    const bool wasReady = m_PlayerItemReady && m_AssetTracksReady;
    if (hasItem)
        m_PlayerItemReady = true;
    if (m_PlayerItemReady && m_AssetTracksReady && !wasReady)
        UpdateQueueAdd([this] { ConfigureOutput(); });
}

void AVFoundationMediaLoader::ReadVideoTrack()
{
    const std::vector<avf::MovieAssetTrack> tracks = m_Asset->TracksWithMediaType(avf::kMediaTypeVideo);
    // Without a video track m_AssetTracksReady stays false, so the output is never configured and
    // the ready callback does not come.
    if (tracks.empty())
    {
        ReportError(FormatString("No video tracks found in %s", UrlText().c_str()));
        return;
    }
    // Size, rate and duration come from the first video track, the same one that ConfigureOutput
    // leaves enabled.
    const avf::MovieAssetTrack& track = tracks.front();
    m_TrackWidth = track.naturalWidth;
    m_TrackHeight = track.naturalHeight;
    m_TimeScale = track.naturalTimeScale;
    m_Duration = track.timeRange.duration.Seconds();
    m_FrameRate = track.nominalFrameRate;
    m_SourceHasAlpha = TrackHasAlpha(track);
    m_ReadChunkSize.store(VideoReadChunkSize(track.estimatedDataRate, m_FrameRate));
    m_AssetTracksReady = true;
    m_CompositionRateMultiplier = 1;
    if (m_Composition != nullptr)
    {
        const MediaTime duration = m_Asset->Duration();
        // Undoes the halving done in Prepare: a 10-second asset whose composition was cut to 5
        // seconds spans 10 again, which agrees with the multiplier of 1.
        m_Composition->ScaleTimeRange({MediaTime::Zero(), m_Composition->Duration()}, DivideTime(duration, 1));
    }
    m_PlayerItem->SetAudioTimePitchAlgorithm(avf::kTimePitchAlgorithmVarispeed);
    m_PlayerItem->SetAudioTimePitchAlgorithm(avf::kTimePitchAlgorithmTimeDomain);
}

void AVFoundationMediaLoader::ConfigureOutput()
{
    // Makes the setup happen once per opening, and skips a closure that was still queued when
    // Close dropped the item.
    if (m_VideoOutput != nullptr || m_PlayerItem == nullptr)
        return;
    host::corevideo::PixelBufferAttributes attributes;
    attributes.openGLESCompatible = true;
    attributes.metalCompatible = true;
    attributes.ioSurfaceBacked = true;
    m_VideoOutput = std::make_shared<avf::MovieVideoOutput>(attributes);
    if (m_VideoOutput == nullptr)
    {
        ReportError("Player failed to create video output.");
        return;
    }
    m_PlayerItem->AddOutput(m_VideoOutput);
    ConfigureAudioOutput();
    bool first = true;
    for (const avf::MoviePlayerItem::Track& track : m_PlayerItem->Tracks())
    {
        if (track.assetTrack.mediaType != avf::kMediaTypeVideo)
            continue;
        // The first video track is enabled and any further ones are disabled; tracks of other
        // media types are left as they are.
        m_PlayerItem->SetTrackEnabled(track.assetTrack.trackID, first);
        first = false;
    }
    // Set before the callback, so the owner already finds the player ready when it is notified.
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    // Tested after the callback on purpose of what it may have changed: a Close made inside it
    // leaves the state at 2, and playback is then not started.
    if (m_PlayState == 0)
        Play();
}

uint32_t AVFoundationMediaLoader::GetWidth() const
{
    const uint32_t width = m_AssetTracksReady ? static_cast<uint32_t>(m_TrackWidth) : 0;
    // With split alpha, half of the frame's width carries the alpha, so a 1920-wide track is
    // reported as 960. Before the tracks are ready the width is 0.
    return m_HasSplitAlpha ? width >> 1 : width;
}

uint32_t AVFoundationMediaLoader::GetHeight() const
{
    return m_AssetTracksReady ? static_cast<uint32_t>(m_TrackHeight) : 0;
}

int32_t AVFoundationMediaLoader::GetPixelFormat() const
{
    // Split alpha always counts as a format with alpha, even before the tracks are known;
    // otherwise the track itself decides.
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady && m_SourceHasAlpha ? 1 : 0;
}

void AVFoundationMediaLoader::SetErrorCallback(ErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(Callback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(Callback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

std::shared_ptr<host::corevideo::PixelBuffer> AVFoundationMediaLoader::CopyPixelBufferForItemTime(const MediaTime& time)
{
    if (m_VideoOutput == nullptr)
        return nullptr;
    // Converts the caller's time to composition time. Close sets the multiplier to 0 but also
    // drops the output, so the null check above keeps that 0 out of the division.
    const MediaTime itemTime = DivideTime(time, m_CompositionRateMultiplier);
    if (m_VideoOutput->HasNewPixelBufferForItemTime(itemTime))
    {
        if (std::shared_ptr<host::corevideo::PixelBuffer> buffer = m_VideoOutput->CopyPixelBufferForItemTime(itemTime))
        {
            m_LastProducedPixelBufferTime = Now();
            // A delivered frame ends the stall, so a later one is reported again; without this,
            // only the first would be.
            m_HaveReportedConnectivityError = false;
            return buffer;
        }
    }
    // Lack of a new frame counts as trouble only for an HTTP source in play state 1 with no seek
    // pending, and once per stall.
    if (!m_HaveReportedConnectivityError && m_PlayState == 1 && !m_PendingSeekTime.IsValid() && m_Asset != nullptr
        && IsHttpURL(m_Asset->GetUrl()) && m_Player != nullptr)
    {
        const double elapsed = Now() - m_LastProducedPixelBufferTime;
        const double rate = m_Player->Rate();
        const double perFrames = m_FrameRate * rate;
        double threshold = std::numeric_limits<double>::infinity();
        // Two frame intervals, but at least 5 seconds. At 30 frames per second and rate 1 that is
        // max(0.067, 5) = 5; at rate 0.01 it is 2 / 0.3, about 6.7. A zero rate or unknown frame
        // rate leaves the threshold infinite, so nothing is reported.
        if (perFrames != 0)
            threshold = std::max(2.0 / perFrames, kStreamingDifficultyMinSeconds);
        if (elapsed > threshold)
        {
            m_HaveReportedConnectivityError = true;
            ReportError(FormatString("Player having difficulty streaming video \"%s\"", UrlText().c_str()));
        }
    }
    return nullptr;
}

void AVFoundationMediaLoader::UpdateQueueAdd(std::function<void()> closure)
{
    ReadWriteSpinLock::AutoWriteLock lock(m_UpdateQueueLock);
    // Once the loader is terminated, closures are dropped without notice.
    if (!IsTerminated())
        m_UpdateQueue.push_back(std::move(closure));
}

size_t AVFoundationMediaLoader::UpdateQueueSize()
{
    ReadWriteSpinLock::AutoWriteLock lock(m_UpdateQueueLock);
    return m_UpdateQueue.size();
}

void AVFoundationMediaLoader::UpdateQueueFlush()
{
    // The spare array is shared by all loaders: a second flushing thread would race on it.
    if (!IsMainThread())
    {
        AssertString("The video update queue is flushed on the main thread only");
        return;
    }
    std::vector<std::function<void()>>& taken = SpareUpdateQueue();
    {
        ReadWriteSpinLock::AutoWriteLock lock(m_UpdateQueueLock);
        // Only the swap happens under the lock; the closures run without it and may therefore
        // queue more work. What they add goes into m_UpdateQueue and waits for the next flush.
        taken.swap(m_UpdateQueue);
    }
    std::vector<std::function<void()>> running;
    // Moving the batch into a local leaves the shared spare empty, so a closure that flushes
    // another loader does not disturb the list being walked.
    running.swap(taken);
    for (std::function<void()>& closure : running)
    {
        // Checked before each closure, since an earlier one may have terminated the loader; the
        // rest of the batch is then discarded.
        if (IsTerminated())
            break;
        closure();
    }
    // clear keeps the allocated capacity, and the swap hands it to the spare for the next flush,
    // unless a nested flush has already put something there.
    running.clear();
    if (taken.empty())
        taken.swap(running);
}

void AVFoundationMediaLoader::ReportError(const core::string& message)
{
    if (IsMainThread())
    {
        if (m_ErrorCallback != nullptr)
            m_ErrorCallback(m_ErrorCallbackTarget, message);
        return;
    }
    // Off the main thread the message is copied into the queue. The callback is looked up when the
    // closure runs, so a Close in between, which clears it, silences the error.
    UpdateQueueAdd([this, message] {
        if (m_ErrorCallback != nullptr)
            m_ErrorCallback(m_ErrorCallbackTarget, message);
    });
}

core::string AVFoundationMediaLoader::UrlText() const
{
    return m_Asset != nullptr ? core::string(m_Asset->GetUrl().absoluteString.c_str()) : core::string();
}

void AVFoundationMediaLoader::RemoveObservations()
{
    // The route-change observer (the first token) stays for the loader's life.
    host::foundation::NotificationCenter& center = host::foundation::DefaultNotificationCenter();
    // Starts at 1 because the constructor registers the route-change observer before anything
    // else; a token pushed ahead of it would break this.
    for (size_t i = 1; i < m_NotificationTokens.size(); ++i)
        center.RemoveObserver(m_NotificationTokens[i]);
    if (m_NotificationTokens.size() > 1)
        m_NotificationTokens.resize(1);
    if (m_Player != nullptr)
    {
        if (std::shared_ptr<avf::MoviePlayerItem> current = m_Player->CurrentItem())
            current->ObserveStatus(nullptr);
        m_Player->ObserveCurrentItem(nullptr);
    }
    if (m_PlayerItem != nullptr)
        m_PlayerItem->ObserveStatus(nullptr);
}

void AVFoundationMediaLoader::Close()
{
    if (m_Player != nullptr)
        m_Player->Pause();
    // Observers go while player and item still exist, and before the item is replaced by null
    // below, so that the teardown does not queue events of its own.
    RemoveObservations();
    if (m_Asset != nullptr)
        m_Asset->ResourceLoader().SetDelegate(nullptr, nullptr);
    if (m_PlayerItem != nullptr && m_VideoOutput != nullptr)
        m_PlayerItem->RemoveOutput(m_VideoOutput);
    if (m_Player != nullptr)
        m_Player->ReplaceCurrentItem(nullptr);
    m_AudioTaps.clear();
    m_AudioMixInputs.clear();
    m_VideoOutput = nullptr;
    m_Asset = nullptr;
    m_PlayerItem = nullptr;
    m_Composition = nullptr;
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = MediaTime::Invalid();
    m_ChangingCompositionRateMultiplier = false;
    m_Player = nullptr;
    {
        // The delegate is unset further up, before its data source goes away. The delete takes the
        // provider's lock because the delegate's calls are made on another queue.
        SimpleLock::AutoLock lock(m_DataProviderLock);
        ORVAN_DELETE(m_DataProvider, kMemVideo);
        m_DataProvider = nullptr;
    }
    m_TrackWidth = m_TrackHeight = 0;
    m_Duration = 0;
    m_PlaybackRate = 1.0f;
    m_SourceHasAlpha = false;
    m_PlayerReady = false;
    m_PlayerItemReady = false;
    m_AssetTracksReady = false;
    m_FailedLoadTracksAttempts = 0;
    m_PlayState = 2;
    // Close ends with status 0, so code that wants to leave a failure visible must set 2 after
    // calling it.
    m_Status = 0;
    m_LastProducedPixelBufferTime = kDistantPast;
    m_HaveReportedConnectivityError = false;
    m_Looping = false;
    // Callbacks and their targets are cleared together, so an error closure still in the queue
    // finds no one to call, and the owner must register again before the next open.
    m_ErrorCallback = nullptr;
    m_ReadyCallback = nullptr;
    m_ReachedEndCallback = nullptr;
    m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = m_ReadyCallbackTarget = m_ReachedEndCallbackTarget = m_SeekCompletedCallbackTarget = nullptr;
}
