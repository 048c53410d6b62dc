/*
 * Owns the process's one input backend and routes the shell's touches and keys to its devices.
 * StartNewInputSystem creates the backend and has it register its devices; StopNewInputSystem
 * destroys it, and the destructor shuts it down.
 */
#include "Platform/iOS/NewInput/Backend.h"

#include "Host/CoreMotion/MotionManager.h"

namespace iphone::NewInput
{
namespace
{
InputOwned<Backend> gBackend;
}

// The registry, notification centre and main queue are dereferenced here, so they must be set and
// must outlive the backend.
Backend::Backend(const BackendEnvironment& environment)
    : m_Environment(environment),
      m_Touchscreen(*environment.registry, environment.forceTouch, environment.uptime),
      m_Keyboard(*environment.registry),
      m_Controllers(*environment.registry, *environment.notifications, *environment.mainQueue)
{
}

Backend::~Backend()
{
    Shutdown();
}

void Backend::Initialize()
{
    // The registry comes up first because the devices register with it.
    m_Environment.registry->Initialize();
    m_Running = true;
    m_Controllers.InitControllers();
    CreateMotionDevices();
    m_Keyboard.Register();
    m_Touchscreen.Register();
    if (m_Environment.stylusSupported)
    {
        m_Pen = MakeInputOwned<PenDevice>(*m_Environment.registry, m_Environment.uptime);
        if (m_Pen)
            m_Pen->Register();
    }
}

void Backend::Shutdown()
{
    // Makes a second call do nothing, as when the destructor follows an explicit Shutdown.
    if (!m_Running)
        return;
    m_Running = false;
    DestroyMotionDevices();
    m_Controllers.RemoveControllerObservers();
    m_Environment.registry->Shutdown();
}

void Backend::CreateMotionDevices()
{
    // One manager is shared by all three motion devices, and a device is made only for a sensor
    // that is present, so its getter can return null.
    m_MotionManager = std::make_shared<host::coremotion::MotionManager>();
    const MotionDeviceContext context{m_Environment.registry, m_MotionManager, m_Environment.mainQueue,
                                      m_Environment.uptime};
    if (m_MotionManager->IsAccelerometerAvailable())
        m_Accelerometer = MakeInputOwned<AccelerometerDevice>(context);
    if (m_MotionManager->IsGyroAvailable())
        m_Gyroscope = MakeInputOwned<GyroscopeDevice>(context);
    if (m_MotionManager->IsDeviceMotionAvailable())
        m_Motion = MakeInputOwned<MotionDevice>(context);
}

void Backend::DestroyMotionDevices()
{
    m_Accelerometer.reset();
    m_Gyroscope.reset();
    m_Motion.reset();
    m_MotionManager.reset();
}

void Backend::HandleTouches(const PlatformTouch* touches, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (touches[i].type == kPlatformTouchStylus)
        {
            // Without stylus support no pen is registered and its touches go nowhere.
            if (m_Pen)
                m_Pen->HandleStylusTouch(touches[i]);
            continue;
        }
        // Passed on singly to keep the order of a mixed set: finger, stylus, finger reaches
        // touchscreen, pen, touchscreen.
        m_Touchscreen.HandleTouches(&touches[i], 1);
    }
}

void Backend::HandleKey(int32_t keyCode, bool pressed)
{
    m_Keyboard.HandleKey(keyCode, pressed);
}

void StartNewInputSystem(bool enabled, const BackendEnvironment& environment)
{
    if (!enabled || gBackend)
        return;
    // Already current when Initialize runs, so GetNewInputBackend works during initialisation. A
    // second start keeps the existing backend.
    gBackend = MakeInputOwned<Backend>(environment);
    if (gBackend)
        gBackend->Initialize();
}

void StopNewInputSystem()
{
    gBackend.reset();
}

Backend* GetNewInputBackend()
{
    return gBackend.get();
}
}
