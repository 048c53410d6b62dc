#pragma once
// Input the shell forwards to the engine: joystick axes and keys of the controller poll and the hardware
// keyboard, joystick names and motion readings.
#include <cstddef>
#include <vector>

#include "Platform/iOS/NewInput/PlatformTouch.h"
#include "Runtime/Core/CoreString.h"

void SetJoystickAxisFromPlatform(int joystick, int axis, float value);
// The GUI event of the key carries the modifier flags (1 shift, 2 control, 4 alternate, 8 command, 32 caps lock).
void SetKeyFromPlatform(int keyCode, bool down, int modifiers = 0);
// The rendering view's changed touches, for the newer input system's devices (when they exist).
void SetTouchesFromPlatform(const iphone::NewInput::PlatformTouch* touches, size_t count);
int BridgeKeyCodeForName(const char* name);
void BridgeJoystickNames(std::vector<core::string>& names);
void BridgeSetGyroRotationRate(float x, float y, float z);
void BridgeSetGyroRotationRateUnbiased(float x, float y, float z);
void BridgeSetGravity(float x, float y, float z);
void BridgeSetUserAcceleration(float x, float y, float z);
void BridgeSetAttitude(float x, float y, float z, float w);
void BridgeQueueAcceleration(float x, float y, float z, double timestamp);
bool BridgeGyroAvailable();

// The motion values scripts read.
struct BridgeMotionValues
{
    float rotationRate[3] = {};
    float rotationRateUnbiased[3] = {};
    float gravity[3] = {};
    float userAcceleration[3] = {};
    float attitude[4] = {};
};
const BridgeMotionValues& GetBridgeMotionValues();
// Forgets the motion readings.
void ResetBridgeMotionValues();
