#pragma once
// Small facts about the device and system the engine reports to scripts.
#include <string>

// "model version", e.g. "iPhone10,1 11.4".
std::string DeviceModelAndVersion();
// major × 10000 + minor × 100 + patch of the running system; worked out once and kept.
int OSVersionNumber();
// The same from a version text such as "11.4" (missing parts count as 0).
int OSVersionNumberFromText(const char* version);
// The processor architecture's name, or "UNKNOWN".
std::string ProcessorType();
// Whether an AR framework is loaded: a loaded image other than the executable with "ARKit" in its path.
bool IsARSupported();

struct AdvertisingInfo
{
    std::string identifier;    // "" when the device has none
    bool trackingEnabled = false;
};
// Always answers: the advertising identifier and whether advertising tracking is enabled.
bool GetAdvertisingInfo(AdvertisingInfo& out);
