/*
 * Reads motion samples, turns them to match the content orientation and passes them to the
 * engine's input bridge. SensorsStart creates the motion manager and SensorsStop destroys it; the
 * update functions in between poll its latest samples. Vectors and the attitude quaternion are
 * corrected by separate functions, both driven by ShellContentOrientation. One shared state object
 * holds the manager and the settings, so SensorsSetGyroSupport must come before SensorsStart to
 * have an effect on that start.
 */
#include "Classes/MotionSensors.h"

#include <memory>

#include "Classes/OrvanAppController.h"
#include "Host/CoreMotion/MotionManager.h"
#include "Platform/iOS/BridgeInput.h"
#include "Platform/iOS/BridgeQueries.h"

namespace
{
constexpr float kHalfSqrt2 = 0.70710677f;

struct SensorState
{
    std::unique_ptr<host::coremotion::MotionManager> manager;
    bool gyroSupport = false;
    // Nothing changes these two; they are kept as the module's settings.
    float gyroUpdateInterval = 0.0f;
    bool orientationCorrection = true;
};

// A function-local static, built on first use, so it does not depend on the order in which other
// globals are initialised.
SensorState& State()
{
    static SensorState state;
    return state;
}

void CorrectVector(float& x, float& y)
{
    if (State().orientationCorrection)
        SensorsCorrectVector(ShellContentOrientation(), x, y);
}

// Reports a vector after correcting it for the content orientation.
void Report(void (*report)(float, float, float), const host::coremotion::Vector3& v)
{
    // Content orientations differ by a turn about the z axis, so z passes through unchanged.
    float x = float(v.x), y = float(v.y);
    CorrectVector(x, y);
    report(x, y, float(v.z));
}
}

void SensorsCorrectVector(int orientation, float& x, float& y)
{
    // Both inputs are copied first, since x is overwritten before y is computed. For (1, 0),
    // orientation 2 gives (-1, 0), 3 gives (0, 1) and 4 gives (0, -1).
    const float ox = x, oy = y;
    switch (orientation)
    {
    case 2:
        x = -ox;
        y = -oy;
        break;
    case 3:
        x = -oy;
        y = ox;
        break;
    case 4:
        x = oy;
        y = -ox;
        break;
    default:
        break;
    }
}

void SensorsCorrectAttitude(int orientation, float& x, float& y, float& z, float& w)
{
    // q times the rotation of the content orientation about z, written out.
    const float qx = x, qy = y, qz = z, qw = w;
    // The identity (0, 0, 0, 1) becomes (0, 0, 1, 0) for orientation 2, a half turn, and about (0,
    // 0, 0.707, -0.707) for 3, a quarter turn. Signs may look flipped as a whole, but a quaternion
    // and its negative are the same rotation. Length is kept, so a unit input stays a unit.
    switch (orientation)
    {
    case 2:
        x = qy;
        y = -qx;
        z = qw;
        w = -qz;
        break;
    case 3:
        x = kHalfSqrt2 * (qy - qx);
        y = -kHalfSqrt2 * (qx + qy);
        z = kHalfSqrt2 * (qw - qz);
        w = -kHalfSqrt2 * (qw + qz);
        break;
    case 4:
        x = -kHalfSqrt2 * (qx + qy);
        y = kHalfSqrt2 * (qx - qy);
        z = -kHalfSqrt2 * (qz + qw);
        w = kHalfSqrt2 * (qz - qw);
        break;
    default:
        break;
    }
}

void SensorsSetGyroSupport(bool enabled) { State().gyroSupport = enabled; }

void SensorsStart()
{
    SensorState& state = State();
    // Noted before the manager is made, because afterwards a first start could not be told from a
    // repeated one.
    const bool existed = state.manager != nullptr;
    if (!existed)
        state.manager = std::make_unique<host::coremotion::MotionManager>();
    host::coremotion::MotionManager& manager = *state.manager;
    if (state.gyroSupport)
    {
        if (manager.IsGyroAvailable())
        {
            manager.StartGyroUpdates();
            manager.SetGyroUpdateInterval(state.gyroUpdateInterval);
        }
        if (manager.IsDeviceMotionAvailable())
        {
            manager.StartDeviceMotionUpdates();
            manager.SetDeviceMotionUpdateInterval(state.gyroUpdateInterval);
        }
    }
    if (existed)
        return;
    // The bridge gives samples per second and the manager wants seconds between them: 50 becomes
    // 0.02. A frequency below 1 leaves the accelerometer off and also keeps the division away from
    // zero.
    const int frequency = BridgeAccelerometerFrequency();
    if (manager.IsAccelerometerAvailable() && frequency >= 1)
    {
        manager.SetAccelerometerUpdateInterval(1.0f / float(frequency));
        manager.StartAccelerometerUpdates();
    }
}

void SensorsStop()
{
    SensorState& state = State();
    if (!state.manager)
        return;
    // The updates are stopped while the manager still exists, and then it is released. Its absence
    // is what makes the polling functions and the queries report nothing running.
    state.manager->StopGyroUpdates();
    state.manager->StopDeviceMotionUpdates();
    state.manager->StopAccelerometerUpdates();
    state.manager.reset();
}

void SensorsUpdateAcceleration()
{
    const SensorState& state = State();
    if (!state.manager)
        return;
    // With no sample yet nothing is queued, and the timestamp travels along so the engine can tell
    // samples apart.
    const auto data = state.manager->LatestAccelerometerData();
    if (!data)
        return;
    float x = float(data->acceleration.x), y = float(data->acceleration.y);
    CorrectVector(x, y);
    BridgeQueueAcceleration(x, y, float(data->acceleration.z), data->timestamp);
}

// Unlike the acceleration update, this reports even without a manager or a sample: the default
// values set up here are sent instead, so the bridge does not go on holding old readings.
void SensorsUpdateGyro()
{
    const SensorState& state = State();
    host::coremotion::Vector3 raw;
    host::coremotion::DeviceMotion motion;
    motion.gravity = {};
    if (state.manager)
    {
        if (const auto gyro = state.manager->LatestGyroData())
            raw = gyro->rotationRate;
        if (const auto latest = state.manager->LatestDeviceMotion())
            motion = *latest;
    }
    Report(BridgeSetGyroRotationRate, raw);
    Report(BridgeSetGyroRotationRateUnbiased, motion.rotationRate);
    Report(BridgeSetUserAcceleration, motion.userAcceleration);
    Report(BridgeSetGravity, motion.gravity);
    float x = float(motion.attitude.x), y = float(motion.attitude.y), z = float(motion.attitude.z),
          w = float(motion.attitude.w);
    // The attitude needs the quaternion form of the correction, so it does not go through Report.
    if (state.orientationCorrection)
        SensorsCorrectAttitude(ShellContentOrientation(), x, y, z, w);
    BridgeSetAttitude(x, y, z, w);
}

bool SensorsGyroAvailable()
{
    const SensorState& state = State();
    return state.manager && state.manager->IsGyroAvailable();
}

bool SensorsReservedCapabilityAvailable() { return false; }

bool SensorsAccelerometerRunning()
{
    const SensorState& state = State();
    return state.manager && state.manager->IsAccelerometerActive();
}

double SensorsAccelerometerInterval()
{
    const SensorState& state = State();
    return state.manager ? state.manager->AccelerometerUpdateInterval() : 0.0;
}

// Replacing the whole state destroys the manager and returns the gyroscope flag to false.
void SensorsReset() { State() = SensorState(); }
