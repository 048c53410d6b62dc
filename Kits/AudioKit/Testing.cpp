/*
 * Gives tests a way to drive and inspect a System through its SystemState. The calls take the
 * state's lock and then set a flag, copy a value out or run the mixer, so they can be mixed with
 * calls from other threads. The flags only prepare behaviour that other parts of the kit carry out
 * later. The profile for new Systems is kept apart, in a global with its own lock, as it is set
 * before the System exists.
 */
#include "Kits/AudioKit/Testing.h"

#include <mutex>
#include <optional>

#include "Kits/AudioKit/KitCalls.h"
#include "Kits/AudioKit/KitObjects.h"

namespace audiokit::testing
{
using detail::Held;
using detail::StateOf;
using detail::SystemState;

// Negative counts are refused and 0 does nothing. The lock is held over all blocks, so no other
// call gets in between two of them. Each block is mixed into mixScratch, written to the output and
// then appended to `out`, keeping what `out` already held.
Result MixBlocks(System* system, int blocks, std::vector<float>* out)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    if (!s.initialized)
        return ERR_UNINITIALIZED;
    if (!s.IsManual() || blocks < 0)
        return ERR_UNSUPPORTED;
    for (int i = 0; i < blocks; ++i)
    {
        s.MixBlock(s.mixScratch.data());
        s.WriteBlock(s.mixScratch.data());
        if (out)
            out->insert(out->end(), s.mixScratch.begin(), s.mixScratch.end());
    }
    return OK;
}

void MarkCapture(System* system)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    s.capturing = true;
    s.capture.clear();
}

// Returns a copy, so later mixing does not change it. The capture goes on, and reading does not
// empty it.
std::vector<float> CapturedSinceMark(System* system)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    return s.capture;
}

void SetDeviceProfile(System* system, const DeviceProfile& profile)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    s.profile = profile;
    s.profileSet = true;
}

namespace
{
std::mutex g_NewSystemProfileLock;
std::optional<DeviceProfile> g_NewSystemProfile;
}

void SetProfileForNewSystems(const DeviceProfile* profile)
{
    std::lock_guard guard(g_NewSystemProfileLock);
    if (profile)
        g_NewSystemProfile = *profile;
    else
        g_NewSystemProfile.reset();
}

// Takes the profile's lock but not that of `s`, so it suits a System that no other thread can
// reach yet. The profile is copied, so a later change leaves this System as it is.
void ApplyProfileForNewSystems(SystemState& s)
{
    std::lock_guard guard(g_NewSystemProfileLock);
    if (!g_NewSystemProfile)
        return;
    s.profile = *g_NewSystemProfile;
    s.profileSet = true;
}

void RaiseDeviceListChanged(System* system)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    s.deviceListChanged = true;
}

void FailNext(System* system, const std::string& operation, Result code, int count)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    if (count <= 0)
        return;
    // Entries add up instead of replacing each other. The armed flag is raised once the entry is
    // in the list.
    s.injections.push_back({operation, code, count});
    s.injectionArmed.store(true);
}

void EnableTrace(System* system, bool enable)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    s.tracing = enable;
}

std::vector<std::string> Trace(System* system, const void* object)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    std::vector<std::string> calls;
    for (const TraceEntry& entry : s.trace)
        if (!object || entry.object == object)
            calls.push_back(entry.call);
    return calls;
}

void ClearTrace(System* system)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    s.trace.clear();
}

void SetLoaderStepping(System* system, bool stepping)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    s.loaderStepping = stepping;
}

void HoldLoads(System* system, bool held)
{
    SystemState& s = StateOf(system);
    Held guard(s.lock);
    s.loadsHeld = held;
}

void SetHostClock(System* system, ClockSource source, void* context, bool lockStep)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    s.clockSource = source;
    s.clockContext = context;
    s.clockLockStep = lockStep;
    // A null source ends the override.
    s.clockOverridden = source != nullptr;
}

// Goes through the public call and so takes no lock here. The velocity is passed as null.
void SetListener(System* system, const Vector& position, const Vector& forward, const Vector& up)
{
    system->set3DListenerAttributes(0, &position, nullptr, &forward, &up);
}

ListenerAttributes GetListener(System* system)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    return {s.listenerPosition, s.listenerVelocity, s.listenerForward, s.listenerUp};
}

int LiveChannelCount(System* system)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    return static_cast<int>(s.channels.size());
}

void SetRealVoiceCount(System* system, int count)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    s.softwareChannels = count;
}

uint64_t BlocksMixed(System* system)
{
    SystemState& s = StateOf(system);
    Held held(s.lock);
    return s.blocksMixed;
}
}
