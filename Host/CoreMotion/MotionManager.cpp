#include "Host/CoreMotion/MotionManager.h"

#include <vector>

#include "Host/Darwin/Clock.h"
#include "Host/Input/ScriptedInput.h"

namespace host::coremotion
{
namespace
{
MotionReadings gReadings;

void SetFrom(const std::vector<double>& values, Vector3& out)
{
    if (values.size() == 3)
        out = {values[0], values[1], values[2]};
}
}

MotionReadings& HostMotion() { return gReadings; }

void ResetHostMotion() { gReadings = MotionReadings(); }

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
    DeviceMotion motion = HostMotion().motion;
    motion.timestamp = Now();
    return motion;
}

void InstallScriptedMotion(input::ScriptedInput& feed)
{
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
        if (event.attitude.size() == 4)
            motion.attitude = {event.attitude[0], event.attitude[1], event.attitude[2], event.attitude[3]};
    });
}
}
