// The audio manager while the game runs: the frame and fixed-step updates, the listeners, the pause
// model, device-list and configuration changes, and the plug-in names.
#include <cstring>

#include "Modules/Audio/Public/AudioBindings.h"
#include "Modules/Audio/Public/AudioEffectHostState.h"
#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
// The setting when a native effect of these flags carries its name; the cache keeps the last name found.
core::string FindPluginName(const core::string& setting, core::string& cache, uint64_t flagMask)
{
    // Once a name has been found, later calls return here without collecting the effects again.
    // After a change from A to B the scan runs; if B is missing, the cache still holds A, the
    // result is empty and the next call scans again.
    if (!setting.empty() && setting == cache)
        return setting;
    if (setting.empty())
        return core::string();
    dynamic_array<NativeEffectHandle*> effects(kMemTempAlloc);
    CollectNativeEffectDefinitions(effects, flagMask);
    for (NativeEffectHandle* handle : effects)
    {
        if (setting == handle->record->definition.name)
        {
            cache = setting;
            return core::string(handle->record->definition.name);
        }
    }
    return core::string();
}

audiokit::Vector KitVector(const Vector3f& v)
{
    return audiokit::Vector{v.x, v.y, v.z};
}
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    // Order matters: a scheduled source that starts joins the sources list in time for this
    // frame's refresh, listeners move before the sources are refreshed, and the kit's update comes
    // after them all so that it works with this frame's values.
    UpdateMixers();
    ProcessScheduledSources();
    ForEachListener([](AudioListener& listener) { listener.Update(); });
    RefreshSources(false);
    UpdateHostState();
    AUDIO_KIT_CHECK(kAudioManagerSourcePath, m_FMODSystem->update());
    // A change the kit raised on another thread is handled here, so that the flags below are only
    // ever written on the main thread.
    if (m_DeviceListChangeQueued.exchange(false, std::memory_order_acq_rel))
        HandleDeviceListChange();
    // The device change handled just above can set this flag, so its restart happens in the same
    // frame. Clearing the flag first keeps a request made during the restart for the next Update.
    if (m_RestartRequested)
    {
        m_RestartRequested = false;
        RestartSoundSystem();
    }
    // Runs after any restart, so callbacks that query the audio system meet the new one.
    ProcessConfigurationChange();
    NotifyScriptsOfAudioManagerUpdate();
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    // Listeners go before sources, as in the frame update, but the kit's own update is not called
    // here.
    ForEachListener([](AudioListener& listener) { listener.FixedUpdate(); });
    RefreshSources(true);
}

void AudioManager::UpdateHostState()
{
    AudioEffectHostState& host = GetAudioEffectHostState();
    // The rate is published as 0 if the query fails to fill it in.
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    host.sampleRate.store(rate, std::memory_order_relaxed);
    // Only the updated and paused bits are touched; other bits are carried over. The relaxed
    // accesses give no ordering with other data.
    uint32_t flags = host.flags.load(std::memory_order_relaxed);
    flags |= kAudioEffectHostUpdated;
    flags = m_ApplicationPause ? flags | kAudioEffectHostPaused : flags & ~static_cast<uint32_t>(kAudioEffectHostPaused);
    host.flags.store(flags, std::memory_order_relaxed);
}

// ---- Listeners ----

void AudioManager::AddListener(AudioListener& listener)
{
    // Unlinking first lets a listener be added again. With A then B listed, adding A gives B then
    // A, and A becomes current.
    listener.m_ListenerNode.RemoveFromList();
    m_Listeners.push_back(listener.m_ListenerNode);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    // If this was the newest listener, the one added before it becomes current at once.
    listener.m_ListenerNode.RemoveFromList();
}

AudioListener* AudioManager::GetCurrentListener()
{
    // New listeners go to the back, so the node before the end marker is the newest. An empty list
    // has no such node, hence the test.
    return m_Listeners.empty() ? nullptr : m_Listeners.end()->GetPrev()->GetData();
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                                         const Vector3f& up)
{
    if (m_FMODSystem == nullptr)
        return;
    const audiokit::Vector pos = KitVector(position), vel = KitVector(velocity), fwd = KitVector(forward), top = KitVector(up);
    m_FMODSystem->set3DListenerAttributes(0, &pos, &vel, &fwd, &top);
    // The matrix comes from the current listener, whichever one supplied the vectors, and is
    // copied as it stands, so it must be refreshed before this call. Only the first 16 floats are
    // replaced.
    if (AudioListener* current = GetCurrentListener())
        std::memcpy(m_SharedSpatialData, current->GetWorldToLocalMatrix().GetPtr(), 16 * sizeof(float));
}

// ---- Pause ----

void AudioManager::SetListenerPause(bool paused)
{
    // An unchanged value skips the walk over all the sources.
    if (paused == m_ListenerPause)
        return;
    m_ListenerPause = paused;
    RefreshPauseState();
}

void AudioManager::SetApplicationPause(bool paused)
{
    if (paused == m_ApplicationPause)
        return;
    m_ApplicationPause = paused;
    // Resuming after a session that only found the silent output tries a real device again; the
    // sources are then evaluated against the new system.
    if (!paused && m_EmulatedOutput)
    {
        RestartSoundSystem();
        m_EmulatedOutput = false;
    }
    RefreshPauseState();
}

// ---- Devices and configuration ----

void AudioManager::OnDeviceListChanged()
{
    if (!IsMainThread())
    {
        // Several changes raised before the next Update collapse into one, since only a flag is
        // kept.
        m_DeviceListChangeQueued.store(true, std::memory_order_release);
        return;
    }
    HandleDeviceListChange();
}

void AudioManager::HandleDeviceListChange()
{
    if (m_FMODSystem == nullptr)
        return;
    int count = 0;
    // With no driver to switch to, or a failed query, the running system is left as it is.
    if (m_FMODSystem->getNumDrivers(&count) != audiokit::OK || count == 0)
        return;
    // Selects the current device identity again. Success only marks the change as pending;
    // ProcessConfigurationChange sends the notification later.
    if (SetOutputDevice(m_CurrentDevice))
    {
        m_ConfigurationChangePending = true;
        m_DeviceWasChanged = true;
        return;
    }
    WarningString("Default audio device was changed, but the audio system failed to initialize it. Attempting to reset "
                  "sound system.");
    // Update carries out the restart, so it does not happen inside the kit's device callback.
    m_RestartRequested = true;
}

void AudioManager::ProcessConfigurationChange()
{
    if (!m_ConfigurationChangePending)
        return;
    // The flags are copied and cleared before the callbacks run, so a change made by a callback
    // marks itself pending again and is not lost.
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_ConfigurationChangePending = false;
    m_DeviceWasChanged = false;
    const int32_t previousDepth = m_NotificationDepth++;
    // The outer call sees depth 0 and a nested one sees 1, and both notify. A third sees 2 and
    // only logs the error. The depth is lowered on both paths.
    if (previousDepth < 2)
    {
        GetGlobalCallbacks().audioConfigurationChanged.Invoke();
        NotifyScriptsOfConfigurationChange(deviceWasChanged);
    }
    else
    {
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have "
                    "been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    }
    --m_NotificationDepth;
}

// ---- Plug-in names ----

core::string AudioManager::GetSpatializerPluginName()
{
    // The spatializer and the decoder have separate caches, so looking up one name does not push
    // out the other.
    return FindPluginName(m_SpatializerPlugin, m_SpatializerNameCache, kNativeEffectSpatializer);
}

core::string AudioManager::GetAmbisonicDecoderPluginName(uint64_t flagMask)
{
    return FindPluginName(m_AmbisonicDecoderPlugin, m_AmbisonicDecoderNameCache, flagMask);
}
