#include "Classes/DeviceSettings.h"

#include "Classes/DeviceGeneration.h"
#include "Classes/HostDeviceFacts.h"

std::optional<std::string> DeviceSettings::AdvertisingIdentifier()
{
    // Asked every time: the user may reset it while the game runs.
    return m_Source->AdvertisingIdentifier();
}

bool DeviceSettings::AdvertisingTrackingEnabled()
{
    return m_Source->AdvertisingTrackingEnabled();
}

const char* DeviceSettings::CachedString(std::optional<std::string>& cache,
                                         std::optional<std::string> (DeviceFactsSource::*query)())
{
    std::lock_guard lock(m_Mutex);
    if (!cache)
        cache = (m_Source.get()->*query)();
    // The kept string is never replaced, so the pointer stays valid for the process's life.
    return cache ? cache->c_str() : nullptr;
}

const char* DeviceSettings::VendorIdentifier()
{
    return CachedString(m_VendorIdentifier, &DeviceFactsSource::VendorIdentifier);
}

const char* DeviceSettings::Name()
{
    return CachedString(m_Name, &DeviceFactsSource::DeviceName);
}

const char* DeviceSettings::SystemName()
{
    return CachedString(m_SystemName, &DeviceFactsSource::SystemName);
}

const char* DeviceSettings::SystemVersionText()
{
    return CachedString(m_SystemVersion, &DeviceFactsSource::SystemVersionText);
}

const char* DeviceSettings::HardwareModel()
{
    return CachedString(m_HardwareModel, &DeviceFactsSource::HardwareModel);
}

int DeviceSettings::ProcessorCount()
{
    std::lock_guard lock(m_Mutex);
    if (m_ProcessorCount <= 0)
    {
        const int count = m_Source->ProcessorCount();
        m_ProcessorCount = count > 0 ? count : -1;
    }
    return m_ProcessorCount > 0 ? m_ProcessorCount : 0;
}

const char* DeviceSettings::PreferredLanguage()
{
    std::lock_guard lock(m_Mutex);
    if (!m_PreferredLanguage)
    {
        std::vector<std::string> languages = m_Source->PreferredLanguages();
        if (!languages.empty())
            m_PreferredLanguage = std::move(languages.front());
    }
    return m_PreferredLanguage ? m_PreferredLanguage->c_str() : nullptr;
}

int DeviceSettings::Generation()
{
    const char* model = HardwareModel();
    std::lock_guard lock(m_Mutex);
    if (m_Generation == kDeviceGenerationUnknown)
        m_Generation = DeviceGenerationForModel(model);
    return m_Generation;
}

float DeviceSettings::ScreenDPI()
{
    const int generation = Generation();
    std::lock_guard lock(m_Mutex);
    if (m_ScreenDPI < 0.0f)
        m_ScreenDPI = DeviceDPIForGeneration(generation);
    return m_ScreenDPI;
}

int DeviceSettings::OrientationMask()
{
    return DeviceOrientationMaskForGeneration(Generation());
}

bool DeviceSettings::HasStylus()
{
    return DeviceGenerationHasStylus(Generation());
}

bool DeviceSettings::HasP3Display()
{
    return m_Source->DisplayGamut().value_or(0) == 1;
}

namespace
{
std::unique_ptr<DeviceSettings>& SettingsSlot()
{
    static std::unique_ptr<DeviceSettings> settings;
    return settings;
}

std::mutex& SettingsMutex()
{
    static std::mutex mutex;
    return mutex;
}
}

DeviceSettings& GetDeviceSettings()
{
    std::lock_guard lock(SettingsMutex());
    std::unique_ptr<DeviceSettings>& settings = SettingsSlot();
    if (!settings)
        settings = std::make_unique<DeviceSettings>(std::make_shared<HostDeviceFacts>());
    return *settings;
}

void SetDeviceFactsSource(std::shared_ptr<DeviceFactsSource> source)
{
    std::lock_guard lock(SettingsMutex());
    SettingsSlot() = std::make_unique<DeviceSettings>(source ? std::move(source) : std::make_shared<HostDeviceFacts>());
}

std::optional<std::string> DeviceAdvertisingIdentifier() { return GetDeviceSettings().AdvertisingIdentifier(); }
bool DeviceAdvertisingTrackingEnabled() { return GetDeviceSettings().AdvertisingTrackingEnabled(); }
const char* DeviceVendorIdentifier() { return GetDeviceSettings().VendorIdentifier(); }
const char* DeviceUniqueIdentifier() { return GetDeviceSettings().UniqueIdentifier(); }
const char* DeviceName() { return GetDeviceSettings().Name(); }
const char* DeviceSystemName() { return GetDeviceSettings().SystemName(); }
const char* DeviceSystemVersion() { return GetDeviceSettings().SystemVersionText(); }
const char* DeviceHardwareModel() { return GetDeviceSettings().HardwareModel(); }
int DeviceProcessorCount() { return GetDeviceSettings().ProcessorCount(); }
const char* DevicePreferredLanguage() { return GetDeviceSettings().PreferredLanguage(); }
int DeviceGeneration() { return GetDeviceSettings().Generation(); }
float DeviceScreenDPI() { return GetDeviceSettings().ScreenDPI(); }
int DeviceOrientationMask() { return GetDeviceSettings().OrientationMask(); }
bool DeviceHasStylus() { return GetDeviceSettings().HasStylus(); }
bool DeviceHasP3Display() { return GetDeviceSettings().HasP3Display(); }
