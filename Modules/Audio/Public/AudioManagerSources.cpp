// The audio manager's side of the sources: the list of enabled sources, the play requests filed
// for the next update, and the fixed and frame refreshes.
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/PlayerLoop/TimeManager.h"

void AudioManager::AddSource(AudioSource& source)
{
    m_Sources.push_back(source.m_SourceNode);
}

void AudioManager::AddMixer(AudioMixer& mixer)
{
    mixer.GetManagerNode().RemoveFromList();
    m_Mixers.push_back(mixer.GetManagerNode());
}

void AudioManager::RemoveMixer(AudioMixer& mixer)
{
    mixer.GetManagerNode().RemoveFromList();
}

void AudioManager::UpdateMixers()
{
    const TimeManager* time = GetTimeManagerPtr();
    const float scaled = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const float unscaled = time != nullptr ? time->GetUnscaledDeltaTime() : 0.0f;
    ForEachMixer([&](AudioMixer& mixer) { UpdateMixer(mixer, mixer.GetUpdateMode() == 0 ? scaled : unscaled); });
}

void AudioManager::RemoveSource(AudioSource& source)
{
    source.m_SourceNode.RemoveFromList();
    source.m_ScheduledNode.RemoveFromList();
}

void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    source.m_ScheduledNode.RemoveFromList();
    source.SetPlayDelay(time);
    m_ScheduledSources.push_back(source.m_ScheduledNode);
}

void AudioManager::UnscheduleSource(AudioSource& source)
{
    source.m_ScheduledNode.RemoveFromList();
}

size_t AudioManager::SourceCount()
{
    size_t count = 0;
    for (ListNode<AudioSource>* node = m_Sources.first(); node != nullptr && node != m_Sources.end(); node = node->GetNext())
        ++count;
    return count;
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

void AudioManager::ProcessScheduledSources()
{
    const uint64_t now = GetDSPClock();
    // Each started source moves to the end of the sources list, never within the scheduled one, so
    // the next node is read before the source is handled.
    ListNode<AudioSource>* node = m_ScheduledSources.first();
    while (node != nullptr && node != m_ScheduledSources.end())
    {
        ListNode<AudioSource>* next = node->GetNext();
        AudioSource& source = *node->GetData();
        SoundChannelInstance* instance = source.GetMainChannel().Get();
        if (instance != nullptr)
        {
            const double delay = source.GetPlayDelay();
            if (delay != 0.0)
            {
                int rate = 0;
                m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
                const uint64_t start = static_cast<uint64_t>(-(delay * rate)) + now;
                instance->setDelay(audiokit::DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(start >> 32),
                                   static_cast<unsigned int>(start & 0xFFFFFFFFu));
                source.SetHasStartDelay(true);
            }
            m_Sources.push_back(source.m_SourceNode);
            source.UpdatePauseState();
        }
        node = next;
    }
    m_ScheduledSources.clear();
}

namespace
{
// Calls `step` on every listed source; a source may move itself to the end of the list or leave it
// while it runs, so the walk stops at the last source it started with.
template<class Step>
void ForEachSource(List<AudioSource>& sources, Step step)
{
    if (sources.empty())
        return;
    ListNode<AudioSource>* last = sources.end()->GetPrev();
    ListNode<AudioSource>* node = sources.first();
    while (node != nullptr && node != sources.end())
    {
        ListNode<AudioSource>* next = node->GetNext();
        const bool wasLast = node == last;
        step(*node->GetData());
        if (wasLast)
            break;
        node = next;
    }
}
}

void AudioManager::RefreshSources(bool fixedStep)
{
    if (fixedStep)
        ForEachSource(m_Sources, [](AudioSource& source) { source.FixedUpdate(); });
    else
        ForEachSource(m_Sources, [](AudioSource& source) { source.Update(); });
}

void AudioManager::RefreshPauseState()
{
    ForEachSource(m_Sources, [](AudioSource& source) { source.UpdatePauseState(); });
}

void AudioManager::ReleaseSourceKitObjects()
{
    ForEachSource(m_Sources, [](AudioSource& source) { source.ReleaseKitObjects(); });
}
