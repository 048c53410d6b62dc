#include "Platform/iOS/NewInput/MotionDevices.h"

#include <cmath>
#include <cstring>

#include "Host/CoreMotion/MotionManager.h"
#include "Host/Foundation/RunLoop.h"

namespace iphone::NewInput
{
namespace
{
using host::coremotion::MotionManager;

constexpr MotionService kAccelerometerService{&MotionManager::StopAccelerometerUpdates,
    &MotionManager::IsAccelerometerActive, &MotionManager::SetAccelerometerUpdateInterval};
constexpr MotionService kGyroscopeService{&MotionManager::StopGyroUpdates, &MotionManager::IsGyroActive,
    &MotionManager::SetGyroUpdateInterval};
constexpr MotionService kDeviceMotionService{&MotionManager::StopDeviceMotionUpdates,
    &MotionManager::IsDeviceMotionActive, &MotionManager::SetDeviceMotionUpdateInterval};

template <size_t N>
void StoreFloats(uint8_t* event, const float (&values)[N])
{
    std::memcpy(event + kInputStateEventHeaderSize, values, sizeof(values));
}

void StoreVector(uint8_t* event, const host::coremotion::Vector3& v)
{
    StoreFloats(event, {float(v.x), float(v.y), float(v.z)});
}
}

int64_t MotionServiceDevice::OnDeviceCommand(uint32_t command, void* buffer, int32_t bufferSize)
{
    switch (command)
    {
        case kCommandEnable:
            StartUpdates();
            return kCommandHandled;
        case kCommandDisable:
            StopUpdates();
            return kCommandHandled;
        case kCommandQueryEnabled:
            if (buffer == nullptr || bufferSize != 1)
                return kCommandNotSupported;
            *static_cast<uint8_t*>(buffer) = ((*m_Context.manager).*m_Service.active)() ? 1 : 0;
            return kCommandHandled;
        case kCommandSamplingFrequency:
        {
            if (buffer == nullptr || bufferSize != 4)
                return kCommandNotSupported;
            float frequency;
            std::memcpy(&frequency, buffer, sizeof(frequency));
            // A frequency of 0, below 0 or not a number has no interval.
            if (!(frequency > 0.0f) || !std::isfinite(frequency))
                return kCommandNotSupported;
            ((*m_Context.manager).*m_Service.setInterval)(1.0 / double(frequency));
            return kCommandHandled;
        }
        default:
            return kCommandNotSupported;
    }
}

void MotionServiceDevice::StopUpdates()
{
    ((*m_Context.manager).*m_Service.stop)();
}

double MotionServiceDevice::EventTime(double timestamp) const
{
    return m_Context.registry->GetInputEventTime() - (m_Context.uptime() - timestamp);
}

int32_t MotionServiceDevice::Register(const char* type)
{
    return m_Context.registry->DescribeAndRegisterInputDevice("iOS", type, "", "", "", "", this);
}

void MotionServiceDevice::Unregister(const uint8_t* event)
{
    m_Context.registry->UnregisterInputDevice(EventDeviceId(event), m_Context.registry->GetInputEventTime());
}

AccelerometerDevice::AccelerometerDevice(MotionDeviceContext context)
    : MotionServiceDevice(std::move(context), kAccelerometerService)
{
    SetUpStateEvent(m_Event, kVectorEventSize, Register("Accelerometer"), kAccelerometerStateFormat);
}

AccelerometerDevice::~AccelerometerDevice()
{
    Unregister(m_Event);
    StopUpdates();
}

void AccelerometerDevice::StartUpdates()
{
    m_Context.manager->StartAccelerometerUpdates(*m_Context.queue,
        [this](const host::coremotion::AccelerometerData& sample) {
            SetEventTime(m_Event, EventTime(sample.timestamp));
            StoreVector(m_Event, sample.acceleration);
            m_Context.registry->QueueInputEvent(m_Event);
        });
}


GyroscopeDevice::GyroscopeDevice(MotionDeviceContext context) : MotionServiceDevice(std::move(context), kGyroscopeService)
{
    SetUpStateEvent(m_Event, kVectorEventSize, Register("Gyroscope"), kGyroscopeStateFormat);
}

GyroscopeDevice::~GyroscopeDevice()
{
    Unregister(m_Event);
    StopUpdates();
}

void GyroscopeDevice::StartUpdates()
{
    m_Context.manager->StartGyroUpdates(*m_Context.queue, [this](const host::coremotion::GyroData& sample) {
        SetEventTime(m_Event, EventTime(sample.timestamp));
        StoreVector(m_Event, sample.rotationRate);
        m_Context.registry->QueueInputEvent(m_Event);
    });
}


MotionDevice::MotionDevice(MotionDeviceContext context) : MotionServiceDevice(std::move(context), kDeviceMotionService)
{
    SetUpStateEvent(m_GravityEvent, kVectorEventSize, Register("Gravity"), kGravityStateFormat);
    SetUpStateEvent(m_AttitudeEvent, kAttitudeEventSize, Register("Attitude"), kAttitudeStateFormat);
    SetUpStateEvent(m_LinearAccelerationEvent, kVectorEventSize, Register("LinearAcceleration"),
                    kLinearAccelerationStateFormat);
}

MotionDevice::~MotionDevice()
{
    Unregister(m_GravityEvent);
    Unregister(m_AttitudeEvent);
    Unregister(m_LinearAccelerationEvent);
    StopUpdates();
}

void MotionDevice::StartUpdates()
{
    m_Context.manager->StartDeviceMotionUpdates(*m_Context.queue, [this](const host::coremotion::DeviceMotion& sample) {
        const double time = EventTime(sample.timestamp);
        SetEventTime(m_GravityEvent, time);
        SetEventTime(m_AttitudeEvent, time);
        SetEventTime(m_LinearAccelerationEvent, time);
        StoreVector(m_GravityEvent, sample.gravity);
        const host::coremotion::Quaternion& q = sample.attitude;
        StoreFloats(m_AttitudeEvent, {float(q.x), float(q.y), float(q.z), float(q.w)});
        StoreVector(m_LinearAccelerationEvent, sample.userAcceleration);
        m_Context.registry->QueueInputEvent(m_LinearAccelerationEvent);
        m_Context.registry->QueueInputEvent(m_AttitudeEvent);
        m_Context.registry->QueueInputEvent(m_GravityEvent);
    });
}

}
