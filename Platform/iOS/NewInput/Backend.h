#pragma once
// The newer input system's devices on this platform, made by one backend object that exists only
// when the player settings ask for it: it registers the touchscreen, the pen (with stylus support),
// the keyboard, the game controllers and the motion sensors, and turns the shell's input into
// their state events.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/iOS/NewInput/GameControllers.h"
#include "Platform/iOS/NewInput/InputAllocation.h"
#include "Platform/iOS/NewInput/KeyboardDevice.h"
#include "Platform/iOS/NewInput/MotionDevices.h"
#include "Platform/iOS/NewInput/PenDevice.h"
#include "Platform/iOS/NewInput/TouchscreenDevice.h"

namespace iphone::NewInput
{
// What the backend needs of the platform layer.
struct BackendEnvironment
{
    InputRegistry* registry = nullptr;
    // Seconds since the device booted: the clock of touch and motion timestamps.
    double (*uptime)() = nullptr;
    bool forceTouch = false;
    bool stylusSupported = false;
    host::foundation::RunLoop* mainQueue = nullptr;
    host::foundation::NotificationCenter* notifications = nullptr;
};

class Backend
{
public:
    explicit Backend(const BackendEnvironment& environment);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    void Initialize();
    // Removes the motion devices, stops observing controllers and shuts the registry down.
    void Shutdown();

    // Stylus touches go to the pen, the others to the touchscreen, in the set's order.
    void HandleTouches(const PlatformTouch* touches, size_t count);
    void HandleKey(int32_t keyCode, bool pressed);

    // The motion devices that exist, as their reader sends them commands.
    AccelerometerDevice* GetAccelerometer() const { return m_Accelerometer.get(); }
    GyroscopeDevice* GetGyroscope() const { return m_Gyroscope.get(); }
    MotionDevice* GetMotionDevice() const { return m_Motion.get(); }
    const std::shared_ptr<host::coremotion::MotionManager>& GetMotionManager() const { return m_MotionManager; }
    TouchscreenDevice& GetTouchscreen() { return m_Touchscreen; }
    KeyboardDevice& GetKeyboard() { return m_Keyboard; }
    PenDevice* GetPen() const { return m_Pen.get(); }
    GameControllers& GetControllers() { return m_Controllers; }

private:
    void CreateMotionDevices();
    void DestroyMotionDevices();

    BackendEnvironment m_Environment;
    TouchscreenDevice m_Touchscreen;
    KeyboardDevice m_Keyboard;
    InputOwned<PenDevice> m_Pen;
    GameControllers m_Controllers;
    std::shared_ptr<host::coremotion::MotionManager> m_MotionManager;
    InputOwned<AccelerometerDevice> m_Accelerometer;
    InputOwned<GyroscopeDevice> m_Gyroscope;
    InputOwned<MotionDevice> m_Motion;
    bool m_Running = false;
};

// Creates the backend and makes it current when `enabled`, then runs its initialisation.
void StartNewInputSystem(bool enabled, const BackendEnvironment& environment);
// Destroys the current backend, if any.
void StopNewInputSystem();
// The current backend; null while the newer input system is off.
Backend* GetNewInputBackend();
}
