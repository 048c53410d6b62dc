// Playback control of the media loader: play, pause, stop, seeks, steps, the rate split between
// the composition's multiplier and the player, looping, the end of the clip, stalls and audio
// route changes.
#include <cmath>

#include "Host/Darwin/Clock.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VideoBackend/AVFoundationMediaLoader.h"

namespace
{
// Matches the platform's audio session reason for a device that went away, such as unplugged
// headphones.
constexpr int kRouteChangeReasonOldDeviceUnavailable = 2;
}

// State 1 is playing, 2 is paused or stopped, and 0 records a request to play made before the
// player is ready. IsPlaying is true for 0 as well.
void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        SetEffectivePlayerRate(m_PlaybackRate);
        m_PlayState = 1;
        m_LastProducedPixelBufferTime = host::darwin::HostClock().Uptime();
    }
    else
    {
        m_PlayState = 0;
    }
}

void AVFoundationMediaLoader::Pause()
{
    if (m_Player != nullptr)
        m_Player->Pause();
    m_PlayState = 2;
}

void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->Pause();
        // Passing a null completion with doCallbacks set clears any stored one, so an earlier seek
        // that finishes late no longer reports to its caller.
        SeekTo(MediaTime::Zero(), true, nullptr, nullptr, MediaTime::Zero(), MediaTime::Zero());
    }
    m_PlayState = 2;
}

// Takes clip time and converts it to item time, which is shorter by the composition's multiplier.
// The target stays in m_PendingSeekTime until a finished seek's closure clears it. Seeks made with
// doCallbacks false leave the stored completion alone.
void AVFoundationMediaLoader::SeekTo(const MediaTime& time, bool doCallbacks, Callback completion, void* completionTarget,
                                     const MediaTime& toleranceBefore, const MediaTime& toleranceAfter)
{
    if (doCallbacks)
    {
        m_SeekCompletedCallback = completion;
        m_SeekCompletedCallbackTarget = completion != nullptr ? completionTarget : nullptr;
    }
    m_PendingSeekTime = time;
    if (m_Player == nullptr)
        return;
    // The handler holds only a weak link, so a seek still under way does not keep the link alive.
    std::weak_ptr<Link> link = m_Link;
    m_Player->SeekToTime(DivideTime(time, m_CompositionRateMultiplier), toleranceBefore, toleranceAfter,
        [link, doCallbacks](bool finished) {
            if (!finished)
                return;
            std::shared_ptr<Link> l = link.lock();
            if (l == nullptr)
                return;
            l->Queue([l, doCallbacks] {
                AVFoundationMediaLoader& self = *l->loader;
                self.m_PendingSeekTime = MediaTime::Invalid();
                self.m_LastProducedPixelBufferTime = host::darwin::HostClock().Uptime();
                // The rescaled composition has reached its position. Applying m_PlaybackRate again
                // picks up a rate that was set while the multiplier was held fixed. The flag must
                // be cleared first, or the same multiplier would be kept.
                if (self.m_ChangingCompositionRateMultiplier)
                {
                    self.m_ChangingCompositionRateMultiplier = false;
                    self.SetEffectivePlayerRate(self.m_PlaybackRate);
                }
                if (doCallbacks && self.m_SeekCompletedCallback != nullptr)
                    self.m_SeekCompletedCallback(self.m_SeekCompletedCallbackTarget);
            });
        });
}

void AVFoundationMediaLoader::SeekTo(const MediaTime& time)
{
    SeekTo(time, false, nullptr, nullptr, MediaTime::Zero(), MediaTime::Zero());
}

bool AVFoundationMediaLoader::CanStep() const
{
    return m_PlayerItem != nullptr && m_PlayerItem->CanStepForward();
}

void AVFoundationMediaLoader::StepForward()
{
    if (CanStep())
        m_PlayerItem->StepByCount(1);
}

void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    m_PlaybackRate = rate;
    if (m_PlayState == 1)
        SetEffectivePlayerRate(rate);
}

// Splits the rate into a composition multiplier n and a player rate of rate / n. With n = 2, a
// rate of 4 runs the player at 2 over a composition scaled to half the clip's length. Without a
// composition the player takes the whole rate.
void AVFoundationMediaLoader::SetEffectivePlayerRate(float rate)
{
    if (m_Player == nullptr)
        return;
    if (m_Composition == nullptr)
    {
        m_Player->SetRate(rate);
        return;
    }
    const int32_t m = m_CompositionRateMultiplier;
    // While an earlier change is still seeking, the multiplier stays put and only the player's
    // share varies.
    const int32_t n = m_ChangingCompositionRateMultiplier ? m : CompositionRateMultiplierFor(rate, m);
    const float playerRate = rate / static_cast<float>(n);
    if (n == m && m_Player->Rate() == playerRate)
        return;
    m_Player->Pause();
    // Must be read before the multiplier changes, since the item's time still follows the old
    // scale. A seek already pending keeps its target.
    if (!m_PendingSeekTime.IsValid())
        m_PendingSeekTime = m_PlayerItem->CurrentTime().Multiply(m);
    if (n != m)
    {
        m_CompositionRateMultiplier = n;
        m_ChangingCompositionRateMultiplier = true;
        // Scales from the asset's own duration, so successive changes do not compound: a 60 s clip
        // lasts 30 s at n = 2 and 20 s at n = 3.
        m_Composition->ScaleTimeRange({MediaTime::Zero(), m_Composition->Duration()}, DivideTime(m_Asset->Duration(), n));
        m_PlayerItem->SetAudioTimePitchAlgorithm(avf::kTimePitchAlgorithmVarispeed);
        m_PlayerItem->SetAudioTimePitchAlgorithm(avf::kTimePitchAlgorithmTimeDomain);
    }
    // The slack lies only in the direction of play: forward playback may land late but not early,
    // backward the reverse. At rate 4 and n = 2 it is 4 * 0.5 / 2 = 1 s of item time.
    const MediaTime tolerance = MediaTime::MakeWithSeconds(std::fabs(rate) * 0.5 / n, GetTimeScale());
    SeekTo(m_PendingSeekTime, false, nullptr, nullptr, rate > 0 ? MediaTime::Zero() : tolerance,
           rate < 0 ? MediaTime::Zero() : tolerance);
    m_Player->Play();
    // Comes after Play, which sets a rate of its own.
    m_Player->SetRate(playerRate);
}

MediaTime AVFoundationMediaLoader::GetCurrentTime() const
{
    if (!IsReady())
        return MediaTime::Zero();
    // During a multiplier change the item's time may not fit the new scale yet, so the seek target
    // stands in for it.
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    if (m_PlayerItem == nullptr)
        return MediaTime{};
    return m_PlayerItem->CurrentTime().Multiply(m_CompositionRateMultiplier);
}

// Has no effect before the player is ready; m_Looping then keeps its old value.
void AVFoundationMediaLoader::SetLoop(bool loop)
{
    if (!IsReady())
        return;
    m_Looping = loop;
    m_Player->SetActionAtItemEnd(loop ? avf::MoviePlayer::ActionAtItemEnd::None : avf::MoviePlayer::ActionAtItemEnd::Pause);
}

void AVFoundationMediaLoader::PlayerReachedEnd()
{
    // An end reported while the composition is being rescaled is not taken as the end of the clip.
    if (m_ChangingCompositionRateMultiplier)
        return;
    if (m_Looping)
        SeekTo(MediaTime::Zero());
    else
        m_PlayState = 2;
    // The handler already runs from the update queue, so the callback follows at once.
    if (m_ReachedEndCallback != nullptr)
        m_ReachedEndCallback(m_ReachedEndCallbackTarget);
}

void AVFoundationMediaLoader::PlayerItemFailedToPlayToEndTime(const std::string& error)
{
    ReportError(FormatString("Player failed to play to end \"%s\"\n%s", UrlText().c_str(), error.c_str()));
}

void AVFoundationMediaLoader::HandleStallNotification()
{
    const MediaTime now = GetCurrentTime();
    WarningString(FormatString("Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time playback of clip.",
                               now.Seconds()).c_str());
    // Seeking to the current position is what makes the player resume; it uses zero tolerance and
    // leaves the stored completion alone.
    SeekTo(now);
}

void AVFoundationMediaLoader::HandleAudioHardwareRouteChanged(int reason)
{
    if (m_PlayState != 1 || reason != kRouteChangeReasonOldDeviceUnavailable)
        return;
    LogString("Restarting video playback after audio device change");
    // Pausing drops the player's rate to 0, so SetEffectivePlayerRate does not return early on
    // finding the wanted rate already set.
    if (m_Player != nullptr)
        m_Player->Pause();
    SetEffectivePlayerRate(m_PlaybackRate);
}
