#pragma once
// The project's cloud-service settings: whether the services are on, test mode, the analytics
// endpoints and the settings of each service. Loaded with the global managers.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Objects/GameManager.h"

struct CrashReportingSettings
{
    core::string m_EventUrl;
    bool m_Enabled = false;
    uint32_t m_LogBufferSize = 10;

    static const char* GetTypeString() { return "CrashReportingSettings"; }
    // The event URL is kept.
    void Reset();
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct OrvanPurchasingSettings
{
    bool m_Enabled = false;
    bool m_TestMode = false;

    static const char* GetTypeString() { return "OrvanPurchasingSettings"; }
    void Reset() { *this = OrvanPurchasingSettings(); }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct OrvanAnalyticsSettings
{
    bool m_Enabled = false;
    bool m_TestMode = false;
    bool m_InitializeOnStartup = true;

    static const char* GetTypeString() { return "OrvanAnalyticsSettings"; }
    void Reset() { *this = OrvanAnalyticsSettings(); }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct OrvanAdsSettings
{
    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_GameId;

    static const char* GetTypeString() { return "OrvanAdsSettings"; }
    void Reset();
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct PerformanceReportingSettings
{
    bool m_Enabled = false;

    static const char* GetTypeString() { return "PerformanceReportingSettings"; }
    void Reset() { m_Enabled = false; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

class OrvanConnectSettings : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(OrvanConnectSettings)
public:
    OrvanConnectSettings(MemLabelId label, ObjectCreationMode mode);

    // Services off, test mode off, then each service's own reset; the endpoints are kept.
    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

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

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    CrashReportingSettings m_CrashReporting;
    OrvanPurchasingSettings m_Purchasing;
    OrvanAnalyticsSettings m_Analytics;
    OrvanAdsSettings m_Ads;
    PerformanceReportingSettings m_PerformanceReporting;
    bool m_Enabled = false;
    bool m_TestMode = false;
    core::string m_EventOldUrl;
    core::string m_EventUrl;
    core::string m_ConfigUrl;
    int32_t m_TestInitMode = 0;
};

OrvanConnectSettings* GetOrvanConnectSettingsPtr();
