#pragma once
// Which runtime platform this player is, the names of platforms and system languages, and the
// fixed platform answers the system-information reports ask for.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

enum RuntimePlatform : int32_t
{
    kRuntimePlatformOSXEditor = 0,
    kRuntimePlatformOSXPlayer = 1,
    kRuntimePlatformWindowsPlayer = 2,
    kRuntimePlatformWindowsEditor = 7,
    kRuntimePlatformIPhonePlayer = 8,
    kRuntimePlatformAndroidPlayer = 11,
    kRuntimePlatformLinuxPlayer = 13,
    kRuntimePlatformLinuxEditor = 16,
    kRuntimePlatformWebGL = 17,
    kRuntimePlatformUWPPlayerX86 = 18,
    kRuntimePlatformUWPPlayerX64 = 19,
    kRuntimePlatformUWPPlayerARM = 20,
    kRuntimePlatformTvOSPlayer = 31,
    kRuntimePlatformSwitchPlayer = 32,
};

// The player stays the iOS player on every host: data and scripts branch on this value.
RuntimePlatform GetRuntimePlatform();
const char* GetRuntimePlatformString();
// "Unknown" for values without a name.
const char* RuntimePlatformToString(int32_t platform);

// Language codes for system-language values 0 to 41; "" for any other value (42 is "unknown").
const char* SystemLanguageToCode(int32_t language);

// Bits 1 and 2 of the device-capability mask in system-information reports.
bool PlatformCapabilityBit1();
bool PlatformCapabilityBit2();
// Marks itself as queried and answers 0.
int32_t QueryOncePlatformFlag();
bool WasPlatformFlagQueried();

// Turns A-Z into a-z in place; every other byte is kept.
void ToLowerASCII(core::string& text);

// Waits 10 ms; the preload thread's idle step.
void SleepTenMilliseconds();
