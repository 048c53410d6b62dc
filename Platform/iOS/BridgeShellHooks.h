#pragma once
// What the lifecycle bridge asks of the application shell: the selected rendering API, motion
// sensors, joysticks, the touch table and the display connections. The shell installs them at
// start-up; a hook it has not installed does nothing and answers zero or false.
#include <cstddef>
#include <string>

struct BridgeShellHooks
{
    // The application bundle's folder; "." when not installed.
    const char* (*bundlePath)() = nullptr;
    int (*selectedRenderingAPI)() = nullptr;
    void (*sensorsStart)() = nullptr;
    void (*sensorsUpdateGyro)() = nullptr;
    void (*sensorsUpdateAcceleration)() = nullptr;
    bool (*gyroAvailable)() = nullptr;
    // Whether the main view takes several touches at once.
    bool (*multipleTouchEnabled)() = nullptr;
    int (*joystickCount)() = nullptr;
    void (*joystickName)(int index, char* buffer, size_t size) = nullptr;
    // Frame counter to 1, touches cleared, acceleration queue emptied.
    void (*touchStateReset)() = nullptr;
    // The per-frame legacy input step: the touch list, the simulated mouse, then the joystick pass.
    void (*touchFrameStep)() = nullptr;
    void (*accelerationStore)(float x, float y, float z, double timestamp) = nullptr;
    // The rendering size of a screen's display connection.
    void (*displayRenderingSize)(void* screen, int* width, int* height) = nullptr;
    // Destroys every display's rendering surface.
    void (*destroyDisplaySurfaces)() = nullptr;
    // Screen facts and requests of the screen manager.
    float (*screenDpi)() = nullptr;
    // Bit n set when the device can show orientation n.
    int (*deviceOrientationMask)() = nullptr;
    bool (*idleTimerDisabled)() = nullptr;
    void (*setIdleTimerDisabled)(bool disabled) = nullptr;
    void (*homeIndicatorHidingChanged)() = nullptr;
    void (*systemGestureDeferralChanged)() = nullptr;
    void (*keyboardShow)() = nullptr;
    // The on-screen keyboard of the shell: parameters (the show itself is a deferred request), focus,
    // text (UTF-8), state, the input field's visibility, the character limit and the selection.
    void (*keyboardShowWithParams)(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                   const char* text, const char* placeholder, int characterLimit) = nullptr;
    void (*keyboardLoseFocus)() = nullptr;
    void (*keyboardSetText)(const char* text) = nullptr;
    std::string (*keyboardGetText)() = nullptr;
    bool (*keyboardIsActive)() = nullptr;
    int (*keyboardGetStatus)() = nullptr;
    void (*keyboardSetInputHidden)(bool hidden) = nullptr;
    void (*keyboardSetCharacterLimit)(int limit) = nullptr;
    void (*keyboardGetSelection)(int* location, int* length) = nullptr;
    void (*keyboardSetSelection)(int location, int length) = nullptr;
    // The advertising identifier into `identifier`; false when the device has none.
    bool (*advertisingIdentifier)(std::string& identifier) = nullptr;
    bool (*advertisingTrackingEnabled)() = nullptr;
};

const BridgeShellHooks& GetBridgeShellHooks();
void SetBridgeShellHooks(const BridgeShellHooks& hooks);
