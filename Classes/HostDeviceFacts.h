#pragma once
// Device facts from the host platform: the running application's device (the default profile
// before one exists) and the advertising framework when it is present.
#include "Classes/DeviceSettings.h"

class HostDeviceFacts : public DeviceFactsSource
{
public:
    std::optional<std::string> AdvertisingIdentifier() override;
    bool AdvertisingTrackingEnabled() override;
    std::optional<std::string> VendorIdentifier() override;
    std::optional<std::string> DeviceName() override;
    std::optional<std::string> SystemName() override;
    std::optional<std::string> SystemVersionText() override;
    std::optional<std::string> HardwareModel() override;
    int ProcessorCount() override;
    std::vector<std::string> PreferredLanguages() override;
    std::optional<int> DisplayGamut() override;
};
