/*
 * Serves motion readings in two ways: on request through the Latest methods, and pushed by a
 * repeating run loop timer that calls those same methods. The readings live in one process-wide
 * object that scripted events overwrite in place, while each manager keeps its own active flags,
 * intervals and timers. A start with a handler sets the active flag first and adds a timer only
 * when the sensor is available; a stop clears the flag, then the timer. Nothing is queued, so of
 * several events between two ticks a handler sees only the last values.
 */
#include "Host/CoreMotion/MotionManager.h"

#include <vector>

#include "Host/Darwin/Clock.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Input/ScriptedInput.h"

namespace host::coremotion
{
namespace
{
MotionReadings gReadings;

// A list without exactly three numbers leaves `out` as it was, so an event that carries only
// gravity keeps the earlier rotation rate.
void SetFrom(const std::vector<double>& values, Vector3& out)
{
    if (values.size() == 3)
        out = {values[0], values[1], values[2]};
}
}

MotionReadings& HostMotion() { return gReadings; }

// The availability flags go back to true as well; managers already started keep their active
// flags.
void ResetHostMotion() { gReadings = MotionReadings(); }

// The timer callbacks capture `this`, so they must be invalidated before the manager goes away.
// The queue is held as a plain pointer and has to live until its push is stopped.
MotionManager::~MotionManager()
{
    StopPush(m_AccelerometerPush);
    StopPush(m_GyroPush);
    StopPush(m_DeviceMotionPush);
}

void MotionManager::StopPush(Push& push)
{
    // Timer 0 stands for no timer, and resetting the push below makes a second stop do nothing.
    if (push.queue && push.timer)
        push.queue->InvalidateTimer(push.timer);
    push = Push();
}

template <typename Sample>
void MotionManager::StartPush(Push& push, foundation::RunLoop& queue, double interval,
                              std::optional<Sample> (MotionManager::*latest)() const,
                              std::function<void(const Sample&)> handler)
{
    // Each kind has at most one push. An empty handler therefore ends the earlier push but leaves
    // the sensor active for polling.
    StopPush(push);
    if (!handler)
        return;
    push.queue = &queue;
    // An interval of 0 or less becomes 0.01 s, about 100 calls a second.
    push.timer = queue.AddTimer(interval > 0.0 ? interval : 0.01, true, [this, latest, handler = std::move(handler)] {
        if (std::optional<Sample> sample = (this->*latest)())
            handler(*sample);
    });
}

void MotionManager::StartAccelerometerUpdates(foundation::RunLoop& queue, AccelerometerHandler handler)
{
    // Sets the active flag from the sensor's availability, which the check below relies on.
    StartAccelerometerUpdates();
    if (m_AccelerometerActive)
        StartPush(m_AccelerometerPush, queue, m_AccelerometerInterval, &MotionManager::LatestAccelerometerData,
                  std::move(handler));
}

void MotionManager::StartGyroUpdates(foundation::RunLoop& queue, GyroHandler handler)
{
    StartGyroUpdates();
    if (m_GyroActive)
        StartPush(m_GyroPush, queue, m_GyroInterval, &MotionManager::LatestGyroData, std::move(handler));
}

void MotionManager::StartDeviceMotionUpdates(foundation::RunLoop& queue, DeviceMotionHandler handler)
{
    StartDeviceMotionUpdates();
    if (m_DeviceMotionActive)
        StartPush(m_DeviceMotionPush, queue, m_DeviceMotionInterval, &MotionManager::LatestDeviceMotion,
                  std::move(handler));
}

void MotionManager::StopAccelerometerUpdates()
{
    m_AccelerometerActive = false;
    StopPush(m_AccelerometerPush);
}

void MotionManager::StopGyroUpdates()
{
    m_GyroActive = false;
    StopPush(m_GyroPush);
}

void MotionManager::StopDeviceMotionUpdates()
{
    m_DeviceMotionActive = false;
    StopPush(m_DeviceMotionPush);
}

// Taken when a reading is handed out, so an unchanged reading gets a new timestamp at each call.
double MotionManager::Now() const { return (m_Clock ? *m_Clock : darwin::HostClock()).Uptime(); }

std::optional<AccelerometerData> MotionManager::LatestAccelerometerData() const
{
    if (!m_AccelerometerActive)
        return std::nullopt;
    return AccelerometerData{HostMotion().acceleration, Now()};
}

std::optional<GyroData> MotionManager::LatestGyroData() const
{
    if (!m_GyroActive)
        return std::nullopt;
    return GyroData{HostMotion().rawRotationRate, Now()};
}

std::optional<DeviceMotion> MotionManager::LatestDeviceMotion() const
{
    if (!m_DeviceMotionActive)
        return std::nullopt;
    // A copy, so the stamp does not end up in the shared readings.
    DeviceMotion motion = HostMotion().motion;
    motion.timestamp = Now();
    return motion;
}

void InstallScriptedMotion(input::ScriptedInput& feed)
{
    // These handlers capture no manager: they write the shared readings whether or not updates
    // run.
    feed.SetHandler(input::EventType::Accel, [](const input::InputEvent& event) {
        HostMotion().acceleration = {event.x, event.y, event.z};
    });
    feed.SetHandler(input::EventType::Gyro, [](const input::InputEvent& event) {
        HostMotion().rawRotationRate = {event.x, event.y, event.z};
    });
    feed.SetHandler(input::EventType::Motion, [](const input::InputEvent& event) {
        DeviceMotion& motion = HostMotion().motion;
        SetFrom(event.rotationRate, motion.rotationRate);
        SetFrom(event.userAcceleration, motion.userAcceleration);
        SetFrom(event.gravity, motion.gravity);
        // The order is x, y, z, w, so 0, 0, 0, 1 means no rotation.
        if (event.attitude.size() == 4)
            motion.attitude = {event.attitude[0], event.attitude[1], event.attitude[2], event.attitude[3]};
    });
}
}
