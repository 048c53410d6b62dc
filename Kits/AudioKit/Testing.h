#pragma once
// The kit's test interface: mixing on demand, capturing the mix, scripted devices, injected failures,
// a call trace and stepped non-blocking opens. Only tests use it.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"

namespace audiokit::testing
{
struct DeviceDriver
{
    std::string name;
};

struct DeviceProfile
{
    std::vector<DeviceDriver> drivers = {{"Default device"}};    // may be empty: no device at all
    Caps caps = 0;
    int controlPanelRate = 48000;
    SpeakerMode controlPanelSpeakerMode = SPEAKERMODE_STEREO;
    std::vector<int> acceptedRates;       // empty: every rate from 8000 to 192000
    std::vector<int> refusedSpeakerModes;
    bool initFails = false;
    bool setDriverFails = false;
};

struct Injection
{
    std::string operation;    // e.g. "System::init", "Channel::setPosition"
    Result code = OK;
    int count = 0;
};

struct TraceEntry
{
    const void* object;
    std::string call;    // "Channel::setVolume(0.5)"
};

// Seconds of the clock the paced outputs follow, and whether it is a virtual (lock-step) clock.
using ClockSource = double (*)(void* context);

// Mixes `blocks` blocks on the calling thread (manual outputs only) and appends the interleaved
// float output to `out` when given.
Result MixBlocks(System* system, int blocks, std::vector<float>* out = nullptr);
// Starts keeping every mixed sample from now on (dropping what was kept before).
void MarkCapture(System* system);
// The samples mixed since the mark, interleaved.
std::vector<float> CapturedSinceMark(System* system);

void SetDeviceProfile(System* system, const DeviceProfile& profile);
// The profile every System created from now on starts with (null: none), for tests of code that
// creates its own System.
void SetProfileForNewSystems(const DeviceProfile* profile);
// The output reports a changed device list; the event is raised at the next update.
void RaiseDeviceListChanged(System* system);

void FailNext(System* system, const std::string& operation, Result code, int count = 1);

void EnableTrace(System* system, bool enable);
// The calls since tracing was enabled, in order; only those on `object` when it is given.
std::vector<std::string> Trace(System* system, const void* object = nullptr);
void ClearTrace(System* system);

// Non-blocking opens are done by System::update, one step per update, instead of the loader thread.
// Manual outputs always step. While held, updates leave pending opens loading.
void SetLoaderStepping(System* system, bool stepping);
void HoldLoads(System* system, bool held);

// The clock that paces the no-sound and WAV outputs; lockStep mixes due blocks at each update.
void SetHostClock(System* system, ClockSource source, void* context, bool lockStep);
// Listener position and orientation, as System::set3DListenerAttributes sets them.
void SetListener(System* system, const Vector& position, const Vector& forward, const Vector& up);
struct ListenerAttributes
{
    Vector position, velocity, forward, up;
};
// What System::set3DListenerAttributes set last.
ListenerAttributes GetListener(System* system);

// Changes how many voices are played really after start-up; the next mixed block ranks the voices with it.
void SetRealVoiceCount(System* system, int count);

// Counts for tests of the object tables.
int LiveChannelCount(System* system);
uint64_t BlocksMixed(System* system);
}
