#pragma once
// The device's motion sensors and the manager apps poll them through. What the sensors read is
// process-wide and set by scripted tilt ("accel", "gyro", "motion" events); a reading stays until
// it is changed. The default device lies flat on a table: 1 g down, nothing turning. A manager
// hands out a reading only while updates of that kind run.
#include <cstdint>
#include <functional>
#include <optional>

namespace host::darwin
{
class Clock;
}
namespace host::foundation
{
class RunLoop;
}
namespace host::input
{
class ScriptedInput;
}

namespace host::coremotion
{
struct Vector3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Quaternion
{
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

struct AccelerometerData
{
    Vector3 acceleration;    // in g
    double timestamp = 0.0;
};

struct GyroData
{
    Vector3 rotationRate;    // radians per second, with the sensor's bias
    double timestamp = 0.0;
};

struct DeviceMotion
{
    Vector3 rotationRate;    // bias removed
    Vector3 userAcceleration;
    Vector3 gravity{0.0, 0.0, -1.0};
    Quaternion attitude;
    double timestamp = 0.0;
};

// The sensors' current readings and which sensors the device has.
struct MotionReadings
{
    bool accelerometerAvailable = true;
    bool gyroAvailable = true;
    bool deviceMotionAvailable = true;
    Vector3 acceleration{0.0, 0.0, -1.0};
    Vector3 rawRotationRate;
    DeviceMotion motion;
};

// The process's sensors; tests set them directly. Not locked: main thread only.
MotionReadings& HostMotion();
void ResetHostMotion();

class MotionManager
{
public:
    using AccelerometerHandler = std::function<void(const AccelerometerData&)>;
    using GyroHandler = std::function<void(const GyroData&)>;
    using DeviceMotionHandler = std::function<void(const DeviceMotion&)>;

    // Readings are stamped with `clock` (the host clock when null), which must outlive the manager.
    explicit MotionManager(const darwin::Clock* clock = nullptr) : m_Clock(clock) {}
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool IsAccelerometerAvailable() const { return HostMotion().accelerometerAvailable; }
    bool IsGyroAvailable() const { return HostMotion().gyroAvailable; }
    bool IsDeviceMotionAvailable() const { return HostMotion().deviceMotionAvailable; }

    void SetAccelerometerUpdateInterval(double seconds) { m_AccelerometerInterval = seconds; }
    void SetGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    void SetDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }
    double AccelerometerUpdateInterval() const { return m_AccelerometerInterval; }
    double GyroUpdateInterval() const { return m_GyroInterval; }
    double DeviceMotionUpdateInterval() const { return m_DeviceMotionInterval; }

    // Starting a sensor the device lacks does nothing.
    void StartAccelerometerUpdates() { m_AccelerometerActive = IsAccelerometerAvailable(); }
    void StartGyroUpdates() { m_GyroActive = IsGyroAvailable(); }
    void StartDeviceMotionUpdates() { m_DeviceMotionActive = IsDeviceMotionAvailable(); }
    // The same, with each sample pushed to `handler` on `queue`'s main queue, one per update
    // interval (the interval in force when the updates start).
    void StartAccelerometerUpdates(foundation::RunLoop& queue, AccelerometerHandler handler);
    void StartGyroUpdates(foundation::RunLoop& queue, GyroHandler handler);
    void StartDeviceMotionUpdates(foundation::RunLoop& queue, DeviceMotionHandler handler);
    void StopAccelerometerUpdates();
    void StopGyroUpdates();
    void StopDeviceMotionUpdates();
    bool IsAccelerometerActive() const { return m_AccelerometerActive; }
    bool IsGyroActive() const { return m_GyroActive; }
    bool IsDeviceMotionActive() const { return m_DeviceMotionActive; }

    // The latest readings; none while that kind of update is off.
    std::optional<AccelerometerData> LatestAccelerometerData() const;
    std::optional<GyroData> LatestGyroData() const;
    std::optional<DeviceMotion> LatestDeviceMotion() const;

private:
    struct Push
    {
        foundation::RunLoop* queue = nullptr;
        uint64_t timer = 0;
    };
    void StopPush(Push& push);
    template <typename Sample>
    void StartPush(Push& push, foundation::RunLoop& queue, double interval,
                   std::optional<Sample> (MotionManager::*latest)() const, std::function<void(const Sample&)> handler);
    double Now() const;

    Push m_AccelerometerPush, m_GyroPush, m_DeviceMotionPush;

    const darwin::Clock* m_Clock;
    double m_AccelerometerInterval = 0.01;
    double m_GyroInterval = 0.01;
    double m_DeviceMotionInterval = 0.01;
    bool m_AccelerometerActive = false;
    bool m_GyroActive = false;
    bool m_DeviceMotionActive = false;
};

// Makes the feed's "accel", "gyro" and "motion" events change the sensors' readings.
void InstallScriptedMotion(input::ScriptedInput& feed);
}
