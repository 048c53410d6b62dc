#pragma once
// The device facts the engine reports and decides by: identifiers, names, system version,
// hardware model and generation, processor count, preferred language, screen density, display
// gamut, orientations and stylus support. Each value is asked of the platform once and kept;
// values the platform cannot give yet are asked again at the next query. Safe from any thread.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the platform answers; every call may fail (empty or non-positive).
class DeviceFactsSource
{
public:
    virtual ~DeviceFactsSource() = default;
    // The advertising identifier and tracking flag; empty when the framework is absent.
    virtual std::optional<std::string> AdvertisingIdentifier() = 0;
    virtual bool AdvertisingTrackingEnabled() = 0;
    virtual std::optional<std::string> VendorIdentifier() = 0;
    // Empty when the device does not answer the selector.
    virtual std::optional<std::string> DeviceName() = 0;
    virtual std::optional<std::string> SystemName() = 0;
    virtual std::optional<std::string> SystemVersionText() = 0;
    virtual std::optional<std::string> HardwareModel() = 0;
    virtual int ProcessorCount() = 0;
    // The user's "AppleLanguages" preference, most preferred first.
    virtual std::vector<std::string> PreferredLanguages() = 0;
    // 1 for a wide (P3) gamut; empty when the screen cannot tell.
    virtual std::optional<int> DisplayGamut() = 0;
};

class DeviceSettings
{
public:
    explicit DeviceSettings(std::shared_ptr<DeviceFactsSource> source) : m_Source(std::move(source)) {}

    // A copy: the identifier may change between queries, and callers keep what they were given.
    std::optional<std::string> AdvertisingIdentifier();
    bool AdvertisingTrackingEnabled();
    const char* VendorIdentifier();
    const char* UniqueIdentifier() { return VendorIdentifier(); }
    const char* Name();
    const char* SystemName();
    const char* SystemVersionText();
    const char* HardwareModel();
    int ProcessorCount();
    const char* PreferredLanguage();
    int Generation();
    float ScreenDPI();
    int OrientationMask();
    bool HasStylus();
    bool HasP3Display();

private:
    const char* CachedString(std::optional<std::string>& cache, std::optional<std::string> (DeviceFactsSource::*query)());

    std::shared_ptr<DeviceFactsSource> m_Source;
    std::mutex m_Mutex;
    std::optional<std::string> m_VendorIdentifier;
    std::optional<std::string> m_Name;
    std::optional<std::string> m_SystemName;
    std::optional<std::string> m_SystemVersion;
    std::optional<std::string> m_HardwareModel;
    std::optional<std::string> m_PreferredLanguage;
    int m_ProcessorCount = -1;
    int m_Generation = 0;
    float m_ScreenDPI = -1.0f;
};

// The process's settings over the host device. `source` replaces the platform's answers (tests)
// and starts a fresh cache; null goes back to the host device.
DeviceSettings& GetDeviceSettings();
void SetDeviceFactsSource(std::shared_ptr<DeviceFactsSource> source);

// The engine's entry points.
std::optional<std::string> DeviceAdvertisingIdentifier();
bool DeviceAdvertisingTrackingEnabled();
const char* DeviceVendorIdentifier();
const char* DeviceUniqueIdentifier();
const char* DeviceName();
const char* DeviceSystemName();
const char* DeviceSystemVersion();
const char* DeviceHardwareModel();
int DeviceProcessorCount();
const char* DevicePreferredLanguage();
int DeviceGeneration();
float DeviceScreenDPI();
int DeviceOrientationMask();
bool DeviceHasStylus();
bool DeviceHasP3Display();
