#pragma once
// The motion sensors as devices of the newer input system: the accelerometer, the gyroscope and,
// from the device-motion service, gravity, attitude and linear acceleration. They stay silent until
// their reader enables them with a device command; then every sample the sensor pushes on the main
// queue becomes a state event, in device coordinates.
#include <cstdint>
#include <memory>

#include "Platform/iOS/NewInput/StateEvent.h"
#include "Runtime/Input/System/InputRegistry.h"

namespace host::coremotion
{
class MotionManager;
}
namespace host::foundation
{
class RunLoop;
}

namespace iphone::NewInput
{
constexpr uint32_t kAccelerometerStateFormat = MakeFourCC("ACCL");
constexpr uint32_t kGyroscopeStateFormat = MakeFourCC("GYRO");
constexpr uint32_t kGravityStateFormat = MakeFourCC("GRV ");
constexpr uint32_t kAttitudeStateFormat = MakeFourCC("ATTD");
constexpr uint32_t kLinearAccelerationStateFormat = MakeFourCC("LACC");

constexpr uint32_t kCommandEnable = MakeFourCC("ENBL");
constexpr uint32_t kCommandDisable = MakeFourCC("DSBL");
constexpr uint32_t kCommandQueryEnabled = MakeFourCC("QENB");
constexpr uint32_t kCommandSamplingFrequency = MakeFourCC("SMPL");

constexpr uint16_t kVectorEventSize = 36;
constexpr uint16_t kAttitudeEventSize = 40;

// What the motion devices share: the manager, the queue their samples arrive on, and the clock
// the samples' timestamps count from (seconds since the device booted).
struct MotionDeviceContext
{
    InputRegistry* registry = nullptr;
    std::shared_ptr<host::coremotion::MotionManager> manager;
    host::foundation::RunLoop* queue = nullptr;
    double (*uptime)() = nullptr;
};

// The motion manager's operations on one of its services (accelerometer, gyroscope or device-motion updates).
struct MotionService
{
    void (host::coremotion::MotionManager::*stop)();
    bool (host::coremotion::MotionManager::*active)() const;
    void (host::coremotion::MotionManager::*setInterval)(double seconds);
};

// The device commands, the same for every motion device; each acts on its own service.
class MotionServiceDevice : public InputDeviceCallbacks
{
public:
    int64_t OnDeviceCommand(uint32_t command, void* buffer, int32_t bufferSize) override;

protected:
    MotionServiceDevice(MotionDeviceContext context, const MotionService& service)
        : m_Context(std::move(context)), m_Service(service) {}
    // Starts the service with the device's sample handler.
    virtual void StartUpdates() = 0;
    void StopUpdates();

    // A sample's timestamp in the input time base.
    double EventTime(double timestamp) const;
    int32_t Register(const char* type);
    void Unregister(const uint8_t* event);

    MotionDeviceContext m_Context;
    MotionService m_Service;
};

class AccelerometerDevice final : public MotionServiceDevice
{
public:
    explicit AccelerometerDevice(MotionDeviceContext context);
    ~AccelerometerDevice() override;
    const uint8_t* GetEvent() const { return m_Event; }

private:
    void StartUpdates() override;

    uint8_t m_Event[kVectorEventSize] = {};
};

class GyroscopeDevice final : public MotionServiceDevice
{
public:
    explicit GyroscopeDevice(MotionDeviceContext context);
    ~GyroscopeDevice() override;
    const uint8_t* GetEvent() const { return m_Event; }

private:
    void StartUpdates() override;

    uint8_t m_Event[kVectorEventSize] = {};
};

// Three devices over the one device-motion service.
class MotionDevice final : public MotionServiceDevice
{
public:
    explicit MotionDevice(MotionDeviceContext context);
    ~MotionDevice() override;
    const uint8_t* GetGravityEvent() const { return m_GravityEvent; }
    const uint8_t* GetAttitudeEvent() const { return m_AttitudeEvent; }
    const uint8_t* GetLinearAccelerationEvent() const { return m_LinearAccelerationEvent; }

private:
    void StartUpdates() override;

    uint8_t m_GravityEvent[kVectorEventSize] = {};
    uint8_t m_AttitudeEvent[kAttitudeEventSize] = {};
    uint8_t m_LinearAccelerationEvent[kVectorEventSize] = {};
};
}
