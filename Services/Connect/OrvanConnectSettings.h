#pragma once
// The project's cloud-service settings: whether the services are on, test mode, the analytics
// endpoints and the settings of each service. Loaded with the global managers.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"

class OrvanConnectSettings;

// What every service's settings share: the settings object they belong to and their switch.
struct BaseConnectSettings
{
    virtual ~BaseConnectSettings() = default;
    virtual void SetOwner(OrvanConnectSettings* settings) { owner = settings; }
    virtual void Reset() {}
    virtual void Cleanup() {}
    // Services with rules between them override this.
    virtual void SetEnabled(bool enabled) { SetEnabledOnly(enabled); }
    virtual void SetEnabledOnly(bool enabled)
    {
        if (m_Enabled != enabled)
            m_Enabled = enabled;
    }
    virtual void StoreEnabled(bool enabled) { m_Enabled = enabled; }

    OrvanConnectSettings* owner = nullptr;
    bool m_Enabled = false;
};

struct CrashReportingSettings : BaseConnectSettings
{
    core::string m_EventUrl;
    uint32_t m_LogBufferSize = 10;

    static const char* GetTypeString() { return "CrashReportingSettings"; }
    // The event URL is kept.
    void Reset() override;
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct OrvanPurchasingSettings : BaseConnectSettings
{
    bool m_TestMode = false;

    static const char* GetTypeString() { return "OrvanPurchasingSettings"; }
    void Reset() override
    {
        m_Enabled = false;
        m_TestMode = false;
    }
    // Purchasing needs analytics: enabling it turns analytics on.
    void SetEnabled(bool enabled) override;
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct OrvanAnalyticsSettings : BaseConnectSettings
{
    bool m_TestMode = false;
    bool m_InitializeOnStartup = true;

    static const char* GetTypeString() { return "OrvanAnalyticsSettings"; }
    void Reset() override
    {
        m_Enabled = false;
        m_TestMode = false;
        m_InitializeOnStartup = true;
    }
    // Disabling analytics turns purchasing off with it.
    void SetEnabled(bool enabled) override;
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct OrvanAdsSettings : BaseConnectSettings
{
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_GameId;

    static const char* GetTypeString() { return "OrvanAdsSettings"; }
    void Reset() override;
    // One game ID serves every platform.
    const core::string& GetGameId(int32_t platform) const
    {
        (void)platform;
        return m_GameId;
    }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct PerformanceReportingSettings : BaseConnectSettings
{
    static const char* GetTypeString() { return "PerformanceReportingSettings"; }
    void Reset() override { m_Enabled = false; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

class OrvanConnectSettings : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(OrvanConnectSettings)
public:
    OrvanConnectSettings(MemLabelId label, ObjectCreationMode mode);
    ~OrvanConnectSettings() override;

    // Services off, test mode off, then each service's own reset; the endpoints are kept.
    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // For the data builder: the stored switches and endpoints.
    void SetStoredServices(bool enabled, bool testMode, int32_t testInitMode)
    {
        m_Enabled = enabled;
        m_TestMode = testMode;
        m_TestInitMode = testInitMode;
    }
    void SetStoredEndpoints(const core::string& configUrl, const core::string& eventUrl, const core::string& eventOldUrl)
    {
        m_ConfigUrl = configUrl;
        m_EventUrl = eventUrl;
        m_EventOldUrl = eventOldUrl;
    }

    bool IsEnabled() const { return m_Enabled; }
    bool GetTestMode() const { return m_TestMode; }
    const core::string& GetEventOldUrl() const { return m_EventOldUrl; }
    const core::string& GetEventUrl() const { return m_EventUrl; }
    const core::string& GetConfigUrl() const { return m_ConfigUrl; }
    int32_t GetTestInitMode() const { return m_TestInitMode; }
    const CrashReportingSettings& GetCrashReportingSettings() const { return m_CrashReporting; }
    const OrvanPurchasingSettings& GetPurchasingSettings() const { return m_Purchasing; }
    const OrvanAnalyticsSettings& GetAnalyticsSettings() const { return m_Analytics; }
    const OrvanAdsSettings& GetAdsSettings() const { return m_Ads; }
    const PerformanceReportingSettings& GetPerformanceReportingSettings() const { return m_PerformanceReporting; }
    CrashReportingSettings& GetCrashReportingSettings() { return m_CrashReporting; }
    OrvanPurchasingSettings& GetPurchasingSettings() { return m_Purchasing; }
    OrvanAnalyticsSettings& GetAnalyticsSettings() { return m_Analytics; }
    OrvanAdsSettings& GetAdsSettings() { return m_Ads; }
    PerformanceReportingSettings& GetPerformanceReportingSettings() { return m_PerformanceReporting; }
    // Crash reporting, purchasing, analytics, ads, performance reporting.
    const dynamic_array<BaseConnectSettings*>& GetServices() const { return m_Services; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    CrashReportingSettings m_CrashReporting;
    OrvanPurchasingSettings m_Purchasing;
    OrvanAnalyticsSettings m_Analytics;
    OrvanAdsSettings m_Ads;
    PerformanceReportingSettings m_PerformanceReporting;
    dynamic_array<BaseConnectSettings*> m_Services{kMemDynamicArray};
    bool m_Enabled = false;
    bool m_TestMode = false;
    core::string m_EventOldUrl;
    core::string m_EventUrl;
    core::string m_ConfigUrl;
    int32_t m_TestInitMode = 0;
};

OrvanConnectSettings* GetOrvanConnectSettingsPtr();

// The user ID an older analytics kept in its "values" file under the persistent data folder
// ("Orvan/PROJECT/Analytics", then "Orvan/PROJECT/Cloud/Analytics"); "" when neither has one.
core::string GetLegacyAnalyticsUserId();
// The same lookup from a given persistent data folder and project identifier.
core::string GetLegacyAnalyticsUserId(const core::string& persistentDataPath, const core::string& projectId);
