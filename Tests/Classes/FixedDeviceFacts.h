/*
 * Lets a test choose the core count and display gamut a device reports: both are set in the
 * constructor and returned unchanged, while the other queries answer as if the device knew
 * nothing.
 */
#pragma once
// Device facts with a given processor count and display gamut, and nothing else.
#include <optional>
#include <string>
#include <vector>

#include "Classes/DeviceSettings.h"

namespace orvan::test
{
class FixedDeviceFacts : public DeviceFactsSource
{
public:
    // Pass std::nullopt as the gamut for a device that cannot tell it. The processor count is
    // stored as given, without a range check.
    FixedDeviceFacts(int processors, std::optional<int> displayGamut)
        : m_Processors(processors), m_DisplayGamut(displayGamut)
    {
    }
    std::optional<std::string> AdvertisingIdentifier() override { return std::nullopt; }
    bool AdvertisingTrackingEnabled() override { return false; }
    std::optional<std::string> VendorIdentifier() override { return std::nullopt; }
    std::optional<std::string> DeviceName() override { return std::nullopt; }
    std::optional<std::string> SystemName() override { return std::nullopt; }
    std::optional<std::string> SystemVersionText() override { return std::nullopt; }
    std::optional<std::string> HardwareModel() override { return std::nullopt; }
    int ProcessorCount() override { return m_Processors; }
    std::vector<std::string> PreferredLanguages() override { return {}; }
    std::optional<int> DisplayGamut() override { return m_DisplayGamut; }

private:
    int m_Processors;
    std::optional<int> m_DisplayGamut;
};
}
