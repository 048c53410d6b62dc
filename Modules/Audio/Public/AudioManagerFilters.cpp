// The audio manager's side of script filters: the shared sample array, and the filter units across a close and
// reopen of the kit system.
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/ScriptSampleBuffers.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// Collects the live behaviours into a temporary array first, then calls the step for those that
// have a filter. The static cast relies on the collection being limited to that type.
template<class Step>
void ForEachScriptFilter(Step step)
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    CollectLiveObjectsOfType(MonoBehaviour::GetClassTypeStatic(), behaviours, false);
    for (Object* object : behaviours)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(object);
        if (AudioCustomFilter* filter = behaviour->GetAudioCustomFilter())
            step(*behaviour, *filter);
    }
}
}

void AudioManager::RebuildScriptSampleBuffers()
{
    if (m_DisableAudio || m_FMODSystem == nullptr)
        return;
    // The array object is made once and reused across restarts, so the pointer the mixer thread
    // loads stays the same. The release store pairs with the acquire load in
    // GetScriptSampleBuffers.
    ScriptSampleBuffers* buffers = m_ScriptSampleBuffers.load(std::memory_order_acquire);
    if (buffers == nullptr)
    {
        buffers = ORVAN_NEW(ScriptSampleBuffers, kMemAudio);
        m_ScriptSampleBuffers.store(buffers, std::memory_order_release);
    }
    unsigned int frames = 0;
    int count = 0;
    int outputChannels = 0, inputChannels = 0;
    m_FMODSystem->getDSPBufferSize(&frames, &count);
    m_FMODSystem->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
    // Sized for the wider of output and input: 1024 frames with 6 output and 2 input channels give
    // 6144 samples. The extra 0 keeps a negative channel count from turning into a huge size.
    buffers->Rebuild(static_cast<size_t>(frames) * static_cast<size_t>(std::max({outputChannels, inputChannels, 0})));
}

void AudioManager::SaveAndReleaseScriptFilters()
{
    // Every filter's unit goes with the system, whoever holds it: a unit left behind would outlive its system.
    ForEachScriptFilter([](MonoBehaviour&, AudioCustomFilter& customFilter) {
        // The bypass state must be read before Release lets go of the unit. A filter without a
        // unit keeps the state it saved earlier.
        if (audiokit::DSP* dsp = customFilter.GetDSP())
        {
            AUDIO_KIT_CHECK(kAudioManagerSourcePath, dsp->getBypass(&customFilter.m_SavedBypassState));
            customFilter.Release();
        }
    });
}

void AudioManager::RestoreScriptFilters()
{
    // Needs the reopened system. Each behaviour is asked for its unit, which then gets back the
    // bypass state saved before the close; a null unit is skipped.
    ForEachScriptFilter([](MonoBehaviour& behaviour, AudioCustomFilter& customFilter) {
        if (audiokit::DSP* dsp = behaviour.GetAudioFilterUnit())
            AUDIO_KIT_CHECK(kAudioManagerSourcePath, dsp->setBypass(customFilter.m_SavedBypassState));
    });
}
